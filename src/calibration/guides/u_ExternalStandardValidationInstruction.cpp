/*
 * Hands the standard validation pages and look to the shared guide, which does the paging;
 * viewOnly selects whether START is offered or only reading.
 */
#include "calibration/guides/u_ExternalStandardValidationInstruction.h"

u_ExternalStandardValidationInstruction::u_ExternalStandardValidationInstruction(const KelmPreferences& prefs,
                                                                                 QWidget* parent, bool viewOnly)
    : u_CalibrationGuide(prefs, parent, CalibrationGuidePages::standardValidation(),
                         CalibrationGuidePages::standardValidationLook(), viewOnly ? Mode::ViewOnly : Mode::Start)
{
}
