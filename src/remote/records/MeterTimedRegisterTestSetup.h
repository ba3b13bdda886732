/*
 * Declares the timed register setup, which adds one duration to the common meter test setup and
 * converts to and from JSON and rows.
 */
#pragma once

#include "remote/records/I_MeterTestSetup.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Setup of the timed register test: its duration.
class MeterTimedRegisterTestSetup : public I_MeterTestSetup
{
public:
    MeterTimedRegisterTestSetup();
    explicit MeterTimedRegisterTestSetup(const QJsonObject& json);
    explicit MeterTimedRegisterTestSetup(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    static const RecordFields<MeterTimedRegisterTestSetup>& fields();

    // Kept when JSON has no numeric seconds, but replaced when a row is read, even by 0.0 for a
    // missing column.
    double seconds = 5.0;
};

} // namespace kelmremote
