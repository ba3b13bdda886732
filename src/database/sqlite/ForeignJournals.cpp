#include "database/sqlite/ForeignJournals.h"

#include "core/HeldFolder.h"
#include "core/OwnFolder.h"

#include "database/sqlite/FileLooks.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteFileGuard.h"
#include "database/sqlite/StaleSuperJournals.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QtEndian>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
constexpr int kJournalHeader = 28;
constexpr quint32 kLargestSector = 0x10000;
constexpr quint32 kLargestPage = 65536;
// SQLite's lock byte: the page that holds it is never journaled.
constexpr quint64 kPendingByte = 0x40000000;
// How long the look waits for another connection's read lock to go.
constexpr int kLockTries = 50;
constexpr int kLockPauseMs = 20;

quint32 be32(const unsigned char* p)
{
    return qFromBigEndian<quint32>(p);
}

bool powerOfTwo(quint32 v)
{
    return v != 0 && (v & (v - 1)) == 0;
}

// A file's page size from its header (1 stands for 65536).
quint32 pageSizeOf(const unsigned char* header)
{
    const quint32 size = qFromBigEndian<quint16>(header + 16);
    return size == 1 ? kLargestPage : size;
}

bool readAt(int fd, void* buffer, qint64 bytes, qint64 offset)
{
    return ::pread(fd, buffer, size_t(bytes), off_t(offset)) == ssize_t(bytes);
}

enum class Verdict { NotPlayed, Belongs, Untied, Foreign };

bool sameBytes(const QByteArray& a, const QByteArray& b, int from, int to)
{
    return a.size() >= to && b.size() >= to && std::memcmp(a.constData() + from, b.constData() + from, size_t(to - from)) == 0;
}

// Whether the file's page 1 (`filePage`) follows from the journal's record
// of it (`recorded`, page 1 as it was before the journal's commit). Page 1
// is held by the b-tree for the whole transaction, so it is never spilled:
// only the commit writes it, and the commit raises the change counter.
// With the record's counter the file's page 1 is the one the journal began
// from, byte for byte. With the counter one higher the commit wrote its
// page 1 before it was cut off: what the commit computes (page count,
// free list, schema cookie, the schema's b-tree, the versions it writes)
// may differ, but never the bytes it cannot change (the magic, page size,
// reserved space, payload fractions, text encoding, the reserved zeros), and
// it writes the "valid for" number with the counter.
bool tiedByPageOne(const QByteArray& recorded, const QByteArray& filePage)
{
    if (recorded.size() < 100 || filePage.size() < 100)
        return false;
    const auto* record = reinterpret_cast<const unsigned char*>(recorded.constData());
    const auto* file = reinterpret_cast<const unsigned char*>(filePage.constData());
    const quint32 before = be32(record + 24);
    const quint32 counter = be32(file + 24);
    if (counter == before)
        return recorded == filePage;
    if (counter != before + 1)
        return false;
    return sameBytes(recorded, filePage, 0, 18) && sameBytes(recorded, filePage, 20, 24)
           && sameBytes(recorded, filePage, 56, 60) && sameBytes(recorded, filePage, 72, 92) && be32(file + 92) == counter;
}

