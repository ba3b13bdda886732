#pragma once

#include "app/KelmStatus.h"
#include "calibration/fluke/ui/TrFlukeCalibrationForm.h"
#include "ui/shell/Iu_Popup.h"


class JobQuestion;
class QCloseEvent;
class u_CustomTableWidget;
class u_MainWindow;

namespace Ui {
class u_TrFlukeCalibration;
}

// CAT. 7281: calibrates a Trennic instrument against a Fluke 6105A standard.
// Builds the test points from the DUT's calibration (read through the core),
// starts and stops the job, and follows it through the status snapshots the
// main window hands on.
class u_TrFlukeCalibration : public Iu_Popup
{
    Q_OBJECT

public:
    u_TrFlukeCalibration(const KelmPreferences& prefs, u_MainWindow* parent);
    ~u_TrFlukeCalibration() override;

    // For the Calibration menu.
    static void registerWithMainWindow();

public slots:
    void kelmStatusReceived(KelmStatus nStatus);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_cmbDutSerials_currentIndexChanged(int index);
    void on_cmbTestDeviceComPort_currentIndexChanged(int index);
    void on_btnBrowse_clicked();
    void on_btnReadComInfo_clicked();
    void on_btnStartStopCal_clicked();

private:
    void startCalibration();
    void warn(const QString& text, QWidget* parent);

    Ui::u_TrFlukeCalibration* ui;
    u_MainWindow* mainWindow;
    u_CustomTableWidget* table = nullptr;
    JobQuestion* question = nullptr;
    KelmStatus lastStatus;
    TrFlukeCalibrationForm form;
};
