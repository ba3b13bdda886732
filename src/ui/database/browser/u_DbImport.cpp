/*
 * Runs the CSV import page: the user picks a kind and a file, a worker parses it, the rows appear
 * in a preview, and Save writes them to the database. Parsing and saving happen on the worker,
 * whose answers come back as callbacks that update the widgets. A save first waits for a look that
 * reports when the file can be written, and only then starts the worker. The busy flag, the
 * saveStarted flag and the saveAsks counter tell these phases apart, and the Save button is
 * enabled only while there are parsed rows to write.
 */
#include "ui/database/browser/u_DbImport.h"

#include "database/HeldFileWait.h"
#include "import/CsvTemplate.h"
#include "import/DallixDataImporter.h"
#include "import/FennickDataImporter.h"
#include "import/TrennicDataImporter.h"
#include "import/VorelDataImporter.h"
#include "ui/database/browser/ImportPreview.h"
#include "ui/database/browser/ImportPreviewModel.h"
#include "ui/database/browser/ImportSaveLog.h"
#include "ui/database/PageFileAccess.h"
#include "ui/database/PageNoticeLine.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/DesktopOpener.h"
#include "ui/shell/PageRegistry.h"
#include "ui/shell/PromptService.h"
#include "ui/shell/u_ImportCsvGuide.h"
#include "ui_u_DbImport.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {

const QString kelmTitle = QStringLiteral("KELM");

// Only the keys are escaped; the intro goes in as it is, because one caller passes bold markup in
// it.
QString headersText(const QString& intro, const QString& keys)
{
    return intro + QStringLiteral(" <p style=\"font-family: Tahoma; font-size: 13px;\">") + keys.toHtmlEscaped()
           + QStringLiteral("</p>");
}

} // namespace

u_DbImport::u_DbImport(u_MainWindow* parent)
    : Iu_Widget(parent)
    , ui(new Ui::u_DbImport)
{
    ui->setupUi(this);
    // The timer must exist before the first userPrefUpdated() call below, which starts it.
    setupTimer = new QTimer(this);
    setupTimer->setSingleShot(true);
    setupTimer->setInterval(50);
    connect(setupTimer, &QTimer::timeout, this, [this] { setupImportTable(); });
    setStyleSheet(CommonStyleSheet::text());
    ui->btnSave->setEnabled(false);
    // The model is not there yet, so the combo changes this causes leave setupImportTable() at its
    // first check. The second call at the end of the constructor runs with everything in place.
    userPrefUpdated(getKelmPreferences());

    model = new ImportPreviewModel(this);
    QTableView* table = ui->tblImport;
    table->setModel(model);
    table->setTabKeyNavigation(false);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Style sheet selectors go by class name, and a QTableView is not matched by a QTableWidget
    // selector, so the shared sheet is renamed for this table.
    table->setStyleSheet(QString(u_CustomTableWidget::tableStyleSheet()).replace(QLatin1String("QTableWidget"),
                                                                               QLatin1String("QTableView"))
                         + QStringLiteral("QTableView:hover, QTableView:focus{border : 2px solid #3B82F6}"));
    table->horizontalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar { min-height: 20px; }"));
    table->verticalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar { min-width:  20px; }"));
    ui->barImport->hide();
    ui->btnCancelImport->hide();
    ui->lblImportWait->setText(HeldFileWait::waitText());
    ui->lblImportWait->hide();

    // Created without a parent, as Qt does not move an object with a parent to another thread; the
    // destructor therefore has to let it go.
    worker = new ImportWorker();
    worker->startWorker(false);
    // An empty text means the database is open. The file button, the file choice and the save all
    // test this same text.
    notOpen = databaseNotOpenText();
    if (!notOpen.isEmpty()) {
        PageNoticeLine::show(ui->lblDatabaseNotOpen, notOpen);
        ui->lblDatabaseNotOpen->show();
    }

    setupImportTable();
    userPrefUpdated(getKelmPreferences());
}

