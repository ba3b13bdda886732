#pragma once

#include "core/AngleStats.h"
#include "core/RunningStats.h"
#include "instruments/ombrel3/Ombrel3Burden.h"
#include "instruments/ombrel3/Ombrel3Ombrel.h"

#include <array>

// Statistics without a window of comparator measurements (phases over the
// half circle) and of burden measurements (linear figures only). The owner
// reads counts and sums directly.
class Ombrel3RunningStats
{
public:
    Ombrel3RunningStats() = default;

    // Restarts each statistic with the measurement's figure as its scale or
    // reference.
    void resetTo(const Ombrel3Ombrel& ombrel);
    void add(const Ombrel3Ombrel& ombrel);
    void resetTo(const Ombrel3Burden& burden);
    void add(const Ombrel3Burden& burden);

    // One per entry of Ombrel3Ombrel::linearFigures() and angleFigures().
    std::array<RunningStats, 18> linear;
    std::array<AngleStats, 5> angles;
    // One per entry of Ombrel3Burden::linearFigures().
    std::array<RunningStats, 9> burdenLinear;
};
