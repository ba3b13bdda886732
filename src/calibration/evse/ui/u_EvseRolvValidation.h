#pragma once

#include "app/KelmStatus.h"
#include "calibration/common/ui/TestPointSetPanel.h"
#include "calibration/evse/ui/EvseValidationForm.h"
#include "instruments/types/MetCalibration_4_0_0.h"
#include "ui/shell/Iu_Popup.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>

class PromptTicket;
class QCloseEvent;
class u_CustomTableWidget;
class u_MainWindow;

class JsonDallix;

namespace Ui {
class u_EvseRolvValidation;
}

// The AC validation of a Dallix tester against a ROLV100 board: tester,
// port type, standard, ambient values, tolerance, output folder and test
// points; Start prepares the tester, shows the cable guide and sends the
// request through the main window; each status the main window passes on
// shows progress, log lines, result rows and the retry question.
class u_EvseRolvValidation : public Iu_Popup
{
    Q_OBJECT

public:
    u_EvseRolvValidation(const KelmPreferences& prefs, u_MainWindow* mainWindow);
    ~u_EvseRolvValidation() override;

    static void registerWithMainWindow();
    static QString guideName();
    // Milliseconds the GUI waits before reading the calibration of a chosen
    // port type; tests shorten it.
    static void setCalibrationReadDelayMs(int ms);

    u_CustomTableWidget* testPointTable() const { return testPoints; }
    u_CustomTableWidget* resultTable() const { return results; }
    TestPointSetPanel& testPointSets() { return *sets; }
    // The tester Start uses (blank when none) and its calibration.
    const DallixDeviceInfo& keptDut() const { return dut; }
    const MetCalibration_4_0_0& keptCalibration() const { return calibration; }

public slots:
    void kelmStatusReceived(KelmStatus nStatus);

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void on_cmbDutSerials_currentIndexChanged(int index);
    void on_btnBrowse_clicked();
    void on_btnStartStopCal_clicked();
    void on_cmbPortType_currentIndexChanged(const QString& arg1);
    void on_cmbStandardSerial_currentIndexChanged(const QString& arg1);
    void on_btnHelp_clicked();
    void on_cmbTestPoint_currentIndexChanged(const QString& arg1);
    void on_btnSaveTestPoint_clicked();

private:
    void fillDutList();
    void fillStandardList();
    void calibrationReply(const ErrorCodeString& reply, const MetCalibration_4_0_0& cal,
                          const DallixDeviceInfo& chosen);
    // Connects `client` to the tester and puts it into external calibration
    // mode; the caller keeps the connection until the start is sent.
    bool prepareDut(JsonDallix& client);
    void startValidation();
    void showRetry();
    void terminalMenu(const QPoint& pos);
    void log(const QString& text);

    Ui::u_EvseRolvValidation* ui;
    QPointer<u_MainWindow> mainWindow;
    u_CustomTableWidget* testPoints = nullptr;
    u_CustomTableWidget* results = nullptr;
    std::unique_ptr<TestPointSetPanel> sets;
    QPointer<PromptTicket> retryQuestion;
    std::optional<QString> answeredQuestion;
    KelmStatus status;
    MetCalibration_4_0_0 calibration;
    DallixDeviceInfo dut;
    VorelDeviceInfo standard;
    int portType = -1;
    bool terminalHasSelection = false;
};
