/*
 * Declares the record that extends the common meter test result with a duration and a pulse count,
 * and that can start from defaults, a JSON object, a row or the setup of the test.
 */
#pragma once

#include "remote/records/I_MeterTestResult.h"
#include "remote/records/MeterTimeRunTestSetup.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Result of the time run test: its duration and pulse count.
class MeterTimeRunTestResult : public I_MeterTestResult
{
public:
    MeterTimeRunTestResult();
    explicit MeterTimeRunTestResult(const QJsonObject& json);
    explicit MeterTimeRunTestResult(const KeyValues& row);
    explicit MeterTimeRunTestResult(const MeterTimeRunTestSetup& setup);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    static const RecordFields<MeterTimeRunTestResult>& fields();

    double seconds = 0.0;
    // -1 cannot be a real count, so a default-built result differs from a run that counted 0
    // pulses.
    int pulses = -1;
};

} // namespace kelmremote
