/*
 * Decides whether a database file from outside may be used, reading it through a read-only
 * connection and refusing schema objects that would make SQLite evaluate something of the file's
 * own. UntrustedDatabaseCheck::check opens the file, puts it under a step budget and passes both
 * around as a Look. The stages run from cheap to costly, each only if the one before succeeded:
 * schema objects, then expressions in columns and indexes, then row lengths, then SQLite's
 * integrity check. The first refusal or error is the result, and the table names reach the caller
 * only when every stage passed.
 */
#include "database/sharedfile/UntrustedDatabaseCheck.h"

#include "database/sqlite/SqliteOwned.h"
#include "database/sqlite/DefensiveLimits.h"
#include "database/sqlite/SqliteFileGuard.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <memory>

namespace {

using DbPtr = SqliteOwned::Db;
using StmtPtr = SqliteOwned::Statement;

// NULL gives a null string. The text is fetched before its length, since fetching may convert the
// value and the count must be that of the UTF-8 form.
QString columnText(sqlite3_stmt* stmt, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(stmt, column)) : QString();
}

// Only the primary code is kept: 779, a corrupt index, is 11 in its low byte and comes out as
// 1011.
ErrorCodeString sqliteError(sqlite3* db, int rc, const QString& prefix)
{
    QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (message.isEmpty())
        message = QString::fromUtf8(sqlite3_errstr(rc));
    return ErrorCodeString(1000 + (rc & 0xFF), prefix + message);
}

// SQLITE_AUTH is 23, so refusals carry 1023, the same number as SharedDatabaseFile::kRefusedCode.
// `what` has to read on from "it holds the".
ErrorCodeString refused(const QString& what)
{
    return ErrorCodeString(1000 + SQLITE_AUTH, QStringLiteral("Database refused: it holds the ") + what);
}

// Both texts go in with one arg call: `name` comes from the file, and a %2 in it must stay as it
// is.
ErrorCodeString refused(const QString& what, const QString& name)
{
    return refused(QStringLiteral("%1 \"%2\"").arg(what, name));
}

// The bare words of an SQL text: quoted names, literals and comments left out.
QStringList bareWords(const QString& sql)
{
    // For CREATE TABLE "CHECK" (a INT CHECK(a>0)) the words are CREATE, TABLE, a, INT, CHECK, a,
    // 0. The quoted table name is gone, so only the real constraint is found by checkExpressions.
    QStringList words;
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            // A bracket closes with its counterpart, the other three quotes with themselves.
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
            // Steps over the closing quote. If the text ended without one, i is now n + 1, which
            // still ends the outer loop.
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            const int start = i;
            // Words are taken whole, so CHECKED or my_check is not mistaken for CHECK. A dollar
            // sign may continue a word but not begin one.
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
    // The whole text must be one literal: -1.5e3, 'it''s' and x'00ff' pass, while random() and 1+1
    // do not. The expression is static, so it is compiled once and shared by all calls.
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

// Begins the message of a failed open, of a statement that cannot be prepared and of a failed look
// at the schema. Steps that fail in the row length and integrity stages use failedIntegrity()
// instead.
QString opening()
{
    return QStringLiteral("Cannot open database: ");
}

QString failedIntegrity()
{
    return QStringLiteral("Database failed its integrity check: ");
}

// The file under check: its connection and the budget of its steps.
struct Look
{
    // Neither the connection nor the budget is owned here; both are locals of
    // UntrustedDatabaseCheck::check that outlive the Look.
    sqlite3* db;
    const StepBudget& budget;
    // The file's size in bytes, used only for the message of failed().
    qint64 size;

    // Null on failure, with `error` set; on success `error` is left alone. A caller can therefore
    // prepare several statements in a row and look at `error` once.
    StmtPtr prepare(const char* sql, ErrorCodeString& error) const
    {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK)
            error = sqliteError(db, rc, opening());
        return StmtPtr(stmt);
    }

    // A step that failed: the budget ran out, or SQLite's own error.
    ErrorCodeString failed(int rc, const QString& prefix) const
    {
        // Asked before SQLite's own error, so that a check cut short by its budget says so instead
        // of giving the bare message of the step.
        if (budget.spent())
            return ErrorCodeString(1000 + SQLITE_INTERRUPT,
                                   QStringLiteral("Database refused: checking it takes longer than a file of %1 bytes "
                                                  "may take")
                                       .arg(size));
        return sqliteError(db, rc, prefix);
    }
};

// Read-only, defensive, with nothing of the file's schema allowed to run.
ErrorCodeString openDefensively(const QString& path, DbPtr* db)
{
    sqlite3* raw = nullptr;
    SqliteFileGuard::install();
    const int openRc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    db->reset(raw);
    if (openRc != SQLITE_OK)
        return sqliteError(raw, openRc, opening());
    // Opening does not read the schema yet; SQLite does that at the first prepare. The settings
    // are in place by then, and a file that is no database at all fails there rather than here.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    DefensiveLimits::apply(raw);
    return ErrorCodeString();
}

