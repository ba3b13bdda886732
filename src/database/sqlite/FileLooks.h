#pragma once

#include "core/FileId.h"

#include <QString>
#include <QtGlobal>

struct sqlite3;
struct stat;

// Plain looks at a file, for those that decide about it: what stands at a
// name by lstat() (a link is never followed), a regular file opened without
// blocking, and an attached database file's header, write lock and I/O
// errors through the connection's own descriptors.
class FileLooks
{
public:
    FileLooks() = delete;

    // A file by its device and inode.
    using Id = FileId;
    // What lstat() finds at `path`; null when nothing can be looked at there.
    static Id idOf(const QString& path);

    // A descriptor (to close) of the regular file at `path`, opened for
    // reading without following a link or blocking, and checked to be the
    // file lstat() found (`looked`, when given); -1 when there is none.
    static int openRegular(const QString& path, const struct stat* looked = nullptr);

    // The first 100 bytes of an attached file, through the connection's own
    // descriptor (another one, closed, would drop the process's locks on
    // the file); zeros past its end.
    static bool readHeader(sqlite3* db, const char* schema, unsigned char* header, qint64* size);
    static qint64 changeCounter(const unsigned char* header);
    // The 16 bytes every SQLite database begins with, at `header`.
    static bool isSqliteHeader(const void* header);
    // A connection holds the write lock of an attached file (`schema`):
    // its journal is that commit's.
    static bool commitUnderWay(sqlite3* db, const char* schema);
    // The errno of the last failed call on an attached file (`schema`) and
    // on its journal, through the connection's own descriptors; 0 where
    // none failed. SQLite keeps them for the file's life on the connection:
    // one passing failure stays, so only a change says a later call failed.
    struct IoErrors
    {
        int file = 0;
        int journal = 0;
        bool any() const { return file != 0 || journal != 0; }
        // A call failed since `before` was taken (with another errno).
        bool failedSince(const IoErrors& before) const
        {
            return (file != 0 && file != before.file) || (journal != 0 && journal != before.journal);
        }
    };
    static IoErrors ioErrors(sqlite3* db, const char* schema);
};
