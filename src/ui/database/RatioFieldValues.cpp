/*
 * Turns a stored ratio number into what an editor field can show and, on the way back, prefers the
 * stored number while the field is untouched, so that a save without edits loses no digits.
 */
#include "ui/database/RatioFieldValues.h"

#include <QtGlobal>

#include <cmath>

int RatioFieldValues::shownInteger(double stored, int minimum, int maximum)
{
    if (!std::isfinite(stored))
        return minimum;
    const double truncated = std::trunc(stored);
    // Limiting while the number is still a double keeps one beyond the int range away from the
    // cast, where it would be undefined.
    if (truncated <= minimum)
        return minimum;
    if (truncated >= maximum)
        return maximum;
    return static_cast<int>(truncated);
}

double RatioFieldValues::shownDecimal(double stored, double minimum, double maximum)
{
    if (!std::isfinite(stored))
        return minimum;
    return qBound(minimum, std::round(stored * 100.0) / 100.0, maximum);
}

double RatioFieldValues::keptNumber(double stored, double shown, double current)
{
    // Stored 300.7 shown as 300 comes back as 300.7; a current value of 301 comes back as 301.
    return current == shown ? stored : current;
}

const QVector<double>& RatioFieldValues::testBurdenValues()
{
    static const QVector<double> values{0.05, 0.1, 0.15, 0.2, 0.35, 0.5, 1.0, 2.0, 4.0, 8.0};
    return values;
}

QString RatioFieldValues::testBurdenText(double value)
{
    return QString::number(value, 'f', 2);
}
