#pragma once

#include "protocol/MetPowerPair.h"

#include <QString>

class WfgSetup;

// The voltage of one meter element (a form's power pair) of a set-up:
// channel v1 less channel v2 (plus channel -v2 for a negative v2, channel
// v1 alone for -99), and its label.
class VoltageElement
{
public:
    VoltageElement() = delete;

    // Magnitude, and angle in degrees in [0, 360).
    static void phasor(const MetPowerPair& pair, const WfgSetup& setup, double& magnitude, double& angle);
    // "A-C", "A-N", "A+B"; "NA" when v1 is -99.
    static QString label(const MetPowerPair& pair);
    // An angle in degrees wrapped into [0, 360).
    static double wrap360(double degrees);
};
