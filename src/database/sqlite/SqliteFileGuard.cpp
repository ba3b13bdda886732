#include "database/sqlite/SqliteFileGuard.h"

#include "database/sqlite/GatheringJournal.h"
#include "database/sqlite/GuardedDatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The default VFS as SQLite had it, and SQLite's own "open" of it when the
// guard could take its place.
sqlite3_vfs* base = nullptr;
using OpenCall = int (*)(const char*, int, int);
OpenCall baseOpen = nullptr;

sqlite3_vfs guardVfs;
sqlite3_vfs ownVfs;

using Cause = SqliteFileGuard::Cause;

// The file that an xOpen of the guard is opening on this thread.
struct Opening
{
    const char* name = nullptr;
    // The user's own file is required.
    bool own = false;
    // A second name refuses it.
    bool oneName = true;
    bool refused = false;
    // The system's refusals: of the last open of the name that failed, and
    // of the first that asked to write.
    int error = 0;
    int writeError = 0;
    // The owner of the file opened, and which it is.
    uid_t owner = 0;
    FileId id;
};

thread_local Opening* opening = nullptr;
thread_local SqliteFileGuard::Refusal lastRefusal;

// The refusals kept for SqliteFileGuard::refusalOf(), by the file's name
// as SQLite gives it; the oldest goes past kKeptMost.
constexpr int kKeptMost = 64;

struct KeptRefusal
{
    SqliteFileGuard::Refusal refusal;
    quint64 serial = 0;
};

struct KeptRefusals
{
    QMutex mutex;
    QHash<QByteArray, KeptRefusal> byName;
    quint64 serials = 0;
    // byName's size, read without the mutex by forget().
    std::atomic<int> size{0};
};

KeptRefusals& kept()
{
    static KeptRefusals refusals;
    return refusals;
}

void keep(const char* path, const SqliteFileGuard::Refusal& refusal)
{
    KeptRefusals& k = kept();
    QMutexLocker lock(&k.mutex);
    k.byName.insert(QByteArray(path), KeptRefusal{refusal, ++k.serials});
    if (k.byName.size() > kKeptMost) {
        auto oldest = k.byName.begin();
        for (auto it = k.byName.begin(); it != k.byName.end(); ++it)
            if (it->serial < oldest->serial)
                oldest = it;
        k.byName.erase(oldest);
    }
    k.size = k.byName.size();
}

// The file opened for reading and writing: what was kept of it no longer
// stands.
void forget(const char* path)
{
    KeptRefusals& k = kept();
    if (k.size.load() == 0)
        return;
    QMutexLocker lock(&k.mutex);
    k.byName.remove(QByteArray::fromRawData(path, int(std::strlen(path))));
    k.size = k.byName.size();
}

struct Found
{
    QString reason;
    Cause cause = Cause::Other;
    bool isNull() const { return reason.isEmpty(); }
};

void refuse(Opening& o, const char* path, const Found& found)
{
    o.refused = true;
    lastRefusal = SqliteFileGuard::Refusal{QFile::decodeName(path), found.reason, found.cause};
    keep(path, lastRefusal);
}

// Why an open that failed with `error` met something that is not a file.
Found errorReason(int error)
{
    switch (error) {
    case ELOOP:
        return {QStringLiteral("it is a link"), Cause::Link};
    case EISDIR:
        return {QStringLiteral("it is a folder"), Cause::Folder};
    case ENXIO:
        return {QStringLiteral("it is not a regular file"), Cause::NotRegular};
    default:
        return {};
    }
}

// The system would not let the file at `path`, of `owner`, be opened
// (`readOnly`: be written) with `error`.
SqliteFileGuard::Refusal systemRefusal(const char* path, int error, uid_t owner, bool readOnly)
{
    const QString word = QString::fromLocal8Bit(std::strerror(error));
    SqliteFileGuard::Refusal refusal;
    refusal.path = QFile::decodeName(path);
    if ((error == EACCES || error == EPERM) && owner != ::geteuid()) {
        refusal.cause = Cause::OthersFile;
        refusal.reason = (readOnly ? QStringLiteral("it is another user's file, and can only be read (%1)")
                                   : QStringLiteral("it is another user's file, and cannot be opened (%1)"))
                             .arg(word);
        return refusal;
    }
    if (error == EACCES || error == EPERM)
        refusal.cause = readOnly ? Cause::ReadOnly : Cause::CannotOpen;
    refusal.reason = (readOnly ? QStringLiteral("it can only be read (%1)") : QStringLiteral("it cannot be opened (%1)"))
                         .arg(word);
    return refusal;
}

