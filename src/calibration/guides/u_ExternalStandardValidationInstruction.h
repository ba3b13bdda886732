#pragma once

#include "calibration/guides/u_CalibrationGuide.h"

// The cable set-up guide of the standard validation: before a start, or
// from HELP only to be read (viewOnly: no START, "Close").
class u_ExternalStandardValidationInstruction : public u_CalibrationGuide
{
    Q_OBJECT

public:
    u_ExternalStandardValidationInstruction(const KelmPreferences& prefs, QWidget* parent, bool viewOnly);
};
