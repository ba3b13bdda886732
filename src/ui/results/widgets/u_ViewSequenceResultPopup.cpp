/*
 * Shows one saved sequence result as a table built from its CSV lines, and lets the user remove or
 * edit a single test or export the result. The constructor stores the records in `shown` and sets
 * the mode, which tells the later steps which of them to use. Removing and editing follow one
 * path: copy the shown result, revise the copy with a new time stamp, save it, read it back, then
 * rebuild the lines and the table. Database steps wait at `gate` until the file is writable and
 * start again when one of their reads was held.
 */
#include "ui/results/widgets/u_ViewSequenceResultPopup.h"

#include "ui_u_ViewSequenceResultPopup.h"

#include "core/SanitizeFileName.h"
#include "reports/dat/MeterDatExporter.h"
#include "reports/viewer/u_ReportViewer.h"
#include "ui/database/EditorFileGate.h"
#include "ui/results/widgets/SequenceResultRevision.h"
#include "ui/results/widgets/TestResultAssessment.h"
#include "ui/results/widgets/u_EditTestResultParams.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/PromptService.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QColor kHeaderColor(244, 188, 190);
const QString kKelm = QStringLiteral("KELM");

// The stored revision without its removed test results.
EvseSequenceResult readEvseRevision(DatabaseHandle& db, qint64 key)
{
    EvseSequenceResult result = db.getEvseSequenceResult(key);
    // remove_if moves the kept tests forward in their order and erase cuts off the rest: A, B, C
    // with B dirty leaves A, C.
    result.results.erase(std::remove_if(result.results.begin(), result.results.end(),
                                        [](const EvseTestResult& test) { return test.dirty; }),
                         result.results.end());
    return result;
}

// A revision's time: after every stored row of the shown result's identity,
// and of its meter result's within a site result.
QDateTime revisionStamp(DatabaseHandle& db, const MeterStationSequenceResult& site, const MeterSequenceResult& meter)
{
    // A site key of 0 means that the popup shows a meter result on its own.
    if (site.recordKey == 0)
        return db.stampAfterStored(meter);
    // The meter result's stamp goes into the site's call, because one time serves the site and its
    // meter result, which are revised together.
    return db.stampAfterStored(site, db.stampAfterStored(site.meterSequenceResult));
}

} // namespace

u_ViewSequenceResultPopup::u_ViewSequenceResultPopup(const MeterSequenceResult& result, const Meter& meter,
                                                     const KelmPreferences& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_ViewSequenceResultPopup)
    , mode(0)
{
    // The records must be in `shown` before setUp, which already builds the lines and the table
    // from them. The site result stays unset, and its key of 0 marks a meter result on its own in
    // the later steps.
    shown.meterResult = result;
    shown.meter = meter;
    setUp(true, true);
}

u_ViewSequenceResultPopup::u_ViewSequenceResultPopup(const CtSequenceResult& result, const Ct& ct, int mode,
                                                     const KelmPreferences& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_ViewSequenceResultPopup)
    , mode(mode)
{
    shown.ctResult = result;
    shown.ct = ct;
    // Without following the selection the edit button stays hidden, and the context menu offers no
    // removal for these modes either. The mode comes from the caller, as the type alone does not
    // settle it.
    setUp(false, false);
}

u_ViewSequenceResultPopup::u_ViewSequenceResultPopup(const VtSequenceResult& result, const Vt& vt, int mode,
                                                     const KelmPreferences& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_ViewSequenceResultPopup)
    , mode(mode)
{
    // `shown.ct` stays unset here; the PDF button tells a Vt from a Ct by that record's key.
    shown.vtResult = result;
    shown.vt = vt;
    setUp(false, false);
}

// The device model selects between modes 4 and 2, with a case-sensitive search. The mode makes a
// difference only in what `lines` builds; removal, editing, PDF and DAT treat both as a meter
// site.
u_ViewSequenceResultPopup::u_ViewSequenceResultPopup(const MeterStationSequenceResult& result,
                                                     const MeterStation& station, const KelmPreferences& prefs,
                                                     QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_ViewSequenceResultPopup)
    , mode(result.deviceModel.contains(QStringLiteral("Quibex")) ? 4 : 2)
{
    shown.siteResult = result;
    shown.station = station;
    setUp(true, true);
}

