#pragma once

#include "core/FileId.h"

#include <QString>

struct sqlite3_file;

// The one way SQLite opens a file of the program's: a VFS over the default
// one, registered as SQLite's default before any connection opens. Every
// database, journal, super-journal and WAL file is opened without following
// a link at its name and without blocking (a FIFO may stand there), and is
// taken only when fstat() on that very descriptor says it is a regular file
// of one name (a database of the user's own may have more) and, where the
// program requires its own (ownFilesVfs()), the user's. Anything else is
// refused with SQLITE_CANTOPEN and the reason kept for the message (Watch,
// refusalOf()). An open the system refuses (the file's mode, another
// user's file) is kept alike, as is the shared-memory file of a WAL that
// cannot be opened for writing. A file named in a folder this process
// holds open ("/proc/self/fd/<n>/<name>") is reached through that folder,
// whatever stands at its name. A temporary file or an in-memory database
// passes as it is. A database file and its rollback journal are opened in
// front of the default VFS's files (GuardedDatabaseFile, GatheringJournal),
// so that the journal's appends can be gathered (JournalAppends).
class SqliteFileGuard
{
public:
    SqliteFileGuard() = delete;

    // Registers the guard; idempotent and thread-safe. It initialises
    // SQLite, so the library's configuration (SqliteConnection::
    // prepareLibrary()) comes first.
    static void install();
    // The name of the guard's VFS for the user's own files (kelm.db, its
    // search file and their journals): each must also be the user's. The
    // guard is installed.
    static const char* ownFilesVfs();

    // Of a database file SQLite opened through the guard (`file`, as
    // SQLITE_FCNTL_FILE_POINTER gives it): which file its descriptor is, as
    // fstat() said on it; null for any other file.
    static FileId idOf(sqlite3_file* file);
    // The system's error (errno) of the last write, cut or sync of it that
    // failed; 0 for none, or for any other file.
    static int lastErrorOf(sqlite3_file* file);

    // What was found at the file's name.
    enum class Cause {
        Link,
        Folder,
        Fifo,
        NotRegular,
        // A hard link: a name elsewhere reaches the same file.
        OtherName,
        // The file is another user's (refused as such, or the system
        // refused this user its open).
        OthersFile,
        // The user's own file, which the system does not let this user
        // open (its mode).
        CannotOpen,
        // The user's own file, opened for reading only: the system does
        // not let this user write it (its mode).
        ReadOnly,
        Other
    };

    struct Refusal
    {
        // As SQLite names the file.
        QString path;
        // "it is a FIFO", "it is a link", ...
        QString reason;
        Cause cause = Cause::Other;
        bool isNull() const { return path.isEmpty(); }
        // "Refused <path>: <reason>".
        QString text() const;
    };

    // What the guard would keep of an open of the regular file at `path`
    // for reading and writing that the system refuses (its mode, another
    // user's file), found by opening it without following a link or
    // blocking; null where it opens, or nothing is there. Nothing is kept.
    static Refusal refusalOfOpen(const QString& path);

    // The number of refusals kept so far, for refusalOf().
    static quint64 count();
    // The last refusal of the file at `path` (a database, a journal, a WAL
    // or a WAL's shared-memory file, as the program names it), in any
    // thread, kept after the count was `since`; null for none, and once
    // the file opened for reading and writing after it. Thread-safe.
    static Refusal refusalOf(const QString& path, quint64 since = 0);

    // While it lives, the refusals of its thread: refusal() answers the
    // last one since it began (or since an inner one began), null for none.
    // A refusal counts only where the call it watched failed: SQLite may
    // have gone on without the file.
    class Watch
    {
    public:
        Watch();
        ~Watch();
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;
        Refusal refusal() const;

    private:
        Refusal outer_;
    };
};
