/*
 * Compiles and runs SQL on a connection, with an optional store per connection that holds compiled
 * statements and integer answers. keepStatements() opens the store, prepare() looks a text up
 * there before compiling it, and dropStatements() finalizes what it holds before the connection
 * closes. Without a store, prepare() compiles each time and answers are not kept. exec(),
 * execEach() and run() build on prepare() and turn a failed step or compile into an
 * ErrorCodeString. The mutex guards only the map from connections to stores; a store's contents
 * rely on being used from one thread.
 */
#include "database/search/SearchSql.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QSet>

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
    // A quote inside the name is doubled so that it cannot end the identifier: a"b becomes "a""b".
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString inSearch(const QString& name)
{
    return q(schema()) + QLatin1Char('.') + q(name);
}

void StmtDeleter::operator()(sqlite3_stmt* s) const
{
    if (!kept) {
        sqlite3_finalize(s);
        return;
    }
    // The reset ends the statement's run, so a kept statement does not hold a read open until its
    // next use; it leaves the bindings alone, hence the second call.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

namespace {

// What the files held when an answer was kept: each schema's transaction
// state and data version. A schema no statement has read in the open
// transaction may show an old version; its state then differs from the
// answer's, which was kept once the answer's statement had read it.
struct Stamp
{
    // -1 is also what sqlite3_txn_state() gives for a schema that is not attached. The main schema
    // always exists, so a default Stamp equals none that stampOf() fills.
    int mainState = -1;
    unsigned mainVersion = 0;
    int searchState = -1;
    unsigned searchVersion = 0;

    bool operator==(const Stamp& o) const
    {
        return mainState == o.mainState && mainVersion == o.mainVersion && searchState == o.searchState
               && searchVersion == o.searchVersion;
    }
};

// Statements kept of one connection, by their text, and answers.
struct Kept
{
    // Owns the statements; the two maps below only point at them.
    QHash<QString, sqlite3_stmt*> statements;
    // The same statements by the buffer of the text last asked for: a text
    // written once (once()) is found again without hashing it whole.
    QHash<const void*, QPair<QString, sqlite3_stmt*>> byBuffer;
    // The way back from a statement to its key in `byBuffer`, so that prepare() can remove the old
    // entry when the same text arrives in another buffer. Each statement thus has one entry there
    // at most.
    QHash<sqlite3_stmt*, const void*> bufferOf;
    // Texts found to be more than one statement, so that exec() need not compile their first
    // statement again just to learn it.
    QSet<QString> scripts;
    QHash<QByteArray, int> answers;
    Stamp stamp;
};

// Texts made of parts that change (numbers written in) would fill it up:
// past this many, statements are no longer kept.
constexpr int kMostKept = 400;

// Answers kept at most, and the longest question kept.
constexpr int kMostAnswers = 256;
constexpr int kLongestQuestion = 4096;

// False in a write transaction (of any schema) or outside a transaction.
bool stampOf(sqlite3* db, Stamp* stamp)
{
    // With a null schema SQLite gives the highest state of all schemas, so one open write anywhere
    // is enough to refuse.
    if (sqlite3_txn_state(db, nullptr) != SQLITE_TXN_READ)
        return false;
    const QByteArray search = schema().toUtf8();
    stamp->mainState = sqlite3_txn_state(db, "main");
    stamp->searchState = sqlite3_txn_state(db, search.constData());
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &stamp->mainVersion) != SQLITE_OK)
        return false;
    // A search schema that is not attached has state -1 and keeps version 0, which still makes a
    // stamp that can be compared.
    if (stamp->searchState >= 0
        && sqlite3_file_control(db, search.constData(), SQLITE_FCNTL_DATA_VERSION, &stamp->searchVersion) != SQLITE_OK)
        return false;
    return true;
}

// Never destroyed: a connection can close during the exit's destructors,
// after statics made later than its owner are gone.
QMutex& keptMutex()
{
    static QMutex* mutex = new QMutex;
    return *mutex;
}

QHash<sqlite3*, Kept*>& keptOf()
{
    static auto* kept = new QHash<sqlite3*, Kept*>;
    return *kept;
}

Kept* keptIn(sqlite3* db)
{
    // The lock covers the lookup alone; the pointer stays good until dropStatements() on the same
    // connection.
    QMutexLocker lock(&keptMutex());
    return keptOf().value(db);
}

// Only white space counts as blank: a comment or a second semicolon after the statement makes the
// text a script.
bool blank(const char* tail)
{
    while (tail && *tail) {
        if (!QChar::isSpace(uint(uchar(*tail))))
            return false;
        ++tail;
    }
    return true;
}

} // namespace

