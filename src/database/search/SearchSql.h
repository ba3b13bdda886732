#pragma once

#include "core/ErrorCodeString.h"

#include <QString>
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

struct StmtDeleter
{
    void operator()(sqlite3_stmt* s) const;
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtDeleter>;

ErrorCodeString failure(sqlite3* db, const QString& sql);
ErrorCodeString exec(sqlite3* db, const QString& sql);
// Runs one statement with integer parameters; the first column of its
// first row goes to `value` when given.
ErrorCodeString run(sqlite3* db, const QString& sql, const QVector<qint64>& params = {}, qint64* value = nullptr,
                    bool* hadRow = nullptr);
// Whether the table is in `schema` (the search file unless given); false
// when the schema is not attached.
bool tableExists(sqlite3* db, const QString& name, const QString& schema = SearchSql::schema());
bool hasColumn(sqlite3* db, const QString& table, const QString& column);

} // namespace SearchSql
