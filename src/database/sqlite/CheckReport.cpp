/*
 * Flattens a check's rows into single lines, so that the cut and the count go by lines, not rows.
 */
#include "database/sqlite/CheckReport.h"

#include <QDebug>

namespace {

QStringList linesOf(const QStringList& rows)
{
    QStringList lines;
    // Empty parts are dropped, so blank lines are neither logged nor counted.
    for (const QString& row : rows)
        lines += row.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines;
}

} // namespace

QString CheckReport::shown(const QStringList& rows)
{
    const QStringList lines = linesOf(rows);
    if (lines.size() <= shownLines)
        return lines.join(QLatin1Char('\n'));
    // Of 8 lines, 5 are shown and the last line tells of 3 more.
    return QStringList(lines.mid(0, shownLines)).join(QLatin1Char('\n')) + QLatin1Char('\n')
           + QStringLiteral("\u2026 and %1 more; the log has them all").arg(lines.size() - shownLines);
}

QString CheckReport::logged(const char* heading, const QStringList& rows)
{
    const QStringList lines = linesOf(rows);
    for (const QString& line : lines)
        qWarning().noquote() << heading << line;
    return shown(rows);
}
