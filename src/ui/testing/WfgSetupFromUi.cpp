/*
 * Reads the six panel rows into a set-up and resolves each waveform name as plain sine, built-in
 * or library waveform, in that order. Numbers are copied unchecked, so a caller needs isFinite to
 * find out whether the result can be used.
 */
#include "ui/testing/WfgSetupFromUi.h"

#include "instruments/tables/Service.h"
#include "instruments/tables/StdWaveform.h"
#include "ui/testing/DrivePanelRules.h"

#include <cmath>

WfgSetup WfgSetupFromUi::build(const Service& service, const Rows& rows, int synthType, bool withCurrents,
                               const Library& library, QStringList* missing)
{
    WfgSetup setup;
    for (int i = 0; i < 6; ++i) {
        // A channel with zero magnitude in the service keeps the values of a new WfgSetup,
        // whatever its row shows.
        if (service.channel(static_cast<unsigned>(i)).magnitude == 0.0)
            continue;
        const Row& row = rows[static_cast<std::size_t>(i)];
        const WfgChannelRef channel = setup.getChannel(i);
        channel.rms = row.rms;
        if (i != 0)
            channel.phase = row.phase;
        bool found = true;
        channel.waveform = waveformByName(row.waveform, library, &found);
        if (!found && missing)
            missing->append(row.waveform);
    }
    // Clearing comes after the loop, so a current waveform that was not found is still reported in
    // missing.
    if (!withCurrents)
        setup.clearCurrents();
    if (DrivePanelRules::isSeriesParallel(synthType)) {
        setup.rmsVb = setup.phaseVb = 0.0;
        setup.rmsVc = setup.phaseVc = 0.0;
    }
    return setup;
}

SynthWaveform WfgSetupFromUi::waveformByName(const QString& name, const Library& library, bool* found)
{
    if (found)
        *found = true;
    if (name == QLatin1String("SINUSOIDAL"))
        return SynthWaveform();
    if (stdWaveformNames().contains(name))
        return SynthWaveform(getStdWaveform(name));
    SynthWaveform stored = library ? library(name) : SynthWaveform();
    // An empty name stands for "not found", which also covers a call without a library function.
    if (stored.getWaveformName().isEmpty()) {
        if (found)
            *found = false;
        return SynthWaveform();
    }
    return stored;
}

bool WfgSetupFromUi::isFinite(const WfgSetup& setup)
{
    for (int i = 0; i < 6; ++i) {
        const auto c = setup.getChannel(i);
        if (!std::isfinite(c.rms) || !std::isfinite(c.phase))
            return false;
    }
    return std::isfinite(setup.frequency);
}
