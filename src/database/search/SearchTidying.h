#pragma once

#include "core/ErrorCodeString.h"
#include "database/search/SearchCatalogue.h"

struct sqlite3;

// The search tables' indexes built again once saves grew a kind by a
// quarter since it was made or last tidied (or by a sixteenth in a file
// over its share of the disk): the rows saved between others land all
// over its indexes, whose pages then split and stay a third empty,
// where a build fills them; and, once a kind is made, the indexes its making
// kept up row by row (settling). The pages freed go back to the disk (the
// files the program makes free them incrementally). Done in pieces by the
// builder once the saves have paused, a few indexes a piece; before them,
// the merges of a trigram index the saves leave (SearchMerging).
class SearchTidying
{
public:
    using Kind = SearchCatalogue::Kind;

    // A kind is tidied once its table in kelm.db has this many rows more
    // than it had when the kind was made or last tidied, and a quarter more.
    static constexpr qint64 kSlack = 1000;
    static bool outgrown(qint64 rowsNow, qint64 rowsTidied) { return rowsNow >= rowsTidied + rowsTidied / 4 + kSlack; }
    // Or a sixteenth more, while the search file's pages are more than this
    // many times kelm.db's: so the tidying of a file over that share follows
    // its growth, and one that stays over it (small files, long texts) is
    // tidied at most sixteen times as its kind doubles.
    static constexpr qint64 kShareOfMain = 3;
    static bool grown(qint64 rowsNow, qint64 rowsTidied) { return rowsNow >= rowsTidied + rowsTidied / 16 + kSlack; }

    // The rows of the kind's table in kelm.db: those its statistics saw (the
    // first figure of each index's), those now as the state counts them
    // (`counted` when it does), and those when the kind was made or last
    // tidied (for a file made before that was marked: those the statistics
    // saw). Asked inside a transaction that has read the file's schema.
    struct Rows
    {
        qint64 seen = 0;
        qint64 now = 0;
        qint64 tidied = 0;
        bool counted = false;
    };
    static ErrorCodeString rowsOf(sqlite3* db, const Kind& k, Rows* rows);
    // Whether a kind of those rows is to be tidied: outgrown, or grown in a
    // file over its share. `whole`: the free pages a piece gives back count
    // (a save asks so: a piece gives those back before it builds indexes
    // for the share); else only the pages in use. Where a page count cannot
    // be read, its error is returned and `due` is no answer: the caller
    // decides (a piece stops, a save leaves it to the builder).
    static ErrorCodeString due(sqlite3* db, const Rows& rows, bool whole, bool* due);
    // Notes the kind's rows now as tidied (its indexes were just built).
    static ErrorCodeString markTidied(sqlite3* db, const Kind& k);
    // Notes a kind just made as tidied, and has the indexes its making kept
    // up row by row (the rows' keys, the items') built again once the saves
    // pause: filled in no order, their pages are a tenth to a quarter empty.
    static ErrorCodeString markMade(sqlite3* db, const Kind& k);
    // Whether a piece has something to do: a kind outgrown or just made, or
    // pages free.
    static ErrorCodeString wanted(sqlite3* db, bool* wanted);
    // One piece: the next indexes of the first kind outgrown or just made,
    // or else some of the free pages back to the disk. `more`: a piece is left.
    static ErrorCodeString piece(sqlite3* db, bool* more);
};
