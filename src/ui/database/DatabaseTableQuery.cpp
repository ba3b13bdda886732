#include "ui/database/DatabaseTableQuery.h"

#include "database/LocalSearch.h"
#include "database/SqlTemplate.h"
#include "database/SqliteLibrary.h"
#include "records/DbText.h"

QString DatabaseTableQuery::effectiveOrderColumn() const
{
    if (queryColumns.contains(orderColumn) || queryColumns.isEmpty())
        return orderColumn;
    return queryColumns.first();
}

QString DatabaseTableQuery::startDateText() const
{
    if (!startDate.isValid() || startDate.date() <= QDate(2000, 1, 1))
        return QStringLiteral("0");
    return toDbText(startDate);
}

bool DatabaseTableQuery::searchFits() const
{
    return searchString.toUtf8().size() <= SqliteLibrary::likePatternBytes();
}

SqlStatement DatabaseTableQuery::countStatement() const
{
    return build(true);
}

SqlStatement DatabaseTableQuery::pageStatement() const
{
    return build(false);
}

namespace {

// The kind of the search tables that answers `q`, or nullptr.
const LocalSearch::Kind* localKindOf(const DatabaseTableQuery& q)
{
    static const QString criteria = QStringLiteral("${CRITERIA_ALL}");
    static const QString deleted = QStringLiteral("${INCLUDE_DELETED_ITEMS}");
    if (!q.localSearch)
        return nullptr;
    const LocalSearch::Kind* kind = LocalSearch::kindForTemplate(q.sqlTemplate);
    if (!kind)
        return nullptr;
    if (kind->markers ? q.markerValues.size() != 2 || !q.markerValues.contains(criteria)
                            || !q.markerValues.contains(deleted)
                      : !q.markerValues.isEmpty())
        return nullptr;
    return kind;
}

// What the planner knows of `q`.
SearchPlanner::Search plannerSearchOf(const DatabaseTableQuery& q)
{
    SearchPlanner::Search search;
    search.searchString = q.searchString;
    search.order = q.effectiveOrderColumn();
    search.descending = q.descending;
    search.filtered = !q.extraCondition.isEmpty();
    search.found = q.foundCount;
    search.listed = q.listedRows;
    search.orderTies = q.orderTies;
    search.pageEnd = qint64(qMax(1, q.currentPage)) * qMax(1, q.recordsPerPage);
    return search;
}

} // namespace

DatabaseTableQuery DatabaseTableQuery::counted(const KeyValueArray& rows, qint64 found) const
{
    DatabaseTableQuery q = *this;
    q.foundCount = found;
    bool ok = false;
    const qint64 listed = rows.size() == 1 ? rows.first().value(QStringLiteral("listedRows")).toLongLong(&ok) : -1;
    q.listedRows = ok ? listed : -1;
    const double ties = rows.size() == 1 ? rows.first().value(QStringLiteral("orderTies")).toDouble(&ok) : -1;
    q.orderTies = ok ? ties : -1;
    return q;
}

DatabaseTableQuery DatabaseTableQuery::forListing(const QString& otherTemplate) const
{
    DatabaseTableQuery q = *this;
    q.sqlTemplate = otherTemplate;
    if (otherTemplate != sqlTemplate) {
        q.foundCount = -1;
        q.listedRows = -1;
        q.orderTies = -1;
    }
    return q;
}

bool DatabaseTableQuery::pageNeedsCount() const
{
    const LocalSearch::Kind* kind = localKindOf(*this);
    if (!kind)
        return buildStreamed().isEmpty();
    return SearchPlanner::pageNeedsCount(*kind, plannerSearchOf(*this));
}

