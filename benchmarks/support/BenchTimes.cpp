/*
 * Times repeated runs by elapsed time and reduces the samples to medians, percentiles and ratios.
 */
#include "BenchTimes.h"

#include <QElapsedTimer>

#include <algorithm>

#include <time.h>

double BenchTimes::medianMs(const std::function<bool()>& run, int runs, double withinMs)
{
    QVector<double> times;
    double total = 0;
    // The limit is checked before a run, so the run that passes it still counts: at 600 ms each
    // and 1000 ms allowed, two are made.
    for (int i = 0; i < runs && (i == 0 || total <= withinMs); ++i) {
        QElapsedTimer t;
        t.start();
        if (!run())
            return -1;
        times.append(t.nsecsElapsed() / 1e6);
        total += times.last();
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

BenchTimes::Spread BenchTimes::spreadOf(QVector<double> ms)
{
    if (ms.isEmpty())
        return Spread();
    std::sort(ms.begin(), ms.end());
    // Ten samples give index 5 for the median and 9 for p90.
    return {ms.at(ms.size() / 2), ms.at(std::min(int(ms.size()) - 1, int(ms.size()) * 9 / 10))};
}

double BenchTimes::ratio(double a, double b)
{
    return a < 0 || b <= 0 ? 0.0 : a / b;
}

double BenchTimes::threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}
