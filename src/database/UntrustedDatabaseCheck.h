#pragma once

#include "core/ErrorCodeString.h"

#include <QString>
#include <QStringList>

// Checks a database file that came from outside (an instrument, the shared
// folder, the older application) before anything reads it for a merge.
// The file is opened read-only with SQLITE_DBCONFIG_DEFENSIVE, trusted_schema
// off, triggers, views and extensions off, and the bounds of DefensiveLimits.
// Before any row is read it must hold no trigger, view, virtual table,
// index on an expression, partial index, generated column, CHECK constraint,
// DEFAULT other than a plain literal of at most kDefaultBytes, nor a row
// longer than the longest value allowed; then it must pass its integrity
// check within the step budget.
// Plain indexes and SQLite's own "sqlite_" tables are accepted. Nothing of
// the file's schema is run and the file is never written.
class UntrustedDatabaseCheck
{
public:
    // The longest DEFAULT accepted, as its schema text. A stored row that
    // lacks a column yields the default at every read, so a long one would
    // make a small file read as a huge one. The program's own schemas hold
    // no DEFAULT at all; 32 bytes still takes any number, a clock word or a
    // date and time as text ('2024-01-01 00:00:00.000' is 25 bytes).
    static constexpr int kDefaultBytes = 32;

    // Code 0 when the file may be merged; `tables` then receives the names of
    // its ordinary tables. Failures: 101 for a missing file, 1000 + SQLite's
    // code when it cannot be opened, is no database or fails its integrity
    // check, 1023 when it holds a refused object, 1009 when the check ran out
    // of its budget. Every failure has a text.
    static ErrorCodeString check(const QString& path, QStringList* tables = nullptr);
};
