#include "ui/testing/VoltageElement.h"

#include "records/WfgSetup.h"

#include <cmath>
#include <cstdlib>

namespace {
constexpr double pi = 3.141592653589793;

QString letter(int channel)
{
    return QString(QLatin1Char(static_cast<char>('A' + channel)));
}
} // namespace

void VoltageElement::phasor(const MetPowerPair& pair, const WfgSetup& setup, double& magnitude, double& angle)
{
    const auto first = setup.getChannel(pair.v1);
    double x = first.rms * std::cos(first.phase * pi / 180.0);
    double y = first.rms * std::sin(first.phase * pi / 180.0);
    if (pair.v2 != MetPowerPair::NoChannel) {
        const int other = std::abs(pair.v2);
        const auto second = setup.getChannel(other);
        const double sign = pair.v2 < 0 ? 1.0 : -1.0;
        x += sign * second.rms * std::cos(second.phase * pi / 180.0);
        y += sign * second.rms * std::sin(second.phase * pi / 180.0);
    }
    magnitude = std::sqrt(x * x + y * y);
    angle = wrap360(std::atan2(y, x) * 180.0 / pi);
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

double VoltageElement::wrap360(double degrees)
{
    const double a = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    return a >= 360.0 ? 0.0 : a;
}
