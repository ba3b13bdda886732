#pragma once

#include <QString>

// Where the shared network database of the preferences' networkSharedDbPath
// lives: the path itself when it names "kelmNetworkShared.db", else that
// file in the folder it names.
class SharedDbLocation
{
public:
    static QString fileName() { return QStringLiteral("kelmNetworkShared.db"); }
    // Empty for an empty path.
    static QString fileFor(const QString& networkSharedDbPath);
    // The file exists, so a network sync can be asked for.
    static bool isAvailable(const QString& networkSharedDbPath);
};
