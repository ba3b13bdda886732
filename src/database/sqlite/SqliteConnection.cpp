#include "database/sqlite/SqliteConnection.h"

#include "database/sqlite/DefensiveLimits.h"
#include "database/sqlite/SqliteConnectionInternal.h"
#include "database/sqlite/SqliteFileGuard.h"

#include <QByteArray>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutexLocker>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// Tries of a ROLLBACK that interrupts stopped (each comes at most once a
// millisecond).
constexpr int kRollBackAttempts = 100;

} // namespace

SqliteConnection::~SqliteConnection()
{
    close();
}

ErrorCodeString SqliteConnection::open(const QString& path, bool readOnly, bool defensive)
{
    close();
    // URIs name the search file as it stands (see SearchFile::attach()).
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
                      | (defensive ? 0 : SQLITE_OPEN_URI);
    // With URIs on, a file named "file:..." would be read as one.
    const QString name = !defensive && path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
                             ? QStringLiteral("./") + path
                             : path;
    // Through the guard (SqliteFileGuard): what stands at the name of the
    // file or of its journal and is no file of its own is refused as SQLite
    // opens it, here or at the first read below, never blocked on.
    SqliteFileGuard::install();
    const SqliteFileGuard::Watch watch;
    const char* vfs = !defensive && ownFiles_ ? SqliteFileGuard::ownFilesVfs() : nullptr;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.toUtf8().constData(), &db, flags, vfs);
    if (rc != SQLITE_OK) {
        const SqliteFileGuard::Refusal refusal = watch.refusal();
        const QString message = QStringLiteral("Cannot open database: ")
                                + (!refusal.isNull() ? refusal.text()
                                                     : QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close(db);
        return ErrorCodeString(1000 + rc, message);
    }
    db_ = db;
    mainLock_.clear();
    readOnly_ = readOnly;
    defensive_ = defensive;
    companion_.reset();
    const char* file = sqlite3_db_filename(db_, "main");
    fileName_ = QByteArray(file ? file : "");
    sqlite3_busy_handler(db_, &SqliteConnection::busyWait, this);
    hooked_ = bool(sqlite_connection::statementHook());
    if (hooked_) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &SqliteConnection::traced, this);
        sqlite3_set_authorizer(db_, &SqliteConnection::authorized, this);
    }
    if (cancelled_)
        sqlite3_progress_handler(db_, 1000, &SqliteConnection::progress, this);
    if (yields_ || builds_)
        FileTraffic::instance().add(fileName_, this, yields_ ? FileTraffic::Role::Reader : FileTraffic::Role::Builder);
    if (!defensive && !noCompanion_)
        companion_ = CompanionFile::make();
    if (companion_ && !readOnly)
        sqlite3_update_hook(db_, &SqliteConnection::rowChanged, this);
    // The connection's page cache (default 2 MiB) kept across transactions;
    // result tables of a few hundred thousand rows then stay in memory.
    // It reads the schema: the journal is met here.
    if (exec("PRAGMA cache_size = -65536;").errorCode != 0 && !watch.refusal().isNull()) {
        close();
        return ErrorCodeString(1000 + SQLITE_CANTOPEN, QStringLiteral("Cannot open database: ") + watch.refusal().text());
    }
    if (!defensive) {
        if (companion_)
            companion_->opened(db_, fileName_, readOnly_);
        attachCompanion();
        return ErrorCodeString();
    }

    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    DefensiveLimits::apply(db_);
    ErrorCodeString result = exec("PRAGMA trusted_schema=OFF;");
    if (result.errorCode == 0) {
        KeyValueArray rows;
        bool spent = false;
        {
            const qint64 fileBytes = QFileInfo(path).size();
            const StepBudget budget(db_, DefensiveLimits::checkSteps(fileBytes), cancelled_);
            result = runBatch({SqlStatement(QStringLiteral("PRAGMA integrity_check;"))}, &rows);
            spent = budget.spent();
        }
        if (cancelled_)
            sqlite3_progress_handler(db_, 1000, &SqliteConnection::progress, this);
        if (spent)
            result = ErrorCodeString(1000 + SQLITE_INTERRUPT,
                                     QStringLiteral("Database failed its integrity check: it takes longer than a "
                                                    "file of this size may take"));
        if (result.errorCode == 0) {
            const QString answer = rows.isEmpty() ? QString() : rows.first().value(QStringLiteral("integrity_check"));
            if (answer != QLatin1String("ok"))
                result = ErrorCodeString(1000 + SQLITE_CORRUPT,
                                         QStringLiteral("Database failed its integrity check: ") + answer);
        }
    }
    if (result.errorCode != 0) {
        close();
        const SqliteFileGuard::Refusal refusal = watch.refusal();
        if (!refusal.isNull())
            result = ErrorCodeString(1000 + SQLITE_CANTOPEN, refusal.text());
        result.errorString = QStringLiteral("Cannot open database: ") + result.errorString;
    }
    return result;
}

