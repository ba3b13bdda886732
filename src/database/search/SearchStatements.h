#pragma once

#include "database/search/SearchCatalogue.h"
#include "database/search/SearchStatementWays.h"

#include <QString>

// The statements of a listing's search over the search tables, one a way
// (SearchPlanner chooses). Markers as in the templates: ${SEARCH_STR} the
// pattern, ${SEARCH_LITERAL} the typed text of a "%text%" search without
// wildcards, ${SORT_INDEX} "INDEXED BY ..." for the order's index.
// `filtered`: the owner's ${EXT_CONDITION} applies too.
class SearchStatements
{
public:
    using Kind = SearchCatalogue::Kind;

    // How the rows' texts are read and how a page reads its order's index
    // (SearchStatementWays).
    using Text = SearchStatementWays::Text;
    using Read = SearchStatementWays::Read;

    // What the listing's sample of its rows (kSampled of them, spread over
    // their ranks; listingFacts) says of a text, as the planner read it.
    struct Sampled
    {
        // At most one sampled row in kSampleShare misses in the first
        // column; at most one in kFirstFirstShare.
        bool firstFew = false;
        bool firstFirst = false;
        // The searched columns (bit i for column i) of few texts in which at
        // most one sampled row in kSampleShare misses.
        qint64 fewColumns = 0;
    };

    // The facts of a listing its searches are planned from, one row: the
    // searched texts of a sample of the rows ("sample", kSampled of them
    // spread over their ranks: a JSON array of one array a row, NULL for
    // a value LIKE reads as none), the searched columns (bit i for column
    // i, not the first) whose values are few texts ("valuedColumns"), and,
    // with `firstMisses`, the rows whose first text "%" does not match, up
    // to one more than a share kOddShare of the rows ("firstMisses").
    static QString listingFacts(const Kind& k, bool firstMisses);

