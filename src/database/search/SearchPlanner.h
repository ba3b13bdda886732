#pragma once

#include "database/search/SearchCatalogue.h"
#include "database/search/SearchCosts.h"
#include "records/KeyValues.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>
#include <vector>

// Chooses how a listing's search reads the search tables, from what it
// knows: the typed text's length and wildcards, the order, and what the
// listing's counts and its facts told and the table keeps (the rows found
// and listed, the order's ties, the rows without a first text, the columns
// of few texts, a sample of the rows' texts). The facts are read by a way
// of their own, asked before the first search that needs one not known.
// Each way is one short statement (SearchStatements); what a kept fact
// chooses costs time alone when the rows changed since, never a row.
class SearchPlanner
{
public:
    using Kind = SearchCatalogue::Kind;

    // What the listing's counts and its facts told of its rows, as the
    // search statements give them in their result columns; kept by the
    // listing's query between its searches and handed back to the planner,
    // which alone reads them.
    struct Facts
    {
        // The listing's rows (a count's "listedRows"); negative while
        // unknown.
        qint64 listed = -1;
        // The rows a value holds at the top of a descending order, about
        // (a count's "orderTies"); negative while unknown.
        double orderTies = -1;
        // The rows whose first text "%" does not match, as the last count of
        // "%" gave them ("firstMisses", up to one more than a share of the
        // rows when many); negative while unknown.
        qint64 firstMisses = -1;
        // Whether every row was shown and in the date range at the last
        // count ("everyRow"): 1 or 0; negative while unknown. Where it was
        // not, a count tests the rows without trying the way of every row
        // first.
        int everyRow = -1;
        // The searched columns whose values are few texts (bit i for column
        // i), as the listing's facts gave them ("valuedColumns"); negative
        // while unknown (none is tried).
        qint64 valuedColumns = -1;
        // The searched texts of a sample of the rows (one list a row, a
        // null text for none), as the listing's facts gave it ("sample", a
        // JSON array of arrays); `sampled` false while unknown (no way it
        // chooses is taken).
        bool sampled = false;
        QVector<QStringList> sample;

        // These facts after a count whose rows are `rows` (one row, else
        // none is read): the listing's rows and the order's ties as it gave
        // them, else unknown; whether every row counted and the first
        // column's misses where it gave them, else as before. A count that
        // gave the misses (of "%", the whole list) has the columns of few
        // texts and the sample read again.
        Facts counted(const KeyValueArray& rows) const;
        // These facts with those of the listing's facts' rows (`rows`, one
        // row, else none is read) that they do not hold: the first
        // column's misses, the columns of few texts, the sample.
        Facts withListing(const KeyValueArray& rows) const;
    };

    struct Search
    {
        // As bound to ${SEARCH_STR}.
        QString searchString;
        // The order column as used, and its direction.
        QString order;
        bool descending = true;
        // The owner's ${EXT_CONDITION} applies.
        bool filtered = false;
        // The rows the count found; negative while unknown.
        qint64 found = -1;
        // What the listing's counts and facts told.
        Facts facts;
        // The rows up to the page's end (offset and limit).
        qint64 pageEnd = 0;
    };

    // A listing's query as its page asks it.
    struct Query
    {
        // The listing's template, and the markers of its own the page fills.
        QString sqlTemplate;
        QStringList markers;
        // ${CRITERIA_ALL} as bound where the template has it: 1 every
        // searched column, 0 the first alone; any other value is left to the
        // template.
        QVariant criteriaAll;
        // The file has the search tables; kelm.db's own indexes, while they
        // do not answer (SearchConnection::mainIndexes()).
        bool localSearch = false;
        QStringList mainIndexes;
        // The page's columns, and its rows.
        QStringList columns;
        int perPage = 100;
        Search search;
        // The plan's searches ahead are wanted too.
        bool ahead = false;
        // The count's way, and the page's, are wanted (the other is left the
        // template's).
        bool wantCount = true;
        bool wantPage = true;
        // The plan's facts alone are wanted (of the count and page wanted).
        bool factsAlone = false;
    };

    // A way's statement and its name, as a search's log line gives it; a
    // way without a statement is the template's.
    struct Way
    {
        Way() = default;
        Way(const QString& name, const QString& sql) : name(name), sql(sql) {}

        QString name;
        QString sql;
        // A page's way that may give up (a walk of a share of the rows): when
        // its rows do not fill the page, this way answers in its place.
        std::shared_ptr<const Way> unfilled;
        // A page's way that gives up with no row: any row it gives answers.
        bool anyRows = false;
        // A way asked where a look at the search tables for its text says
        // so (its "look" 1); else `otherwise` answers in its place.
        std::shared_ptr<const Way> look;
        std::shared_ptr<const Way> otherwise;
    };

    // How a query is answered.
    struct Plan
    {
        // The text searched for (${SEARCH_STR}).
        QString searchString;
        // The listing's facts (listingFacts), where the count or the page
        // wanted would be chosen from one not known: asked first, and
        // kept, the count and page are planned again with them. None else.
        Way facts;
        Way count;
        Way page;
        // The order's index, for ${SORT_INDEX}; "" for none.
        QString sortIndex;
        // ${SEARCH_LITERAL} and ${SEARCH_PIECE}.
        QVariant literal;
        QVariant piece;
        // The page's statement is chosen from the count's rows: always for
        // a template's (its page is asked with the rows found) but one read
        // straight off the items' index, never for a page from the search
        // tables in the listing's first order or of a text the index does
        // not find.
        bool pageNeedsCount = true;
        // The searches of the search tables that a keystroke typed on at
        // the end of the search text asks next (a letter, or any other
        // character a count takes as a digit), of a text ending in "%": each
        // text's count, and its first page where that comes before the
        // count (asked with nothing counted, on the first page), each
        // statement once and none that this query asks (a way without a
        // name is not asked). Prepared ahead, the first search of each such
        // text finds them made.
        std::vector<Plan> ahead;
    };
    static Plan plan(const Query& query);

