#pragma once

#include "records/SynthWaveform.h"

#include <type_traits>

// One channel of a waveform set-up (or target), by reference into it:
// rms, phase relative to Va in degrees, and shape. The const form
// (WfgChannelConstRef) only reads.
template <bool Const>
struct BasicWfgChannelRef
{
    using Double = std::conditional_t<Const, const double, double>;
    using Waveform = std::conditional_t<Const, const SynthWaveform, SynthWaveform>;

    Double& rms;
    Double& phase;
    Waveform& waveform;
};

using WfgChannelRef = BasicWfgChannelRef<false>;
using WfgChannelConstRef = BasicWfgChannelRef<true>;
