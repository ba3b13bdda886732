#pragma once

#include "instruments/tables/OrvaneDevice.h"

#include <QString>

// The software names that identify an instrument's family, compared
// exactly, and the reply codes of the name request that mark older software.
class SoftwareNameTable
{
public:
    // The family of the name, or UNKNOWN_DEVICE.
    static OrvaneDevice::ORVANE_DEVICE_TYPE familyOf(const QString& softwareName);
    // The name of the family; empty for a type outside 0-5.
    static QString softwareNameOf(int deviceType);
    // 18: a Vorel board, 402: a Fennick comparator, both with older
    // software; UNKNOWN_DEVICE for any other code.
    static OrvaneDevice::ORVANE_DEVICE_TYPE familyOfOlderSoftwareCode(int errorCode);
};