u_ViewSequenceResultPopup::u_ViewSequenceResultPopup(const EvseSequenceResult& result, const EvseCharger& charger,
                                                     const KelmPreferences& prefs, QWidget* parent)
    : Iu_Popup(prefs, parent)
    , ui(new Ui::u_ViewSequenceResultPopup)
    , mode(3)
{
    shown.evseResult = result;
    shown.charger = charger;
    // EVSE results can be edited, but the DAT button is hidden for them.
    setUp(true, false);
}

u_ViewSequenceResultPopup::~u_ViewSequenceResultPopup()
{
    delete ui;
}

// Has to run last in each constructor, as it reads both `mode` and `shown`. Within it, setupUi
// comes first because the gate and the table need the widgets.
void u_ViewSequenceResultPopup::setUp(bool followSelection, bool datShown)
{
    ui->setupUi(this);
    setStyleSheet(CommonStyleSheet::text());
    // One whole row at a time, so that the selection stands for a single line and thus for at most
    // one test.
    ui->tblTestResults->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tblTestResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->btnDat->setVisible(datShown);
    gate = new EditorFileGate(db, ui->wgtButtons, ui->lblWaits, this);
    if (followSelection) {
        connect(ui->tblTestResults, &QTableWidget::itemSelectionChanged, this,
                &u_ViewSequenceResultPopup::tableItemSelectionChanged);
    }
    buildCsv();
    fillTable();
    ui->btnEdit->hide();
}

// Must follow every change of `shown`: the table, the CSV export and the lookup of a row's test
// all read `lines`, not the records.
void u_ViewSequenceResultPopup::buildCsv()
{
    lines.build(mode, shown, prefs);
}

// The flags leave out editing, so a cell can be selected but not typed into. The table takes
// ownership of the item when it is set.
QTableWidgetItem* u_ViewSequenceResultPopup::makeTableItem(const QString& text, const QColor& color)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setFont(QFont(QStringLiteral("Segoe UI Semibold"), 14));
    item->setBackground(color);
    return item;
}

void u_ViewSequenceResultPopup::fillTable()
{
    QTableWidget* table = ui->tblTestResults;
    // Keeps the selection handler from running while the rows are replaced and do not match the
    // lines. The edit button is therefore hidden by hand below.
    const QSignalBlocker blocker(table);
    table->setRowCount(0);
    table->setColumnCount(0);
    ui->btnEdit->hide();
    const QVector<QStringList>& csv = lines.lines();
    // Without lines the table stays empty, and the title, the session start and the export id keep
    // their earlier values.
    if (csv.isEmpty())
        return;

    table->setColumnCount(csv.first().size());
    QHeaderView* header = table->horizontalHeader();
    header->setMinimumHeight(20);
    header->setMaximumHeight(20);
    header->setMinimumSectionSize(150);
    header->setSectionResizeMode(QHeaderView::Interactive);

    setWindowTitle(tr("View Sequence Result ") + lines.sessionText());
    // Kept together with the item id for the name of the CSV file.
    sessionStart = lines.sessionStart();
    exportItemId = lines.exportItemId(mode, shown, prefs);

    table->setRowCount(csv.size());
    for (int row = 0; row < csv.size(); ++row) {
        const QStringList& line = csv.at(row);
        // The lines differ in length, so the table starts as wide as the first one and grows: a
        // first line of 4 cells and a later one of 9 end in 9 columns. Shorter lines leave their
        // remaining cells without an item.
        if (line.size() > table->columnCount())
            table->setColumnCount(line.size());
        const QColor color = lines.isHeaderLine(row) ? kHeaderColor : QColor(Qt::white);
        for (int column = 0; column < line.size(); ++column)
            table->setItem(row, column, makeTableItem(line.at(column), color));
    }
    // Empty labels, because the table would otherwise number its columns.
    QStringList labels;
    for (int column = 0; column < table->columnCount(); ++column)
        labels.append(QString());
    table->setHorizontalHeaderLabels(labels);
    table->resizeColumnsToContents();
}

