#include "database/sharedfile/SharedDatabaseFile.h"

#include "database/sqlite/SqliteOwned.h"
#include "database/sqlite/RollbackJournal.h"
#include "database/sqlite/SqliteFileGuard.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Pages of one step of the write-back.
constexpr int kWriteStepPages = 4096;

using Db = SqliteOwned::Db;

ErrorCodeString sqliteError(sqlite3* db, int rc, const QString& what)
{
    const QString message = QString::fromUtf8(db && sqlite3_errcode(db) == rc ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return ErrorCodeString(1000 + (rc & 0xFF), what + message);
}

ErrorCodeString openFile(const QString& path, int flags, int busyMs, Db* db)
{
    sqlite3* raw = nullptr;
    // The guard refuses a link at the file's own name; its folders are the
    // user's arrangement (a mounted share reached through a link, say),
    // which SQLITE_OPEN_NOFOLLOW would refuse as well.
    SqliteFileGuard::install();
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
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

// The journal mode the connection runs the file in.
bool journalMode(sqlite3* db, QByteArray* mode)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA main.journal_mode", -1, &stmt, nullptr) != SQLITE_OK)
        return false;
    const bool read = sqlite3_step(stmt) == SQLITE_ROW;
    if (read)
        *mode = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).toLower();
    sqlite3_finalize(stmt);
    return read;
}

// SQLite's count of the changes to the file, this connection's own and
// other processes' commits alike, as of the connection's last lock on it.
bool dataVersion(sqlite3* db, unsigned int* version)
{
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, version) == SQLITE_OK;
}

ErrorCodeString walRefusal()
{
    return ErrorCodeString(SharedDatabaseFile::kRefusedCode,
                           QStringLiteral("Database refused: it is in WAL mode, which a shared folder cannot hold"));
}

// A file in WAL mode that could not be set back, with what to do.
ErrorCodeString walRefusal(const QString& why)
{
    return ErrorCodeString(SharedDatabaseFile::kRefusedCode,
                           walRefusal().errorString
                               + QStringLiteral(", and it could not be set back to a rollback journal (%1): close "
                                                "every program that has it open, then sync again")
                                     .arg(why));
}

// One backup step of `pages` (-1: all the rest) and its end when done or failed.
int step(sqlite3_backup* backup, int pages, bool* ended)
{
    const int rc = sqlite3_backup_step(backup, pages);
    if (rc == SQLITE_OK)
        return rc;
    *ended = true;
    const int finished = sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE ? finished : rc;
}

// What lstat says of `name`: empty for a regular file (its size in `size`)
// or nothing at all (size -1), else why it is no file of ours.
QString lookAt(const QString& name, qint64* size)
{
    struct stat st;
    *size = -1;
    if (::lstat(QFile::encodeName(name).constData(), &st) != 0)
        return errno == ENOENT ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISREG(st.st_mode)) {
        *size = qint64(st.st_size);
        return QString();
    }
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a link");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("it is a FIFO");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder");
    return QStringLiteral("it is not a regular file");
}

} // namespace

SharedDatabaseFile::SharedDatabaseFile(const QString& path, int busyMs)
    : path(path)
    , busyMs(busyMs)
{
}

SharedDatabaseFile::~SharedDatabaseFile()
{
    sqlite3_close(db);
}

QString SharedDatabaseFile::notAFile(const QString& path)
{
    qint64 size = 0;
    return lookAt(path, &size);
}

QString SharedDatabaseFile::besideRefusal() const
{
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString name = path + QLatin1String(suffix);
        const QString shown = QFileInfo(name).fileName();
        qint64 size = 0;
        const QString why = lookAt(name, &size);
        if (!why.isEmpty())
            return shown + QStringLiteral(" beside it: ") + why;
        if (size <= 0)
            continue;
        // One this user cannot write (another user's, left behind) is told as the guard tells it.
        const SqliteFileGuard::Refusal refused = SqliteFileGuard::refusalOfOpen(name);
        if (!refused.isNull())
            return shown + QStringLiteral(" beside it: ") + refused.reason;
        return shown + QStringLiteral(" beside it is not empty: another program may be writing it in WAL mode");
    }
    return QString();
}

