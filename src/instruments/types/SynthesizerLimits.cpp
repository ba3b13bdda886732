#include "instruments/types/SynthesizerLimits.h"

ErrorCodeString SynthesizerLimits::validate() const
{
    auto fail = [](const char* text) { return ErrorCodeString(4, QString::fromLatin1(text)); };
    if (minSynCurrent < 0 || maxSynCurrent < 0)
        return fail("Syn currents cannot be negative!");
    if (minSynCurrent > maxSynCurrent)
        return fail("Minimum syn current cannot be greater than maximum syn current!");
    if (minSynFrequency < 0 || maxSynFrequency < 0 || defaultFrequency < 0)
        return fail("Syn frequencies cannot be negative!");
    if (minSynFrequency > maxSynFrequency)
        return fail("Minimum syn frequency cannot be greater than maximum syn frequency!");
    if (minSynFrequency > defaultFrequency)
        return fail("Default syn frequency cannot be lesser than minimum syn frequency!");
    if (defaultFrequency > maxSynFrequency)
        return fail("Default syn frequency cannot be greater than maximum syn frequency!");
    if (feedbackAmplitudeCorrection < 0 || feedbackPhaseCorrection < 0)
        return fail("Feedback correction factors cannot be negative!");
    return ErrorCodeString();
}