void SqliteConnection::close()
{
    clearCache();
    if (db_ && (yields_ || builds_))
        FileTraffic::instance().remove(this);
    if (mainOnly_) {
        mainOnly_ = false;
        FileTraffic::instance().endMainOnly(fileName_);
    }
    if (db_ && companion_ && sqlite3_get_autocommit(db_))
        companion_->closing(db_);
    // The companion's statements go before the connection, and any made
    // since the cache was cleared.
    companion_.reset();
    clearCache();
    sqlite3* db = nullptr;
    {
        QMutexLocker lock(&interruptMutex_);
        std::swap(db, db_);
    }
    if (db)
        sqlite3_close(db);
}

void SqliteConnection::clearCache()
{
    for (sqlite3_stmt*& s : control_) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    statements_.clear();
}

void SqliteConnection::interrupt()
{
    // Counted and asked in one step against a statement's baseline
    // (interruptsSoFar()): one that lands in a statement after the
    // baseline is always counted there.
    QMutexLocker lock(&interruptMutex_);
    if (!db_)
        return;
    ++interrupts_;
    sqlite3_interrupt(db_);
}

int SqliteConnection::interruptsSoFar() const
{
    QMutexLocker lock(&interruptMutex_);
    return interrupts_;
}

void SqliteConnection::setCancelCheck(std::function<bool()> cancelled)
{
    cancelled_ = std::move(cancelled);
    if (db_)
        sqlite3_progress_handler(db_, cancelled_ ? 1000 : 0, cancelled_ ? &SqliteConnection::progress : nullptr, this);
}

int SqliteConnection::progress(void* self)
{
    SqliteConnection& c = *static_cast<SqliteConnection*>(self);
    if (!c.cancelled_ || !c.cancelled_())
        return 0;
    // A stop too: one inside a virtual table's constructor comes back as
    // SQLITE_ERROR.
    QMutexLocker lock(&c.interruptMutex_);
    ++c.interrupts_;
    return 1;
}
ErrorCodeString SqliteConnection::lastError() const
{
    return SqliteErrors::last(db_);
}

namespace {

// The texts of SqliteConnection::control_: the statements around every
// read and save, whose parsing was a share of a short read.
const char* const kControlTexts[] = {"BEGIN TRANSACTION;", "BEGIN IMMEDIATE TRANSACTION;", "COMMIT;", "ROLLBACK;"};

} // namespace
ErrorCodeString SqliteConnection::exec(const char* sql)
{
    static_assert(std::size(kControlTexts) == sizeof(control_) / sizeof(control_[0]), "one statement a text");
    for (size_t i = 0; i < std::size(kControlTexts); ++i) {
        if (std::strcmp(sql, kControlTexts[i]) != 0)
            continue;
        if (!control_[i] && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &control_[i], nullptr) != SQLITE_OK) {
            sqlite3_finalize(control_[i]);
            control_[i] = nullptr;
            break;
        }
        const int rc = sqlite3_step(control_[i]);
        const ErrorCodeString error = rc == SQLITE_DONE ? ErrorCodeString() : lastError();
        sqlite3_reset(control_[i]);
        return error;
    }
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return ErrorCodeString();
    ErrorCodeString error(1000 + (rc & 0xFF),
                          message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errstr(rc)));
    sqlite3_free(message);
    return error;
}

