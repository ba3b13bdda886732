#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// Files that only their owner may read: staged packages, scripts, password
// files and the known-hosts list.
class PrivateFile
{
public:
    // Creates `path` (mode 0600) and opens it in `file` for writing; fails
    // when something already exists there.
    static bool create(QFile& file, const QString& path);

    // Creates `path` (0600) holding `data`; fails when it exists.
    static bool write(const QString& path, const QByteArray& data);

    // Replaces `path` with `data` through a private file beside it and a
    // rename, so a failed write never leaves a truncated file; the result
    // has mode 0600.
    static bool replace(const QString& path, const QByteArray& data);

    // Creates the folder with its missing parents; a folder made here is
    // owner-only (0700). What stands in its place and is not a folder of
    // the user's own is set aside (OwnFolder).
    static bool makeFolder(const QString& path);
};
