#pragma once

// What the implementation files of SqliteConnection (and the units it is
// built from) share.

#include "database/sqlite/SqliteErrors.h"
#include "database/sqlite/SqliteConnection.h"

struct sqlite3;

namespace sqlite_connection {

// The test switch of SqliteConnection::setStatementHook(); null for none.
SqliteConnection::StatementHook statementHook();

// A builder gives up a piece after about this long (ms) and tries it again
// later.
constexpr int kBuilderWaitMs = 1000;

} // namespace sqlite_connection
