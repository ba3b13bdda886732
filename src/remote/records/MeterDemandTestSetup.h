#pragma once

#include "remote/records/I_MeterTestSetup.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Setup of the demand test: interval, sub-interval and clock synchronisation.
class MeterDemandTestSetup : public I_MeterTestSetup
{
public:
    MeterDemandTestSetup();
    explicit MeterDemandTestSetup(const QJsonObject& json);
    explicit MeterDemandTestSetup(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    static const RecordFields<MeterDemandTestSetup>& fields();

    double intervalSeconds = 900.0;
    double subIntervalSeconds = 180.0;
    bool synToClock = false;
};

} // namespace kelmremote
