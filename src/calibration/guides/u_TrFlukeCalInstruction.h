#pragma once

#include "calibration/guides/u_CalibrationGuide.h"

// The cable set-up guide of the Trennic Fluke calibration, shown before every
// start.
class u_TrFlukeCalInstruction : public u_CalibrationGuide
{
    Q_OBJECT

public:
    u_TrFlukeCalInstruction(const KelmPreferences& prefs, QWidget* parent);
};
