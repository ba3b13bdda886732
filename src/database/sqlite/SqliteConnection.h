#pragma once

#include "core/ErrorCodeString.h"
#include "database/sqlite/CompanionFile.h"
#include "database/sqlite/ConnectionLocks.h"
#include "database/sqlite/ReplayLog.h"
#include "database/sqlite/SaveReplay.h"
#include "database/sqlite/SqlStatement.h"
#include "database/sqlite/SqliteStatementCache.h"
#include "database/sqlite/StepBuild.h"
#include "records/DbRow.h"
#include "records/KeyValues.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection with its cache of prepared statements. Not locked:
// its owner serialises the calls (DatabaseHandle holds the process-wide lock;
// a SearchConnection runs its own on one thread at a time). Its lock waits,
// the stops of its statements and what the file's other connections see of
// it are its ConnectionLocks'.
class SqliteConnection
{
public:
    SqliteConnection() = default;
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Code 1000 + SQLite's code and "Cannot open database: ..." on failure.
    // `defensive`: SQLITE_DBCONFIG_DEFENSIVE, trusted_schema off, no triggers
    // or views run, the value length of DefensiveLimits, and an integrity
    // check that must answer "ok" within its step budget.
    ErrorCodeString open(const QString& path, bool readOnly, bool defensive);
    void close();
    bool isOpen() const { return db_ != nullptr; }

    // A reader that gives way to writers: when a connection of this process
    // waits to write the same file, this one's running statement is
    // interrupted (SQLITE_INTERRUPT), so a save never waits for a search
    // nor fails because of one. Set before open().
    void setYieldsToWriters(bool yields) { locks_.setYieldsToWriters(yields); }
    // A connection that makes a structure in the background (StepBuild),
    // one short write transaction at a time: while it is open, the other
    // writers of the file begin with the write lock and wait for its
    // transactions instead of failing at once. Set before open().
    void setBuilds(bool builds) { locks_.setBuilds(builds); }
    // See ConnectionLocks::setWaitCapMs().
    void setWaitCapMs(int ms) { locks_.setWaitCapMs(ms); }
    // While set, its close leaves a write-ahead log beside the file as it
    // is, never copied into the file (SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE).
    void setKeepsLogOnClose(bool keeps);
    void forgetWaitRunOut() { locks_.forgetRunOut(); }
    // The database file as SQLite names it.
    QByteArray fileName() const { return locks_.fileName(); }
    // The lock waits and the file's traffic, as ConnectionLocks tells them.
    bool readersBusy() const { return locks_.readersBusy(); }
    // A statement waits a while for a lock of the file (any thread).
    bool waitsForLock() const { return locks_.waitsForLock(); }
    void readerRequests(QSet<quint64>* busy, QSet<quint64>* open, bool companionOnly = false) const
    {
        locks_.readerRequests(busy, open, companionOnly);
    }
    bool piecesSpareFile() const { return locks_.piecesSpareFile(); }
    void setRequest(quint64 request) { locks_.setRequest(request); }
    static quint64 newRequest() { return ConnectionLocks::newRequest(); }
    void setInRequest(bool in) { locks_.setInRequest(in); }
    bool requestGraced() const { return locks_.requestGraced(); }
    void waitForPieceEnd(const std::function<bool()>& stop) const { locks_.waitForPieceEnd(stop); }
    void setGraced(const QSet<quint64>& requests) { locks_.setGraced(requests); }
    void setMaking(bool making) { locks_.setMaking(making); }
    void waitWhileMaking(int watchedMade, const std::function<bool()>& stop) const
    {
        locks_.waitWhileMaking(watchedMade, stop);
    }
    void structureMade() { locks_.structureMade(); }
    void setWake(std::function<void()> wake, std::function<void()> nudge = nullptr)
    {
        locks_.setWake(std::move(wake), std::move(nudge));
    }
    int structuresMade() const { return locks_.structuresMade(); }
    bool pieceWaitsForReaders() const { return locks_.pieceWaitsForReaders(); }
    bool takeStoppedByPiece() { return locks_.takeStoppedByPiece(); }
    // Sets up SQLite for the process: at the process's start, before
    // SQLite's first use (later it changes nothing and says false). Each
    // page cache takes its pages one at a time as they are used, and no
    // statistics of SQLite's memory are kept (connections of two threads
    // would wait for each other at every allocation). The guard of SQLite's
    // opens is put in place (SqliteFileGuard).
    static bool prepareLibrary();
    // Stops the statement that runs on this connection; safe from any
    // thread while the connection is open.
    void interrupt() { locks_.interrupt(); }
    // While `cancelled` answers true, statements stop with SQLITE_INTERRUPT
    // and waits for a lock give up; asked on the running thread every few
    // thousand steps. Null for none.
    void setCancelCheck(std::function<bool()> cancelled) { locks_.setCancelCheck(std::move(cancelled)); }

