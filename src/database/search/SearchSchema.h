#pragma once

#include "core/ErrorCodeString.h"
#include "database/search/SearchCatalogue.h"

#include <QString>
#include <QStringList>

struct sqlite3;

// The tables of the search file: their statements, and the check that the
// file holds nothing but what the program makes there.
class SearchSchema
{
public:
    using Kind = SearchCatalogue::Kind;

    // The state's counts and the list of what is to make (kept while making).
    static QString stateTablesSql(bool ifMissing);
    // A kind's rows in its first order, while they are ranked.
    static QString orderTableSql(const Kind& k);
    // The kind's tables, empty, with their indexes: they are filled a few
    // items at a time afterwards.
    static ErrorCodeString createKindTables(sqlite3* db, const Kind& k);
    // The trigram index's columns, c0 to cN, one per searched column.
    static QStringList indexColumns(const Kind& k);
    // The search tables in `schema`, to drop; with the mark when `mark`.
    static QStringList allTables(sqlite3* db, const QString& schema, bool mark);
    // The kind's tables are of the current layout.
    static bool currentLayout(sqlite3* db, const Kind& k);
    // The search file holds tables of the layout before this one.
    static bool earlierLayout(sqlite3* db);
    // Drops the descending sort indexes that the layout before this one
    // made and this one does not, those alone; in a write transaction.
    static ErrorCodeString dropEarlierSortIndexes(sqlite3* db);
    // The search file's schema cookie, -1 when it is not attached.
    static int schemaVersion(sqlite3* db);
    // The search file holds nothing but what the program makes there: no
    // trigger, no view, no table or index of another name or definition.
    static bool ownSchema(sqlite3* db);
    // Drops everything in the search file, triggers and views first; in a
    // write transaction.
    static ErrorCodeString clear(sqlite3* db);
};