// What SQLite's roll-back of the journal on `fd` (of `size` bytes) would
// do to the file with `filePage` (its page 1, `fileSize` bytes in all):
// play nothing, or play a journal that is or is not the file's, or one
// that nothing ties to it. The records are read as SQLite reads them: the
// header's sector and page sizes, each segment's record count and checksum
// seed, and a stop at the first record that is short, names page 0 or the
// lock page, or fails its checksum.
Verdict judge(int fd, qint64 size, const QByteArray& filePage, qint64 fileSize)
{
    const auto* header = reinterpret_cast<const unsigned char*>(filePage.constData());
    unsigned char first[kJournalHeader];
    if (size < kJournalHeader || !readAt(fd, first, kJournalHeader, 0)
        || std::memcmp(first, kJournalMagic, sizeof kJournalMagic) != 0)
        return Verdict::NotPlayed;
    const bool sqliteFile = fileSize >= 100 && FileLooks::isSqliteHeader(header);
    const quint32 sector = be32(first + 20);
    quint32 pageSize = be32(first + 24);
    if (pageSize == 0 && sqliteFile)
        pageSize = pageSizeOf(header);
    if (pageSize < 512 || pageSize > kLargestPage || !powerOfTwo(pageSize) || sector < 32 || sector > kLargestSector
        || !powerOfTwo(sector))
        return Verdict::NotPlayed;
    // A file that is no database holds no change of SQLite's.
    if (!sqliteFile || pageSizeOf(header) != pageSize)
        return Verdict::Foreign;
    const quint32 startPages = be32(first + 16);
    const quint32 lockPage = quint32(kPendingByte / pageSize) + 1;
    const qint64 record = qint64(pageSize) + 8;
    std::vector<unsigned char> page(pageSize);
    unsigned char* data = page.data();
    QByteArray pageOne;
    // Records SQLite would write into the file.
    qint64 played = 0;
    qint64 offset = 0;
    bool stopped = false;
    for (bool firstSegment = true; !stopped && pageOne.isEmpty(); firstSegment = false) {
        unsigned char segment[kJournalHeader];
        if (!firstSegment) {
            offset = (offset + sector - 1) / sector * sector;
            if (offset + sector > size || !readAt(fd, segment, 16, offset)
                || std::memcmp(segment, kJournalMagic, sizeof kJournalMagic) != 0)
                break;
        } else {
            std::memcpy(segment, first, kJournalHeader);
        }
        quint32 records = be32(segment + 8);
        const quint32 seed = be32(segment + 12);
        offset += sector;
        if (records == 0xffffffffu && firstSegment)
            records = quint32(qMax<qint64>(0, (size - sector) / record));
        for (quint32 n = 0; n < records; ++n) {
            unsigned char number[4];
            unsigned char sum[4];
            if (offset + record > size || !readAt(fd, number, 4, offset) || !readAt(fd, data, pageSize, offset + 4)
                || !readAt(fd, sum, 4, offset + 4 + pageSize)) {
                stopped = true;
                break;
            }
            offset += record;
            const quint32 pgno = be32(number);
            if (pgno == 0 || pgno == lockPage) {
                stopped = true;
                break;
            }
            if (pgno > startPages)
                continue;
            quint32 checksum = seed;
            for (qint64 i = qint64(pageSize) - 200; i > 0; i -= 200)
                checksum += data[i];
            if (checksum != be32(sum)) {
                stopped = true;
                break;
            }
            ++played;
            if (pgno == 1) {
                pageOne = QByteArray(reinterpret_cast<const char*>(data), int(pageSize));
                break;
            }
        }
    }
    if (!pageOne.isEmpty())
        return tiedByPageOne(pageOne, filePage) ? Verdict::Belongs : Verdict::Foreign;
    // Page 1 unchanged: its page count is the one the journal began from
    // (where a writer left it valid; else the file's size gives it).
    const quint32 counter = be32(header + 24);
    const quint32 counted = be32(header + 28);
    const quint64 pages = counted != 0 && be32(header + 92) == counter ? counted : quint64(fileSize) / pageSize;
    if (pages != startPages)
        return Verdict::Foreign;
    // The program's own commits journal page 1 when they raise the counter:
    // a journal that writes pages without it was cut off before that, and
    // the size is all that ties it to the file.
    return played > 0 ? Verdict::Untied : Verdict::Belongs;
}

// A name free in the folder held for a file set aside now.
QString freeLeaf(const HeldFolder& folder, const QString& stem, const QString& suffix)
{
    for (qint64 ms = QDateTime::currentMSecsSinceEpoch();; ++ms) {
        const QString name = QStringLiteral("%1-%2.db%3").arg(stem).arg(ms).arg(suffix);
        if (!folder.holds(name))
            return name;
    }
}

// A free name in `folder` for a file set aside now.
QString freeName(const QString& folder, const QString& stem, const QString& suffix)
{
    const HeldFolder held(folder);
    return held.filePath(freeLeaf(held, stem, suffix));
}

// The regular file at `path`, with its size; false for anything else.
bool regularFile(const QString& path, qint64* size)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    *size = qint64(st.st_size);
    return true;
}

// The first byte of the regular file at `path` (0 when there is none).
char firstByte(const QString& path)
{
    const int fd = FileLooks::openRegular(path);
    if (fd < 0)
        return 0;
    char byte = 0;
    if (::pread(fd, &byte, 1, 0) != 1)
        byte = 0;
    ::close(fd);
    return byte;
}

