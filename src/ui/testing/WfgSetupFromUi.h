#pragma once

#include "records/SynthWaveform.h"
#include "records/WfgSetup.h"

#include <QString>

#include <array>
#include <functional>

class Service;

// The waveform set-up of the drive panel's service view: what the six
// channel rows show, read back into a WfgSetup.
class WfgSetupFromUi
{
public:
    // One channel row as shown.
    struct Row
    {
        double rms = 0.0;
        double phase = 0.0;
        QString waveform; // the combo's current text
    };
    using Rows = std::array<Row, 6>;
    // Reads a library waveform by name; an empty name in the result means
    // that none was found.
    using Library = std::function<SynthWaveform(const QString& name)>;

    WfgSetupFromUi() = delete;

    // Channels the service uses take their row (Va's phase stays 0);
    // currents are cleared without withCurrents; on series-parallel
    // synthesizers Vb and Vc are 0 (the board drives them from Va).
    // A waveform the library cannot resolve is a plain sine and goes
    // into `missing` when given.
    static WfgSetup build(const Service& service, const Rows& rows, int synthType, bool withCurrents,
                          const Library& library, QStringList* missing = nullptr);
    // "SINUSOIDAL" (exact) is a plain sine, a built-in ANSI name its
    // built-in waveform, anything else is read from the library.
    static SynthWaveform waveformByName(const QString& name, const Library& library, bool* found = nullptr);
    // Every rms, phase and frequency is a finite number.
    static bool isFinite(const WfgSetup& setup);
};
