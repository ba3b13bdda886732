#pragma once

#include <QString>
#include <QStringList>

namespace kelmremote {

// Fast-key captions, visibility and message for an instrument's software name.
struct UnitCaptions
{
    bool known = false;
    QStringList captions;   // METROLOGY, PHASORS, WAVEFORMS, HARMONICS buttons; empty: unchanged
    bool fastKeysVisible = false;
    QString message;        // empty: no message
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;

    // Names compare exactly. An empty name (a reply without one) is no name
    // yet: nothing changes and nothing is said, the fast keys stay hidden.
    static UnitCaptions forSoftwareName(const QString& name);
};

} // namespace kelmremote
