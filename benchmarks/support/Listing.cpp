/*
 * Holds a listing's template and page settings, and reads the searched columns, the escaping and
 * the tie key out of the template's text. Those readings depend on how the template is worded.
 */
#include "Listing.h"

#include "database/DatabaseHandle.h"

#include <QRegularExpression>

// The end of the range is fixed here, so a listing kept past midnight still ends on the day it was
// made.
Listing::Listing(const QString& label, const QString& templatePath, const QStringList& columns,
                 const QString& defaultOrder)
    : label(label),
      sqlTemplate(SqlScripts::read(templatePath)),
      columns(columns),
      defaultOrder(defaultOrder),
      orderColumn(defaultOrder),
      startDate(QDate(2000, 1, 1), QTime(0, 0)),
      endDate(QDate::currentDate(), QTime(23, 59, 59, 999))
{
}

QStringList Listing::searched() const
{
    static const QRegularExpression like(QStringLiteral("\"([^\"]+)\"\\s+LIKE\\s+'?\\$\\{SEARCH_STR\\}"));
    QStringList out;
    auto it = like.globalMatch(sqlTemplate);
    while (it.hasNext()) {
        const QString c = it.next().captured(1);
        // A column searched in several places is listed once, where it first appears.
        if (!out.contains(c))
            out << c;
    }
    return out;
}

bool Listing::escape() const
{
    return sqlTemplate.contains(QStringLiteral("${SEARCH_STR}' ESCAPE"));
}

QString Listing::keyColumn() const
{
    // In ORDER BY "Date" DESC, r."Key" ASC this captures Key. The clause must be on one line;
    // without a match the key is empty.
    static const QRegularExpression tie(QStringLiteral("ORDER BY [^\\n]*,\\s*(?:\\w+\\.)?\"([^\"]+)\"\\s+ASC"));
    return tie.match(sqlTemplate).captured(1);
}

DatabaseTableQuery Listing::query(const QString& pattern, bool local) const
{
    DatabaseTableQuery q;
    q.sqlTemplate = sqlTemplate;
    q.queryColumns = columns;
    q.searchString = pattern;
    q.startDate = startDate;
    q.endDate = endDate;
    q.orderColumn = orderColumn;
    q.descending = descending;
    q.recordsPerPage = perPage;
    q.markerValues = markers;
    q.localSearch = local;
    return q;
}
