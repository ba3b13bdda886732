#pragma once

#include "remote/records/I_MeterTestSetup.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Setup of the meter accuracy test: the number of meter pulses.
class MeterAccuracyTestSetup : public I_MeterTestSetup
{
public:
    MeterAccuracyTestSetup();
    explicit MeterAccuracyTestSetup(const QJsonObject& json);
    explicit MeterAccuracyTestSetup(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    static const RecordFields<MeterAccuracyTestSetup>& fields();

    int pulses = 3;
};

} // namespace kelmremote
