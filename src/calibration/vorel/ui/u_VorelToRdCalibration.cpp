/*
 * Connects the calibration dialog's widgets to the job behind the main window. Choosing a unit or
 * a port starts a 10 ms timer, after which the unit's calibration fills the table or the
 * standard's identity fills its fields. The start button gathers form and table into `params`,
 * validates them against the `calibration` last read and emits the request. Progress, log text and
 * questions come back through kelmStatusReceived(), whose latest snapshot, `lastStatus`, also
 * serves the unit lookup and the choice between start and stop.
 */
#include "calibration/vorel/ui/u_VorelToRdCalibration.h"

#include "bench/RDxxController.h"
#include "calibration/common/ui/CalibrationTestPointTable.h"
#include "calibration/common/ui/JobDialogRegistration.h"
#include "calibration/common/ui/JobProgress.h"
#include "calibration/common/ui/JobQuestion.h"
#include "calibration/common/ui/VorelUnitList.h"
#include "calibration/vorel/ui/VorelToRdCalibrationForm.h"
#include "instruments/vorel/JsonVorel.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_MainWindow.h"
#include "ui_u_VorelToRdCalibration.h"

#include <QDebug>
#include <QPointer>
#include <QSerialPortInfo>
#include <QStandardPaths>
#include <QTime>
#include <QTimer>

namespace {
// Prefix of the log line for a reply that carries an error; start and stop share it.
const char* const replyWarning = "u_VorelToRdCalibration::on_btnStartStopCal_clicked()::<lambda(const ErrorCodeString&)>";
}

u_VorelToRdCalibration::u_VorelToRdCalibration(const KelmPreferences& prefs, u_MainWindow* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_VorelToRdCalibration)
    , mainWindow(parent)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    question = new JobQuestion(this);
    // The empty callback means that the dialog does not follow up how an answer was received.
    connect(question, &JobQuestion::answered, this,
            [this](bool yes) { emit mainWindow->vrRdCalibrationUserInput(yes, eLambda()); });
    ui->txtOutputDir->setText(this->prefs.exportPath);

    // Called by hand once, so that `lastStatus` is filled before the table's edit state and the
    // unit list are taken from it. It needs `question` to exist already.
    kelmStatusReceived(mainWindow->getLastStatus());
    connect(mainWindow, &u_MainWindow::jobStatusUpdated, this, &u_VorelToRdCalibration::kelmStatusReceived);

    table = CalibrationTestPointTable::install(ui->lblPlaceHolder);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    table->setEditable(!JobProgress::running(lastStatus.vrToRdCalPercent));

    {
        // setupUi() connects the on_... slots by name, so adding the first item would already
        // start a read. With signals blocked, the one read comes from unitChanged() at the end.
        const QSignalBlocker block(ui->cmbDutSerials);
        ui->cmbDutSerials->clear();
        for (const VorelUnitList::Entry& entry : VorelUnitList::entries(lastStatus))
            ui->cmbDutSerials->addItem(entry.text, entry.ip);
        ui->cmbDutSerials->setCurrentIndex(ui->cmbDutSerials->count() > 0 ? 0 : -1);
    }
    {
        const QSignalBlocker block(ui->cmbStandardComPorts);
        ui->cmbStandardComPorts->clear();
        for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
            ui->cmbStandardComPorts->addItem(port.portName(), port.portName());
    }
    ui->cmbStandardComPorts->setCurrentIndex(ui->cmbStandardComPorts->count() > 0 ? 0 : -1);
    // The first port became current while signals were blocked, so the slot has to be called here.
    // Without a port it gets an empty string, and identifyStandard() only blanks the fields.
    on_cmbStandardComPorts_currentIndexChanged(ui->cmbStandardComPorts->currentText());
    unitChanged();
}

u_VorelToRdCalibration::~u_VorelToRdCalibration()
{
    delete ui;
}

void u_VorelToRdCalibration::registerWithMainWindow()
{
    registerJobDialog<u_VorelToRdCalibration>(QStringLiteral("u_VorelToRdCalibration"));
}

void u_VorelToRdCalibration::on_cmbDutSerials_currentIndexChanged(int)
{
    unitChanged();
}

