/*
 * Reads cells of a statement's current row by column name or index. The names are indexed once on
 * construction, and each lookup by name is remembered, so later rows of the same statement cost
 * less. The statement has to outlive this object.
 */
#include "database/sqlite/SqliteRow.h"

#include <sqlite3.h>

SqliteRow::SqliteRow(sqlite3_stmt* stmt)
    : stmt_(stmt)
{
    const int count = sqlite3_column_count(stmt);
    names_.reserve(count);
    for (int c = 0; c < count; ++c) {
        names_.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
        // Of columns with the same name, the last one wins.
        byName_.insert(names_.last(), c);
    }
}

const SqliteRow::Known& SqliteRow::known(const QString& column) const
{
    // Keyed by where the string's characters lie, not by its text, so asking again with the same
    // QString skips the search.
    const void* address = column.constData();
    const auto found = byAddress_.constFind(address);
    if (found != byAddress_.constEnd())
        return found.value();
    Known k{column, byName_.value(column, -1), -1};
    k.anyCase = k.exact;
    // With columns "Id" and "ID", "id" has no exact match and finds 1, the last.
    for (int c = names_.size() - 1; c >= 0 && k.anyCase < 0; --c) {
        if (names_.at(c).compare(column, Qt::CaseInsensitive) == 0)
            k.anyCase = c;
    }
    return byAddress_.insert(address, k).value();
}

DbCell SqliteRow::cell(const QString& column) const
{
    const int index = known(column).exact;
    return index < 0 ? DbCell() : cell(index);
}

DbCell SqliteRow::cellAnyCase(const QString& column) const
{
    const int index = known(column).anyCase;
    return index < 0 ? DbCell() : cell(index);
}

DbCell SqliteRow::cell(int column) const
{
    DbCell c;
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
        c.type = DbCell::Integer;
        c.integer = sqlite3_column_int64(stmt_, column);
        break;
    case SQLITE_FLOAT:
        c.type = DbCell::Real;
        c.real = sqlite3_column_double(stmt_, column);
        break;
    default:
        // Texts and blobs, as their bytes.
        c.type = DbCell::Text;
        // The text call comes first because it may convert the value; the byte count then fits the
        // converted text.
        c.utf8 = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        c.bytes = sqlite3_column_bytes(stmt_, column);
        if (!c.utf8)
            c.type = DbCell::Null;
        break;
    }
    return c;
}
