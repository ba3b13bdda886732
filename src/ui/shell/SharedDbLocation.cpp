/*
 * Turns a configured path into the file to open: fileFor() settles the name, and isAvailable()
 * tests that same result on disk.
 */
#include "ui/shell/SharedDbLocation.h"

#include <QDir>
#include <QFileInfo>

QString SharedDbLocation::fileFor(const QString& networkSharedDbPath)
{
    if (networkSharedDbPath.isEmpty())
        return QString();
    if (networkSharedDbPath.contains(fileName()))
        return networkSharedDbPath;
    return QDir(networkSharedDbPath).filePath(fileName());
}

bool SharedDbLocation::isAvailable(const QString& networkSharedDbPath)
{
    const QString file = fileFor(networkSharedDbPath);
    // isFile() is false for a folder of that name as well as for a missing file.
    return !file.isEmpty() && QFileInfo(file).isFile();
}