void u_VorelToRdCalibration::unitChanged()
{
    // The address travels as the item's data; the visible text is not parsed.
    const QString ip = ui->cmbDutSerials->currentData().toString();
    const std::optional<VorelDeviceInfo> found = VorelToRdCalibrationForm::findUnit(lastStatus, ip);
    // An address missing from the latest snapshot leaves `unit` and the fields as they were and
    // starts no read.
    if (!found)
        return;
    unit = *found;
    ui->txtDutIpAddress->setText(unit.id.deviceIp);
    ui->txtDutSwVersion->setText(unit.softwareRev.toString());
    ui->dateDutLastCal->setDate(unit.fixedConfig.deviceCalDate.date());
    // The delay lets this slot return to the event loop before the blocking read begins. The
    // address is captured by value because the selection may change meanwhile, and `this` as
    // context drops the call if the dialog is destroyed first.
    QTimer::singleShot(10, this, [this, ip]() { readUnitCalibration(ip); });
}

void u_VorelToRdCalibration::failedRead(const QString& text)
{
    // Refilled from an empty record before the message opens, so that the former unit's points do
    // not stand beside the error.
    CalibrationTestPointTable::fill(table, MetCalibration_4_0_0(), VorelToRdCalibrationForm::tableOptions());
    PromptService::instance().showWarning(this, windowTitle(), text);
}

void u_VorelToRdCalibration::readUnitCalibration(const QString& ip)
{
    // Blocking, in the GUI thread: up to 3 s to connect and 3 s a request.
    JsonVorel connection(ip, this);
    if (!connection.connectToUnit(3000)) {
        failedRead(tr("Failed to connect to device: ")
                   + ErrorCodeString(501, QStringLiteral("Failed to connect")).toString());
        return;
    }
    // Access comes before the calibration request; a refusal ends the read here.
    ErrorCodeString result = connection.requestElevatedAccess();
    if (result.errorCode != 0) {
        failedRead(tr("Failed to get acquire elevated access from device: ") + result.toString());
        return;
    }
    // Read into a local record, so a failed request cannot leave `calibration` half filled.
    MetCalibration_4_0_0 read;
    result = connection.metrologyGetCalibration(read);
    // Disconnected before the result is checked, so both outcomes close the connection before any
    // message box waits for the user.
    connection.disconnectFromUnit();
    if (result.errorCode != 0) {
        ui->prgStatus->setValue(0);
        ui->prgStatus->setMaximum(1);
        ui->prgStatus->setFormat(QString());
        failedRead(tr("Failed to get calibration points from device: ") + result.toString());
        return;
    }
    calibration = read;
    CalibrationTestPointTable::fill(table, calibration, VorelToRdCalibrationForm::tableOptions());
    const int rows = table->rowCount();
    ui->prgStatus->setValue(0);
    // The maximum stays at least 1, because a QProgressBar whose minimum and maximum are both 0
    // shows a busy animation. With 12 rows the bar reads "0/12 Tests".
    ui->prgStatus->setMaximum(rows > 0 ? rows : 1);
    ui->prgStatus->setFormat(rows > 0 ? QStringLiteral("%v/%m Tests") : QString());
}

void u_VorelToRdCalibration::on_cmbStandardComPorts_currentIndexChanged(const QString& arg1)
{
    const QString port = arg1;
    QTimer::singleShot(10, this, [this, port]() { identifyStandard(port); });
}

void u_VorelToRdCalibration::identifyStandard(const QString& port)
{
    RDxxController rd(port, this);
    // Blanked before anything can fail, so every early return below leaves no identity of a
    // previously chosen port.
    ui->txtStandardModel->clear();
    ui->txtStandardSerial->clear();
    ui->txtStandardSwVersion->clear();
    if (port.isEmpty())
        return;
    // checkComPort() runs only if this first exchange succeeds.
    if (rd.transact(0xA6, 0, nullptr, 0, nullptr, 0, 1000, 1).errorCode != 0)
        return;
    QString model, serial, third, software;
    if (rd.checkComPort(&model, &serial, &third, &software).errorCode != 0)
        return;
    ui->txtStandardModel->setText(model);
    ui->txtStandardSerial->setText(serial);
    ui->txtStandardSwVersion->setText(software);
}

