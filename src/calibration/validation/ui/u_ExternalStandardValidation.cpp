/*
 * Runs the standard validation dialog: it hands field texts and table rows to
 * StandardValidationForm, applies the layouts and status steps that class returns, and sends
 * requests through signals of the main window, with a callback for the reply. Status snapshots
 * come back through kelmStatusReceived(), which compares them with lastStatus to set the widgets,
 * the log, the selected row and the retry question. retryQuestion and answeredQuestion together
 * keep one question from opening twice. The constructor depends on its order: the table must exist
 * before the test point sets, and the first status must be taken before the DUT list is read from
 * it.
 */
#include "calibration/validation/ui/u_ExternalStandardValidation.h"

#include "calibration/common/ui/JobTerminal.h"
#include "calibration/common/ui/JobDialogRegistration.h"
#include "calibration/common/ui/VorelUnitList.h"
#include "calibration/guides/u_ExternalStandardValidationInstruction.h"
#include "records/TestSetup.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/PromptTicket.h"
#include "ui/shell/u_MainWindow.h"

#include "ui_u_ExternalStandardValidation.h"

#include <QCloseEvent>
#include <QDir>
#include <QSerialPortInfo>
#include <QStandardPaths>

using Form = StandardValidationForm;

namespace {

// Replaces the placeholder in whichever layout below root holds it.
bool replaceInLayout(QLayout* root, QWidget* placeholder, QWidget* replacement)
{
    // Widget and spacer items have a null layout(), so the recursion ends here for them.
    if (!root)
        return false;
    if (root->indexOf(placeholder) >= 0) {
        // replaceWidget() hands back the layout item that held the placeholder, and the caller
        // owns it, hence the delete. The placeholder widget itself lives on.
        delete root->replaceWidget(placeholder, replacement);
        return true;
    }
    for (int i = 0; i < root->count(); ++i) {
        if (replaceInLayout(root->itemAt(i)->layout(), placeholder, replacement))
            return true;
    }
    return false;
}

void markRequired(QWidget* widget, bool required)
{
    widget->setStyleSheet(required ? QStringLiteral("required") : QString());
}

} // namespace

u_ExternalStandardValidation::u_ExternalStandardValidation(const KelmPreferences& p, u_MainWindow* window)
    : Iu_Popup(p, window)
    , ui(new Ui::u_ExternalStandardValidation)
    , mainWindow(window)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // Toggling from unchecked to checked emits toggled(true), and the slot that setupUi()
    // connected by name then applies the layout of the None mode.
    ui->rdoNone->setChecked(false);
    ui->rdoNone->toggle();
    ui->grpMeasureType->setEnabled(false);

    table = new u_CustomTableWidget(ui->lblPlaceholder->geometry(), ui->lblPlaceholder->parentWidget());
    table->setObjectName(QStringLiteral("tblTestPoints"));
    replaceInLayout(ui->grpTestPoints->layout(), ui->lblPlaceholder, table);
    // The label has left the layout but is still a child of its parent, so it would go on showing
    // at its old place.
    ui->lblPlaceholder->hide();
    table->setEditable(true);
    table->setSortingEnabled(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setContextMenuPolicy(Qt::CustomContextMenu);

    ui->txtOutputDir->setText(prefs.exportPath);
    if (mainWindow) {
        // Comes before the lists are filled, because fillDutList() reads the units from
        // lastStatus, which this call sets. Without a main window lastStatus keeps its default.
        kelmStatusReceived(mainWindow->getLastStatus());
        connect(mainWindow, &u_MainWindow::jobStatusUpdated, this,
                &u_ExternalStandardValidation::kelmStatusReceived);
    }

    // Until this pointer is set, on_cmbTestPoint_currentIndexChanged() does nothing, so changes of
    // the combo box during the setup above load no test points.
    sets = std::make_unique<TestPointSetPanel>(TestPointFiles::standardValidation(prefs.exportPath),
                                               ui->cmbTestPoint, table, this,
                                               [this](const QString& text) { log(text); });
    sets->setHeaders();

    fillDutList();
    fillComPorts();
    fillMeasureTypes();
    sets->open();

    // The menu is passed by reference and filled by the slot, so the slot has to run inside the
    // emit; a queued call would come too late.
    connect(table, &u_CustomTableWidget::getContextMenu, this, &u_ExternalStandardValidation::onContextMenu,
            Qt::DirectConnection);
    connect(table, &u_CustomTableWidget::contextMenuSelected, this,
            &u_ExternalStandardValidation::onContextMenuSelected);
}

