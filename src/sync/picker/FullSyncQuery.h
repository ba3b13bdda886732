#pragma once

#include "database/sqlite/SqlStatement.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

// Fills one search script of the full-sync picker. Every value (the search
// pattern, dates, limit and offset, the device type) is a bound parameter;
// the order column is a quoted identifier; the extra condition is SQL built
// by FullSyncConditions with its own bound values.
class FullSyncQuery
{
public:
    enum class Kind {
        Count, // one row, "numRecords"
        Page,  // every column, `limit` rows from `offset`
        Keys,  // "recordKey" of every match
    };

    explicit FullSyncQuery(const QString& script);

    FullSyncQuery& search(const QString& text);
    FullSyncQuery& orderBy(const QString& column);
    FullSyncQuery& dates(const QString& start, const QString& end);
    FullSyncQuery& extra(const SqlStatement& condition);
    FullSyncQuery& deviceType(const QString& storedType);

    SqlStatement build(Kind kind, qint64 limit = -1, qint64 offset = 0) const;

    // The LIKE pattern of a "contains" search: the text trimmed, with "\",
    // "%" and "_" escaped by "\" so that they match themselves, between "%".
    static QString likePattern(const QString& text);
    // Local midnight (or 23:59:59.000 with `endOfDay`) as stored UTC text.
    static QString dateText(const QDate& date, bool endOfDay);

private:
    QString script_;
    QString pattern_ = QStringLiteral("%%");
    QString orderBy_ = QStringLiteral("recordKey");
    QString start_;
    QString end_;
    SqlStatement extra_;
    QString deviceType_;
};
