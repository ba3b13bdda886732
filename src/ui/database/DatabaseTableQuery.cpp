#include "ui/database/DatabaseTableQuery.h"

#include "database/LocalSearch.h"
#include "database/SqlTemplate.h"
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

// The typed text of a "%text%" search without wildcards in it; NULL for
// any other search.
QVariant searchLiteral(const LocalSearch::Kind& kind, const QString& searchString)
{
    if (searchString.size() < 2 || !searchString.startsWith(QLatin1Char('%')) || !searchString.endsWith(QLatin1Char('%')))
        return QVariant();
    const QString inner = searchString.mid(1, searchString.size() - 2);
    if (inner.contains(QLatin1Char('%')) || inner.contains(QLatin1Char('_')) || inner.contains(QChar(0))
        || (kind.escape && inner.contains(QLatin1Char('\\'))))
        return QVariant();
    return inner;
}

} // namespace

SqlBatch DatabaseTableQuery::keepMatchesStatements() const
{
    const LocalSearch::Kind* kind = localKindOf(*this);
    if (!kind)
        return SqlBatch();
    SqlBatch batch;
    for (const QString& sql : LocalSearch::keepMatchesSql(*kind)) {
        SqlTemplate t(sql);
        for (auto it = markerValues.constBegin(); it != markerValues.constEnd(); ++it)
            t.value(it.key(), it.value());
        t.value(QStringLiteral("${SEARCH_STR}"), searchString)
            .value(QStringLiteral("${SEARCH_LITERAL}"), searchLiteral(*kind, searchString));
        batch.append(t.build());
    }
    return batch;
}

SqlStatement DatabaseTableQuery::buildLocal(bool count) const
{
    const LocalSearch::Kind* kind = localKindOf(*this);
    if (!kind)
        return SqlStatement();
    const bool filtered = !extraCondition.isEmpty();
    // A known count tells how the page is best read.
    LocalSearch::PageWay way = LocalSearch::PageWay::Either;
    if (foundCount == 0 || foundCount > LocalSearch::linkCountUpTo())
        way = LocalSearch::PageWay::Walk;
    else if (foundCount > LocalSearch::walkAbove())
        // Rows found by their first column are bunched in its order, where
        // a walk may pass all the others first; in any other order they
        // are spread, and a walk soon finds a page of them.
        way = effectiveOrderColumn() == kind->searchable.value(0) ? LocalSearch::PageWay::Share
                                                                   : LocalSearch::PageWay::Walk;
    else if (foundCount > 0)
        way = LocalSearch::PageWay::Linked;
    SqlTemplate t(count ? LocalSearch::countSql(*kind, filtered, keptMatches)
                        : LocalSearch::pageSql(*kind, way, effectiveOrderColumn() == kind->dateColumn, filtered,
                                               keptMatches, effectiveOrderColumn() == kind->rankColumn && descending));
    if (!count) {
        const QString order = effectiveOrderColumn();
        if (order == kind->keyColumn) {
            t.fragment(QStringLiteral("${SORT_INDEX}"),
                       SqlStatement(QStringLiteral("INDEXED BY ") + SqlTemplate::quoteIdentifier(kind->keyIndex())));
        } else {
            const QString index = kind->sortIndex(order, descending);
            if (index.isEmpty())
                return SqlStatement();
            t.fragment(QStringLiteral("${SORT_INDEX}"),
                       SqlStatement(QStringLiteral("INDEXED BY ") + SqlTemplate::quoteIdentifier(index)));
        }
    }
    if (way == LocalSearch::PageWay::Share)
        t.value(QStringLiteral("${FOUND_NUM}"), foundCount);
    t.value(QStringLiteral("${SEARCH_LITERAL}"), searchLiteral(*kind, searchString));
    fill(t, count);
    return t.build();
}

SqlStatement DatabaseTableQuery::build(bool count) const
{
    const SqlStatement local = buildLocal(count);
    if (!local.isEmpty())
        return local;
    SqlTemplate t(sqlTemplate);
    fill(t, count);
    return t.build();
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