SqlBatch DatabaseTableQuery::statementsAhead() const
{
    SqlBatch ahead;
    if (!localKindOf(*this) || !searchString.endsWith(QLatin1Char('%')))
        return ahead;
    QStringList texts{countStatement().sql};
    const auto add = [&](const SqlStatement& statement) {
        if (statement.sql.isEmpty() || texts.contains(statement.sql))
            return;
        texts << statement.sql;
        ahead << statement;
    };
    for (const QChar typed : {QLatin1Char('a'), QLatin1Char('0')}) {
        DatabaseTableQuery next = *this;
        next.searchString.insert(next.searchString.size() - 1, typed);
        next.foundCount = -1;
        next.orderTies = -1;
        next.currentPage = 1;
        if (!next.searchFits())
            continue;
        add(next.countStatement());
        // Its first page, when it is asked before the count (as if nothing
        // were counted yet).
        if (!next.pageNeedsCount())
            add(next.counted(KeyValueArray(), -1).pageStatement());
    }
    return ahead;
}

SqlStatement DatabaseTableQuery::buildLocal(bool count) const
{
    const LocalSearch::Kind* kind = localKindOf(*this);
    if (!kind)
        return SqlStatement();
    const SearchPlanner::Search search = plannerSearchOf(*this);
    const SearchPlanner::Way way = count ? SearchPlanner::count(*kind, search) : SearchPlanner::page(*kind, search);
    SqlTemplate t(way.sql);
    const QString order = effectiveOrderColumn();
    const QString index = order == kind->keyColumn ? kind->keyIndex() : kind->sortIndex(order);
    if (index.isEmpty() && !count)
        return SqlStatement();
    // (A count reads the order's index for its ties.)
    if (!index.isEmpty())
        t.fragment(QStringLiteral("${SORT_INDEX}"),
                   SqlStatement(QStringLiteral("INDEXED BY ") + SqlTemplate::quoteIdentifier(index)));
    t.value(QStringLiteral("${SEARCH_LITERAL}"), SearchPlanner::literalOf(*kind, searchString));
    t.value(QStringLiteral("${SEARCH_PIECE}"), SearchPlanner::pieceOf(*kind, searchString));
    fill(t, count);
    SqlStatement built = t.build();
    built.way = way.name;
    return built;
}

SqlStatement DatabaseTableQuery::buildStreamed() const
{
    if (mainIndexes.isEmpty() || !markerValues.isEmpty())
        return SqlStatement();
    const LocalSearch::Kind* kind = LocalSearch::kindForTemplate(sqlTemplate);
    if (!kind || !mainIndexes.contains(kind->streamIndex))
        return SqlStatement();
    const SearchPlanner::Way way = SearchPlanner::streamedPage(*kind, plannerSearchOf(*this), queryColumns);
    if (way.sql.isEmpty())
        return SqlStatement();
    SqlTemplate t(way.sql);
    t.value(QStringLiteral("${SEARCH_LITERAL}"), SearchPlanner::literalOf(*kind, searchString));
    fill(t, false);
    SqlStatement built = t.build();
    built.way = way.name;
    return built;
}

SqlStatement DatabaseTableQuery::build(bool count) const
{
    const SqlStatement local = buildLocal(count);
    if (!local.isEmpty())
        return local;
    if (!count) {
        const SqlStatement streamed = buildStreamed();
        if (!streamed.isEmpty())
            return streamed;
    }
    SqlTemplate t(sqlTemplate);
    fill(t, count);
    SqlStatement built = t.build();
    built.way = QLatin1String(count ? SearchPlanner::kCountOfTemplate : SearchPlanner::kPageOfTemplate);
    return built;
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
    if (count) {
        t.value(QStringLiteral("${LIMIT_NUM}"), -1).value(QStringLiteral("${OFFSET_NUM}"), 0);
    } else {
        const int perPage = qMax(1, recordsPerPage);
        const qint64 offset = qint64(qMax(1, currentPage) - 1) * perPage;
        qint64 limit = perPage;
        if (foundCount >= 0)
            limit = qBound(qint64(0), foundCount - offset, limit);
        t.value(QStringLiteral("${LIMIT_NUM}"), limit).value(QStringLiteral("${OFFSET_NUM}"), offset);
    }
}
