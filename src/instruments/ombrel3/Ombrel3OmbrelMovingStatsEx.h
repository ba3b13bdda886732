#pragma once

#include "instruments/ombrel3/Ombrel3OmbrelMovingStats.h"

// The moving statistics of comparator measurements with one further angle
// statistic (half circle) that the owner feeds itself, and a reset that
// takes its scales and references from a measurement.
class Ombrel3OmbrelMovingStatsEx : public Ombrel3OmbrelMovingStats
{
public:
    explicit Ombrel3OmbrelMovingStatsEx(int windowSize);

    // Also resets the further statistic (reference 1.0).
    void reset();
    // reset, then each linear scale and each angle reference taken from the
    // measurement's figure.
    void resetTo(const Ombrel3Ombrel& ombrel);

    MovingAngleStats extraAngleStats() const { return extra_; }
    void setExtraAngleStats(const MovingAngleStats& stats) { extra_ = stats; }

private:
    MovingAngleStats extra_;
};
