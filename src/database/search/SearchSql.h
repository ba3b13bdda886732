#pragma once

#include "core/ErrorCodeString.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// What the search file's code shares to write and run its SQL: quoted
// names, one statement or a script run at a time.
namespace SearchSql {

// The schema the search file is attached as.
QString schema();
QString mainSchema();
// A quoted identifier.
QString q(const QString& name);
// A name of the search file's schema. The statements that read and write
// the tables name them alone: the main file has none of the names once the
// tables of the earlier layout there are gone.
QString inSearch(const QString& name);

// The text `make()` writes for `key`, written once on this thread: the
// upkeep of a save runs the same statements every time, and writing their
// long texts anew (names quoted, markers replaced) took a good part of it.
template <typename Make>
QString once(const QString& key, Make make)
{
    static thread_local QHash<QString, QString> texts;
    auto it = texts.constFind(key);
    if (it == texts.constEnd())
        it = texts.insert(key, make());
    return *it;
}

// Finalizes a statement, or gives a kept one back to its connection's
// statements (reset, its values cleared).
struct StmtDeleter
{
    bool kept = false;
    void operator()(sqlite3_stmt* s) const;
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

// From keepStatements() until dropStatements() (before the connection
// closes), the statements of one statement's text that prepare() makes
// on `db` are kept and used again: the upkeep of a save runs the same few
// dozen long statements every time, whose parsing took most of its time.
void keepStatements(sqlite3* db);
void dropStatements(sqlite3* db);
// One statement of `sql`, prepared or kept; null with SQLite's error when
// it does not compile. `script`, when given, is set when the text holds
// more statements after the first (then nothing is returned or kept).
Stmt prepare(sqlite3* db, const QString& sql, bool* script = nullptr);

// Answers of the search's own functions that read the tables
// (kelm_unmatched), by their question, on a connection whose statements
// are kept. An answer holds while no write is open and the files read
// stay as they were (their data versions); attaching or detaching the
// search file forgets them all.
bool answered(sqlite3* db, const QByteArray& question, int* answer);
void keepAnswer(sqlite3* db, const QByteArray& question, int answer);
void forgetAnswers(sqlite3* db);

ErrorCodeString failure(sqlite3* db, const QString& sql);
ErrorCodeString exec(sqlite3* db, const QString& sql);
// Runs the statements one by one: each is kept for the next save (on a
// connection whose statements are kept), where a script of them would be
// parsed again every time.
ErrorCodeString execEach(sqlite3* db, const QStringList& statements);
// Runs one statement with integer parameters; the first column of its
// first row goes to `value` when given.
ErrorCodeString run(sqlite3* db, const QString& sql, const QVector<qint64>& params = {}, qint64* value = nullptr,
                    bool* hadRow = nullptr);
// Steps a statement to its end and resets it: 0, or SQLite's error code.
int stepDone(sqlite3_stmt* stmt);
// An error code of a read stopped for a while: a lock, an interrupt,
// memory. It says nothing of the file.
bool passing(int code);
// Runs one statement (kept) once for each of `values`, `bind` binding a
// value's parameters to it: the rows of a temporary list, one at a time.
template <typename Values, typename Bind>
ErrorCodeString runEach(sqlite3* db, const QString& sql, const Values& values, Bind bind)
{
    const Stmt stmt = prepare(db, sql);
    if (!stmt)
        return failure(db, sql);
    for (const auto& value : values) {
        bind(stmt.get(), value);
        if (stepDone(stmt.get()) != 0)
            return failure(db, sql);
    }
    return ErrorCodeString();
}
// Whether the table is in `schema` (the search file unless given); false
// when the schema is not attached.
bool tableExists(sqlite3* db, const QString& name, const QString& schema = SearchSql::schema());
// The same from the connection's copy of the schema, without reading the
// schema's table: for a schema a statement of the open transaction has
// read already, so that the copy is the file's and stays so till the end.
bool tableKnown(sqlite3* db, const QString& name, const QString& schema = SearchSql::schema());
// `unread`, when given, is set where the schema could not be read (false
// is then no answer).
bool hasColumn(sqlite3* db, const QString& table, const QString& column, bool* unread = nullptr);

} // namespace SearchSql