// A table row has the same number as its line in `lines`. Without a selection the answer is -1,
// which the callers hand on to testPosition as it is.
int u_ViewSequenceResultPopup::selectedLine() const
{
    const QList<QTableWidgetItem*> selected = ui->tblTestResults->selectedItems();
    if (selected.isEmpty())
        return -1;
    return selected.first()->row();
}

bool u_ViewSequenceResultPopup::editable(int line) const
{
    int index = 0;
    int iteration = 0;
    // Fills index and iteration when the line belongs to a test; header and other lines end here.
    if (!lines.testPosition(line, index, iteration))
        return false;
    switch (mode) {
    case 0:
        // A record key of 0 marks that no stored test was found at this position.
        return shown.meterResult.getTestResult(index, iteration).recordKey != 0;
    case 2:
    case 4:
        return shown.siteResult.meterSequenceResult.getTestResult(index, iteration).recordKey != 0;
    case 3:
        return shown.evseResult.getTestResult(index, iteration).recordKey != 0;
    default:
        return false;
    }
}

void u_ViewSequenceResultPopup::tableItemSelectionChanged()
{
    ui->btnEdit->setVisible(editable(selectedLine()));
}

void u_ViewSequenceResultPopup::on_tblTestResults_customContextMenuRequested(QPoint pos)
{
    // Only these kinds have a removal; mode 4 shows a meter-site result too.
    if (mode != 0 && mode != 2 && mode != 3 && mode != 4)
        return;
    // No second removal is offered while a step still waits for the file.
    if (gate->pending())
        return;
    int index = 0;
    int iteration = 0;
    if (!lines.testPosition(selectedLine(), index, iteration))
        return;
    // popup() returns at once, so the menu has to outlive this call. The menu of the previous
    // request is deleted here instead.
    delete menu;
    menu = new QMenu(this);
    QAction* remove = menu->addAction(tr("Delete"));
    // Captures the position now, so a later change of the selection does not redirect the removal.
    connect(remove, &QAction::triggered, this, [this, index, iteration] { removeTestResult(index, iteration); });
    // The position arrives in the coordinates of the table's viewport, not of the table.
    menu->popup(ui->tblTestResults->viewport()->mapToGlobal(pos));
}

void u_ViewSequenceResultPopup::removeTestResult(int testIndex, int testIteration)
{
    gate->whenWritable([this, testIndex, testIteration] { removeStep(testIndex, testIteration); });
}

// To be called after a step's reads and before anything is decided from them. True means that a
// read was held and `step` is queued again, so the caller must return at once and drop the values
// it read.
bool u_ViewSequenceResultPopup::againWhenHeld(const std::function<void()>& step)
{
    if (!gate->heldSinceStep())
        return false;
    gate->whenWritable(step);
    return true;
}

// Takes the three parts as functions so that meter, site and EVSE results share the retry. `save`
// holds its own copy of the revision, so a repeat saves the same keys and time stamp. `report`
// tells the user, and its false ends the path with the table as it was.
void u_ViewSequenceResultPopup::saveRevision(const std::function<ErrorCodeString()>& save,
                                             const std::function<bool(const ErrorCodeString&)>& report,
                                             const std::function<void()>& readBack)
{
    const ErrorCodeString saved = save();
    // Only a held read is worth a repeat; any other outcome, good or bad, goes to `report`.
    if (DatabaseHandle::failedRead(saved) == DatabaseHandle::FailedRead::Held) {
        gate->whenWritable([this, save, report, readBack] { saveRevision(save, report, readBack); });
        return;
    }
    if (report(saved))
        showSaved(readBack);
}

// The revision is already saved at this point, so a held read repeats just the reading back and
// not the save.
void u_ViewSequenceResultPopup::showSaved(const std::function<void()>& readBack)
{
    // readBack assigns straight into `shown`. The copy restores the last complete records after a
    // held read, so that the popup does not go on with half-read ones while it waits.
    const ShownSequenceResult before = shown;
    readBack();
    if (gate->heldSinceStep()) {
        shown = before;
        gate->whenWritable([this, readBack] { showSaved(readBack); });
        return;
    }
    // The lines first, as the table is filled from them.
    buildCsv();
    fillTable();
}

