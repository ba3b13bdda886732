/*
 * Writes one row through real SQLite and hands back what the database returns. sqliteRoundTrip
 * opens a private in-memory database, creates table t, inserts the row with bound parameters and
 * selects it again. Connection and Statement close their SQLite handles on every return path. Each
 * Statement must end before its Connection, because sqlite3_close refuses a connection that still
 * has open statements.
 */
#include "support/SqliteRoundTrip.h"

#include <QDebug>

#include <sqlite3.h>

namespace {

// Doubles inner quotes and wraps the name, so a"b becomes "a""b" and names with spaces or keywords
// work as columns.
QString quotedIdentifier(const QString& name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

class Connection
{
public:
    // sqlite3_open normally sets db_ even when it fails, so the destructor closes it in both cases
    // and error() can still tell the reason.
    Connection() { ok_ = sqlite3_open(":memory:", &db_) == SQLITE_OK; }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool ok() const { return ok_; }
    sqlite3* db() const { return db_; }
    QString error() const { return QString::fromUtf8(sqlite3_errmsg(db_)); }

private:
    sqlite3* db_ = nullptr;
    bool ok_ = false;
};

class Statement
{
public:
    Statement(sqlite3* db, const QByteArray& sql)
    {
        // The length -1 makes SQLite read up to the terminating zero, which QByteArray keeps after
        // its data. On failure stmt_ stays null, and finalizing null does nothing.
        ok_ = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt_, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return ok_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool ok_ = false;
};

} // namespace

KeyValues sqliteRoundTrip(const KeyValues& row, const QStringList& columns)
{
    Connection connection;
    // An empty column list would give "CREATE TABLE t()", which SQLite rejects.
    if (!connection.ok() || columns.isEmpty()) {
        qWarning() << "sqliteRoundTrip: cannot open an in-memory database or no columns";
        return KeyValues();
    }

    QStringList quoted;
    QStringList marks;
    for (const QString& c : columns) {
        quoted << quotedIdentifier(c);
        marks << QStringLiteral("?");
    }
    const QByteArray create = "CREATE TABLE t(" + quoted.join(QLatin1Char(',')).toUtf8() + ")";
    // Column names that repeat, even in another case such as "a" and "A", make this fail and so
    // give an empty row.
    if (sqlite3_exec(connection.db(), create.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        qWarning() << "sqliteRoundTrip: create failed:" << connection.error();
        return KeyValues();
    }

    {
        const QByteArray insert = "INSERT INTO t(" + quoted.join(QLatin1Char(',')).toUtf8() + ") VALUES("
                                + marks.join(QLatin1Char(',')).toUtf8() + ")";
        Statement stmt(connection.db(), insert);
        if (!stmt.ok()) {
            qWarning() << "sqliteRoundTrip: prepare failed:" << connection.error();
            return KeyValues();
        }
        for (int i = 0; i < columns.size(); ++i) {
            // Parameters count from 1 and columns from 0, so column 0 binds to parameter 1.
            const auto it = row.constFind(columns.at(i));
            int rc = SQLITE_OK;
            if (it == row.constEnd()) {
                rc = sqlite3_bind_null(stmt.get(), i + 1);
            } else {
                const QByteArray text = it.value().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes at once; text is gone before the
                // step below runs.
                rc = sqlite3_bind_text(stmt.get(), i + 1, text.constData(), text.size(), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) {
                qWarning() << "sqliteRoundTrip: bind failed:" << connection.error();
                return KeyValues();
            }
        }
        if (sqlite3_step(stmt.get()) != SQLITE_DONE) {
            qWarning() << "sqliteRoundTrip: insert failed:" << connection.error();
            return KeyValues();
        }
    }

    KeyValues back;
    Statement select(connection.db(), "SELECT * FROM t");
    if (!select.ok() || sqlite3_step(select.get()) != SQLITE_ROW) {
        qWarning() << "sqliteRoundTrip: select failed:" << connection.error();
        return KeyValues();
    }
    for (int i = 0; i < sqlite3_column_count(select.get()); ++i) {
        // The text is fetched before its byte count, so that the count is that of the UTF-8 form.
        // A null pointer here means NULL.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select.get(), i));
        back.insert(QString::fromUtf8(sqlite3_column_name(select.get(), i)),
                    text ? QString::fromUtf8(text, sqlite3_column_bytes(select.get(), i)) : QString());
    }
    return back;
}
