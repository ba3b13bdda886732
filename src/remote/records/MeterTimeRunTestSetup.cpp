/*
 * Maps a time run setup to and from JSON and rows through a field table with one entry. The
 * constructors hand the static names to the base class, because a virtual getter called while the
 * base is being built would not reach this class.
 */
#include "remote/records/MeterTimeRunTestSetup.h"

namespace kelmremote {

const QString& MeterTimeRunTestSetup::staticTableName()
{
    static const QString name = QStringLiteral("MeterTimeRunTestSetups");
    return name;
}

const QString& MeterTimeRunTestSetup::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("meterTimeRunTestSetupKey");
    return name;
}

const QString& MeterTimeRunTestSetup::staticJsonName()
{
    static const QString name = QStringLiteral("meterTimeRunTestSetup");
    return name;
}

const RecordFields<MeterTimeRunTestSetup>& MeterTimeRunTestSetup::fields()
{
    using F = RecordFields<MeterTimeRunTestSetup>;
    // A new member needs an entry here to be read or written; declaring it in the class alone
    // changes neither form.
    static const F table = F()
        .real(QStringLiteral("seconds"), &MeterTimeRunTestSetup::seconds);
    return table;
}

MeterTimeRunTestSetup::MeterTimeRunTestSetup()
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

MeterTimeRunTestSetup::MeterTimeRunTestSetup(const QJsonObject& json)
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    // The member is already initialised here, so an object without a numeric seconds leaves it as
    // it was.
    fields().readJson(json, *this);
}

MeterTimeRunTestSetup::MeterTimeRunTestSetup(const KeyValues& row)
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    // A row always assigns: a missing or unreadable seconds column sets 0.0.
    fields().readRow(row, *this);
}

QJsonObject MeterTimeRunTestSetup::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues MeterTimeRunTestSetup::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& MeterTimeRunTestSetup::getTableName() const
{
    return staticTableName();
}

const QString& MeterTimeRunTestSetup::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& MeterTimeRunTestSetup::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