u_ExternalStandardValidation::~u_ExternalStandardValidation()
{
    // Deleting null has no effect, so it does not matter whether a question was opened or is
    // already gone. The set panel goes with the members, before the QWidget base deletes the child
    // widgets the panel was given.
    delete retryQuestion.data();
    delete ui;
}

void u_ExternalStandardValidation::registerWithMainWindow()
{
    registerJobDialog<u_ExternalStandardValidation>(QStringLiteral("u_ExternalStandardValidation"));
}

void u_ExternalStandardValidation::log(const QString& text)
{
    JobTerminal::append(ui->txtStatus, text);
}

void u_ExternalStandardValidation::warn(const QString& text)
{
    PromptService::instance().showWarning(this, tr("Standard Validation"), text);
}

// Rebuilds the list and puts the selection back by its text, which must be read before clear()
// empties it. If that text is no longer listed, findText() gives -1 and the combo box stays on the
// first entry, which it selected while being filled.
void u_ExternalStandardValidation::fillDutList()
{
    const QString remembered = ui->cmbDut->currentText();
    ui->cmbDut->clear();
    for (const VorelUnitList::Entry& entry : VorelUnitList::entries(lastStatus))
        ui->cmbDut->addItem(entry.text, entry.ip);
    const int index = ui->cmbDut->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        ui->cmbDut->setCurrentIndex(index);
}

void u_ExternalStandardValidation::fillComPorts()
{
    const QString remembered = ui->cmbComPort->currentText();
    ui->cmbComPort->clear();
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        ui->cmbComPort->addItem(port.portName(), port.portName());
    const int index = ui->cmbComPort->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        ui->cmbComPort->setCurrentIndex(index);
}

void u_ExternalStandardValidation::fillMeasureTypes()
{
    ui->cmbMeasureType->clear();
    for (const int type : TestSetup::allMeasureTypes()) {
        // Leaving out a type can shift the later entries against the values of the enumeration, so
        // the type is stored as item data and START reads that instead of the index.
        if (type == TestSetup::VAh)
            continue;
        ui->cmbMeasureType->addItem(QStringLiteral("k") + measureTypeToDbText(TestSetup::MeasureType(type)),
                                    type);
    }
}

StandardValidationForm::ReferenceMode u_ExternalStandardValidation::checkedMode() const
{
    if (ui->rdoNone->isChecked())
        return Form::ReferenceMode::None;
    if (ui->rdoRd->isChecked())
        return Form::ReferenceMode::Rd;
    return Form::ReferenceMode::PulseProcessor;
}

void u_ExternalStandardValidation::applyMode(StandardValidationForm::ReferenceMode mode)
{
    const Form::ModeLayout l = Form::layout(mode);
    ui->cmbComPort->setVisible(l.comPortVisible);
    for (QWidget* w : {static_cast<QWidget*>(ui->lblRd1), static_cast<QWidget*>(ui->txtRd1Model),
                       static_cast<QWidget*>(ui->txtRd1Serial)})
        w->setEnabled(l.reference1Enabled);
    markRequired(ui->txtRd1Model, l.reference1Required);
    markRequired(ui->txtRd1Serial, l.reference1Required);
    for (QWidget* w : {static_cast<QWidget*>(ui->lblRd2), static_cast<QWidget*>(ui->txtRd2Model),
                       static_cast<QWidget*>(ui->txtRd2Serial), static_cast<QWidget*>(ui->lblRd3),
                       static_cast<QWidget*>(ui->txtRd3Model), static_cast<QWidget*>(ui->txtRd3Serial)})
        w->setEnabled(l.references23Enabled);
    if (l.resetMeasureType)
        ui->cmbMeasureType->setCurrentIndex(0);
    // kelmStatusReceived() sets this group again from the running flag and rdoRd, so a change of
    // the rule has to be made in both places.
    ui->grpMeasureType->setEnabled(l.measureTypeEnabled);
    ui->grpOutputFormat->setVisible(l.outputFormatVisible);
}

