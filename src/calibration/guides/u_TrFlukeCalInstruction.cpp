/*
 * Binds the Fluke pages and look to the shared guide, with START offered each time.
 */
#include "calibration/guides/u_TrFlukeCalInstruction.h"

u_TrFlukeCalInstruction::u_TrFlukeCalInstruction(const KelmPreferences& prefs, QWidget* parent)
    : u_CalibrationGuide(prefs, parent, CalibrationGuidePages::trFlukeCal(), CalibrationGuidePages::trFlukeCalLook(),
                         Mode::Start)
{
}
