/*
 * Carries out the page's context menu on the selected rows. The menu is filled from the shown
 * kind, the number of rows and whether they share a test device, and the chosen text is then
 * matched to an action. Apart from the custom export, the actions first take the record keys and
 * the kind from the widgets and keep copies, because the file work may run later. Deletion hands
 * its work to the page's file access, while CSV and DAT exports go through runOnceWritable or
 * readResult. These paths share the `asking` flag, so a request made while another waits is
 * dropped, not queued.
 */
#include "ui/results/widgets/u_DbTestResults.h"

#include "database/DatabaseHandle.h"
#include "exports/dialogs/u_CustomExportWizard.h"
#include "reports/dat/MeterDatExporter.h"
#include "ui/database/PageFileAccess.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/results/ResultsCsvExport.h"
#include "ui/results/widgets/ResultDeletion.h"
#include "ui/results/widgets/ResultKind.h"
#include "ui/results/widgets/ResultMenuGroups.h"
#include "ui/results/widgets/ResultOpening.h"
#include "ui/shell/PromptService.h"
#include "ui_u_DbTestResults.h"

#include <QDebug>
#include <QTableWidgetSelectionRange>

#include <memory>

// The key is the text of the table's last column. A table without columns gives -1 here and so an
// empty list.
QVector<qint64> u_DbTestResults::selectedKeys(const char* signature) const
{
    QVector<qint64> keys;
    const int keyColumn = resultsTable->columnCount() - 1;
    if (keyColumn >= 0) {
        // selectedItems() leaves out the cells of hidden columns, so the key column is shown just
        // for this call and hidden again right after it.
        resultsTable->setColumnHidden(keyColumn, false);
        const QList<QTableWidgetItem*> items = resultsTable->selectedItems();
        resultsTable->setColumnHidden(keyColumn, true);
        for (const QTableWidgetItem* item : items) {
            if (item->column() != keyColumn)
                continue;
            bool ok = false;
            // Text that is not a whole decimal number is skipped, so three selected rows with one
            // unreadable key give two keys.
            const qint64 key = item->text().toLongLong(&ok, 10);
            if (ok)
                keys.append(key);
        }
    }
    if (keys.isEmpty())
        qWarning().noquote() << signature << "Failed to obtain recordKey";
    return keys;
}

// Adds up the heights of the selected ranges: rows 2 to 4 and row 7 give 3 + 1 = 4. The sum relies
// on whole rows being selected, as two ranges on different cells of one row would count it twice.
int u_DbTestResults::selectedRowCount() const
{
    int rows = 0;
    for (const QTableWidgetSelectionRange& range : resultsTable->selectedRanges())
        rows += range.rowCount();
    return rows;
}

bool u_DbTestResults::selectionSharesTestDevice() const
{
    // The position in queryColumns serves as the table's column number, so both must keep the same
    // order. A kind without this column answers false before looking at the rows.
    const ResultKind kind = ResultKind::of(ui->cmbItem->currentText(), getKelmPreferences());
    const int column = kind.queryColumns.indexOf(QStringLiteral("Test Device"));
    if (column < 0)
        return false;
    QStringList devices;
    for (const QTableWidgetSelectionRange& range : resultsTable->selectedRanges()) {
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            const QTableWidgetItem* cell = resultsTable->item(row, column);
            // A missing cell counts as an empty text, which keeps one entry for each selected row.
            devices << (cell ? cell->text() : QString());
        }
    }
    return ResultMenuGroups::sameTestDevice(devices);
}

void u_DbTestResults::fillContextMenu(QVector<QStringList>& menuToDisplay, QMap<QString, QStringList>&)
{
    menuToDisplay += ResultMenuGroups::groups(ui->cmbItem->currentText(), selectedRowCount(),
                                              selectionSharesTestDevice());
}