u_DbImport::~u_DbImport()
{
    if (worker) {
        // A running save stops after its batch, and the thread ends (its
        // end deletes the worker), so nothing writes after the page is gone.
        QThread* thread = worker->thread();
        // The thread pointer is fetched first, since the worker may be gone once its deletion is
        // queued. Cancelling comes before the wait so that a long save does not use up the 30
        // seconds allowed.
        worker->cancel();
        worker->deleteLater();
        if (thread != QThread::currentThread()) {
            thread->quit();
            thread->wait(30000);
        }
    }
    delete ui;
}

QTableView* u_DbImport::previewTable() const
{
    return ui->tblImport;
}

void u_DbImport::setBatchHook(std::function<void(int)> hook)
{
    worker->setBatchHook(std::move(hook));
}

void u_DbImport::registerPage()
{
    PageRegistry::registerPage(QStringLiteral("u_DbImport"),
                               [](u_MainWindow* window) -> Iu_Widget* { return new u_DbImport(window); });
}

void u_DbImport::userPrefUpdated(const KelmPreferences& preferences)
{
    Iu_Widget::userPrefUpdated(preferences);
    QString remembered = ui->cmbItemToImport->currentText();
    // Refilling the combo loses the choice, so it is saved and set again, or replaced by the first
    // kind when the preferences no longer offer it. The list must not be empty, because first()
    // needs an element.
    const QStringList kinds = ImportPreview::kinds(preferences);
    if (!kinds.contains(remembered))
        remembered = kinds.first();
    ui->cmbItemToImport->clear();
    ui->cmbItemToImport->addItems(kinds);
    ui->cmbItemToImport->setCurrentText(remembered);
    // Starting a running timer begins its 50 ms again, so several preference changes in quick
    // succession end in one delayed setup.
    setupTimer->start();
}

bool u_DbImport::isSetUpPending() const
{
    return setupTimer->isActive();
}

void u_DbImport::on_cmbItemToImport_currentTextChanged(QString)
{
    setupImportTable();
}

void u_DbImport::setupImportTable()
{
    // While busy, the captions and buttons must stay as they are, because the rows in the preview
    // belong to the running parse or save.
    if (!model || busy)
        return;
    setupTimer->stop();
    ui->btnSelectFileToImport->setEnabled(notOpen.isEmpty());
    ui->btnGenerateTemplate->setEnabled(true);
    ui->cmbItemToImport->setEnabled(true);

    const QString kind = ui->cmbItemToImport->currentText();
    const KelmPreferences current = getKelmPreferences();
    const QStringList captions = ImportPreview::captions(kind, current);
    model->setCaptions(captions);
    // A kind without captions cannot be imported, so the buttons enabled just above are switched
    // off again.
    if (captions.isEmpty()) {
        ui->btnSave->setEnabled(false);
        ui->btnSelectFileToImport->setEnabled(false);
        ui->btnGenerateTemplate->setEnabled(false);
        return;
    }
    columnCaptions = captions;
    QHeaderView* header = ui->tblImport->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    QFont headerFont(QStringLiteral("MS Shell DIg2"), 14);
    headerFont.setWeight(100);
    header->setMinimumHeight(QFontMetrics(headerFont).lineSpacing());
    for (int c = 0; c < captions.size(); ++c)
        ui->tblImport->setColumnWidth(c, 250);
    // Each setup takes Save away; only a successful parse, or a save that was cancelled or had
    // errors, gives it back.
    ui->btnSave->setEnabled(false);
}

// Switches the page between idle and working. Leaving the busy state does not enable Save, as that
// depends on the outcome and is left to the caller. The cancel button is hidden both ways, so a
// save has to show it after this call.
void u_DbImport::setBusy(bool on)
{
    busy = on;
    ui->cmbItemToImport->setEnabled(!on);
    ui->btnSelectFileToImport->setEnabled(!on && notOpen.isEmpty());
    ui->btnGenerateTemplate->setEnabled(!on);
    if (on)
        ui->btnSave->setEnabled(false);
    ui->barImport->setVisible(on);
    ui->btnCancelImport->setVisible(false);
    saveWaits = false;
    showWait();
}

