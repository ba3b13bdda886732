/*
 * Translates between A1 notation and numeric cell blocks. Parsing is strict, and bad text gives
 * the default, invalid rectangle.
 */
#include "CellRect.h"

#include <QRegularExpression>
#include <QStringList>

namespace tarnwick {

namespace {

bool parseOne(const QString& text, int& row, int& column)
{
    static const QRegularExpression pattern(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$"));
    const auto m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    column = 0;
    // Letters are digits from 1 to 26: "AB" gives 1 * 26 + 2 = 28, and "XFD" gives 16384, the last
    // column allowed. The pattern's length limits keep both numbers within an int.
    for (const QChar ch : m.captured(1).toUpper())
        column = column * 26 + (ch.unicode() - 'A' + 1);
    row = m.captured(2).toInt();
    return row >= 1 && row <= CellRect::maxRow && column >= 1 && column <= CellRect::maxColumn;
}

} // namespace

CellRect CellRect::fromAddress(const QString& address)
{
    const QStringList corners = address.split(QLatin1Char(':'));
    if (corners.size() > 2)
        return {};
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!parseOne(corners.first(), r1, c1))
        return {};
    if (corners.size() == 1)
        return cell(r1, c1);
    if (!parseOne(corners.last(), r2, c2))
        return {};
    // The corners may come in any order: "J579:A70" gives the same block as "A70:J579".
    return {qMin(r1, r2), qMin(c1, c2), qMax(r1, r2), qMax(c1, c2)};
}

QString CellRect::columnName(int column)
{
    QString name;
    while (column > 0) {
        // There is no zero digit, hence the minus one: 28 gives B, then 1 gives A, so "AB". A
        // column below 1 gives an empty name.
        const int digit = (column - 1) % 26;
        name.prepend(QChar('A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

QString CellRect::cellAddress(int row, int column)
{
    return columnName(column) + QString::number(row);
}

QString CellRect::address() const
{
    if (!isValid())
        return QString();
    if (isSingleCell())
        return cellAddress(top, left);
    return cellAddress(top, left) + QLatin1Char(':') + cellAddress(bottom, right);
}

} // namespace tarnwick
