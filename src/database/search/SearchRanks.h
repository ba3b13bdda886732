#pragma once

#include "core/ErrorCodeString.h"
#include "database/search/SearchCatalogue.h"
#include "database/search/SearchCosts.h"

#include <QString>

struct sqlite3;

// The ranks of the search tables' rows, their places in the kind's first
// order, and the trigram index the ranks key: the rows unranked given
// ranks between their neighbours' (room made where there is none), their
// texts indexed and taken out. The making and the upkeep both rank with
// these.
class SearchRanks
{
public:
    using Kind = SearchCatalogue::Kind;

    // Ranks the making gives are at most this far apart, so that rows saved
    // later find room between their neighbours. The trigram index keeps each
    // posting's distance from the one before in as few bytes as it needs:
    // two below 2^14, so a row's distance from the next made one takes two
    // (at 2^20 it took three).
    static constexpr qint64 kRankGap = (qint64(1) << 14) - 1;
    // A kind whose rows would take ranks past kNarrowBound so far apart is
    // made with them closer (its spacing), down to kLeastGap: a rank below
    // 2^31 takes four bytes in each of the row table's indexes, above it
    // six. Rows saved before its first or after its last are as far apart.
    // (A kind made before spacings were kept has kRankGap.)
    static constexpr qint64 kLeastGap = (qint64(1) << 11) - 1;
    // The next makings keep their ranks below the cost table's bound
    // (SearchCosts::Table::narrowBound), at most this one.
    static constexpr qint64 kNarrowBound = SearchCosts::kNarrowBound;
    // The statement that keeps the spacing of a kind about to be ranked
    // with the rows `rows` (an SQL expression) counts.
    static QString keepSpacing(const Kind& k, const QString& rows);
    // The kind's spacing, an SQL expression, and as read.
    static QString spacing(const Kind& k);
    static ErrorCodeString readSpacing(sqlite3* db, const Kind& k, qint64* gap);
    // Ranks stay inside (-kRankBound, kRankBound). A row waiting for its
    // place holds a rank below them, each new one below the lowest: the row
    // table is keyed by rank, so the ranked rows are in their order and the
    // rows waiting come before all of them, found from the table's start
    // whatever the statistics say.
    static constexpr qint64 kRankBound = qint64(1) << 61;
    static constexpr qint64 kUnrankedTop = -(qint64(1) << 62);
    // The condition that a row of `alias` ("" or "r.") has its place, or
    // waits for it.
    static QString ranked(const QString& alias = QString());
    static QString unranked(const QString& alias = QString());
    // The lowest rank of a waiting row, or kUnrankedTop where none waits
    // below it: the next rows to wait take the ranks below it. (Rows a
    // making fills take the ranks from kUnrankedTop up, after its mark.)
    static QString lowestUnranked(const Kind& k);
    // About the number of the kind's rows: the making gives ranks its
    // spacing apart, and so do the rows saved before the first or after the
    // last.
    static QString listedRows(const Kind& k);
    // Rows given another rank to make room for rows saved between them,
    // since the program started.
    static qint64 reranked();
    // The unranked rows in the kind's first order, each with the ranks of
    // the rows just before and after it, 'u' for an unranked one and NULL
    // where there is none, as the order's indexes find them: one step each,
    // where looking past the unranked rows for a ranked one would read every
    // row of the batch for each.
    // With `fresh` (a table of new rows), the rows of that table, their
    // rowids in the first column.
    static QString unrankedRows(const Kind& k, const QString& fresh = QString());
    // The row table's columns but the rank, quoted, each of `alias` ("" or
    // "r.") when given.
    static QString rowColumns(const Kind& k, const QString& alias = QString());
    // Gives every unranked row of the kind a rank between its neighbours'
    // and indexes it. Neighbours whose ranks are out of their order, or a
    // widening that made no room, put the kind in doubt (ranksInDoubt()).
    // With `fresh`, the rows of that table (of the row table's columns,
    // but the rank) instead, each added to the row table at its rank: none
    // is written twice, first waiting, then moved.
    static ErrorCodeString rankRows(sqlite3* db, const Kind& k, const QString& fresh = QString());
    // The error of a kind whose ranks are not in their order: the kind is
    // made again.
    static bool ranksInDoubt(const ErrorCodeString& error);
    // Adds the indexed texts of the rows picked by `rows` that have ranks.
    // `rankRange`: `rows` is a range of ranks, read in their order.
    static ErrorCodeString indexRows(sqlite3* db, const Kind& k, const QString& rows, bool rankRange = false);
    // The statement that takes the rows picked by `rows` that have ranks out
    // of the index, with the texts they were indexed with.
    static QString unindexRows(const Kind& k, const QString& rows);
    // Takes the rows that temp.kelm_ls_redo lists out of the index with
    // their texts and puts them back with the texts of their new rows in
    // `fresh` (the rowids kelm_ls_redo gives), in one statement: the index
    // then writes one segment for both.
    static QString reindexRows(const Kind& k, const QString& fresh);
    // The rows this thread's saves gave other ranks so far.
    static qint64 movedOnThisThread();
    // The trigram index's rowid of a row of `alias` ("" or "r."): its rank,
    // its place in the kind's first order. Rows get ranks once their kind is
    // made; till then they wait for them and are not in the index.
    static QString indexRowid(const QString& alias = QString());
};
