/*
 * Collects the filters of one search and fills them into the script's placeholders to give a ready
 * SqlStatement. Each setter replaces what was set before and returns the object for chaining;
 * build() is const, so one filled query can yield the count, a page and the keys with the same
 * filters.
 */
#include "sync/picker/FullSyncQuery.h"

#include "database/SqlTemplate.h"
#include "records/DbText.h"

#include <QDateTime>
#include <QTime>

FullSyncQuery::FullSyncQuery(const QString& script)
    : script_(script)
{
}

FullSyncQuery& FullSyncQuery::search(const QString& text)
{
    pattern_ = likePattern(text);
    return *this;
}

FullSyncQuery& FullSyncQuery::orderBy(const QString& column)
{
    // An empty name falls back to recordKey, so the ORDER BY identifier is never empty.
    orderBy_ = column.isEmpty() ? QStringLiteral("recordKey") : column;
    return *this;
}

FullSyncQuery& FullSyncQuery::dates(const QString& start, const QString& end)
{
    start_ = start;
    end_ = end;
    return *this;
}

FullSyncQuery& FullSyncQuery::extra(const SqlStatement& condition)
{
    extra_ = condition;
    return *this;
}

FullSyncQuery& FullSyncQuery::deviceType(const QString& storedType)
{
    deviceType_ = storedType;
    return *this;
}

SqlStatement FullSyncQuery::build(Kind kind, qint64 limit, qint64 offset) const
{
    SqlTemplate t(script_);
    switch (kind) {
    case Kind::Count:
        t.fragment(QStringLiteral("${COLUMNS_LIST}"), SqlStatement(QStringLiteral("COUNT(1) AS numRecords")));
        // The count comes back as a single row, so an offset above 0 would skip it; a negative
        // LIMIT means no limit in SQLite.
        limit = -1;
        offset = 0;
        break;
    case Kind::Page:
        t.identifiers(QStringLiteral("${COLUMNS_LIST}"), {QStringLiteral("*")});
        break;
    case Kind::Keys:
        t.identifier(QStringLiteral("${COLUMNS_LIST}"), QStringLiteral("recordKey"));
        // Keys cover every match, so a caller's paging is dropped here too.
        limit = -1;
        offset = 0;
        break;
    }
    t.value(QStringLiteral("${SEARCH_STR}"), pattern_)
        .identifier(QStringLiteral("${ORDER_BY_COLUMN}"), orderBy_)
        .direction(QStringLiteral("${ASC_DESC}"), QStringLiteral("ASC"))
        .value(QStringLiteral("${LIMIT_NUM}"), limit)
        .value(QStringLiteral("${OFFSET_NUM}"), offset)
        .value(QStringLiteral("${START_DATE}"), start_)
        .value(QStringLiteral("${END_DATE}"), end_)
        .value(QStringLiteral("${DEVICE_TYPE}"), deviceType_)
        .fragment(QStringLiteral("${EXT_CONDITION}"), extra_);
    return t.build();
}

QString FullSyncQuery::likePattern(const QString& text)
{
    QString escaped = text.trimmed();
    // The backslash goes first, or those added for % and _ would be doubled. For example, " 5%_a "
    // becomes "%5\%\_a%", and empty text gives "%%".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString FullSyncQuery::dateText(const QDate& date, bool endOfDay)
{
    const QTime time = endOfDay ? QTime(23, 59, 59, 0) : QTime(0, 0, 0, 0);
    return toDbText(QDateTime(date, time, Qt::LocalTime));
}
