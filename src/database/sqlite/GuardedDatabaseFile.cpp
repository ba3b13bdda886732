/*
 * Stands between SQLite and the real file, and before each write, cut or sync has the registered
 * journal write what it gathered. If that fails, the real file is not touched and the journal's
 * code goes back to SQLite. wrap() builds the object in SQLite's own memory for the file, so
 * close() ends it by hand. The method table in pMethods is also the mark by which of() knows such
 * a file again.
 */
#include "database/sqlite/GuardedDatabaseFile.h"

#include "database/sqlite/JournalAppends.h"

#include <cerrno>
#include <new>

static_assert(sizeof(GuardedDatabaseFile) <= size_t(WrappedFile::kShellBytes), "a database file fits before its real file");

GuardedDatabaseFile::GuardedDatabaseFile(sqlite3_file* real)
    : WrappedFile(real)
{
}

void GuardedDatabaseFile::wrap(sqlite3_file* file, const FileId& id)
{
    sqlite3_file* real = WrappedFile::realIn(file);
    auto* wrapped = new (file) GuardedDatabaseFile(real);
    wrapped->id_ = id;
    // The table has the real file's version, so SQLite calls no method that the real file lacks.
    wrapped->pMethods = methods(versionOf(real));
}

GuardedDatabaseFile* GuardedDatabaseFile::of(sqlite3_file* file)
{
    if (!file || !file->pMethods)
        return nullptr;
    for (int version = 1; version <= 3; ++version)
        if (file->pMethods == methods(version))
            return static_cast<GuardedDatabaseFile*>(file);
    return nullptr;
}

const sqlite3_io_methods* GuardedDatabaseFile::methods(int version)
{
    return methodsOf<&GuardedDatabaseFile::answer>(version);
}

void GuardedDatabaseFile::answer(sqlite3_io_methods& m)
{
    m.xClose = [](sqlite3_file* f) { return static_cast<GuardedDatabaseFile*>(f)->close(); };
    m.xWrite = [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 at) {
        auto* file = static_cast<GuardedDatabaseFile*>(f);
        const int rc = file->journalWritten();
        return file->failed(rc != SQLITE_OK ? rc : file->real()->pMethods->xWrite(file->real(), buffer, amount, at));
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        auto* file = static_cast<GuardedDatabaseFile*>(f);
        const int rc = file->journalWritten();
        return file->failed(rc != SQLITE_OK ? rc : file->real()->pMethods->xTruncate(file->real(), size));
    };
    m.xSync = [](sqlite3_file* f, int flags) {
        auto* file = static_cast<GuardedDatabaseFile*>(f);
        const int rc = file->journalWritten();
        return file->failed(rc != SQLITE_OK ? rc : file->real()->pMethods->xSync(file->real(), flags));
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return static_cast<GuardedDatabaseFile*>(f)->control(op, arg);
    };
}

int GuardedDatabaseFile::failed(int rc)
{
    // A success leaves the earlier error standing. With errno at 0, SQLITE_IOERR_WRITE (778) masks
    // to 10, which is not SQLITE_FULL, and gives EIO.
    if (rc != SQLITE_OK) {
        // A short write of a full disk leaves no error of the system's.
        const int error = errno;
        lastError_ = error != 0 ? error : (rc & 0xff) == SQLITE_FULL ? ENOSPC : EIO;
    }
    return rc;
}

int GuardedDatabaseFile::journalWritten()
{
    return journal_.journal ? journal_.writeGathered(journal_.journal) : SQLITE_OK;
}

int GuardedDatabaseFile::close()
{
    // (SQLite closes the journal first.)
    int rc = journalWritten();
    if (journal_.journal)
        journal_.databaseClosed(journal_.journal);
    journal_ = Journal();
    sqlite3_file* file = real();
    // The real file is closed even when the journal's write failed; the first failure is the one
    // returned.
    const int closed = file->pMethods ? file->pMethods->xClose(file) : SQLITE_OK;
    this->~GuardedDatabaseFile();
    return rc != SQLITE_OK ? rc : closed;
}

int GuardedDatabaseFile::control(int op, void* arg)
{
    if (op != JournalAppends::kGatherControl)
        return real()->pMethods->xFileControl(real(), op, arg);
    // A null argument means no. Gathering is off before the rest is written, and stays off if that
    // write fails.
    gathers_ = arg && *static_cast<const int*>(arg) != 0;
    return gathers_ ? SQLITE_OK : journalWritten();
}
