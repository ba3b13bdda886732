#include "calibration/validation/StandardValidationParams.h"

ErrorCodeString StandardValidationParams::validate() const
{
    auto invalid = [](const char* text) { return ErrorCodeString(4, QLatin1String(text)); };
    if (technician.isEmpty())
        return invalid("Provide name of tech");
    if (dutIp.isEmpty())
        return invalid("Vorel needs an IP");
    if (outputDir.isEmpty())
        return invalid("Out file needs a fileName");
    if (rdComPort.isEmpty() && (refModel1.isEmpty() || refSerial1.isEmpty()))
        return invalid("If no RD comport is provided, then the serial and model must be provided");
    if (testPoints.isEmpty())
        return invalid("Test points must be provided");
    for (const StandardValidationTestPoint& point : testPoints) {
        const ErrorCodeString result = point.validate();
        if (!result.isOk())
            return result;
    }
    return ErrorCodeString();
}
