#include "ui/testing/SpChannelCoupling.h"

#include "instruments/tables/Service.h"

#include <cmath>

bool SpChannelCoupling::follows(int edited, int other, const Service& service)
{
    return other != edited && other >= 3 && other <= 5
           && service.channel(static_cast<unsigned>(other)).magnitude != 0.0;
}

SpChannelCoupling::Field SpChannelCoupling::followCurrent(int edited, const Field& editedField, int other,
                                                          const Field& otherField, const Service& service)
{
    Field f = otherField;
    if (editedField.rms != 0.0 && otherField.rms != 0.0)
        f.rms = editedField.rms;
    const double offset = service.channel(static_cast<unsigned>(other)).angle
                          - service.channel(static_cast<unsigned>(edited)).angle;
    f.phase = wrap(offset + editedField.phase, editedField.phase < 0.0);
    f.waveform = editedField.waveform;
    return f;
}

double SpChannelCoupling::wrap(double degrees, bool negativeRange)
{
    if (!std::isfinite(degrees))
        return degrees;
    double a = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    if (a >= 360.0)
        a = 0.0;
    if (negativeRange && a >= 180.0)
        a -= 360.0;
    return a;
}
