/*
 * Keeps a sum and a sum of squares over a ring of recent values, so add costs the same for every
 * window size and the readers need no loop.
 */
#include "core/MovingStats.h"

#include "core/RunningStats.h"

#include <algorithm>

MovingStats::MovingStats(int windowSize)
    : windowSize(std::max(windowSize, 1))
    , samples(this->windowSize, 0.0)
{
}

void MovingStats::reset(double scale)
{
    count = 0;
    next = 0;
    sum = 0.0;
    sumOfSquares = 0.0;
    this->scale = scale;
}

void MovingStats::add(double x)
{
    double* ring = samples.data();
    if (count >= windowSize) {
        const double old = ring[next];
        --count;
        sum -= old;
        sumOfSquares -= old * old;
    }
    ring[next] = x;
    ++count;
    next = (next + 1) % windowSize;
    sum += x;
    sumOfSquares += x * x;
}

void MovingStats::setWindowSize(int n, bool discard)
{
    QVector<double> previous;
    if (!discard) {
        previous.reserve(count);
        // Oldest first: with 4 slots, count 4 and next 1, i = 4 gives slot 1, the oldest, and i =
        // 1 gives slot 0, the newest. Adding windowSize keeps the index from going negative.
        for (qint32 i = count; i > 0; --i)
            previous.append(samples.at((next - i + windowSize) % windowSize));
    }

    windowSize = std::max(n, 1);
    samples.resize(windowSize);
    count = 0;
    next = 0;
    sum = 0.0;
    sumOfSquares = 0.0;

    for (double x : qAsConst(previous))
        add(x);
}

double MovingStats::mean() const
{
    return count == 0 ? 0.0 : sum / count;
}

double MovingStats::standardDeviation() const
{
    return RunningStats::sampleStandardDeviation(count, sum, sumOfSquares);
}