// Also the point where a held removal starts again, so each of the methods below takes its stamp
// anew and must not have changed anything before its held check.
void u_ViewSequenceResultPopup::removeStep(int testIndex, int testIteration)
{
    switch (mode) {
    case 0:
        removeMeterTestResult(testIndex, testIteration);
        break;
    case 2:
    case 4:
        removeMeterSiteTestResult(testIndex, testIteration);
        break;
    case 3:
        removeEvseTestResult(testIndex, testIteration);
        break;
    default:
        break;
    }
}

// Success stays silent, since the rebuilt table shows it. False keeps saveRevision from reading
// back a revision that was not stored.
bool u_ViewSequenceResultPopup::reportRemoval(const ErrorCodeString& saved)
{
    if (saved.errorCode == 0)
        return true;
    PromptService::instance().showWarning(this, kKelm, tr("Failed to remove test result: ") + saved.errorString);
    return false;
}

void u_ViewSequenceResultPopup::removeMeterTestResult(int testIndex, int testIteration)
{
    // Both reads come before the one held check, which covers them together; the answer about the
    // site may be used only after it.
    const bool partOfSite = db.isMeterSequenceResultPartOfMeterStationSequenceResult(shown.meterResult.recordKey);
    const QDateTime stamp = revisionStamp(db, shown.siteResult, shown.meterResult);
    if (againWhenHeld([this, testIndex, testIteration] { removeStep(testIndex, testIteration); }))
        return;
    // A meter result that belongs to a site is not revised on its own; the user is sent to the
    // site result.
    if (partOfSite) {
        PromptService::instance().showWarning(
            this, kKelm,
            tr("Meter Sequence Result is part of Meter Site Sequence Result. Any modifications for this must be "
               "made thru that Meter Site Sequence Result."));
        return;
    }
    MeterSequenceResult revision = shown.meterResult;
    SequenceResultRevision reviser(prefs.userName, stamp, &DatabaseHandle::generateRecordKey);
    // Works on the copy, so `shown` stays as it is when revise finds no test and answers 0.
    if (reviser.revise(revision, testIndex, testIteration) == 0) {
        qWarning().noquote() << "void u_ViewSequenceResultPopup::removeMeterTestResult(int, int) no test result at"
                             << testIndex << testIteration;
        return;
    }
    // Comes after the removal and before the save, so that the stored average matches the revised
    // tests.
    SequenceResultRevision::recalculateAverage(revision);
    // The key is taken from the revision after revise, so the read back brings the new revision
    // into the popup and not the one shown before.
    saveRevision([this, revision] { return db.saveMeterSequenceResult(revision); },
                 [this](const ErrorCodeString& saved) { return reportRemoval(saved); },
                 [this, key = revision.recordKey] { shown.meterResult = db.getMeterSequenceResult(key); });
}

// Follows the steps for a meter result, but needs no check for an enclosing site: this is where
// the meter tests of a site are removed. The average belongs to the meter result nested in the
// site's revision.
void u_ViewSequenceResultPopup::removeMeterSiteTestResult(int testIndex, int testIteration)
{
    const QDateTime stamp = revisionStamp(db, shown.siteResult, shown.meterResult);
    if (againWhenHeld([this, testIndex, testIteration] { removeStep(testIndex, testIteration); }))
        return;
    MeterStationSequenceResult revision = shown.siteResult;
    SequenceResultRevision reviser(prefs.userName, stamp, &DatabaseHandle::generateRecordKey);
    if (reviser.revise(revision, testIndex, testIteration) == 0) {
        qWarning().noquote() << "void u_ViewSequenceResultPopup::removeMeterSiteTestResult(int, int) no test result at"
                             << testIndex << testIteration;
        return;
    }
    SequenceResultRevision::recalculateAverage(revision.meterSequenceResult);
    saveRevision([this, revision] { return db.saveMeterStationSequenceResult(revision); },
                 [this](const ErrorCodeString& saved) { return reportRemoval(saved); },
                 [this, key = revision.recordKey] { shown.siteResult = db.getMeterStationSequenceResult(key); });
}