void u_DbImport::showWait()
{
    // A waiting look counts only until the save starts; from then on the worker's own wait
    // decides. With lookWaits true and saveStarted true, for instance, the label shows only if
    // saveWaits is true as well.
    ui->lblImportWait->setVisible(busy && (saveWaits || (lookWaits && !saveStarted)));
}

void u_DbImport::on_btnSelectFileToImport_clicked()
{
    // Nothing is read into or saved to a database that is not open.
    if (!notOpen.isEmpty())
        return;
    const QString path = PromptService::instance().chooseOpenFile(this, tr("Select import file"), QString(),
                                                                  tr("CSV (Comma-Separated Values) (*.csv)"));
    if (path.isEmpty())
        return;
    // Opened only to find out whether the file can be read and to show the system's reason if not;
    // the worker reads it later by its path.
    QFile check(path);
    if (!check.open(QIODevice::ReadOnly)) {
        PromptService::instance().showWarning(this, kelmTitle,
                                              tr("Failed to open file to be imported: ") + check.errorString());
        ui->txtFilePath->clear();
        return;
    }
    check.close();
    ui->txtFilePath->setText(path);
    // Runs before the parse so that the columns fit the current kind and Save is off, which also
    // holds if the parse then fails.
    setupImportTable();
    parseFile(ui->cmbItemToImport->currentText(), path);
}

void u_DbImport::parseFile(const QString& kind, const QString& path)
{
    if (ImportPreview::captions(kind, getKelmPreferences()).isEmpty())
        return;
    setBusy(true);
    // A range from 0 to 0 makes Qt show a moving bar without a percentage, as the number of rows
    // is not known yet.
    ui->barImport->setRange(0, 0);
    worker->parse(kind, path, this, [this](const ImportWorker::Parsed& parsed) { showParsed(parsed); });
}

void u_DbImport::showParsed(const ImportWorker::Parsed& parsed)
{
    // Comes first so that the controls are usable again on each path out, including the two that
    // end with a warning.
    setBusy(false);
    if (parsed.result.errorCode != 0) {
        PromptService::instance().showWarning(this, kelmTitle, tr("Failed to import: ") + parsed.result.errorString);
        return;
    }
    if (parsed.rows.isEmpty()) {
        PromptService::instance().showWarning(this, kelmTitle, tr("Found no new items to import"));
        return;
    }
    model->setRows(parsed.rows);
    if (!parsed.report.isEmpty()) {
        PromptQuestion notice = PromptQuestion::message(kelmTitle, parsed.report);
        notice.richText = true;
        PromptService::instance().ask(notice, this);
    }
    // Reached only with rows in the model and after the report was closed.
    ui->btnSave->setEnabled(true);
}

void u_DbImport::on_btnHelp_clicked()
{
    u_ImportCsvGuide guide(this);
    guide.exec();
}

