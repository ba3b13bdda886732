/*
 * Turns gathering on or off through a file control sent to the database file, and counts appends
 * and writes for each thread separately.
 */
#include "database/sqlite/JournalAppends.h"

#include <sqlite3.h>

namespace {
namespace journalappends {

thread_local qint64 appends = 0;
thread_local qint64 writes = 0;

} // namespace journalappends
} // namespace

bool JournalAppends::gather(sqlite3* db, const QString& schema, bool on)
{
    if (!db)
        return false;
    int gathers = on ? 1 : 0;
    // SQLite answers with an error for a schema that is not attached, which gives false here.
    return sqlite3_file_control(db, schema.toUtf8().constData(), kGatherControl, &gathers) == SQLITE_OK;
}

qint64 JournalAppends::gatheredOnThisThread()
{
    return journalappends::appends;
}

qint64 JournalAppends::writesOnThisThread()
{
    return journalappends::writes;
}

void JournalAppends::countAppend()
{
    ++journalappends::appends;
}

void JournalAppends::countWrite()
{
    ++journalappends::writes;
}
