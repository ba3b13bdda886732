#pragma once

// One test point of the Trennic Fluke calibration.
class TrFlukeTestPoint
{
public:
    double voltage = 120.0; // V rms
    double current = 5.0;   // A rms
    double phase = 0.0;     // degrees, current against voltage
    int seconds = 5;        // acquisition length
    int iterations = 3;     // acquisitions at the point
};
