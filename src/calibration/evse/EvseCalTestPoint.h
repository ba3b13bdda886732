#pragma once

#include <cstdint>

// One test point of the Dallix calibration and validation jobs.
class EvseCalTestPoint
{
public:
    double voltage = 120.0; // V rms
    double current = 5.0;   // A rms
    double phase = 0.0;     // degrees, current against voltage
    int32_t seconds = 5;    // length of one acquisition
    int32_t iterations = 3; // acquisitions at the point
};
