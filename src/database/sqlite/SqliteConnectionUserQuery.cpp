// SQL text from outside the program: its columns, and its one read.
#include "database/sqlite/SqliteConnection.h"

#include "database/sqlite/SqliteErrors.h"
#include "database/sqlite/SqliteTunables.h"
#include "database/sqlite/UserQueryAuthorizer.h"

#include <sqlite3.h>

// Compiles the text and reads the column names without stepping the statement, so the query does
// not run. Blank or comment-only text leaves *prepared false and *error untouched, unlike a failed
// compile.
QStringList SqliteConnection::columnNames(const QString& sql, QString* error, bool* prepared)
{
    QStringList names;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    *prepared = false;
    if (sqlite3_prepare_v2(db_, text.constData(), text.size(), &stmt, &tail) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(stmt);
        return names;
    }
    if (!stmt)
        return names;
    *prepared = true;
    const int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i)
        names.append(QString::fromUtf8(sqlite3_column_name(stmt, i)));
    sqlite3_finalize(stmt);
    return names;
}

ErrorCodeString SqliteConnection::runUserQuery(const QString& sql, const QVector<QVariant>& values,
                                               KeyValueArray* rows)
{
    const QByteArray text = sql.toUtf8();
    const char* end = text.constData() + text.size();
    // Declared before cleanup and so destroyed after it: the pointer SQLite was given stays valid
    // until ~Cleanup has run.
    UserQueryAuthorizer guard;
    sqlite3_set_authorizer(db_, &UserQueryAuthorizer::authorize, &guard);
    struct Cleanup
    {
        SqliteConnection* c;
        sqlite3_stmt* stmt = nullptr;
        ~Cleanup()
        {
            sqlite3_finalize(stmt);
            // A connection has one authorizer slot, so every return below has to give it up.
            if (c->hooked_)
                SqliteTunables::watchReads(c->db_, c);
            else
                sqlite3_set_authorizer(c->db_, nullptr, nullptr);
        }
    } cleanup{this};

    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, text.constData(), text.size(), &cleanup.stmt, &tail) != SQLITE_OK) {
        // A denial by the authorizer also fails the compile; the guard's reason goes before
        // SQLite's general message.
        if (!guard.refusal().isEmpty())
            return UserQueryAuthorizer::refused(guard.refusal());
        return lastError();
    }
    if (!cleanup.stmt)
        return ErrorCodeString(); // blanks or comments only

    // Whatever follows must compile to nothing: blanks, comments, ";".
    while (tail && tail < end) {
        sqlite3_stmt* next = nullptr;
        const char* after = nullptr;
        // For "SELECT 1; -- end" the tail gives SQLITE_OK and a null next, and passes; for "SELECT
        // 1; SELECT 2" next is set, and the text is refused before anything is stepped.
        const int rc = sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &next, &after);
        const bool more = rc != SQLITE_OK || next;
        sqlite3_finalize(next);
        if (more)
            return UserQueryAuthorizer::refused(QStringLiteral("only one statement may run"));
        if (after == tail)
            break;
        tail = after;
    }
    if (!sqlite3_stmt_readonly(cleanup.stmt))
        return UserQueryAuthorizer::refused(QStringLiteral("the statement would change a database"));

    int paramIndex = 0;
    RowOutput out;
    out.rows = rows;
    ErrorCodeString result = step(cleanup.stmt, values, false, paramIndex, out);
    // Compared only after success, so an error from the statement itself is not replaced by the
    // count mismatch.
    if (result.errorCode == 0 && paramIndex != values.size())
        result = SqliteErrors::tooManyValues();
    // SQLite may compile the statement again while stepping, after a schema change, and ask the
    // authorizer anew.
    if (result.errorCode != 0 && !guard.refusal().isEmpty())
        result = UserQueryAuthorizer::refused(guard.refusal());
    return result;
}
