/*
 * Drives the calibration dialog from two sides: the user's widgets and the status snapshots of the
 * main window. Choosing an instrument requests its calibration, and the reply fills both the form
 * and the table. START turns these into a request, has it validated, shows the cable guide and
 * only then emits it. What the job does afterwards comes back through kelmStatusReceived, which
 * stores the snapshot in lastStatus; the start/stop button, the instrument lookup and the close
 * question all read their state from there.
 */
#include "calibration/fluke/ui/u_TrFlukeCalibration.h"

#include "bench/Fluke_6105AE80A.h"
#include "calibration/common/ui/JobDialogControls.h"
#include "calibration/common/ui/JobDialogRegistration.h"
#include "calibration/common/ui/JobProgress.h"
#include "calibration/common/ui/JobQuestion.h"
#include "calibration/fluke/TrFlukeCalibrationHandler.h"
#include "calibration/guides/u_TrFlukeCalInstruction.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_MainWindow.h"
#include "ui_u_TrFlukeCalibration.h"

#include <QCloseEvent>
#include <QPointer>

u_TrFlukeCalibration::u_TrFlukeCalibration(const KelmPreferences& prefs, u_MainWindow* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_TrFlukeCalibration)
    , mainWindow(parent)
{
    // setupUi also connects the on_ slots by object name, so renaming a widget or a slot breaks
    // the link without a compile error.
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    // Has to exist before the first status is applied below, because kelmStatusReceived passes the
    // prompt on to it.
    question = new JobQuestion(this);
    connect(question, &JobQuestion::answered, this, [this](bool yes) {
        emit mainWindow->trFlukeCalibrationUserInput(yes, eLambda());
    });

    // Installed before the serial list is filled: selecting an entry there requests a calibration,
    // and the reply writes into this table.
    table = CalibrationTestPointTable::install(ui->lblPlaceHolder);
    table->setEditable(true);
    ui->txtOutputDir->setText(this->prefs.exportPath);

    // Applies the latest snapshot at once instead of waiting for the next signal. It also fills
    // lastStatus, from which the serial list below is built and in which the selection slot looks
    // up the instrument.
    kelmStatusReceived(mainWindow->getLastStatus());
    connect(mainWindow, &u_MainWindow::jobStatusUpdated, this, &u_TrFlukeCalibration::kelmStatusReceived);
    JobDialogControls::refill(ui->cmbDutSerials, TrFlukeCalibrationForm::dutSerials(lastStatus));
    JobDialogControls::fillSerialPorts(ui->cmbTestDeviceComPort);
}

u_TrFlukeCalibration::~u_TrFlukeCalibration()
{
    delete ui;
}

void u_TrFlukeCalibration::registerWithMainWindow()
{
    registerJobDialog<u_TrFlukeCalibration>(QStringLiteral("u_TrFlukeCalibration"));
}

void u_TrFlukeCalibration::warn(const QString& text, QWidget* parent)
{
    PromptService::instance().showWarning(parent, windowTitle(), text);
}

void u_TrFlukeCalibration::on_cmbDutSerials_currentIndexChanged(int index)
{
    // Index -1, an empty or cleared list, becomes an empty serial.
    const QString serial = index >= 0 ? ui->cmbDutSerials->itemData(index).toString() : QString();
    const std::optional<TrennicDeviceInfo> found = TrFlukeCalibrationForm::findDut(lastStatus, serial);
    if (!found)
        return;
    // The copy travels with the request, so the reply is paired with the instrument it was asked
    // for even if a new status has replaced lastStatus meanwhile.
    const TrennicDeviceInfo info = *found;
    ui->txtDutSwVersion->setText(info.softwareRev.toString());
    ui->dateDutLastCal->setDate(info.fixedConfig.deviceCalDate.date());
    // The reply may come after the dialog is gone; the guarded pointer is null then and the reply
    // is dropped.
    QPointer<u_TrFlukeCalibration> self(this);
    emit mainWindow->genGetMetCalibration(info.id, [self, info](ErrorCodeString result, MetCalibration_4_0_0 cal) {
        if (!self)
            return;
        if (self->form.takeCalibrationReply(result, info, cal)) {
            CalibrationTestPointTable::fill(self->table, self->form.calibration(),
                                            TrFlukeCalibrationForm::tableOptions());
            return;
        }
        // The kept DUT is gone with its points: START refuses until a read
        // succeeds.
        self->table->clearRows();
        self->warn(tr("Failed to get calibration points from device: ") + result.toString(), self);
    });
}

void u_TrFlukeCalibration::on_cmbTestDeviceComPort_currentIndexChanged(int)
{
    // Model and serial were read through the previous port and say nothing about the device on the
    // new one.
    ui->txtTestDeviceModel->clear();
    ui->txtTestDeviceSerial->clear();
}

void u_TrFlukeCalibration::on_btnBrowse_clicked()
{
    JobDialogControls::chooseOutputDir(this, ui->txtOutputDir);
}

