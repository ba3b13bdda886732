/*
 * Keeps sums of the cosines, the sines and their squares over a ring of recent angles, so mean and
 * deviation need no walk over the window. add takes the overwritten angle out of the sums before
 * the new one goes in. The two readers pass the sums to AngleStats, and changing the window size
 * empties the window.
 */
#include "core/MovingAngleStats.h"

#include "core/AngleStats.h"

#include <algorithm>
#include <cmath>

MovingAngleStats::MovingAngleStats(int windowSize, bool fullCircle)
    : fullCircle(fullCircle)
    , windowSize(std::max(windowSize, 1))
    , samples(this->windowSize, 0.0)
{
    reset(0.0);
}

void MovingAngleStats::reset(double reference)
{
    count = 0;
    sumCos = 0.0;
    sumSin = 0.0;
    sumCos2 = 0.0;
    sumSin2 = 0.0;
    next = 0;
    setReference(reference);
}

void MovingAngleStats::setReference(double degrees)
{
    reference = AngleStats::normalise(degrees, fullCircle);
}

void MovingAngleStats::setWindowSize(int n)
{
    windowSize = std::max(n, 1);
    samples.resize(windowSize);
    reset(reference);
}

void MovingAngleStats::add(double degrees)
{
    double* ring = samples.data();
    // Full window: next points at the oldest angle. With 3 slots, the fourth add finds next back
    // at 0 and removes the first.
    if (count >= windowSize) {
        const double r = AngleStats::toRadians(ring[next]);
        const double c = std::cos(r);
        const double s = std::sin(r);
        --count;
        sumCos -= c;
        sumSin -= s;
        sumCos2 -= c * c;
        sumSin2 -= s * s;
    }
    ring[next] = degrees;
    const double r = AngleStats::toRadians(degrees);
    const double c = std::cos(r);
    const double s = std::sin(r);
    ++count;
    next = (next + 1) % windowSize;
    sumCos += c;
    sumSin += s;
    sumCos2 += c * c;
    sumSin2 += s * s;
}

double MovingAngleStats::mean() const
{
    return AngleStats::circularMean(sumCos, sumSin, fullCircle);
}

double MovingAngleStats::angularDeviation() const
{
    return AngleStats::angularDeviationOf(count, sumCos, sumSin, sumCos2, sumSin2);
}
