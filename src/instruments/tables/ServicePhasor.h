#pragma once

// One nominal phasor of a service channel. For a current channel a negative
// magnitude is a multiple of the test current (-1.0 = the test current);
// 0.0 marks a channel the service does not use.
struct ServicePhasor
{
    double magnitude = 0.0;
    double angle = 0.0; // degrees

    constexpr ServicePhasor() = default;
    constexpr ServicePhasor(double magnitude, double angle) : magnitude(magnitude), angle(angle) {}

    bool operator==(const ServicePhasor& o) const
    {
        return magnitude == o.magnitude && angle == o.angle;
    }
    bool operator!=(const ServicePhasor& o) const { return !(*this == o); }
};