void u_TrFlukeCalibration::on_btnReadComInfo_clicked()
{
    // Blocking: the standard answers within its own time-outs.
    Fluke_6105AE80A fluke(ui->cmbTestDeviceComPort->currentText(), this);
    // Cleared before the reads and set only after both succeed, so a failure at either step leaves
    // both fields empty rather than half filled.
    ui->txtTestDeviceModel->clear();
    ui->txtTestDeviceSerial->clear();
    QStringList models;
    ErrorCodeString result = fluke.readPhaseModules(models);
    if (result.errorCode != 0) {
        warn(tr("Failed to get Fluke Info: ") + result.toString(), nullptr);
        return;
    }
    QStringList serials;
    result = fluke.readPhaseSerials(serials);
    if (result.errorCode != 0) {
        warn(tr("Failed to get Fluke Info: ") + result.toString(), nullptr);
        return;
    }
    // value(0) gives an empty string when the list has no entry, where an index access would be
    // out of range.
    ui->txtTestDeviceModel->setText(models.value(0));
    ui->txtTestDeviceSerial->setText(serials.value(0));
}

void u_TrFlukeCalibration::on_btnStartStopCal_clicked()
{
    // Start or stop is decided from the last snapshot, by the same test that sets the button's
    // text, so the action matches the label.
    if (JobProgress::running(lastStatus.trFlukeCalPercent)) {
        emit mainWindow->trFlukeCalibrationStop(eLambda());
        return;
    }
    startCalibration();
}

void u_TrFlukeCalibration::startCalibration()
{
    QVector<CalibrationTestPointTable::Point> points;
    const ErrorCodeString read = CalibrationTestPointTable::read(table, points);
    if (read.errorCode != 0) {
        warn(tr("Failed to get test points: ") + read.toString(), nullptr);
        return;
    }
    // Collected before the guide opens: the request carries the values as they stood when START
    // was pressed.
    const TrFlukeCalibrationParams params =
        form.params(prefs.userName, ui->cmbTestDeviceComPort->currentText(), ui->txtOutputDir->text(),
                    ui->dblSpnTemperature->value(), ui->dblSpnHumidity->value(), points);
    // Checked ahead of the guide, so that nobody sets up cables for a request that is then turned
    // down.
    const ErrorCodeString check = TrFlukeCalibrationHandler::validateParams(params, form.calibration());
    if (check.errorCode != 0) {
        warn(tr("Invalid calibration parameters: ") + check.toString(), nullptr);
        return;
    }
    u_TrFlukeCalInstruction guide(prefs, this);
    if (guide.exec() != QDialog::Accepted)
        return;
    QPointer<u_TrFlukeCalibration> self(this);
    // The reply handler uses this copy and a null parent, so a failed start can be reported even
    // if the dialog has been closed by then.
    const QString title = windowTitle();
    emit mainWindow->trFlukeCalibrationStart(params, [title](ErrorCodeString result) {
        if (result.errorCode != 0)
            PromptService::instance().showWarning(
                nullptr, title, tr("Failed to start CAT. 7281 - Fluke Calibration process: ") + result.toString());
    });
}

void u_TrFlukeCalibration::kelmStatusReceived(KelmStatus nStatus)
{
    // Works on the new snapshot throughout and stores it last. While a job runs the three input
    // groups are locked.
    const bool running = JobProgress::running(nStatus.trFlukeCalPercent);
    ui->btnStartStopCal->setText(running ? tr("Stop CAL") : tr("Start CAL"));
    ui->grpOutput->setEnabled(!running);
    ui->grpFluke->setEnabled(!running);
    ui->grpDut->setEnabled(!running);
    ui->prgStatus->setValue(JobProgress::barValue(nStatus.trFlukeCalPercent));
    ui->prgStatus->setFormat(nStatus.trFlukeCalMsg);
    // Called with each snapshot, prompt or not, so the question can also learn that the prompt has
    // ended. The job's message serves both as progress text and as the question's text.
    question->follow(nStatus.trFlukeCalPrompt, windowTitle(), nStatus.trFlukeCalMsg, nStatus.trFlukeCalYesText,
                     nStatus.trFlukeCalNoText);
    lastStatus = nStatus;
}

void u_TrFlukeCalibration::closeEvent(QCloseEvent* event)
{
    // Stay keeps the dialog open and skips the base class. StopAndClose sends the stop and closes
    // without waiting for its result; the remaining case closes straight away.
    const JobDialogControls::CloseAnswer answer = JobDialogControls::askClose(this, lastStatus.trFlukeCalPercent);
    if (answer == JobDialogControls::CloseAnswer::Stay) {
        event->ignore();
        return;
    }
    if (answer == JobDialogControls::CloseAnswer::StopAndClose)
        emit mainWindow->trFlukeCalibrationStop(eLambda());
    Iu_Popup::closeEvent(event);
}
