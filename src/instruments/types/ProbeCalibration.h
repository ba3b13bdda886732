#pragma once

#include "instruments/types/ProbeCalImage_1_1.h"

// The calibration of one Trennic probe, current revision 1.1.1r: a sealed
// 512-byte little-endian image (see ProbeCalImage_1_1) with a JSON form.
// A plain value without virtual functions; equality compares the images
// byte for byte (so 0.0 and -0.0 differ).
//
// Reading JSON never fails: an older revision is upgraded, and what cannot
// be carried to 1.1.1r gives the default document. Every document read from
// a readable object is sealed; the default one carries checksum 0, so
// isSealed() tells a fallback apart.
class ProbeCalibration : public ProbeCalImage_1_1
{
public:
    // rev 1.1.1r, calDate the current time, three unused ranges, checksum 0.
    ProbeCalibration();
    explicit ProbeCalibration(const QJsonValue& value);
    static ProbeCalibration fromJson(const QJsonValue& value) { return ProbeCalibration(value); }

    static Version ownRev() { return Version(1, 1, 1, 'r'); }

    // In place, on an image below 1.1.1r: runs the earlier steps, then on a
    // sealed (and, when calibrated, valid) 1.1.0r image negates every phase
    // correction, sets rev 1.1.1r and seals.
    void upgradeFrom_1_1_0();

    bool operator==(const ProbeCalibration& other) const { return sameImage(other); }
    bool operator!=(const ProbeCalibration& other) const { return !sameImage(other); }
};

static_assert(sizeof(ProbeCalibration) == 512, "a probe calibration is its 512-byte image");