// The schema's objects: triggers, views, virtual tables and anything but
// tables and indexes are refused. `all` receives the tables, `names` the
// ordinary ones.
ErrorCodeString readSchema(const Look& look, QVector<Table>* all, QStringList* names)
{
    ErrorCodeString error;
    StmtPtr stmt = look.prepare("SELECT type, name, sql FROM sqlite_master", error);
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
        // Passed over here because checkIndexes looks at them later, table by table.
        if (type == QLatin1String("index"))
            continue;
        if (type != QLatin1String("table"))
            return refused(type, name);
        // The schema lists a virtual table under the type "table" too, so only its definition
        // tells it apart.
        if (sql.simplified().startsWith(QLatin1String("CREATE VIRTUAL"), Qt::CaseInsensitive))
            return refused(QStringLiteral("virtual table"), name);
        // SQLite's own tables, such as sqlite_sequence, go into `all` and have their columns and
        // indexes checked like the others, but the caller is not given their names.
        all->append({name, sql});
        if (!name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
            names->append(name);
    }
    // The loop also ends on an error or a spent budget; taking that for the end of the list would
    // pass a schema that was only partly read.
    if (rc != SQLITE_DONE)
        return look.failed(rc, opening());
    return ErrorCodeString();
}

// The table's columns (`columns` on pragma_table_xinfo): no generated
// column, and defaults that are plain literals, short together.
ErrorCodeString checkColumns(const Look& look, sqlite3_stmt* columns, const Table& table, const QByteArray& name)
{
    // One statement serves all tables, and SQLite refuses to bind to one that has been stepped and
    // not reset.
    sqlite3_reset(columns);
    sqlite3_bind_text(columns, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
    int rc;
    // Summed over the table's columns: two defaults of just over half the bound pass one by one
    // but are refused together.
    int defaultBytes = 0;
    while ((rc = sqlite3_step(columns)) == SQLITE_ROW) {
        const QString column = table.name + QLatin1Char('.') + columnText(columns, 0);
        const int hidden = sqlite3_column_int(columns, 2);
        if (hidden == 2 || hidden == 3)
            return refused(QStringLiteral("generated column"), column);
        // The column has no default. A written DEFAULT NULL arrives as the text NULL instead and
        // goes on to the literal test.
        if (sqlite3_column_type(columns, 1) == SQLITE_NULL)
            continue;
        // Measured before the text is taken, which may be megabytes.
        const int bytes = sqlite3_column_bytes(columns, 1);
        if (bytes > UntrustedDatabaseCheck::kDefaultBytes)
            return refused(QStringLiteral("default of more than %1 bytes of \"%2\"")
                               .arg(QString::number(UntrustedDatabaseCheck::kDefaultBytes), column));
        // Cannot overflow: each part is within the bound, and the loop returns as soon as the sum
        // is over it.
        defaultBytes += bytes;
        if (defaultBytes > UntrustedDatabaseCheck::kDefaultBytes)
            return refused(QStringLiteral("defaults of more than %1 bytes in \"%2\"")
                               .arg(QString::number(UntrustedDatabaseCheck::kDefaultBytes), table.name));
        // Comes after the length tests, so the pattern is matched only against text within the
        // bound.
        if (!isPlainLiteral(columnText(columns, 1)))
            return refused(QStringLiteral("default expression of \"%1\"").arg(column));
    }
    if (rc != SQLITE_DONE)
        return look.failed(rc, opening());
    return ErrorCodeString();
}

// The table's indexes (`indexes` on pragma_index_list, `indexColumns` on
// pragma_index_xinfo): none on an expression, none partial.
ErrorCodeString checkIndexes(const Look& look, sqlite3_stmt* indexes, sqlite3_stmt* indexColumns,
                             const QByteArray& name)
{
    sqlite3_reset(indexes);
    sqlite3_bind_text(indexes, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(indexes)) == SQLITE_ROW) {
        const QString index = columnText(indexes, 0);
        const QByteArray indexName = index.toUtf8();
        // The inner statement is started afresh for every index, while the outer one stays on its
        // row; the partial flag is still read from that row below.
        sqlite3_reset(indexColumns);
        sqlite3_bind_text(indexColumns, 1, indexName.constData(), indexName.size(), SQLITE_TRANSIENT);
        // One step is enough. The query keeps only key parts with cid -2, SQLite's mark for an
        // expression, so a first row means refusal and none means plain columns.
        const int found = sqlite3_step(indexColumns);
        if (found == SQLITE_ROW)
            return refused(QStringLiteral("index on an expression"), index);
        if (found != SQLITE_DONE)
            return look.failed(found, opening());
        if (sqlite3_column_int(indexes, 1) != 0)
            return refused(QStringLiteral("partial index"), index);
    }
    if (rc != SQLITE_DONE)
        return look.failed(rc, opening());
    return ErrorCodeString();
}

