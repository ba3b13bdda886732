#pragma once

#include "core/ErrorCodeString.h"
#include "database/sqlite/CompanionFile.h"
#include "database/sqlite/FileTraffic.h"
#include "database/sqlite/ReplayLog.h"
#include "database/sqlite/SaveReplay.h"
#include "database/sqlite/SqlStatement.h"
#include "database/sqlite/SqliteStatementCache.h"
#include "database/sqlite/StepBuild.h"
#include "records/DbRow.h"
#include "records/KeyValues.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One SQLite connection with its cache of prepared statements. Not locked:
// its owner serialises the calls (DatabaseHandle holds the process-wide lock;
// a SearchConnection runs its own on one thread at a time).
class SqliteConnection : public FileTraffic::Participant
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
    void setYieldsToWriters(bool yields) { yields_ = yields; }
    // A connection that makes a structure in the background (StepBuild),
    // one short write transaction at a time: while it is open, the other
    // writers of the file begin with the write lock and wait for its
    // transactions instead of failing at once. Set before open().
    void setBuilds(bool builds) { builds_ = builds; }
    // The database file as SQLite names it.
    QByteArray fileName() const { return fileName_; }
    // A reader of this file that gives way to writers is running a statement.
    bool readersBusy() const;
    // The requests of the file's readers that give way: of those that run
    // a statement now (`busy`; with `companionOnly`, one that may read the
    // companion) and of all of them (`open`).
    void readerRequests(QSet<quint64>* busy, QSet<quint64>* open, bool companionOnly = false) const;
    // A builder's connection: its pieces take the companion's write lock
    // and only a read lock on the file itself, so that a reader of the file
    // alone never waits for them (nor they for it).
    bool piecesSpareFile() const;
    // A reader's statements serve `request` from now, as one search
    // (newRequest()); each connection has one of its own until then.
    void setRequest(quint64 request) { request_ = request; }
    static quint64 newRequest();
    // A reader's search goes on between its statements (and while it waits
    // for a piece that stopped it to end): it counts as running one, so
    // that a builder's grace covers the whole search.
    void setInRequest(bool in) { inRequest_ = in; }
    // The file's builder gave this reader's request its grace.
    bool requestGraced() const;
    // Waits until no builder's piece waits for this reader, or `stop`
    // (asked under FileTraffic's lock) answers true.
    void waitForPieceEnd(const std::function<bool()>& stop) const;
    // A builder's connection: the requests of the file's readers that had
    // their grace (see requestGraced()).
    void setGraced(const QSet<quint64>& requests);
    // A builder's connection: it makes its structure, from a piece's start
    // until the structure is whole or the making stopped.
    void setMaking(bool making);
    // Waits while a builder makes a structure of this file, until `stop`
    // answers true (asked under FileTraffic's lock) or, with `watchedMade`
    // not negative, structuresMade() moved from it.
    void waitWhileMaking(int watchedMade, const std::function<bool()>& stop) const;
    // A builder has this file open.
    bool builderOpen() const;
    // A builder's connection: its making of a structure of the file ended,
    // whole or stopped, which structuresMade() counts.
    void structureMade();
    // Makings of a structure of this file that ended in this process so far.
    int structuresMade() const;
    // A reader that gives way: a builder's piece on this file waits for it
    // (it was interrupted), until the piece ends.
    bool pieceWaitsForReaders() const;
    // A reader: a builder's piece stopped it since its last batch began (a
    // statement of it that failed was stopped for the piece). Asked once.
    bool takeStoppedByPiece();
    // The waits (1 ms steps) of writers for a builder's piece so far, which
    // do not count against their time-out.
    static qint64 waitsForPiecesMade();
    // The waits of writers for a lock that ran out their time (see
    // setWriterWaitMs()) so far, each answered SQLITE_BUSY.
    static qint64 writerWaitsRunOutMade();
    // The builders' pieces so far that ran out their own wait for a lock
    // while a connection of this process waited for them (a piece gives
    // way to it first, once it waited a little).
    static qint64 awaitedPiecesRunOutMade();
    // Sets up SQLite for the process: at the process's start, before
    // SQLite's first use (later it changes nothing and says false). Each
    // page cache takes its pages one at a time as they are used. The guard
    // of SQLite's opens is put in place (SqliteFileGuard).
    static bool prepareLibrary();
    // Test switch: about how long (ms) a writer waits for a lock outside a
    // builder's pieces; 0 for the default (2 s).
    static void setWriterWaitMs(int ms);
    // Test switch, for connections opened while it is set: called on the
    // running thread as each statement begins to run (statements run
    // inside others too), with its text, values written in; and as one
    // being prepared reads a column, with "read TABLE.COLUMN". Null for none.
    using StatementHook = std::function<void(SqliteConnection& connection, const QString& sql)>;
    static void setStatementHook(StatementHook hook);
    // Stops the statement that runs on this connection; safe from any
    // thread while the connection is open.
    void interrupt();
    // While `cancelled` answers true, statements stop with SQLITE_INTERRUPT
    // and waits for a lock give up; asked on the running thread every few
    // thousand steps. Null for none.
    void setCancelCheck(std::function<bool()> cancelled);

    // Runs the batch as one transaction: every statement, then COMMIT; the
    // first failure (a failing COMMIT included) rolls all of it back. Rows of
    // statements that return rows are appended to `rows` when given.
    ErrorCodeString runBatch(const SqlBatch& batch, KeyValueArray* rows, const SqlWayRan& ran = SqlWayRan());
    // SQLite's quick check of the main file's pages (not of an attached
    // file): damage (1011) naming what it found, a read that failed as it is.
    ErrorCodeString quickCheck();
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

    // `known`: the whole batch, when there is one; a batch that only reads
    // takes no write lock. `confirm`: see runSearchBatch().
    ErrorCodeString runBatchesTo(const SqlBatchSource& next, const RowOutput& out, const SqlBatch* known = nullptr,
                                 bool confirm = false);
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
    // Ends the count of beginMainOnly(), once the transaction is over.
    void endMainOnly();
    // The file's name for FileTraffic's count of waiting writers, on a
    // writer's connection; null on a reader's or builder's.
    const QByteArray* writerFile() const;
    // One statement in a transaction of its own.
    ErrorCodeString runAlone(const SqlStatement& statement, const RowOutput& out);
    ErrorCodeString runStatement(const SqlStatement& statement, const RowOutput& out);
    ErrorCodeString checkSkippedInsert(const SqlStatement& statement);
    ErrorCodeString step(sqlite3_stmt* stmt, const QVector<QVariant>& params, bool numbersAsText, int& paramIndex,
                         const RowOutput& out);
    ErrorCodeString lastError() const;
    // A lock wanted inside a write transaction is a cache spill's.
    bool wantsSpillLock() const;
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
    ErrorCodeString saveWithoutCompanion(ReplayLog& statements, const ErrorCodeString& failure);
    // Ends the open transaction, if any; the last ROLLBACK's error when it stays open.
    ErrorCodeString rollBack();
    static void rowChanged(void* self, int op, const char* dbName, const char* table, long long rowid);
    ErrorCodeString exec(const char* sql);
    void clearCache();

    // As the other connections of the file see this one (FileTraffic).
    bool runsStatement() const override;
    bool runsPiece() const override;
    bool giveWay() override;
    quint64 request() const override { return request_; }
    bool readsCompanion() const override { return readsCompanion_; }

    static int busyWait(void* self, int attempts);
    static int progress(void* self);
    static int traced(unsigned type, void* self, void* statement, void* text);
    static int authorized(void* self, int action, const char* table, const char* column, const char* schema,
                          const char* trigger);

    sqlite3* db_ = nullptr;
    bool yields_ = false;
    bool builds_ = false;
    bool readOnly_ = false;
    bool defensive_ = false;
    // Never attaches a companion (a copy of the user's file).
    bool noCompanion_ = false;
    // A connection that is not defensive opens the user's own files: each
    // must be the user's (SqliteFileGuard::ownFilesVfs()).
    bool ownFiles_ = true;
    // Opened with the statement hook set.
    bool hooked_ = false;
    // The file's companion; none on a defensive connection.
    std::unique_ptr<CompanionFile> companion_;
    // A statement that takes kelm.db's write lock and writes nothing, and
    // one that takes the companion's.
    QString mainLock_;
    QString companionLock_;
    // The open write transaction holds kelm.db's write lock without the
    // companion's (FileTraffic::beginMainOnly()).
    bool mainOnly_ = false;
    // When another program last held the companion's lock past a save's
    // wait (the steady clock, ms; 0: never): the saves just after go on
    // without its part at once.
    qint64 companionHeldAt_ = 0;
    // A save begins without the companion's part, its lock held of late.
    bool companionHeldOfLate() const;
    void noteCompanionHeld();
    // A reader's statement may read the companion (a search batch).
    std::atomic<bool> readsCompanion_{false};
    // Interrupts asked for so far (and stops of the cancel check), under
    // interruptMutex_ with the interrupt itself.
    int interruptsSoFar() const;
    mutable QMutex interruptMutex_;
    int interrupts_ = 0;
    // A yielding reader's statement runs.
    std::atomic<bool> running_{false};
    // See setRequest() and setInRequest(); a search that waits for the
    // making's end runs nothing.
    std::atomic<quint64> request_{newRequest()};
    std::atomic<bool> inRequest_{false};
    mutable std::atomic<bool> waitsForMaking_{false};
    // A builder's piece runs: it tries for the write lock or holds it.
    std::atomic<bool> inPiece_{false};
    // Waits of the current lock attempt that count against the time-out.
    int waited_ = 0;
    std::function<bool()> cancelled_;
    // The database file as SQLite names it, for finding yielding readers.
    QByteArray fileName_;
    // The statements prepared, by their text.
    SqliteStatementCache statements_;
    // exec()'s transaction statements, prepared once (kControlTexts).
    sqlite3_stmt* control_[4] = {};
    // UTF-8 of the ASCII texts bound by one step, reused between steps.
    QByteArray bound_;
    // The open write transaction's statements (see startReplay()).
    SaveReplay replay_;
};