void keepStatements(sqlite3* db)
{
    QMutexLocker lock(&keptMutex());
    if (!keptOf().contains(db))
        keptOf().insert(db, new Kept);
}

void dropStatements(sqlite3* db)
{
    Kept* kept = nullptr;
    {
        // Taken out of the map under the lock, finalized outside it. No kept Stmt may outlive this
        // call, as its deleter would reset a finalized statement.
        QMutexLocker lock(&keptMutex());
        kept = keptOf().take(db);
    }
    if (!kept)
        return;
    for (sqlite3_stmt* s : qAsConst(kept->statements))
        sqlite3_finalize(s);
    delete kept;
}

Stmt prepare(sqlite3* db, const QString& sql, bool* script)
{
    if (script)
        *script = false;
    Kept* kept = keptIn(db);
    // Only the connection's own thread uses its statements.
    if (kept) {
        const auto shared = kept->byBuffer.constFind(sql.constData());
        sqlite3_stmt* s = nullptr;
        // The map's own copy of the QString keeps the buffer alive, so its address cannot be
        // reused for another text while the entry stands.
        if (shared != kept->byBuffer.constEnd() && shared->first.isSharedWith(sql)) {
            s = shared->second;
        } else {
            if (script && kept->scripts.contains(sql)) {
                *script = true;
                return Stmt();
            }
            s = kept->statements.value(sql);
            if (s) {
                // The statement was found by its whole text; its entry moves to the buffer just
                // given, so that the next call with that buffer takes the short way.
                kept->byBuffer.remove(kept->bufferOf.value(s));
                kept->byBuffer.insert(sql.constData(), qMakePair(sql, s));
                kept->bufferOf.insert(s, sql.constData());
            }
        }
        // One in use (a statement run while it steps) is made anew.
        if (s && !sqlite3_stmt_busy(s))
            return Stmt(s, StmtDeleter{true});
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    // A text already kept gets here when its statement is busy. The second one is not kept, so it
    // does not replace the first in the map and its Stmt finalizes it.
    const bool keep = kept && kept->statements.size() < kMostKept && !kept->statements.contains(sql);
    if (sqlite3_prepare_v3(db, text.constData(), text.size(), keep ? SQLITE_PREPARE_PERSISTENT : 0, &raw, &tail)
        != SQLITE_OK) {
        sqlite3_finalize(raw);
        return Stmt();
    }
    // `raw` is null with SQLITE_OK for a text without any statement, such as a lone comment; it is
    // treated as a script too, and exec() passes it to sqlite3_exec().
    if (!blank(tail) || !raw) {
        sqlite3_finalize(raw);
        if (script) {
            *script = true;
            if (kept)
                kept->scripts.insert(sql);
        }
        return Stmt();
    }
    if (!keep)
        return Stmt(raw);
    kept->statements.insert(sql, raw);
    kept->byBuffer.insert(sql.constData(), qMakePair(sql, raw));
    kept->bufferOf.insert(raw, sql.constData());
    return Stmt(raw, StmtDeleter{true});
}

bool answered(sqlite3* db, const QByteArray& question, int* answer)
{
    Kept* kept = keptIn(db);
    Stamp now;
    // The stamp is compared as a whole: a commit by another connection changes a data version, and
    // every answer kept before it stops counting.
    if (!kept || kept->answers.isEmpty() || !stampOf(db, &now) || !(now == kept->stamp))
        return false;
    const auto it = kept->answers.constFind(question);
    if (it == kept->answers.constEnd())
        return false;
    *answer = *it;
    return true;
}

void keepAnswer(sqlite3* db, const QByteArray& question, int answer)
{
    Kept* kept = keptIn(db);
    Stamp now;
    if (!kept || question.size() > kLongestQuestion || !stampOf(db, &now))
        return;
    // All answers share one stamp, so a new one empties the lot. A full store is emptied the same
    // way: with 256 kept, the next answer starts again from one.
    if (!(now == kept->stamp) || kept->answers.size() >= kMostAnswers) {
        kept->answers.clear();
        kept->stamp = now;
    }
    kept->answers.insert(question, answer);
}

void forgetAnswers(sqlite3* db)
{
    if (Kept* kept = keptIn(db))
        kept->answers.clear();
}

ErrorCodeString failure(sqlite3* db, const QString& sql)
{
    // The low byte is the primary code, so SQLITE_CONSTRAINT (19) and its extended forms all give
    // 1019. Call it before other SQLite calls on the connection replace the error.
    return ErrorCodeString(1000 + (sqlite3_extended_errcode(db) & 0xFF),
                           QStringLiteral("Search tables: ") + QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(" in ")
                               + sql.left(200));
}

ErrorCodeString exec(sqlite3* db, const QString& sql)
{
    bool script = false;
    if (Stmt stmt = prepare(db, sql, &script)) {
        int rc;
        // Rows are passed over; stepping on to the end lets the statement finish and brings up an
        // error that comes after a row.
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        }
        return rc == SQLITE_DONE ? ErrorCodeString() : failure(db, sql);
    }
    if (!script)
        return failure(db, sql);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // The message is freed unread, since failure() takes the text from the connection.
    sqlite3_free(message);
    return rc == SQLITE_OK ? ErrorCodeString() : failure(db, sql);
}

