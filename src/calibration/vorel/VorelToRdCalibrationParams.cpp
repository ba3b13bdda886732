/*
 * Checks a start request before a calibration job may use it. validate() goes from the request's
 * own fields to each test point's limits and last to the unit's calibration record, and returns
 * the first error it meets. A point passes only if its voltage and current match a pair in that
 * record under sameAt3Digits().
 */
#include "calibration/vorel/VorelToRdCalibrationParams.h"

#include "instruments/types/MetCalibration_4_0_0.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

ErrorCodeString VorelToRdCalibrationParams::TestPoint::validate() const
{
    if (seconds < 15)
        return ErrorCodeString(4, QStringLiteral("Seconds must be 15 or more"));
    if (iterations < 1)
        return ErrorCodeString(4, QStringLiteral("Iterations must be 1 or more"));
    const QChar e = element.toUpper();
    if (e != QLatin1Char('A') && e != QLatin1Char('B') && e != QLatin1Char('C') && e != QLatin1Char('S'))
        return ErrorCodeString(4, QStringLiteral("Invalid element"));
    // Element S counts all three phases: the default point gives 120 V * 5 A * cos 0 * 3 = 1800,
    // while 0 V or 0 A gives 0 and is refused.
    const double k = e == QLatin1Char('S') ? 3.0 : 1.0;
    if (std::fabs(voltage * current * std::cos(phaseAngle * kPi / 180.0) * k) == 0.0)
        return ErrorCodeString(4, QStringLiteral("Cannot run a test with 0 or negative Wh"));
    return ErrorCodeString();
}

bool VorelToRdCalibrationParams::sameAt3Digits(double a, double b)
{
    // Rounding goes through text, so the digits count from the first non-zero one: 0.33333 equals
    // 0.333, and 120.4 equals 120, but 120.6 becomes 121 and does not.
    return QString::number(a, 'g', 3).toDouble() == QString::number(b, 'g', 3).toDouble();
}

VorelToRdCalibrationParams::TestPoint VorelToRdCalibrationParams::testPoint(int index) const
{
    return index >= 0 && index < testPoints.size() ? testPoints.at(index) : TestPoint();
}

ErrorCodeString VorelToRdCalibrationParams::validate(const MetCalibration_4_0_0& cal) const
{
    if (dutId.deviceIp.isEmpty())
        return ErrorCodeString(4, QStringLiteral("IP address should not be empty"));
    if (stdComPort.isEmpty())
        return ErrorCodeString(4, QStringLiteral("COM port should not be empty"));
    if (testPoints.isEmpty())
        return ErrorCodeString(4, QStringLiteral("Test points must be provided"));
    for (const TestPoint& point : testPoints) {
        const ErrorCodeString err = point.validate();
        if (!err.isOk())
            return err;
    }
    // Guards the first() calls below, which need a non-empty list.
    if (cal.chan.isEmpty() || cal.chan.first().chanCalRange.isEmpty())
        return ErrorCodeString(4, QStringLiteral("The unit's calibration record is not valid"));
    // Only the first range of the first channel is searched.
    const auto& rows = cal.chan.first().chanCalRange.first().pwlPts;
    for (const TestPoint& point : testPoints) {
        bool found = false;
        for (const auto& row : rows) {
            for (const auto& p : row) {
                if (sameAt3Digits(p.rmsX, point.voltage) && sameAt3Digits(p.rmsY, point.current)) {
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
        if (!found)
            return ErrorCodeString(4, QStringLiteral("Test point is not in CAL struct"));
    }
    return ErrorCodeString();
}
