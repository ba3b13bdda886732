#pragma once

#include "remote/records/I_MeterTestResult.h"
#include "remote/records/MeterEnergyDeliveryTestSetup.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Result of the energy delivery test: the amount delivered.
class MeterEnergyDeliveryTestResult : public I_MeterTestResult
{
public:
    MeterEnergyDeliveryTestResult();
    explicit MeterEnergyDeliveryTestResult(const QJsonObject& json);
    explicit MeterEnergyDeliveryTestResult(const KeyValues& row);
    explicit MeterEnergyDeliveryTestResult(const MeterEnergyDeliveryTestSetup& setup);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    static const RecordFields<MeterEnergyDeliveryTestResult>& fields();

    double delivered = 0.0;
};

} // namespace kelmremote