ErrorCodeString SqliteConnection::runStatement(const SqlStatement& statement, const RowOutput& out)
{
    if (statement.look && statement.otherwise) {
        const SqlStatement asked = statement.unlooked();
        if (out.prepareOnly) {
            const SqlStatement* const all[] = {statement.look.get(), &asked, statement.otherwise.get()};
            for (const SqlStatement* s : all) {
                const ErrorCodeString error = runStatement(*s, out);
                if (error.errorCode != 0)
                    return error;
            }
            return ErrorCodeString();
        }
        KeyValueArray looked;
        RowOutput lookOut;
        lookOut.rows = &looked;
        lookOut.ran = out.ran;
        const ErrorCodeString error = runStatement(*statement.look, lookOut);
        if (error.errorCode != 0)
            return error;
        return runStatement(statement.chosenBy(looked), out);
    }
    if (statement.unfilled) {
        const SqlStatement first = statement.unbacked();
        if (out.prepareOnly) {
            const ErrorCodeString error = runStatement(first, out);
            return error.errorCode != 0 ? error : runStatement(*statement.unfilled, out);
        }
        if (!out.rows)
            return runStatement(*statement.unfilled, out);
        const int before = out.rows->size();
        const ErrorCodeString error = runStatement(first, out);
        if (error.errorCode != 0 || out.rows->size() - before >= statement.fills)
            return error;
        out.rows->resize(before);
        return runStatement(*statement.unfilled, out);
    }
    if (out.ran && !out.prepareOnly && !statement.way.isEmpty()) {
        RowOutput told = out;
        told.ran = nullptr;
        QElapsedTimer timer;
        timer.start();
        const int before = out.rows ? out.rows->size() : 0;
        const ErrorCodeString error = runStatement(statement, told);
        (*out.ran)(statement, timer.nsecsElapsed(), out.rows ? out.rows->size() - before : 0, error);
        return error;
    }
    if (out.prepareOnly) {
        ErrorCodeString error;
        if (statement.sql.size() <= SqliteStatementCache::kCacheableLength) {
            statements_.statement(db_, statement.sql, error, true);
        } else {
            static std::atomic<bool> said{false};
            if (!said.exchange(true))
                qWarning().noquote() << QStringLiteral("A statement of %1 characters is not prepared ahead: the cache "
                                                       "keeps statements of up to %2.")
                                            .arg(statement.sql.size())
                                            .arg(SqliteStatementCache::kCacheableLength);
        }
        return error;
    }
    int paramIndex = 0;
    if (statement.sql.size() <= SqliteStatementCache::kCacheableLength) {
        ErrorCodeString error;
        sqlite3_stmt* stmt = statements_.statement(db_, statement.sql, error);
        if (error.errorCode != 0)
            return error;
        if (stmt) {
            const int before = sqlite3_total_changes(db_);
            error = step(stmt, statement.params, statement.numbersAsText, paramIndex, out);
            if (error.errorCode != 0)
                return error;
            if (paramIndex != statement.params.size())
                return SqliteErrors::tooManyValues();
            if (!statement.checkTable.isEmpty() && sqlite3_total_changes(db_) == before)
                return checkSkippedInsert(statement);
            return ErrorCodeString();
        }
    }
    const QByteArray sql = statement.sql.toUtf8();
    const char* pos = sql.constData();
    const char* end = pos + sql.size();
    while (pos < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db_, pos, static_cast<int>(end - pos), &stmt, &tail) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return lastError();
        }
        pos = tail;
        if (!stmt)
            continue; // blanks or a comment
        const int before = sqlite3_total_changes(db_);
        ErrorCodeString error = step(stmt, statement.params, statement.numbersAsText, paramIndex, out);
        sqlite3_finalize(stmt);
        if (error.errorCode != 0)
            return error;
        if (!statement.checkTable.isEmpty() && sqlite3_total_changes(db_) == before) {
            error = checkSkippedInsert(statement);
            if (error.errorCode != 0)
                return error;
        }
    }
    if (paramIndex != statement.params.size())
        return SqliteErrors::tooManyValues();
    return ErrorCodeString();
}

