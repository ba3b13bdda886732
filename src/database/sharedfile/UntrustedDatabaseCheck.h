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
// DEFAULT other than a plain literal, nor defaults longer than kDefaultBytes
// in one table, nor a row longer than the longest value allowed; then it
// must pass its integrity check within the step budget.
// Plain indexes and SQLite's own "sqlite_" tables are accepted. Nothing of
// the file's schema is run and the file is never written.
class UntrustedDatabaseCheck
{
public:
    // The most bytes of DEFAULT text that the columns of one table hold
    // together. A stored row that lacks columns (one stored before an ADD
    // COLUMN) yields their defaults at every read, so long defaults, or many,
    // make a small file read as a huge one; within the bound no row reads as
    // more than 64 bytes beyond what it stores. The program's own schemas
    // hold no DEFAULT at all; 64 bytes still take any number, a clock word
    // or a date and time as text ('2024-01-01 00:00:00.000' is 25 bytes).
    static constexpr int kDefaultBytes = 64;

    // Code 0 when the file may be merged; `tables` then receives the names of
    // its ordinary tables. Failures: 101 for a missing file, 1000 + SQLite's
    // code when it cannot be opened, is no database or fails its integrity
    // check, 1023 when it holds a refused object, 1009 when the check ran out
    // of its budget. Every failure has a text.
    static ErrorCodeString check(const QString& path, QStringList* tables = nullptr);
};
