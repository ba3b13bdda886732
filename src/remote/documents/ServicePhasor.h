#pragma once

namespace kelmremote {

// Nominal value of one channel of a service: volts or amperes and degrees.
struct ServicePhasor
{
    ServicePhasor() = default;
    ServicePhasor(double magnitude, double angle)
        : magnitude(magnitude)
        , angle(angle)
    {
    }

    double magnitude = 0.0;
    double angle = 0.0;
};

} // namespace kelmremote