ErrorCodeString SqliteConnection::checkSkippedInsert(const SqlStatement& statement)
{
    QString sql = QStringLiteral("SELECT count(*) AS n FROM \"%1\" WHERE \"recordKey\" = ?")
                      .arg(QString(statement.checkTable).replace(QLatin1Char('"'), QLatin1String("\"\"")));
    QVector<QVariant> params{statement.checkKey};
    for (int i = 0; i < statement.checkColumns.size() && i < statement.checkValues.size(); ++i) {
        sql += QStringLiteral(" AND \"%1\" IS ?")
                   .arg(QString(statement.checkColumns.at(i)).replace(QLatin1Char('"'), QLatin1String("\"\"")));
        params.append(statement.checkValues.at(i));
    }
    KeyValueArray rows;
    SqlStatement check(sql, params);
    check.numbersAsText = statement.numbersAsText;
    RowOutput out;
    out.rows = &rows;
    const ErrorCodeString error = runStatement(check, out);
    if (error.errorCode != 0)
        return error;
    if (!rows.isEmpty() && rows.first().value(QStringLiteral("n")).toLongLong() > 0)
        return ErrorCodeString();
    return ErrorCodeString(1000 + SQLITE_CONSTRAINT,
                           QStringLiteral("UNIQUE constraint failed: %1.recordKey (key %2 holds another row)")
                               .arg(statement.checkTable, statement.checkKey.toString()));
}
namespace {

// A source that gives `batch` once.
SqlBatchSource once(const SqlBatch& batch)
{
    return [&batch, given = false](SqlBatch& next, ErrorCodeString&) mutable {
        if (given)
            return false;
        given = true;
        next = batch;
        return true;
    };
}

} // namespace
ErrorCodeString SqliteConnection::runBatch(const SqlBatch& batch, KeyValueArray* rows, const SqlWayRan& ran)
{
    RowOutput out;
    out.rows = rows;
    out.ran = ran ? &ran : nullptr;
    return runBatchesTo(once(batch), out, &batch);
}

ErrorCodeString SqliteConnection::runSearchBatch(const SqlBatch& batch, KeyValueArray* rows, const SqlWayRan& ran)
{
    RowOutput out;
    out.rows = rows;
    out.ran = ran ? &ran : nullptr;
    return runBatchesTo(once(batch), out, &batch, true);
}

ErrorCodeString SqliteConnection::prepareAhead(const SqlStatement& statement, bool searchTables)
{
    RowOutput out;
    out.prepareOnly = true;
    const SqlBatch batch{statement};
    return runBatchesTo(once(batch), out, &batch, searchTables);
}

ErrorCodeString SqliteConnection::runStreamed(const SqlStatement& statement, const RowSink& sink)
{
    RowOutput out;
    out.sink = &sink;
    return runAlone(statement, out);
}

ErrorCodeString SqliteConnection::runStreamed(const SqlStatement& statement, const CellSink& sink)
{
    RowOutput out;
    out.cells = &sink;
    return runAlone(statement, out);
}

ErrorCodeString SqliteConnection::runAlone(const SqlStatement& statement, const RowOutput& out)
{
    const SqlBatch batch{statement};
    return runBatchesTo(once(batch), out, &batch);
}

ErrorCodeString SqliteConnection::runBatches(const SqlBatchSource& next, KeyValueArray* rows)
{
    RowOutput out;
    out.rows = rows;
    return runBatchesTo(next, out);
}

