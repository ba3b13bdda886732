/*
 * Declares the timed register result, which adds a duration to the common meter test result and
 * can be built from defaults, JSON, a row or a setup.
 */
#pragma once

#include "remote/records/I_MeterTestResult.h"
#include "remote/records/MeterTimedRegisterTestSetup.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Result of the timed register test: its duration.
class MeterTimedRegisterTestResult : public I_MeterTestResult
{
public:
    MeterTimedRegisterTestResult();
    explicit MeterTimedRegisterTestResult(const QJsonObject& json);
    explicit MeterTimedRegisterTestResult(const KeyValues& row);
    // explicit keeps a setup from turning silently into a result where a call expects one.
    explicit MeterTimedRegisterTestResult(const MeterTimedRegisterTestSetup& setup);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    static const RecordFields<MeterTimedRegisterTestResult>& fields();

    // Still 0.0 after construction from a setup, even if that setup has its own seconds.
    double seconds = 0.0;
};

} // namespace kelmremote
