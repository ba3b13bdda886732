#pragma once

#include "remote/records/I_MeterTestResult.h"
#include "remote/records/MeterDriveSetup.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Result of the drive. Its forms leave out the verdict and every measured
// value, and it holds no weight or tolerance.
class MeterDriveResult : public I_MeterTestResult
{
public:
    MeterDriveResult();
    explicit MeterDriveResult(const QJsonObject& json);
    explicit MeterDriveResult(const KeyValues& row);
    explicit MeterDriveResult(const MeterDriveSetup& setup);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    static const RecordFields<MeterDriveResult>& fields();

    double seconds = 0.0;
};

} // namespace kelmremote
