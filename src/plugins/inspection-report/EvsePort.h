#pragma once

#include <QString>
#include <cstdint>

namespace tarnwick {

// One port of the charger, as the host's JSON gives it.
struct EvsePort
{
    int64_t evseChargerKey = 0;
    int32_t portIndex = 0;
    QString portName;
    QString portType;
};

} // namespace tarnwick
