#include "database/JournalAppends.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <vector>

namespace {

using OpenCall = int (*)(const char*, int, int);
using CloseCall = int (*)(int);
using FstatCall = int (*)(int, struct stat*);
using FtruncateCall = int (*)(int, off_t);
using ReadCall = ssize_t (*)(int, void*, size_t);
using PreadCall = ssize_t (*)(int, void*, size_t, off_t);
using WriteCall = ssize_t (*)(int, const void*, size_t);
using PwriteCall = ssize_t (*)(int, const void*, size_t, off_t);
using FchmodCall = int (*)(int, mode_t);
using FchownCall = int (*)(int, uid_t, gid_t);
using UnlinkCall = int (*)(const char*);

OpenCall realOpen = nullptr;
CloseCall realClose = nullptr;
FstatCall realFstat = nullptr;
FtruncateCall realFtruncate = nullptr;
ReadCall realRead = nullptr;
PreadCall realPread = nullptr;
WriteCall realWrite = nullptr;
PwriteCall realPwrite = nullptr;
FchmodCall realFchmod = nullptr;
FchownCall realFchown = nullptr;
UnlinkCall realUnlink = nullptr;

// Past this the appends are written at once.
constexpr size_t kMaxGathered = size_t(1) << 20;

struct Gathered
{
    // The journal whose appends are gathered, and its descriptor once open.
    QByteArray journal;
    int fd = -1;
    // Appends not yet written, from `at` on.
    std::vector<char> bytes;
    off_t at = 0;
    qint64 appends = 0;
    qint64 writes = 0;
};

thread_local Gathered gathered;

// Writes what is gathered; -1 with errno set when that failed (it is then
// dropped: the call that asked fails in its place).
int writeGathered()
{
    Gathered& g = gathered;
    if (g.bytes.empty())
        return 0;
    const char* data = g.bytes.data();
    const size_t size = g.bytes.size();
    size_t done = 0;
    int rc = 0;
    while (done < size) {
        const ssize_t n = realPwrite(g.fd, data + done, size - done, g.at + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            rc = -1;
            break;
        }
        done += size_t(n);
    }
    ++g.writes;
    g.bytes.clear();
    return rc;
}

// Before a call on `fd` that reads or changes it.
int before(int fd)
{
    return fd == gathered.fd ? writeGathered() : 0;
}

int gatheringOpen(const char* path, int flags, int mode)
{
    if (writeGathered() != 0)
        return -1;
    const int fd = realOpen(path, flags, mode);
    Gathered& g = gathered;
    // (A descriptor's number taken again is another file's.)
    if (fd >= 0 && fd == g.fd)
        g.fd = -1;
    if (fd >= 0 && !g.journal.isEmpty() && (flags & O_ACCMODE) != O_RDONLY && std::strcmp(path, g.journal.constData()) == 0)
        g.fd = fd;
    return fd;
}

int gatheringClose(int fd)
{
    if (fd != gathered.fd)
        return realClose(fd);
    const int rc = writeGathered();
    const int error = errno;
    gathered.fd = -1;
    const int closed = realClose(fd);
    if (rc != 0)
        errno = error;
    return rc != 0 ? -1 : closed;
}

int gatheringFstat(int fd, struct stat* st)
{
    return before(fd) != 0 ? -1 : realFstat(fd, st);
}

int gatheringFtruncate(int fd, off_t size)
{
    return writeGathered() != 0 ? -1 : realFtruncate(fd, size);
}

ssize_t gatheringRead(int fd, void* buffer, size_t size)
{
    return before(fd) != 0 ? -1 : realRead(fd, buffer, size);
}

ssize_t gatheringPread(int fd, void* buffer, size_t size, off_t at)
{
    return before(fd) != 0 ? -1 : realPread(fd, buffer, size, at);
}

ssize_t gatheringWrite(int fd, const void* buffer, size_t size)
{
    return writeGathered() != 0 ? -1 : realWrite(fd, buffer, size);
}

ssize_t gatheringPwrite(int fd, const void* buffer, size_t size, off_t at)
{
    Gathered& g = gathered;
    if (fd != g.fd || fd < 0)
        return writeGathered() != 0 ? -1 : realPwrite(fd, buffer, size, at);
    // Only what follows on from the appends joins them.
    if (!g.bytes.empty() && at != g.at + off_t(g.bytes.size()) && writeGathered() != 0)
        return -1;
    if (g.bytes.empty())
        g.at = at;
    const char* data = static_cast<const char*>(buffer);
    g.bytes.insert(g.bytes.end(), data, data + size);
    ++g.appends;
    if (g.bytes.size() >= kMaxGathered && writeGathered() != 0)
        return -1;
    return ssize_t(size);
}

int gatheringFchmod(int fd, mode_t mode)
{
    return before(fd) != 0 ? -1 : realFchmod(fd, mode);
}

int gatheringFchown(int fd, uid_t owner, gid_t group)
{
    return before(fd) != 0 ? -1 : realFchown(fd, owner, group);
}

int gatheringUnlink(const char* path)
{
    return writeGathered() != 0 ? -1 : realUnlink(path);
}

// Puts `call` in the place of SQLite's `name`, keeping SQLite's in `real`;
// false when the VFS has no such call.
template<typename Call>
bool replace(sqlite3_vfs* vfs, const char* name, Call& real, Call call)
{
    const sqlite3_syscall_ptr current = vfs->xGetSystemCall(vfs, name);
    if (!current)
        return false;
    real = reinterpret_cast<Call>(current);
    return vfs->xSetSystemCall(vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(call)) == SQLITE_OK;
}

} // namespace

