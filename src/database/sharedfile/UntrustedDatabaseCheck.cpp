#include "database/sharedfile/UntrustedDatabaseCheck.h"

#include "database/sqlite/DefensiveLimits.h"
#include "database/sqlite/SqliteFileGuard.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <memory>

namespace {

struct CloseDb
{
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
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)) : QString();
}

ErrorCodeString sqliteError(sqlite3* db, int rc, const QString& prefix)
{
    QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (message.isEmpty())
        message = QString::fromUtf8(sqlite3_errstr(rc));
    return ErrorCodeString(1000 + (rc & 0xFF), prefix + message);
}

ErrorCodeString refused(const QString& what)
{
    return ErrorCodeString(1000 + SQLITE_AUTH, QStringLiteral("Database refused: it holds the ") + what);
}

ErrorCodeString refused(const QString& what, const QString& name)
{
    return refused(QStringLiteral("%1 \"%2\"").arg(what, name));
}

// The bare words of an SQL text: quoted names, literals and comments left out.
QStringList bareWords(const QString& sql)
{
    QStringList words;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n) {
                if (sql.at(i) == close) {
                    // A doubled quote stays inside ("a""b").
                    if (close != QLatin1Char(']') && i + 1 < n && sql.at(i + 1) == close) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            const int start = i;
            while (i < n && (sql.at(i).isLetterOrNumber() || sql.at(i) == QLatin1Char('_') || sql.at(i) == QLatin1Char('$')))
                ++i;
            words << sql.mid(start, i - start);
        } else {
            ++i;
        }
    }
    return words;
}

// A default that SQLite takes as it stands: a number, a text or blob
// literal, NULL, TRUE, FALSE or one of the CURRENT_ clock words. Its length
// is bounded before (UntrustedDatabaseCheck::kDefaultBytes).
bool isPlainLiteral(const QString& value)
{
    static const QRegularExpression literal(
        QStringLiteral("\\A\\s*(?:"
                       "[+-]?(?:\\d+(?:\\.\\d*)?|\\.\\d+)(?:[eE][+-]?\\d+)?"
                       "|[+-]?0[xX][0-9a-fA-F]+"
                       "|'(?:[^']|'')*'"
                       "|[xX]'[0-9a-fA-F]*'"
                       "|NULL|TRUE|FALSE|CURRENT_TIME|CURRENT_DATE|CURRENT_TIMESTAMP"
                       ")\\s*\\z"),
        QRegularExpression::CaseInsensitiveOption);
    return literal.match(value).hasMatch();
}

struct Table
{
    QString name;
    QString sql;
};

} // namespace

