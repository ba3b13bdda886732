#pragma once

#include <QString>

struct sqlite3;

// Sets a database file that another program left in WAL mode back to a
// rollback journal: kelm.db at its connections' first use, a shared file
// under its lock. SQLite checkpoints the log into the file first, and does
// so only where no other connection has the file open.
class RollbackJournal
{
public:
    RollbackJournal() = delete;

    // Outside a transaction: the main file of `db` in DELETE mode. True when
    // it is in that mode after; `why` then stays as it is, and otherwise
    // gets why: the mode it stays in, another connection that holds it so,
    // or SQLite's error with what the guard found at its shared-memory file.
    static bool setBack(sqlite3* db, QString* why);
};
