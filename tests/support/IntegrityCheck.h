#pragma once

#include <QString>

#include <sqlite3.h>

// PRAGMA integrity_check of a database file, read-only: "ok" for a whole
// file, otherwise its findings, or SQLite's message when it cannot run.
class IntegrityCheck
{
public:
    IntegrityCheck() = delete;

    static QString of(const QString& path)
    {
        sqlite3* db = nullptr;
        QString answer;
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
                while (sqlite3_step(stmt) == SQLITE_ROW)
                    answer += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + ' ';
            }
            sqlite3_finalize(stmt);
        }
        if (answer.isEmpty())
            answer = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return answer.trimmed();
    }
};
