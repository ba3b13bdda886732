// The test switch that sees each statement as it runs.
#include "database/sqlite/SqliteConnection.h"

#include "database/sqlite/SqliteConnectionInternal.h"

#include <QMutex>
#include <QMutexLocker>

#include <sqlite3.h>

#include <utility>

namespace {

// The test switch of setStatementHook().
struct StatementHooks
{
    QMutex mutex;
    SqliteConnection::StatementHook hook;
};

// Made on first use and never destroyed, so a statement that runs while the process shuts down
// still finds the mutex and the hook.
StatementHooks& statementHooks()
{
    static StatementHooks* hooks = new StatementHooks;
    return *hooks;
}

} // namespace

// Hands out a copy made under the mutex: callers run the hook with the lock released, so a hook
// may itself call setStatementHook() without deadlock.
SqliteConnection::StatementHook sqlite_connection::statementHook()
{
    StatementHooks& hooks = statementHooks();
    QMutexLocker lock(&hooks.mutex);
    return hooks.hook;
}

void SqliteConnection::setStatementHook(StatementHook hook)
{
    StatementHooks& hooks = statementHooks();
    QMutexLocker lock(&hooks.mutex);
    hooks.hook = std::move(hook);
}

int SqliteConnection::traced(unsigned type, void* self, void* statement, void*)
{
    const StatementHook hook = sqlite_connection::statementHook();
    if (type != SQLITE_TRACE_STMT || !hook)
        return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    char* text = sqlite3_expanded_sql(stmt);
    // The expanded text, with bound values filled in, is null when memory or SQLite's length limit
    // runs out; the text with its placeholders stands in then.
    const QString sql = QString::fromUtf8(text ? text : sqlite3_sql(stmt));
    sqlite3_free(text);
    hook(*static_cast<SqliteConnection*>(self), sql);
    return 0;
}

// SQLite asks this while it compiles a statement, not at each run, so a cached statement reports
// its reads when prepared: SELECT name FROM t gives "read t.name". It denies nothing.
int SqliteConnection::authorized(void* self, int action, const char* table, const char* column, const char*, const char*)
{
    const StatementHook hook = sqlite_connection::statementHook();
    if (action == SQLITE_READ && hook && table && column)
        hook(*static_cast<SqliteConnection*>(self),
             QStringLiteral("read %1.%2").arg(QString::fromUtf8(table), QString::fromUtf8(column)));
    return SQLITE_OK;
}
