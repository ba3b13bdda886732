/*
 * Drives what the AC and DC calibration dialogs have in common. A chosen tester or standard is
 * looked up by serial in lastStatus and its details are shown, while the form keeps what the start
 * request is built from. The tester is kept only once its calibration has been read, so
 * requestCalibration has to succeed before buildStart can work with that tester. Job statuses come
 * back through showJobStatus, which updates the log, the locks and the question. Widget pointers
 * and the table are null until setWidgets has run, and the methods that touch them rely on that.
 */
#include "calibration/evse/ui/EvseCalibrationDialog.h"

#include "calibration/common/ui/CalibrationTestPointTable.h"
#include "calibration/common/ui/JobDialogControls.h"
#include "calibration/common/ui/JobLog.h"
#include "calibration/common/ui/JobProgress.h"
#include "calibration/common/ui/JobQuestion.h"
#include "calibration/common/ui/JobTerminal.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTime>

EvseCalibrationDialog::EvseCalibrationDialog(const KelmPreferences& prefs, u_MainWindow* parent,
                                             EvseCalibrationForm::Kind kind)
    : Iu_Popup(prefs, parent)
    , mainWindow(parent)
    , form(kind)
{
}

void EvseCalibrationDialog::setWidgets(const Widgets& widgets)
{
    w = widgets;
    setStyleSheet(CommonStyleSheet::text());
    question = new JobQuestion(this);
    table = CalibrationTestPointTable::install(w.tablePlaceHolder);
    table->setEditable(true);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    w.outputDir->setText(prefs.exportPath);
}

void EvseCalibrationDialog::log(const QString& text)
{
    JobTerminal::append(w.terminal, text);
}

void EvseCalibrationDialog::warn(const QString& text, QWidget* parent)
{
    PromptService::instance().showWarning(parent, windowTitle(), text);
}

void EvseCalibrationDialog::fillDutList()
{
    JobDialogControls::refill(w.dutSerials, form.dutSerials(lastStatus));
}

void EvseCalibrationDialog::fillStandardList()
{
    JobDialogControls::refill(w.standardSerial, form.standardSerials(lastStatus));
}

// A combo box reports index -1 when it has no current item, for instance after being emptied; the
// fields then stay as they were. The tester is found by the serial held in the item's data, not by
// the visible text. Nothing goes into the form here, as that waits for the calibration reply.
void EvseCalibrationDialog::showDut(int index)
{
    if (index < 0)
        return;
    const std::optional<DallixDeviceInfo> found =
        EvseCalibrationForm::findDut(lastStatus, w.dutSerials->itemData(index).toString());
    if (!found)
        return;
    w.dutSwVersion->setText(found->softwareRev.toString());
    w.dutLastCal->setDate(found->fixedConfig.deviceCalDate.date());
    w.portType->clear();
    for (const QString& name : form.portTypeNames(*found))
        w.portType->addItem(name);
}

// Unlike a tester, a standard goes into the form as soon as it is found, because no read from the
// device has to succeed first. An empty or unknown serial changes nothing, so the standard chosen
// earlier stays in force.
void EvseCalibrationDialog::showStandard(const QString& serial)
{
    if (serial.isEmpty())
        return;
    const std::optional<VorelDeviceInfo> found = form.findStandard(lastStatus, serial);
    if (!found)
        return;
    w.standardSwVersion->setText(found->softwareRev.toString());
    w.standardLastCal->setDate(found->fixedConfig.deviceCalDate.date());
    form.setStandard(*found);
}

void EvseCalibrationDialog::requestCalibration(const DallixDeviceInfo& dut)
{
    // The reply may arrive after the dialog is gone. The QPointer turns null on deletion, and the
    // tester is captured by value because the caller's reference may no longer be valid by then.
    QPointer<EvseCalibrationDialog> self(this);
    emit mainWindow->genGetMetCalibration(dut.id, [self, dut](ErrorCodeString result, MetCalibration_4_0_0 cal) {
        if (!self)
            return;
        if (self->form.takeCalibrationReply(result, dut, cal)) {
            CalibrationTestPointTable::fill(self->table, cal, self->form.tableOptions(cal));
            if (self->table->rowCount() > 0)
                self->table->setCurrentCell(0, 0);
            // Replaces the date that showDut took from the device's fixed configuration with the
            // one in the calibration just read.
            self->w.dutLastCal->setDate(cal.calDate.date());
            return;
        }
        // The form has just forgotten the tester it kept, so the old points must not stay in the
        // table without it.
        self->table->clearRows();
        const QString text = tr("Failed to get calibration points from device: ") + result.toString();
        self->warn(text, self);
        self->log(text);
    });
}

