#include "calibration/evse/ui/u_EvseRolvCalibration.h"
#include "calibration/evse/ui/u_EvseRolvValidation.h"
#include "calibration/evse/ui/u_EvseSarnCalibration.h"
#include "calibration/fluke/ui/u_TrFlukeCalibration.h"
#include "calibration/validation/ui/u_ExternalStandardValidation.h"
#include "calibration/vorel/ui/u_VorelToRdCalibration.h"
#include "exports/dialogs/CustomExportsMenu.h"
#include "import/dialogs/u_Defaults.h"
#include "ui/database/browser/u_DbItems.h"
#include "ui/database/browser/u_DbImport.h"
#include "ui/database/browser/u_DbSequence.h"
#include "ui/database/u_TagManagement.h"
#include "ui/devices/u_Devices.h"
#include "ui/results/widgets/u_DbTestResults.h"
#include "ui/sequences/u_EditHarmonic.h"
#include "ui/shell/KelmworksProgram.h"
#include "ui/testing/u_BulkMeterTesting.h"
#include "ui/testing/u_FennickTesting.h"
#include "ui/testing/u_ManualMeterTesting.h"
#include "ui/testing/u_Ombrel3Testing.h"

#include <QApplication>

int main(int argc, char** argv)
{
    KelmworksProgram::prepareProcess();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kelmworks"));
    // Before the main window exists: it opens on the devices page.
    u_Devices::registerPage();
    u_DbTestResults::registerPage();
    u_DbItems::registerPage();
    u_DbSequence::registerPage();
    u_DbImport::registerPage();
    u_ManualMeterTesting::registerPage();
    u_FennickTesting::registerPage();
    u_Ombrel3Testing::registerPage();
    u_BulkMeterTesting::registerPage();
    u_TagManagement::registerWithMainWindow();
    CustomExportsMenu::registerWithMainWindow();
    u_Defaults::registerWithMainWindow();
    u_EditHarmonic::registerWithMainWindow();
    u_TrFlukeCalibration::registerWithMainWindow();
    u_ExternalStandardValidation::registerWithMainWindow();
    u_VorelToRdCalibration::registerWithMainWindow();
    u_EvseRolvValidation::registerWithMainWindow();
    u_EvseRolvCalibration::registerWithMainWindow();
    u_EvseSarnCalibration::registerWithMainWindow();
    return KelmworksProgram::run(app);
}
