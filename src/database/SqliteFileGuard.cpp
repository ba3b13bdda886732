#include "database/SqliteFileGuard.h"

#include "database/JournalAppends.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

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

// The file that an xOpen of the guard is opening on this thread.
struct Opening
{
    const char* name = nullptr;
    // The user's own file is required.
    bool own = false;
    // A second name refuses it.
    bool oneName = true;
    bool refused = false;
};

thread_local Opening* opening = nullptr;
thread_local SqliteFileGuard::Refusal lastRefusal;

void refuse(Opening& o, const char* path, const QString& reason)
{
    o.refused = true;
    lastRefusal = SqliteFileGuard::Refusal{QFile::decodeName(path), reason};
}

// Why an open that failed with `error` met something that is not a file.
QString errorReason(int error)
{
    switch (error) {
    case ELOOP:
        return QStringLiteral("it is a link");
    case EISDIR:
        return QStringLiteral("it is a folder");
    case ENXIO:
        return QStringLiteral("it is not a regular file");
    default:
        return QString();
    }
}

// Why the file open on `fd` may not be used; empty when it may.
QString problemOf(int fd, const Opening& o)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return QStringLiteral("it cannot be looked at: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("it is a FIFO");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not a regular file");
    if (o.oneName && st.st_nlink > 1)
        return QStringLiteral("the file has another name too");
    if (o.own && st.st_uid != ::geteuid())
        return QStringLiteral("it is another user's file");
    return QString();
}

// SQLite's unix VFS opens its files through this, in the place of its own
// "open" system call (sqlite3_vfs.xSetSystemCall): the file the guard's
// xOpen asked for is opened with O_NOFOLLOW and O_NONBLOCK and checked on
// the descriptor SQLite then keeps, so no name is looked at apart from its
// open. Any other open (a folder's for a sync, /dev/null) is SQLite's own.
int guardedOpen(const char* path, int flags, int mode)
{
    Opening* o = opening;
    if (!o || std::strcmp(path, o->name) != 0)
        return baseOpen(path, flags, mode);
    const int fd = baseOpen(path, flags | O_NOFOLLOW | O_NONBLOCK, mode);
    if (fd < 0) {
        const int error = errno;
        const QString reason = errorReason(error);
        if (!reason.isEmpty())
            refuse(*o, path, reason);
        errno = error;
        return -1;
    }
    const QString problem = problemOf(fd, *o);
    if (!problem.isEmpty()) {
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
        const QString reason = errorReason(errno);
        if (!reason.isEmpty())
            refuse(o, o.name, reason);
        return;
    }
    const QString problem = problemOf(fd, o);
    ::close(fd);
    if (!problem.isEmpty())
        refuse(o, o.name, problem);
}

int openFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    constexpr int kGuarded = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL | SQLITE_OPEN_WAL;
    if (!name || (flags & kGuarded) == 0)
        return base->xOpen(base, name, file, flags, outFlags);
    Opening o;
    o.name = name;
    o.own = vfs == &ownVfs;
    // A database of the user's own may have another name (a backup's hard
    // link, say): the owner is what makes it the user's.
    o.oneName = !(o.own && (flags & SQLITE_OPEN_MAIN_DB));
    if (!baseOpen) {
        lookBeforeOpen(o);
        if (o.refused) {
            file->pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
        return base->xOpen(base, name, file, flags, outFlags);
    }
    Opening* outer = opening;
    opening = &o;
    int rc = base->xOpen(base, name, file, flags, outFlags);
    opening = outer;
    if (o.refused && rc == SQLITE_OK) {
        // Opened at a second try on a descriptor SQLite kept from before.
        file->pMethods->xClose(file);
        file->pMethods = nullptr;
        rc = SQLITE_CANTOPEN;
    }
    return rc;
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
    if (folder.empty()) {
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
            JournalAppends::install(base);
        }
        guardVfs = over("kelm-guard");
        ownVfs = over("kelm-guard-own");
        sqlite3_vfs_register(&ownVfs, 0);
        sqlite3_vfs_register(&guardVfs, 1);
        return true;
    }();
    Q_UNUSED(installed);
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
