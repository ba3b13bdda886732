#pragma once

#include "core/ErrorCodeString.h"
#include "database/search/SearchCatalogue.h"

struct sqlite3;

// The search tables' indexes built again once saves grew a kind by a
// quarter since it was made or last tidied: the rows saved between others
// land all over its indexes, whose pages then split and stay a third empty,
// where a build fills them. The pages freed go back to the disk (the files
// the program makes free them incrementally). Done in pieces by the builder
// once the saves have paused, a few indexes a piece.
class SearchTidying
{
public:
    using Kind = SearchCatalogue::Kind;

    // A kind is tidied once its table in kelm.db has this many rows more
    // than it had when the kind was made or last tidied, and a quarter more.
    static constexpr qint64 kSlack = 1000;
    static bool outgrown(qint64 rowsNow, qint64 rowsTidied) { return rowsNow >= rowsTidied + rowsTidied / 4 + kSlack; }

    // The name of the state's row of the kind's rows when it was tidied.
    static QString tidiedRow(const Kind& k);
    // Notes the kind's rows now as tidied (its indexes were just built).
    static ErrorCodeString markTidied(sqlite3* db, const Kind& k);
    // Whether a piece has something to do: a kind outgrown, or pages free.
    static ErrorCodeString wanted(sqlite3* db, bool* wanted);
    // One piece: the next indexes of the first kind outgrown, or else some
    // of the free pages back to the disk. `more`: a piece is left.
    static ErrorCodeString piece(sqlite3* db, bool* more);
};
