/*
 * Turns SQLite failures into program codes; the mask drops extended bits, so 2067 becomes 19,
 * giving 1019.
 */
#include "database/sqlite/SqliteErrors.h"

#include <sqlite3.h>

ErrorCodeString SqliteErrors::last(sqlite3* db)
{
    return ErrorCodeString(1000 + (sqlite3_errcode(db) & 0xFF), QString::fromUtf8(sqlite3_errmsg(db)));
}

ErrorCodeString SqliteErrors::tooManyValues()
{
    return ErrorCodeString(1000 + SQLITE_RANGE, QStringLiteral("More values than parameters"));
}
