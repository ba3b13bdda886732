/*
 * Turns a listing's settings into SQL statements with bound values. Count, page, facts and
 * look-ahead statements share one path: plannerQuery() copies the settings into the planner's
 * form, SearchPlanner::plan() chooses a way, and statementOf() fills that way's SQL, or the
 * listing's own template, through fill(). No method changes the query it is called on; counted(),
 * withFacts() and forListing() return changed copies, whose found count and facts steer the next
 * plan.
 */
#include "ui/database/DatabaseTableQuery.h"

#include "database/SqlTemplate.h"
#include "database/sqlite/SqliteLibrary.h"
#include "records/DbText.h"


QString DatabaseTableQuery::effectiveOrderColumn() const
{
    // Without query columns there is nothing to check the order column against, so it passes as
    // set; this test also keeps first() off an empty list.
    if (queryColumns.contains(orderColumn) || queryColumns.isEmpty())
        return orderColumn;
    return queryColumns.first();
}

QString DatabaseTableQuery::startDateText() const
{
    // Only the date is compared, so any time on 2000-01-01 still gives "0", while midnight of
    // 2000-01-02 gives its text. An invalid start counts as no lower bound too.
    if (!startDate.isValid() || startDate.date() <= QDate(2000, 1, 1))
        return QStringLiteral("0");
    return toDbText(startDate);
}

bool DatabaseTableQuery::searchFits() const
{
    // The limit is in UTF-8 bytes, not characters: ten letters "é" count as 20.
    return searchString.toUtf8().size() <= SqliteLibrary::likePatternBytes();
}

bool DatabaseTableQuery::matchesSameRows(const DatabaseTableQuery& other) const
{
    return sqlTemplate == other.sqlTemplate && searchString == other.searchString && startDate == other.startDate
           && endDate == other.endDate && extraCondition.sql == other.extraCondition.sql
           && extraCondition.params == other.extraCondition.params && markerValues == other.markerValues;
}

SqlStatement DatabaseTableQuery::countStatement() const
{
    return build(true);
}

SqlStatement DatabaseTableQuery::pageStatement() const
{
    return build(false);
}

SearchPlanner::Query DatabaseTableQuery::plannerQuery() const
{
    SearchPlanner::Query query;
    query.sqlTemplate = sqlTemplate;
    query.markers = markerValues.keys();
    query.criteriaAll = markerValues.value(QStringLiteral("${CRITERIA_ALL}"));
    query.localSearch = localSearch;
    query.mainIndexes = mainIndexes;
    query.columns = queryColumns;
    query.perPage = recordsPerPage;
    SearchPlanner::Search& search = query.search;
    search.searchString = searchString;
    search.order = effectiveOrderColumn();
    search.descending = descending;
    search.filtered = !extraCondition.isEmpty();
    search.found = foundCount;
    search.facts = facts;
    // The last row position the page reaches: page 3 of 100 rows gives 300. The product is made in
    // 64 bits so that a large page number does not overflow.
    search.pageEnd = qint64(qMax(1, currentPage)) * qMax(1, recordsPerPage);
    return query;
}

DatabaseTableQuery DatabaseTableQuery::counted(const KeyValueArray& rows, qint64 found) const
{
    DatabaseTableQuery q = *this;
    q.foundCount = found;
    q.facts = facts.counted(rows);
    return q;
}

SqlStatement DatabaseTableQuery::factsStatement() const
{
    SearchPlanner::Query query = plannerQuery();
    query.factsAlone = true;
    const SearchPlanner::Plan plan = SearchPlanner::plan(query);
    // Passing true treats the facts as a count: no page limit is bound for them.
    return plan.facts.sql.isEmpty() ? SqlStatement() : statementOf(plan, plan.facts, true);
}

DatabaseTableQuery DatabaseTableQuery::withFacts(const KeyValueArray& rows) const
{
    DatabaseTableQuery q = *this;
    q.facts = facts.withListing(rows);
    return q;
}

DatabaseTableQuery DatabaseTableQuery::forListing(const QString& otherTemplate) const
{
    DatabaseTableQuery q = *this;
    q.sqlTemplate = otherTemplate;
    // A found count kept from another template would make pageLimit() cut the new listing's pages
    // at the wrong row.
    if (otherTemplate != sqlTemplate) {
        q.foundCount = -1;
        q.facts = SearchPlanner::Facts();
    }
    return q;
}

bool DatabaseTableQuery::pageNeedsCount() const
{
    SearchPlanner::Query query = plannerQuery();
    // Neither statement is wanted here, only the plan's word on the order of the two.
    query.wantCount = query.wantPage = false;
    return SearchPlanner::plan(query).pageNeedsCount;
}

