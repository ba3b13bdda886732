#pragma once

#include "database/search/SearchCatalogue.h"
#include "database/search/SearchStatementWays.h"

#include <QString>
#include <QStringList>

// The pieces the statements of a listing's search are written from
// (SearchStatements): how texts are compared, the rows and their tests, the
// walks of a page and the samples of the rows.
namespace SearchStatementParts {

using Kind = SearchCatalogue::Kind;

// How the rows' texts are compared: LIKE ${SEARCH_STR}; kelm_has with the
// typed text of a "%text%" pattern without wildcards (the same rows, less
// work a text); kelm_like, LIKE where a text holds ${SEARCH_PIECE}; every
// value LIKE reads for a pattern every text matches ("%", everyValue()).
enum class Compare { Like, Literal, Piece, Every };

// The values "%" matches, as a condition on `value`: every one but NULL,
// and but a blob where LIKE matches none. Blobs sort after every text and
// number, X'' the first of them, so a sort index reads the rest as a range.
QString everyValue(const QString& value);

// The values "%" does not match (NULL, and blobs where LIKE reads none),
// as a condition on `value`.
QString noValue(const QString& value);

Compare compareOf(bool everyText, SearchStatementWays::Text text);

// kelm_like's escape: none, or the template's '\' (finish()).
extern const QString kEscapeSlot;

// The condition that one of `terms` (the texts compared) matches.
QString anyOfTerms(const QStringList& any, Compare compare);

// The condition that one of `columns` matches.
QString anyOf(const QStringList& columns, Compare compare, const QString& alias = QString());

// As anyOf over every searched column, where each but the first is left
// out (NULL) when kelm_unmatched finds that none of its values matches:
// called with constant arguments, it is asked once a statement, before
// the rows are read, and a row then reads only the columns that may match.
// `from`: the columns from that one on.
QString anyOfSearched(const Kind& k, Compare compare, const QString& alias = QString(), int from = 0);

// A column's values, each once, in the order of its sort index, a seek
// each, up to `limit`; `column` as the statement names it, `indexed` the
// index's clause ("INDEXED BY ...").
QString valuesWalkOn(const Kind& k, const QString& column, const QString& indexed, int limit);

QString valuesWalk(const Kind& k, const QString& column, int limit);

// The search asks the first column alone (Kind::criteriaAll 0), or the kind
// has no other.
bool firstColumnAlone(const Kind& k);

// The template's search condition over the row table's columns, for the
// search's criteria (Kind::criteriaAll).
QString matchOf(const Kind& k, Compare compare, const QString& alias = QString());

// matchOf, each column but the first read only when one of its values may
// match (anyOfSearched).
QString matchOfSearched(const Kind& k, Compare compare, const QString& alias = QString());

// matchOfSearched with the first column tested first, apart: a row whose
// first text matches reads no other column.
QString matchOfFirstFirst(const Kind& k, Compare compare);

// The typed text as a phrase of the index, folded as the indexed texts
// are, in the first column alone when the search asks it alone. Over valid
// UTF-8 the phrase finds exactly the texts LIKE '%text%' finds.
QString phraseOf(const Kind& k, const QString& marker);

QString phrase(const Kind& k);

// A pattern's run of plain characters (${SEARCH_PIECE}) as a phrase: the
// rows it finds hold every row the pattern matches.
QString piecePhrase(const Kind& k);

// The postings of a piece few enough to be read in place of the rows: fewer
// than a share kRowsPerPosting of them.
QString postingsCap(const Kind& k);

// The piece's postings in the ranks' order, up to postingsCap and at most
// `atOnce`, read once as the table "kelm_postings" ("rank"): the WITH of a
// statement; and the condition that they are all there, fewer than both.
QString postingsRead(const Kind& k, qint64 atOnce);
QString postingsReadFew(const Kind& k, qint64 atOnce);

// Whether the piece's postings are few enough to be read in place of the
// rows: counted on the index, up to postingsCap.
QString fewPostings(const Kind& k);

extern const QString kShown;

// The date range on the rows of `alias` ("" or "x."); rows without a date
// are in it for kinds that count them as dated at its start; every row is
// for kinds without a range.
QString inRange(const Kind& k, const QString& alias = QString());

// Every row of the kind is shown and in the date range: each a step on the
// index of (hidden, jd), where testing the rows would read them all.
QString everyRowCounts(const Kind& k);

// `select` (rows that pass %1, as many as its limit where %2 holds, else
// none) with %2 true: the rows' texts alone compared where every row counts
// (`match`), else with their own tests too (`tested`). Each row read costs
// about a third less without them.
QString rowsThatCount(bool everyRow, const QString& select, const QString& match, const QString& tested);

// The row table, under the name an owner's extra condition uses.
QString rowRef(const Kind& k);

QString rowName(const Kind& k);

// The rows whose ranks ("rank") `numbers` gives, in its order, each read by
// its rank. The rank is a range of one: on an equality SQLite would first
// read every row into a Bloom filter.
QString rowsByNumber(const Kind& k, const QString& numbers, const QString& columns = QStringLiteral("*"));

QString extra(bool filtered);

// The listing's rows, about (SearchRanks::listedRows()).
QString listedRows(const Kind& k);

QString orderBy(const Kind& k);

// A template without the results page's markers searches every column with
// "\" as its escape and lists no deleted items.
QString finish(const Kind& k, QString sql);

// What a walk of the rows tests on each; `searched`: each column but the
// first read only when one of its values may match (matchOfSearched),
// which is asked before the rows are read: for the walks that read many.
QString walkFilter(const Kind& k, Compare compare, bool filtered, bool searched = false);

// What is left to test of a row the walk in the ranks' order passed
// (walkFilter less `filtered`'s condition): that condition, or nothing.
QString passedFilter(bool filtered);

// The texts of the dates from the range's first day to its last.
extern const QString kFirstDay;

extern const QString kLastDay;

// The rows whose dates the program wrote, from the range's first day to
// its last, on the date order's index.
QString canonDays(const Kind& k);

// The order's values, each once, highest first, each a step back on the
// order's index, and a NULL where they end; with `byDate` only the
// range's days.
QString valuesDown(const Kind& k, bool byDate);

// The rows in the descending order with the keys ascending: each value's
// rows on the order's index (value, key), the values highest first, then
// the rows without a value unless `byDate`. Read backwards, the index
// would give each value's rows in the wrong order, to be sorted again (all
// the rows of a value many rows share). Joined to "kelm_values"
// (valuesDown) in a WITH RECURSIVE; `also` further limits the rows (no
// range on the order's column: the index would be read over the range for
// each value), `limit` (when given) the rows walked. Each value's rows are
// a range of one value: on an equality SQLite would first read the whole
// index into a Bloom filter.
QString rowsDown(const Kind& k, bool byDate, const QString& also, const QString& limit = QString());

// The rows in the descending order with the keys ascending, not by date:
// the order's index read backwards, each value's rows sorted again (few
// when few rows share a value), then the rows without a value in the
// index's order, unsorted however many. `also` and `limit` as for
// rowsDown; the limit keeps the sorted rows' order.
QString rowsBack(const Kind& k, const QString& also, const QString& limit);

// The few rows with other dates that match, up to the page's end.
QString oddRows(const Kind& k, const QString& filter, const QString& also);

// The rows the index finds, sorted in the page's order.
QString sortedRows(const Kind& k, bool filtered, const QString& columns = QStringLiteral("${COLUMNS_LIST}"));

// The last of the first `ranks` ranks, or the highest rank there can be;
// counted on the row table from its first rank.
QString lastOfFirstRanks(const Kind& k, qint64 ranks);

// The ranks of the rows in their order; with `rankFilter`, of those it
// passes. With `searched` (the same
// filter asking which columns may match), the first rows are read with
// `rankFilter` and the others with `searched`, which is asked only when
// the walk gets past them.
QString ranksWalked(const Kind& k, const QString& rankFilter, const QString& searched);

// The walk's matches fill the page (walkOr's "walked").
extern const QString kWalkFilled;

// The first `budget` rows of the order (a walk's), read as `read` says;
// `rankFilter` and `rankFilterSearched` as for ranksWalked (Read::Ranks).
QString walkedFirst(const Kind& k, bool byDate, const QString& budget, SearchStatementWays::Read read,
                    const QString& rankFilter = QString(), const QString& rankFilterSearched = QString());

// The page of the matches (`filter`) among the order's first `budget` rows:
// it has fewer rows than the page asks when they do not hold them.
QString walkedPage(const Kind& k, bool byDate, const QString& filter, const QString& budget,
                   SearchStatementWays::Read read);

// The page of a walk of the order's first `budget` rows. `filter`: what
// each row the walk reads must pass (when given). With `filling`, the page
// when its matches fill it, else no row (a way that gives up: the one in
// its place reads the rest); without, the walk reads every row (no budget)
// and its matches are the page. `withs`: CTEs the budget or the filter
// name ("name AS (...), " each).
QString walkOr(const Kind& k, bool dateOrder, const QString& filter, const QString& budget, SearchStatementWays::Read read,
               bool filling, const QString& rankFilter = QString(), const QString& rankFilterSearched = QString(),
               const QString& withs = QString());

// The page of `rows` (the matching rows, in any order), sorted; `withs` as
// for walkOr.
QString restPage(const Kind& k, const QString& rows, const QString& withs);

// kSampled of the rows, their ranks spread evenly over them: a seek each
// (no index, which a condition on the sample could have chosen).
QString sampledRows(const Kind& k);

// The first column's rows that "%" does not match (no text), on its sort
// index `index`: the ends of its order. A row table of the sources' own
// rows has none.
QString firstMissesOf(const Kind& k, const QString& index);

} // namespace SearchStatementParts