// There is no average to recompute for EVSE results. Reading back through readEvseRevision leaves
// out the tests marked dirty, so that the removed one disappears from the table.
void u_ViewSequenceResultPopup::removeEvseTestResult(int testIndex, int testIteration)
{
    const QDateTime stamp = db.stampAfterStored(shown.evseResult);
    if (againWhenHeld([this, testIndex, testIteration] { removeStep(testIndex, testIteration); }))
        return;
    EvseSequenceResult revision = shown.evseResult;
    SequenceResultRevision reviser(prefs.userName, stamp, &DatabaseHandle::generateRecordKey);
    if (reviser.revise(revision, testIndex, testIteration) == 0) {
        qWarning().noquote() << "void u_ViewSequenceResultPopup::removeEvseTestResult(int, int) no test result at"
                             << testIndex << testIteration;
        return;
    }
    saveRevision([this, revision] { return db.saveEvseSequenceResult(revision); },
                 [this](const ErrorCodeString& saved) { return reportRemoval(saved); },
                 [this, key = revision.recordKey] { shown.evseResult = readEvseRevision(db, key); });
}

void u_ViewSequenceResultPopup::on_btnEdit_clicked()
{
    int index = 0;
    int iteration = 0;
    if (!lines.testPosition(selectedLine(), index, iteration))
        return;
    // The record keys, not the mode, tell what is shown. The site is asked first because its meter
    // result is nested in it, while `shown.meterResult` is filled only for a meter result on its
    // own.
    if (shown.siteResult.recordKey != 0 || shown.meterResult.recordKey != 0) {
        const MeterSequenceResult& meter =
            shown.siteResult.recordKey != 0 ? shown.siteResult.meterSequenceResult : shown.meterResult;
        const MeterTestResult test = meter.getTestResult(index, iteration);
        // No stored test at this position, so there is nothing to edit.
        if (test.recordKey == 0)
            return;
        u_EditTestResultParams editor(test, prefs, nullptr);
        // The editor saves nothing itself; its public result holds the confirmed values once it
        // was accepted.
        if (editor.exec() == QDialog::Accepted)
            editMeterTestResult(editor.meterResult);
    } else if (shown.evseResult.recordKey != 0) {
        const EvseTestResult test = shown.evseResult.getTestResult(index, iteration);
        if (test.recordKey == 0)
            return;
        u_EditTestResultParams editor(test, prefs, nullptr);
        if (editor.exec() == QDialog::Accepted)
            editEvseTestResult(editor.evseResult);
    } else {
        buildCsv();
        fillTable();
    }
}

// Unlike a removal, a successful edit is announced. The message appears before saveRevision reads
// the revision back, so the table changes after it is closed.
bool u_ViewSequenceResultPopup::reportUpdate(const ErrorCodeString& saved)
{
    if (saved.errorCode != 0) {
        PromptService::instance().showWarning(this, tr("Failed to save updated result"),
                                              tr("Error when saving updated result: ") + saved.errorString);
        return false;
    }
    PromptService::instance().showMessage(this, tr("Update test result"), tr("Test Result successfully updated."));
    return true;
}

void u_ViewSequenceResultPopup::editMeterTestResult(const MeterTestResult& editedResult)
{
    // The edited tolerance or reading can change the verdict, so a copy is assessed again before
    // it goes anywhere. If that is not possible, the edit ends here and the database is not
    // touched.
    MeterTestResult edited = editedResult;
    if (!TestResultAssessment::assessMeter(edited)) {
        PromptService::instance().showWarning(
            this, tr("Failed to save updated result"),
            tr("The test result has no reference energy, so its error cannot be computed. Nothing was changed."));
        return;
    }
    gate->whenWritable([this, edited] { saveMeterEdit(edited); });
}

