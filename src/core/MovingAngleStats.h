#pragma once

#include <QVector>
#include <QtGlobal>

// Circular statistics over the last `windowSize` angles (degrees), with the
// ranges and reference of AngleStats. `samples` keeps the angles as added.
// Change the window only through setWindowSize, which keeps the buffer sized.
class MovingAngleStats
{
public:
    explicit MovingAngleStats(int windowSize = 1, bool fullCircle = false);

    void reset(double reference = 0.0);
    void setReference(double degrees);
    void setFullCircle(bool value) { fullCircle = value; }
    // Starts an empty window of n slots (below 1 counts as 1); the reference stays.
    void setWindowSize(int n);
    void add(double degrees);

    double mean() const;
    double angularDeviation() const;

    qint32 count = 0;
    double sumCos = 0.0;
    double sumSin = 0.0;
    double sumCos2 = 0.0;
    double sumSin2 = 0.0;
    double reference = 0.0;
    bool fullCircle = false;
    qint32 next = 0;
    qint32 windowSize = 1;
    QVector<double> samples;
};