using Before = std::function<void(const ForeignJournals::SetAside&)>;

bool moveAside(ForeignJournals::Result& result, const QString& from, const QString& folder, const QString& stem,
               const QString& suffix, ForeignJournals::Why why, const Before& before, const QString& withSuffix = QString())
{
    // Archives is a folder of the program's own: nothing goes through a link
    // at its name.
    const QString made = OwnFolder::make(folder);
    const QString to = freeName(folder, stem, suffix);
    if (made.isEmpty() && before)
        before(ForeignJournals::SetAside{from, to, why,
                                         withSuffix.isEmpty() ? QString() : to.chopped(suffix.size()) + withSuffix});
    const QString moved = made.isEmpty() ? OwnFolder::moveInto(from, folder, QFileInfo(to).fileName()) : made;
    if (!moved.isEmpty()) {
        result.error = QStringLiteral("Could not move %1 to %2: %3")
                           .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), moved);
        return false;
    }
    result.setAside.append(ForeignJournals::SetAside{from, to, why, QString()});
    return true;
}

// The file's lock held through SQLite's own descriptor of it, so that the
// process's other connections keep theirs.
struct FileLock
{
    sqlite3* db = nullptr;
    sqlite3_file* file = nullptr;
    ~FileLock()
    {
        if (file && file->pMethods)
            file->pMethods->xUnlock(file, SQLITE_LOCK_NONE);
        sqlite3_close(db);
    }
    bool open(const QString& path)
    {
        SqliteConnection::prepareLibrary();
        const SqliteFileGuard::Watch watch;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE,
                            SqliteFileGuard::ownFilesVfs())
            != SQLITE_OK)
            return false;
        return sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file
               && file->pMethods;
    }
    bool lock(int level)
    {
        for (int i = 0; i < kLockTries; ++i) {
            const int rc = file->pMethods->xLock(file, level);
            if (rc == SQLITE_OK)
                return true;
            if (rc != SQLITE_BUSY)
                return false;
            QThread::msleep(kLockPauseMs);
        }
        return false;
    }
};

// The first `bytes` of the file, through SQLite's descriptor of it; zeros
// past its end.
bool readStart(sqlite3_file* file, QByteArray* out, int bytes)
{
    out->fill('\0', bytes);
    const int rc = file->pMethods->xRead(file, out->data(), bytes, 0);
    return rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ;
}

// The new file `name` in the folder held with the `size` bytes `read`
// gives, synced; an empty string, or why it failed (nothing is left at
// `name` then). `made` gets the file's id.
QString copyOut(const std::function<bool(char*, qint64, qint64)>& read, qint64 size, const HeldFolder& folder,
                const QString& name, HeldFolder::Id* made)
{
    constexpr qint64 kChunk = 1 << 20;
    qint64 at = 0;
    return folder.write(
        name,
        [&](char* buffer, qint64 max) -> qint64 {
            const qint64 bytes = qMin(qMin(max, kChunk), size - at);
            if (bytes > 0 && !read(buffer, bytes, at))
                return -1;
            at += bytes;
            return bytes;
        },
        made);
}

bool rollbackHeader(const unsigned char* header)
{
    return FileLooks::isSqliteHeader(header) && header[18] == 1 && header[19] == 1;
}

// A write-ahead log beside a file whose header says rollback, moved with
// its shared-memory file under the file's exclusive lock (a connection
// that has the log open holds the file's shared lock); false where a move
// failed.
bool setAsideOtherWal(ForeignJournals::Result& result, FileLock& lock, const QString& databasePath,
                      const QString& wal, const QString& folder, const Before& before)
{
    unsigned char header[100];
    qint64 size = 0;
    if (!FileLooks::readHeader(lock.db, "main", header, &size) || size < 100 || !rollbackHeader(header))
        return true;
    if (!lock.lock(SQLITE_LOCK_EXCLUSIVE)) {
        qWarning().noquote() << Q_FUNC_INFO << "A write-ahead log stands beside" << databasePath
                             << "in rollback mode, and the file's lock to move it cannot be taken: left as it is";
        return true;
    }
    qint64 bytes = 0;
    if (!regularFile(wal, &bytes) || bytes == 0)
        return true;
    const QString shm = databasePath + QStringLiteral("-shm");
    const bool withShm = regularFile(shm, &bytes);
    if (!moveAside(result, wal, folder, QStringLiteral("foreignWal"), QStringLiteral("-wal"),
                   ForeignJournals::Why::OtherWal, before, withShm ? QStringLiteral("-shm") : QString()))
        return false;
    ForeignJournals::SetAside& moved = result.setAside.last();
    const QString shmTo = moved.to.chopped(4) + QStringLiteral("-shm");
    if (!withShm)
        return true;
    const QString problem = OwnFolder::moveInto(shm, folder, QFileInfo(shmTo).fileName());
    if (!problem.isEmpty()) {
        result.error = QStringLiteral("Could not move %1 to %2: %3")
                           .arg(QDir::toNativeSeparators(shm), QDir::toNativeSeparators(shmTo), problem);
        return false;
    }
    moved.with = shmTo;
    return true;
}

