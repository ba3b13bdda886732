#pragma once

#include "core/I_Jsonable.h"

#include <QJsonObject>
#include <QMetaType>

// Battery state reported by a battery-powered instrument; -1.0 marks a
// number the instrument does not have.
class BatteryInfo : public I_Jsonable
{
public:
    BatteryInfo() = default;
    explicit BatteryInfo(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Exact: a NaN in either value makes them unequal.
    bool operator==(const BatteryInfo& other) const;
    bool operator!=(const BatteryInfo& other) const { return !(*this == other); }

    bool connected = false;
    bool charging = false;
    double voltage = -1.0;
    double current = -1.0;
    double percentCharge = -1.0;
    double timeToFull = -1.0;
    double timeToEmpty = -1.0;
};

Q_DECLARE_METATYPE(BatteryInfo)
