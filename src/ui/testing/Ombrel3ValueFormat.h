#pragma once

#include <QString>

// How the Ombrel3 page prints live and result values: the phase unit, RCF
// or ratio error, accuracy class or TCF, raw or standard-deviation data and
// amperes or fractions of the secondary.
class Ombrel3ValueFormat
{
public:
    // A ratio correction factor as RCF (7 decimals) or as %ERR (5 decimals).
    QString rcf(double value) const;
    // Degrees in the phase unit, the unit appended.
    QString phase(double degrees) const;

    static QString fixed(double value, int decimals);
    // General format, 6 significant digits.
    static QString general(double value);

    // "°", "mrad" or "'"; any other unit prints as degrees.
    QString phaseUnit = QStringLiteral("°");
    bool showRcf = true;
    bool rawData = true;
    bool showAccClass = true;
    bool amps = true;
};