    // The trigram index finds the typed text (3 characters or more, no
    // wildcard), or the rows are read and compared; every text matches a
    // pattern of "%" alone (the whole list).
    enum class Path { Index, Scan, Everything };
    // WalkOrSorted: the walk of a budget of the order's rows, and when it
    // does not fill the page the sorted rows in its place (when they are
    // many, in an order of a searched column, every row's texts read in
    // turn); WalkOrScanned: the walk when it fills the page, else
    // every row read and the matches sorted (a text the index cannot find;
    // in the ranks' order, the walk of every row).
    enum class PageWay { Postings, Sorted, Walk, WalkOrSorted, WalkOrScanned };

    // The typed text of a "%text%" search without wildcards in it; NULL for
    // any other search (${SEARCH_LITERAL}).
    static QVariant literalOf(const Kind& k, const QString& searchString);
    // The longest run of a pattern's characters without wildcards, which
    // every text the pattern matches holds, for a pattern with wildcards
    // in it; NULL for any other (${SEARCH_PIECE}).
    static QVariant pieceOf(const Kind& k, const QString& searchString);
    static Path pathOf(const Kind& k, const QString& searchString);
    static PageWay pageWayOf(const Kind& k, const Search& search);
    // The page's way depends on the rows the count finds (a page in
    // another order than the first, of a text the index finds).
    static bool pageNeedsCount(const Kind& k, const Search& search);
    // The ways' names. A count's way without the owner's condition is made
    // for every row shown and in the date range, and gives no row where in
    // its read they are not; or it tests each row (its name's "rows
    // tested").
    static constexpr char kCountByIndex[] = "count by index";
    static constexpr char kCountByIndexTested[] = "count by index, rows tested";
    static constexpr char kCountByScan[] = "count by scan";
    static constexpr char kCountByScanTested[] = "count by scan, rows tested";
    static constexpr char kCountOfPostings[] = "count of postings";
    static constexpr char kLookAtPostings[] = "look at the postings";
    static constexpr char kCountOfAll[] = "count of all";
    static constexpr char kCountOfAllTested[] = "count of all, rows tested";
    static constexpr char kCountOfAllByTexts[] = "count of all by the texts";
    static constexpr char kCountOfAllByTextsTested[] = "count of all by the texts, rows tested";
    static constexpr char kCountOfFewRows[] = "count of few rows";
    static constexpr char kCountOfFewRowsTested[] = "count of few rows, rows tested";
    static constexpr char kPageOfPostings[] = "page of postings";
    static constexpr char kPageOfRunPostings[] = "page of the run's postings";
    static constexpr char kPageSorted[] = "page sorted";
    static constexpr char kPageWalked[] = "page walked";
    static constexpr char kPageWalkedFirst[] = "page walked first";
    static constexpr char kPageOfTexts[] = "page sorted from the texts";
    static constexpr char kPageOfTextsTested[] = "page sorted from the texts, rows tested";
    static constexpr char kPageWalkedOrScanned[] = "page walked or scanned";
    // A text the index cannot find, in another order than the ranks': the
    // walk of a share of the order's rows (of every row where the last
    // count found few), and where its matches do not fill the page, every
    // match sorted.
    static constexpr char kPageWalkedAhead[] = "page walked ahead of the scan";
    static constexpr char kPageWalkedWholeAhead[] = "page walked whole ahead of the scan";
    static constexpr char kPageScanned[] = "page scanned";
    static constexpr char kPageScannedTested[] = "page scanned, rows tested";
    // A page's way made for every row shown and in the date range is asked
    // where this look says they are; else its twin that tests the rows.
    static constexpr char kLookAtEveryRow[] = "look at every row";
    static constexpr char kPageStreamed[] = "page streamed";
    static constexpr char kFactsOfTheListing[] = "facts of the listing";
    static constexpr char kCountOfTemplate[] = "count of the template";
    static constexpr char kPageOfTemplate[] = "page of the template";
    static QString nameOf(PageWay way);

    // The listing's facts where a count (`count`) or a page (`page`) of
    // `search`, as count() and page() plan them, would be chosen from one
    // it does not hold; no way else.
    static Way facts(const Kind& k, const Search& search, bool count, bool page);
    static Way count(const Kind& k, const Search& search);
    static Way page(const Kind& k, const Search& search);
    // The template's page read straight from kelm.db
    // (SearchStatements::pageStreamed) for a page in the kind's first
    // order, either way, without an owner's condition; no statement for
    // any other.
    static Way streamedPage(const Kind& k, const Search& search, const QStringList& columns);
    // The rows of the order a WalkOrSorted page walks before it sorts (the
    // cost table's walkRows, where it sets them).
    static qint64 walkRowsOf(const Search& search, bool down = false);
    // The same walk when the matches are many (a fifth of the rows or
    // more), in an order of a searched column: the texts read after it cost
    // about the LIKE scan, so it is kept short.
    static qint64 manyWalkRowsOf(const Search& search, bool down = false);
};
