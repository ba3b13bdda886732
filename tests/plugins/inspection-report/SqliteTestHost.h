/*
 * Runs the plug-in's queries on a private in-memory SQLite database and hands back the rows as
 * text. A test fills the database with exec(), then answer() serves and logs each query. The data
 * lasts as long as the object.
 */
#pragma once

#include <QMap>
#include <QString>
#include <QVector>
#include <QtTest>

#include <sqlite3.h>

// Answers the plug-in's dbQuerySig from an in-memory SQLite database, as the
// host does: one map per row, NULL as empty text, "code: message" on failure.
class SqliteTestHost
{
public:
    // A copy would share the handle and close it a second time.
    SqliteTestHost(const SqliteTestHost&) = delete;
    SqliteTestHost& operator=(const SqliteTestHost&) = delete;
    SqliteTestHost() { sqlite3_open(":memory:", &db); }
    ~SqliteTestHost() { sqlite3_close(db); }

    bool exec(const QString& sql)
    {
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
        if (rc != SQLITE_OK)
            qWarning() << "fixture SQL failed:" << message;
        // Freeing is also right on success, when message is still null.
        sqlite3_free(message);
        return rc == SQLITE_OK;
    }

    QStringList queries;

    // Rows are appended and err is written only on failure, so the caller should pass both in
    // empty.
    void answer(QString query, QVector<QMap<QString, QString>>& rows, QString& err)
    {
        queries << query;
        sqlite3_stmt* statement = nullptr;
        const int rc = sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &statement, nullptr);
        if (rc != SQLITE_OK) {
            // Adds 1000 to SQLite's code, so SQLITE_ERROR (1) reads "1001: ...".
            err = QStringLiteral("%1: %2").arg(1000 + rc).arg(QString::fromUtf8(sqlite3_errmsg(db)));
            sqlite3_finalize(statement);
            return;
        }
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            QMap<QString, QString> row;
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                // The text is copied at once because SQLite may release it at the next step.
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
                row.insert(QString::fromUtf8(sqlite3_column_name(statement, c)),
                           text ? QString::fromUtf8(text) : QString());
            }
            rows.append(row);
        }
        // Rows read before a failing step stay in the result, so err has to be checked too.
        if (step != SQLITE_DONE)
            err = QStringLiteral("%1: %2").arg(1000 + step).arg(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(statement);
    }

private:
    sqlite3* db = nullptr;
};