void u_DbImport::on_btnGenerateTemplate_clicked()
{
    const QString kind = ui->cmbItemToImport->currentText();
    QStringList all;
    QStringList required;
    if (kind == QLatin1String("Meters")) {
        all = VorelDataImporter::fullCsvHeaders();
        required = VorelDataImporter::requiredCsvHeaders();
    } else if (kind == QLatin1String("Cts")) {
        all = FennickDataImporter::ctColumns();
        required = FennickDataImporter::ctRequiredColumns();
    } else if (kind == QLatin1String("Vts")) {
        all = FennickDataImporter::vtColumns();
        required = FennickDataImporter::vtRequiredColumns();
    } else if (kind == QLatin1String("Meter Sites")) {
        all = TrennicDataImporter::fullCsvHeaders();
        required = TrennicDataImporter::requiredCsvHeaders();
    } else if (kind == QLatin1String("EVSE Chargers")) {
        all = DallixDataImporter::fullCsvHeaders();
        required = DallixDataImporter::requiredCsvHeaders();
    }
    const QString allText = all.join(QStringLiteral(", "));
    const QString requiredText = required.join(QStringLiteral(", "));

    // The question shows the required headers, and its check box swaps in the full list. The same
    // box decides below whether the template gets all columns.
    PromptQuestion question =
        PromptQuestion::threeWay(tr("Data Import"), headersText(tr("The required headers for importing CSV are:"), requiredText),
                                 tr("Create Template"), QString(), tr("OK"));
    question.checkText = tr("Full CSV headers");
    question.checkedText = headersText(QStringLiteral("The <b>full </b> headers for importing CSV are: "), allText);
    const PromptAnswer answer = PromptService::instance().ask(question, this);
    if (!answer.accepted)
        return;

    // The chooser is shared by all template writers and captures this page, so it is set just for
    // the calls below and removed right after them; otherwise it could outlive the page.
    CsvTemplate::setChooser([this](const QString& title, const QString& filter) {
        return PromptService::instance().chooseSaveFile(this, title, QString(), filter);
    });
    const bool allColumns = answer.value.toBool();
    bool cancelled = false;
    bool written = false;
    if (kind == QLatin1String("Meters"))
        written = VorelDataImporter::generateCsvTemplate(allColumns, cancelled);
    else if (kind == QLatin1String("Cts") || kind == QLatin1String("Vts"))
        written = FennickDataImporter(kind == QLatin1String("Cts")).generateCsvTemplate(allColumns, cancelled);
    else if (kind == QLatin1String("Meter Sites"))
        written = TrennicDataImporter::generateCsvTemplate(allColumns, cancelled);
    else if (kind == QLatin1String("EVSE Chargers"))
        written = DallixDataImporter::generateCsvTemplate(allColumns, cancelled);
    CsvTemplate::setChooser(nullptr);

    // A cancelled file choice that the writer does not report as a failure ends without a message.
    if (!written)
        PromptService::instance().showWarning(this, tr("Data Import"), tr("Failed to generate CSV Template!"));
    else if (!cancelled)
        PromptService::instance().showMessage(this, tr("Data Import"), tr("CSV Template successfully generated!"));
}

void u_DbImport::on_btnSave_clicked()
{
    const QString kind = ui->cmbItemToImport->currentText();
    if (kind.isEmpty() || !notOpen.isEmpty())
        return;
    if (!PromptService::instance().askYesNo(this, tr("Save built ") + kind + tr(" from csv to KELM database"),
                                            tr("Importing ") + kind + tr(" from csv may update existing ones. Proceed?"),
                                            tr("Yes"), tr("No")))
        return;

    // Has to come before the cancel button is shown, because setBusy() hides that button.
    setBusy(true);
    ui->barImport->setRange(0, model->rowCount());
    ui->barImport->setValue(0);
    ui->btnCancelImport->setEnabled(true);
    ui->btnCancelImport->show();
    // Taken at the click rather than at the end, so the log of a save that had to wait carries the
    // time the user asked for it.
    const QDateTime when = QDateTime::currentDateTime();
    // The save starts once a look off the window's thread could begin a
    // write; while another program holds the file the look's wait shows.
    saveStarted = false;
    // Gives this request a number of its own. If ask is 7 and the user cancels, saveAsks becomes
    // 8, and a late answer for 7 is ignored instead of starting a save.
    const int ask = ++saveAsks;
    lookLetGo();
    files = new PageFileAccess(
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kelm.db")),
        notOpen, nullptr, this);
    connect(files, &PageFileAccess::waitsChanged, this, [this](bool waits) {
        lookWaits = waits;
        showWait();
    });
    // The answer's error is not examined: the save starts in either case, and its own result is
    // what the user gets to see.
    files->whenWritable([this, ask, when](const ErrorCodeString&) {
        if (ask != saveAsks || !busy || saveStarted)
            return;
        lookLetGo();
        startSave(when);
    });
    showWait();
}

