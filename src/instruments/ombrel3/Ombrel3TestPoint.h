#pragma once

#include "instruments/types/Complex.h"

#include <QMetaType>
#include <QVector>

// One built-in row of the Ombrel3 test ratios, keyed by the ratio
// (primary, secondary).
class Ombrel3TestPoint
{
public:
    Ombrel3TestPoint() = default;
    Ombrel3TestPoint(double primary, double secondary, int range, bool special, double limit,
                     int tap);
    // The row whose (primary, secondary) equals the ratio; all zero when none.
    explicit Ombrel3TestPoint(const Complex& ratio);

    Complex ratio() const { return Complex(primary, secondary); }

    bool operator==(const Ombrel3TestPoint& other) const;
    bool operator!=(const Ombrel3TestPoint& other) const { return !(*this == other); }

    double primary = 0.0;
    double secondary = 0.0;
    int range = 0;
    bool special = false;
    double limit = 0.0;
    int tap = 0;
};

// The 38 rows: ratios 5:5 to 8000:5 in ranges 1 to 4, then the two special rows.
const QVector<Ombrel3TestPoint>& ombrel3TestPoints();

Q_DECLARE_METATYPE(Ombrel3TestPoint)
