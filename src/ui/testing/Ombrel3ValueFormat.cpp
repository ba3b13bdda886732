/*
 * Prints page values as text, rescaling a ratio factor or a phase angle by the display settings
 * before fixing its decimals.
 */
#include "ui/testing/Ombrel3ValueFormat.h"

QString Ombrel3ValueFormat::rcf(double value) const
{
    // 1.0005 gives "1.0005000" or, as an error, "0.05000".
    return showRcf ? fixed(value, 7) : fixed((value - 1.0) * 100.0, 5);
}

QString Ombrel3ValueFormat::phase(double degrees) const
{
    // Milliradians per degree are 1000 * pi / 180, so 0.1 degrees prints as "1.7453mrad".
    if (phaseUnit == QLatin1String("mrad"))
        return fixed(degrees * 17.453292519943293, 4) + phaseUnit;
    if (phaseUnit == QLatin1String("'"))
        return fixed(degrees * 60.0, 3) + phaseUnit;
    return fixed(degrees, 5) + phaseUnit;
}

QString Ombrel3ValueFormat::fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString Ombrel3ValueFormat::general(double value)
{
    return QString::number(value, 'g', 6);
}
