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
    // How long (ms) a job without a cancel waits for another program that
    // holds its file before it gives up (HeldFileWait); 0 for the default
    // of 2 minutes.
    static int heldFileWaitMs();
    static void setHeldFileWaitMs(int ms);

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

    // The background builders (BackgroundBuilder), all of the process:
    // units of one piece, 0 (the default) sizing them by their time;
    static int builderPieceAmount();
    static void setBuilderPieceAmount(int amount);
    // the most grace for one search in ms, 0 for the default;
    static int builderSearchGraceMs();
    static void setBuilderSearchGraceMs(int ms);
    // how often (ms) a builder that stopped for room looks at the free
    // bytes, 0 for the default;
    static int builderRoomLookMs();
    static void setBuilderRoomLookMs(int ms);
    // from the piece numbered `piece` of all builders' pieces made so far
    // (BackgroundBuilder::stepsMade()) they hold; -1 (the default) never.
    static qint64 buildersHoldFrom();
    static void holdBuildersFrom(qint64 piece);

    // Values a save's replay log keeps in memory before its file takes the
    // rest (ReplayLog); 0 for the default.
    static qint64 replayMemoryValues();
    static void setReplayMemoryValues(qint64 values);

    // The page cache (KiB) of each connection to the user's file opened
    // while it is set; 0 for the default of 64 MiB.
    static int pageCacheKiB();
    static void setPageCacheKiB(int kib);

    // The bounds on a file from outside (DefensiveLimits): the longest
    // value, 0 for the default; the steps of the integrity check and of the
    // copy of missing rows, -1 for the default budgets by the file's size.
    static int defensiveValueBytes();
    static void setDefensiveValueBytes(int bytes);
    static qint64 checkSteps();
    static void setCheckSteps(qint64 steps);
    static qint64 copySteps();
    static void setCopySteps(qint64 steps);
};
