#include "ui/database/DatabaseTableQuery.h"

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

SqlStatement DatabaseTableQuery::build(bool count) const
{
    SqlTemplate t(sqlTemplate);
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
    return t.build();
}
