#pragma once

#include "core/ErrorCodeString.h"
#include "database/search/SearchCatalogue.h"

#include <QVector>

struct sqlite3;

// The merging of a kind's trigram index: a search reads each of its
// segments, so the making and the saves keep them few, a little at a time
// (the index's own merging of a crowded level takes tens of milliseconds in
// one save).
class SearchMerging
{
public:
    using Kind = SearchCatalogue::Kind;

    // A level of the index: the segments being merged, its segments, and
    // the leaf pages they hold.
    struct Level
    {
        qint64 merging = 0, segments = 0, pages = 0;
    };
    // What a save's merge writes: `steps` steps (0: none), at most `leaves`
    // leaves (-1: as its steps write).
    struct SaveMerge
    {
        qint64 steps = 0;
        qint64 leaves = -1;
    };
    // The merge of a save that gave the index's `levels` `own` leaves, of
    // `since` gained since its last merge; `moved` as for mergeAsWritten().
    static SaveMerge saveMerge(const QVector<Level>& levels, qint64 own, qint64 since, bool moved);

    // While the kind is made, its index (a segment a piece) merges a level
    // once it holds as many segments as the saves merge it at, and never a
    // whole level in one piece; the first save's merge turns that off again.
    static ErrorCodeString mergeWhileMade(sqlite3* db, const Kind& k);
    // At a kind's making's end: merges the index's first level (the last
    // pieces' segments, each a search reads) into one segment of the level
    // above, writing about `pages` leaves a call; the levels above are left
    // as they are. `merged`: it wrote, and may have more to write.
    static ErrorCodeString mergeFirstLevel(sqlite3* db, const Kind& k, qint64 pages, bool* merged);
    // Merges the index for the pages it gained since its last merge;
    // `moved`: the save gave rows other ranks (SearchRanks::movedOnThisThread());
    // a small one leaves its merge to the next save. A merge of a level
    // larger than the saves merge (SearchCosts::Table::savesMergeLeaves) is
    // left to the builder's pause: `owed` is set then.
    static ErrorCodeString mergeAsWritten(sqlite3* db, const Kind& k, bool moved, bool* owed = nullptr);
    // Whether the index's next merge is one left to the builder.
    static bool mergeOwed(sqlite3* db, const Kind& k);
    // A piece of the builder's: the merge left to it, for about `ms`.
    static ErrorCodeString mergePiece(sqlite3* db, const Kind& k, qint64 ms);
};
