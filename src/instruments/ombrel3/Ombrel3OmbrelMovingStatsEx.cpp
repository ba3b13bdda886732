#include "instruments/ombrel3/Ombrel3OmbrelMovingStatsEx.h"

Ombrel3OmbrelMovingStatsEx::Ombrel3OmbrelMovingStatsEx(int windowSize)
    : Ombrel3OmbrelMovingStats(windowSize)
    , extra_(windowSize, false)
{
}

void Ombrel3OmbrelMovingStatsEx::reset()
{
    Ombrel3OmbrelMovingStats::reset();
    extra_.reset(1.0);
}

void Ombrel3OmbrelMovingStatsEx::resetTo(const Ombrel3Ombrel& ombrel)
{
    reset();
    const auto& lf = Ombrel3Ombrel::linearFigures();
    for (std::size_t i = 0; i < linear.size(); ++i)
        linear[i].setScale(ombrel.*lf[i]);
    const auto& af = Ombrel3Ombrel::angleFigures();
    for (std::size_t i = 0; i < angles.size(); ++i)
        angles[i].setReference(ombrel.*af[i]);
}
