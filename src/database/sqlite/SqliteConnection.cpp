#include "database/sqlite/SqliteConnection.h"

#include "database/sqlite/CheckReport.h"
#include "database/sqlite/DefensiveLimits.h"
#include "database/sqlite/SqliteErrors.h"
#include "database/sqlite/SqliteFileGuard.h"
#include "database/sqlite/SqliteTunables.h"

#include <QByteArray>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// Tries of a ROLLBACK that interrupts stopped (each comes at most once a
// millisecond).
constexpr int kRollBackAttempts = 100;

// The connection's page cache (SqliteTunables::pageCacheKiB()).
constexpr int kPageCacheKiB = 65536;

} // namespace

SqliteConnection::~SqliteConnection()
{
    close();
}

ErrorCodeString SqliteConnection::open(const QString& path, bool readOnly, bool defensive)
{
    close();
    // Through the guard (SqliteFileGuard): what stands at the name of the
    // file or of its journal and is no file of its own is refused as SQLite
    // opens it, here or at the first read below, never blocked on.
    SqliteFileGuard::install();
    const SqliteFileGuard::Watch watch;
    const auto waited = qScopeGuard([this] { locks_.lockWaitEnded(); });
    ErrorCodeString result = openFile(path, readOnly, defensive);
    if (result.errorCode != 0) {
        const SqliteFileGuard::Refusal refusal = watch.refusal();
        result.errorString = QStringLiteral("Cannot open database: ")
                             + (!refusal.isNull() ? refusal.text() : result.errorString);
        return result;
    }
    setUpOpened(readOnly);
    // The connection's page cache (default 2 MiB) kept across transactions;
    // result tables of a few hundred thousand rows then stay in memory.
    // It reads the schema: the journal is met here.
    const int cacheKiB = SqliteTunables::pageCacheKiB() > 0 ? SqliteTunables::pageCacheKiB() : kPageCacheKiB;
    const QByteArray cache = "PRAGMA cache_size = -" + QByteArray::number(cacheKiB) + ';';
    if (exec(cache.constData()).errorCode != 0 && !watch.refusal().isNull()) {
        close();
        return ErrorCodeString(1000 + SQLITE_CANTOPEN, QStringLiteral("Cannot open database: ") + watch.refusal().text());
    }
    if (!defensive) {
        if (companion_)
            companion_->opened(db_, fileName(), readOnly);
        attachCompanion();
        return ErrorCodeString();
    }
    result = checkDefensively(path);
    if (result.errorCode != 0) {
        close();
        const SqliteFileGuard::Refusal refusal = watch.refusal();
        if (!refusal.isNull())
            result = ErrorCodeString(1000 + SQLITE_CANTOPEN, refusal.text());
        result.errorString = QStringLiteral("Cannot open database: ") + result.errorString;
    }
    return result;
}

ErrorCodeString SqliteConnection::openFile(const QString& path, bool readOnly, bool defensive)
{
    // URIs name the search file as it stands (see SearchFile::attach()).
    const int flags = (readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
                      | (defensive ? 0 : SQLITE_OPEN_URI);
    // With URIs on, a file named "file:..." would be read as one.
    const QString name = !defensive && path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)
                             ? QStringLiteral("./") + path
                             : path;
    const char* vfs = !defensive && ownFiles_ ? SqliteFileGuard::ownFilesVfs() : nullptr;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.toUtf8().constData(), &db, flags, vfs);
    if (rc != SQLITE_OK) {
        const ErrorCodeString error(1000 + rc, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close(db);
        return error;
    }
    db_ = db;
    if (keepsLog_)
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    mainLock_.clear();
    defensive_ = defensive;
    companion_.reset();
    return ErrorCodeString();
}

void SqliteConnection::setUpOpened(bool readOnly)
{
    const char* file = sqlite3_db_filename(db_, "main");
    locks_.opened(db_, QByteArray(file ? file : ""), readOnly);
    hooked_ = SqliteTunables::watchStatements(db_, this);
    if (!defensive_ && !noCompanion_)
        companion_ = CompanionFile::make();
    locks_.setCompanion(companion_.get());
    if (companion_ && !readOnly)
        sqlite3_update_hook(db_, &SqliteConnection::rowChanged, this);
}

ErrorCodeString SqliteConnection::checkDefensively(const QString& path)
{
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    DefensiveLimits::apply(db_);
    const ErrorCodeString result = exec("PRAGMA trusted_schema=OFF;");
    return result.errorCode != 0 ? result : checkIntegrity(path);
}

