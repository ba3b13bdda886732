#pragma once

#include "core/ErrorCodeString.h"
#include "database/search/SearchCatalogue.h"

struct sqlite3;

// The merging of a kind's trigram index: a search reads each of its
// segments, so the making and the saves keep them few, a little at a time
// (the index's own merging of a crowded level takes tens of milliseconds in
// one save).
class SearchMerging
{
public:
    using Kind = SearchCatalogue::Kind;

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
