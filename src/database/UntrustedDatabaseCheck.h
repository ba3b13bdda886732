#pragma once

#include "core/ErrorCodeString.h"

#include <QString>
#include <QStringList>

// Checks a database file that came from outside (an instrument, the shared
// folder, the older application) before anything reads it for a merge.
// The file is opened read-only with SQLITE_DBCONFIG_DEFENSIVE, trusted_schema
// off, triggers, views and extensions off; it must pass its integrity check
// and hold no trigger, view or virtual table. Indexes and SQLite's own
// "sqlite_" tables are ignored. Nothing of the file's schema is run and the
// file is never written.
class UntrustedDatabaseCheck
{
public:
    // Code 0 when the file may be merged; `tables` then receives the names of
    // its ordinary tables. Failures: 101 for a missing file, 1000 + SQLite's
    // code when it cannot be opened, is no database or fails its integrity
    // check, 1023 when it holds a refused object. Every failure has a text.
    static ErrorCodeString check(const QString& path, QStringList* tables = nullptr);
};
