#pragma once

#include "app/KelmStatus.h"
#include "calibration/common/ui/JobLog.h"
#include "calibration/evse/ui/EvseCalibrationDialog.h"

class QCloseEvent;
class u_MainWindow;

namespace Ui {
class u_EvseRolvCalibration;
}

// EVSE - AC Calibration: calibrates the AC measurement of a Dallix tester
// against a Rolv standard. Choosing a port type reads the tester's
// calibration through the core for the test points; START puts the tester
// into external calibration mode (blocking), shows the cable guide and asks
// the core to run the job, which the dialog follows through the status
// snapshots.
class u_EvseRolvCalibration : public EvseCalibrationDialog
{
    Q_OBJECT

public:
    u_EvseRolvCalibration(const KelmPreferences& prefs, u_MainWindow* parent);
    ~u_EvseRolvCalibration() override;

    // For the Calibration menu.
    static void registerWithMainWindow();

public slots:
    void kelmStatusReceived(KelmStatus nStatus);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_btnStartStopCal_clicked();
    void on_cmbPortType_currentIndexChanged(const QString& arg1);
    void on_btnHelp_clicked();

private:
    void startCalibration();
    bool enterExternalCalMode();

    Ui::u_EvseRolvCalibration* ui;
    JobLog statusLog;
};