    // Runs the batch as one transaction: every statement, then COMMIT; the
    // first failure (a failing COMMIT included) rolls all of it back. Rows of
    // statements that return rows are appended to `rows` when given.
    ErrorCodeString runBatch(const SqlBatch& batch, KeyValueArray* rows, const SqlWayRan& ran = SqlWayRan());
    // SQLite's quick check of the main file's pages (not of an attached
    // file): damage (1011) naming what it found, a read that failed as it is.
    ErrorCodeString quickCheck();
    // SQLite's integrity check of the main file: of `tables` alone (each
    // with its indexes) where given, otherwise of the whole file, its free
    // list and the use of every page included. Damage (1011) naming what it
    // found, a read that failed as it is.
    ErrorCodeString integrityCheck(const QStringList& tables = QStringList());
    // The main file's tables whose names `text` (a statement, a failure's
    // message) holds as words, in the order of the schema.
    QStringList tablesNamedIn(const QString& text);
    // Rows changed by the connection's statements since it opened
    // (sqlite3_total_changes64), and whether a transaction is open on it.
    qint64 totalChanges() const;
    bool inTransaction() const;
    // Runs the batches of `next`, one after the other, as one transaction,
    // so that a long save never holds all its statements at once.
    ErrorCodeString runBatches(const SqlBatchSource& next, KeyValueArray* rows);
    // Runs a batch that reads the search tables as runBatch does, once its
    // transaction has confirmed them whole and this file's (and the search
    // file the program's own); otherwise, or when they went meanwhile,
    // nothing of it counts and the code is CompanionFile::kNotConfirmed.
    // `ran`: told of each named way the batch took (a look and the way it
    // chose run in the one read).
    ErrorCodeString runSearchBatch(const SqlBatch& batch, KeyValueArray* rows, const SqlWayRan& ran = SqlWayRan());
    // Prepares `statement` into the cache of prepared statements, as
    // runBatch (runSearchBatch with `searchTables`) would run it, in a
    // transaction of its own, without running it: a later run of the same
    // text finds it prepared.
    ErrorCodeString prepareAhead(const SqlStatement& statement, bool searchTables);

    // Gets each row of a query as it is read. The map is one and the same
    // from row to row, its values replaced in place: copy it to keep a row.
    using RowSink = std::function<void(const KeyValues& row)>;
    // Runs the statement as runBatch would, handing its rows to `sink` one
    // at a time instead of collecting them.
    ErrorCodeString runStreamed(const SqlStatement& statement, const RowSink& sink);
    // The same, each row handed over as it stands in the query: its cells
    // are good only during the call.
    using CellSink = std::function<void(const DbRow& row)>;
    ErrorCodeString runStreamed(const SqlStatement& statement, const CellSink& sink);

    // One transaction around several runBatch calls, whose batches become
    // savepoints of it. endTransaction commits (or rolls back with `commit`
    // false); a transaction that SQLite ended on an error commits nothing.
    ErrorCodeString beginTransaction();
    ErrorCodeString endTransaction(bool commit);

    // Copies the main database (never an attached one) into the file at
    // `path` (created when missing) with SQLite's online backup, in one
    // step under the file's read lock.
    ErrorCodeString backupTo(const QString& path);

    // The file's companion (the user's search file) is attached and may
    // be read, asked in a read transaction of its own.
    bool companionConfirmed();
    // The file's companion is attached (no transaction: whether it may be
    // read is known only in one).
    bool companionAttached();
    // A piece that failed with `failure` in `piece`, outside a transaction:
    // the companion looks at itself as after a read that failed
    // (CompanionFile::failed()).
    void companionFailed(const ErrorCodeString& failure, const QString& piece);
    // One piece of `build` in a write transaction of its own.
    ErrorCodeString runBuildStep(const StepBuild& build, int amount, bool resume, StepBuild::Progress* progress);
    // A connection that never attaches a companion (to a copy of the
    // user's file). Set before open().
    void setNoCompanion(bool none) { noCompanion_ = none; }
    // VACUUM, outside a transaction.
    ErrorCodeString compact();
    // What `build` made given back (StepBuild::giveBack), outside a
    // transaction; `given` gets its bytes.
    ErrorCodeString giveBack(const StepBuild& build, qint64* given);
    // The pages this connection wrote to its files since the last call
    // (SQLITE_DBSTATUS_CACHE_WRITE).
    int takeWrittenPages();
    // The page size of the main file, from its header; 0 when it cannot be
    // read.
    int mainPageSize();

