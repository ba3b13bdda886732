#pragma once

#include <QString>

// Names of the temporary database files of the sync jobs:
// <folder>/tmpDb-<number>.db, the number the current time in milliseconds
// since 1970, or one more than the last name given out when that is not
// later. No two names of one process are the same, and a name whose file
// exists is passed over.
class TempDbPath
{
public:
    static QString next(const QString& folder);
};
