#pragma once

#include "core/MovingAngleStats.h"
#include "core/MovingStats.h"
#include "instruments/ombrel3/Ombrel3Burden.h"

#include <array>

// Moving-window statistics of burden measurements: one statistic per
// figure, the phase over the full circle [0, 360).
class Ombrel3BurdenMovingStats
{
public:
    explicit Ombrel3BurdenMovingStats(int windowSize);

    // Linear statistics restart with scale 1.0, the phase with reference 1.0.
    void reset();
    void add(const Ombrel3Burden& burden);
    // Every statistic takes the new window and drops its samples.
    void setWindowSize(int windowSize);

    // measurementId is 0 in both.
    Ombrel3Burden mean() const;
    Ombrel3Burden standardDeviation() const;

    // One per entry of Ombrel3Burden::linearFigures(), in that order.
    std::array<MovingStats, 9> linear;
    MovingAngleStats phase;
};
