/*
 * Copies a shared database to a private file and back through SQLite's backup, using the file's
 * change counter to notice commits by others. read() returns the counter that belongs to its copy;
 * write() takes it back and compares it once it holds the write lock. Both open their files
 * through openFile(), which sets the same limits on each connection, and drive the backup through
 * step(), which also ends it.
 */
#include "database/SharedDatabaseFile.h"

#include "database/SqliteFileGuard.h"
#include "database/search/SearchFileCheck.h"

#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A commit that lands between the counter's two reads around a copy makes
// the copy be taken again, this many times at most.
constexpr int kReadAttempts = 5;
// Pages of one step of the write-back.
constexpr int kWriteStepPages = 4096;

struct Closer
{
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, Closer>;

ErrorCodeString sqliteError(sqlite3* db, int rc, const QString& what)
{
    // The connection's message is used only while it still belongs to `rc`; otherwise SQLite's
    // general text for the code. The mask cuts an extended code to its primary one: 517 becomes 5,
    // reported as 1005.
    const QString message = QString::fromUtf8(db && sqlite3_errcode(db) == rc ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return ErrorCodeString(1000 + (rc & 0xFF), what + message);
}

ErrorCodeString openFile(const QString& path, int flags, int busyMs, Db* db)
{
    sqlite3* raw = nullptr;
    SqliteFileGuard::install();
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags | SQLITE_OPEN_NOFOLLOW, nullptr);
    // SQLite may hand out a handle even when opening fails, so it is owned before `rc` is checked
    // and gets closed on either path.
    db->reset(raw);
    if (rc != SQLITE_OK)
        return sqliteError(raw, rc, QStringLiteral("Cannot open ") + path + QStringLiteral(": "));
    sqlite3_db_config(raw, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_extended_result_codes(raw, 0);
    sqlite3_busy_timeout(raw, qMax(0, busyMs));
    return ErrorCodeString();
}

// The change counter of the file, through the connection's own descriptor
// (closing another one would drop the locks SQLite holds on the file). A
// file in WAL mode counts its commits elsewhere: `wal` is set for it.
bool counterOf(sqlite3* db, quint32* counter, bool* wal = nullptr)
{
    unsigned char header[100];
    qint64 size = 0;
    if (!SearchFileCheck::readHeader(db, "main", header, &size))
        return false;
    *counter = quint32(SearchFileCheck::changeCounter(header));
    // Bytes 18 and 19 are the header's write and read versions; 2 in either means WAL.
    if (wal)
        *wal = header[18] == 2 || header[19] == 2;
    return true;
}

// One backup step of `pages` (-1: all the rest) and its end when done or failed.
int step(sqlite3_backup* backup, int pages, bool* ended)
{
    // SQLITE_OK means pages are left. Any other result, a busy file included, finishes the backup
    // here, so a caller must not finish it again once `ended` is set. After SQLITE_DONE the result
    // of finishing counts; after a failure the step's own code is kept.
    const int rc = sqlite3_backup_step(backup, pages);
    if (rc == SQLITE_OK)
        return rc;
    *ended = true;
    const int finished = sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE ? finished : rc;
}

} // namespace

QString SharedDatabaseFile::notAFile(const QString& path)
{
    struct stat st;
    // Only a missing path counts as nothing there; any other failure of lstat returns the system's
    // message.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISREG(st.st_mode))
        return QString();
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a link");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("it is a FIFO");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder");
    return QStringLiteral("it is not a regular file");
}

