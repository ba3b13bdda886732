#include "remote/records/MeterDriveResult.h"

namespace kelmremote {

const QString& MeterDriveResult::staticTableName()
{
    static const QString name = QStringLiteral("MeterDriveResults");
    return name;
}

const QString& MeterDriveResult::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("meterDriveResultKey");
    return name;
}

const QString& MeterDriveResult::staticJsonName()
{
    static const QString name = QStringLiteral("meterDriveResult");
    return name;
}

const RecordFields<MeterDriveResult>& MeterDriveResult::fields()
{
    using F = RecordFields<MeterDriveResult>;
    static const F table = F()
        .real(QStringLiteral("seconds"), &MeterDriveResult::seconds);
    return table;
}

MeterDriveResult::MeterDriveResult()
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
    // The drive holds no weight or tolerance.
    weight = 0.0;
    tolerance = 0.0;
}

MeterDriveResult::MeterDriveResult(const QJsonObject& json)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
    // The drive holds no weight or tolerance.
    weight = 0.0;
    tolerance = 0.0;
}

MeterDriveResult::MeterDriveResult(const KeyValues& row)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
    // The drive holds no weight or tolerance.
    weight = 0.0;
    tolerance = 0.0;
}

MeterDriveResult::MeterDriveResult(const MeterDriveSetup& setup)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), setup)
{
    // The drive holds no weight or tolerance.
    weight = 0.0;
    tolerance = 0.0;
}

QJsonObject MeterDriveResult::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    for (const char* name : {"passed", "weight", "tolerance", "mType", "metrologyResultKey",
                              "meterMeasured", "error", "registration", "metrologyResult"})
        json.remove(QLatin1String(name));
    return json;
}

KeyValues MeterDriveResult::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    for (const char* name : {"passed", "weight", "tolerance", "mType", "metrologyResultKey",
                              "meterMeasured", "error", "registration"})
        row.remove(QLatin1String(name));
    return row;
}

const QString& MeterDriveResult::getTableName() const
{
    return staticTableName();
}

const QString& MeterDriveResult::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& MeterDriveResult::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
