/*
 * Holds process-wide settings in atomics, so any thread may read or set one without a lock, and
 * each is independent of the others. Setters turn out-of-range input into the default's stored
 * value, so getters simply load. The statement hook is a std::function, which no atomic can hold,
 * so it sits behind a mutex and is copied out for each call. watchStatements() registers two
 * SQLite callbacks on a connection, and both look the hook up again whenever they fire.
 */
#include "database/sqlite/SqliteTunables.h"

#include <QMutex>
#include <QMutexLocker>

#include <sqlite3.h>

#include <atomic>
#include <utility>

namespace {

constexpr int kWriterWaitMs = 2000;
std::atomic<int> writerWait{kWriterWaitMs};
constexpr int kHeldFileWaitMs = 120000;
std::atomic<int> heldFileWait{kHeldFileWaitMs};
std::atomic<int> pieceAmount{0};
std::atomic<int> searchGrace{0};
std::atomic<int> roomLook{0};
// -1 stands for "never" here, because 0 is itself a piece number; the two step counts below use -1
// in the same way.
std::atomic<qint64> holdFrom{-1};
std::atomic<qint64> replayValues{0};
std::atomic<int> pageCache{0};
std::atomic<int> valueBytes{0};
std::atomic<qint64> checkStepCount{-1};
std::atomic<qint64> copyStepCount{-1};

struct StatementHooks
{
    QMutex mutex;
    SqliteTunables::StatementHook hook;
};

StatementHooks& statementHooks()
{
    // Made on first use and never deleted, so a callback that fires while the process's static
    // objects are being destroyed still finds a live mutex.
    static StatementHooks* hooks = new StatementHooks;
    return *hooks;
}

SqliteTunables::StatementHook statementHook()
{
    StatementHooks& hooks = statementHooks();
    QMutexLocker lock(&hooks.mutex);
    // The copy is made under the lock and called after its release, so a hook may itself call
    // setStatementHook() without a deadlock.
    return hooks.hook;
}

int traced(unsigned type, void* self, void* statement, void*)
{
    const SqliteTunables::StatementHook hook = statementHook();
    // The hook may have been cleared since the connection was opened, so an empty one is a normal
    // case.
    if (type != SQLITE_TRACE_STMT || !hook)
        return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    char* text = sqlite3_expanded_sql(stmt);
    // sqlite3_expanded_sql() gives null when memory runs out or the text would pass the length
    // limit; the text with its parameters unfilled is reported then.
    const QString sql = QString::fromUtf8(text ? text : sqlite3_sql(stmt));
    sqlite3_free(text);
    hook(*static_cast<SqliteConnection*>(self), sql);
    return 0;
}

int authorized(void* self, int action, const char* table, const char* column, const char*, const char*)
{
    const SqliteTunables::StatementHook hook = statementHook();
    if (action == SQLITE_READ && hook && table && column)
        hook(*static_cast<SqliteConnection*>(self),
             QStringLiteral("read %1.%2").arg(QString::fromUtf8(table), QString::fromUtf8(column)));
    // Reads are reported, not judged: each action is allowed, with or without a hook.
    return SQLITE_OK;
}

} // namespace

int SqliteTunables::writerWaitMs()
{
    return writerWait.load();
}

void SqliteTunables::setWriterWaitMs(int ms)
{
    // Both 0 and -5 store 2000.
    writerWait = ms > 0 ? ms : kWriterWaitMs;
}

int SqliteTunables::heldFileWaitMs()
{
    return heldFileWait.load();
}

void SqliteTunables::setHeldFileWaitMs(int ms)
{
    heldFileWait = ms > 0 ? ms : kHeldFileWaitMs;
}

void SqliteTunables::setStatementHook(StatementHook hook)
{
    StatementHooks& hooks = statementHooks();
    QMutexLocker lock(&hooks.mutex);
    hooks.hook = std::move(hook);
}

bool SqliteTunables::watchStatements(sqlite3* db, SqliteConnection* connection)
{
    if (!statementHook())
        return false;
    // SQLite keeps the bare `connection` pointer for both callbacks, so the object must outlive
    // their use.
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &traced, connection);
    watchReads(db, connection);
    return true;
}

void SqliteTunables::watchReads(sqlite3* db, SqliteConnection* connection)
{
    sqlite3_set_authorizer(db, &authorized, connection);
}

int SqliteTunables::builderPieceAmount()
{
    return pieceAmount.load();
}

void SqliteTunables::setBuilderPieceAmount(int amount)
{
    pieceAmount = qMax(0, amount);
}

int SqliteTunables::builderSearchGraceMs()
{
    return searchGrace.load();
}

void SqliteTunables::setBuilderSearchGraceMs(int ms)
{
    searchGrace = qMax(0, ms);
}

int SqliteTunables::builderRoomLookMs()
{
    return roomLook.load();
}

void SqliteTunables::setBuilderRoomLookMs(int ms)
{
    roomLook = qMax(0, ms);
}

qint64 SqliteTunables::buildersHoldFrom()
{
    return holdFrom.load();
}

void SqliteTunables::holdBuildersFrom(qint64 piece)
{
    // -7 is stored as -1, while 0 stays 0.
    holdFrom = piece < 0 ? -1 : piece;
}

qint64 SqliteTunables::replayMemoryValues()
{
    return replayValues.load();
}

void SqliteTunables::setReplayMemoryValues(qint64 values)
{
    // The type is spelled out because qMax() needs both arguments of one type, and a plain 0 is an
    // int.
    replayValues = qMax<qint64>(0, values);
}

int SqliteTunables::pageCacheKiB()
{
    return pageCache.load();
}

void SqliteTunables::setPageCacheKiB(int kib)
{
    pageCache = qMax(0, kib);
}

int SqliteTunables::defensiveValueBytes()
{
    return valueBytes.load();
}

void SqliteTunables::setDefensiveValueBytes(int bytes)
{
    valueBytes = qMax(0, bytes);
}

qint64 SqliteTunables::checkSteps()
{
    return checkStepCount.load();
}

void SqliteTunables::setCheckSteps(qint64 steps)
{
    checkStepCount = steps < 0 ? -1 : steps;
}

qint64 SqliteTunables::copySteps()
{
    return copyStepCount.load();
}

void SqliteTunables::setCopySteps(qint64 steps)
{
    copyStepCount = steps < 0 ? -1 : steps;
}
