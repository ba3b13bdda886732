// The whole file copied: into another (backup) or into itself (VACUUM).
#include "database/sqlite/SqliteConnection.h"

#include "database/sqlite/SqliteFileGuard.h"

#include <sqlite3.h>

ErrorCodeString SqliteConnection::compact()
{
    if (!db_)
        return ErrorCodeString(1000 + SQLITE_MISUSE, QStringLiteral("The connection is not open"));
    return exec("VACUUM;");
}

ErrorCodeString SqliteConnection::backupTo(const QString& path)
{
    if (!db_)
        return ErrorCodeString(1000 + SQLITE_MISUSE, QStringLiteral("The connection is not open"));
    // A file is read through a connection of its own with a small page
    // cache, so that its pages pass through without staying in memory; it
    // sees what is committed. The one step holds the file's read lock from
    // the first page to the last.
    SqliteConnection reader;
    sqlite3* source = db_;
    if (!fileName().isEmpty()) {
        reader.setNoCompanion(true);
        reader.ownFiles_ = ownFiles_ && !defensive_;
        const ErrorCodeString opened = reader.open(QString::fromUtf8(fileName()), true, false);
        if (opened.errorCode != 0)
            return opened;
        reader.exec("PRAGMA cache_size = -2048;");
        source = reader.db_;
    }
    sqlite3* target = nullptr;
    SqliteFileGuard::install();
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
        if (backup) {
            rc = sqlite3_backup_step(backup, -1);
            const int finished = sqlite3_backup_finish(backup);
            if (rc == SQLITE_DONE)
                rc = finished;
        } else {
            rc = sqlite3_errcode(target);
        }
    }
    const QString message = QString::fromUtf8(target ? sqlite3_errmsg(target) : sqlite3_errstr(rc));
    const int closed = sqlite3_close(target);
    if (rc == SQLITE_OK && closed != SQLITE_OK)
        rc = closed;
    if (rc == SQLITE_OK)
        return ErrorCodeString();
    return ErrorCodeString(1000 + (rc & 0xFF), QStringLiteral("Backup failed: ") + message);
}
