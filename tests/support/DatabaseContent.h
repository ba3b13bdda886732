#pragma once

#include <QString>
#include <QStringList>

#include <sqlite3.h>

// What a database file holds, read-only, as text.
class DatabaseContent
{
public:
    DatabaseContent() = delete;

    // Its schema and every table's rows as they are stored: a copy of the
    // same content (an online backup) gives the same text whatever its
    // header's bytes; a file that cannot be read gives SQLite's message.
    static QString of(const QString& path)
    {
        QString error;
        QStringList lines = rows(path, "SELECT type, name, sql FROM sqlite_master ORDER BY name", &error);
        const QStringList tables = rows(
            path, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!' ORDER BY name",
            &error);
        for (const QString& table : tables)
            lines += rows(path, QStringLiteral("SELECT * FROM \"%1\"").arg(QString(table).replace('"', "\"\"")).toUtf8(),
                          &error);
        return error.isEmpty() ? lines.join(QLatin1Char('\n')) : QStringLiteral("(unreadable) ") + error;
    }

    // The rows of `sql`, a line each (cells joined by "|"); SQLite's message
    // goes to `error` when the statement cannot run to its end.
    static QStringList rows(const QString& path, const QByteArray& sql, QString* error)
    {
        sqlite3* db = nullptr;
        sqlite3_stmt* stmt = nullptr;
        QStringList lines;
        int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const char* cell = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                cells << (cell ? QString::fromUtf8(cell) : QStringLiteral("NULL"));
            }
            lines.append(cells.join(QLatin1Char('|')));
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_DONE && error && error->isEmpty())
            *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return lines;
    }
};
