#pragma once

#include "sync/device/SelectionItems.h"

#include <QString>
#include <QVector>

#include <functional>

// The selection description of a revisioned item with results: the parts
// that differ between families are its reads, saves and deletes.
template <class Item, class Result>
struct RevisionedSelection
{
    QString itemTable;
    QString Item::*identity;
    std::function<Item(DatabaseHandle&, qint64)> read;
    std::function<QVector<Item>(DatabaseHandle&, const QString&)> revisions;
    std::function<ErrorCodeString(DatabaseHandle&, const Item&)> save;
    std::function<void(DatabaseHandle&, qint64)> remove;
    QString resultTable;
    QString linkColumn;
    std::function<Result(DatabaseHandle&, qint64)> readResult;
    std::function<ErrorCodeString(DatabaseHandle&, const Result&)> saveResult;
    std::function<void(DatabaseHandle&, qint64)> removeResult;

    SelectionItems build(bool resultsOfEveryRevision) const
    {
        const RevisionedSelection d = *this;
        SelectionItems items;
        items.itemTable = itemTable;
        items.identity = [d](DatabaseHandle& db, qint64 key) {
            // A null text stands for "no row"; a row's identity is never null.
            const Item item = d.read(db, key);
            if (item.recordKey == 0)
                return QString();
            const QString id = item.*d.identity;
            return id.isNull() ? QStringLiteral("") : id;
        };
        items.usable = [d](DatabaseHandle& db, qint64 key) {
            const Item item = d.read(db, key);
            return item.recordKey != 0 && item.validate(true).errorCode == 0 && !item.dirty;
        };
        items.deleteItem = d.remove;
        items.copyRevisions = [d](DatabaseHandle& kelm, DatabaseHandle& copy, qint64 key, const QSet<qint64>& skip) {
            for (const Item& revision : d.revisions(kelm, d.read(kelm, key).*d.identity)) {
                if (skip.contains(revision.recordKey))
                    continue;
                const ErrorCodeString saved = d.save(copy, revision);
                if (saved.errorCode != 0)
                    return saved;
            }
            return ErrorCodeString();
        };
        items.revisionKeys = [d](DatabaseHandle& db, qint64 key) {
            QVector<qint64> keys;
            for (const Item& revision : d.revisions(db, d.read(db, key).*d.identity))
                keys.append(revision.recordKey);
            return keys;
        };
        items.resultTable = resultTable;
        items.linkColumn = linkColumn;
        items.deleteResult = d.removeResult;
        items.copyResult = [d](DatabaseHandle& kelm, DatabaseHandle& copy, qint64 key) {
            return d.saveResult(copy, d.readResult(kelm, key));
        };
        items.resultsOfEveryRevision = resultsOfEveryRevision;
        return items;
    }
};
