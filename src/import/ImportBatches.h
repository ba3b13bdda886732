#pragma once

#include "core/ErrorCodeString.h"
#include "database/HeldFileWait.h"
#include "import/ImportControl.h"
#include "import/ImportCounts.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVector>

constexpr int kImportBatchSize = 1000;

// What the database holds of the file's items could not be read (busy,
// locked, I/O): nothing is saved on the guess that they are new.
inline ErrorCodeString storedItemsUnread(ImportCounts& counts, int items)
{
    counts.notSaved += items;
    return ErrorCodeString(1000 + 1, QCoreApplication::translate("ImportBatches",
                                                                 "Could not read what the database holds of the "
                                                                 "file's items, so nothing was imported. Please try "
                                                                 "again."));
}

// The counts and the progress of one importer's save. Progress goes in items
// of the parsed file; `total` of them, `done` so far.
class ImportTally
{
public:
    ImportTally(ImportCounts& counts, ImportControl* control, int total)
        : counts(counts), control(control), total(total)
    {
    }

    void advance(int items)
    {
        if (items == 0)
            return;
        done += items;
        if (control && control->onProgress)
            control->onProgress(done, total);
    }
    bool cancelRequested() const { return control && control->cancelRequested(); }

    ImportCounts& counts;

private:
    ImportControl* control;
    int total;
    int done = 0;
};

// Saves `items` through `save` in batches of 1000. Code 1111 from a batch
// means that all of it is stored already: counted so, not an error. Each
// other failing batch adds "Error encountered while saving: " and its text
// (translated in `context`) to `errorList` and counts its items failed.
// `isStored` tells an item that the database will leave as it is, `weight`
// how many items of the file it stands for. `result` becomes the result of
// the last batch saved (1111 as success) and stays as it was when there is
// nothing to save. Between batches a cancel stops the save; what is left
// counts as not saved. So does a batch that met another program's hold of
// the file (it wrote nothing): the save stops there, to be run again once
// the file is free.
template <typename T, typename Save, typename IsStored, typename Weight>
void saveInBatches(const QVector<T>& items, Save save, const char* context, QStringList& errorList,
                   ErrorCodeString& result, ImportTally& tally, IsStored isStored, Weight weight)
{
    for (int from = 0; from < items.size(); from += kImportBatchSize) {
        if (tally.cancelRequested()) {
            tally.counts.cancelled = true;
            tally.counts.notSaved += items.size() - from;
            return;
        }
        const QVector<T> batch = items.mid(from, kImportBatchSize);
        const ErrorCodeString saved = save(batch);
        int stored = 0;
        int covered = 0;
        for (const T& item : batch) {
            stored += isStored(item) ? 1 : 0;
            covered += weight(item);
        }
        if (saved.errorCode == 0) {
            tally.counts.saved += batch.size() - stored;
            tally.counts.alreadyStored += stored;
            result = saved;
        } else if (HeldFileWait::isHeld(saved)) {
            tally.counts.notSaved += items.size() - from;
            errorList.append(QCoreApplication::translate(context, "Error encountered while saving: ")
                             + saved.errorString);
            result = saved;
            return;
        } else if (saved.errorCode == 1111) {
            tally.counts.alreadyStored += batch.size();
            result = ErrorCodeString();
        } else {
            tally.counts.failed += batch.size();
            errorList.append(QCoreApplication::translate(context, "Error encountered while saving: ")
                             + saved.errorString);
            result = saved;
        }
        tally.advance(covered);
    }
}

// The same for records that go with the items (location codes): not
// counted, never cancelled.
template <typename T, typename Save>
void saveInBatches(const QVector<T>& items, Save save, const char* context, QStringList& errorList,
                   ErrorCodeString& result)
{
    ImportCounts ignored;
    ImportTally tally(ignored, nullptr, 0);
    saveInBatches(
        items, save, context, errorList, result, tally, [](const T&) { return false; }, [](const T&) { return 0; });
}
