#pragma once

#include <QString>
#include <QVector>

// What the ratio editor shows of a stored tap and what it gives back. A
// number a field cannot show (a fraction in an integer field, a value
// outside its range) comes back as stored while the user leaves the field
// at the value it showed.
class RatioFieldValues
{
public:
    RatioFieldValues() = delete;

    // Truncated toward zero, then limited to [minimum, maximum].
    static int shownInteger(double stored, int minimum, int maximum);
    // Rounded to two decimals, then limited to [minimum, maximum].
    static double shownDecimal(double stored, double minimum, double maximum);
    // The stored value while the field still shows what it showed at first.
    static double keptNumber(double stored, double shown, double current);
    // The maximum test burdens offered, in order.
    static const QVector<double>& testBurdenValues();
    static QString testBurdenText(double value);
};
