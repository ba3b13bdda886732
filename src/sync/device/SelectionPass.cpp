#include "sync/device/SelectionPass.h"

#include "database/sqlite/SqlStatement.h"
#include "sync/device/DeviceSyncWorker.h"

#include <QSet>

SelectionPass::SelectionPass(DeviceSyncWorker& worker, const SelectionItems& items)
    : worker(worker)
    , items(items)
{
}

QVector<qint64> SelectionPass::currentResultKeys(DatabaseHandle& db, qint64 itemKey) const
{
    QVector<qint64> keys;
    if (items.resultTable.isEmpty())
        return keys;
    auto quote = [](QString name) { return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"'); };
    const SqlStatement statement(QStringLiteral("SELECT recordKey FROM %1 WHERE %2 = ? AND dirty = '0'")
                                     .arg(quote(items.resultTable), quote(items.linkColumn)),
                                 {itemKey});
    KeyValueArray rows;
    if (db.querySqlite3(statement, &rows).errorCode != 0)
        return keys;
    for (const KeyValues& row : rows)
        keys.append(row.value(QStringLiteral("recordKey")).toLongLong());
    return keys;
}

bool SelectionPass::run()
{
    DatabaseHandle& copy = worker.copy();
    worker.setBands(0, 20, 20, 80);
    const QVector<qint64> deviceSequenceKeys = copy.getAllKeys(
        QStringLiteral("Sequence"), QStringLiteral("deviceType"), sequenceDeviceTypeToDbText(worker.sequenceDeviceType()));
    const QVector<qint64> deviceItemKeys = copy.getAllKeys(items.itemTable);
    worker.fetchCount = 0;
    worker.fetchTotal = deviceSequenceKeys.size() + deviceItemKeys.size() + extraFetch;
    worker.emitProgress(QString(), 20);

    findSequencesToRemove(deviceSequenceKeys);
    findItemsToRemove(deviceItemKeys);

    const bool withResults = !items.resultTable.isEmpty();
    const int itemWeight = withResults ? 2 : 1;
    worker.writeCount = 0;
    worker.writeTotal = worker.sequenceKeys.size() + itemWeight * worker.itemKeys.size()
                        + worker.sequenceKeysToRemove.size() + itemWeight * worker.itemKeysToRemove.size();
    worker.reportDirect(worker.text("Preparing to remove unselected records..."), 20);
    return writeSteps(deviceItemKeys);
}

void SelectionPass::findSequencesToRemove(const QVector<qint64>& deviceSequenceKeys)
{
    DatabaseHandle& copy = worker.copy();
    for (qint64 key : deviceSequenceKeys) {
        if (!worker.sequenceKeys.contains(key))
            worker.sequenceKeysToRemove.append(copy.getSequence(key).recordKey);
        worker.countExamined("Getting Sequences to Remove...");
    }
}

void SelectionPass::findItemsToRemove(const QVector<qint64>& deviceItemKeys)
{
    DatabaseHandle& copy = worker.copy();
    if (!items.identity) {
        // Items by key: every row whose key was not picked goes.
        for (qint64 key : deviceItemKeys) {
            if (!worker.itemKeys.contains(key))
                worker.itemKeysToRemove.append(DeviceSyncWorker::holdsKey(copy, items.itemTable, key) ? key : 0);
            worker.countExamined(items.getItemsText);
        }
        return;
    }
    QSet<QString> picked;
    for (qint64 key : qAsConst(worker.itemKeys)) {
        const QString id = items.identity(worker.local(), key);
        if (!id.isNull())
            picked.insert(id);
    }
    for (qint64 key : deviceItemKeys) {
        const QString id = items.identity(copy, key);
        if (!picked.contains(id))
            worker.itemKeysToRemove.append(id.isNull() ? 0 : key);
        worker.countExamined(items.getItemsText);
    }
}

bool SelectionPass::writeSteps(const QVector<qint64>& deviceItemKeys)
{
    DatabaseHandle& copy = worker.copy();
    DatabaseHandle& kelm = worker.local();
    const bool withResults = !items.resultTable.isEmpty();
    auto fail = [this](const ErrorCodeString& error) {
        worker.reportPassFailure(error);
        return false;
    };

    for (qint64 key : qAsConst(worker.sequenceKeysToRemove)) {
        copy.deleteSequence(key);
        worker.countWritten("Removing Sequences from device DB...");
    }
    if (withResults) {
        for (qint64 key : qAsConst(worker.itemKeysToRemove)) {
            for (qint64 result : currentResultKeys(copy, key))
                items.deleteResult(copy, result);
            worker.countWritten(items.removeResultsText);
        }
    }
    for (qint64 key : qAsConst(worker.itemKeysToRemove)) {
        items.deleteItem(copy, key);
        worker.countWritten(items.removeItemsText);
    }
    for (qint64 key : qAsConst(worker.sequenceKeys)) {
        // A sequence the copy holds already stays as it is.
        if (!DeviceSyncWorker::holdsKey(copy, QStringLiteral("Sequence"), key)) {
            const ErrorCodeString saved = copy.saveSequence(kelm.getSequence(key));
            if (saved.errorCode != 0)
                return fail(saved);
        }
        ++worker.counts.sent;
        worker.countWritten("Uploading Sequences to device DB...");
    }

    if (!withResults) {
        // CTs by key: kelm.db's row replaces the copy's in one transaction,
        // so a key kelm.db lacks leaves the copy's row in place.
        for (qint64 key : qAsConst(worker.itemKeys)) {
            const ErrorCodeString saved = items.replaceItem(kelm, copy, key);
            if (saved.errorCode != 0)
                return fail(saved);
            ++worker.counts.sent;
            worker.countWritten(items.uploadItemsText);
        }
        return true;
    }

    const QSet<qint64> onDevice(deviceItemKeys.cbegin(), deviceItemKeys.cend());
    for (qint64 key : qAsConst(worker.itemKeys)) {
        if (items.usable(kelm, key)) {
            const ErrorCodeString saved = items.copyRevisions(kelm, copy, key, onDevice);
            if (saved.errorCode != 0)
                return fail(saved);
            ++worker.counts.sent;
        }
        worker.countWritten(items.uploadItemsText);
    }
    for (qint64 key : qAsConst(worker.itemKeys)) {
        if (items.usable(kelm, key)) {
            const QVector<qint64> revisions = items.resultsOfEveryRevision ? items.revisionKeys(kelm, key)
                                                                           : QVector<qint64>{key};
            for (qint64 revision : revisions) {
                for (qint64 result : currentResultKeys(kelm, revision)) {
                    const ErrorCodeString saved = items.copyResult(kelm, copy, result);
                    if (saved.errorCode != 0)
                        return fail(saved);
                    ++worker.counts.sent;
                }
            }
        }
        worker.countWritten(items.uploadResultsText);
    }
    return true;
}
