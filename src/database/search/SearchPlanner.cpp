#include "database/search/SearchPlanner.h"

#include "database/search/SearchStatements.h"

#include <QVector>

#include <atomic>

namespace {

std::atomic<qint64> sortUpTo{0};
std::atomic<qint64> walkRows{-1};

// The walk's budget: a share of the rows found. A walked row costs about
// twice a sorted one, so a walk that gives up costs about half the sort.
constexpr qint64 kFoundPerWalked = 4;
// A text the index cannot find: the share of the order's rows its page
// walks before it reads every row and sorts the matches; a walked row costs
// a few rows of a scan.
constexpr qint64 kRowsPerWalked = 16;
// The same walk in the ranks' order, on the ranks' index: the rows are made
// in about that order, so a walked row costs under twice a row of a scan
// (the file read through its map).
constexpr qint64 kRowsPerRankWalked = 4;
// A walk down a value at a time seeks each value: a walked row costs about
// four of a walk up, so it walks a quarter of the rows.
constexpr qint64 kDownCost = 4;

// Patterns longer than this are left to LIKE alone (LIKE refuses patterns
// of more than 50,000 bytes).
constexpr int kLongestPattern = 1000;

// How a scan compares the rows' texts.
SearchStatements::Text textOf(const SearchCatalogue::Kind& k, const QString& searchString)
{
    if (!SearchPlanner::literalOf(k, searchString).isNull())
        return SearchStatements::Text::Literal;
    return SearchPlanner::pieceOf(k, searchString).isNull() ? SearchStatements::Text::Pattern
                                                            : SearchStatements::Text::Piece;
}

} // namespace

QVariant SearchPlanner::literalOf(const Kind& k, const QString& searchString)
{
    if (searchString.size() < 2 || !searchString.startsWith(QLatin1Char('%')) || !searchString.endsWith(QLatin1Char('%')))
        return QVariant();
    const QString inner = searchString.mid(1, searchString.size() - 2);
    if (inner.contains(QLatin1Char('%')) || inner.contains(QLatin1Char('_')) || inner.contains(QChar(0))
        || (k.escape && inner.contains(QLatin1Char('\\'))))
        return QVariant();
    return inner;
}

QVariant SearchPlanner::pieceOf(const Kind& k, const QString& searchString)
{
    if (!literalOf(k, searchString).isNull() || searchString.size() > kLongestPattern)
        return QVariant();
    // LIKE reads the pattern up to its first NUL.
    const QString pattern = searchString.left(searchString.indexOf(QChar(0)));
    QString run;
    QString longest;
    for (int i = 0; i < pattern.size(); ++i) {
        QChar c = pattern.at(i);
        if (c == QLatin1Char('%') || c == QLatin1Char('_')) {
            run.clear();
            continue;
        }
        if (k.escape && c == QLatin1Char('\\')) {
            // The escaped character stands for itself; a last escape
            // matches nothing.
            if (++i == pattern.size())
                return QVariant();
            c = pattern.at(i);
        }
        run += c;
        if (run.size() > longest.size())
            longest = run;
    }
    // A character is not cut in two.
    if (!longest.isEmpty() && longest.at(longest.size() - 1).isHighSurrogate())
        longest.chop(1);
    return longest.isEmpty() ? QVariant() : QVariant(longest);
}

SearchPlanner::Path SearchPlanner::pathOf(const Kind& k, const QString& searchString)
{
    if (!searchString.isEmpty() && searchString.count(QLatin1Char('%')) == searchString.size())
        return Path::Everything;
    const QVariant literal = literalOf(k, searchString);
    // The index holds trigrams: a text of 3 characters or more.
    return !literal.isNull() && literal.toString().toUcs4().size() >= 3 ? Path::Index : Path::Scan;
}

SearchPlanner::PageWay SearchPlanner::pageWayOf(const Kind& k, const Search& search)
{
    const Path path = pathOf(k, search.searchString);
    if (path != Path::Index)
        return path == Path::Scan ? PageWay::WalkOrScanned : PageWay::Walk;
    // The postings come in the ranks' order: the listing's first.
    if (search.order == k.rankColumn && search.descending)
        return PageWay::Postings;
    if (search.found < 0)
        return PageWay::Walk;
    if (search.found <= sortUpTo.load())
        return PageWay::Sorted;
    return PageWay::WalkOrSorted;
}

qint64 SearchPlanner::walkRowsOf(const Search& search, bool down)
{
    if (walkRows.load() >= 0)
        return walkRows.load();
    // Not a multiple of the rows passed with the matches spread evenly: a
    // run of rows that match nothing often comes first (the newest rows).
    return qMax<qint64>(0, search.found) / (down ? kDownCost * kFoundPerWalked : kFoundPerWalked);
}

bool SearchPlanner::pageNeedsCount(const Kind& k, const Search& search)
{
    return pathOf(k, search.searchString) == Path::Index && !(search.order == k.rankColumn && search.descending);
}

QString SearchPlanner::countSql(const Kind& k, const Search& search)
{
    const Path path = pathOf(k, search.searchString);
    return path == Path::Index ? SearchStatements::countByIndex(k, search.filtered)
                               : SearchStatements::countByScan(k, path == Path::Everything, search.filtered,
                                                               textOf(k, search.searchString));
}

bool SearchPlanner::walksDown(const Kind& k, const Search& search)
{
    // Each column has one sort index, (value, key); read backwards it gives
    // each value's rows in the wrong order, to be sorted again (all the rows
    // of a value many rows share). The first column's texts are nearly all
    // different, and its index read backwards costs less than a seek a value.
    return search.descending && search.order != k.keyColumn && search.order != k.columns.first();
}

QString SearchPlanner::pageSql(const Kind& k, const Search& search)
{
    const bool byDate = search.order == k.dateColumn;
    const bool down = walksDown(k, search);
    switch (pageWayOf(k, search)) {
    case PageWay::Postings:
        return SearchStatements::pageByPostings(k, search.filtered);
    case PageWay::Sorted:
        return SearchStatements::pageSorted(k, search.filtered);
    case PageWay::WalkOrSorted:
        return SearchStatements::pageWalkOrSorted(k, byDate, search.filtered, walkRowsOf(search, down), down);
    case PageWay::WalkOrScanned: {
        const bool byRank = search.order == k.rankColumn && search.descending;
        return SearchStatements::pageWalkOrScanned(k, byDate, search.filtered, textOf(k, search.searchString),
                                                   byRank ? kRowsPerRankWalked
                                                   : down ? kDownCost * kRowsPerWalked
                                                          : kRowsPerWalked,
                                                   down, byRank);
    }
    case PageWay::Walk:
        break;
    }
    return SearchStatements::pageWalk(k, byDate, pathOf(k, search.searchString) == Path::Everything, search.filtered,
                                      down, textOf(k, search.searchString));
}

void SearchPlanner::setSortUpTo(qint64 rows)
{
    sortUpTo = rows;
}

void SearchPlanner::setWalkRows(qint64 rows)
{
    walkRows = rows;
}
