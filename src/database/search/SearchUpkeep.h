#pragma once

#include "core/ErrorCodeString.h"
#include "database/search/SearchCatalogue.h"

#include <QHash>
#include <QSet>
#include <QString>

struct sqlite3;

// The upkeep of the search tables inside a write transaction: the items a
// save touched are computed again, their rows ranked between their
// neighbours and indexed.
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
    // mark moves and `remake` is set.
    static ErrorCodeString catchUp(sqlite3* db, const ChangedRows& changed, qint64 counter, bool* remake = nullptr);

    // Ranks the making gives are this far apart, so that rows saved later
    // find room between their neighbours. The trigram index keeps each
    // posting's distance from the one before in as few bytes as it needs:
    // three up to 2^21.
    static constexpr qint64 kRankGap = qint64(1) << 20;
    // Rows given another rank to make room for rows saved between them,
    // since the program started.
    static qint64 reranked();

    // The rows made again for the pending items beside the rows they
    // replace, where they keep those rows' places.
    static QString keptRowsPairing(const Kind& k);
    // The unranked rows in the kind's first order, each with the ranks of
    // the rows just before and after it, 'u' for an unranked one and NULL
    // where there is none, as the order's indexes find them: one step each,
    // where looking past the unranked rows for a ranked one would read every
    // row of the batch for each.
    static QString unrankedRows(const Kind& k);
    // The connection's temporary tables of the upkeep.
    static ErrorCodeString ensureTempTables(sqlite3* db);
    // Recomputes the items listed in temp.kelm_ls_pend; their rows are
    // ranked and indexed when `rank` (the kind is made).
    static ErrorCodeString redoItems(sqlite3* db, const Kind& k, bool rank);
    // Gives every unranked row of the kind a rank between its neighbours'
    // and indexes it. Neighbours whose ranks are out of their order, or a
    // widening that made no room, put the kind in doubt (ranksInDoubt()).
    static ErrorCodeString rankRows(sqlite3* db, const Kind& k);
    // The error of a kind whose ranks are not in their order: the kind is
    // made again.
    static bool ranksInDoubt(const ErrorCodeString& error);
    // Adds the indexed texts of the rows picked by `rows` that have ranks.
    // `rankRange`: `rows` is a range of ranks, read in their order.
    static ErrorCodeString indexRows(sqlite3* db, const Kind& k, const QString& rows, bool rankRange = false);
    // The kind's statistics were made on a table less than half its size
    // now, and kStatsSlack rows less at least: a save that adds rows to it
    // makes them again.
    static constexpr qint64 kStatsSlack = 1000;
    static ErrorCodeString statsOutgrown(sqlite3* db, const Kind& k, bool* outgrown);
    // The trigram index's rowid of a row of `alias` ("" or "r."): its rank,
    // its place in the kind's first order. Rows get ranks once their kind is
    // made; till then they are not in the index.
    static QString indexRowid(const QString& alias = QString());
};