ErrorCodeString SqliteConnection::checkIntegrity(const QString& path)
{
    KeyValueArray rows;
    ErrorCodeString result;
    bool spent = false;
    {
        const qint64 fileBytes = QFileInfo(path).size();
        const StepBudget budget(db_, DefensiveLimits::checkSteps(fileBytes), locks_.cancelCheck());
        result = runBatch({SqlStatement(QStringLiteral("PRAGMA integrity_check;"))}, &rows);
        spent = budget.spent();
    }
    locks_.watchCancel();
    if (spent)
        return ErrorCodeString(1000 + SQLITE_INTERRUPT, QStringLiteral("Database failed its integrity check: it takes "
                                                                       "longer than a file of this size may take"));
    if (result.errorCode != 0)
        return result;
    QStringList answer;
    for (const KeyValues& row : rows)
        answer << row.value(QStringLiteral("integrity_check"));
    if (answer != QStringList{QStringLiteral("ok")})
        return ErrorCodeString(1000 + SQLITE_CORRUPT, QStringLiteral("Database failed its integrity check: ")
                                                          + CheckReport::logged(Q_FUNC_INFO, answer));
    return ErrorCodeString();
}

void SqliteConnection::setKeepsLogOnClose(bool keeps)
{
    keepsLog_ = keeps;
    if (db_)
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keeps ? 1 : 0, nullptr);
}

void SqliteConnection::close()
{
    clearCache();
    locks_.closing();
    if (db_ && companion_ && sqlite3_get_autocommit(db_))
        companion_->closing(db_);
    // The companion's statements go before the connection, and any made
    // since the cache was cleared; an interrupt from now stops nothing.
    locks_.closed();
    companion_.reset();
    clearCache();
    if (db_)
        sqlite3_close(db_);
    db_ = nullptr;
}

void SqliteConnection::clearCache()
{
    for (sqlite3_stmt*& s : control_) {
        sqlite3_finalize(s);
        s = nullptr;
    }
    statements_.clear();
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
    if (statement.look && statement.otherwise)
        return runLooked(statement, out);
    if (statement.unfilled)
        return runBacked(statement, out);
    if (out.ran && !out.prepareOnly && !statement.way.isEmpty())
        return runTold(statement, out);
    if (out.prepareOnly)
        return prepareOnly(statement);
    if (statement.sql.size() <= SqliteStatementCache::kCacheableLength) {
        ErrorCodeString error;
        sqlite3_stmt* stmt = statements_.statement(db_, statement.sql, error);
        if (error.errorCode != 0)
            return error;
        if (stmt)
            return runPrepared(stmt, statement, out);
    }
    return runEachOf(statement, out);
}

