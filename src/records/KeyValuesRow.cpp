/*
 * Looks up the text cells of a collected row by column name, giving a default cell for an absent
 * column.
 */
#include "records/KeyValuesRow.h"

DbCell KeyValuesRow::cell(const QString& column) const
{
    const auto it = row_.constFind(column);
    return it == row_.constEnd() ? DbCell() : DbCell::ofString(&it.value());
}

DbCell KeyValuesRow::cellAnyCase(const QString& column) const
{
    // The exact spelling wins; otherwise the first column in key order that differs only in case
    // is taken.
    const auto exact = row_.constFind(column);
    if (exact != row_.constEnd())
        return DbCell::ofString(&exact.value());
    for (auto it = row_.constBegin(); it != row_.constEnd(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return DbCell::ofString(&it.value());
    }
    return DbCell();
}