ErrorCodeString SharedDatabaseFile::read(const QString& shared, const QString& copy, int busyMs, quint32* counter)
{
    const QByteArray copyName = QFile::encodeName(copy);
    // Creating the file before SQLite opens it sets its mode from the start, and O_EXCL makes an
    // existing file or link fail. SQLite takes the empty file as an empty database.
    const int fd = ::open(copyName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return ErrorCodeString(3, QStringLiteral("Could not create ") + copy);
    ::close(fd);

    Db source;
    // Opened for writing although only read from: a read-only connection could not roll back a
    // journal that an interrupted commit left behind.
    ErrorCodeString opened = openFile(shared, SQLITE_OPEN_READWRITE, busyMs, &source);
    if (!opened.isOk())
        return opened;
    Db target;
    opened = openFile(copy, SQLITE_OPEN_READWRITE, busyMs, &target);
    if (!opened.isOk())
        return opened;
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        quint32 before = 0;
        bool wal = false;
        if (!counterOf(source.get(), &before, &wal))
            return ErrorCodeString(1010, QStringLiteral("Cannot read the header of ") + shared);
        if (wal)
            return ErrorCodeString(1023, QStringLiteral("Database refused: it is in WAL mode, which a shared folder "
                                                        "cannot hold"));
        sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", source.get(), "main");
        // SQLite reports a failed start on the target's connection, not on the source's.
        if (!backup)
            return sqliteError(target.get(), sqlite3_errcode(target.get()), QStringLiteral("Backup failed: "));
        bool ended = false;
        int rc = step(backup, -1, &ended);
        // A step of -1 copies all that is left, so a backup still open after it counts as an
        // internal error.
        if (!ended) {
            sqlite3_backup_finish(backup);
            rc = SQLITE_INTERNAL;
        }
        if (rc != SQLITE_OK)
            return sqliteError(target.get(), rc, QStringLiteral("Backup failed: "));
        quint32 after = 0;
        if (!counterOf(source.get(), &after))
            return ErrorCodeString(1010, QStringLiteral("Cannot read the header of ") + shared);
        // Equal counters show that no commit fell between the two reads. With 41 before and 42
        // after, the copy may belong to either, so the next round overwrites it.
        if (before == after) {
            *counter = after;
            return ErrorCodeString();
        }
    }
    return ErrorCodeString(kChangedCode, shared + QStringLiteral(" changed at every copy"));
}

ErrorCodeString SharedDatabaseFile::write(const QString& source, const QString& shared, int busyMs, quint32 counter,
                                          const std::function<void()>& between)
{
    Db target;
    ErrorCodeString opened = openFile(shared, SQLITE_OPEN_READWRITE, busyMs, &target);
    if (!opened.isOk())
        return opened;
    Db from;
    opened = openFile(source, SQLITE_OPEN_READONLY, busyMs, &from);
    if (!opened.isOk())
        return opened;
    sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", from.get(), "main");
    if (!backup)
        return sqliteError(target.get(), sqlite3_errcode(target.get()), QStringLiteral("Backup failed: "));
    // No page yet: the step takes the shared file's write lock, waiting for
    // another process's transaction to end, and keeps it until the end.
    bool ended = false;
    int rc = step(backup, 0, &ended);
    if (rc != SQLITE_OK)
        return sqliteError(target.get(), rc, QStringLiteral("Backup failed: "));
    quint32 now = 0;
    // Compared only now because the lock is held: no other commit can come between this check and
    // the last page. Checked before the lock, a commit landing in the gap would be overwritten.
    if (ended || !counterOf(target.get(), &now) || now != counter) {
        // Finishing gives up the lock with no page written. It is also needed before `target`
        // goes, as sqlite3_close() refuses a connection with an unfinished backup.
        if (!ended)
            sqlite3_backup_finish(backup);
        return ErrorCodeString(kChangedCode, shared + QStringLiteral(" took another commit since it was read"));
    }
    // 10000 pages go in steps of 4096, 4096 and 1808. `between` is called after the last step too,
    // and after one that failed.
    while (rc == SQLITE_OK && !ended) {
        rc = step(backup, kWriteStepPages, &ended);
        if (between)
            between();
    }
    // step() has already finished the failed backup, which rolls back the pages written so far.
    if (rc != SQLITE_OK)
        return sqliteError(target.get(), rc, QStringLiteral("Backup failed: "));
    return ErrorCodeString();
}
