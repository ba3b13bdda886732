#include "database/search/SearchSql.h"

#include <sqlite3.h>

namespace SearchSql {

QString schema()
{
    return QStringLiteral("kelm_search");
}

QString mainSchema()
{
    return QStringLiteral("main");
}

QString q(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString inSearch(const QString& name)
{
    return q(schema()) + QLatin1Char('.') + q(name);
}

void StmtDeleter::operator()(sqlite3_stmt* s) const
{
    sqlite3_finalize(s);
}

ErrorCodeString failure(sqlite3* db, const QString& sql)
{
    return ErrorCodeString(1000 + (sqlite3_extended_errcode(db) & 0xFF),
                           QStringLiteral("Search tables: ") + QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" in ")
                               + sql.left(200));
}

ErrorCodeString exec(sqlite3* db, const QString& sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    sqlite3_free(message);
    return rc == SQLITE_OK ? ErrorCodeString() : failure(db, sql);
}

ErrorCodeString run(sqlite3* db, const QString& sql, const QVector<qint64>& params, qint64* value, bool* hadRow)
{
    sqlite3_stmt* raw = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), text.size(), &raw, nullptr) != SQLITE_OK)
        return failure(db, sql);
    Stmt stmt(raw);
    for (int i = 0; i < params.size(); ++i)
        sqlite3_bind_int64(raw, i + 1, params.at(i));
    int rc = sqlite3_step(raw);
    if (hadRow)
        *hadRow = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW && value)
        *value = sqlite3_column_int64(raw, 0);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(raw);
    return rc == SQLITE_DONE ? ErrorCodeString() : failure(db, sql);
}

bool tableExists(sqlite3* db, const QString& name, const QString& schema)
{
    sqlite3_stmt* raw = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ?1").arg(q(schema)).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &raw, nullptr) != SQLITE_OK)
        return false;
    Stmt stmt(raw);
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(raw, 1, n.constData(), n.size(), SQLITE_TRANSIENT);
    return sqlite3_step(raw) == SQLITE_ROW;
}

bool hasColumn(sqlite3* db, const QString& table, const QString& column)
{
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info(?1, 'kelm_search') WHERE name = ?2", -1, &raw, nullptr)
        != SQLITE_OK)
        return false;
    Stmt stmt(raw);
    const QByteArray t = table.toUtf8();
    const QByteArray c = column.toUtf8();
    sqlite3_bind_text(raw, 1, t.constData(), t.size(), SQLITE_TRANSIENT);
    sqlite3_bind_text(raw, 2, c.constData(), c.size(), SQLITE_TRANSIENT);
    return sqlite3_step(raw) == SQLITE_ROW;
}

} // namespace SearchSql
