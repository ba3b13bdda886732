// Preloaded (LD_PRELOAD) into a child process: once armed, the process is
// killed (SIGKILL) on entering its Nth call that writes a file or a name
// (write, truncate, sync, create, rename, link, unlink, mkdir), as a
// program killed at that moment leaves its files. Writes to standard
// output and error do not count. Armed through killedWritesArm(), which the
// child finds with dlsym(); with `logPath` each call counted is logged
// there ("<n> <call> <file>").

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// The number of the call to die on, counted from 1. With 0 or less no call matches, so the process
// runs on and its calls are only counted.
std::atomic<long> killAt{0};
// Calls counted since the last arming. Atomic, so that calls from several threads get distinct
// numbers and just one of them can equal killAt.
std::atomic<long> calls{0};
std::atomic<bool> armed{false};
int logFd = -1;

// Writes through the raw system call: the write() defined below would count the log's own lines
// and, while armed, come back here through hit().
void logLine(long n, const char* call, const char* what)
{
    char line[4200];
    const int length = std::snprintf(line, sizeof line, "%ld %s %s\n", n, call, what ? what : "");
    // snprintf returns the length the whole text needs, not what it stored. For a text of 5000 the
    // write is cut to the 4199 characters that are in the buffer.
    if (length > 0)
        ::syscall(SYS_write, logFd, line, size_t(length < int(sizeof line) ? length : int(sizeof line) - 1));
}

// Runs before the real call in each wrapper, so the call that matches killAt never reaches the
// file. Calls that fail afterwards are counted too. Callers give either a path or, with a null
// path, the descriptor to look the name up from.
void hit(const char* call, int fd, const char* path)
{
    if (!armed.load())
        return;
    const long n = ++calls;
    if (logFd >= 0) {
        char named[4096] = {0};
        if (!path && fd >= 0) {
            char link[64];
            std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
            const ssize_t got = ::readlink(link, named, sizeof named - 1);
            // readlink() adds no terminator and returns -1 on failure, which leaves an empty name
            // in the log.
            named[got > 0 ? got : 0] = 0;
            path = named;
        }
        // Logged before the kill, so the last line of the log names the call the process died on.
        logLine(n, call, path);
    }
    // SIGKILL can't be caught: no exit handlers run and no stdio buffers are flushed. With killAt
    // 3, calls 1 and 2 take effect and the third does not.
    if (n == killAt.load())
        ::syscall(SYS_kill, ::getpid(), SIGKILL);
}

