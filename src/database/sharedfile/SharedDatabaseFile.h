#pragma once

#include "core/ErrorCodeString.h"

#include <QString>
#include <QtGlobal>

#include <functional>

struct sqlite3;

// A database file in a shared folder, which another process may hold: it is
// read and written through SQLite, under its locks, never copied by its
// bytes nor replaced by a rename. Its connections are defensive (no
// triggers, views or schema functions) and never follow a link at the
// file's own name (the folders on its path may be links); SQLite's busy
// handler waits for another process's lock for the given time.
//
// One connection serves a read and the write-back after it: what the file
// took since the read is what SQLite's data version of that connection says,
// under the write lock. A file beside a -wal or -shm that would put a
// connection in WAL mode is refused: its commits stay in the log, and a
// write-back through it would leave the file in WAL mode. A file in WAL
// mode with nothing beside it (another program set the mode and closed it)
// is set back to its rollback journal by the read; one that cannot be set
// back (another connection has it open) is refused.
class SharedDatabaseFile
{
public:
    // The code of write() when the file took another commit since it was read.
    static constexpr int kChangedCode = 1200;
    // The code of a file refused for its journal mode or the files beside it.
    static constexpr int kRefusedCode = 1023;

    SharedDatabaseFile(const QString& path, int busyMs);
    ~SharedDatabaseFile();
    SharedDatabaseFile(const SharedDatabaseFile&) = delete;
    SharedDatabaseFile& operator=(const SharedDatabaseFile&) = delete;

    // Why the thing at `path` (lstat, never followed) cannot be a shared
    // database file or its lock file: a link, a FIFO, a folder, a device.
    // Empty for a regular file or nothing at all.
    static QString notAFile(const QString& path);

    // Copies the committed content of the file into the new file `copy`
    // (mode 0600; it must not exist) with SQLite's backup, in one read
    // transaction of the file that also takes its journal mode and data
    // version.
    ErrorCodeString read(const QString& copy);

    // Writes the content of `source` into the file with SQLite's backup,
    // under the file's write lock, when it took no commit since read();
    // otherwise nothing is written and the code is kChangedCode. The pages
    // go in steps, `between` called after each, the lock held throughout.
    ErrorCodeString write(const QString& source, const std::function<void()>& between = {});

private:
    // Why the -wal or -shm beside the file refuses it; empty when there is
    // none, or an empty regular file.
    QString besideRefusal() const;

    QString path;
    int busyMs;
    sqlite3* db = nullptr;
    bool versionRead = false;
    unsigned int readVersion = 0;
};
