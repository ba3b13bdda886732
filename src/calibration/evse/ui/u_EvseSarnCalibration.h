#pragma once

#include "app/KelmStatus.h"
#include "calibration/evse/ui/EvseCalibrationDialog.h"

class JobQuestion;
class QCloseEvent;
class u_MainWindow;

namespace Ui {
class u_EvseSarnCalibration;
}

// EVSE - DC Calibration: calibrates the DC measurement of a Dallix tester
// against a Sarn standard with Lambda supplies as the source. Choosing a port
// type puts the tester into external calibration mode (blocking) and reads
// its calibration through the core for the test points; START shows the
// cable guide and asks the core to run the job, which the dialog follows
// through the status snapshots (questions and timed notices included).
class u_EvseSarnCalibration : public EvseCalibrationDialog
{
    Q_OBJECT

public:
    u_EvseSarnCalibration(const KelmPreferences& prefs, u_MainWindow* parent);
    ~u_EvseSarnCalibration() override;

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
    void forgetDut();
    void startCalibration();

    Ui::u_EvseSarnCalibration* ui;
    JobQuestion* timedNotice = nullptr;
};
