#pragma once

#include "core/ErrorCodeString.h"

// The synthesizer limits and feedback correction factors that the
// configurations of the site and meter testers share.
struct SynthesizerLimits
{
    double maxSynCurrent;
    double minSynCurrent;
    double maxSynFrequency;
    double minSynFrequency;
    double defaultFrequency;
    double feedbackAmplitudeCorrection;
    double feedbackPhaseCorrection;

    // Code 4 with the first rule broken; strict comparisons, so equal
    // limits and NaN pass.
    ErrorCodeString validate() const;
};