bool SqliteConnection::readsOnly(const SqlBatch& batch, bool ahead)
{
    for (const SqlStatement& statement : batch) {
        for (const auto& also : {statement.unfilled, statement.look, statement.otherwise}) {
            if (also && !readsOnly(SqlBatch{*also}, ahead))
                return false;
        }
        if (statement.sql.size() > SqliteStatementCache::kCacheableLength)
            return false;
        ErrorCodeString error;
        sqlite3_stmt* stmt = statements_.statement(db_, statement.sql, error, ahead);
        if (!stmt || !sqlite3_stmt_readonly(stmt))
            return false;
    }
    return true;
}

ErrorCodeString SqliteConnection::runBatchesTo(const SqlBatchSource& next, const RowOutput& out, const SqlBatch* known,
                                               bool confirm)
{
    attachCompanion();
    // Inside a transaction of beginTransaction() the batches are a savepoint
    // of it: a failure undoes them alone, and the outer transaction decides.
    const bool nested = !sqlite3_get_autocommit(db_);
    // The rows changed before the savepoint: a rollback to it leaves these.
    if (nested && companion_)
        companion_->savepoint();
    // While a builder makes a structure of the file, a writer takes the
    // write lock first (waiting for the builder's short transaction): a
    // deferred one that read first could not wait when it comes to write.
    // So does every writer of a file with its search file attached. A batch
    // that only reads takes no write lock, so it writes no journal.
    const bool reads = known && readsOnly(*known, out.prepareOnly);
    bool write = false;
    struct Traffic
    {
        SqliteConnection& c;
        bool deferred = false;
        ~Traffic()
        {
            c.readsCompanion_ = false;
            if (c.yields_)
                c.running_ = false;
            if (!deferred)
                return;
            FileTraffic::instance().endDeferred(c.fileName_);
        }
    } traffic{*this};
    // Before its lock: a piece that asks after it stops this one.
    if (confirm)
        readsCompanion_ = true;
    if (yields_)
        running_ = true;
    if (!nested && !yields_ && !builds_ && !readOnly_ && !reads) {
        if ((companion_ && companion_->attached()) || !FileTraffic::instance().beginDeferred(fileName_, this))
            write = true;
        else
            traffic.deferred = true;
    }
    // An interrupt asked while the batch runs stopped one of its reads,
    // whatever that read then answered: a look for a table that it stopped
    // finds none, and one stopped inside a virtual table's constructor
    // fails as SQLITE_ERROR. Neither counts; the batch was interrupted.
    // Taken before the transaction begins: one asked before it lands in no
    // statement of it (the first to start clears it), one asked after it
    // is counted.
    const int interrupts = interruptsSoFar();
    const auto stopped = [&] { return interruptsSoFar() != interrupts; };
    // After the baseline: a piece's stop between the two is taken for a save's.
    if (yields_)
        FileTraffic::instance().clearStoppedByPiece(this);
    ErrorCodeString result = nested  ? exec("SAVEPOINT kelm_batch;")
                             : write ? beginWrite("BEGIN IMMEDIATE TRANSACTION;")
                                     : exec("BEGIN TRANSACTION;");
    if (result.errorCode != 0)
        return result;
    if (!nested)
        startReplay(write);
    const int replayedBefore = replay_.size();
    const auto notConfirmed = [] {
        return ErrorCodeString(CompanionFile::kNotConfirmed, QStringLiteral("The search tables are not confirmed"));
    };
    const auto interrupted = [] { return ErrorCodeString(1000 + SQLITE_INTERRUPT, QStringLiteral("interrupted")); };
    QStringList texts;
    if (confirm && known) {
        // Each way a statement may take, and its looks.
        const std::function<void(const SqlStatement&)> gather = [&](const SqlStatement& statement) {
            texts << statement.sql;
            for (const auto& also : {statement.unfilled, statement.look, statement.otherwise}) {
                if (also)
                    gather(*also);
            }
        };
        for (const SqlStatement& statement : *known)
            gather(statement);
    }
    if (confirm && (!(companion_ && companion_->confirmed(db_, texts)) || stopped())) {
        if (nested) {
            exec("ROLLBACK TO kelm_batch;");
            exec("RELEASE kelm_batch;");
        } else {
            rollBack();
        }
        // Stopped for a save, the reader runs again; otherwise a builder
        // looks at them again.
        if (stopped())
            return interrupted();
        if (companion_)
            companion_->notConfirmed();
        return notConfirmed();
    }
    SqlBatch batch;
    QString failing;
    while (result.errorCode == 0) {
        batch.clear();
        if (!next(batch, result))
            break;
        for (const SqlStatement& statement : qAsConst(batch)) {
            result = runStatement(statement, out);
            if (result.errorCode != 0) {
                failing = statement.sql;
                break;
            }
            replay_.keep(statement);
        }
    }
    if (result.errorCode != 0 && stopped())
        result = interrupted();
    // Any other failure of a read of the search tables (one gone since the
    // statement was made, a damaged page, the statement's own error): the
    // template, and the file looked at again when the failure says so.
    if (confirm && result.errorCode != 0 && result.errorCode != 1000 + SQLITE_INTERRUPT) {
        if (companion_)
            companion_->failed(db_, result, failing);
        result = notConfirmed();
    }
    if (nested) {
        if (result.errorCode == 0)
            return exec("RELEASE kelm_batch;");
        if (!sqlite3_get_autocommit(db_)) {
            exec("ROLLBACK TO kelm_batch;");
            exec("RELEASE kelm_batch;");
            if (companion_)
                companion_->rolledBackToSavepoint();
            replay_.truncate(replayedBefore);
        }
        return result;
    }
    if (result.errorCode == 0) {
        result = commit();
        if (result.errorCode == 0)
            return result;
    }
    if (companion_)
        companion_->ended(false);
    // A failed statement or COMMIT: undo it all. After some errors SQLite has
    // already ended the transaction, and there is nothing to roll back.
    rollBack();
    return result;
}

