/*
 * Computes the element voltages of a meter form from service-view channels, and turns an edit of
 * the first element back into channel values. serviceEdit runs meterViewSetup first, because its
 * scale factor is the edited magnitude over the one computed there. Both only read the source and
 * return new values, so applying them is up to the caller.
 */
#include "ui/testing/MeterViewConversion.h"

#include "instruments/tables/MeterFormPreset.h"
#include "ui/testing/VoltageElement.h"

#include <cmath>

namespace {
double wrap360(double degrees)
{
    // The inner fmod keeps the sign of its argument, so 360 is added and the sum reduced again:
    // -30 gives 330, 400 gives 40.
    const double a = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
    return a >= 360.0 ? 0.0 : a;
}
} // namespace

WfgSetup MeterViewConversion::meterViewSetup(const WfgSetup& source, const MeterFormPreset& preset)
{
    WfgSetup result = source;
    // Stays 0 when element 0 is disabled; the other elements then keep their own angles.
    double firstAngle = 0.0;
    for (int k = 0; k < 3; ++k) {
        const MetPowerPair& pair = preset.powerPairs[static_cast<std::size_t>(k)];
        const WfgChannelRef out = result.getChannel(k);
        if (!pair.ena) {
            out.rms = 0.0;
            out.phase = 0.0;
            out.waveform.reset();
            continue;
        }
        double magnitude = 0.0;
        double angle = 0.0;
        // Reads source rather than result, whose lower channels earlier passes have already
        // overwritten.
        VoltageElement::phasor(pair, source, magnitude, angle);
        if (k == 0)
            firstAngle = angle;
        out.rms = magnitude;
        out.phase = wrap360(angle - firstAngle);
        out.waveform = source.getChannel(pair.v1).waveform;
    }
    return result;
}

MeterViewConversion::ServiceEdit MeterViewConversion::serviceEdit(double firstRms, const WfgSetup& source,
                                                                  const MeterFormPreset& preset)
{
    ServiceEdit edit;
    const MetPowerPair& first = preset.powerPairs[0];
    edit.a = first.v1;
    edit.b = first.v2;
    const WfgSetup m = meterViewSetup(source, preset);
    const double mFirst = m.getChannel(0).rms;
    const double srcA = source.getChannel(edit.a).rms;
    const double srcB = source.getChannel(edit.b).rms;
    if (std::isfinite(firstRms) && std::fabs(mFirst) >= minScaleRms && std::fabs(srcA) >= minScaleRms) {
        // With both channels at 120 and a first element of 240, an edit to 120 gives 60 and 60.
        const double newA = firstRms * srcA / mFirst;
        const double newB = newA * srcB / srcA;
        if (std::isfinite(newA) && std::isfinite(newB)) {
            edit.scaled = true;
            edit.rmsA = newA;
            edit.rmsB = newB;
        }
    }
    const MetPowerPair& third = preset.powerPairs[2];
    edit.third = third.ena;
    edit.c = third.v1;
    return edit;
}
