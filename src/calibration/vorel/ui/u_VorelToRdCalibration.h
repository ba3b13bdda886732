#pragma once

#include "app/KelmStatus.h"
#include "calibration/common/ui/JobLog.h"
#include "calibration/vorel/VorelToRdCalibrationParams.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "instruments/vorel/VorelDeviceInfo.h"
#include "ui/shell/Iu_Popup.h"

class JobQuestion;
class u_CustomTableWidget;
class u_MainWindow;

namespace Ui {
class u_VorelToRdCalibration;
}

// Calibrates a Vorel unit against a Radian RD standard. Reads the unit's
// calibration over a connection of its own and the standard's identity over
// its serial port (both blocking, from short timers), builds the test points,
// starts and stops the job and follows it through the status snapshots.
class u_VorelToRdCalibration : public Iu_Popup
{
    Q_OBJECT

public:
    u_VorelToRdCalibration(const KelmPreferences& prefs, u_MainWindow* parent);
    ~u_VorelToRdCalibration() override;

    static void registerWithMainWindow();

public slots:
    void kelmStatusReceived(KelmStatus nStatus);

private slots:
    void on_cmbDutSerials_currentIndexChanged(int index);
    void on_btnBrowse_clicked();
    void on_btnStartStopCal_clicked();
    void on_btnHelp_clicked();
    void on_cmbStandardComPorts_currentIndexChanged(const QString& arg1);

private:
    void unitChanged();
    void readUnitCalibration(const QString& ip);
    void identifyStandard(const QString& port);
    void failedRead(const QString& text);

    Ui::u_VorelToRdCalibration* ui;
    u_MainWindow* mainWindow;
    u_CustomTableWidget* table = nullptr;
    JobQuestion* question = nullptr;
    KelmStatus lastStatus;
    JobLog log;
    VorelDeviceInfo unit;
    MetCalibration_4_0_0 calibration;
    VorelToRdCalibrationParams params;
};