template <typename F>
F real(const char* name)
{
    // RTLD_NEXT searches the libraries after this one. A default lookup could find the wrapper
    // itself, which would then call itself without end.
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

// O_TRUNC counts because it empties a file that exists. An open with O_WRONLY | O_APPEND alone is
// not counted, only the writes that follow it.
bool creates(int flags)
{
    return (flags & (O_CREAT | O_TRUNC)) != 0;
}

// The open takes a mode.
bool withMode(int flags)
{
    // O_TMPFILE contains the O_DIRECTORY bit, so all of its bits are compared: a test for any of
    // them would take a plain directory open for one with a mode.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

} // namespace

extern "C" {

// Starts a new count at each arming. Exported with a C name, so that dlsym() finds it unmangled.
__attribute__((visibility("default"))) void killedWritesArm(long at, const char* logPath)
{
    if (logPath && *logPath)
        logFd = int(::syscall(SYS_openat, AT_FDCWD, logPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    calls = 0;
    killAt = at;
    // Set last: a thread that sees it true also sees the log, the zeroed count and the new killAt.
    armed = true;
}

// Returns how many calls were counted since arming. After a run armed with 0, that is the highest
// number worth arming a later run of the same steps with.
__attribute__((visibility("default"))) long killedWritesDisarm()
{
    armed = false;
    return calls.load();
}

__attribute__((visibility("default"))) ssize_t write(int fd, const void* buffer, size_t bytes)
{
    if (fd > 2)
        hit("write", fd, nullptr);
    // Looked up at the first call and kept for the later ones, as in each wrapper below.
    static const auto next = real<ssize_t (*)(int, const void*, size_t)>("write");
    return next(fd, buffer, bytes);
}

__attribute__((visibility("default"))) ssize_t writev(int fd, const struct iovec* v, int n)
{
    if (fd > 2)
        hit("writev", fd, nullptr);
    static const auto next = real<ssize_t (*)(int, const struct iovec*, int)>("writev");
    return next(fd, v, n);
}

__attribute__((visibility("default"))) ssize_t pwrite(int fd, const void* buffer, size_t bytes, off_t at)
{
    hit("pwrite", fd, nullptr);
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return next(fd, buffer, bytes, at);
}

__attribute__((visibility("default"))) ssize_t pwrite64(int fd, const void* buffer, size_t bytes, off64_t at)
{
    // Logged under the same name as pwrite(), so the log reads alike whichever variant the program
    // was built to use.
    hit("pwrite", fd, nullptr);
    static const auto next = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return next(fd, buffer, bytes, at);
}

__attribute__((visibility("default"))) int ftruncate(int fd, off_t length)
{
    hit("ftruncate", fd, nullptr);
    static const auto next = real<int (*)(int, off_t)>("ftruncate");
    return next(fd, length);
}

__attribute__((visibility("default"))) int ftruncate64(int fd, off64_t length)
{
    hit("ftruncate", fd, nullptr);
    static const auto next = real<int (*)(int, off64_t)>("ftruncate64");
    return next(fd, length);
}

__attribute__((visibility("default"))) int fsync(int fd)
{
    hit("fsync", fd, nullptr);
    static const auto next = real<int (*)(int)>("fsync");
    return next(fd);
}

__attribute__((visibility("default"))) int fdatasync(int fd)
{
    hit("fdatasync", fd, nullptr);
    static const auto next = real<int (*)(int)>("fdatasync");
    return next(fd);
}

__attribute__((visibility("default"))) int unlink(const char* path)
{
    hit("unlink", -1, path);
    static const auto next = real<int (*)(const char*)>("unlink");
    return next(path);
}

__attribute__((visibility("default"))) int unlinkat(int dir, const char* path, int flags)
{
    // The path is logged as the caller gave it: a relative one is not resolved against `dir`.
    hit("unlinkat", -1, path);
    static const auto next = real<int (*)(int, const char*, int)>("unlinkat");
    return next(dir, path, flags);
}

__attribute__((visibility("default"))) int rename(const char* from, const char* to)
{
    // Of the two names the log gets the new one, as for the other renames and the links.
    hit("rename", -1, to);
    static const auto next = real<int (*)(const char*, const char*)>("rename");
    return next(from, to);
}

__attribute__((visibility("default"))) int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    hit("renameat", -1, to);
    static const auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
    return next(fromDir, from, toDir, to);
}

__attribute__((visibility("default"))) int renameat2(int fromDir, const char* from, int toDir, const char* to,
                                                     unsigned int flags)
{
    hit("renameat2", -1, to);
    static const auto next = real<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
    return next(fromDir, from, toDir, to, flags);
}

__attribute__((visibility("default"))) int link(const char* from, const char* to)
{
    hit("link", -1, to);
    static const auto next = real<int (*)(const char*, const char*)>("link");
    return next(from, to);
}

__attribute__((visibility("default"))) int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    hit("linkat", -1, to);
    static const auto next = real<int (*)(int, const char*, int, const char*, int)>("linkat");
    return next(fromDir, from, toDir, to, flags);
}

__attribute__((visibility("default"))) int mkdir(const char* path, mode_t mode)
{
    hit("mkdir", -1, path);
    static const auto next = real<int (*)(const char*, mode_t)>("mkdir");
    return next(path, mode);
}

__attribute__((visibility("default"))) int mkdirat(int dir, const char* path, mode_t mode)
{
    hit("mkdirat", -1, path);
    static const auto next = real<int (*)(int, const char*, mode_t)>("mkdirat");
    return next(dir, path, mode);
}

__attribute__((visibility("default"))) int open(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (withMode(flags)) {
        va_list args;
        va_start(args, flags);
        // Read only when the flags promise a mode, since fetching an argument that was not passed
        // is undefined. Otherwise the 0 is handed on and ignored.
        mode = mode_t(va_arg(args, int));
        va_end(args);
    }
    if (creates(flags))
        hit("open", -1, path);
    static const auto next = real<int (*)(const char*, int, ...)>("open");
    return next(path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (withMode(flags)) {
        va_list args;
        va_start(args, flags);
        mode = mode_t(va_arg(args, int));
        va_end(args);
    }
    if (creates(flags))
        hit("open", -1, path);
    static const auto next = real<int (*)(const char*, int, ...)>("open64");
    return next(path, flags, mode);
}

__attribute__((visibility("default"))) int openat(int dir, const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (withMode(flags)) {
        va_list args;
        va_start(args, flags);
        mode = mode_t(va_arg(args, int));
        va_end(args);
    }
    // An open that only reads, or that writes to a file without emptying it, passes through
    // uncounted.
    if (creates(flags))
        hit("openat", -1, path);
    static const auto next = real<int (*)(int, const char*, int, ...)>("openat");
    return next(dir, path, flags, mode);
}

__attribute__((visibility("default"))) int openat64(int dir, const char* path, int flags, ...)
{
    mode_t mode = 0;
    if (withMode(flags)) {
        va_list args;
        va_start(args, flags);
        mode = mode_t(va_arg(args, int));
        va_end(args);
    }
    if (creates(flags))
        hit("openat", -1, path);
    static const auto next = real<int (*)(int, const char*, int, ...)>("openat64");
    return next(dir, path, flags, mode);
}
}
