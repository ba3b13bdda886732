/*
 * Puts a shell in front of another SQLite file object and passes each file operation on to it. The
 * shell and the real file share one block of memory, the real one starting kShellBytes after the
 * shell. SQLite calls through the method table that forwarding() builds, and each entry finds the
 * real file from the shell it is given. versionOf() gives the table version that fits the real
 * file.
 */
#include "database/sqlite/WrappedFile.h"

#include <algorithm>

// (Named inside: the unity build puts other files' own names beside these.)
namespace {
namespace wrappedfile {

const sqlite3_io_methods& of(sqlite3_file* real)
{
    // Needs an open real file: its pMethods is followed without a check.
    return *real->pMethods;
}

int close(sqlite3_file* file)
{
    sqlite3_file* real = WrappedFile::realIn(file);
    return of(real).xClose(real);
}

} // namespace wrappedfile
} // namespace

WrappedFile::WrappedFile(sqlite3_file* real)
    : real_(real)
{
    // SQLite takes a file with null pMethods as not open and will not call xClose on it, so a
    // failed open needs no close. The table must be set once the real file is open.
    pMethods = nullptr;
}

sqlite3_file* WrappedFile::realIn(sqlite3_file* file)
{
    // The cast to char* makes the offset count in bytes, not in whole sqlite3_file objects.
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kShellBytes);
}

int WrappedFile::versionOf(const sqlite3_file* real)
{
    // Keeps the version within what forwarding() can fill: 4 becomes 3, and 0 becomes 1.
    return std::min(3, std::max(1, real->pMethods->iVersion));
}

sqlite3_io_methods WrappedFile::forwarding(int version)
{
    using wrappedfile::of;
    // Zeroed first, so the methods above `version` stay null. `version` must not exceed the real
    // file's, or an entry would call a method the real table lacks.
    sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = wrappedfile::close;
    // The lambdas capture nothing, as they must to become plain C function pointers; the file
    // argument is their one way to the real file.
    m.xRead = [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 at) {
        return of(realOf(f)).xRead(realOf(f), buffer, amount, at);
    };
    m.xWrite = [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 at) {
        return of(realOf(f)).xWrite(realOf(f), buffer, amount, at);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) { return of(realOf(f)).xTruncate(realOf(f), size); };
    m.xSync = [](sqlite3_file* f, int flags) { return of(realOf(f)).xSync(realOf(f), flags); };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) { return of(realOf(f)).xFileSize(realOf(f), size); };
    m.xLock = [](sqlite3_file* f, int lock) { return of(realOf(f)).xLock(realOf(f), lock); };
    m.xUnlock = [](sqlite3_file* f, int lock) { return of(realOf(f)).xUnlock(realOf(f), lock); };
    m.xCheckReservedLock = [](sqlite3_file* f, int* reserved) {
        return of(realOf(f)).xCheckReservedLock(realOf(f), reserved);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) { return of(realOf(f)).xFileControl(realOf(f), op, arg); };
    // The real file's sector size and device traits are reported unchanged, since SQLite plans its
    // journal writes and syncs by them.
    m.xSectorSize = [](sqlite3_file* f) { return of(realOf(f)).xSectorSize(realOf(f)); };
    m.xDeviceCharacteristics = [](sqlite3_file* f) { return of(realOf(f)).xDeviceCharacteristics(realOf(f)); };
    // Shared memory methods, which WAL mode uses, came with version 2.
    if (version >= 2) {
        m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            return of(realOf(f)).xShmMap(realOf(f), region, size, extend, out);
        };
        m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return of(realOf(f)).xShmLock(realOf(f), offset, n, flags);
        };
        m.xShmBarrier = [](sqlite3_file* f) { of(realOf(f)).xShmBarrier(realOf(f)); };
        m.xShmUnmap = [](sqlite3_file* f, int deleteFlag) { return of(realOf(f)).xShmUnmap(realOf(f), deleteFlag); };
    }
    // Memory-mapped reads came with version 3. A page fetched from the real file is also released
    // to it, so its count of pages in use stays right.
    if (version >= 3) {
        m.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int amount, void** out) {
            return of(realOf(f)).xFetch(realOf(f), at, amount, out);
        };
        m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* page) {
            return of(realOf(f)).xUnfetch(realOf(f), at, page);
        };
    }
    // Returned by value: files hold only a pointer to their table, so the caller must keep the
    // copy alive until the last of them is closed.
    return m;
}