ErrorCodeString execEach(sqlite3* db, const QStringList& statements)
{
    // Stops at the first failure without undoing the statements before it; that is left to the
    // caller's transaction.
    for (const QString& sql : statements) {
        const ErrorCodeString r = exec(db, sql);
        if (r.errorCode != 0)
            return r;
    }
    return ErrorCodeString();
}

ErrorCodeString run(sqlite3* db, const QString& sql, const QVector<qint64>& params, qint64* value, bool* hadRow)
{
    Stmt stmt = prepare(db, sql);
    if (!stmt)
        return failure(db, sql);
    sqlite3_stmt* raw = stmt.get();
    // SQLite counts parameters from 1, so params.at(0) goes to ?1.
    for (int i = 0; i < params.size(); ++i)
        sqlite3_bind_int64(raw, i + 1, params.at(i));
    int rc = sqlite3_step(raw);
    if (hadRow)
        *hadRow = rc == SQLITE_ROW;
    // Without a row `value` keeps what the caller put there, and a NULL column reads as 0;
    // `hadRow` tells the cases of no row and zero apart.
    if (rc == SQLITE_ROW && value)
        *value = sqlite3_column_int64(raw, 0);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(raw);
    return rc == SQLITE_DONE ? ErrorCodeString() : failure(db, sql);
}

int stepDone(sqlite3_stmt* stmt)
{
    // Takes a single step, so it suits statements that return no rows: a row gives SQLITE_ROW,
    // which runEach() reports as a failure. The reset lets the next value be bound, which SQLite
    // refuses on a statement still running.
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? 0 : rc;
}

bool passing(int code)
{
    // Extended codes are cut to their primary one: SQLITE_BUSY_SNAPSHOT, 517, becomes 5,
    // SQLITE_BUSY.
    code &= 0xFF;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_INTERRUPT || code == SQLITE_NOMEM;
}

bool tableExists(sqlite3* db, const QString& name, const QString& schema)
{
    // The schema is part of the key because it is written into the text, while the table name is
    // bound, so one statement serves all names. A failed read also gives false.
    const Stmt stmt = prepare(db, once(QStringLiteral("table in/") + schema, [&schema] {
                                  return QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = ?1")
                                      .arg(q(schema));
                              }));
    if (!stmt)
        return false;
    sqlite3_stmt* raw = stmt.get();
    const QByteArray n = name.toUtf8();
    sqlite3_bind_text(raw, 1, n.constData(), n.size(), SQLITE_TRANSIENT);
    return sqlite3_step(raw) == SQLITE_ROW;
}

bool tableKnown(sqlite3* db, const QString& name, const QString& schema)
{
    return sqlite3_table_column_metadata(db, schema.toUtf8().constData(), name.toUtf8().constData(), nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr)
           == SQLITE_OK;
}

bool hasColumn(sqlite3* db, const QString& table, const QString& column, bool* unread)
{
    // Set first, so that a failed prepare leaves it true; after the step only a row or a regular
    // end clears it.
    if (unread)
        *unread = true;
    sqlite3_stmt* raw = nullptr;
    // Compiled apart from the store, so the Stmt below finalizes it. A missing table yields no
    // rows, which is a plain false with `unread` cleared.
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info(?1, 'kelm_search') WHERE name = ?2", -1, &raw, nullptr)
        != SQLITE_OK)
        return false;
    Stmt stmt(raw);
    const QByteArray t = table.toUtf8();
    const QByteArray c = column.toUtf8();
    sqlite3_bind_text(raw, 1, t.constData(), t.size(), SQLITE_TRANSIENT);
    sqlite3_bind_text(raw, 2, c.constData(), c.size(), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(raw);
    if (unread)
        *unread = rc != SQLITE_ROW && rc != SQLITE_DONE;
    return rc == SQLITE_ROW;
}

} // namespace SearchSql
