/*
 * Collects count, sum and sum of squares, from which mean and deviation are computed on request.
 */
#include "core/RunningStats.h"

#include <cmath>

RunningStats::RunningStats(double scale)
    : scale(scale)
{
}

void RunningStats::add(double x)
{
    ++count;
    sum += x;
    sumOfSquares += x * x;
}

double RunningStats::mean() const
{
    return count == 0 ? 0.0 : sum / count;
}

double RunningStats::standardDeviation() const
{
    return sampleStandardDeviation(count, sum, sumOfSquares);
}

double RunningStats::sampleStandardDeviation(qint32 n, double sum, double sumOfSquares)
{
    if (n < 2)
        return 0.0;
    // Values 1, 2, 3 have sum 6 and sum of squares 14: (3 * 14 - 36) / (3 * 2) = 1.
    const double dn = n;
    // Absolute value: rounding must never make the variance negative.
    const double variance = std::fabs((dn * sumOfSquares - sum * sum) / (dn * (dn - 1.0)));
    return std::sqrt(variance);
}