// Ends the look, if there is one, and forgets its wait. Deletion is deferred because the look's
// own callback calls this, so the object may still be in use further up the stack.
void u_DbImport::lookLetGo()
{
    // Its reader stays open no longer than the look: the save's writes
    // would wait for it to give way at each statement that meets a hold.
    if (files)
        files->deleteLater();
    files = nullptr;
    lookWaits = false;
}

void u_DbImport::startSave(const QDateTime& when)
{
    // Set before the worker is called, so that from here on Cancel goes to the worker and a late
    // answer of the look is refused.
    saveStarted = true;
    showWait();
    worker->save(
        this,
        [this](int done, int total) {
            // The total comes from the worker and replaces the row count set at the click.
            ui->barImport->setRange(0, total);
            ui->barImport->setValue(done);
        },
        [this](bool waits) {
            saveWaits = waits;
            showWait();
        },
        [this, when](const ImportWorker::Saved& saved) { showSaved(when, saved); });
}

void u_DbImport::on_btnCancelImport_clicked()
{
    // Disabled at once so that one save takes one cancel; the next save enables it again.
    ui->btnCancelImport->setEnabled(false);
    // A started save is only asked to stop here. The page stays busy until the worker reports back
    // through showSaved().
    if (saveStarted) {
        worker->cancel();
        return;
    }
    // Cancelled while the look waits: nothing was written.
    ++saveAsks;
    lookLetGo();
    ImportWorker::Saved saved;
    // No row was written, so with 120 rows in the preview all 120 count as not saved. Passing this
    // made-up result to showSaved() resets the page the same way as a real one.
    saved.counts.notSaved = model->rowCount();
    saved.counts.cancelled = true;
    showSaved(QDateTime::currentDateTime(), saved);
}

void u_DbImport::showSaved(const QDateTime& when, const ImportWorker::Saved& saved)
{
    saveStarted = false;
    setBusy(false);
    const QString counts = (saved.counts.cancelled ? tr("Import cancelled after the current batch.\n") : QString())
                           + saved.counts.text();
    if (ImportSaveLog::isSuccess(saved.result, saved.lines)) {
        // After a cancel the preview stays and Save is enabled, so the user can start it again; a
        // completed save instead sets the table up anew, which leaves Save off.
        if (saved.counts.cancelled) {
            PromptService::instance().showMessage(this, tr("Data Import"), counts);
            ui->btnSave->setEnabled(true);
            return;
        }
        PromptService::instance().showMessage(this, tr("Data Import"),
                                              tr("Successfully saved imported records to DB!") + QLatin1Char('\n')
                                                  + counts);
        setupImportTable();
        return;
    }

    // The rows are still in the model, so the save can be repeated after errors.
    ui->btnSave->setEnabled(true);
    const QStringList logLines = ImportSaveLog::contents(saved.result, saved.lines);
    const QString logPath = ImportSaveLog::write(getKelmPreferences().exportPath, when, logLines);
    // An empty path means the log could not be written, so its lines go into the warning itself
    // and the details are not lost.
    if (logPath.isEmpty()) {
        qWarning().noquote() << QStringLiteral("void u_DbImport::on_btnSave_clicked() Failed to open created log file.");
        PromptService::instance().showWarning(
            this, tr("Database Save Error"),
            counts + QLatin1Char('\n') + tr("Some errors were detected when saving records to the database:\n")
                + logLines.join(QLatin1Char('\n')));
        return;
    }
    if (PromptService::instance().askYesNo(this, tr("Database Save Error"),
                                           counts + QLatin1Char('\n')
                                               + tr("Some errors were detected when saving records to the database, "
                                                    "for details, see log file at: \n")
                                               + logPath,
                                           tr("Open Log file"), tr("Close")))
        DesktopOpener::open(this, QUrl::fromLocalFile(logPath));
}