ErrorCodeString SharedDatabaseFile::read(const QString& copy)
{
    versionRead = false;
    // Before SQLite opens the file: a -wal it finds would put the
    // connection in WAL mode.
    const QString beside = besideRefusal();
    if (!beside.isEmpty())
        return ErrorCodeString(kRefusedCode, QStringLiteral("Database refused: ") + beside);
    const QByteArray copyName = QFile::encodeName(copy);
    const int fd = ::open(copyName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return ErrorCodeString(3, QStringLiteral("Could not create ") + copy);
    ::close(fd);
    if (!db) {
        Db opened;
        const ErrorCodeString error = openFile(path, SQLITE_OPEN_READWRITE, busyMs, &opened);
        if (!error.isOk())
            return error;
        db = opened.release();
    }
    Db target;
    const ErrorCodeString opened = openFile(copy, SQLITE_OPEN_READWRITE, busyMs, &target);
    if (!opened.isOk())
        return opened;

    // The mode, the copy and its version come from one read transaction.
    const auto end = qScopeGuard([this]() {
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    int rc = SQLITE_OK;
    for (bool setBack = false;; setBack = true) {
        rc = sqlite3_exec(db, "BEGIN; SELECT count(*) FROM main.sqlite_master", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            return sqliteError(db, rc, QStringLiteral("Cannot read ") + path + QStringLiteral(": "));
        QByteArray mode;
        if (!journalMode(db, &mode))
            return sqliteError(db, sqlite3_errcode(db), QStringLiteral("Cannot read the journal mode of ") + path
                                                             + QStringLiteral(": "));
        if (mode != "wal")
            break;
        if (setBack)
            return walRefusal();
        // Another program left it so and closed it: no log is beside it
        // (besideRefusal()). Under the lock it goes back to its rollback
        // journal, which SQLite does only where no other connection has it
        // open.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        QString why;
        if (!RollbackJournal::setBack(db, &why))
            return walRefusal(why);
        qWarning().noquote() << path << "was in WAL mode (another program set it): set back to a rollback journal";
    }
    sqlite3_backup* backup = sqlite3_backup_init(target.get(), "main", db, "main");
    if (!backup)
        return sqliteError(target.get(), sqlite3_errcode(target.get()), QStringLiteral("Backup failed: "));
    bool ended = false;
    rc = step(backup, -1, &ended);
    if (!ended) {
        sqlite3_backup_finish(backup);
        rc = SQLITE_INTERNAL;
    }
    if (rc != SQLITE_OK)
        return sqliteError(target.get(), rc, QStringLiteral("Backup failed: "));
    if (!dataVersion(db, &readVersion))
        return ErrorCodeString(1000 + SQLITE_INTERNAL, QStringLiteral("Cannot read the data version of ") + path);
    versionRead = true;
    return ErrorCodeString();
}

ErrorCodeString SharedDatabaseFile::write(const QString& source, const std::function<void()>& between)
{
    if (!db || !versionRead)
        return ErrorCodeString(1000 + SQLITE_MISUSE, path + QStringLiteral(" was not read before its write-back"));
    const QString beside = besideRefusal();
    if (!beside.isEmpty())
        return ErrorCodeString(kRefusedCode, QStringLiteral("Database refused: ") + beside);
    Db from;
    const ErrorCodeString opened = openFile(source, SQLITE_OPEN_READONLY, busyMs, &from);
    if (!opened.isOk())
        return opened;
    sqlite3_backup* backup = sqlite3_backup_init(db, "main", from.get(), "main");
    if (!backup)
        return sqliteError(db, sqlite3_errcode(db), QStringLiteral("Backup failed: "));
    // No page yet: the step takes the shared file's write lock, waiting for
    // another process's transaction to end, and keeps it until the end.
    // Taking it, SQLite sees any commit since the read.
    bool ended = false;
    int rc = step(backup, 0, &ended);
    if (rc != SQLITE_OK)
        return sqliteError(db, rc, QStringLiteral("Backup failed: "));
    unsigned int now = 0;
    const bool looked = !ended && dataVersion(db, &now);
    if (!looked || now != readVersion) {
        if (!ended)
            sqlite3_backup_finish(backup);
        if (!looked)
            return ErrorCodeString(1000 + SQLITE_INTERNAL, QStringLiteral("Cannot read the data version of ") + path);
        return ErrorCodeString(kChangedCode, path + QStringLiteral(" took another commit since it was read"));
    }
    while (rc == SQLITE_OK && !ended) {
        rc = step(backup, kWriteStepPages, &ended);
        if (between)
            between();
    }
    if (rc != SQLITE_OK)
        return sqliteError(db, rc, QStringLiteral("Backup failed: "));
    // A -wal that came between the look and the lock took the pages, and
    // the backup marked the file as WAL: it goes back to its rollback
    // journal, or the job says so.
    QByteArray mode;
    if (!journalMode(db, &mode))
        return sqliteError(db, sqlite3_errcode(db), QStringLiteral("Cannot read the journal mode of ") + path
                                                         + QStringLiteral(": "));
    QString why;
    if (mode == "wal" && !RollbackJournal::setBack(db, &why))
        return walRefusal(why);
    return ErrorCodeString();
}
