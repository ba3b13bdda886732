#pragma once

#include <QString>

// Names of the temporary database copies of the sync workers:
// <folder>/tmpDb-<milliseconds since 1970>.db. Two names handed out in one
// process never clash, even within one millisecond: the number is the
// current time or one more than the last one handed out, and it skips names
// of files that exist.
class TempDatabaseName
{
public:
    // The per-user application-data folder followed by "Temp".
    static QString tempFolder();
    static QString next();
    static QString next(const QString& folder);
};