void u_ViewSequenceResultPopup::saveMeterEdit(const MeterTestResult& edited)
{
    // Taken again on each attempt, so that the time also follows rows stored while the step was
    // waiting.
    const QDateTime stamp = revisionStamp(db, shown.siteResult, shown.meterResult);
    if (againWhenHeld([this, edited] { saveMeterEdit(edited); }))
        return;
    const auto report = [this](const ErrorCodeString& saved) { return reportUpdate(saved); };
    SequenceResultRevision reviser(prefs.userName, stamp, &DatabaseHandle::generateRecordKey);
    if (shown.siteResult.recordKey != 0) {
        MeterStationSequenceResult revision = shown.siteResult;
        // A reference into the copy: the changes below end up in the revision that is saved.
        MeterSequenceResult& meter = revision.meterSequenceResult;
        const int p = meter.indexOfTestResult(edited.testIndex, edited.testIteration);
        // Ends without a new revision when the test is not found or when the edit left it equal.
        // The index is tested first, since at() must not get a negative one.
        if (p < 0 || edited == meter.results.at(p))
            return;
        meter.results[p] = edited;
        // Needs the edited test in place, and has to come before the revision is copied into the
        // save function.
        meter.calculateAverageError();
        reviser.revise(revision);
        saveRevision([this, revision] { return db.saveMeterStationSequenceResult(revision); }, report,
                     [this, key = revision.recordKey] { shown.siteResult = db.getMeterStationSequenceResult(key); });
    } else {
        // The same steps for a meter result on its own, where the tests lie directly in the
        // revision.
        MeterSequenceResult revision = shown.meterResult;
        const int p = revision.indexOfTestResult(edited.testIndex, edited.testIteration);
        if (p < 0 || edited == revision.results.at(p))
            return;
        revision.results[p] = edited;
        revision.calculateAverageError();
        reviser.revise(revision);
        saveRevision([this, revision] { return db.saveMeterSequenceResult(revision); }, report,
                     [this, key = revision.recordKey] { shown.meterResult = db.getMeterSequenceResult(key); });
    }
}

void u_ViewSequenceResultPopup::editEvseTestResult(const EvseTestResult& editedResult)
{
    EvseTestResult edited = editedResult;
    // Recomputes the load result and its verdict from the edited values; unlike the meter's
    // assessment, this reports no failure.
    edited.calculateAndAssessLoadResult();
    gate->whenWritable([this, edited] { saveEvseEdit(edited); });
}

void u_ViewSequenceResultPopup::saveEvseEdit(const EvseTestResult& edited)
{
    const QDateTime stamp = db.stampAfterStored(shown.evseResult);
    if (againWhenHeld([this, edited] { saveEvseEdit(edited); }))
        return;
    EvseSequenceResult revision = shown.evseResult;
    const int p = revision.indexOfTestResult(edited.testIndex, edited.testIteration);
    // Compares with sameEvseResult, and an edit without effect leaves no new revision behind.
    if (p < 0 || TestResultAssessment::sameEvseResult(edited, revision.results.at(p)))
        return;
    revision.results[p] = edited;
    SequenceResultRevision reviser(prefs.userName, stamp, &DatabaseHandle::generateRecordKey);
    reviser.revise(revision);
    saveRevision([this, revision] { return db.saveEvseSequenceResult(revision); },
                 [this](const ErrorCodeString& saved) { return reportUpdate(saved); },
                 [this, key = revision.recordKey] { shown.evseResult = readEvseRevision(db, key); });
}

void u_ViewSequenceResultPopup::on_btnPdf_clicked()
{
    u_ReportViewer* viewer = nullptr;
    switch (mode) {
    case 0:
        viewer = new u_ReportViewer(shown.meterResult, shown.meter, prefs, this);
        break;
    case 1:
    case 5:
        // Ct and Vt share these two modes, so the key of the Ct record decides; it is 0 when a Vt
        // is shown.
        if (shown.ct.recordKey != 0)
            viewer = new u_ReportViewer(shown.ctResult, shown.ct, prefs, this);
        else
            viewer = new u_ReportViewer(shown.vtResult, shown.vt, prefs, this);
        break;
    case 2:
    case 4:
        viewer = new u_ReportViewer(shown.siteResult, shown.station, prefs, this);
        break;
    case 3:
        viewer = new u_ReportViewer(shown.evseResult, shown.charger, prefs, this);
        break;
    default:
        return;
    }
    viewer->setModal(true);
    viewer->exec();
    // Deleted right after use; as a child of the popup the viewer would otherwise stay in memory
    // until the popup closes.
    delete viewer;
}

