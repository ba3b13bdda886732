/*
 * Connects the EVSE DC calibration dialog to the main window: user actions leave as signals
 * emitted on mainWindow, and the job's state comes back as KelmStatus snapshots through
 * kelmStatusReceived. The newest snapshot stays in lastStatus, which decides whether the button
 * starts or stops and which tester a port choice reaches. The form keeps the port type and the
 * calibration used to validate a start, so choosing a port comes before START. Answers to the
 * plain question and to the timed notice go out through the same signal.
 */
#include "calibration/evse/ui/u_EvseSarnCalibration.h"

#include "calibration/common/ui/JobDialogControls.h"
#include "calibration/common/ui/JobDialogRegistration.h"
#include "calibration/common/ui/JobLog.h"
#include "calibration/common/ui/JobProgress.h"
#include "calibration/common/ui/JobQuestion.h"
#include "calibration/common/ui/JobTerminal.h"
#include "calibration/evse/EvseSarnCalibrationHandler.h"
#include "calibration/guides/u_EvseSarnCalInstruction.h"
#include "instruments/dallix/JsonDallix.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_MainWindow.h"
#include "ui_u_EvseSarnCalibration.h"

#include <QCloseEvent>
#include <QPointer>
#include <QThread>
#include <QTime>

namespace {

// The status text logged last, for the whole program run: a dialog opened
// again does not log the running job's text a second time.
JobLog& statusLog()
{
    static JobLog log;
    return log;
}

} // namespace

// The order counts: the base needs its widgets first, and timedNotice must exist before
// kelmStatusReceived runs, because that method calls it without a null check.
u_EvseSarnCalibration::u_EvseSarnCalibration(const KelmPreferences& prefs, u_MainWindow* parent)
    : EvseCalibrationDialog(prefs, parent, EvseCalibrationForm::Kind::Dc)
    , ui(new Ui::u_EvseSarnCalibration)
{
    ui->setupUi(this);
    // Filled by position, so two entries of the same widget type could be swapped and still
    // compile.
    setWidgets({ui->cmbDutSerials, ui->cmbStandardSerial, ui->cmbPortType, ui->txtDutSwVersion, ui->dateDutLastCal,
                ui->txtStandardSwVersion, ui->dateStandardLastCal, ui->txtOutputDir, ui->terminal, ui->lblPlaceHolder,
                ui->dblSpnTemperature, ui->dblSpnHumidity, ui->chkApplyCorrection, ui->btnStartStopCal, ui->prgStatus,
                ui->grpDut, ui->grpSarn, ui->grpOutput, ui->cmbLambdaPort});
    connect(question, &JobQuestion::answered, this,
            [this](bool yes) { emit mainWindow->evseSarnCalibrationUserInput(yes, eLambda()); });
    timedNotice = new JobQuestion(this);
    connect(timedNotice, &JobQuestion::answered, this,
            [this](bool yes) { emit mainWindow->evseSarnCalibrationUserInput(yes, eLambda()); });

    // Applies the latest snapshot at once; a dialog opened during a run would otherwise stay blank
    // until the next jobStatusUpdated.
    kelmStatusReceived(mainWindow->getLastStatus());
    connect(mainWindow, &u_MainWindow::jobStatusUpdated, this, &u_EvseSarnCalibration::kelmStatusReceived);
    fillDutList();
    fillStandardList();
    JobDialogControls::fillSerialPorts(ui->cmbLambdaPort);
    JobTerminal::installMenu(ui->terminal);
}

u_EvseSarnCalibration::~u_EvseSarnCalibration()
{
    // The Ui object is not a QObject, so no parent deletes it.
    delete ui;
}

void u_EvseSarnCalibration::registerWithMainWindow()
{
    registerJobDialog<u_EvseSarnCalibration>(QStringLiteral("u_EvseSarnCalibration"));
}

void u_EvseSarnCalibration::forgetDut()
{
    // The tester shown is not the one kept any more: START refuses until a
    // read succeeds.
    form.takeCalibrationReply(ErrorCodeString(1, QString()), DallixDeviceInfo(), MetCalibration_4_0_0());
    table->clearRows();
}

