/*
 * Writes an error of -0.25 as "99.750" for registration, else as "-0.250%".
 */
#include "ui/testing/ResultErrorText.h"

QString ResultErrorText::format(double error, bool useRegistration)
{
    if (useRegistration)
        return QString::number(error + 100.0, 'f', 3);
    return QString::number(error, 'f', 3) + QLatin1Char('%');
}
