#include "remote/records/MeterAccuracyTestResult.h"

namespace kelmremote {

const QString& MeterAccuracyTestResult::staticTableName()
{
    static const QString name = QStringLiteral("MeterAccuracyTestResults");
    return name;
}

const QString& MeterAccuracyTestResult::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("meterAccuracyTestResultKey");
    return name;
}

const QString& MeterAccuracyTestResult::staticJsonName()
{
    static const QString name = QStringLiteral("meterAccuracyTestResult");
    return name;
}

const RecordFields<MeterAccuracyTestResult>& MeterAccuracyTestResult::fields()
{
    using F = RecordFields<MeterAccuracyTestResult>;
    static const F table = F()
        .integer(QStringLiteral("pulses"), &MeterAccuracyTestResult::pulses);
    return table;
}

MeterAccuracyTestResult::MeterAccuracyTestResult()
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

MeterAccuracyTestResult::MeterAccuracyTestResult(const QJsonObject& json)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

MeterAccuracyTestResult::MeterAccuracyTestResult(const KeyValues& row)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

MeterAccuracyTestResult::MeterAccuracyTestResult(const MeterAccuracyTestSetup& setup)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), setup)
{
}

QJsonObject MeterAccuracyTestResult::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues MeterAccuracyTestResult::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& MeterAccuracyTestResult::getTableName() const
{
    return staticTableName();
}

const QString& MeterAccuracyTestResult::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& MeterAccuracyTestResult::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