void u_VorelToRdCalibration::on_btnBrowse_clicked()
{
    const QString dir = PromptService::instance().chooseFolder(
        this, tr("Select output directory"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // An empty result keeps the directory already entered.
    if (!dir.isEmpty())
        ui->txtOutputDir->setText(dir);
}

void u_VorelToRdCalibration::on_btnHelp_clicked()
{
}

void u_VorelToRdCalibration::on_btnStartStopCal_clicked()
{
    const auto logRefusal = [](const ErrorCodeString& result) {
        if (result.errorCode != 0)
            qWarning().noquote() << replyWarning << result.errorString;
    };
    // One button serves both actions, and the latest snapshot decides: while the job runs, a click
    // only asks it to stop and the form is not read.
    if (JobProgress::running(lastStatus.vrToRdCalPercent)) {
        emit mainWindow->vrRdCalibrationStop(logRefusal);
        return;
    }
    VorelToRdCalibrationForm::Fields fields;
    fields.technician = prefs.userName;
    fields.dutId = unit.id;
    fields.stdComPort = ui->cmbStandardComPorts->currentText();
    fields.stdModel = ui->txtStandardModel->text();
    fields.stdSerial = ui->txtStandardSerial->text();
    fields.outputDir = ui->txtOutputDir->text();
    fields.temperature = ui->dblSpnTemperature->value();
    fields.humidity = ui->dblSpnHumidity->value();
    fields.applyAdjustments = ui->chkApplyAdjustments->isChecked();
    VorelToRdCalibrationForm::fill(params, fields);

    QVector<CalibrationTestPointTable::Point> points;
    const ErrorCodeString read = CalibrationTestPointTable::read(table, points);
    // Must follow fill(), which empties the list. It runs before the read result is checked, so
    // after a failed read `params` holds whatever points were collected, but no start is sent.
    VorelToRdCalibrationForm::addTestPoints(params, points);
    if (read.errorCode != 0) {
        PromptService::instance().showWarning(nullptr, windowTitle(), tr("Failed to get test points: ") + read.toString());
        return;
    }
    // The record that filled the table is also the one the points are checked against, so an
    // edited voltage or current must still match one of its pairs.
    const ErrorCodeString check = params.validate(calibration);
    if (check.errorCode != 0) {
        PromptService::instance().showWarning(nullptr, windowTitle(),
                                              tr("Invalid calibration parameters: ") + check.toString());
        return;
    }
    // Nothing in the dialog changes here; the button and groups switch when a snapshot shows the
    // job running.
    emit mainWindow->vrRdCalibrationStart(params, logRefusal);
}

void u_VorelToRdCalibration::kelmStatusReceived(KelmStatus nStatus)
{
    const bool running = JobProgress::running(nStatus.vrToRdCalPercent);
    ui->prgStatus->setValue(JobProgress::barValue(nStatus.vrToRdCalStep));
    ui->prgStatus->setMaximum(params.testPoints.size());
    // An empty line means that this snapshot adds nothing to the terminal.
    const QString line = log.lineFor(nStatus.vrToRdCalLog, QTime::currentTime());
    if (!line.isEmpty())
        ui->terminal->appendPlainText(line);
    ui->btnStartStopCal->setText(running ? tr("STOP CAL") : tr("START CAL"));
    for (QWidget* group : {static_cast<QWidget*>(ui->grpDut), static_cast<QWidget*>(ui->grpStandard),
                           static_cast<QWidget*>(ui->grpOthers), static_cast<QWidget*>(ui->grpOutput)})
        group->setEnabled(!running);
    // Still null during the constructor's first call.
    if (table) {
        table->setEditable(!running);
        if (running)
            table->selectRow(JobProgress::barValue(nStatus.vrToRdCalStep));
    }
    question->follow(nStatus.vrToRdCalPrompt, windowTitle(), nStatus.vrToRdCalMsg, nStatus.vrToRdCalYesText,
                     nStatus.vrToRdCalNoText);
    // Stored last; until here `lastStatus` is still the previous snapshot.
    lastStatus = nStatus;
}
