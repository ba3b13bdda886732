#pragma once

#include <QString>

// The one way SQLite opens a file of the program's: a VFS over the default
// one, registered as SQLite's default before any connection opens. Every
// database, journal, super-journal and WAL file is opened without following
// a link at its name and without blocking (a FIFO may stand there), and is
// taken only when fstat() on that very descriptor says it is a regular file
// of one name (a database of the user's own may have more) and, where the
// program requires its own (ownFilesVfs()), the user's. Anything else is
// refused with SQLITE_CANTOPEN and the reason kept for the message (Watch).
// A temporary file or an in-memory database passes as it is.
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

    struct Refusal
    {
        // As SQLite names the file.
        QString path;
        // "it is a FIFO", "it is a link", ...
        QString reason;
        bool isNull() const { return path.isEmpty(); }
        // "Refused <path>: <reason>".
        QString text() const;
    };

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