    // Result column names of the first statement of `sql`, without running it.
    // `error` receives SQLite's message when the text does not compile.
    QStringList columnNames(const QString& sql, QString* error, bool* prepared);

    // Runs SQL text from outside the program, and only when it is exactly one
    // statement (white space and comments may follow it) that SQLite reports
    // read-only and that does nothing but read: an authorizer, set while the
    // statement lives, allows SELECT, READ, RECURSIVE, functions that touch no
    // files and load no code, and a few read-only pragmas. A refusal is code
    // 1000 + SQLITE_AUTH with "Query refused: " and the reason; nothing of the
    // text has run then. Rows are appended to `rows` when given.
    // `values` are bound to the statement's parameters in order.
    ErrorCodeString runUserQuery(const QString& sql, const QVector<QVariant>& values, KeyValueArray* rows);

private:
    // Where the rows of a statement go; none of them set drops the rows.
    struct RowOutput
    {
        KeyValueArray* rows = nullptr;
        const RowSink* sink = nullptr;
        const CellSink* cells = nullptr;
        // The statements are prepared, not run.
        bool prepareOnly = false;
        const SqlWayRan* ran = nullptr;
    };

    // open()'s steps: the file opened through the guard (SQLite's code and
    // message when it failed); the connection's handlers, traffic and
    // companion; a defensive connection's settings and its check of the file.
    ErrorCodeString openFile(const QString& path, bool readOnly, bool defensive);
    void setUpOpened(bool readOnly);
    ErrorCodeString checkDefensively(const QString& path);
    ErrorCodeString checkIntegrity(const QString& path);