void EvseCalibrationDialog::chooseOutputDir()
{
    JobDialogControls::chooseOutputDir(this, w.outputDir);
}

void EvseCalibrationDialog::showJobStatus(const JobStatus& job, JobLog& statusLog)
{
    // An empty line means there is no new text. A status that only moves the percentage then
    // neither repeats the message in the log nor pulls the selection away from a row the user has
    // picked.
    if (!statusLog.lineFor(job.msg, QTime::currentTime()).isEmpty()) {
        JobTerminal::append(w.terminal, job.msg);
        // The cast drops the fraction, and rows count from 0: a step of 2.0 or 2.5 selects the
        // third row. In a table of 5 rows a step of 5 is out of range and leaves the selection
        // alone.
        const int row = static_cast<int>(job.step);
        if (row >= 0 && row < table->rowCount())
            table->selectRow(row);
    }
    if (!job.log.isEmpty())
        log(job.log);

    const bool running = JobProgress::running(job.percent);
    w.startStop->setText(running ? tr("Stop CAL") : tr("Start CAL"));
    w.outputGroup->setEnabled(!running);
    w.standardGroup->setEnabled(!running);
    w.dutGroup->setEnabled(!running);
    w.progress->setValue(JobProgress::barValue(job.percent));
    w.progress->setFormat(job.msg);
    table->setEditable(!running);

    question->follow(job.prompt, windowTitle(), job.msg, job.yesText, job.noText);
}

// Sends nothing itself: `build` fills and checks the request, and true only tells the caller that
// it can go out. The points are read first, so `build` does not run when the table cannot be read.
bool EvseCalibrationDialog::buildStart(const BuildStart& build)
{
    table->setEditable(true);
    QVector<CalibrationTestPointTable::Point> points;
    const ErrorCodeString read = CalibrationTestPointTable::read(table, points);
    if (read.errorCode != 0) {
        const QString text = tr("Failed to get test points: ") + read.toString();
        warn(text, nullptr);
        log(text);
        return false;
    }
    EvseCalibrationForm::Inputs inputs;
    inputs.userName = prefs.userName;
    inputs.outputDir = w.outputDir->text();
    inputs.temperature = w.temperature->value();
    inputs.humidity = w.humidity->value();
    inputs.applyCorrection = w.applyCorrection->isChecked();
    // The AC dialog has no such list and leaves the pointer null; the inputs then keep their
    // default port.
    if (w.lambdaPort)
        inputs.lambdaPort = w.lambdaPort->currentText();
    const ErrorCodeString check = build(inputs, points);
    if (check.errorCode != 0) {
        warn(tr("Invalid calibration parameters: ") + check.toString(), nullptr);
        log(tr("Invalid calibration parameters:  ") + check.toString());
        return false;
    }
    return true;
}

std::function<void(ErrorCodeString)> EvseCalibrationDialog::startReply(const QString& started,
                                                                       const QString& failedWarning,
                                                                       const QString& failedLog)
{
    // The returned function can outlive both the dialog and the arguments, so it owns copies of
    // the title and texts and reaches the dialog only through the QPointer.
    QPointer<EvseCalibrationDialog> self(this);
    const QString title = windowTitle();
    return [self, title, started, failedWarning, failedLog](ErrorCodeString result) {
        if (result.errorCode == 0) {
            if (self)
                self->log(started);
            return;
        }
        // Shown without a parent, so the user learns of a failed start even when the dialog has
        // been closed meanwhile; only the log line needs the dialog.
        PromptService::instance().showWarning(nullptr, title, failedWarning + result.toString());
        if (self)
            self->log(failedLog + result.toString());
    };
}

void EvseCalibrationDialog::on_cmbDutSerials_currentIndexChanged(int index)
{
    showDut(index);
}

void EvseCalibrationDialog::on_cmbStandardSerial_currentIndexChanged(const QString& arg1)
{
    showStandard(arg1);
}

void EvseCalibrationDialog::on_btnBrowse_clicked()
{
    chooseOutputDir();
}

// Ignoring the event keeps the dialog open. Of the other answers only StopAndClose emits `stop`, a
// pointer to a main window signal that lets each dialog name its own; the dialog then closes
// without waiting for the job to end.
void EvseCalibrationDialog::closeDuringRun(QCloseEvent* event, double percent, void (u_MainWindow::*stop)(eLambda))
{
    const JobDialogControls::CloseAnswer answer = JobDialogControls::askClose(this, percent);
    if (answer == JobDialogControls::CloseAnswer::Stay) {
        event->ignore();
        return;
    }
    if (answer == JobDialogControls::CloseAnswer::StopAndClose) {
        table->setEditable(false);
        emit(mainWindow->*stop)(eLambda());
    }
    Iu_Popup::closeEvent(event);
}
