#pragma once

#include <QDateTime>
#include <QString>

class Site;

// Cell texts of the result rows: "." as decimal point, no grouping.
class ResultText
{
public:
    // Exactly `decimals` digits after the point; "" for NaN and infinities
    // (a division by a zero reading).
    static QString fixed(double value, int decimals);
    // At most 16 significant digits, trailing zeros dropped, exponent form
    // below 1e-4 and from 1e16 on; "" for NaN and infinities.
    static QString g16(double value);
    // The text followed by the unit, or "" when the text is empty.
    static QString withUnit(const QString& text, const QString& unit);
    // "yyyy-MM-dd HH:mm:ss.zzz" in local time; "" when not set.
    static QString dateTime(const QDateTime& value);
    // Every apostrophe doubled.
    static QString quoted(const QString& text);
    // testIndex + 1 "-" testIteration + 1.
    static QString resultIndex(int testIndex, int testIteration);
    static QString passFail(bool passed);
    // siteAddress without commas, city, state and country, one blank apart.
    static QString address(const Site& site);
};
