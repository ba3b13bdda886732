#pragma once

#include "database/sqlite/WrappedFile.h"

#include <QByteArray>

class GuardedDatabaseFile;

// A rollback journal as the guard's VFS opens it, in front of the default
// VFS's file. While its database file has it gather
// (GuardedDatabaseFile::gathersJournal()), the appends SQLite makes to it
// are kept and written in one call: SQLite writes each page's record in
// three (its number, the page, its checksum). They reach the file, in the
// order made, before anything of the database file is written, cut or
// synced, and before the journal is synced, cut, measured, closed or read
// where they lie; so what a kill leaves is what it would have left with
// the writes made one by one, and the journal beside a database page
// written holds that page's record.
//
// A write of them that fails fails the call that asked in its place, and
// what it held is lost: from then on the journal takes no write past where
// those bytes began until it is cut back to there, so that what a rollback
// reads ends with the last whole record and leaves out none before it.
class GatheringJournal : public WrappedFile
{
public:
    // Puts a journal in `file`, SQLite's rollback journal at `name` (as
    // SQLite gave it to the VFS's xOpen), in front of the real file the
    // default VFS opened in WrappedFile::realIn(file).
    static void wrap(sqlite3_file* file, const char* name);

    // Writes what is gathered; SQLITE_OK when that is nothing.
    int writeGathered();
    // Its database file closed first: nothing is gathered after.
    void databaseClosed() { database_ = nullptr; }

private:
    GatheringJournal(sqlite3_file* real, GuardedDatabaseFile* database);
    ~GatheringJournal() = default;

    static const sqlite3_io_methods* methods(int version);
    int close();
    int read(void* buffer, int amount, sqlite3_int64 at);
    int write(const void* buffer, int amount, sqlite3_int64 at);
    int truncate(sqlite3_int64 size);
    bool gathers() const;

    GuardedDatabaseFile* database_;
    // The appends not yet written, from `at_` on.
    QByteArray bytes_;
    sqlite3_int64 at_ = 0;
    // Where the bytes of a failed write began (-1: none), and its error.
    sqlite3_int64 lostFrom_ = -1;
    int lostError_ = SQLITE_OK;
};
