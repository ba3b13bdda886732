#include "database/sqlite/JournalAppends.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

// (Named inside: the unity build puts other files' own names beside these.)
namespace {
namespace journalappends {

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
constexpr size_t kMostGathered = size_t(1) << 20;

// Of plain types only, so that it stays readable to the calls SQLite makes
// as the thread ends (its destructors may close connections), after GatheringOwner
// let its buffers go.
struct GatheredAppends
{
    // The journal whose appends are gathered (empty: none), and its
    // descriptor once open.
    char* journal = nullptr;
    int fd = -1;
    // Appends not yet written, from `at` on.
    char* bytes = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    off_t at = 0;
    qint64 appends = 0;
    qint64 writes = 0;
};

thread_local GatheredAppends gathered;

int writeGathered();

// Writes what is left and lets the thread's buffers go as it ends; nothing
// is gathered after.
struct GatheringOwner
{
    ~GatheringOwner()
    {
        GatheredAppends& g = gathered;
        writeGathered();
        std::free(g.journal);
        std::free(g.bytes);
        g.journal = nullptr;
        g.bytes = nullptr;
        g.fd = -1;
        g.size = 0;
        g.capacity = 0;
    }
};

// The thread's buffers are let go as it ends.
void ownGathered()
{
    static thread_local GatheringOwner owner;
    Q_UNUSED(owner);
}

// Writes what is gathered; -1 with errno set when that failed (it is then
// dropped: the call that asked fails in its place).
int writeGathered()
{
    GatheredAppends& g = gathered;
    if (g.size == 0)
        return 0;
    size_t done = 0;
    int rc = 0;
    while (done < g.size) {
        const ssize_t n = realPwrite(g.fd, g.bytes + done, g.size - done, g.at + off_t(done));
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
    g.size = 0;
    return rc;
}

// Room for `more` bytes after those gathered; false when there is none.
bool roomToGather(size_t more)
{
    GatheredAppends& g = gathered;
    if (g.size + more <= g.capacity)
        return true;
    ownGathered();
    const size_t capacity = std::max(g.size + more, std::max(g.capacity * 2, size_t(64) << 10));
    char* grown = static_cast<char*>(std::realloc(g.bytes, capacity));
    if (!grown)
        return false;
    g.bytes = grown;
    g.capacity = capacity;
    return true;
}

// Before a call on `fd` that reads or changes it.
int writeGatheredBefore(int fd)
{
    return fd == gathered.fd ? writeGathered() : 0;
}

int gatheringOpen(const char* path, int flags, int mode)
{
    if (writeGathered() != 0)
        return -1;
    const int fd = realOpen(path, flags, mode);
    GatheredAppends& g = gathered;
    // (A descriptor's number taken again is another file's.)
    if (fd >= 0 && fd == g.fd)
        g.fd = -1;
    if (fd >= 0 && g.journal && (flags & O_ACCMODE) != O_RDONLY && std::strcmp(path, g.journal) == 0)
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
    return writeGatheredBefore(fd) != 0 ? -1 : realFstat(fd, st);
}

int gatheringFtruncate(int fd, off_t size)
{
    return writeGathered() != 0 ? -1 : realFtruncate(fd, size);
}

ssize_t gatheringRead(int fd, void* buffer, size_t size)
{
    return writeGatheredBefore(fd) != 0 ? -1 : realRead(fd, buffer, size);
}

ssize_t gatheringPread(int fd, void* buffer, size_t size, off_t at)
{
    return writeGatheredBefore(fd) != 0 ? -1 : realPread(fd, buffer, size, at);
}

ssize_t gatheringWrite(int fd, const void* buffer, size_t size)
{
    return writeGathered() != 0 ? -1 : realWrite(fd, buffer, size);
}

ssize_t gatheringPwrite(int fd, const void* buffer, size_t size, off_t at)
{
    GatheredAppends& g = gathered;
    if (fd != g.fd || fd < 0)
        return writeGathered() != 0 ? -1 : realPwrite(fd, buffer, size, at);
    // Only what follows on from the appends joins them.
    if (g.size != 0 && at != g.at + off_t(g.size) && writeGathered() != 0)
        return -1;
    if (size >= kMostGathered || !roomToGather(size))
        return writeGathered() != 0 ? -1 : realPwrite(fd, buffer, size, at);
    if (g.size == 0)
        g.at = at;
    std::memcpy(g.bytes + g.size, buffer, size);
    g.size += size;
    ++g.appends;
    if (g.size >= kMostGathered && writeGathered() != 0)
        return -1;
    return ssize_t(size);
}

int gatheringFchmod(int fd, mode_t mode)
{
    return writeGatheredBefore(fd) != 0 ? -1 : realFchmod(fd, mode);
}

int gatheringFchown(int fd, uid_t owner, gid_t group)
{
    return writeGatheredBefore(fd) != 0 ? -1 : realFchown(fd, owner, group);
}

int gatheringUnlink(const char* path)
{
    return writeGathered() != 0 ? -1 : realUnlink(path);
}

// Puts `call` in the place of SQLite's `name`, keeping SQLite's in `real`;
// false when the VFS has no such call.
template<typename Call>
bool replaceSystemCall(sqlite3_vfs* vfs, const char* name, Call& real, Call call)
{
    const sqlite3_syscall_ptr current = vfs->xGetSystemCall(vfs, name);
    if (!current)
        return false;
    real = reinterpret_cast<Call>(current);
    return vfs->xSetSystemCall(vfs, name, reinterpret_cast<sqlite3_syscall_ptr>(call)) == SQLITE_OK;
}

// Puts every gathering call in place; false when SQLite lacks one of them.
bool installCalls(sqlite3_vfs* vfs)
{
    if (!vfs || vfs->iVersion < 3 || !vfs->xGetSystemCall || !vfs->xSetSystemCall)
        return false;
    // Every call that writes, or looks at a journal, is in place before any
    // append is gathered; without one of them nothing is.
    const bool all = vfs->xGetSystemCall(vfs, "open") && vfs->xGetSystemCall(vfs, "close")
                     && vfs->xGetSystemCall(vfs, "fstat") && vfs->xGetSystemCall(vfs, "ftruncate")
                     && vfs->xGetSystemCall(vfs, "read") && vfs->xGetSystemCall(vfs, "pread64")
                     && vfs->xGetSystemCall(vfs, "write") && vfs->xGetSystemCall(vfs, "pwrite64")
                     && vfs->xGetSystemCall(vfs, "fchmod") && vfs->xGetSystemCall(vfs, "fchown")
                     && vfs->xGetSystemCall(vfs, "unlink") && !vfs->xGetSystemCall(vfs, "pwrite")
                     && !vfs->xGetSystemCall(vfs, "pread");
    if (!all)
        return false;
    return replaceSystemCall(vfs, "close", realClose, &gatheringClose)
           && replaceSystemCall(vfs, "fstat", realFstat, &gatheringFstat)
           && replaceSystemCall(vfs, "ftruncate", realFtruncate, &gatheringFtruncate)
           && replaceSystemCall(vfs, "read", realRead, &gatheringRead)
           && replaceSystemCall(vfs, "pread64", realPread, &gatheringPread)
           && replaceSystemCall(vfs, "write", realWrite, &gatheringWrite)
           && replaceSystemCall(vfs, "fchmod", realFchmod, &gatheringFchmod)
           && replaceSystemCall(vfs, "fchown", realFchown, &gatheringFchown)
           && replaceSystemCall(vfs, "unlink", realUnlink, &gatheringUnlink)
           // The last: only once it is in place does a journal gather.
           && replaceSystemCall(vfs, "pwrite64", realPwrite, &gatheringPwrite)
           && replaceSystemCall(vfs, "open", realOpen, &gatheringOpen);
}

void gatherJournal(const QByteArray& journal)
{
    GatheredAppends& g = gathered;
    writeGathered();
    g.fd = -1;
    if (g.journal && journal == g.journal)
        return;
    std::free(g.journal);
    g.journal = nullptr;
    if (journal.isEmpty())
        return;
    ownGathered();
    g.journal = strdup(journal.constData());
}

} // namespace journalappends
} // namespace

void JournalAppends::install(sqlite3_vfs* vfs)
{
    static const bool installed = journalappends::installCalls(vfs);
    Q_UNUSED(installed);
}

void JournalAppends::gatherOf(const QByteArray& journal)
{
    journalappends::gatherJournal(journal);
}

qint64 JournalAppends::gatheredOnThisThread()
{
    return journalappends::gathered.appends;
}

qint64 JournalAppends::writesOnThisThread()
{
    return journalappends::gathered.writes;
}
