/*
 * Adds or subtracts a pair's voltage channels as vectors and turns the result into magnitude and
 * angle; the label shows the same pair by the same sign rule.
 */
#include "ui/testing/VoltageElement.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr double pi = 3.141592653589793;

void addChannel(const WfgSetup& setup, int channel, double sign, double& x, double& y)
{
    const WfgChannelConstRef ref = setup.getChannel(channel);
    const double radians = ref.phase * pi / 180.0;
    x += sign * ref.rms * std::cos(radians);
    y += sign * ref.rms * std::sin(radians);
}

QString letter(int channel)
{
    switch (channel) {
    case 0:
        return QStringLiteral("A");
    case 1:
        return QStringLiteral("B");
    case 2:
        return QStringLiteral("C");
    default:
        return QString();
    }
}

} // namespace

void VoltageElement::phasor(const MetPowerPair& pair, const WfgSetup& setup, double& magnitude, double& angle)
{
    double x = 0.0;
    double y = 0.0;
    // For example, 120 at 0 degrees less 120 at 120 degrees gives x = 180 and y = -103.9, so
    // magnitude 207.8 and angle 330.
    addChannel(setup, pair.v1, 1.0, x, y);
    // NoChannel is itself negative, so it must be ruled out before the sign is tested.
    if (pair.v2 != MetPowerPair::NoChannel) {
        if (pair.v2 < 0)
            addChannel(setup, std::abs(pair.v2), 1.0, x, y);
        else
            addChannel(setup, pair.v2, -1.0, x, y);
    }
    magnitude = std::sqrt(x * x + y * y);
    // atan2 can be negative: -30 becomes 330, while 30 becomes 390 and then 30 again.
    angle = std::fmod(std::fmod(std::atan2(y, x) * 180.0 / pi, 360.0) + 360.0, 360.0);
}

QString VoltageElement::label(const MetPowerPair& pair)
{
    if (pair.v1 == MetPowerPair::NoChannel)
        return QStringLiteral("NA");
    if (pair.v2 == MetPowerPair::NoChannel)
        return letter(pair.v1) + QStringLiteral("-N");
    if (pair.v2 < 0)
        return letter(pair.v1) + QLatin1Char('+') + letter(-pair.v2);
    return letter(pair.v1) + QLatin1Char('-') + letter(pair.v2);
}
