#include "database/SqliteLibrary.h"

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