    // `known`: the whole batch, when there is one; a batch that only reads
    // takes no write lock. `confirm`: see runSearchBatch().
    ErrorCodeString runBatchesTo(const SqlBatchSource& next, const RowOutput& out, const SqlBatch* known = nullptr,
                                 bool confirm = false);
    // runBatchesTo()'s steps: the search tables confirmed whole in the
    // begun transaction (or the batch undone, and why); the batches of
    // `next` run (`failing`: the statement that failed); the batch ended
    // as a savepoint of an open transaction or as one of its own.
    ErrorCodeString confirmSearchTables(const SqlBatch* known, bool nested, int interrupts);
    // `savepointAt`: see ranAgainForRoom().
    ErrorCodeString runSources(const SqlBatchSource& next, const RowOutput& out, int savepointAt, QString* failing);
    ErrorCodeString endSavepoint(const ErrorCodeString& result, int replayedBefore);
    ErrorCodeString endOwnTransaction(ErrorCodeString result);
    // Undoes the begun batch: to its savepoint (`nested`), or all of it.
    void undoBatch(bool nested);
    // Every statement of the batch is one that SQLite reports read-only
    // (`ahead`: prepared for a later run, see SqliteStatementCache).
    bool readsOnly(const SqlBatch& batch, bool ahead = false);
    // Begins a write transaction. With the companion attached, kelm.db's
    // write lock alone (the companion's is taken when a statement writes
    // it), or both while a builder's piece runs; otherwise `otherwise`.
    // `piece`: a builder's piece, which takes the companion's write lock
    // and kelm.db's read lock. `companionAside`: a transaction that leaves
    // the companion as it is takes kelm.db's write lock alone.
    ErrorCodeString beginWrite(const char* otherwise, bool piece = false, bool companionAside = false);
    // A statement that takes `schema`'s write lock and writes nothing, in
    // `text` (empty when the schema has no table).
    void pickLock(const char* schema, QString* text);
    // Runs a statement of pickLock() in the open transaction: SQLite's code.
    int takeLock(const QString& text, ErrorCodeString* error);
    // One statement in a transaction of its own.
    ErrorCodeString runAlone(const SqlStatement& statement, const RowOutput& out);
    ErrorCodeString runStatement(const SqlStatement& statement, const RowOutput& out);
    // runStatement()'s steps: a statement chosen by its look; one run
    // again without its backing when it filled too few rows; one whose way
    // is told (`out.ran`); one prepared ahead; one prepared from the cache,
    // or each of the statements of a text that is not cached.
    ErrorCodeString runLooked(const SqlStatement& statement, const RowOutput& out);
    ErrorCodeString runBacked(const SqlStatement& statement, const RowOutput& out);
    ErrorCodeString runTold(const SqlStatement& statement, const RowOutput& out);
    ErrorCodeString prepareOnly(const SqlStatement& statement);
    ErrorCodeString runPrepared(sqlite3_stmt* stmt, const SqlStatement& statement, const RowOutput& out);
    ErrorCodeString runEachOf(const SqlStatement& statement, const RowOutput& out);
    ErrorCodeString checkSkippedInsert(const SqlStatement& statement);
    ErrorCodeString step(sqlite3_stmt* stmt, const QVector<QVariant>& params, bool numbersAsText, int& paramIndex,
                         const RowOutput& out);
    // step()'s binding of the statement's values from `paramIndex` on;
    // `held` keeps the bytes of those not bound from bound_.
    ErrorCodeString bindValues(sqlite3_stmt* stmt, const QVector<QVariant>& params, bool numbersAsText,
                               int& paramIndex, QVector<QByteArray>& held);
    ErrorCodeString lastError() const;
    // Attaches the companion when it is due, between transactions.
    void attachCompanion();
    // The companion's upkeep, then COMMIT; when that failed and SQLite
    // rolled the transaction back, or it waited in vain for the companion's
    // lock alone, the transaction again without the companion's part
    // (saveWithoutCompanion()).
    ErrorCodeString commit();
    // A write transaction begins (`write`): its statements are kept while
    // the companion is attached (replay_).
    void startReplay(bool write);
    ErrorCodeString saveWithoutCompanion(const ErrorCodeString& failure);
    // A statement of the connection's own write transaction failed with
    // `result`: when the disk is full while the companion holds room, the
    // transaction goes as a commit's does (beginWithoutCompanion()), and
    // `result` is the run of its kept statements; whether it did. A batch
    // that is a savepoint of an open transaction has its savepoint again
    // before the kept statement numbered `savepointAt` (-1 for none).
    bool ranAgainForRoom(ErrorCodeString* result, int savepointAt);
    // The write transaction that failed with `failure` rolled back (the
    // companion's room given back when the disk was full), begun again
    // without the companion's part (`begun`: it is open) and its kept
    // statements run again (the savepoint before the one numbered
    // `savepointAt`).
    ErrorCodeString beginWithoutCompanion(const ErrorCodeString& failure, bool* begun, int savepointAt = -1);
    // Outside a transaction, after a write found the disk full: the
    // companion gives back the room it holds (logged with `failure`).
    void giveCompanionRoom(const ErrorCodeString& failure);
    // Ends the open transaction, if any; the last ROLLBACK's error when it stays open.
    ErrorCodeString rollBack();
    static void rowChanged(void* self, int op, const char* dbName, const char* table, long long rowid);
    ErrorCodeString exec(const char* sql);
    void clearCache();

    sqlite3* db_ = nullptr;
    bool defensive_ = false;
    // Never attaches a companion (a copy of the user's file).
    bool noCompanion_ = false;
    bool keepsLog_ = false;
    // A connection that is not defensive opens the user's own files: each
    // must be the user's (SqliteFileGuard::ownFilesVfs()).
    bool ownFiles_ = true;
    // Opened with the statement hook set (SqliteTunables).
    bool hooked_ = false;
    // The lock waits, the stops of statements, and the file's traffic.
    ConnectionLocks locks_;
    // The file's companion; none on a defensive connection.
    std::unique_ptr<CompanionFile> companion_;
    // A statement that takes kelm.db's write lock and writes nothing, and
    // one that takes the companion's.
    QString mainLock_;
    QString companionLock_;
    // The statements prepared, by their text.
    SqliteStatementCache statements_;
    // exec()'s transaction statements, prepared once (kControlTexts).
    sqlite3_stmt* control_[4] = {};
    // UTF-8 of the ASCII texts bound by one step, reused between steps.
    QByteArray bound_;
    // The open write transaction's statements (see startReplay()).
    SaveReplay replay_;
};
