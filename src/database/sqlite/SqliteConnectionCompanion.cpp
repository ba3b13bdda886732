// The companion (the user's search file): attached, confirmed, told of
// the rows a save changes.
#include "database/sqlite/SqliteConnection.h"

#include "database/sqlite/WriterWaits.h"

#include <QScopeGuard>

#include <sqlite3.h>

void SqliteConnection::attachCompanion()
{
    // Only between transactions.
    if (!db_ || !companion_ || !sqlite3_get_autocommit(db_) || !companion_->attach(db_))
        return;
    // Attached again: whoever held it before is looked at anew.
    locks_.forgetCompanionLockHeld();
    if (beginWrite("BEGIN IMMEDIATE TRANSACTION;").errorCode != 0)
        return;
    ErrorCodeString guarded = companion_->guard(db_, true);
    if (guarded.errorCode == 0)
        guarded = companion_->beforeOwnCommit(db_);
    ErrorCodeString ended = guarded;
    if (guarded.errorCode == 0) {
        const WriterWaits waiting(locks_.writerFile());
        ended = exec("COMMIT;");
    }
    // A COMMIT that gave up (another program reads the search file) leaves
    // the transaction open, with kelm.db's lock: rolled back.
    if (ended.errorCode != 0)
        rollBack();
    locks_.endMainOnly();
    companion_->ended(ended.errorCode == 0);
}

void SqliteConnection::rowChanged(void* self, int op, const char* dbName, const char* table, long long rowid)
{
    auto* connection = static_cast<SqliteConnection*>(self);
    if (qstrcmp(dbName, "main") == 0 && connection->companion_)
        connection->companion_->rowChanged(op, table, rowid);
}

bool SqliteConnection::companionAttached()
{
    attachCompanion();
    return db_ && companion_ && companion_->attached();
}

bool SqliteConnection::companionConfirmed()
{
    attachCompanion();
    if (!db_ || !companion_ || !companion_->attached())
        return false;
    const bool outside = sqlite3_get_autocommit(db_);
    locks_.setReadsCompanion(true);
    const auto read = qScopeGuard([this] { locks_.setReadsCompanion(false); });
    for (;;) {
        const int interrupts = locks_.interruptsSoFar();
        if (outside && exec("BEGIN TRANSACTION;").errorCode != 0)
            return false;
        const bool present = companion_->confirmed(db_);
        // A read: a COMMIT an interrupt stopped is rolled back, not left open.
        if (outside && exec("COMMIT;").errorCode != 0)
            rollBack();
        if (locks_.interruptsSoFar() == interrupts)
            return present;
        // Stopped for a save or by a request before this one's, a look of
        // it answered nothing: asked again.
        if (!outside || locks_.cancelled())
            return false;
    }
}

void SqliteConnection::companionFailed(const ErrorCodeString& failure, const QString& piece)
{
    if (db_ && companion_ && companion_->attached() && sqlite3_get_autocommit(db_))
        companion_->failed(db_, failure, piece);
}