SqlBatch DatabaseTableQuery::statementsAhead() const
{
    SqlBatch ahead;
    SearchPlanner::Query query = plannerQuery();
    query.ahead = true;
    const SearchPlanner::Plan plan = SearchPlanner::plan(query);
    bool facts = false;
    for (const SearchPlanner::Plan& typed : plan.ahead) {
        // Each planned text gets its own copy, since the found count belongs to the text typed so
        // far. With -1 the page's limit stays at the full page size.
        DatabaseTableQuery next = *this;
        next.searchString = typed.searchString;
        next.foundCount = -1;
        next.currentPage = 1;
        // The listing's facts once: a text's count and page are planned
        // again from them.
        if (!typed.facts.name.isEmpty() && !facts) {
            ahead << next.statementOf(typed, typed.facts, true);
            facts = true;
        }
        if (!typed.count.name.isEmpty())
            ahead << next.statementOf(typed, typed.count, true);
        if (!typed.page.name.isEmpty())
            ahead << next.statementOf(typed, typed.page, false);
    }
    return ahead;
}

SqlStatement DatabaseTableQuery::build(bool count) const
{
    SearchPlanner::Query query = plannerQuery();
    query.wantCount = count;
    query.wantPage = !count;
    const SearchPlanner::Plan plan = SearchPlanner::plan(query);
    return statementOf(plan, count ? plan.count : plan.page, count);
}

SqlStatement DatabaseTableQuery::statementOf(const SearchPlanner::Plan& plan, const SearchPlanner::Way& way,
                                             bool count) const
{
    // A way without SQL of its own uses the listing's template, which then gets none of the search
    // markers below.
    SqlTemplate t(way.sql.isEmpty() ? sqlTemplate : way.sql);
    if (!way.sql.isEmpty()) {
        // SQLite refuses a statement whose INDEXED BY names an index it cannot use, so the clause
        // is written only when the plan names one.
        if (!plan.sortIndex.isEmpty())
            t.fragment(QStringLiteral("${SORT_INDEX}"),
                       SqlStatement(QStringLiteral("INDEXED BY ") + SqlTemplate::quoteIdentifier(plan.sortIndex)));
        t.value(QStringLiteral("${SEARCH_LITERAL}"), plan.literal);
        t.value(QStringLiteral("${SEARCH_PIECE}"), plan.piece);
    }
    fill(t, count);
    SqlStatement built = t.build();
    built.way = way.name;
    // The nested way is built by recursion from the same plan, so a way must not lead back to
    // itself. A count gives one row, hence 1; a page takes its own limit, which can be below the
    // page size on the last page.
    if (way.unfilled) {
        built.unfilled = std::make_shared<const SqlStatement>(statementOf(plan, *way.unfilled, count));
        built.fills = count || way.anyRows ? 1 : pageLimit();
    }
    // These two are attached only as a pair; a way with just one of them is built without either.
    if (way.look && way.otherwise) {
        built.look = std::make_shared<const SqlStatement>(statementOf(plan, *way.look, count));
        built.otherwise = std::make_shared<const SqlStatement>(statementOf(plan, *way.otherwise, count));
    }
    return built;
}

qint64 DatabaseTableQuery::pageLimit() const
{
    const int perPage = qMax(1, recordsPerPage);
    const qint64 offset = qint64(qMax(1, currentPage) - 1) * perPage;
    qint64 limit = perPage;
    // With 250 rows found and 100 per page, page 3 has offset 200 and a limit of 50. Page 4 would
    // leave -50, which is raised to 0, because SQLite reads a negative LIMIT as no limit at all.
    if (foundCount >= 0)
        limit = qBound(qint64(0), foundCount - offset, limit);
    return limit;
}

void DatabaseTableQuery::fill(SqlTemplate& t, bool count) const
{
    if (count)
        t.fragment(QStringLiteral("${COLUMNS_LIST}"), SqlStatement(QStringLiteral("COUNT(1) As numRecords")));
    else
        t.identifiers(QStringLiteral("${COLUMNS_LIST}"), queryColumns);
    for (auto it = markerValues.constBegin(); it != markerValues.constEnd(); ++it)
        t.value(it.key(), it.value());
    t.value(QStringLiteral("${SEARCH_STR}"), searchString)
        .value(QStringLiteral("${START_DATE}"), startDateText())
        .value(QStringLiteral("${END_DATE}"), toDbText(endDate))
        .identifier(QStringLiteral("${ORDER_BY_COLUMN}"), effectiveOrderColumn())
        .direction(QStringLiteral("${ASC_DESC}"), descending ? QStringLiteral("DESC") : QStringLiteral("ASC"))
        .fragment(QStringLiteral("${EXT_CONDITION}"), extraCondition);
    // A count must see all matching rows: SQLite takes LIMIT -1 as unlimited.
    if (count) {
        t.value(QStringLiteral("${LIMIT_NUM}"), -1).value(QStringLiteral("${OFFSET_NUM}"), 0);
    } else {
        // This must stay the same offset as in pageLimit(), or the limit would be worked out for
        // other rows than those read.
        const qint64 offset = qint64(qMax(1, currentPage) - 1) * qMax(1, recordsPerPage);
        t.value(QStringLiteral("${LIMIT_NUM}"), pageLimit()).value(QStringLiteral("${OFFSET_NUM}"), offset);
    }
}
