#pragma once

#include <QVector>
#include <QtGlobal>

// Running statistics over the last `windowSize` values. `samples` is a ring
// buffer: the window is the `count` slots ending just before `next`.
// Change the window only through setWindowSize, which keeps the buffer sized.
class MovingStats
{
public:
    explicit MovingStats(int windowSize = 1);

    void reset(double scale = 1.0);
    void setScale(double value) { scale = value; }
    void add(double x);
    // Starts an empty window of n slots (below 1 counts as 1); `scale` stays.
    // Without `discard` the values of the old window are added again, oldest
    // first, so the newest of them remain.
    void setWindowSize(int n, bool discard = true);

    double mean() const;
    double standardDeviation() const;

    qint32 count = 0;
    double sum = 0.0;
    double sumOfSquares = 0.0;
    double scale = 1.0;
    qint32 next = 0;
    qint32 windowSize = 1;
    QVector<double> samples;
};
