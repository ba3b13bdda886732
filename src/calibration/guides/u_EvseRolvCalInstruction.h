#pragma once

#include "calibration/guides/u_CalibrationGuide.h"

// The cable set-up guide of the EVSE AC jobs: before a start, or from HELP
// only to be read (helpOnly: no START, "Close").
class u_EvseRolvCalInstruction : public u_CalibrationGuide
{
    Q_OBJECT

public:
    u_EvseRolvCalInstruction(const KelmPreferences& prefs, QWidget* parent, bool helpOnly);
};
