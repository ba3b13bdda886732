#include "instruments/ombrel3/Ombrel3BurdenMovingStats.h"


Ombrel3BurdenMovingStats::Ombrel3BurdenMovingStats(int windowSize)
    : phase(windowSize, true)
{
    for (MovingStats& s : linear)
        s.setWindowSize(windowSize, true);
}

void Ombrel3BurdenMovingStats::reset()
{
    for (MovingStats& s : linear)
        s.reset(1.0);
    phase.reset(1.0);
}

void Ombrel3BurdenMovingStats::add(const Ombrel3Burden& burden)
{
    const auto& figures = Ombrel3Burden::linearFigures();
    for (std::size_t i = 0; i < linear.size(); ++i)
        linear[i].add(burden.*figures[i]);
    phase.add(burden.phase);
}

void Ombrel3BurdenMovingStats::setWindowSize(int windowSize)
{
    for (MovingStats& s : linear)
        s.setWindowSize(windowSize, true);
    phase.setWindowSize(windowSize);
}

Ombrel3Burden Ombrel3BurdenMovingStats::mean() const
{
    Ombrel3Burden m;
    const auto& figures = Ombrel3Burden::linearFigures();
    for (std::size_t i = 0; i < linear.size(); ++i)
        m.*figures[i] = linear[i].mean();
    m.phase = phase.mean();
    return m;
}

Ombrel3Burden Ombrel3BurdenMovingStats::standardDeviation() const
{
    Ombrel3Burden d;
    const auto& figures = Ombrel3Burden::linearFigures();
    for (std::size_t i = 0; i < linear.size(); ++i)
        d.*figures[i] = linear[i].standardDeviation();
    d.phase = phase.angularDeviation();
    return d;
}
