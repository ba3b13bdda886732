#pragma once

#include <QtGlobal>

// Count, sum and sum of squares of a series of values. `scale` is a value
// the owner keeps with the series (often its reference); nothing here reads it.
class RunningStats
{
public:
    RunningStats() = default;
    explicit RunningStats(double scale);

    void add(double x);
    void setScale(double value) { scale = value; }

    double mean() const;
    double standardDeviation() const;

    // Sample (n - 1) standard deviation from a count, a sum and a sum of
    // squares; 0 below two values. Shared by every accumulator.
    static double sampleStandardDeviation(qint32 n, double sum, double sumOfSquares);

    qint32 count = 0;
    double sum = 0.0;
    double sumOfSquares = 0.0;
    double scale = 1.0;
};
