#pragma once

#include "core/ErrorCodeString.h"

#include <QString>

// The authorizer of SQL text from outside the program (SQLite's authorizer
// callback, set while the statement lives): it allows SELECT, READ,
// RECURSIVE, functions that touch no files and load no code, and a few
// pragmas that only describe the schema; it denies everything else and
// keeps the reason of its first refusal.
class UserQueryAuthorizer
{
public:
    // As sqlite3_set_authorizer() calls it, `self` this authorizer.
    static int authorize(void* self, int action, const char* arg1, const char* arg2, const char* schema,
                         const char* trigger);
    // Why it refused first; empty while it refused nothing.
    const QString& refusal() const { return refusal_; }
    // Code 1000 + SQLITE_AUTH with "Query refused: " and the reason.
    static ErrorCodeString refused(const QString& reason);

private:
    int deny(const QString& reason);

    QString refusal_;
};
