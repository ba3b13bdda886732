#pragma once

#include "core/ErrorCodeString.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// A database file in a shared folder, which another process may hold: it is
// read and written through SQLite, under its locks, never copied by its
// bytes nor replaced by a rename. Its connections are defensive (no
// triggers, views or schema functions) and never follow a link; SQLite's
// busy handler waits for another process's lock for the given time.
class SharedDatabaseFile
{
public:
    // The code of write() when the file took another commit since it was read.
    static constexpr int kChangedCode = 1200;

    // Why the thing at `path` (lstat, never followed) cannot be a shared
    // database file or its lock file: a link, a FIFO, a folder, a device.
    // Empty for a regular file or nothing at all.
    static QString notAFile(const QString& path);

    // Copies the committed content of `shared` into the new file `copy`
    // (mode 0600; it must not exist) with SQLite's backup under the shared
    // file's read lock. `counter` receives the shared file's change counter
    // of the content copied. A file in WAL mode, whose commits that counter
    // does not count, is refused with 1023.
    static ErrorCodeString read(const QString& shared, const QString& copy, int busyMs, quint32* counter);

    // Writes the content of `source` into `shared` with SQLite's backup,
    // under the shared file's write lock, when its change counter is still
    // `counter`; otherwise nothing is written and the code is kChangedCode.
    // The pages go in steps, `between` called after each, the lock held
    // throughout.
    static ErrorCodeString write(const QString& source, const QString& shared, int busyMs, quint32 counter,
                                 const std::function<void()>& between = {});
};