void u_ViewSequenceResultPopup::on_btnCsv_clicked()
{
    QString folder = prefs.exportPath;
    // Without a configured folder the export goes to KELM-Reports in the user's documents.
    if (folder.isEmpty()) {
        folder = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                     .filePath(QStringLiteral("KELM-Reports"));
    }
    QDir().mkpath(folder);
    // The item id, the session's local date and the current time in milliseconds, joined by
    // hyphens. The milliseconds keep two exports of the same result apart.
    const QString name = exportItemId + QStringLiteral("-") + sessionStart.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"))
                         + QStringLiteral("-") + QString::number(QDateTime::currentMSecsSinceEpoch());
    qDebug().noquote() << "fileName: " << name;
    // Only the name is cleaned, before the folder and the extension are added, so the separators
    // of the path survive.
    const QString safe = sanitizeFileName(name);
    qDebug().noquote() << "fileName FIX: " << safe;
    const QString path = QDir(folder).filePath(safe + QStringLiteral(".csv"));
    // A failure has already been shown by writeTableToCsv, so only success is reported here.
    if (writeTableToCsv(path).errorCode == 0)
        PromptService::instance().showMessage(this, QString(), tr("File exported to: \r\n\t") + path);
}

ErrorCodeString u_ViewSequenceResultPopup::writeTableToCsv(const QString& path)
{
    // Looks at the table while the bytes come from `lines`; the two agree because fillTable builds
    // the table from those lines.
    if (ui->tblTestResults->columnCount() == 0 || ui->tblTestResults->rowCount() == 0) {
        PromptService::instance().showWarning(this, tr("Export Error"), tr("No results in table to export."));
        return ErrorCodeString(3, QStringLiteral("No results"));
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves an existing file as it was.
    QSaveFile file(path);
    const QByteArray bytes = lines.csvBytes();
    // The three steps run in this order and stop at the first failure; writing fewer bytes than
    // given counts as one.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        PromptService::instance().showWarning(this, tr("Export Error"), tr("Failed to open created export file."));
        return ErrorCodeString(3, QStringLiteral("Could not open export file."));
    }
    return ErrorCodeString();
}

void u_ViewSequenceResultPopup::on_btnDat_clicked()
{
    if (mode != 0 && mode != 2 && mode != 4)
        return;
    gate->whenWritable([this] { exportDat(); });
}

void u_ViewSequenceResultPopup::exportDat()
{
    // Any mode but 0 counts as a site here, which holds because the button's handler lets only 0,
    // 2 and 4 through.
    const bool site = mode != 0;
    const QString user = site ? shown.siteResult.userName : shown.meterResult.userName;
    const QString name = sanitizeFileName(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))
                                          + QStringLiteral("-") + user);
    const qint64 key = site ? shown.siteResult.recordKey : shown.meterResult.recordKey;
    // The exporter gets the key and not the shown records, so it reads the result from the file
    // itself.
    MeterDatExporter exporter(prefs.datFileExportPath, name, {key}, prefs, site);
    // After an incomplete read the whole export starts again, with a new exporter and a new time
    // in the file name. A failed write is reported below and not repeated.
    if (!exporter.readWhole()) {
        gate->whenWritable([this] { exportDat(); });
        return;
    }
    const ErrorCodeString made = exporter.createDatFile();
    if (made.errorCode != 0) {
        PromptService::instance().showWarning(this, tr("Export Failed"), made.errorString);
        return;
    }
    const QString what = QStringLiteral("sequence result");
    PromptService::instance().showMessage(this, tr("Export ") + what,
                                          what + QStringLiteral(" exported to ") + prefs.datFileExportPath);
}