// Expressions SQLite would evaluate for every row it reads, checks or
// writes: none of the program's own schemas holds one.
ErrorCodeString checkExpressions(const Look& look, const QVector<Table>& all)
{
    ErrorCodeString error;
    StmtPtr columns = look.prepare("SELECT name, dflt_value, hidden FROM pragma_table_xinfo(?1)", error);
    StmtPtr indexes = look.prepare("SELECT name, partial FROM pragma_index_list(?1)", error);
    StmtPtr indexColumns = look.prepare("SELECT 1 FROM pragma_index_xinfo(?1) WHERE cid = -2", error);
    // Tested after all three are prepared; `error` then holds the last failure among them.
    if (!columns || !indexes || !indexColumns)
        return error;
    for (const Table& table : all) {
        const QByteArray name = table.name.toUtf8();
        error = checkColumns(look, columns.get(), table, name);
        if (!error.isOk())
            return error;
        if (bareWords(table.sql).contains(QLatin1String("CHECK"), Qt::CaseInsensitive))
            return refused(QStringLiteral("check constraint of \"%1\"").arg(table.name));
        error = checkIndexes(look, indexes.get(), indexColumns.get(), name);
        if (!error.isOk())
            return error;
    }
    return ErrorCodeString();
}

// Rows longer than any value may be are refused from the pages' own
// counts, before one is read.
ErrorCodeString checkRowLengths(const Look& look)
{
    ErrorCodeString error;
    // dbstat has a row per page, with the largest payload on it in mx_payload. One page over the
    // bound is enough to refuse. An SQLite built without dbstat fails at this prepare, and the
    // check fails with it.
    StmtPtr stmt = look.prepare("SELECT name FROM dbstat WHERE mx_payload > ?1 LIMIT 1", error);
    if (!stmt)
        return error;
    sqlite3_bind_int64(stmt.get(), 1, DefensiveLimits::valueBytes());
    const int rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW)
        return refused(QStringLiteral("row of more than %1 bytes in \"%2\"")
                           .arg(DefensiveLimits::valueBytes())
                           .arg(columnText(stmt.get(), 0)));
    if (rc != SQLITE_DONE)
        return look.failed(rc, failedIntegrity());
    return ErrorCodeString();
}

// Runs last because it walks the whole file, rows included, which the earlier stages have by then
// found to hold no expressions and no overlong rows.
ErrorCodeString checkIntegrity(const Look& look)
{
    ErrorCodeString error;
    StmtPtr stmt = look.prepare("PRAGMA integrity_check", error);
    if (!stmt)
        return error;
    QStringList problems;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
        problems << columnText(stmt.get(), 0);
    if (rc != SQLITE_DONE)
        return look.failed(rc, failedIntegrity());
    // A sound file gives exactly one row, "ok". Anything else counts as corrupt, an empty result
    // too, and the problems are joined into one message under code 1011.
    if (problems != QStringList{QStringLiteral("ok")})
        return ErrorCodeString(1000 + SQLITE_CORRUPT, failedIntegrity() + problems.join(QStringLiteral("; ")));
    return ErrorCodeString();
}

} // namespace

// `tables` may be null when only the verdict is wanted.
ErrorCodeString UntrustedDatabaseCheck::check(const QString& path, QStringList* tables)
{
    // Emptied first, so after a failure the caller does not find names from an earlier file.
    if (tables)
        tables->clear();
    const QFileInfo info(path);
    // Gives a missing file, or a folder at that path, its own code, apart from the 1000 range of
    // SQLite's errors.
    if (!info.exists() || !info.isFile())
        return ErrorCodeString(101, QStringLiteral("Database does not exist: ") + path);
    DbPtr db;
    ErrorCodeString error = openDefensively(path, &db);
    if (!error.isOk())
        return error;
    // Spans all four stages together, so a file cannot use the full allowance once per stage.
    // Declared after `db`, it is destroyed before the connection closes.
    const StepBudget budget(db.get(), DefensiveLimits::checkSteps(info.size()));
    const Look look{db.get(), budget, info.size()};

    // The schema first: objects that could run code are refused before the
    // integrity check or anything else would touch a row.
    QVector<Table> all;
    // Collected locally because readSchema fills it before the later stages have had their say.
    QStringList tableNames;
    error = readSchema(look, &all, &tableNames);
    if (error.isOk())
        error = checkExpressions(look, all);
    if (error.isOk())
        error = checkRowLengths(look);
    if (error.isOk())
        error = checkIntegrity(look);
    if (error.isOk() && tables)
        *tables = tableNames;
    return error;
}
