/*
 * Provides the two ways in which the page's actions reach the file, and uses the first to open one
 * result in a popup. readResult reads on the worker and hands the records to a callback on the
 * window's thread; runOnceWritable only waits for the file and then does the whole job on the
 * window's thread. Both set `asking` while they wait and ignore calls made meanwhile.
 */
#include "ui/results/widgets/u_DbTestResults.h"

#include "database/DatabaseHandle.h"
#include "ui/database/PageFileAccess.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/results/widgets/ResultOpening.h"
#include "ui/results/widgets/u_ViewSequenceResultPopup.h"
#include "ui/shell/PromptService.h"
#include "ui_u_DbTestResults.h"

#include <QDebug>

#include <memory>

void u_DbTestResults::rowDblClicked(KeyValues)
{
    // A double click narrows the selection to the clicked row. The current index is kept and set
    // again after clearing; otherwise, with several rows selected, the first key could belong to
    // another row.
    const QModelIndex current = resultsTable->currentIndex();
    resultsTable->clearSelection();
    resultsTable->setCurrentIndex(current);
    viewSequenceResult();
}

// `read` must use only its handle and what it captured, as it runs off the window's thread. `done`
// is also called after a failure, then with nothing to show and no users.
void u_DbTestResults::readResult(const std::function<ResultOpening(DatabaseHandle&)>& read,
                                 const std::function<void(const ResultOpening&)>& done)
{
    if (asking || !files->isOpen())
        return;
    asking = true;
    auto opening = std::make_shared<ResultOpening>();
    files->write(
        [read, opening](DatabaseHandle& handle) {
            *opening = read(handle);
            // Handing back the read's own error lets the file access see a held read and ask
            // again; a repeat overwrites the whole opening.
            return opening->error;
        },
        [this, opening, done](const ErrorCodeString& error) {
            // Must come before done(), which may ask for the file itself: writeDatFile can call
            // runOnceWritable, which would return at once with the flag still set.
            asking = false;
            if (error.errorCode != 0) {
                // Nothing opens on records the file did not give.
                qWarning().noquote() << "void u_DbTestResults::readResult()" << error.errorString;
                // Only these two are reset; the log and failure texts stay for the callback to
                // pass on.
                opening->shows = ResultOpening::Shows::Nothing;
                opening->users.clear();
            }
            done(*opening);
        });
}

void u_DbTestResults::runOnceWritable(const std::function<bool()>& run)
{
    if (asking || !files->isOpen())
        return;
    asking = true;
    files->whenWritable([this, run](const ErrorCodeString& answer) {
        // Cleared before run(), because the repeat below would otherwise be turned away by the
        // check at the top.
        asking = false;
        if (answer.errorCode != 0) {
            PromptService::instance().showWarning(this, tr("KELM"), answer.toString());
            return;
        }
        // The repeat waits for the file anew instead of looping here, so the window stays
        // responsive in between.
        if (!run())
            runOnceWritable(run);
    });
}

void u_DbTestResults::viewSequenceResult()
{
    const QVector<qint64> keys = selectedKeys("void u_DbTestResults::viewSequenceResult()");
    if (keys.isEmpty())
        return;
    // Only the first selected result opens, however many are selected.
    const qint64 key = keys.first();
    const QString kind = ui->cmbItem->currentText();
    const bool latest = getKelmPreferences().useLatestRevisionsForReports;
    readResult([kind, key, latest](DatabaseHandle& handle) { return ResultOpening::forPopup(handle, kind, key, latest); },
               [this](const ResultOpening& o) {
                   if (!o.logText.isEmpty())
                       qWarning().noquote() << "void u_DbTestResults::viewSequenceResult()" << o.logText;
                   if (o.shows == ResultOpening::Shows::Nothing) {
                       if (!o.failText.isEmpty())
                           PromptService::instance().showWarning(this, tr("KELM"), o.failText);
                       return;
                   }
                   const KelmPreferences_1_0_3 current = getKelmPreferences();
                   const ShownSequenceResult& r = o.records;
                   // The constructors differ by kind, so the popup is made in the switch and held
                   // by one pointer.
                   std::unique_ptr<u_ViewSequenceResultPopup> popup;
                   switch (o.shows) {
                   case ResultOpening::Shows::Meter:
                       popup = std::make_unique<u_ViewSequenceResultPopup>(r.meterResult, r.meter, current, this);
                       break;
                   case ResultOpening::Shows::Site:
                       popup = std::make_unique<u_ViewSequenceResultPopup>(r.siteResult, r.station, current, this);
                       break;
                   case ResultOpening::Shows::Ct:
                       // Ct and Vt results take their mode from the opening; for the other kinds
                       // the popup's constructor sets it.
                       popup = std::make_unique<u_ViewSequenceResultPopup>(r.ctResult, r.ct, o.mode, current, this);
                       break;
                   case ResultOpening::Shows::Vt:
                       popup = std::make_unique<u_ViewSequenceResultPopup>(r.vtResult, r.vt, o.mode, current, this);
                       break;
                   case ResultOpening::Shows::Evse:
                       popup = std::make_unique<u_ViewSequenceResultPopup>(r.evseResult, r.charger, current, this);
                       break;
                   case ResultOpening::Shows::Nothing:
                       return;
                   }
                   popup->exec();
                   // Destroys the popup before the page reloads, not at the end of the lambda.
                   popup.reset();
                   // A removal or edit in the popup saves a new revision under new keys.
                   refreshPage();
               });
}
