#include "remote/records/MeterDemandTestResult.h"

namespace kelmremote {

const QString& MeterDemandTestResult::staticTableName()
{
    static const QString name = QStringLiteral("MeterDemandTestResults");
    return name;
}

const QString& MeterDemandTestResult::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("meterDemandTestResultKey");
    return name;
}

const QString& MeterDemandTestResult::staticJsonName()
{
    static const QString name = QStringLiteral("meterDemandTestResult");
    return name;
}

const RecordFields<MeterDemandTestResult>& MeterDemandTestResult::fields()
{
    using F = RecordFields<MeterDemandTestResult>;
    static const F table = F()
        .real(QStringLiteral("intervalSeconds"), &MeterDemandTestResult::intervalSeconds)
        .real(QStringLiteral("subIntervalSeconds"), &MeterDemandTestResult::subIntervalSeconds)
        .real(QStringLiteral("intervalMeasured"), &MeterDemandTestResult::intervalMeasured);
    return table;
}

MeterDemandTestResult::MeterDemandTestResult()
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

MeterDemandTestResult::MeterDemandTestResult(const QJsonObject& json)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

MeterDemandTestResult::MeterDemandTestResult(const KeyValues& row)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

MeterDemandTestResult::MeterDemandTestResult(const MeterDemandTestSetup& setup)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), setup)
{
    intervalSeconds = setup.intervalSeconds;
}

QJsonObject MeterDemandTestResult::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues MeterDemandTestResult::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& MeterDemandTestResult::getTableName() const
{
    return staticTableName();
}

const QString& MeterDemandTestResult::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& MeterDemandTestResult::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
