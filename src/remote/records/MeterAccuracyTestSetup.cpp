#include "remote/records/MeterAccuracyTestSetup.h"

namespace kelmremote {

const QString& MeterAccuracyTestSetup::staticTableName()
{
    static const QString name = QStringLiteral("MeterAccuracyTestSetups");
    return name;
}

const QString& MeterAccuracyTestSetup::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("meterAccuracyTestSetupKey");
    return name;
}

const QString& MeterAccuracyTestSetup::staticJsonName()
{
    static const QString name = QStringLiteral("meterAccuracyTestSetup");
    return name;
}

const RecordFields<MeterAccuracyTestSetup>& MeterAccuracyTestSetup::fields()
{
    using F = RecordFields<MeterAccuracyTestSetup>;
    static const F table = F()
        .integer(QStringLiteral("pulses"), &MeterAccuracyTestSetup::pulses);
    return table;
}

MeterAccuracyTestSetup::MeterAccuracyTestSetup()
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

MeterAccuracyTestSetup::MeterAccuracyTestSetup(const QJsonObject& json)
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

MeterAccuracyTestSetup::MeterAccuracyTestSetup(const KeyValues& row)
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

QJsonObject MeterAccuracyTestSetup::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues MeterAccuracyTestSetup::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& MeterAccuracyTestSetup::getTableName() const
{
    return staticTableName();
}

const QString& MeterAccuracyTestSetup::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& MeterAccuracyTestSetup::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