// The system would not let the file at `path` be opened, with `error`: as
// its name stands now (missing, the file could not be made).
SqliteFileGuard::Refusal failedOpen(const char* path, int error)
{
    struct stat st;
    if (::lstat(path, &st) == 0)
        return systemRefusal(path, error, st.st_uid, false);
    SqliteFileGuard::Refusal refusal;
    refusal.path = QFile::decodeName(path);
    refusal.reason = QStringLiteral("it cannot be made (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    return refusal;
}

// Why the file open on `fd` may not be used; null when it may.
Found problemOf(int fd, Opening& o)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return {QStringLiteral("it cannot be looked at: ") + QString::fromLocal8Bit(std::strerror(errno))};
    o.owner = st.st_uid;
    o.id = FileId{quint64(st.st_dev), quint64(st.st_ino)};
    if (S_ISDIR(st.st_mode))
        return {QStringLiteral("it is a folder"), Cause::Folder};
    if (S_ISFIFO(st.st_mode))
        return {QStringLiteral("it is a FIFO"), Cause::Fifo};
    if (!S_ISREG(st.st_mode))
        return {QStringLiteral("it is not a regular file"), Cause::NotRegular};
    if (o.oneName && st.st_nlink > 1)
        return {QStringLiteral("the file has another name too"), Cause::OtherName};
    if (o.own && st.st_uid != ::geteuid())
        return {QStringLiteral("it is another user's file"), Cause::OthersFile};
    return {};
}

// A WAL's shared-memory file, which SQLite opens outside xOpen: a write
// that the system refuses is kept (SQLite then reads it only, or not at
// all), and so is what is no file. The refused write of the name SQLite
// then opens for reading.
struct ShmWrite
{
    QByteArray name;
    int error = 0;
};
thread_local ShmWrite shmWrite;

void lookAtShm(const char* path, int flags, int fd, int error)
{
    const size_t length = std::strlen(path);
    if (length < 4 || std::strcmp(path + length - 4, "-shm") != 0)
        return;
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    const int refusedWrite = shmWrite.name == path ? shmWrite.error : 0;
    shmWrite = ShmWrite();
    if (fd >= 0) {
        if (writing) {
            forget(path);
        } else if (refusedWrite != 0) {
            struct stat st;
            keep(path, systemRefusal(path, refusedWrite, ::fstat(fd, &st) == 0 ? st.st_uid : ::geteuid(), true));
        }
        return;
    }
    if (error == ENOENT)
        return;
    const Found found = errorReason(error);
    if (!found.isNull())
        keep(path, SqliteFileGuard::Refusal{QFile::decodeName(path), found.reason, found.cause});
    else
        keep(path, failedOpen(path, error));
    if (writing)
        shmWrite = ShmWrite{QByteArray(path), error};
}