ErrorCodeString SqliteConnection::beginTransaction()
{
    if (!sqlite3_get_autocommit(db_))
        return ErrorCodeString(1000 + SQLITE_MISUSE, QStringLiteral("A transaction is already open"));
    attachCompanion();
    const ErrorCodeString result = beginWrite("BEGIN IMMEDIATE TRANSACTION;", builds_ && inPiece_);
    if (result.errorCode == 0)
        startReplay(true);
    return result;
}

ErrorCodeString SqliteConnection::endTransaction(bool commit)
{
    // An error inside may have made SQLite end the transaction already: then
    // nothing of it is left to commit.
    if (sqlite3_get_autocommit(db_)) {
        endMainOnly();
        return commit ? ErrorCodeString(1000 + SQLITE_ABORT, QStringLiteral("The transaction was rolled back"))
                      : ErrorCodeString();
    }
    if (commit) {
        ErrorCodeString result = this->commit();
        if (result.errorCode == 0)
            return result;
        rollBack();
        return result;
    }
    if (companion_)
        companion_->ended(false);
    return rollBack();
}

ErrorCodeString SqliteConnection::rollBack()
{
    // An interrupt that lands as the ROLLBACK starts stops it too (a reader
    // is interrupted at every try a writer makes for the lock it holds):
    // asked again, so that no transaction and its lock stay open.
    replay_.drop();
    ErrorCodeString result;
    for (int attempt = 0; attempt < kRollBackAttempts && !sqlite3_get_autocommit(db_); ++attempt)
        result = exec("ROLLBACK;");
    endMainOnly();
    return sqlite3_get_autocommit(db_) ? ErrorCodeString() : result;
}

bool SqliteConnection::prepareLibrary()
{
    // Every temporary table a statement materializes (the CTEs of a search)
    // has a page cache of its own, and SQLite's first allocation for a cache
    // is 20 pages at once. Where the allocator has given that memory back to
    // the system since, the statement pays a page fault for each page: a
    // small count took 3 to 5 times as long.
    static const bool prepared = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
    // Before any connection, and after the configuration: it starts SQLite.
    SqliteFileGuard::install();
    return prepared;
}
