/*
 * Declares a setup record whose one value of its own is the amount to deliver, and which can be
 * built with defaults, from a JSON object or from a key-value row and turned back into either
 * form.
 */
#pragma once

#include "remote/records/I_MeterTestSetup.h"
#include "remote/records/RecordFields.h"

namespace kelmremote {

// Setup of the energy delivery test: the amount to deliver.
class MeterEnergyDeliveryTestSetup : public I_MeterTestSetup
{
public:
    MeterEnergyDeliveryTestSetup();
    explicit MeterEnergyDeliveryTestSetup(const QJsonObject& json);
    explicit MeterEnergyDeliveryTestSetup(const KeyValues& row);

    QJsonObject toJson() const override;
    KeyValues toKeyValue() const override;
    const QString& getTableName() const override;
    const QString& getPrimaryKeyName() const override;
    const QString& getJsonName() const override;

    static const QString& staticTableName();
    static const QString& staticPrimaryKeyName();
    static const QString& staticJsonName();
    static const RecordFields<MeterEnergyDeliveryTestSetup>& fields();

    // A default-built setup starts with 10.0, not zero.
    double deliver = 10.0;
};

} // namespace kelmremote