void JournalAppends::install(sqlite3_vfs* vfs)
{
    static const bool installed = [vfs] {
        if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
            return false;
        // Every call that writes, or looks at a journal, is in place before
        // any append is gathered; without one of them nothing is.
        const bool all = vfs->xGetSystemCall(vfs, "open") && vfs->xGetSystemCall(vfs, "close")
                         && vfs->xGetSystemCall(vfs, "fstat") && vfs->xGetSystemCall(vfs, "ftruncate")
                         && vfs->xGetSystemCall(vfs, "read") && vfs->xGetSystemCall(vfs, "pread64")
                         && vfs->xGetSystemCall(vfs, "write") && vfs->xGetSystemCall(vfs, "pwrite64")
                         && vfs->xGetSystemCall(vfs, "fchmod") && vfs->xGetSystemCall(vfs, "fchown")
                         && vfs->xGetSystemCall(vfs, "unlink") && !vfs->xGetSystemCall(vfs, "pwrite")
                         && !vfs->xGetSystemCall(vfs, "pread");
        if (!all)
            return false;
        return replace(vfs, "close", realClose, &gatheringClose) && replace(vfs, "fstat", realFstat, &gatheringFstat)
               && replace(vfs, "ftruncate", realFtruncate, &gatheringFtruncate)
               && replace(vfs, "read", realRead, &gatheringRead) && replace(vfs, "pread64", realPread, &gatheringPread)
               && replace(vfs, "write", realWrite, &gatheringWrite)
               && replace(vfs, "fchmod", realFchmod, &gatheringFchmod)
               && replace(vfs, "fchown", realFchown, &gatheringFchown)
               && replace(vfs, "unlink", realUnlink, &gatheringUnlink)
               // The last: only once it is in place does a journal gather.
               && replace(vfs, "pwrite64", realPwrite, &gatheringPwrite)
               && replace(vfs, "open", realOpen, &gatheringOpen);
    }();
    Q_UNUSED(installed);
}

void JournalAppends::gatherOf(const QByteArray& journal)
{
    Gathered& g = gathered;
    if (!g.bytes.empty())
        writeGathered();
    g.journal = journal;
    g.fd = -1;
}

qint64 JournalAppends::gatheredOnThisThread()
{
    return gathered.appends;
}

qint64 JournalAppends::writesOnThisThread()
{
    return gathered.writes;
}
