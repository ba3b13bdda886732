#pragma once

// One harmonic of a built-in waveform.
struct StdWaveformPoint
{
    int harmonic = 0;       // 1 for the fundamental
    double amplitude = 0.0; // relative; the fundamental is usually 100
    double phase = 0.0;     // degrees

    bool operator==(const StdWaveformPoint& o) const
    {
        return harmonic == o.harmonic && amplitude == o.amplitude && phase == o.phase;
    }
    bool operator!=(const StdWaveformPoint& o) const { return !(*this == o); }
};