// Copies of the file (through the lock's descriptor) and of its journal
// in `folder`, so that a play of the journal can be undone.
bool keepBeforePlay(ForeignJournals::Result& result, FileLock& lock, const QString& databasePath,
                    const QString& journal, int journalFd, qint64 journalSize, const QString& folder,
                    const Before& before)
{
    QString problem = OwnFolder::make(folder);
    // Both copies are made in the folder as it was opened here, and told
    // only where their paths reach them.
    const HeldFolder held(folder);
    if (problem.isEmpty())
        problem = held.problem();
    const QString name = problem.isEmpty() ? freeLeaf(held, QStringLiteral("beforeJournal"), QString()) : QString();
    const QString journalName = name + QStringLiteral("-journal");
    const QString to = problem.isEmpty() ? held.filePath(name) : QString();
    const QString journalTo = to + QStringLiteral("-journal");
    sqlite3_int64 size = 0;
    if (problem.isEmpty() && lock.file->pMethods->xFileSize(lock.file, &size) != SQLITE_OK)
        problem = QStringLiteral("its size cannot be read");
    if (problem.isEmpty() && before)
        before(ForeignJournals::SetAside{databasePath, to, ForeignJournals::Why::KeptBeforePlay, journalTo});
    HeldFolder::Id copy;
    HeldFolder::Id journalCopy;
    if (problem.isEmpty())
        problem = copyOut(
            [&lock](char* p, qint64 n, qint64 at) { return lock.file->pMethods->xRead(lock.file, p, int(n), at) == SQLITE_OK; },
            qint64(size), held, name, &copy);
    QString failed = databasePath;
    if (problem.isEmpty()) {
        problem = copyOut([journalFd](char* p, qint64 n, qint64 at) { return readAt(journalFd, p, n, at); }, journalSize,
                          held, journalName, &journalCopy);
        failed = journal;
        if (problem.isEmpty() && (!held.reaches(name, copy) || !held.reaches(journalName, journalCopy))) {
            problem = QStringLiteral("the folder was moved while the copies were made");
            failed = databasePath;
            held.remove(journalName, journalCopy);
        }
        if (!problem.isEmpty())
            held.remove(name, copy);
    }
    if (!problem.isEmpty()) {
        result.error = QStringLiteral("Could not keep a copy of %1 in %2 before its journal is played: %3")
                           .arg(QDir::toNativeSeparators(failed), QDir::toNativeSeparators(folder), problem);
        return false;
    }
    result.setAside.append(ForeignJournals::SetAside{databasePath, to, ForeignJournals::Why::KeptBeforePlay, journalTo});
    return true;
}

} // namespace

