#pragma once

#include "core/ErrorCodeString.h"
#include "database/search/SearchCatalogue.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

struct sqlite3;

// The upkeep of the search tables inside a write transaction: the items a
// save touched are computed again, their rows ranked between their
// neighbours and indexed (SearchRanks).
class SearchUpkeep
{
public:
    using Kind = SearchCatalogue::Kind;

    // Rows inserted, deleted or updated since the last catch-up, by table,
    // and the number of rows each table gained (negative when it lost).
    struct ChangedRows
    {
        QHash<QString, QSet<qint64>> rows;
        QHash<QString, qint64> added;
        QSet<QString> removed;
        void clear()
        {
            rows.clear();
            added.clear();
            removed.clear();
        }
    };
    // Brings the tables up to date inside the open write transaction with
    // the rows in `changed`. Nothing when the file has no search tables;
    // when the attached ones are not the file's own (not paired at
    // `counter`, kelm.db's at the transaction's start), only the file's
    // mark moves and `remake` is set. `tidy` is set when a kind the save
    // added rows to is due for tidying (SearchTidying).
    static ErrorCodeString catchUp(sqlite3* db, const ChangedRows& changed, qint64 counter, bool* remake = nullptr,
                                   bool* tidy = nullptr);


    // The rows made again for the pending items beside the rows they
    // replace, where they keep those rows' places.
    static QString keptRowsPairing(const Kind& k);
    // The connection's temporary tables of the upkeep.
    static ErrorCodeString ensureTempTables(sqlite3* db);
    // Recomputes the items listed in temp.kelm_ls_pend; their rows are
    // ranked and indexed when `rank` (the kind is made). `listed` is the
    // number of items listed (-1: not counted); 0 when none of the tables
    // the item table is made from changed, which then stays as it is.
    static ErrorCodeString redoItems(sqlite3* db, const Kind& k, bool rank, qint64 listed = -1);
    // The kind's statistics were made on a table less than half its size
    // now, and kStatsSlack rows less at least: a save that adds rows to it
    // makes them again.
    static constexpr qint64 kStatsSlack = 1000;
    // `untidy`, when given: the kind is due for tidying (SearchTidying), or
    // its file's share could not be read (the builder's look reads it again).
    static ErrorCodeString statsOutgrown(sqlite3* db, const Kind& k, bool* outgrown, bool* untidy = nullptr);
    // Has the kind made again from the start by the next pieces of the
    // making (the others stay as they are): its tables are found in doubt.
    // Until it is made, the searches run their templates.
    static ErrorCodeString remakeKind(sqlite3* db, const Kind& k);
    // Lists every kind in the making's list (kelm_search_make): those tagged
    // in `remake` to be made from the start, the others as made.
    static ErrorCodeString listKinds(sqlite3* db, const QStringList& remake);
    // How far a kind is made: -1 when the file is not being made, else the
    // making's "done" of it.
    static int kindDone(sqlite3* db, const Kind& k);
};
