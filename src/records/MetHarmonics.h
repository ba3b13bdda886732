#pragma once

#include "core/JArray.h"
#include "instruments/types/Complex.h"

// The harmonic table of a waveform: entry n is harmonic n (0 to 50) as
// (amplitude, phase in degrees).
using MetHarmonics = JArray<Complex, 51>;
