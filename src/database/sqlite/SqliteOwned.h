#pragma once

#include <sqlite3.h>

#include <memory>

// A connection and a statement of SQLite's C interface owned as a
// unique_ptr: closed and finalized when the owner goes.
struct SqliteOwned
{
    struct Close
    {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    struct Finalize
    {
        void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
    };
    using Db = std::unique_ptr<sqlite3, Close>;
    using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;
};
