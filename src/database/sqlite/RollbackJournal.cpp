#include "database/sqlite/RollbackJournal.h"

#include "database/sqlite/SqliteFileGuard.h"

#include <sqlite3.h>

bool RollbackJournal::setBack(sqlite3* db, QString* why)
{
    // The mode it is in after, or why it could not be changed.
    QString mode;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA main.journal_mode = DELETE", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toLower();
    }
    QString reason;
    if (mode == QLatin1String("delete")) {
        sqlite3_finalize(stmt);
        return true;
    }
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        reason = QStringLiteral("it stays in mode \"%1\"").arg(mode);
    else if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
        reason = QStringLiteral("another connection holds it so (%1)").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    else
        reason = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    // Its shared-memory file, which every connection in WAL mode writes, may
    // be what the system refused.
    const char* file = sqlite3_db_filename(db, "main");
    const SqliteFileGuard::Refusal shm =
        SqliteFileGuard::refusalOf(QString::fromUtf8(file ? file : "") + QStringLiteral("-shm"));
    if (!shm.isNull())
        reason += QStringLiteral(": ") + shm.text();
    if (why)
        *why = reason;
    return false;
}