ErrorCodeString UntrustedDatabaseCheck::check(const QString& path, QStringList* tables)
{
    if (tables)
        tables->clear();
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return ErrorCodeString(101, QStringLiteral("Database does not exist: ") + path);

    sqlite3* raw = nullptr;
    SqliteFileGuard::install();
    const int openRc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    DbPtr db(raw);
    if (openRc != SQLITE_OK)
        return sqliteError(raw, openRc, QStringLiteral("Cannot open database: "));

    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    DefensiveLimits::apply(db.get());
    const StepBudget budget(db.get(), DefensiveLimits::checkSteps(info.size()));

    auto prepare = [&db](const char* sql, ErrorCodeString& error) -> StmtPtr {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(db.get(), sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK)
            error = sqliteError(db.get(), rc, QStringLiteral("Cannot open database: "));
        return StmtPtr(stmt);
    };
    auto failed = [&db, &budget, &info](int rc, const QString& prefix) {
        if (budget.spent())
            return ErrorCodeString(1000 + SQLITE_INTERRUPT,
                                   QStringLiteral("Database refused: checking it takes longer than a file of %1 bytes "
                                                  "may take")
                                       .arg(info.size()));
        return sqliteError(db.get(), rc, prefix);
    };
    const QString opening = QStringLiteral("Cannot open database: ");

    // The schema first: objects that could run code are refused before the
    // integrity check or anything else would touch a row.
    ErrorCodeString error;
    QVector<Table> all;
    QStringList tableNames;
    {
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
            if (sql.simplified().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
                return refused(QStringLiteral("virtual table"), name);
            all.append({name, sql});
            if (!name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                tableNames << name;
        }
        if (rc != SQLITE_DONE)
            return failed(rc, opening);
    }

    // Expressions SQLite would evaluate for every row it reads, checks or
    // writes: none of the program's own schemas holds one.
    StmtPtr columns = prepare("SELECT name, dflt_value, hidden FROM pragma_table_xinfo(?1)", error);
    StmtPtr indexes = prepare("SELECT name, partial FROM pragma_index_list(?1)", error);
    StmtPtr indexColumns = prepare("SELECT 1 FROM pragma_index_xinfo(?1) WHERE cid = -2", error);
    if (!columns || !indexes || !indexColumns)
        return error;
    for (const Table& table : qAsConst(all)) {
        const QByteArray name = table.name.toUtf8();
        sqlite3_reset(columns.get());
        sqlite3_bind_text(columns.get(), 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        int rc;
        int defaultBytes = 0;
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
            const QString column = table.name + QLatin1Char('.') + columnText(columns.get(), 0);
            const int hidden = sqlite3_column_int(columns.get(), 2);
            if (hidden == 2 || hidden == 3)
                return refused(QStringLiteral("generated column"), column);
            if (sqlite3_column_type(columns.get(), 1) == SQLITE_NULL)
                continue;
            // Measured before the text is taken, which may be megabytes.
            const int bytes = sqlite3_column_bytes(columns.get(), 1);
            if (bytes > kDefaultBytes)
                return refused(QStringLiteral("default of more than %1 bytes of \"%2\"")
                                   .arg(QString::number(kDefaultBytes), column));
            defaultBytes += bytes;
            if (defaultBytes > kDefaultBytes)
                return refused(QStringLiteral("defaults of more than %1 bytes in \"%2\"")
                                   .arg(QString::number(kDefaultBytes), table.name));
            if (!isPlainLiteral(columnText(columns.get(), 1)))
                return refused(QStringLiteral("default expression of \"%1\"").arg(column));
        }
        if (rc != SQLITE_DONE)
            return failed(rc, opening);
        if (bareWords(table.sql).contains(QLatin1String("CHECK"), Qt::CaseInsensitive))
            return refused(QStringLiteral("check constraint of \"%1\"").arg(table.name));

        sqlite3_reset(indexes.get());
        sqlite3_bind_text(indexes.get(), 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        while ((rc = sqlite3_step(indexes.get())) == SQLITE_ROW) {
            const QString index = columnText(indexes.get(), 0);
            const QByteArray indexName = index.toUtf8();
            sqlite3_reset(indexColumns.get());
            sqlite3_bind_text(indexColumns.get(), 1, indexName.constData(), indexName.size(), SQLITE_TRANSIENT);
            const int found = sqlite3_step(indexColumns.get());
            if (found == SQLITE_ROW)
                return refused(QStringLiteral("index on an expression"), index);
            if (found != SQLITE_DONE)
                return failed(found, opening);
            if (sqlite3_column_int(indexes.get(), 1) != 0)
                return refused(QStringLiteral("partial index"), index);
        }
        if (rc != SQLITE_DONE)
            return failed(rc, opening);
    }

    // Rows longer than any value may be are refused from the pages' own
    // counts, before one is read.
    {
        StmtPtr stmt = prepare("SELECT name FROM dbstat WHERE mx_payload > ?1 LIMIT 1", error);
        if (!stmt)
            return error;
        sqlite3_bind_int64(stmt.get(), 1, DefensiveLimits::valueBytes());
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_ROW)
            return refused(QStringLiteral("row of more than %1 bytes in \"%2\"")
                               .arg(DefensiveLimits::valueBytes())
                               .arg(columnText(stmt.get(), 0)));
        if (rc != SQLITE_DONE)
            return failed(rc, QStringLiteral("Database failed its integrity check: "));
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
            return failed(rc, QStringLiteral("Database failed its integrity check: "));
        if (problems != QStringList{QStringLiteral("ok")})
            return ErrorCodeString(1000 + SQLITE_CORRUPT, QStringLiteral("Database failed its integrity check: ")
                                                              + problems.join(QStringLiteral("; ")));
    }

    if (tables)
        *tables = tableNames;
    return ErrorCodeString();
}
