#pragma once

#include "instruments/types/ProbeCalImage_1_1.h"

// Probe calibration revision 1.1.0r: the layout of the current revision with
// phase corrections of the opposite sign. Read only to be upgraded.
class ProbeCalibration_1_1_0 : public ProbeCalImage_1_1
{
public:
    ProbeCalibration_1_1_0();
    // Reads a 1.1.0r object directly, an older one through the upgrade;
    // anything else gives the default document.
    explicit ProbeCalibration_1_1_0(const QJsonValue& value);
    static ProbeCalibration_1_1_0 fromJson(const QJsonValue& value)
    {
        return ProbeCalibration_1_1_0(value);
    }

    static Version ownRev() { return Version(1, 1, 0, 'r'); }

    // In place, on an image below 1.1.0r: runs the step to 1.0.1r, then
    // rewrites a sealed (and, when calibrated, valid) 1.0.1r image in the
    // 1.1.x layout: texts moved into 16-byte fields, calDate 2020-09-12 local
    // midnight, the first point of every table dropped; sealed again.
    void upgradeFrom_1_0_1();

    bool operator==(const ProbeCalibration_1_1_0& other) const { return sameImage(other); }
    bool operator!=(const ProbeCalibration_1_1_0& other) const { return !sameImage(other); }
};
