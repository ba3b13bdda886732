#pragma once

#include <QByteArray>

struct sqlite3_vfs;

// An unsynced journal's appends, gathered on the thread that makes them and
// written in one call: SQLite writes each page's record in three (its
// number, the page, its checksum). They reach the file, in the order made,
// before anything else is written or removed on that thread, and before
// the journal is read, measured, cut or closed; so what a kill leaves is
// what it would have left with the writes made one by one, and a journal
// beside a database page written is whole up to that page's record. Only a
// journal that is never synced gathers (its file's synchronous = OFF):
// SQLite's syncs are not among the calls seen here.
class JournalAppends
{
public:
    JournalAppends() = delete;

    // Puts the gathering calls in the place of SQLite's own system calls of
    // its unix VFS `vfs` (after the guard put its open there); once.
    static void install(sqlite3_vfs* vfs);
    // The journal, as SQLite names it, whose appends this thread gathers
    // from its next open on; empty for none. What was gathered is written
    // first.
    static void gatherOf(const QByteArray& journal);
    // The appends this thread gathered so far, and the writes that took
    // them to their journals.
    static qint64 gatheredOnThisThread();
    static qint64 writesOnThisThread();
};
