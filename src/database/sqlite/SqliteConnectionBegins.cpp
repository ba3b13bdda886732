// The write locks a transaction begins with.
#include "database/sqlite/SqliteConnection.h"

#include "database/sqlite/WriterWaits.h"

#include <sqlite3.h>

void SqliteConnection::pickLock(const char* schema, QString* text)
{
    // Picked outside the transaction: a read in it would take a lock that
    // cannot wait for the write lock.
    text->clear();
    const QString quoted = QString::fromUtf8(schema).replace(QLatin1Char('"'), QLatin1String("\"\""));
    const QByteArray sql = QStringLiteral("SELECT name FROM \"%1\".sqlite_master WHERE type = 'table' AND rootpage > 0 "
                                          "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rootpage LIMIT 1")
                               .arg(quoted)
                               .toUtf8();
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, sql.constData(), sql.size(), &raw, nullptr) == SQLITE_OK
        && sqlite3_step(raw) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
        *text = QStringLiteral("DELETE FROM \"%1\".\"%2\" WHERE 0")
                    .arg(quoted, QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")));
    }
    sqlite3_finalize(raw);
}

int SqliteConnection::takeLock(const QString& text, ErrorCodeString* error)
{
    sqlite3_stmt* stmt = statements_.statement(db_, text, *error);
    if (!stmt)
        return SQLITE_ERROR;
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE)
        *error = lastError();
    sqlite3_reset(stmt);
    return rc;
}

ErrorCodeString SqliteConnection::beginWrite(const char* otherwise, bool piece, bool companionAside)
{
    const bool attached = companion_ && companion_->attached();
    const WriterWaits waiting(locks_.writerFile());
    const bool recentlyHeld = !companionAside && locks_.companionLockRecentlyHeld();
    // A builder's piece takes the companion's write lock, and kelm.db's
    // read lock (it reads kelm.db, and its commit writes the companion
    // alone): readers of kelm.db alone go on beside it. A writer takes
    // kelm.db's lock, and the companion's too while a piece may run: a
    // companion it had read first could not wait for a piece's lock when
    // it comes to write it.
    const bool writer = attached && locks_.writerFile();
    piece = piece && attached;
    const QByteArray companionSchema = attached ? companion_->schemaName().toUtf8() : QByteArray();
    // A write transaction on both files would make every commit one of two
    // files, with a super-journal and its syncs, also when the search file
    // is left as it was: both are locked only beside a piece.
    for (int attempt = 0; attached && attempt < 2; ++attempt) {
        if (companionLock_.isEmpty() && (piece || writer))
            pickLock(companionSchema.constData(), &companionLock_);
        if (mainLock_.isEmpty())
            pickLock("main", &mainLock_);
        // A search file without a table yet: its first write makes page 1
        // (its journal then looks hot), so kelm.db's lock stands for it.
        const bool onCompanion = piece && !companionLock_.isEmpty();
        bool both = false;
        if (writer && !companionLock_.isEmpty())
            both = !locks_.beginMainOnly() && !companionAside && !recentlyHeld;
        const QString& first = onCompanion ? companionLock_ : mainLock_;
        if (first.isEmpty())
            break;
        ErrorCodeString result = exec("BEGIN TRANSACTION;");
        if (result.errorCode != 0) {
            locks_.endMainOnly();
            return result;
        }
        int rc = takeLock(first, &result);
        if (rc == SQLITE_DONE && both) {
            rc = takeLock(companionLock_, &result);
            // Its lock held past the wait (by another program: a piece's
            // waits do not count): the save goes on without its part, and
            // it is made again after, rather than the save failing.
            if ((rc & 0xFF) == SQLITE_BUSY && !piece && !sqlite3_get_autocommit(db_)) {
                locks_.noteCompanionLockHeld();
                companion_->begun(db_, true);
                return ErrorCodeString();
            }
        }
        if (rc == SQLITE_DONE && onCompanion)
            rc = takeLock(QStringLiteral("SELECT 1 FROM main.sqlite_master LIMIT 1"), &result);
        if (rc == SQLITE_DONE) {
            // Without the companion's lock beside a piece: its part left out.
            companion_->begun(db_, writer && (companionAside || recentlyHeld));
            return ErrorCodeString();
        }
        rollBack();
        // Busy or interrupted: as a write lock taken at BEGIN fails. A table
        // gone meanwhile: another.
        if ((rc & 0xFF) != SQLITE_ERROR && (rc & 0xFF) != SQLITE_SCHEMA)
            return result;
        mainLock_.clear();
        companionLock_.clear();
    }
    if (writer)
        locks_.beginMainOnly();
    const ErrorCodeString result = exec(otherwise);
    if (result.errorCode == 0 && companion_ && !sqlite3_get_autocommit(db_))
        companion_->begun(db_);
    locks_.endMainOnly();
    return result;
}
