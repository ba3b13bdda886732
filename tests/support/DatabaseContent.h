#pragma once

#include <QString>
#include <QStringList>

#include <sqlite3.h>

// What a database file holds, as text, read-only: its schema and every
// table's rows as they are stored. A copy of the same content (an online
// backup) gives the same text whatever its header's bytes; a file that
// cannot be read gives SQLite's message.
class DatabaseContent
{
public:
    DatabaseContent() = delete;

    static QString of(const QString& path)
    {
        sqlite3* db = nullptr;
        QStringList lines;
        bool failed = sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK;
        QStringList tables;
        failed = failed || !read(db, "SELECT type, name, sql FROM sqlite_master ORDER BY name", &lines, &tables);
        for (const QString& table : qAsConst(tables)) {
            const QString select = QStringLiteral("SELECT * FROM \"%1\"").arg(QString(table).replace('"', "\"\""));
            failed = failed || !read(db, select.toUtf8(), &lines, nullptr);
        }
        const QString text = failed ? QStringLiteral("(unreadable) ") + QString::fromUtf8(sqlite3_errmsg(db))
                                    : lines.join(QLatin1Char('\n'));
        sqlite3_close(db);
        return text;
    }

private:
    // The rows of `sql`, a line each; the names of the tables among them
    // (a schema row of type "table") go to `tables`.
    static bool read(sqlite3* db, const QByteArray& sql, QStringList* lines, QStringList* tables)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return false;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            QStringList cells;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const char* cell = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                cells << (cell ? QString::fromUtf8(cell) : QStringLiteral("NULL"));
            }
            if (tables && cells.value(0) == QLatin1String("table") && !cells.value(1).startsWith(QLatin1String("sqlite_")))
                tables->append(cells.value(1));
            lines->append(cells.join(QLatin1Char('|')));
        }
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE;
    }
};