// SQLite's unix VFS opens its files through this, in the place of its own
// "open" system call (sqlite3_vfs.xSetSystemCall): the file the guard's
// xOpen asked for is opened with O_NOFOLLOW and O_NONBLOCK and checked on
// the descriptor SQLite then keeps, so no name is looked at apart from its
// open. Any other open (a folder's for a sync, /dev/null) is SQLite's own.
int guardedOpen(const char* path, int flags, int mode)
{
    Opening* o = opening;
    if (!o || std::strcmp(path, o->name) != 0) {
        const int fd = baseOpen(path, flags, mode);
        const int error = errno;
        lookAtShm(path, flags, fd, error);
        errno = error;
        return fd;
    }
    const int fd = baseOpen(path, flags | O_NOFOLLOW | O_NONBLOCK, mode);
    if (fd < 0) {
        const int error = errno;
        const Found reason = errorReason(error);
        if (!reason.isNull())
            refuse(*o, path, reason);
        o->error = error;
        if (o->writeError == 0 && (flags & O_ACCMODE) != O_RDONLY)
            o->writeError = error;
        errno = error;
        return -1;
    }
    const Found problem = problemOf(fd, *o);
    if (!problem.isNull()) {
        ::close(fd);
        refuse(*o, path, problem);
        errno = EPERM;
        return -1;
    }
    // Reads and writes of a regular file block as SQLite expects.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// Where the default VFS does not let its "open" be replaced: the file is
// looked at on a descriptor of the guard's own just before SQLite opens it.
void lookBeforeOpen(Opening& o)
{
    const int fd = ::open(o.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const Found reason = errorReason(errno);
        if (!reason.isNull())
            refuse(o, o.name, reason);
        return;
    }
    const Found problem = problemOf(fd, o);
    ::close(fd);
    if (!problem.isNull())
        refuse(o, o.name, problem);
}

// What the open of `o` that SQLite's xOpen ended with `rc` leaves kept:
// the system's refusal (the guard's own is kept as it refuses), a file
// opened for reading only where writing was asked, nothing once the file
// opened for both.
void keepOutcome(const Opening& o, int flags, int rc, int outFlags)
{
    if (o.refused)
        return;
    if (rc != SQLITE_OK) {
        if (o.error != 0 && o.error != ENOENT)
            keep(o.name, failedOpen(o.name, o.error));
        return;
    }
    if ((flags & SQLITE_OPEN_READWRITE) && (outFlags & SQLITE_OPEN_READONLY)) {
        keep(o.name, systemRefusal(o.name, o.writeError ? o.writeError : EACCES, o.owner, true));
    } else if (outFlags & SQLITE_OPEN_READWRITE) {
        forget(o.name);
    }
}

// A database file or its rollback journal is opened in front of the
// default VFS's file (GuardedDatabaseFile, GatheringJournal); any other
// is the default VFS's own.
bool wrapped(int flags)
{
    return (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
}

// What the default VFS opened in `real` for the file in `file` goes in
// front of it; a failed open leaves nothing open.
int opened(sqlite3_file* file, sqlite3_file* real, const char* name, int flags, int rc, const FileId& id)
{
    if (real == file)
        return rc;
    if (rc != SQLITE_OK) {
        if (real->pMethods)
            real->pMethods->xClose(real);
        real->pMethods = nullptr;
        file->pMethods = nullptr;
        return rc;
    }
    if (flags & SQLITE_OPEN_MAIN_DB)
        GuardedDatabaseFile::wrap(file, id);
    else
        GatheringJournal::wrap(file, name);
    return rc;
}

int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    constexpr int kGuarded = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL;
    if (!name || (flags & kGuarded) == 0)
        return base->xOpen(base, name, file, flags, outFlags);
    sqlite3_file* real = wrapped(flags) ? WrappedFile::realIn(file) : file;
    real->pMethods = nullptr;
    file->pMethods = nullptr;
    Opening o;
    o.name = name;
    o.own = vfs == &ownVfs;
    // A database of the user's own may have another name (a backup's hard
    // link, say): the owner is what makes it the user's.
    o.oneName = !(o.own && (flags & SQLITE_OPEN_MAIN_DB));
    int flagsOut = 0;
    if (!outFlags)
        outFlags = &flagsOut;
    if (!baseOpen) {
        lookBeforeOpen(o);
        if (o.refused)
            return SQLITE_CANTOPEN;
        const int rc = base->xOpen(base, name, real, flags, outFlags);
        keepOutcome(o, flags, rc, *outFlags);
        return opened(file, real, name, flags, rc, o.id);
    }
    Opening* outer = opening;
    opening = &o;
    int rc = base->xOpen(base, name, real, flags, outFlags);
    opening = outer;
    if (o.refused && rc == SQLITE_OK) {
        // Opened at a second try on a descriptor SQLite kept from before.
        real->pMethods->xClose(real);
        real->pMethods = nullptr;
        rc = SQLITE_CANTOPEN;
    }
    keepOutcome(o, flags, rc, *outFlags);
    return opened(file, real, name, flags, rc, o.id);
}

// A folder this process holds open, named by its descriptor
// ("/proc/self/fd/<n>", HeldFolder::heldName()): the system reaches that
// folder itself, while the path a look at the link gives may stand for
// another folder by the time it is opened.
bool heldFolder(const std::string& folder)
{
    static const char kFds[] = "/proc/self/fd/";
    const size_t prefix = sizeof kFds - 1;
    if (folder.size() <= prefix || folder.compare(0, prefix, kFds) != 0)
        return false;
    for (size_t i = prefix; i < folder.size(); ++i)
        if (folder[i] < '0' || folder[i] > '9')
            return false;
    return true;
}

// The file's own name as given, in its folder's full path: the default VFS
// resolves a link at every name of the path, the last one too, which would
// have SQLite open what a link in the file's place leads to (and name its
// journal after that). The guard's open refuses such a link.
int fullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    const char* slash = std::strrchr(name, '/');
    const char* last = slash ? slash + 1 : name;
    if (*last == 0 || std::strcmp(last, ".") == 0 || std::strcmp(last, "..") == 0)
        return base->xFullPathname(base, name, size, out);
    const std::string folder = !slash ? std::string(".") : std::string(name, size_t(slash - name));
    int rc = SQLITE_OK;
    if (heldFolder(folder)) {
        if (folder.size() + 1 + std::strlen(last) + 1 > size_t(size))
            return SQLITE_CANTOPEN;
        std::strcpy(out, folder.c_str());
    } else if (folder.empty()) {
        if (size < 2)
            return SQLITE_CANTOPEN;
        std::strcpy(out, "/");
    } else {
        rc = base->xFullPathname(base, folder.c_str(), size, out);
        if (rc != SQLITE_OK && rc != SQLITE_OK_SYMLINK)
            return rc;
    }
    size_t used = std::strlen(out);
    const size_t length = std::strlen(last);
    const bool root = used == 1 && out[0] == '/';
    if (used + (root ? 0 : 1) + length + 1 > size_t(size))
        return SQLITE_CANTOPEN;
    if (!root)
        out[used++] = '/';
    std::memcpy(out + used, last, length + 1);
    return rc;
}

