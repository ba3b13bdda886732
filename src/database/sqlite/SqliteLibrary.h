#pragma once

#include <QString>

// Facts about the SQLite library the program runs with.
class SqliteLibrary
{
public:
    SqliteLibrary() = delete;

    // The library's version text, e.g. "3.40.1".
    static QString version();
    // The longest pattern LIKE takes, in UTF-8 bytes; a longer one fails
    // its statement ("LIKE or GLOB pattern too complex").
    static int likePatternBytes();
    // The longest path (UTF-8 bytes) of a database file that SQLite opens:
    // its file layer's limit less the room its journal's name takes.
    static int databasePathBytes();
};
