#include "database/sqlite/SqliteLibrary.h"

#include <sqlite3.h>

QString SqliteLibrary::version()
{
    return QString::fromLatin1(sqlite3_libversion());
}

int SqliteLibrary::likePatternBytes()
{
    // SQLite's default, which no connection of the program lowers.
    return 50000;
}

int SqliteLibrary::databasePathBytes()
{
    // SQLite refuses a database whose journal's name ("-journal" added)
    // would pass the limit.
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    return (vfs ? vfs->mxPathname : 512) - 8;
}
