#pragma once

#include "core/FileId.h"
#include "database/sqlite/WrappedFile.h"

// A database file as the guard's VFS opens it: in front of the default
// VFS's file, it knows the rollback journal SQLite opened for it (the
// journal finds it through sqlite3_database_file_object()), and nothing
// reaches the file, written, cut or synced, before what that journal
// gathered is written. Whether the journal gathers is this file's to say
// (JournalAppends::gather()), for as long as it is open.
class GuardedDatabaseFile : public WrappedFile
{
public:
    // Puts a database file in `file`, in front of the real file SQLite's
    // default VFS opened in WrappedFile::realIn(file).
    // (whose descriptor fstat() said is `id`).
    static void wrap(sqlite3_file* file, const FileId& id);
    // The database file in `file`; null when it is not one of these.
    static GuardedDatabaseFile* of(sqlite3_file* file);

    // Its journal's appends are gathered.
    bool gathersJournal() const { return gathers_; }
    // The file SQLite's descriptor of it is, as fstat() said at its open.
    FileId id() const { return id_; }
    // The system's error (errno) of its last write, cut or sync that
    // failed; 0 for none.
    int lastError() const { return lastError_; }
    // The journal SQLite opened for it (GatheringJournal), as this file
    // asks it: write what it gathered (SQLITE_OK when that is nothing),
    // and be told that this file closed.
    struct Journal
    {
        void* journal = nullptr;
        int (*writeGathered)(void* journal) = nullptr;
        void (*databaseClosed)(void* journal) = nullptr;
    };
    // Its journal opened, and closed.
    void journalOpened(const Journal& journal) { journal_ = journal; }
    void journalClosed(const void* journal)
    {
        if (journal_.journal == journal)
            journal_ = Journal();
    }

private:
    explicit GuardedDatabaseFile(sqlite3_file* real);
    ~GuardedDatabaseFile() = default;

    static const sqlite3_io_methods* methods(int version);
    // The calls it answers itself.
    static void answer(sqlite3_io_methods& m);
    // What the journal gathered, written; SQLITE_OK when nothing was.
    int journalWritten();
    int close();
    int control(int op, void* arg);

    // What a failed call of the real file leaves as its error.
    int failed(int rc);

    Journal journal_;
    bool gathers_ = false;
    int lastError_ = 0;
    FileId id_;
};
