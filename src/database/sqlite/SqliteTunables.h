#pragma once

#include <QString>

#include <functional>

struct sqlite3;
class SqliteConnection;

// What tests set for the SQLite layer's connections, the one place the
// connections take it from: the program runs with the defaults (the writer's
// wait of 2 s, no watch on statements).
class SqliteTunables
{
public:
    // About how long (ms) a writer waits for a lock outside a builder's
    // pieces (ConnectionLocks); asked at each wait.
    static int writerWaitMs();
    // 0 for the default.
    static void setWriterWaitMs(int ms);

    // For connections opened while it is set: called on the running thread
    // as each statement begins to run (statements run inside others too),
    // with its text, values written in; and as one being prepared reads a
    // column, with "read TABLE.COLUMN". Null for none.
    using StatementHook = std::function<void(SqliteConnection& connection, const QString& sql)>;
    static void setStatementHook(StatementHook hook);
    // Puts the hook's watch on `connection`'s `db` when a hook is set:
    // whether it did.
    static bool watchStatements(sqlite3* db, SqliteConnection* connection);
    // The watch of the columns read again, after another authorizer had
    // its place (SQLite keeps one a connection).
    static void watchReads(sqlite3* db, SqliteConnection* connection);
};
