/*
 * Reads and writes the timed register setup in JSON and row form. The base class converts the
 * shared part and the one-entry table converts seconds, under the same name in both forms.
 */
#include "remote/records/MeterTimedRegisterTestSetup.h"

namespace kelmremote {

const QString& MeterTimedRegisterTestSetup::staticTableName()
{
    static const QString name = QStringLiteral("MeterTimedRegisterTestSetups");
    return name;
}

const QString& MeterTimedRegisterTestSetup::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("meterTimedRegisterTestSetupKey");
    return name;
}

const QString& MeterTimedRegisterTestSetup::staticJsonName()
{
    static const QString name = QStringLiteral("meterTimedRegisterTestSetup");
    return name;
}

const RecordFields<MeterTimedRegisterTestSetup>& MeterTimedRegisterTestSetup::fields()
{
    using F = RecordFields<MeterTimedRegisterTestSetup>;
    // Built once, on the first call, and const from then on, so all setups share it; it holds
    // member pointers, not values.
    static const F table = F()
        .real(QStringLiteral("seconds"), &MeterTimedRegisterTestSetup::seconds);
    return table;
}

MeterTimedRegisterTestSetup::MeterTimedRegisterTestSetup()
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

MeterTimedRegisterTestSetup::MeterTimedRegisterTestSetup(const QJsonObject& json)
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    // With the default of 5.0, an empty object leaves 5.0, a number 8 gives 8.0, and the string
    // "8" leaves 5.0.
    fields().readJson(json, *this);
}

MeterTimedRegisterTestSetup::MeterTimedRegisterTestSetup(const KeyValues& row)
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    // The default does not survive a row: with no seconds column the result is 0.0, not 5.0.
    fields().readRow(row, *this);
}

QJsonObject MeterTimedRegisterTestSetup::toJson() const
{
    // Starts from the base object, so the caller gets shared and own keys side by side in one flat
    // object.
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues MeterTimedRegisterTestSetup::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& MeterTimedRegisterTestSetup::getTableName() const
{
    return staticTableName();
}

const QString& MeterTimedRegisterTestSetup::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& MeterTimedRegisterTestSetup::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