// A link at a name is there, as lstat() says, even where what it leads to
// is not: SQLite then opens it (a journal, say) and meets the guard, rather
// than making the file it leads to.
int accessFile(sqlite3_vfs*, const char* name, int flags, int* result)
{
    struct stat st;
    if (flags == SQLITE_ACCESS_EXISTS && ::lstat(name, &st) == 0 && S_ISLNK(st.st_mode)) {
        *result = 1;
        return SQLITE_OK;
    }
    return base->xAccess(base, name, flags, result);
}

sqlite3_vfs over(const char* name)
{
    sqlite3_vfs vfs = *base;
    vfs.zName = name;
    vfs.pNext = nullptr;
    // Room for a wrapper in front of the default VFS's file.
    vfs.szOsFile = WrappedFile::kShellBytes + base->szOsFile;
    vfs.xOpen = openFile;
    vfs.xFullPathname = fullPathname;
    vfs.xAccess = accessFile;
    return vfs;
}

} // namespace

void SqliteFileGuard::install()
{
    static const bool installed = [] {
        base = sqlite3_vfs_find(nullptr);
        if (!base)
            return false;
        if (base->iVersion >= 3 && base->xGetSystemCall && base->xSetSystemCall) {
            const sqlite3_syscall_ptr open = base->xGetSystemCall(base, "open");
            if (open
                && base->xSetSystemCall(base, "open", reinterpret_cast<sqlite3_syscall_ptr>(guardedOpen)) == SQLITE_OK)
                baseOpen = reinterpret_cast<OpenCall>(open);
        }
        guardVfs = over("kelm-guard");
        ownVfs = over("kelm-guard-own");
        sqlite3_vfs_register(&ownVfs, 0);
        sqlite3_vfs_register(&guardVfs, 1);
        return true;
    }();
    Q_UNUSED(installed);
}

FileId SqliteFileGuard::idOf(sqlite3_file* file)
{
    const GuardedDatabaseFile* guarded = GuardedDatabaseFile::of(file);
    return guarded ? guarded->id() : FileId();
}

int SqliteFileGuard::lastErrorOf(sqlite3_file* file)
{
    const GuardedDatabaseFile* guarded = GuardedDatabaseFile::of(file);
    return guarded ? guarded->lastError() : 0;
}

const char* SqliteFileGuard::ownFilesVfs()
{
    install();
    return base ? ownVfs.zName : nullptr;
}

QString SqliteFileGuard::Refusal::text() const
{
    return QStringLiteral("Refused %1: %2").arg(QDir::toNativeSeparators(path), reason);
}

SqliteFileGuard::Watch::Watch()
    : outer_(lastRefusal)
{
    lastRefusal = Refusal();
}

SqliteFileGuard::Watch::~Watch()
{
    if (lastRefusal.isNull())
        lastRefusal = outer_;
}

SqliteFileGuard::Refusal SqliteFileGuard::Watch::refusal() const
{
    return lastRefusal;
}

SqliteFileGuard::Refusal SqliteFileGuard::refusalOfOpen(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return Refusal();
    }
    const int error = errno;
    struct stat st;
    if ((error != EACCES && error != EPERM) || ::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return Refusal();
    const int readable = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (readable >= 0)
        ::close(readable);
    return systemRefusal(name.constData(), error, st.st_uid, readable >= 0);
}

quint64 SqliteFileGuard::count()
{
    KeptRefusals& k = kept();
    QMutexLocker lock(&k.mutex);
    return k.serials;
}

SqliteFileGuard::Refusal SqliteFileGuard::refusalOf(const QString& path, quint64 since)
{
    install();
    // The name SQLite gives the file: its folder's full path, as the
    // guard's xFullPathname makes it.
    const QByteArray given = QFile::encodeName(path);
    QByteArray name(base ? base->mxPathname + 1 : 0, Qt::Uninitialized);
    const int rc = base ? fullPathname(&guardVfs, given.constData(), name.size(), name.data()) : SQLITE_ERROR;
    if (rc != SQLITE_OK && rc != SQLITE_OK_SYMLINK)
        name = given;
    else
        name.truncate(int(std::strlen(name.constData())));
    KeptRefusals& k = kept();
    QMutexLocker lock(&k.mutex);
    const auto it = k.byName.constFind(name);
    if (it == k.byName.constEnd() || it->serial <= since)
        return Refusal();
    return it->refusal;
}
