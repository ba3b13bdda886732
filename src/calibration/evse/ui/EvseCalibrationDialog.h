#pragma once

#include "app/KelmStatus.h"
#include "calibration/evse/ui/EvseCalibrationForm.h"
#include "core/Callbacks.h"
#include "ui/shell/Iu_Popup.h"

#include <functional>

class JobLog;
class JobQuestion;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QWidget;
class u_CustomTableWidget;
class u_MainWindow;

// What the EVSE AC and DC calibration dialogs share: the tester and standard
// lists, the calibration read behind the test-point table, the output
// folder, the log, the start request's reading and reply, the job's status
// and the question before closing during a run. Each dialog builds its own
// form and hands its widgets over.
class EvseCalibrationDialog : public Iu_Popup
{
    Q_OBJECT

protected:
    struct Widgets
    {
        QComboBox* dutSerials = nullptr;
        QComboBox* standardSerial = nullptr;
        QComboBox* portType = nullptr;
        QLineEdit* dutSwVersion = nullptr;
        QDateEdit* dutLastCal = nullptr;
        QLineEdit* standardSwVersion = nullptr;
        QDateEdit* standardLastCal = nullptr;
        QLineEdit* outputDir = nullptr;
        QTextBrowser* terminal = nullptr;
        QLabel* tablePlaceHolder = nullptr;
        QDoubleSpinBox* temperature = nullptr;
        QDoubleSpinBox* humidity = nullptr;
        QCheckBox* applyCorrection = nullptr;
        QPushButton* startStop = nullptr;
        QProgressBar* progress = nullptr;
        QWidget* dutGroup = nullptr;
        QWidget* standardGroup = nullptr;
        QWidget* outputGroup = nullptr;
        QComboBox* lambdaPort = nullptr; // DC only
    };

    // The job's part of a status.
    struct JobStatus
    {
        double percent = 0.0;
        double step = 0.0;
        QString msg;
        QString log;
        bool prompt = false;
        QString yesText;
        QString noText;
    };

    // Builds the start request from the inputs and the table's points and
    // returns its check.
    using BuildStart = std::function<ErrorCodeString(const EvseCalibrationForm::Inputs&,
                                                     const QVector<CalibrationTestPointTable::Point>&)>;

    EvseCalibrationDialog(const KelmPreferences& prefs, u_MainWindow* parent, EvseCalibrationForm::Kind kind);

    // After the form is built: the table goes in, the output folder and the
    // lists are filled.
    void setWidgets(const Widgets& widgets);

    void log(const QString& text);
    void warn(const QString& text, QWidget* parent);
    void fillDutList();
    void fillStandardList();
    // A tester or standard chosen in its list.
    void showDut(int index);
    void showStandard(const QString& serial);
    // Reads the tester's calibration through the core into the table; a
    // failed read forgets the tester kept.
    void requestCalibration(const DallixDeviceInfo& dut);
    void chooseOutputDir();
    // A status of the job: a new text goes to the log with its test point's
    // row selected, then the job's log text; the button, the groups locked
    // while it runs, the progress bar, the table and the question follow it.
    void showJobStatus(const JobStatus& job, JobLog& statusLog);
    // Reads the table's points and the form's inputs into `build`; false
    // (warned and logged) when the points or the request's check fail.
    bool buildStart(const BuildStart& build);
    // The answer to a start request: logs `started`, or warns and logs the
    // failure.
    std::function<void(ErrorCodeString)> startReply(const QString& started, const QString& failedWarning,
                                                    const QString& failedLog);
    // The close question while the job runs (percent of the job); yes sends
    // the stop.
    void closeDuringRun(QCloseEvent* event, double percent, void (u_MainWindow::*stop)(eLambda));

    u_MainWindow* mainWindow;
    u_CustomTableWidget* table = nullptr;
    JobQuestion* question = nullptr;
    KelmStatus lastStatus;
    EvseCalibrationForm form;

private slots:
    // Both forms name these widgets alike.
    void on_cmbDutSerials_currentIndexChanged(int index);
    void on_cmbStandardSerial_currentIndexChanged(const QString& arg1);
    void on_btnBrowse_clicked();

private:
    Widgets w;
};
