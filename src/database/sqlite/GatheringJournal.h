#pragma once

#include "database/sqlite/WrappedFile.h"

#include <QByteArray>

class GuardedDatabaseFile;

// A rollback journal as the guard's VFS opens it, in front of the default
// VFS's file. While its database file has it gather
// (GuardedDatabaseFile::gathersJournal()), the appends SQLite makes to it
// are kept and written together, in as few calls as the default VFS
// takes: SQLite writes each page's record in three (its number, the page,
// its checksum). They reach the file, in the
// order made, before anything of the database file is written, cut or
// synced, and before the journal is synced, cut, measured, closed or read
// where they lie; so what a kill leaves is what it would have left with
// the writes made one by one, and the journal beside a database page
// written holds that page's record.
//
// A write of them that fails fails the call that asked in its place, and
// they stay gathered: every call that needs them written tries again and
// fails alike until they are, so no page of the database file is written
// while its record is not on the disk. Cut off, or closed with the file,
// they go: the journal on the disk then ends at the last record written
// whole, and every page written has its record before that.
class GatheringJournal : public WrappedFile
{
public:
    // Puts a journal in `file`, SQLite's rollback journal at `name` (as
    // SQLite gave it to the VFS's xOpen), in front of the real file the
    // default VFS opened in WrappedFile::realIn(file).
    static void wrap(sqlite3_file* file, const char* name);

    // Writes what is gathered; SQLITE_OK when that is nothing. What could
    // not be written stays gathered.
    int writeGathered();
    // Its database file closed first: nothing is gathered after.
    void databaseClosed() { database_ = nullptr; }

private:
    GatheringJournal(sqlite3_file* real, GuardedDatabaseFile* database);
    ~GatheringJournal() = default;

    static const sqlite3_io_methods* methods(int version);
    // The calls it answers itself.
    static void answer(sqlite3_io_methods& m);
    int close();
    int read(void* buffer, int amount, sqlite3_int64 at);
    int write(const void* buffer, int amount, sqlite3_int64 at);
    int truncate(sqlite3_int64 size);
    bool gathers() const;

    GuardedDatabaseFile* database_;
    // The appends not yet written, from `at_` on.
    QByteArray bytes_;
    sqlite3_int64 at_ = 0;
};
