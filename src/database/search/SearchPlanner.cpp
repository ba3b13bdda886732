#include "database/search/SearchPlanner.h"

#include "database/search/SearchStatements.h"

#include <QVector>

#include <atomic>

namespace {

std::atomic<qint64> sortUpTo{10000};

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
    if (pathOf(k, search.searchString) != Path::Index)
        return PageWay::Walk;
    // The postings come in the ranks' order: the listing's first.
    if (search.order == k.rankColumn && search.descending)
        return PageWay::Postings;
    if (search.found < 0)
        return PageWay::Walk;
    if (search.found <= sortUpTo.load())
        return PageWay::Sorted;
    // A walk passes about listed / found rows for each row of the page; a
    // sort reads every row found.
    if (search.listed < 0 || double(search.found) * double(search.found) > double(search.pageEnd) * double(search.listed))
        return PageWay::Walk;
    return PageWay::Sorted;
}

bool SearchPlanner::pageNeedsCount(const Kind& k, const Search& search)
{
    return pathOf(k, search.searchString) == Path::Index && !(search.order == k.rankColumn && search.descending);
}

QString SearchPlanner::countSql(const Kind& k, const Search& search)
{
    const Path path = pathOf(k, search.searchString);
    return path == Path::Index ? SearchStatements::countByIndex(k, search.filtered)
                               : SearchStatements::countByScan(k, path == Path::Everything, search.filtered);
}

QString SearchPlanner::pageSql(const Kind& k, const Search& search)
{
    switch (pageWayOf(k, search)) {
    case PageWay::Postings:
        return SearchStatements::pageByPostings(k, search.filtered);
    case PageWay::Sorted:
        return SearchStatements::pageSorted(k, search.filtered);
    case PageWay::Walk:
        break;
    }
    return SearchStatements::pageWalk(k, search.order == k.dateColumn,
                                      pathOf(k, search.searchString) == Path::Everything, search.filtered);
}

void SearchPlanner::setSortUpTo(qint64 rows)
{
    sortUpTo = rows;
}