ForeignJournals::Result ForeignJournals::setAside(const QString& databasePath, const QString& folder,
                                                  const std::function<void(const SetAside&)>& before)
{
    Result result;
    const QString journal = databasePath + QStringLiteral("-journal");
    const QString wal = databasePath + QStringLiteral("-wal");
    qint64 fileSize = 0;
    struct stat st;
    const bool missing = ::lstat(QFile::encodeName(databasePath).constData(), &st) != 0 && errno == ENOENT;
    if (!missing && !regularFile(databasePath, &fileSize))
        return result;
    qint64 journalSize = 0;
    qint64 walSize = 0;
    const bool hotLooking = regularFile(journal, &journalSize) && journalSize > 0 && firstByte(journal) != 0;
    const bool walHolds = regularFile(wal, &walSize) && walSize > 0;
    if (!hotLooking && !walHolds)
        return result;

    FileLock lock;
    if (!missing) {
        // Another connection's write lock: its journal is under way.
        if (!lock.open(databasePath) || !lock.lock(SQLITE_LOCK_SHARED))
            return result;
        int reserved = 0;
        if (lock.file->pMethods->xCheckReservedLock(lock.file, &reserved) != SQLITE_OK || reserved)
            return result;
        if (!regularFile(databasePath, &fileSize))
            return result;
    }
    if (missing || fileSize == 0) {
        if (missing || lock.lock(SQLITE_LOCK_EXCLUSIVE)) {
            if (hotLooking && regularFile(journal, &journalSize) && journalSize > 0
                && !moveAside(result, journal, folder, QStringLiteral("orphanJournal"), QStringLiteral("-journal"),
                              Why::NoDatabase, before))
                return result;
            if (walHolds && regularFile(wal, &walSize) && walSize > 0)
                moveAside(result, wal, folder, QStringLiteral("orphanWal"), QStringLiteral("-wal"), Why::NoDatabase,
                          before);
        }
        return result;
    }
    if (walHolds && !setAsideOtherWal(result, lock, databasePath, wal, folder, before))
        return result;
    if (!hotLooking)
        return result;
    // A journal that names a super-journal no longer there belongs to a
    // commit that was made: SQLite plays nothing of it. One of that name
    // beside the file says the folder was moved in the middle of the
    // commit: without it SQLite would drop the journal unplayed.
    const QString super = StaleSuperJournals::namedBy(journal);
    if (!super.isEmpty() && !QFileInfo::exists(super)) {
        const QFileInfo named(super);
        qint64 bytes = 0;
        if (regularFile(QFileInfo(databasePath).absoluteDir().filePath(named.fileName()), &bytes))
            result.superJournalFolder = named.absolutePath();
        return result;
    }
    unsigned char header[100];
    qint64 size = 0;
    if (!FileLooks::readHeader(lock.db, "main", header, &size))
        return result;
    QByteArray pageOne;
    if (!readStart(lock.file, &pageOne, int(qMax<quint32>(100, pageSizeOf(header)))))
        return result;
    const int fd = FileLooks::openRegular(journal);
    if (fd < 0)
        return result;
    const auto closeJournal = qScopeGuard([fd] { ::close(fd); });
    struct stat opened;
    const Verdict verdict =
        ::fstat(fd, &opened) == 0 ? judge(fd, qint64(opened.st_size), pageOne, size) : Verdict::NotPlayed;
    if (verdict == Verdict::Belongs)
        result.ownHotJournal = true;
    if (verdict != Verdict::Foreign && verdict != Verdict::Untied)
        return result;
    // The file guard refuses a journal of another name or owner: nothing
    // is played, and the start stops on it.
    if (verdict == Verdict::Untied && (opened.st_nlink != 1 || opened.st_uid != ::geteuid()))
        return result;
    // Under the file's exclusive lock, as SQLite plays one: no other
    // connection begins a commit meanwhile.
    if (!lock.lock(SQLITE_LOCK_EXCLUSIVE)) {
        qWarning().noquote() << Q_FUNC_INFO << "A journal that is not tied to" << databasePath
                             << "stands beside it, and the file's lock to move or copy it cannot be taken: left as it is";
        // Never played before the file is kept.
        if (verdict == Verdict::Untied)
            result.error = QStringLiteral("Could not keep a copy of %1 before its journal is played: another "
                                          "connection holds the file")
                               .arg(QDir::toNativeSeparators(databasePath));
        return result;
    }
    if (FileLooks::idOf(journal) != FileLooks::Id{quint64(opened.st_dev), quint64(opened.st_ino)})
        return result;
    if (verdict == Verdict::Foreign)
        moveAside(result, journal, folder, QStringLiteral("foreignJournal"), QStringLiteral("-journal"),
                  Why::OtherFile, before);
    else if (keepBeforePlay(result, lock, databasePath, journal, fd, qint64(opened.st_size), folder, before))
        result.ownHotJournal = true;
    return result;
}

bool ForeignJournals::headerSaysRollback(const QString& databasePath)
{
    qint64 size = 0;
    if (!regularFile(databasePath, &size) || size < 100)
        return false;
    FileLock lock;
    unsigned char header[100];
    return lock.open(databasePath) && FileLooks::readHeader(lock.db, "main", header, &size) && size >= 100
           && rollbackHeader(header);
}
