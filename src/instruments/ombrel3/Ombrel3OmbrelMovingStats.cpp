#include "instruments/ombrel3/Ombrel3OmbrelMovingStats.h"

Ombrel3OmbrelMovingStats::Ombrel3OmbrelMovingStats(int windowSize)
{
    setWindowSize(windowSize);
}

void Ombrel3OmbrelMovingStats::reset()
{
    for (MovingStats& s : linear)
        s.reset(1.0);
    for (MovingAngleStats& s : angles)
        s.reset(1.0);
}

void Ombrel3OmbrelMovingStats::add(const Ombrel3Ombrel& ombrel)
{
    const auto& lf = Ombrel3Ombrel::linearFigures();
    for (std::size_t i = 0; i < linear.size(); ++i)
        linear[i].add(ombrel.*lf[i]);
    const auto& af = Ombrel3Ombrel::angleFigures();
    for (std::size_t i = 0; i < angles.size(); ++i)
        angles[i].add(ombrel.*af[i]);
}

void Ombrel3OmbrelMovingStats::setWindowSize(int windowSize)
{
    for (MovingStats& s : linear)
        s.setWindowSize(windowSize, true);
    for (MovingAngleStats& s : angles)
        s.setWindowSize(windowSize);
}

Ombrel3Ombrel Ombrel3OmbrelMovingStats::mean() const
{
    Ombrel3Ombrel m;
    const auto& lf = Ombrel3Ombrel::linearFigures();
    for (std::size_t i = 0; i < linear.size(); ++i)
        m.*lf[i] = linear[i].mean();
    const auto& af = Ombrel3Ombrel::angleFigures();
    for (std::size_t i = 0; i < angles.size(); ++i)
        m.*af[i] = angles[i].mean();
    return m;
}

Ombrel3Ombrel Ombrel3OmbrelMovingStats::standardDeviation() const
{
    Ombrel3Ombrel d;
    const auto& lf = Ombrel3Ombrel::linearFigures();
    for (std::size_t i = 0; i < linear.size(); ++i)
        d.*lf[i] = linear[i].standardDeviation();
    const auto& af = Ombrel3Ombrel::angleFigures();
    for (std::size_t i = 0; i < angles.size(); ++i)
        d.*af[i] = angles[i].angularDeviation();
    return d;
}
