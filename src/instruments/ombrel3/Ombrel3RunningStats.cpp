#include "instruments/ombrel3/Ombrel3RunningStats.h"

void Ombrel3RunningStats::resetTo(const Ombrel3Ombrel& ombrel)
{
    const auto& lf = Ombrel3Ombrel::linearFigures();
    for (std::size_t i = 0; i < linear.size(); ++i)
        linear[i] = RunningStats(ombrel.*lf[i]);
    const auto& af = Ombrel3Ombrel::angleFigures();
    for (std::size_t i = 0; i < angles.size(); ++i)
        angles[i].reset(ombrel.*af[i]);
}

void Ombrel3RunningStats::add(const Ombrel3Ombrel& ombrel)
{
    const auto& lf = Ombrel3Ombrel::linearFigures();
    for (std::size_t i = 0; i < linear.size(); ++i)
        linear[i].add(ombrel.*lf[i]);
    const auto& af = Ombrel3Ombrel::angleFigures();
    for (std::size_t i = 0; i < angles.size(); ++i)
        angles[i].add(ombrel.*af[i]);
}

void Ombrel3RunningStats::resetTo(const Ombrel3Burden& burden)
{
    const auto& figures = Ombrel3Burden::linearFigures();
    for (std::size_t i = 0; i < burdenLinear.size(); ++i)
        burdenLinear[i] = RunningStats(burden.*figures[i]);
}

void Ombrel3RunningStats::add(const Ombrel3Burden& burden)
{
    const auto& figures = Ombrel3Burden::linearFigures();
    for (std::size_t i = 0; i < burdenLinear.size(); ++i)
        burdenLinear[i].add(burden.*figures[i]);
}
