#include "database/SqliteLibrary.h"

#include <sqlite3.h>

QString SqliteLibrary::version()
{
    return QString::fromLatin1(sqlite3_libversion());
}
