#include "database/sqlite/ForeignJournals.h"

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
#include <QThread>
#include <QtEndian>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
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

enum class Verdict { NotPlayed, Belongs, Foreign };

// What SQLite's roll-back of the journal on `fd` (of `size` bytes) would
// do to the file with `header` (its first 100 bytes, `fileSize` bytes in
// all): play nothing, or play a journal that is or is not the file's. The
// records are read as SQLite reads them: the header's sector and page
// sizes, each segment's record count and checksum seed, and a stop at the
// first record that is short, names page 0 or the lock page, or fails its
// checksum.
Verdict judge(int fd, qint64 size, const unsigned char* header, qint64 fileSize)
{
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
            if (pgno == 1) {
                pageOne = QByteArray(reinterpret_cast<const char*>(data), 100);
                break;
            }
        }
    }
    const quint32 counter = be32(header + 24);
    if (!pageOne.isEmpty()) {
        const quint32 before = be32(reinterpret_cast<const unsigned char*>(pageOne.constData()) + 24);
        return counter == before || counter == before + 1 ? Verdict::Belongs : Verdict::Foreign;
    }
    // Page 1 unchanged: its page count is the one the journal began from
    // (where a writer left it valid; else the file's size gives it).
    const quint32 counted = be32(header + 28);
    const quint64 pages = counted != 0 && be32(header + 92) == counter ? counted : quint64(fileSize) / pageSize;
    return pages == startPages ? Verdict::Belongs : Verdict::Foreign;
}

// A free name in `folder` for a file set aside now.
QString freeName(const QString& folder, const QString& stem, const QString& suffix)
{
    const QDir dir(folder);
    for (qint64 ms = QDateTime::currentMSecsSinceEpoch();; ++ms) {
        const QString path = dir.filePath(QStringLiteral("%1-%2.db%3").arg(stem).arg(ms).arg(suffix));
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
            return path;
    }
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

bool moveAside(ForeignJournals::Result& result, const QString& from, const QString& folder, const QString& stem,
               const QString& suffix, ForeignJournals::Why why)
{
    // Archives is a folder of the program's own: nothing goes through a link
    // at its name.
    const QString made = OwnFolder::make(folder);
    const QString to = freeName(folder, stem, suffix);
    const QString moved = made.isEmpty() ? OwnFolder::moveInto(from, folder, QFileInfo(to).fileName()) : made;
    if (!moved.isEmpty()) {
        result.error = QStringLiteral("Could not move %1 to %2: %3")
                           .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), moved);
        return false;
    }
    result.setAside.append(ForeignJournals::SetAside{from, to, why});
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

} // namespace

ForeignJournals::Result ForeignJournals::setAside(const QString& databasePath, const QString& folder)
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
                              Why::NoDatabase))
                return result;
            if (walHolds && regularFile(wal, &walSize) && walSize > 0)
                moveAside(result, wal, folder, QStringLiteral("orphanWal"), QStringLiteral("-wal"), Why::NoDatabase);
        }
        return result;
    }
    if (!hotLooking)
        return result;
    // A journal that names a super-journal no longer there belongs to a
    // commit that was made: SQLite plays nothing of it.
    const QString super = StaleSuperJournals::namedBy(journal);
    if (!super.isEmpty() && !QFileInfo::exists(super))
        return result;
    unsigned char header[100];
    qint64 size = 0;
    if (!FileLooks::readHeader(lock.db, "main", header, &size))
        return result;
    const int fd = FileLooks::openRegular(journal);
    if (fd < 0)
        return result;
    struct stat opened;
    const Verdict verdict =
        ::fstat(fd, &opened) == 0 ? judge(fd, qint64(opened.st_size), header, size) : Verdict::NotPlayed;
    ::close(fd);
    if (verdict == Verdict::Belongs)
        result.ownHotJournal = true;
    if (verdict != Verdict::Foreign)
        return result;
    // Under the file's exclusive lock, as SQLite plays one: no other
    // connection begins a commit meanwhile.
    if (!lock.lock(SQLITE_LOCK_EXCLUSIVE)) {
        qWarning().noquote() << Q_FUNC_INFO << "A journal of another file stands beside" << databasePath
                             << "and the file's lock to move it cannot be taken: left as it is";
        return result;
    }
    if (FileLooks::idOf(journal) == FileLooks::Id{quint64(opened.st_dev), quint64(opened.st_ino)})
        moveAside(result, journal, folder, QStringLiteral("foreignJournal"), QStringLiteral("-journal"),
                  Why::OtherFile);
    return result;
}
