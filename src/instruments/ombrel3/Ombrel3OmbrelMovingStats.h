#pragma once

#include "core/MovingAngleStats.h"
#include "core/MovingStats.h"
#include "instruments/ombrel3/Ombrel3Ombrel.h"

#include <array>

// Moving-window statistics of comparator measurements: one statistic per
// figure, the phases over the half circle [-180, 180).
class Ombrel3OmbrelMovingStats
{
public:
    explicit Ombrel3OmbrelMovingStats(int windowSize);

    // Linear statistics restart with scale 1.0, angles with reference 1.0.
    void reset();
    void add(const Ombrel3Ombrel& ombrel);
    // Every statistic takes the new window and drops its samples.
    void setWindowSize(int windowSize);

    // measurementId is 0 in both.
    Ombrel3Ombrel mean() const;
    Ombrel3Ombrel standardDeviation() const;

    // One per entry of Ombrel3Ombrel::linearFigures() and angleFigures().
    std::array<MovingStats, 18> linear;
    std::array<MovingAngleStats, 5> angles;
};
