#pragma once

#include "instruments/types/ProbeCalImage_1_0.h"

// Probe calibration revision 1.0.1r. Read only to be upgraded.
class ProbeCalibration_1_0_1 : public ProbeCalImage_1_0
{
public:
    ProbeCalibration_1_0_1();
    // Reads a 1.0.1r object directly, a 1.0.0r one through the upgrade;
    // anything else gives the default document.
    explicit ProbeCalibration_1_0_1(const QJsonValue& value);
    static ProbeCalibration_1_0_1 fromJson(const QJsonValue& value)
    {
        return ProbeCalibration_1_0_1(value);
    }

    static Version ownRev() { return Version(1, 0, 1, 'r'); }

    // In place, on a 1.0.0r image that is sealed and, when calibrated, valid:
    // every conversion factor times 128/pi, rev 1.0.1r, sealed again.
    // Otherwise nothing changes.
    void upgradeFrom_1_0_0();

    bool operator==(const ProbeCalibration_1_0_1& other) const { return sameImage(other); }
    bool operator!=(const ProbeCalibration_1_0_1& other) const { return !sameImage(other); }
};
