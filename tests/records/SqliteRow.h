#pragma once

// Stores one row in a fresh in-memory SQLite table, every value a bound
// parameter, and reads it back as texts (NULL reads as "").

#include "records/KeyValues.h"

#include <QStringList>

#include <sqlite3.h>

inline KeyValues throughSqlite(const KeyValues& row, const QStringList& columns)
{
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    QStringList quoted;
    QStringList marks;
    for (const QString& c : columns) {
        quoted << QLatin1Char('"') + c + QLatin1Char('"');
        marks << QStringLiteral("?");
    }
    const QByteArray create = "CREATE TABLE t(" + quoted.join(',').toUtf8() + ")";
    sqlite3_exec(db, create.constData(), nullptr, nullptr, nullptr);
    const QByteArray insert = "INSERT INTO t VALUES(" + marks.join(',').toUtf8() + ")";
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, insert.constData(), -1, &stmt, nullptr);
    for (int i = 0; i < columns.size(); ++i) {
        const QByteArray text = row.value(columns[i]).toUtf8();
        sqlite3_bind_text(stmt, i + 1, text.constData(), text.size(), SQLITE_TRANSIENT);
    }
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);

    KeyValues back;
    sqlite3_prepare_v2(db, "SELECT * FROM t", -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            back.insert(QString::fromUtf8(sqlite3_column_name(stmt, i)),
                        text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)) : QString());
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return back;
}

// The row of a record through SQLite, its columns those the record writes.
template <typename Rec>
KeyValues storedRow(const Rec& record)
{
    const KeyValues row = record.toKeyValue();
    return throughSqlite(row, row.keys());
}