// Qt connects this slot by its name, so renaming it or the combo box breaks the link. It switches
// the tester's mode over a direct connection, then asks for the calibration through
// requestCalibration.
void u_EvseSarnCalibration::on_cmbPortType_currentIndexChanged(const QString& arg1)
{
    if (arg1.isEmpty())
        return;
    if (!form.setPortType(arg1))
        return;
    const std::optional<DallixDeviceInfo> dut =
        EvseCalibrationForm::findDut(lastStatus, ui->cmbDutSerials->currentText());
    if (!dut)
        return;
    {
        // Blocking, in the GUI thread; the connection ends with this block.
        JsonDallix dallix(dut->id.deviceIp);
        if (!dallix.connectToUnit(300))
            log(tr("Failed to connect to EVSE"));
        ErrorCodeString result = dallix.requestElevatedAccess();
        if (result.errorCode != 0) {
            log(tr("Failed to request elevated access to EVSE: ") + result.errorString);
            // The form already holds the new port type here, so a calibration read for the earlier
            // choice must not stay usable.
            forgetDut();
            return;
        }
        result = dallix.gotoExternalCalMode(static_cast<EvsePortType>(form.portType()));
        if (result.errorCode != 0) {
            log(tr("Failed to set EVSE to ExternalCalMode: ") + result.errorString);
            forgetDut();
            return;
        }
    }
    QThread::msleep(500);
    requestCalibration(*dut);
}

void u_EvseSarnCalibration::on_btnHelp_clicked()
{
    // Opened for reading only: the result is ignored, while startCalibration goes on only after
    // Accepted.
    u_EvseSarnCalInstruction guide(prefs, this, true);
    guide.exec();
}

void u_EvseSarnCalibration::on_btnStartStopCal_clicked()
{
    // The last snapshot decides between stop and start, not the button's caption.
    if (JobProgress::running(lastStatus.evseSarnCalPercent)) {
        table->setEditable(false);
        log(tr("Stopping Calibration."));
        emit mainWindow->evseSarnCalibrationStop(eLambda());
        return;
    }
    startCalibration();
}

// Collects and validates the request before the guide opens, so the user is not led through the
// cabling for input that would be refused. params is filled by reference inside the callback and
// counts only if buildStart returned true.
void u_EvseSarnCalibration::startCalibration()
{
    EvseSarnCalibrationParams params;
    const bool built = buildStart([this, &params](const EvseCalibrationForm::Inputs& inputs,
                                                  const QVector<CalibrationTestPointTable::Point>& points) {
        params = form.sarnParams(inputs, points);
        return EvseSarnCalibrationHandler::validateParams(params, form.calibration());
    });
    if (!built)
        return;
    u_EvseSarnCalInstruction guide(prefs, this, false);
    if (guide.exec() != QDialog::Accepted)
        return;
    emit mainWindow->evseSarnCalibrationStart(
        params, startReply(tr("Started EVSE - DC Calibration"), tr("Failed to start EVSE - DC Calibration process: "),
                           tr("Failed to start EVSE - Sarn Calibration process: ")));
}

void u_EvseSarnCalibration::kelmStatusReceived(KelmStatus nStatus)
{
    showJobStatus({nStatus.evseSarnCalPercent, nStatus.evseSarnCalStep, nStatus.evseSarnCalMsg, nStatus.evseSarnCalLog,
                   nStatus.evseSarnCalPrompt, nStatus.evseSarnCalYesText, nStatus.evseSarnCalNoText},
                  statusLog());
    // The time is cut to a whole number and kept at 1 or more: 7.9 gives 7, 0.4 gives 1.
    timedNotice->follow(nStatus.evseSarnCalProgressPrompt, windowTitle(), nStatus.evseSarnCalMsg,
                        nStatus.evseSarnCalYesText, nStatus.evseSarnCalNoText,
                        qMax(1, int(nStatus.evseSarnCalProgressValue)));
    // Replaced last, so code run by the two calls above still sees the previous snapshot in
    // lastStatus.
    lastStatus = nStatus;
}

void u_EvseSarnCalibration::closeEvent(QCloseEvent* event)
{
    closeDuringRun(event, lastStatus.evseSarnCalPercent, &u_MainWindow::evseSarnCalibrationStop);
}
