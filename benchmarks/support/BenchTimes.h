#pragma once

#include <QVector>

#include <functional>

// Medians, spreads and ratios of the benchmarks' timed runs, in milliseconds.
class BenchTimes
{
public:
    struct Spread
    {
        double median = 0;
        double p90 = 0;
    };

    // The median of `runs` runs of `run`, or of those made within
    // `withinMs` (at least one); -1 when a run fails.
    static double medianMs(const std::function<bool()>& run, int runs = 5, double withinMs = 1000);
    // Median and 90th percentile; zeros for none.
    static Spread spreadOf(QVector<double> ms);
    // a / b; 0 when either is unknown (negative) or b is 0.
    static double ratio(double a, double b);
    // The calling thread's CPU time, in milliseconds.
    static double threadCpuMs();
};
