#pragma once

#include "instruments/types/ProbeCalImage_1_0.h"

// Probe calibration revision 1.0.0r, the oldest: conversion factors on a
// scale 128/pi times smaller than later revisions. Read only to be upgraded.
class ProbeCalibration_1_0_0 : public ProbeCalImage_1_0
{
public:
    ProbeCalibration_1_0_0();
    // Reads a 1.0.0r object; anything else gives the default document.
    explicit ProbeCalibration_1_0_0(const QJsonValue& value);
    static ProbeCalibration_1_0_0 fromJson(const QJsonValue& value)
    {
        return ProbeCalibration_1_0_0(value);
    }

    static Version ownRev() { return Version(1, 0, 0, 'r'); }

    bool operator==(const ProbeCalibration_1_0_0& other) const { return sameImage(other); }
    bool operator!=(const ProbeCalibration_1_0_0& other) const { return !sameImage(other); }
};
