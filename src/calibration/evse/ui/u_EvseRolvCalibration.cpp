#include "calibration/evse/ui/u_EvseRolvCalibration.h"

#include "calibration/common/ui/JobDialogRegistration.h"
#include "calibration/common/ui/JobLog.h"
#include "calibration/common/ui/JobProgress.h"
#include "calibration/common/ui/JobQuestion.h"
#include "calibration/common/ui/JobTerminal.h"
#include "calibration/evse/EvseRolvCalibrationHandler.h"
#include "calibration/guides/u_EvseRolvCalInstruction.h"
#include "instruments/dallix/JsonDallix.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_MainWindow.h"
#include "ui_u_EvseRolvCalibration.h"

#include <QCloseEvent>
#include <QPointer>
#include <QThread>
#include <QTime>

u_EvseRolvCalibration::u_EvseRolvCalibration(const KelmPreferences& prefs, u_MainWindow* parent)
    : EvseCalibrationDialog(prefs, parent, EvseCalibrationForm::Kind::Ac)
    , ui(new Ui::u_EvseRolvCalibration)
{
    ui->setupUi(this);
    setWidgets({ui->cmbDutSerials, ui->cmbStandardSerial, ui->cmbPortType, ui->txtDutSwVersion, ui->dateDutLastCal,
                ui->txtStandardSwVersion, ui->dateStandardLastCal, ui->txtOutputDir, ui->terminal, ui->lblPlaceHolder,
                ui->dblSpnTemperature, ui->dblSpnHumidity, ui->chkApplyCorrection, ui->btnStartStopCal, ui->prgStatus,
                ui->grpDut, ui->grpRolv, ui->grpOutput});
    connect(question, &JobQuestion::answered, this,
            [this](bool yes) { emit mainWindow->evseRolvCalibrationUserInput(yes, eLambda()); });

    kelmStatusReceived(mainWindow->getLastStatus());
    connect(mainWindow, &u_MainWindow::jobStatusUpdated, this, &u_EvseRolvCalibration::kelmStatusReceived);
    fillDutList();
    fillStandardList();
    JobTerminal::installMenu(ui->terminal);
    // What the opening logged goes; the running job's text stays known, so
    // the next status does not log it again.
    ui->prgStatus->setFormat(QString());
    ui->terminal->clear();
}

u_EvseRolvCalibration::~u_EvseRolvCalibration()
{
    delete ui;
}

void u_EvseRolvCalibration::registerWithMainWindow()
{
    registerJobDialog<u_EvseRolvCalibration>(QStringLiteral("u_EvseRolvCalibration"));
}

void u_EvseRolvCalibration::on_cmbPortType_currentIndexChanged(const QString& arg1)
{
    if (arg1.isEmpty())
        return;
    if (!form.setPortType(arg1))
        return;
    const std::optional<DallixDeviceInfo> dut =
        EvseCalibrationForm::findDut(lastStatus, ui->cmbDutSerials->currentText());
    if (!dut)
        return;
    QThread::msleep(500);
    requestCalibration(*dut);
}

void u_EvseRolvCalibration::on_btnHelp_clicked()
{
    u_EvseRolvCalInstruction guide(prefs, this, true);
    guide.exec();
}

void u_EvseRolvCalibration::on_btnStartStopCal_clicked()
{
    if (JobProgress::running(lastStatus.evseRolvCalPercent)) {
        table->setEditable(false);
        emit mainWindow->evseRolvCalibrationStop(eLambda());
        return;
    }
    startCalibration();
}

void u_EvseRolvCalibration::startCalibration()
{
    EvseRolvCalibrationParams params;
    const bool built = buildStart([this, &params](const EvseCalibrationForm::Inputs& inputs,
                                                  const QVector<CalibrationTestPointTable::Point>& points) {
        params = form.rolvParams(inputs, points);
        return EvseRolvCalibrationHandler::validateParams(params, form.calibration());
    });
    if (!built || !enterExternalCalMode())
        return;
    u_EvseRolvCalInstruction guide(prefs, this, false);
    if (guide.exec() != QDialog::Accepted)
        return;
    emit mainWindow->evseRolvCalibrationStart(
        params, startReply(tr("Started EVSE - AC Calibration"), tr("Failed to start EVSE - AC Calibration process: "),
                           tr("Failed to start Evse - Rolv Calibration process: ")));
}

bool u_EvseRolvCalibration::enterExternalCalMode()
{
    // Blocking, in the GUI thread; the connection ends with this call.
    JsonDallix dallix(form.dut().id.deviceIp);
    if (!dallix.connectToUnit(300))
        log(tr("Failed to connect to EVSE"));
    ErrorCodeString result = dallix.requestElevatedAccess();
    if (result.errorCode != 0) {
        log(tr("Failed to request elevated access to EVSE: ") + result.errorString);
        return false;
    }
    const EvsePortType portType = static_cast<EvsePortType>(form.portType());
    result = dallix.gotoExternalCalMode(portType);
    if (result.errorCode != 0)
        result = dallix.gotoExternalCalMode(portType);
    if (result.errorCode != 0) {
        log(tr("Failed to set EVSE to ExternalCalMode: ") + result.errorString);
        return false;
    }
    return true;
}

void u_EvseRolvCalibration::kelmStatusReceived(KelmStatus nStatus)
{
    showJobStatus({nStatus.evseRolvCalPercent, nStatus.evseRolvCalStep, nStatus.evseRolvCalMsg, nStatus.evseRolvCalLog,
                   nStatus.evseRolvCalPrompt, nStatus.evseRolvCalYesText, nStatus.evseRolvCalNoText},
                  statusLog);
    lastStatus = nStatus;
}

void u_EvseRolvCalibration::closeEvent(QCloseEvent* event)
{
    closeDuringRun(event, lastStatus.evseRolvCalPercent, &u_MainWindow::evseRolvCalibrationStop);
}
