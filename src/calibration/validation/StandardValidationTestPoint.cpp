#include "calibration/validation/StandardValidationTestPoint.h"

#include <cmath>

int StandardValidationTestPoint::elementFactor() const
{
    return upperElement() == QLatin1Char('S') ? 3 : 1;
}

ErrorCodeString StandardValidationTestPoint::validate() const
{
    if (seconds <= 0)
        return ErrorCodeString(4, QStringLiteral("Seconds must be 1 or more"));
    if (iterations <= 0)
        return ErrorCodeString(4, QStringLiteral("Iterations must be 1 or more"));
    if (!QStringLiteral("ABCSabcs").contains(element))
        return ErrorCodeString(4, QStringLiteral("Invalid element"));
    const double watts = elementFactor() * voltage * current * std::cos(phase * 3.141592653589793 / 180.0);
    if (!(std::fabs(watts) > 0.0))
        return ErrorCodeString(4, QStringLiteral("Cannot run a test with 0 or negative Wh"));
    return ErrorCodeString();
}
