#pragma once

#include "remote/records/I_MeterTestResult.h"
#include "remote/records/MeterDemandTestSetup.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Result of the demand test: interval, sub-interval and the value measured.
class MeterDemandTestResult : public I_MeterTestResult
{
public:
    MeterDemandTestResult();
    explicit MeterDemandTestResult(const QJsonObject& json);
    explicit MeterDemandTestResult(const KeyValues& row);
    explicit MeterDemandTestResult(const MeterDemandTestSetup& setup);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    static const RecordFields<MeterDemandTestResult>& fields();

    double intervalSeconds = 0.0;
    double subIntervalSeconds = 0.0;
    double intervalMeasured = 0.0;
};

} // namespace kelmremote
