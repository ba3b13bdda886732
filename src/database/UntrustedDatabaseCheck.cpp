/*
 * Vets a database file before its rows are used: it opens the file read-only, walks the schema and
 * refuses the kinds of object it does not take, and only then runs SQLite's integrity check. Each
 * stage returns at its first failure as an error code with a text, and the table names gathered on
 * the way reach the caller only when every stage has passed. The connection and its statements are
 * held by owning pointers, so each early return releases them.
 */
#include "database/UntrustedDatabaseCheck.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <memory>

namespace {

struct CloseDb
{
    // sqlite3_close() refuses to close while a statement is unfinalized, so each StmtPtr lives in
    // a scope that ends before the connection's.
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStmt
{
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

using DbPtr = std::unique_ptr<sqlite3, CloseDb>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

QString columnText(sqlite3_stmt* stmt, int column)
{
    // The text is fetched before its byte count, so that the count is that of the UTF-8 form. An
    // SQL NULL becomes a null string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)) : QString();
}

ErrorCodeString sqliteError(sqlite3* db, int rc, const QString& prefix)
{
    QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (message.isEmpty())
        message = QString::fromUtf8(sqlite3_errstr(rc));
    // The low byte of an extended code is its primary code: 266 (SQLITE_IOERR_READ) gives 10, so
    // 1010 is returned.
    return ErrorCodeString(1000 + (rc & 0xFF), prefix + message);
}

ErrorCodeString refused(const QString& what, const QString& name)
{
    return ErrorCodeString(1000 + SQLITE_AUTH, QStringLiteral("Database refused: it holds the %1 \"%2\"").arg(what, name));
}

} // namespace

ErrorCodeString UntrustedDatabaseCheck::check(const QString& path, QStringList* tables)
{
    // Cleared first, so a failed check leaves no names from an earlier call.
    if (tables)
        tables->clear();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return ErrorCodeString(101, QStringLiteral("Database does not exist: ") + path);

    sqlite3* raw = nullptr;
    const int openRc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the result is tested, because SQLite usually hands out a handle even when the
    // open fails, and it must be closed.
    DbPtr db(raw);
    if (openRc != SQLITE_OK)
        return sqliteError(raw, openRc, QStringLiteral("Cannot open database: "));

    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);

    auto prepare = [&db](const char* sql, ErrorCodeString& error) -> StmtPtr {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(db.get(), sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK)
            error = sqliteError(db.get(), rc, QStringLiteral("Cannot open database: "));
        return StmtPtr(stmt);
    };

    // The schema first: objects that could run code are refused before the
    // integrity check would touch them.
    ErrorCodeString error;
    QStringList tableNames;
    {
        // SQLite reads the file lazily, so one that is no database usually fails here and not at
        // the open.
        StmtPtr stmt = prepare("SELECT type, name, sql FROM sqlite_master", error);
        if (!stmt)
            return error;
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            const QString type = columnText(stmt.get(), 0);
            const QString name = columnText(stmt.get(), 1);
            const QString sql = columnText(stmt.get(), 2);
            if (type == QLatin1String("trigger"))
                return refused(QStringLiteral("trigger"), name);
            if (type == QLatin1String("view"))
                return refused(QStringLiteral("view"), name);
            if (type == QLatin1String("index"))
                continue;
            if (type != QLatin1String("table"))
                return refused(type, name);
            if (name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                continue;
            // SQLite lists a virtual table under the type "table" too; its SQL tells the two
            // apart.
            if (sql.simplified().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
                return refused(QStringLiteral("virtual table"), name);
            tableNames << name;
        }
        // The loop also ends on an error, and a listing cut short must not pass for a whole one.
        if (rc != SQLITE_DONE)
            return sqliteError(db.get(), rc, QStringLiteral("Cannot open database: "));
    }

    {
        StmtPtr stmt = prepare("PRAGMA integrity_check", error);
        if (!stmt)
            return error;
        QStringList problems;
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
            problems << columnText(stmt.get(), 0);
        if (rc != SQLITE_DONE)
            return sqliteError(db.get(), rc, QStringLiteral("Database failed its integrity check: "));
        // A sound file yields the single row "ok"; otherwise the rows describe the problems,
        // joined here under code 1011.
        if (problems != QStringList{QStringLiteral("ok")})
            return ErrorCodeString(1000 + SQLITE_CORRUPT, QStringLiteral("Database failed its integrity check: ")
                                                              + problems.join(QStringLiteral("; ")));
    }

    if (tables)
        *tables = tableNames;
    return ErrorCodeString();
}
