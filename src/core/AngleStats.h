#pragma once

#include <QtGlobal>

// Circular statistics of angles in degrees. Reported angles lie in [0, 360)
// with `fullCircle`, else in [-180, 180). `reference` is a value the owner
// keeps with the series, always stored normalised; nothing here reads it.
class AngleStats
{
public:
    explicit AngleStats(bool fullCircle = false);

    // Sets the range flag, then resets with reference 0.
    void init(bool fullCircle);
    void reset(double reference = 0.0);
    void add(double degrees);
    void setReference(double degrees);
    void setFullCircle(bool value) { fullCircle = value; }

    double mean() const;
    double angularDeviation() const;

    // Helpers shared with the moving form.
    static double toRadians(double degrees);
    static double normalise(double degrees, bool fullCircle);
    static double circularMean(double sumCos, double sumSin, bool fullCircle);
    static double angularDeviationOf(qint32 n, double sumCos, double sumSin, double sumCos2,
                                     double sumSin2);

    qint32 count = 0;
    double sumCos = 0.0;
    double sumSin = 0.0;
    double sumCos2 = 0.0;
    double sumSin2 = 0.0;
    double reference = 0.0;
    bool fullCircle = false;
};