void u_ExternalStandardValidation::on_rdoNone_toggled(bool checked)
{
    if (checked)
        applyMode(Form::ReferenceMode::None);
}

void u_ExternalStandardValidation::on_rdoRd_toggled(bool checked)
{
    if (checked)
        applyMode(Form::ReferenceMode::Rd);
}

void u_ExternalStandardValidation::on_rdoPulseProc_toggled(bool checked)
{
    if (checked)
        applyMode(Form::ReferenceMode::PulseProcessor);
}

ErrorCodeString u_ExternalStandardValidation::readTestPoints(StandardValidationParams& params) const
{
    // Rows are taken in table order, which is what lets standardValidationIndex select the
    // matching row during the run.
    QVector<QStringList> rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows.append(table->getRowData(row));
    return Form::readTestPoints(rows, params.testPoints);
}

// Table errors are reported first, then those of validate(), and only a request that passes both
// gets as far as the guide. Nothing is sent unless the guide is accepted. No widget is disabled
// here: that happens when a status reports the run.
void u_ExternalStandardValidation::on_btnStart_clicked()
{
    Form::Fields f;
    f.technician = prefs.userName;
    f.outputDir = ui->txtOutputDir->text();
    f.dutIp = ui->cmbDut->currentData().toString();
    f.mode = checkedMode();
    f.comPort = ui->cmbComPort->currentText();
    f.refModels = QStringList{ui->txtRd1Model->text(), ui->txtRd2Model->text(), ui->txtRd3Model->text()};
    f.refSerials = QStringList{ui->txtRd1Serial->text(), ui->txtRd2Serial->text(), ui->txtRd3Serial->text()};
    f.outputFormat = ui->cmbOutputFormat->currentIndex();
    f.measureType = ui->cmbMeasureType->currentData().toInt();
    StandardValidationParams params = Form::request(f);

    const ErrorCodeString read = readTestPoints(params);
    if (read.errorCode != 0) {
        warn(tr("Failed to start: ") + read.toString());
        return;
    }
    const ErrorCodeString checked = params.validate();
    if (checked.errorCode != 0) {
        warn(tr("Failed to start: ") + checked.toString());
        return;
    }
    u_ExternalStandardValidationInstruction guide(prefs, this, false);
    if (guide.exec() != QDialog::Accepted)
        return;
    // exec() runs its own event loop, in which the main window may be destroyed, so the pointer is
    // tested after it.
    if (!mainWindow)
        return;
    // The reply may come after this dialog is gone. The captured QPointer is null then, where a
    // captured this would dangle.
    const QPointer<u_ExternalStandardValidation> self(this);
    emit mainWindow->standardValidationStart(params, [self](ErrorCodeString reply) {
        if (reply.errorCode != 0)
            PromptService::instance().showWarning(self, tr("Standard Validation"),
                                                  tr("Failed to start: ") + reply.toString());
    });
}

void u_ExternalStandardValidation::on_btnCancel_clicked()
{
    if (!mainWindow)
        return;
    const QPointer<u_ExternalStandardValidation> self(this);
    emit mainWindow->standardValidationStop([self](ErrorCodeString reply) {
        if (reply.errorCode != 0)
            PromptService::instance().showWarning(self, tr("Standard Validation"),
                                                  tr("Failed to stop: ") + reply.toString());
    });
}

