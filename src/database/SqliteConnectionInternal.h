#pragma once

// What the implementation files of SqliteConnection (and the units it is
// built from) share.

#include "core/ErrorCodeString.h"
#include "database/SqliteConnection.h"

struct sqlite3;

namespace sqlite_connection {

// SQLite's last error on `db`: code 1000 + its primary code, and its message.
ErrorCodeString lastError(sqlite3* db);
// A statement given more values than it has parameters.
ErrorCodeString tooManyValues();
// The test switch of SqliteConnection::setStatementHook(); null for none.
SqliteConnection::StatementHook statementHook();

// A builder gives up a piece after about this long (ms) and tries it again
// later.
constexpr int kBuilderWaitMs = 1000;

} // namespace sqlite_connection
