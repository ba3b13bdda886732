#pragma once

#include "remote/records/I_MeterTestSetup.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Setup of the drive: how long the meter is driven. Its forms leave out
// weight, tolerance and type code, and it holds no weight or tolerance.
class MeterDriveSetup : public I_MeterTestSetup
{
public:
    MeterDriveSetup();
    explicit MeterDriveSetup(const QJsonObject& json);
    explicit MeterDriveSetup(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    static const RecordFields<MeterDriveSetup>& fields();

    double seconds = 5.0;
};

} // namespace kelmremote
