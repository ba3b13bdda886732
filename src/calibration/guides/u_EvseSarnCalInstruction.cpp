/*
 * Hands the DC pages and look to the shared guide, which does all the paging; helpOnly merely
 * selects the mode.
 */
#include "calibration/guides/u_EvseSarnCalInstruction.h"

u_EvseSarnCalInstruction::u_EvseSarnCalInstruction(const KelmPreferences& prefs, QWidget* parent, bool helpOnly)
    : u_CalibrationGuide(prefs, parent, CalibrationGuidePages::evseSarnCal(), CalibrationGuidePages::evseSarnCalLook(),
                         helpOnly ? Mode::ViewOnly : Mode::Start)
{
    setObjectName(QStringLiteral("u_EvseSarnCalInstruction"));
}
