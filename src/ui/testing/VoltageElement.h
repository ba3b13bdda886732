#pragma once

#include "protocol/MetPowerPair.h"
#include "records/WfgSetup.h"

#include <QString>

// The voltage element of a meter-form test point: channel v1 of the set-up
// less channel v2 (plus channel -v2 when v2 is negative; none at -99).
class VoltageElement
{
public:
    // Magnitude, and angle in degrees in [0, 360).
    static void phasor(const MetPowerPair& pair, const WfgSetup& setup, double& magnitude, double& angle);
    // "A-N", "A-C", "A+B"; "NA" without a first channel.
    static QString label(const MetPowerPair& pair);
};