// The entry is recognised by its text, so the texts compared here must be the ones the menu was
// filled with; an unknown text does nothing. The three CSV entries differ only in the mode they
// pass on.
void u_DbTestResults::onContextMenuSelected(const QString& menuItem)
{
    if (menuItem == ResultMenuGroups::view())
        viewSequenceResult();
    else if (menuItem == ResultMenuGroups::remove())
        deleteSequenceResult();
    else if (menuItem == ResultMenuGroups::pdf())
        createPdfReport();
    else if (menuItem == ResultMenuGroups::csv())
        createCSVFiles(0);
    else if (menuItem == ResultMenuGroups::csvUnified())
        createCSVFiles(1);
    else if (menuItem == ResultMenuGroups::csvByLine())
        createCSVFiles(2);
    else if (menuItem == ResultMenuGroups::dat())
        createDATFile();
    else if (menuItem == ResultMenuGroups::customExport())
        showCustomExport();
}

void u_DbTestResults::showCustomExport()
{
    const ResultKind kind = ResultKind::of(ui->cmbItem->currentText(), getKelmPreferences());
    if (!kind.isValid())
        return;
    // Works on the selected records, not on their keys. The wizard lives on the stack and exec()
    // blocks until it closes.
    u_CustomExportWizard wizard(kind.customExportTarget, resultsTable->getSelectedRecords(), getKelmPreferences(),
                                this);
    wizard.exec();
}

void u_DbTestResults::reloadKeepingPage()
{
    // Read before the refresh, so that the user comes back to the same page even if the refresh
    // moves the table to another one.
    const int page = resultsTable->getCurrentPage();
    resultsTable->refresh();
    resultsTable->setPage(page);
}

void u_DbTestResults::deleteSequenceResult()
{
    const QVector<qint64> keys = selectedKeys("void u_DbTestResults::deleteSequenceResult()");
    // One at a time; none of a database that is not open.
    if (keys.isEmpty() || asking || !files->isOpen())
        return;
    const QString kind = ui->cmbItem->currentText();
    PromptService& prompts = PromptService::instance();
    // Meter sites ask twice: first about the linked results that go with them, then the question
    // every kind gets. Declining either one leaves everything as it was.
    if (kind == ResultKind::meterSites()) {
        PromptQuestion warning =
            PromptQuestion::yesNo(tr("Warning!"),
                                  tr("Removing this Meter Site will also remove all linked\nMeter, Ct, and Vt results.\n"
                                     "This action cannot be undone.\n\nDo you want to proceed?"),
                                  tr("OK"), tr("Cancel"));
        warning.warningIcon = true;
        if (!prompts.ask(warning, this).accepted)
            return;
    }
    if (!prompts.askYesNo(this, tr("Confirm delete"), tr("Are you sure you want to delete the selected sequence result(s)?"),
                          tr("Yes"), tr("No")))
        return;

    // Runs once the file answers a read of the page's worker.
    asking = true;
    // Shared by both lambdas, since this method has returned by the time they run: the first fills
    // the counts, the second reads them.
    auto outcome = std::make_shared<ResultDeletion::Outcome>();
    files->write(
        [kind, keys, outcome](DatabaseHandle& handle) {
            *outcome = ResultDeletion(handle).remove(kind, keys);
            // The counts travel in `outcome`, so an error that reaches the second lambda comes
            // from the file access and not from the removal itself.
            return ErrorCodeString();
        },
        [this, keys, outcome](const ErrorCodeString& error) {
            // Cleared before the messages and the reload, so that the page accepts the next
            // request again.
            asking = false;
            PromptService& prompts = PromptService::instance();
            if (error.errorCode != 0) {
                qWarning().noquote() << "void u_DbTestResults::deleteSequenceResult()" << error.errorString;
                // With an error from the file access the whole selection counts as failed: five
                // keys are reported as five failures.
                outcome->failed = keys.size();
            }
            // Failures outrank skips, so a run with both reports just the failures.
            if (outcome->failed != 0) {
                prompts.showWarning(this, tr("KELM"), tr("Failed to delete %1 sequence result(s).").arg(outcome->failed));
            } else if (outcome->skipped != 0) {
                // With a total of 5 and 2 skipped this reads "Deleted 3 of 5 results", and the
                // third value is the model text, not a number.
                prompts.showMessage(this, tr("KELM"),
                                    tr("Deleted %1 of %2 results. Skipped %3 results.")
                                        .arg(outcome->total - outcome->skipped)
                                        .arg(outcome->total)
                                        .arg(ResultDeletion::siteInstrumentModel()));
            } else {
                prompts.showMessage(this, tr("KELM"), tr("Results deleted successfully!"));
            }
            // Also after a failure, as part of the selection may be gone by then.
            reloadKeepingPage();
        });
}

