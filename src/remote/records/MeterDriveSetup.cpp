#include "remote/records/MeterDriveSetup.h"

namespace kelmremote {

const QString& MeterDriveSetup::staticTableName()
{
    static const QString name = QStringLiteral("MeterDriveSetups");
    return name;
}

const QString& MeterDriveSetup::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("meterDriveSetupKey");
    return name;
}

const QString& MeterDriveSetup::staticJsonName()
{
    static const QString name = QStringLiteral("meterDriveSetup");
    return name;
}

const RecordFields<MeterDriveSetup>& MeterDriveSetup::fields()
{
    using F = RecordFields<MeterDriveSetup>;
    static const F table = F()
        .real(QStringLiteral("seconds"), &MeterDriveSetup::seconds);
    return table;
}

MeterDriveSetup::MeterDriveSetup()
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
    // The drive holds no weight or tolerance.
    weight = 0.0;
    tolerance = 0.0;
}

MeterDriveSetup::MeterDriveSetup(const QJsonObject& json)
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
    // The drive holds no weight or tolerance.
    weight = 0.0;
    tolerance = 0.0;
}

MeterDriveSetup::MeterDriveSetup(const KeyValues& row)
    : I_MeterTestSetup(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
    // The drive holds no weight or tolerance.
    weight = 0.0;
    tolerance = 0.0;
}

QJsonObject MeterDriveSetup::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    for (const char* name : {"weight", "tolerance", "mType"})
        json.remove(QLatin1String(name));
    return json;
}

KeyValues MeterDriveSetup::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    for (const char* name : {"weight", "tolerance", "mType"})
        row.remove(QLatin1String(name));
    return row;
}

const QString& MeterDriveSetup::getTableName() const
{
    return staticTableName();
}

const QString& MeterDriveSetup::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& MeterDriveSetup::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
