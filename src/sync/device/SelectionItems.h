#pragma once

#include "core/ErrorCodeString.h"
#include "database/DatabaseHandle.h"

#include <QSet>
#include <QString>

#include <functional>

// What a selection pass needs to know of a family's inventory item and its
// results. `kelm` is the handle on kelm.db, `copy` the one on the device copy.
struct SelectionItems
{
    QString itemTable;
    // The identity (serial or site id) of the row with exactly this key; an
    // empty text when there is none. Empty for CTs, which go by key.
    std::function<QString(DatabaseHandle& db, qint64 key)> identity;
    // The row with exactly this key exists, is valid and is not dirty.
    std::function<bool(DatabaseHandle& db, qint64 key)> usable;
    std::function<void(DatabaseHandle& db, qint64 key)> deleteItem;
    // Saves into `copy` every revision of the identity of `key` in kelm.db
    // whose key is not in `skip`.
    std::function<ErrorCodeString(DatabaseHandle& kelm, DatabaseHandle& copy, qint64 key, const QSet<qint64>& skip)>
        copyRevisions;
    // Replaces the row of `key` in `copy` with kelm.db's row (CTs).
    std::function<ErrorCodeString(DatabaseHandle& kelm, DatabaseHandle& copy, qint64 key)> replaceItem;
    // Keys of every revision of the identity of `key` in kelm.db.
    std::function<QVector<qint64>(DatabaseHandle& db, qint64 key)> revisionKeys;

    // Results; an empty table means none travel (CTs).
    QString resultTable;
    QString linkColumn;
    std::function<void(DatabaseHandle& db, qint64 key)> deleteResult;
    std::function<ErrorCodeString(DatabaseHandle& kelm, DatabaseHandle& copy, qint64 resultKey)> copyResult;
    // The results of every revision of a picked item travel (meter sites),
    // not only those of the picked revision.
    bool resultsOfEveryRevision = false;

    const char* getItemsText = "";
    const char* removeResultsText = "";
    const char* removeItemsText = "";
    const char* uploadItemsText = "";
    const char* uploadResultsText = "";
};
