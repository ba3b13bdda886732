#pragma once

#include "remote/records/I_MeterTestResult.h"
#include "remote/records/MeterAccuracyTestSetup.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Result of the meter accuracy test: the pulse count, -1 until counted.
class MeterAccuracyTestResult : public I_MeterTestResult
{
public:
    MeterAccuracyTestResult();
    explicit MeterAccuracyTestResult(const QJsonObject& json);
    explicit MeterAccuracyTestResult(const KeyValues& row);
    explicit MeterAccuracyTestResult(const MeterAccuracyTestSetup& setup);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    static const RecordFields<MeterAccuracyTestResult>& fields();

    int pulses = -1;
};

} // namespace kelmremote
