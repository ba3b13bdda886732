#pragma once

#include "core/ErrorCodeString.h"

struct sqlite3;

// The program's codes for SQLite's errors: 1000 + SQLite's primary code.
class SqliteErrors
{
public:
    SqliteErrors() = delete;

    // SQLite's last error on `db`, with its message.
    static ErrorCodeString last(sqlite3* db);
    // A statement given more values than it has parameters.
    static ErrorCodeString tooManyValues();
};