void u_DbTestResults::createCSVFiles(int mode)
{
    const QVector<qint64> keys = selectedKeys("void u_DbTestResults::createCSVFiles(int)");
    if (keys.isEmpty())
        return;
    const QString kind = ui->cmbItem->currentText();
    const KelmPreferences_1_0_3 current = getKelmPreferences();
    // Everything is captured by value because the run may start later and more than once.
    runOnceWritable([this, kind, keys, mode, current] {
        ResultsCsvExport exporter(db, current, this);
        exporter.createCSVFiles(kind, keys, mode);
        // A held read answers false, which makes runOnceWritable start the export again with a new
        // exporter.
        return !exporter.heldRead();
    });
}

void u_DbTestResults::createDATFile()
{
    // DAT files exist for meter sites and meters only; other kinds return without a message. The
    // user names are read first because the file name needs one.
    const QString kind = ui->cmbItem->currentText();
    const bool sites = kind == ResultKind::meterSites();
    if (!sites && kind != ResultKind::meters())
        return;
    const QVector<qint64> keys = selectedKeys("void u_DbTestResults::createDATFile()");
    if (keys.isEmpty()) {
        PromptService::instance().showWarning(this, tr("KELM"), tr("Select a row to export to DAT."));
        return;
    }
    readResult([sites, keys](DatabaseHandle& handle) { return ResultOpening::usersOf(handle, sites, keys); },
               [this, sites, keys](const ResultOpening& o) { writeDatFile(sites, keys, o.users); });
}

void u_DbTestResults::writeDatFile(bool sites, const QVector<qint64>& keys, const QStringList& users)
{
    // Expects one name for each key. The empty list that readResult leaves after a failed read
    // stops here too, and since the caller passes at least one key, first() below has an entry.
    if (users.size() != keys.size()) {
        qWarning().noquote() << "void u_DbTestResults::createDATFile()" << "Failed to fetch record";
        return;
    }
    const QString user = users.first();
    PromptService& prompts = PromptService::instance();
    // One warning is enough: names A, B, A warn at B, and the file is named after A.
    for (const QString& other : users) {
        if (other != user) {
            prompts.showWarning(this, tr("KELM"),
                                tr("Multiple user name/id detected in this selection.\nKELM will use the first user "
                                   "name/id found in the selection in generating the DAT file"));
            break;
        }
    }
    const KelmPreferences_1_0_3 current = getKelmPreferences();
    // Answers false only when the records could not be read whole. A failed write is reported and
    // answers true, since a repeat would show the same warning again. The time in the name is
    // taken anew on each run.
    const auto run = [this, sites, keys, user, current] {
        const QString base =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char('-') + user;
        MeterDatExporter exporter(current.datFileExportPath, base, keys, current, sites);
        if (!exporter.readWhole())
            return false;
        PromptService& prompts = PromptService::instance();
        const bool one = keys.size() == 1;
        if (exporter.createDatFile().errorCode != 0) {
            prompts.showWarning(this, tr("Export Failed"),
                                tr("Failed to export to dat file") + (one ? QString() : QStringLiteral("s")));
            return true;
        }
        const QString word = one ? tr("sequence result") : tr("sequence results");
        prompts.showMessage(this, tr("Export ") + word,
                            QString::number(keys.size()) + QLatin1Char(' ') + word + tr(" exported to ")
                                + current.datFileExportPath);
        return true;
    };
    // The users were read a moment ago: the file answers now, mostly.
    if (!run())
        runOnceWritable(run);
}
