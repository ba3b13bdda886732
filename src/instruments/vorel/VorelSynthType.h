#pragma once

#include <QString>
#include <QtGlobal>

// The synthesizer a test board carries. Stored as a signed 32-bit value, so
// a number outside the list can be held (and fails validation).
enum VR_SYNTH_TYPE : qint32 {
    NoSynthesizer = 0,
    SinglePhaseUnit = 1,
    SeriesParallelUnit = 2,
    ThreePhaseUnit = 3,
};

// The wire names of the synthesizer types.
class VorelSynthType
{
public:
    static bool isValid(qint32 type);
    // The wire name, or an empty text for a value outside the list.
    static QString toString(qint32 type);
    // The type whose name is exactly the text, else NoSynthesizer.
    static VR_SYNTH_TYPE fromString(const QString& name);
};
