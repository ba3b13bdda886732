#pragma once

#include <QString>

struct sqlite3;

// An unsynced journal's appends, gathered by its file and written in one
// call (GatheringJournal): the guard's VFS opens every database file and
// its rollback journal in front of the default VFS's, and the journal's
// appends reach its file before anything of its database file is written.
// A database file says whether its journal gathers; this says it for one
// of a connection's files.
class JournalAppends
{
public:
    JournalAppends() = delete;

    // The file control by which a database file of the guard's is told
    // whether its journal gathers (its argument an int, nonzero for yes).
    static constexpr int kGatherControl = 0x4b4a4101;

    // Has the journal of the file of `db` attached as `schema` gather its
    // appends from now on (`on`), or no longer: what was gathered is then
    // written first. False when the file is not one of the guard's or
    // what was gathered could not be written.
    static bool gather(sqlite3* db, const QString& schema, bool on);

    // The appends gathered on this thread so far, and the writes that took
    // them to their journals (counts only: what is gathered is the file's).
    static qint64 gatheredOnThisThread();
    static qint64 writesOnThisThread();
    // For the journal's file: an append gathered, a write of them made.
    static void countAppend();
    static void countWrite();
};
