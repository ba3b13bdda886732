#pragma once

#include "remote/core/I_Jsonable.h"

#include <QJsonObject>

namespace kelmremote {

// Battery state of an instrument ("percectCharge" is the wire's spelling).
class BatteryInfo : public I_Jsonable
{
public:
    BatteryInfo() = default;
    explicit BatteryInfo(const QJsonObject& json);

    QJsonObject toJson() const override;

    bool connected = false;
    bool charging = false;
    double voltage = -1.0;
    double current = -1.0;
    double percectCharge = -1.0;
    double timeToFull = -1.0;
    double timeToEmpty = -1.0;
};

} // namespace kelmremote