void u_ExternalStandardValidation::on_btnBrowseOutputDir_clicked()
{
    const QString folder = PromptService::instance().chooseFolder(
        this, tr("Select output directory"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    if (!folder.isEmpty())
        ui->txtOutputDir->setText(folder);
}

void u_ExternalStandardValidation::on_btnSaveTestPoint_clicked()
{
    sets->save();
}

void u_ExternalStandardValidation::on_cmbTestPoint_currentIndexChanged(const QString& arg1)
{
    if (sets)
        sets->load(arg1);
}

void u_ExternalStandardValidation::on_btnHelp_clicked()
{
    u_ExternalStandardValidationInstruction guide(prefs, this, true);
    guide.exec();
}

void u_ExternalStandardValidation::kelmStatusReceived(KelmStatus nStatus)
{
    // A question already answered may still be asked by a snapshot taken
    // before the answer arrived.
    if (!nStatus.standardValidationTryAgainPrompt || nStatus.standardValidationMsg != answeredQuestion)
        answeredQuestion.reset();
    // A question counts as open while its ticket is unanswered, and after the answer for as long
    // as snapshots repeat the same text. If the next snapshot still carries the answered text,
    // asking stays true and nothing opens; a snapshot without the prompt clears the memory, and
    // the same text can be asked again.
    const bool asking = (retryQuestion && !retryQuestion->isAnswered()) || answeredQuestion.has_value();
    const Form::StatusStep step = Form::statusStep(lastStatus, nStatus, asking);
    ui->grpOutputDir->setEnabled(!step.running);
    ui->grpComms->setEnabled(!step.running);
    ui->grpDut->setEnabled(!step.running);
    ui->grpMeasureType->setEnabled(!step.running && ui->rdoRd->isChecked());
    ui->btnStart->setEnabled(!step.running);
    ui->btnCancel->setEnabled(step.running);
    if (!step.logLine.isEmpty())
        log(step.logLine);
    // The index counts from 0: with 5 rows, 4 selects the last one, while -1 or 5 leaves the
    // selection alone.
    if (table) {
        if (step.running && nStatus.standardValidationIndex >= 0
            && nStatus.standardValidationIndex < table->rowCount())
            table->selectRow(nStatus.standardValidationIndex);
        table->setEditable(!step.running);
        // Inserting or deleting a row during the run would shift the rows against that index.
        table->setContextMenuPolicy(step.running ? Qt::NoContextMenu : Qt::CustomContextMenu);
    }
    if (step.ask)
        askRetry(nStatus.standardValidationMsg);
    // Must stay last, because statusStep() needs the previous snapshot to see what changed.
    lastStatus = nStatus;
}

void u_ExternalStandardValidation::askRetry(const QString& text)
{
    retryQuestion = PromptService::instance().open(
        PromptQuestion::yesNo(tr("Standard Validation"), text, tr("Yes"), tr("Cancel")), this);
    const QPointer<u_ExternalStandardValidation> self(this);
    connect(retryQuestion, &PromptTicket::answered, this, [this, self, text](const PromptAnswer& answer) {
        // Remembered before the answer is sent, so a snapshot that still carries the question does
        // not open it again.
        answeredQuestion = text;
        if (!mainWindow)
            return;
        emit mainWindow->standardValidationUserInput(answer.accepted, [self](ErrorCodeString reply) {
            if (reply.errorCode != 0)
                PromptService::instance().showWarning(self, tr("Standard Validation"),
                                                      tr("Retry Failed: ") + reply.toString());
        });
    });
}

// Closes at once when the last snapshot shows no run. Otherwise declining ignores the event and
// keeps the dialog open, while agreeing sends the stop first, with an empty callback because the
// dialog is going away.
void u_ExternalStandardValidation::closeEvent(QCloseEvent* event)
{
    if (!Form::isRunning(lastStatus)) {
        Iu_Popup::closeEvent(event);
        return;
    }
    const bool stop = PromptService::instance().askYesNo(
        this, windowTitle(), tr("Validation in progress.\r\n\r\nAre you sure you want to cancel?"), tr("Yes"),
        tr("Cancel"));
    if (!stop) {
        event->ignore();
        return;
    }
    if (mainWindow)
        emit mainWindow->standardValidationStop(eLambda());
    Iu_Popup::closeEvent(event);
}

void u_ExternalStandardValidation::onContextMenu(QVector<QStringList>& menu, QMap<QString, QStringList>&)
{
    menu.append({tr("Insert Row"), tr("Delete Row")});
}

// Entries are told apart by their translated text, so the strings shared with onContextMenu() must
// stay identical. With no current cell currentRow() is -1 and inserting or deleting does nothing,
// while adding a row works even on an empty table.
void u_ExternalStandardValidation::onContextMenuSelected(const QString& item)
{
    const int row = table->currentRow();
    if (item == tr("Insert Row")) {
        if (row >= 0)
            table->insertRow(row, Form::newRow());
    } else if (item == tr("Delete Row")) {
        if (row >= 0)
            table->removeRow(row);
    } else if (item == tr("Add New Row")) {
        table->addRow(Form::newRow());
    }
}