    // The most characters of a typed text whose starts a count steps over on
    // the first column's sort index (`startCases`, below).
    static constexpr int kStartChars = 24;
    // The count ("numRecords") of the rows the trigram index finds for a
    // typed text of 3 characters or more, and the rows of the listing
    // ("listedRows", about), as every count gives them. `everyRow`: every
    // row is shown and in the date range (as everyRowOnly ends it), and
    // none is read to test it; there, with `startCases` (an ASCII typed text, as for
    // countByScan), the rows less those whose first text misses when
    // nearly every first text holds it, where `firstFew` (the planner's
    // sample says so).
    static QString countByIndex(const Kind& k, bool filtered, int startCases = 0, bool firstFew = false,
                                bool everyRow = false);
    // The rows a value holds, about, at the top of the descending order
    // (${ORDER_BY_COLUMN} on ${SORT_INDEX}; `byDate`: from the range's last
    // day); NULL when no row has a value there.
    static QString orderTies(const Kind& k, bool byDate);
    // The count of any other search: the rows read and compared
    // (`everyText`: a pattern that every text matches, "%", counted by
    // countOfAll where not `filtered`). With `everyRow` (every row shown and in the date range, as everyRowOnly
    // ends it; not `filtered`), only the texts are read, and with `startCases` (a
    // Literal text of ASCII characters: the ways of writing it, one for
    // each case of each of its letters, so 2 to the number of them), the
    // first texts that start with it are not read one by one; the
    // searched columns of `sampled.fewColumns` are tried as columns of few
    // texts (each one's values read). The ways the sample of the rows
    // chooses are those `sampled` gives.
    static QString countByScan(const Kind& k, bool everyText, bool filtered, Text text, int startCases,
                               const Sampled& sampled, bool everyRow = false);
    // The count of "%" (every row with a text), the listing's first as its
    // page opens, with the rows whose first text it does not match
    // ("firstMisses"; with `byTexts`, up to one more than a share
    // kOddShare of the rows). With `everyRow` (everyRowOnly): the rows
    // less those misses, plus those of them with another text; with
    // `byTexts` (the misses are many), every row's texts read. Else every
    // row read and tested. Its statement is a tenth of the whole count's,
    // whose first build and prepare cost more than any of its ways here.
    static QString countOfAll(const Kind& k, bool byTexts, bool everyRow = false);
    // The count of a Piece text whose run has 3 characters or more (as for
    // countByScan), from the run's postings, their rows' texts compared:
    // asked where fewPostingsLook finds them few. With `readAtOnce`, without
    // the look: the first postings, up to as many, are read once, and the
    // count gives no row where they are not all of them (or not few).
    static QString countOfPostings(const Kind& k, bool filtered, qint64 readAtOnce = 0);
    // Whether the run's postings are few enough to be read in place of the
    // rows (up to a share kRowsPerPosting of the rows): "look" 1 or 0.
    static QString fewPostingsLook(const Kind& k);
    // The count of a table of few rows: every row read and compared as the
    // template's LIKE scan compares it (with `everyRow`, not `filtered`,
    // the texts alone), right on a table of any size, and a small text to
    // prepare.
    static QString countOfFewRows(const Kind& k, bool filtered, bool everyRow = false);
    // The condition, to end a count made with `everyRow`, that every row of
    // the kind is shown and in the date range (" WHERE ..."): where a save
    // made it false the count gives no row, in the same read, and the way
    // that tests the rows answers in its place.
    static QString everyRowOnly(const Kind& k);
    // A page in rank order (the listing's first order): the first `ranks`
    // ranks (at least 1) tested as a walk tests them, then the index's
    // postings past them.
    static QString pageByPostings(const Kind& k, bool filtered, qint64 ranks);
    // A page of the rows the index finds, sorted in the page's order.
    static QString pageSorted(const Kind& k, bool filtered);
    // A page from the walk of the order's index past the rows that do not
    // match. `byDate`: the order is the date column.
    static QString pageWalk(const Kind& k, bool byDate, bool everyText, bool filtered, Read read = Read::Plain,
                            Text text = Text::Pattern);
    // The page of the matches among the order's first `walkRows` rows, for a
    // text the index finds (${SEARCH_LITERAL} compared as a Literal text
    // is): fewer rows than the page asks when they do not hold it, and then
    // the sorted page (pageSorted, or pageOfTexts) answers in its place.
    static QString pageWalkedFirst(const Kind& k, bool byDate, bool filtered, qint64 walkRows, Read read = Read::Plain);
    // The sorted page of a text the index finds whose matches are many, in
    // the order of a searched column (no owner's condition, not the date
    // order): every row's texts read in turn in the ranks' order rather
    // than each match through the postings. `firstOften`:
    // the planner's sample says the first texts hold the text often.
    // `everyRow`: made for every row shown and in the date range
    // (everyRowLook says so), the texts alone compared; else each row
    // tested.
    static QString pageOfTexts(const Kind& k, bool firstOften = false, bool everyRow = false);
    // The page of a text the index cannot find in the ranks' order: the
    // walk of every row in the ranks' order, its matches the page
    // (pageOfRunPostings in its place where a piece's
    // postings are few).
    static QString pageRanksWalked(const Kind& k, bool filtered, Text text);
    // The page of a walk of one in `rowsPerWalked` of the order's rows
    // (`everyRowWalked`: every row, for a table of few rows) where its
    // matches fill the page, else no row; for a text the index cannot find,
    // in another order than the ranks'. pageScanned answers in its place.
    // `valuedOrder`: the order is a searched column other than the first,
    // not the date's, whose values, when few, are tested before its rows.
    // `fewMatches`, `fewValues` and `othersMany`: the planner's sample says
    // the matches are few (at most one sampled row in kFewMatchesShare; the
    // walk is then shorter), the order's values may be (at most one in
    // kSampledPerValue of its rows a value), and more than one sampled row
    // in kRowsPerOtherRead matches with an order value that does not.
    static QString pageWalkedAhead(const Kind& k, bool byDate, bool filtered, Text text, qint64 rowsPerWalked,
                                   Read read = Read::Plain, bool everyRowWalked = false, bool valuedOrder = false,
                                   bool fewMatches = false, bool fewValues = false, bool othersMany = false);
    // The same page from every match sorted, right on its own: every row
    // read, or, where the matches are few, only those that pass, read
    // again by their ranks; in the order of few values, the rows of those that
    // hold the text and the others' before them. `everyRow` as for
    // pageOfTexts, where the rows are read in the ranks' order (the
    // matches few, or in the order of few values).
    static QString pageScanned(const Kind& k, bool filtered, Text text, Read read = Read::Plain, bool valuedOrder = false,
                               bool fewMatches = false, bool fewValues = false, bool othersMany = false,
                               bool everyRow = false);
    // Whether every row of the kind is shown and in the date range, as
    // everyRowOnly asks it: "look" 1 or 0.
    static QString everyRowLook(const Kind& k);
    // The page in the ranks' order of a Piece text whose run has 3
    // characters or more (as for countByScan), from the run's postings, in
    // that order, each posting's row read by its rank and tested: asked where fewPostingsLook says they are few, the
    // ranks' walk (pageRanksWalked) else. With `readAtOnce`, without the
    // look: the first postings, up to as many, are read once, and the page
    // gives no row where they are not all of them (or not few).
    static QString pageOfRunPostings(const Kind& k, bool filtered, Text text, qint64 readAtOnce = 0);
    // A page of the template's rows in its first order read straight from
    // kelm.db (Kind::streamValues), without the search tables: the items'
    // index walked in order, each revision kept when it is its item's
    // latest, listed and matching, until the page is full. `columns` are
    // the page's (${COLUMNS_LIST} as the template names them); "" when one
    // is not the kind's or the kind has no such form. A Literal text is
    // compared as for the search tables (kelm_has), any other as Pattern.
    static QString pageStreamed(const Kind& k, const QStringList& columns, bool descending,
                                Text text = Text::Pattern);
    // kelm_unmatched's statement: 1 when the kind's searched column
    // `column` (not the first) holds few values, all texts, none of which a
    // row's text compared as `text` matches (?1 the pattern, ?2 its piece
    // or its typed text), else 0; "" when the column has no sort index.
    static QString unmatchedValues(const Kind& k, int column, Text text);
};
