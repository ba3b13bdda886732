#include "database/RollbackJournal.h"

#include <sqlite3.h>

bool RollbackJournal::setBack(sqlite3* db, QString* why)
{
    QString mode;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA main.journal_mode = DELETE", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        mode = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toLower();
    else
        mode = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    if (mode == QLatin1String("delete"))
        return true;
    if (why)
        *why = mode;
    return false;
}
