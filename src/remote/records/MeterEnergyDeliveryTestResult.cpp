#include "remote/records/MeterEnergyDeliveryTestResult.h"

namespace kelmremote {

const QString& MeterEnergyDeliveryTestResult::staticTableName()
{
    static const QString name = QStringLiteral("MeterEnergyDeliveryTestResults");
    return name;
}

const QString& MeterEnergyDeliveryTestResult::staticPrimaryKeyName()
{
    static const QString name = QStringLiteral("meterEnergyDeliveryTestResultKey");
    return name;
}

const QString& MeterEnergyDeliveryTestResult::staticJsonName()
{
    static const QString name = QStringLiteral("meterEnergyDeliveryTestResult");
    return name;
}

const RecordFields<MeterEnergyDeliveryTestResult>& MeterEnergyDeliveryTestResult::fields()
{
    using F = RecordFields<MeterEnergyDeliveryTestResult>;
    static const F table = F()
        .real(QStringLiteral("delivered"), &MeterEnergyDeliveryTestResult::delivered);
    return table;
}

MeterEnergyDeliveryTestResult::MeterEnergyDeliveryTestResult()
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName())
{
}

MeterEnergyDeliveryTestResult::MeterEnergyDeliveryTestResult(const QJsonObject& json)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), json)
{
    fields().readJson(json, *this);
}

MeterEnergyDeliveryTestResult::MeterEnergyDeliveryTestResult(const KeyValues& row)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), row)
{
    fields().readRow(row, *this);
}

MeterEnergyDeliveryTestResult::MeterEnergyDeliveryTestResult(
    const MeterEnergyDeliveryTestSetup& setup)
    : I_MeterTestResult(staticJsonName(), staticTableName(), staticPrimaryKeyName(), setup)
{
}

QJsonObject MeterEnergyDeliveryTestResult::toJson() const
{
    QJsonObject json = baseToJson();
    fields().writeJson(*this, json);
    return json;
}

KeyValues MeterEnergyDeliveryTestResult::toKeyValue() const
{
    KeyValues row = baseToKeyValue();
    fields().writeRow(*this, row);
    return row;
}

const QString& MeterEnergyDeliveryTestResult::getTableName() const
{
    return staticTableName();
}

const QString& MeterEnergyDeliveryTestResult::getPrimaryKeyName() const
{
    return staticPrimaryKeyName();
}

const QString& MeterEnergyDeliveryTestResult::getJsonName() const
{
    return staticJsonName();
}

} // namespace kelmremote
