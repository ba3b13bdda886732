#pragma once

#include "database/sqlite/SqlStatement.h"
#include "database/search/SearchPlanner.h"
#include "records/KeyValues.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The two queries of a paged table, built from its template. Every value
// (search pattern, dates, limit, offset and an owner's own markers) is bound;
// the columns and the order column are quoted identifiers, the order column
// always one of the query columns; an owner's extra condition is a fragment
// with its own values. The search pattern is bound as typed, so "%" and "_"
// stay LIKE wildcards and quotes match themselves.
class DatabaseTableQuery
{
public:
    QString sqlTemplate;
    QStringList queryColumns;
    QString searchString;
    QDateTime startDate;
    QDateTime endDate;
    QString orderColumn;
    bool descending = true;
    int recordsPerPage = 100;
    int currentPage = 1;
    // Rows the count found; a page asks for no more than remain of them.
    // Negative while unknown.
    qint64 foundCount = -1;
    // Filled into ${EXT_CONDITION}: " AND ..." or nothing.
    SqlStatement extraCondition;
    // Further value markers of one template ("${DEVICE_TYPE}" -> its value).
    QMap<QString, QVariant> markerValues;
    // The database file has the local search tables (LocalSearch): a
    // template they cover is answered from them, with the same rows.
    bool localSearch = false;
    // What the listing's counts and its facts told, as the planner reads
    // them from their rows: kept from search to search and handed back to
    // it with each statement built.
    SearchPlanner::Facts facts;

    // kelm.db's own indexes, while its search tables do not answer: a page
    // of an item listing in its first order is then read straight off the
    // items' index (the template's rows, without making them all first),
    // where that index is among them, and needs no count first.
    QStringList mainIndexes;

    // The search pattern is one the listing's LIKE takes: a longer one
    // (a paste, say) is not searched for.
    bool searchFits() const;
    // The same rows match both: the same listing, search text, dates,
    // owner's condition and markers (order and page aside).
    bool matchesSameRows(const DatabaseTableQuery& other) const;

    SqlStatement countStatement() const;
    SqlStatement pageStatement() const;
    // The listing's facts, where this query's count or page would be chosen
    // from one it does not hold: asked first, their rows kept (withFacts)
    // before the count and page are built. Empty where none is wanted.
    SqlStatement factsStatement() const;
    // The facts' rows kept: each fact they give that this query does not
    // hold (the sample, the columns of few texts, the first column's
    // misses).
    DatabaseTableQuery withFacts(const KeyValueArray& rows) const;
    // The count's rows as a page after it is placed: the rows found, the
    // listing's rows and the order's ties; the first column's misses when
    // the count gave them (a count of "%": the listing's other facts are
    // then read again), else as before.
    DatabaseTableQuery counted(const KeyValueArray& rows, qint64 found) const;
    // The same settings over another listing's template: what the last
    // count told (rows found and listed, the order's ties, the first
    // column's misses, the columns of few texts, the sample) was of the
    // other listing.
    DatabaseTableQuery forListing(const QString& otherTemplate) const;
    // The page's statement is chosen from the count's rows; always for a
    // template (its page is asked with the rows found) but one read
    // straight off the items' index (mainIndexes), never for a page from
    // the search tables in the listing's first order or of a text the
    // index does not find.
    bool pageNeedsCount() const;
    // The statements of the search tables that a keystroke typed on at the
    // end of the search text asks next, from what this query knows (a
    // letter, or any other character a count takes as a digit): each
    // text's count, and its first page where that comes before the count,
    // and the listing's facts where they would be asked first. Prepared
    // ahead, the first search of each such text finds them made.
    // None for a text not ending in "%" or a query the search tables do
    // not answer.
    SqlBatch statementsAhead() const;

    // The order column as used: the one set when it is a query column, else
    // the first query column.
    QString effectiveOrderColumn() const;
    // "0" for a start on or before 2000-01-01 (no lower bound), else its
    // database text.
    QString startDateText() const;

private:
    // What the planner is asked.
    SearchPlanner::Query plannerQuery() const;
    SqlStatement build(bool count) const;
    // `way` of `plan` filled with this query's values.
    SqlStatement statementOf(const SearchPlanner::Plan& plan, const SearchPlanner::Way& way, bool count) const;
    void fill(class SqlTemplate& t, bool count) const;
    // The page's ${LIMIT_NUM}: its rows, no more than remain of those found.
    qint64 pageLimit() const;
};