ErrorCodeString SqliteConnection::runLooked(const SqlStatement& statement, const RowOutput& out)
{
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

ErrorCodeString SqliteConnection::runBacked(const SqlStatement& statement, const RowOutput& out)
{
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

ErrorCodeString SqliteConnection::runTold(const SqlStatement& statement, const RowOutput& out)
{
    RowOutput told = out;
    told.ran = nullptr;
    QElapsedTimer timer;
    timer.start();
    const int before = out.rows ? out.rows->size() : 0;
    const ErrorCodeString error = runStatement(statement, told);
    (*out.ran)(statement, timer.nsecsElapsed(), out.rows ? out.rows->size() - before : 0, error);
    return error;
}

ErrorCodeString SqliteConnection::prepareOnly(const SqlStatement& statement)
{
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

ErrorCodeString SqliteConnection::runPrepared(sqlite3_stmt* stmt, const SqlStatement& statement, const RowOutput& out)
{
    int paramIndex = 0;
    const int before = sqlite3_total_changes(db_);
    const ErrorCodeString error = step(stmt, statement.params, statement.numbersAsText, paramIndex, out);
    if (error.errorCode != 0)
        return error;
    if (paramIndex != statement.params.size())
        return SqliteErrors::tooManyValues();
    if (!statement.checkTable.isEmpty() && sqlite3_total_changes(db_) == before)
        return checkSkippedInsert(statement);
    return ErrorCodeString();
}

ErrorCodeString SqliteConnection::runEachOf(const SqlStatement& statement, const RowOutput& out)
{
    int paramIndex = 0;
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

ErrorCodeString notConfirmed()
{
    return ErrorCodeString(CompanionFile::kNotConfirmed, QStringLiteral("The search tables are not confirmed"));
}

ErrorCodeString interrupted()
{
    return ErrorCodeString(1000 + SQLITE_INTERRUPT, QStringLiteral("interrupted"));
}

// Each way a statement of `batch` may take, and its looks.
void gatherTexts(const SqlStatement& statement, QStringList& texts)
{
    texts << statement.sql;
    for (const auto& also : {statement.unfilled, statement.look, statement.otherwise}) {
        if (also)
            gatherTexts(*also, texts);
    }
}

QStringList searchTexts(const SqlBatch& batch)
{
    QStringList texts;
    for (const SqlStatement& statement : batch)
        gatherTexts(statement, texts);
    return texts;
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
    bool deferred = false;
    locks_.batchBegins(confirm);
    const auto ended = qScopeGuard([&] { locks_.batchEnded(deferred); });
    if (!nested && locks_.writerFile() && !reads) {
        if ((companion_ && companion_->attached()) || !locks_.defer())
            write = true;
        else
            deferred = true;
    }
    // An interrupt asked while the batch runs stopped one of its reads,
    // whatever that read then answered: a look for a table that it stopped
    // finds none, and one stopped inside a virtual table's constructor
    // fails as SQLITE_ERROR. Neither counts; the batch was interrupted.
    // Taken before the transaction begins: one asked before it lands in no
    // statement of it (the first to start clears it), one asked after it
    // is counted.
    const int interrupts = locks_.interruptsSoFar();
    // After the baseline: a piece's stop between the two is taken for a save's.
    locks_.clearStoppedByPiece();
    ErrorCodeString result = nested  ? exec("SAVEPOINT kelm_batch;")
                             : write ? beginWrite("BEGIN IMMEDIATE TRANSACTION;")
                                     : exec("BEGIN TRANSACTION;");
    if (result.errorCode != 0)
        return result;
    if (!nested)
        startReplay(write);
    const int replayedBefore = replay_.size();
    if (confirm) {
        result = confirmSearchTables(known, nested, interrupts);
        if (result.errorCode != 0)
            return result;
    }
    QString failing;
    result = runSources(next, out, nested ? replayedBefore : -1, &failing);
    if (result.errorCode != 0 && locks_.interruptsSoFar() != interrupts)
        result = interrupted();
    // Any other failure of a read of the search tables (one gone since the
    // statement was made, a damaged page, the statement's own error): the
    // template, and the file looked at again when the failure says so.
    if (confirm && result.errorCode != 0 && result.errorCode != 1000 + SQLITE_INTERRUPT) {
        if (companion_)
            companion_->failed(db_, result, failing);
        result = notConfirmed();
    }
    return nested ? endSavepoint(result, replayedBefore) : endOwnTransaction(result);
}

ErrorCodeString SqliteConnection::confirmSearchTables(const SqlBatch* known, bool nested, int interrupts)
{
    const QStringList texts = known ? searchTexts(*known) : QStringList();
    const auto stopped = [&] { return locks_.interruptsSoFar() != interrupts; };
    if ((companion_ && companion_->confirmed(db_, texts)) && !stopped())
        return ErrorCodeString();
    undoBatch(nested);
    // Stopped for a save, the reader runs again; otherwise a builder
    // looks at them again.
    if (stopped())
        return interrupted();
    if (companion_)
        companion_->notConfirmed();
    return notConfirmed();
}

ErrorCodeString SqliteConnection::runSources(const SqlBatchSource& next, const RowOutput& out, int savepointAt,
                                            QString* failing)
{
    ErrorCodeString result;
    SqlBatch batch;
    while (result.errorCode == 0) {
        batch.clear();
        if (!next(batch, result))
            break;
        for (const SqlStatement& statement : qAsConst(batch)) {
            result = runStatement(statement, out);
            // Run again from the first statement, without the companion's
            // part: this one and the rest follow.
            if (result.errorCode != 0 && ranAgainForRoom(&result, savepointAt) && result.errorCode == 0)
                result = runStatement(statement, out);
            if (result.errorCode != 0) {
                *failing = statement.sql;
                break;
            }
            replay_.keep(statement);
        }
    }
    return result;
}

void SqliteConnection::undoBatch(bool nested)
{
    if (nested) {
        exec("ROLLBACK TO kelm_batch;");
        exec("RELEASE kelm_batch;");
    } else {
        rollBack();
    }
}

ErrorCodeString SqliteConnection::endSavepoint(const ErrorCodeString& result, int replayedBefore)
{
    if (result.errorCode == 0)
        return exec("RELEASE kelm_batch;");
    if (!sqlite3_get_autocommit(db_)) {
        undoBatch(true);
        if (companion_)
            companion_->rolledBackToSavepoint();
        replay_.truncate(replayedBefore);
    }
    return result;
}

ErrorCodeString SqliteConnection::endOwnTransaction(ErrorCodeString result)
{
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
    const ErrorCodeString result = beginWrite("BEGIN IMMEDIATE TRANSACTION;", locks_.builds() && locks_.runsPiece());
    if (result.errorCode == 0)
        startReplay(true);
    return result;
}

ErrorCodeString SqliteConnection::endTransaction(bool commit)
{
    // An error inside may have made SQLite end the transaction already: then
    // nothing of it is left to commit.
    if (sqlite3_get_autocommit(db_)) {
        locks_.endMainOnly();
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
    locks_.endMainOnly();
    return sqlite3_get_autocommit(db_) ? ErrorCodeString() : result;
}

bool SqliteConnection::prepareLibrary()
{
    // Every temporary table a statement materializes (the CTEs of a search)
    // has a page cache of its own, and SQLite's first allocation for a cache
    // is 20 pages at once. Where the allocator has given that memory back to
    // the system since, the statement pays a page fault for each page: a
    // small count took 3 to 5 times as long.
    // SQLite keeps no statistics of its memory: with them, each allocation
    // and each free of every connection takes one lock of the process, and
    // a search's scan beside the search file's making spent a third of its
    // time, and the making a sixth, waiting for the other at it.
    static const bool prepared = sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK
                                 && sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    // Before any connection, and after the configuration: it starts SQLite.
    SqliteFileGuard::install();
    return prepared;
}
