/*
 * Hands the AC pages and look to the shared guide, which does all the paging; helpOnly merely
 * selects the mode.
 */
#include "calibration/guides/u_EvseRolvCalInstruction.h"

u_EvseRolvCalInstruction::u_EvseRolvCalInstruction(const KelmPreferences& prefs, QWidget* parent, bool helpOnly)
    : u_CalibrationGuide(prefs, parent, CalibrationGuidePages::evseRolvCal(), CalibrationGuidePages::evseRolvCalLook(),
                         helpOnly ? Mode::ViewOnly : Mode::Start)
{
    setObjectName(QStringLiteral("u_EvseRolvCalInstruction"));
}
