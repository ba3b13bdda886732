#include "database/search/SearchStatements.h"

#include "database/search/SearchSql.h"

#include <QStringList>

#include <algorithm>

// The template's page read straight from kelm.db, without the search
// tables.

using SearchSql::q;
using Kind = SearchCatalogue::Kind;

QString SearchStatements::pageStreamed(const Kind& k, const QStringList& columns, bool descending, Text text)
{
    if (k.streamValues.size() != k.columns.size() || k.streamIndex.isEmpty() || k.streamDate.isEmpty())
        return QString();
    const QString item = QStringLiteral("m.") + q(k.itemColumn);
    // The first order is the item's own column: one row an item, so the
    // key never breaks a tie and the index's order is the page's.
    if (k.rankColumn != k.columns.first() || k.streamValues.first() != item)
        return QString();
    const auto valueOf = [&k](const QString& column) {
        if (column == QLatin1String("recordKey"))
            return QStringLiteral("m.\"recordKey\"");
        if (column == QLatin1String("Last Updated"))
            return QStringLiteral("m.\"insertedDateTime\"");
        const int i = k.columns.indexOf(column);
        return i < 0 ? QString() : k.streamValues.at(i);
    };
    QStringList shown;
    for (const QString& c : columns) {
        const QString value = valueOf(c);
        if (value.isEmpty())
            return QString();
        shown << value + QStringLiteral(" AS ") + q(c);
    }
    if (shown.isEmpty())
        return QString();
    const QString like = QStringLiteral(" LIKE ${SEARCH_STR} ESCAPE '\\'");
    const QString latest = QStringLiteral("m.\"rowid\" = (SELECT \"r\" FROM (SELECT x.\"rowid\" AS \"r\", "
                                          "MAX(x.\"insertedDateTime\") FROM %1 x WHERE x.%2 = %3))")
                               .arg(q(k.sourceTable), q(k.itemColumn), item);
    QStringList values;
    QStringList joined;
    QString dated;
    for (const QString& c : k.searchable) {
        const QString value = valueOf(c);
        if (value.isEmpty())
            return QString();
        const auto join = std::find_if(k.streamJoined.begin(), k.streamJoined.end(),
                                       [&c](const Kind::Joined& j) { return j.column == c; });
        if (c == k.streamDated && !k.streamDatedTable.isEmpty()) {
            dated = QStringLiteral("(EXISTS (SELECT 1 FROM %1 WHERE %2%3) AND %4 AND (%5)%3)")
                        .arg(q(k.streamDatedTable), q(k.streamDatedColumn), like, latest, value);
        } else if (text == Text::Literal && join != k.streamJoined.end()) {
            // Two numbers hold no NUL, so LIKE reads the joined text whole.
            joined << QStringLiteral("CASE WHEN instr(${SEARCH_LITERAL}, '%1') = 0 "
                                     "AND typeof(%2) IN ('integer', 'real') AND typeof(%3) IN ('integer', 'real') "
                                     "THEN kelm_has(${SEARCH_LITERAL}, %2, %3) ELSE kelm_has(${SEARCH_LITERAL}, %4) END")
                          .arg(QString(join->separator).replace(QLatin1Char('\''), QStringLiteral("''")), join->first,
                               join->second, value);
        } else {
            values << value;
        }
    }
    QStringList any;
    if (text == Text::Literal) {
        // The typed text of a "%text%" pattern, looked for in every value
        // in one call.
        if (!values.isEmpty())
            any << QStringLiteral("kelm_has(${SEARCH_LITERAL}, %1)").arg(values.join(QStringLiteral(", ")));
        any << joined;
    } else {
        for (const QString& v : qAsConst(values))
            any << QLatin1Char('(') + v + QLatin1Char(')') + like;
    }
    // The dated column last: it is made only for the rows nothing else
    // matched, and only when one of its table's dates matches at all.
    if (!dated.isEmpty())
        any << dated;
    const QString direction = descending ? QStringLiteral("DESC") : QStringLiteral("ASC");
    return QStringLiteral("SELECT %1 FROM %2 m INDEXED BY %3 %4 "
                          "WHERE m.\"dirty\" = 0 AND m.\"insertedDateTime\" AND (%5) AND %6 "
                          "AND %7 BETWEEN julianday(${START_DATE}) AND julianday(${END_DATE}) "
                          "ORDER BY %8 %9, m.\"recordKey\" %9 LIMIT ${LIMIT_NUM} OFFSET ${OFFSET_NUM}")
        .arg(shown.join(QStringLiteral(", ")), q(k.sourceTable), q(k.streamIndex), k.streamJoins,
             any.join(QStringLiteral(" OR ")), latest, k.streamDate, item, direction);
}
