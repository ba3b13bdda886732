#include "database/sqlite/ForeignJournals.h"

#include "core/HeldFolder.h"

#include "database/sqlite/BuildRoom.h"
#include "database/sqlite/FileLooks.h"
#include "database/sqlite/KeptNames.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteFileGuard.h"
#include "database/sqlite/StaleSuperJournals.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QThread>
#include <QtEndian>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>
#include <fcntl.h>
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

// Untied: no record of page 1; UntiedCounter: one of page 1 a change
// counter below the file's.
enum class Verdict { NotPlayed, Belongs, Untied, UntiedCounter, Foreign };

// What the journal's record of page 1 (`recorded`, page 1 as it was before
// the journal's commit) says of the file with `filePage` as its page 1.
// Only the record's own page 1, byte for byte, ties the journal to the
// file. With the counter one higher the file may be the one whose commit
// was cut off after it wrote page 1, or any other file one commit past the
// record (a copy parted from it, another program's database): nothing
// tells them apart, so the play is kept and checked. Any other counter is
// another file's.
Verdict byPageOne(const QByteArray& recorded, const QByteArray& filePage)
{
    if (recorded.size() < 100 || filePage.size() < 100)
        return Verdict::Foreign;
    const quint32 before = be32(reinterpret_cast<const unsigned char*>(recorded.constData()) + 24);
    const quint32 counter = be32(reinterpret_cast<const unsigned char*>(filePage.constData()) + 24);
    if (counter == before)
        return recorded == filePage ? Verdict::Belongs : Verdict::Foreign;
    return counter == before + 1 ? Verdict::UntiedCounter : Verdict::Foreign;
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
        return byPageOne(pageOne, filePage);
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

// A base "<stem>-<ms>" free in the folder held for files set aside now:
// none of its names with `suffixes`, whole or passing, stands.
QString freeBase(const HeldFolder& folder, const QString& stem, const QStringList& suffixes)
{
    for (qint64 ms = QDateTime::currentMSecsSinceEpoch();; ++ms) {
        const QString base = QStringLiteral("%1-%2").arg(stem).arg(ms);
        bool free = true;
        for (const QString& suffix : suffixes)
            free = free && !folder.holds(base + suffix) && !folder.holds(HeldFolder::passingName(base + suffix));
        if (free)
            return base;
    }
}

// What is kept beside a copy of `base`, for SQLite's `suffix` of it.
QString besideName(const QString& base, const QString& suffix)
{
    return KeptNames::beside(base, suffix);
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

// Moves `from` into the folder held under `name`, told only where it
// stands at the folder's path (else it goes back where it was); empty, or
// why not.
QString moveInto(const HeldFolder& folder, const QString& from, const QString& name)
{
    QString moved = folder.moveIn(from, name);
    if (moved.isEmpty() && !folder.reaches(name, folder.idOf(name))) {
        folder.moveOut(name, from);
        moved = QStringLiteral("%1 was moved meanwhile").arg(QDir::toNativeSeparators(folder.path()));
    }
    return moved;
}

bool moveAside(ForeignJournals::Result& result, const QString& from, const HeldFolder& folder, const QString& stem,
               const QString& suffix, ForeignJournals::Why why, const Before& before, const QString& withSuffix = QString())
{
    // Archives is a folder of the program's own, held from the start's
    // look on: nothing goes through a link at its name.
    QStringList suffixes{besideName(QString(), suffix)};
    if (!withSuffix.isEmpty())
        suffixes << besideName(QString(), withSuffix);
    const QString base = folder.isOpen() ? freeBase(folder, stem, suffixes) : QString();
    const QString name = besideName(base, suffix);
    const QString to = folder.filePath(name);
    if (folder.isOpen() && before)
        before(ForeignJournals::SetAside{from, to, why,
                                         withSuffix.isEmpty() ? QString() : folder.filePath(besideName(base, withSuffix)),
                                         QString()});
    const QString moved = folder.isOpen() ? moveInto(folder, from, name) : folder.problem();
    if (!moved.isEmpty()) {
        result.error = QStringLiteral("Could not move %1 to %2: %3")
                           .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), moved);
        return false;
    }
    result.setAside.append(ForeignJournals::SetAside{from, to, why, QString(), QString()});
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

// What a copy reads or writes at a time: SQLite's descriptor of a file
// takes no more than 128 KiB a call.
constexpr qint64 kChunk = 1 << 16;

// The new file `name` in the folder held with the `size` bytes `read`
// gives, synced and made whole (or left under its passing name with
// `passing`); an empty string, or why it failed (nothing is left then).
// `made` gets the file's id.
QString copyOut(const std::function<bool(char*, qint64, qint64)>& read, qint64 size, const HeldFolder& folder,
                const QString& name, HeldFolder::Id* made, bool passing = false)
{
    qint64 at = 0;
    const HeldFolder::Source next = [&](char* buffer, qint64 max) -> qint64 {
        const qint64 bytes = qMin(qMin(max, kChunk), size - at);
        if (bytes > 0 && !read(buffer, bytes, at))
            return -1;
        at += bytes;
        return bytes;
    };
    return passing ? folder.writePassing(name, next, made) : folder.write(name, next, made);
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
                      const QString& wal, const HeldFolder& folder, const Before& before)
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
    const QString shmName = besideName(QFileInfo(moved.to).completeBaseName(), QStringLiteral("-shm"));
    const QString shmTo = folder.filePath(shmName);
    if (!withShm)
        return true;
    const QString problem = moveInto(folder, shm, shmName);
    if (!problem.isEmpty()) {
        result.error = QStringLiteral("Could not move %1 to %2: %3")
                           .arg(QDir::toNativeSeparators(shm), QDir::toNativeSeparators(shmTo), problem);
        return false;
    }
    moved.with = shmTo;
    return true;
}

// A file kept beside the database's copy: a descriptor to read it from,
// its size, and the suffix its copy takes after the copy's name.
struct Beside
{
    QString path;
    int fd = -1;
    qint64 size = 0;
    QString suffix;
};

// Why the copies of `needed` bytes do not fit in `folder`; empty where
// they do (or its free bytes cannot be read).
QString noRoom(const QString& folder, qint64 needed)
{
    const qint64 free = BuildRoom::freeBytes(folder);
    if (free < 0 || free >= needed)
        return QString();
    const QLocale locale;
    return QStringLiteral("the disk is full: the copy needs %1 of room, and %2 is free")
        .arg(locale.formattedDataSize(needed), locale.formattedDataSize(free));
}

QString keptWhat(ForeignJournals::Why why)
{
    return why == ForeignJournals::Why::KeptBeforeCheckpoint ? QStringLiteral("its write-ahead log")
                                                             : QStringLiteral("its journal");
}

// Copies of the file (through the lock's descriptor) and of what stands
// beside it in `folder`, so that a play of its journal (or log) can be
// undone. Nothing is copied where the copies do not fit.
bool keepBeforePlay(ForeignJournals::Result& result, FileLock& lock, const QString& databasePath,
                    ForeignJournals::Why why, const QVector<Beside>& besides, const HeldFolder& held,
                    const Before& before)
{
    // The copies are made in the folder held, and told only where their
    // paths reach them.
    const QString folder = held.path();
    QString problem = held.problem();
    const QString stem =
        why == ForeignJournals::Why::KeptBeforeCheckpoint ? QStringLiteral("beforeWal") : QStringLiteral("beforeJournal");
    QStringList suffixes{QStringLiteral(".db")};
    for (const Beside& beside : besides)
        suffixes << besideName(QString(), beside.suffix);
    const QString base = problem.isEmpty() ? freeBase(held, stem, suffixes) : QString();
    const QString name = base + QStringLiteral(".db");
    const QString to = problem.isEmpty() ? held.filePath(name) : QString();
    sqlite3_int64 size = 0;
    if (problem.isEmpty() && lock.file->pMethods->xFileSize(lock.file, &size) != SQLITE_OK)
        problem = QStringLiteral("its size cannot be read");
    qint64 needed = qint64(size);
    for (const Beside& beside : besides)
        needed += beside.size;
    if (problem.isEmpty())
        problem = noRoom(folder, needed);
    ForeignJournals::SetAside kept{databasePath, to, why, QString(), QString()};
    if (!besides.isEmpty())
        kept.with = held.filePath(besideName(base, besides.at(0).suffix));
    if (besides.size() > 1)
        kept.also = held.filePath(besideName(base, besides.at(1).suffix));
    if (problem.isEmpty() && before)
        before(kept);
    // What was made, by name and id, to go again where a later copy fails.
    // The copy of the file keeps its passing name until what goes beside
    // it is whole: what a keep cut off leaves is known by that name.
    QVector<QPair<QString, HeldFolder::Id>> made;
    QString failed = databasePath;
    HeldFolder::Id copy;
    if (problem.isEmpty())
        problem = copyOut(
            [&lock](char* p, qint64 n, qint64 at) { return lock.file->pMethods->xRead(lock.file, p, int(n), at) == SQLITE_OK; },
            qint64(size), held, name, &copy, true);
    const HeldFolder::Id fileCopy = copy;
    for (const Beside& beside : besides) {
        if (!problem.isEmpty())
            break;
        failed = beside.path;
        const int fd = beside.fd;
        const QString besideCopy = besideName(base, beside.suffix);
        problem = copyOut([fd](char* p, qint64 n, qint64 at) { return readAt(fd, p, n, at); }, beside.size, held,
                          besideCopy, &copy);
        if (problem.isEmpty())
            made.append({besideCopy, copy});
    }
    if (problem.isEmpty()) {
        failed = databasePath;
        problem = held.wholeAs(name, fileCopy);
    }
    if (problem.isEmpty()) {
        made.append({name, fileCopy});
        for (const auto& one : qAsConst(made)) {
            if (!held.reaches(one.first, one.second)) {
                problem = QStringLiteral("the folder was moved while the copies were made");
                break;
            }
        }
    }
    if (!problem.isEmpty()) {
        held.remove(HeldFolder::passingName(name), fileCopy);
        for (const auto& one : qAsConst(made))
            held.remove(one.first, one.second);
        // A write the disk had no room for says so, with the room needed.
        const QString room = to.isEmpty() ? QString() : noRoom(folder, needed);
        if (!room.isEmpty())
            problem = room;
        result.error = QStringLiteral("Could not keep a copy of %1 in %2 before %3 is played: %4")
                           .arg(QDir::toNativeSeparators(failed), QDir::toNativeSeparators(folder), keptWhat(why),
                                problem);
        return false;
    }
    result.setAside.append(kept);
    result.untied = true;
    return true;
}

// The regular file at `path` opened for reading, with its size; -1 for none.
int openBeside(const QString& path, qint64* size)
{
    const int fd = FileLooks::openRegular(path);
    struct stat st;
    if (fd >= 0 && ::fstat(fd, &st) == 0) {
        *size = qint64(st.st_size);
        return fd;
    }
    if (fd >= 0)
        ::close(fd);
    return -1;
}

// A write-ahead log beside a file whose header says WAL: this program never
// leaves kelm.db in WAL mode, and nothing in a log ties it to its file. The
// file, the log and its shared-memory file are kept (under the file's
// exclusive lock: no connection has the log open) before SQLite reads
// through the log and sets the file back; false where they could not be.
bool keepUntiedWal(ForeignJournals::Result& result, FileLock& lock, const QString& databasePath, const QString& wal,
                   const HeldFolder& folder, const Before& before)
{
    unsigned char header[100];
    qint64 size = 0;
    if (!FileLooks::readHeader(lock.db, "main", header, &size) || size < 100 || !FileLooks::isSqliteHeader(header)
        || header[18] != 2 || header[19] != 2)
        return true;
    if (!lock.lock(SQLITE_LOCK_EXCLUSIVE)) {
        result.error = QStringLiteral("Could not keep a copy of %1 before its write-ahead log is played: another "
                                      "connection holds the file")
                           .arg(QDir::toNativeSeparators(databasePath));
        return false;
    }
    QVector<Beside> besides;
    Beside log{wal, -1, 0, QStringLiteral("-wal")};
    log.fd = openBeside(wal, &log.size);
    if (log.fd < 0 || log.size == 0) {
        if (log.fd >= 0)
            ::close(log.fd);
        return true;
    }
    besides << log;
    Beside shm{databasePath + QStringLiteral("-shm"), -1, 0, QStringLiteral("-shm")};
    shm.fd = openBeside(shm.path, &shm.size);
    if (shm.fd >= 0)
        besides << shm;
    const bool kept = keepBeforePlay(result, lock, databasePath, ForeignJournals::Why::KeptBeforeCheckpoint, besides,
                                     folder, before);
    for (const Beside& beside : qAsConst(besides))
        ::close(beside.fd);
    return kept;
}

using Read = std::function<bool(char*, qint64, qint64)>;

// SHA-256 of the `size` bytes `read` gives, in hex; empty where a read
// fails.
QByteArray hashOf(const Read& read, qint64 size)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(int(qMin(qMax<qint64>(size, 1), kChunk)), '\0');
    for (qint64 at = 0; at < size; at += kChunk) {
        const qint64 bytes = qMin(kChunk, size - at);
        if (!read(buffer.data(), bytes, at))
            return QByteArray();
        hash.addData(buffer.constData(), int(bytes));
    }
    return hash.result().toHex();
}

// What a put-back cut off leaves: the file's size between the copy's and
// its own before, and each stretch of it the copy's bytes or its own
// before (as the copy of it then, `recorded.played`, holds them). Empty
// where the file (`fileSize` bytes `readFile` gives) is that, else how it
// is not.
QString notLeftByPutBack(const HeldFolder& held, const Read& readFile, qint64 fileSize, const Read& readKept,
                         qint64 keptSize, const ForeignJournals::Recorded& recorded)
{
    const QString other = QStringLiteral("it is not as the put-back that was cut off left it");
    if (fileSize < qMin(keptSize, recorded.playedSize) || fileSize > qMax(keptSize, recorded.playedSize))
        return other;
    // The file as it was, where its copy is as recorded.
    int played = -1;
    if (!recorded.played.isEmpty()) {
        // Only a copy in the folder held, read through it.
        if (QDir::cleanPath(QFileInfo(recorded.played).absolutePath())
            == QDir::cleanPath(QFileInfo(held.path()).absoluteFilePath()))
            played = held.openFile(QFileInfo(recorded.played).fileName());
        struct stat st;
        const Read readPlayed = [played](char* p, qint64 n, qint64 at) { return readAt(played, p, n, at); };
        if (played >= 0
            && (::fstat(played, &st) != 0 || qint64(st.st_size) != recorded.playedSize
                || hashOf(readPlayed, recorded.playedSize) != recorded.playedHash)) {
            ::close(played);
            played = -1;
        }
    }
    const auto closePlayed = qScopeGuard([played] {
        if (played >= 0)
            ::close(played);
    });
    // A write cut off by a kill stops at a page of the system's.
    constexpr qint64 kStretch = 512;
    QByteArray file(int(kChunk), '\0');
    QByteArray copy(int(kChunk), '\0');
    QByteArray before(int(kChunk), '\0');
    bool mixed = true;
    for (qint64 at = 0; at < fileSize && mixed; at += kChunk) {
        const qint64 bytes = qMin(kChunk, fileSize - at);
        const qint64 copied = qBound<qint64>(0, keptSize - at, bytes);
        const qint64 was = played >= 0 ? qBound<qint64>(0, recorded.playedSize - at, bytes) : 0;
        if (!readFile(file.data(), bytes, at) || (copied > 0 && !readKept(copy.data(), copied, at))
            || (was > 0 && !readAt(played, before.data(), was, at)))
            return QStringLiteral("it cannot be read");
        for (qint64 from = 0; from < bytes && mixed; from += kStretch) {
            const qint64 n = qMin(kStretch, bytes - from);
            const char* at = file.constData() + from;
            mixed = (from + n <= copied && std::memcmp(at, copy.constData() + from, size_t(n)) == 0)
                    || (from + n <= was && std::memcmp(at, before.constData() + from, size_t(n)) == 0);
        }
    }
    if (mixed || hashOf(readFile, fileSize) == recorded.playedHash)
        return QString();
    return other;
}


} // namespace

ForeignJournals::Result ForeignJournals::setAside(const QString& databasePath, const HeldFolder& folder,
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
    if (walHolds
        && (!setAsideOtherWal(result, lock, databasePath, wal, folder, before)
            || !keepUntiedWal(result, lock, databasePath, wal, folder, before)))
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
    const bool untied = verdict == Verdict::Untied || verdict == Verdict::UntiedCounter;
    if (verdict != Verdict::Foreign && !untied)
        return result;
    // The file guard refuses a journal of another name or owner: nothing
    // is played, and the start stops on it.
    if (untied && (opened.st_nlink != 1 || opened.st_uid != ::geteuid()))
        return result;
    // Under the file's exclusive lock, as SQLite plays one: no other
    // connection begins a commit meanwhile.
    if (!lock.lock(SQLITE_LOCK_EXCLUSIVE)) {
        qWarning().noquote() << Q_FUNC_INFO << "A journal that is not tied to" << databasePath
                             << "stands beside it, and the file's lock to move or copy it cannot be taken: left as it is";
        // Never played before the file is kept.
        if (untied)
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
    else
        keepBeforePlay(result, lock, databasePath,
                       verdict == Verdict::UntiedCounter ? Why::KeptCounterAhead : Why::KeptBeforePlay,
                       {Beside{journal, fd, qint64(opened.st_size), QStringLiteral("-journal")}}, folder, before);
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

ForeignJournals::PutBack ForeignJournals::putBack(const QString& databasePath, const HeldFolder& held,
                                                  const QString& kept, bool keepPlayed, const Recorded& recorded,
                                                  const std::function<void(const PutBack&)>& before)
{
    PutBack done;
    const QString folder = held.path();
    // Only a copy in the folder held, read through it.
    const int in = QDir::cleanPath(QFileInfo(kept).absolutePath()) == QDir::cleanPath(QFileInfo(folder).absoluteFilePath())
                       ? held.openFile(QFileInfo(kept).fileName())
                       : -1;
    const auto closeKept = qScopeGuard([in] {
        if (in >= 0)
            ::close(in);
    });
    struct stat st;
    if (in < 0 || ::fstat(in, &st) != 0) {
        done.error = QStringLiteral("Could not put %1 back from %2: the copy cannot be read")
                         .arg(QDir::toNativeSeparators(databasePath), QDir::toNativeSeparators(kept));
        return done;
    }
    const qint64 size = qint64(st.st_size);
    FileLock lock;
    // Under the file's exclusive lock, as SQLite writes it.
    if (!lock.open(databasePath) || !lock.lock(SQLITE_LOCK_SHARED) || !lock.lock(SQLITE_LOCK_EXCLUSIVE)) {
        done.error = QStringLiteral("Could not put %1 back from %2: another connection holds the file")
                         .arg(QDir::toNativeSeparators(databasePath), QDir::toNativeSeparators(kept));
        return done;
    }
    const auto notAsRecorded = [&done, &databasePath, &kept](const QString& why) {
        done.error = QStringLiteral("Could not put %1 back from %2: %3")
                         .arg(QDir::toNativeSeparators(databasePath), QDir::toNativeSeparators(kept), why);
        done.notAsRecorded = true;
        return done;
    };
    // The file locked, as the descriptor SQLite writes through says.
    if (!recorded.file.isNull()) {
        FileId locked = SqliteFileGuard::idOf(lock.file);
        if (locked.isNull())
            locked = FileLooks::idOf(databasePath);
        if (locked != recorded.file)
            return notAsRecorded(QStringLiteral("it is another file than the one kept before the play"));
    }
    const Read readFile = [&lock](char* p, qint64 n, qint64 at) {
        return lock.file->pMethods->xRead(lock.file, p, int(n), at) == SQLITE_OK;
    };
    const Read readKept = [in](char* p, qint64 n, qint64 at) { return readAt(in, p, n, at); };
    if (recorded.keptHash.isEmpty() || size != recorded.keptSize || hashOf(readKept, size) != recorded.keptHash)
        return notAsRecorded(QStringLiteral("the copy is not as it was kept"));
    sqlite3_int64 fileSize = 0;
    if (lock.file->pMethods->xFileSize(lock.file, &fileSize) != SQLITE_OK) {
        done.error = QStringLiteral("Could not put %1 back from %2: its size cannot be read")
                         .arg(QDir::toNativeSeparators(databasePath), QDir::toNativeSeparators(kept));
        return done;
    }
    if (recorded.playedSize >= 0) {
        const QString why = notLeftByPutBack(held, readFile, qint64(fileSize), readKept, size, recorded);
        if (!why.isEmpty())
            return notAsRecorded(why);
        done.playedSize = recorded.playedSize;
        done.playedHash = recorded.playedHash;
    } else {
        done.playedSize = qint64(fileSize);
        done.playedHash = hashOf(readFile, done.playedSize);
        if (done.playedHash.isEmpty()) {
            done.error = QStringLiteral("Could not put %1 back from %2: it cannot be read")
                             .arg(QDir::toNativeSeparators(databasePath), QDir::toNativeSeparators(kept));
            return done;
        }
    }
    QString problem;
    if (keepPlayed) {
        problem = held.problem();
        const QString name = problem.isEmpty()
                                 ? freeBase(held, QStringLiteral("playedJournal"), {QStringLiteral(".db")})
                                       + QStringLiteral(".db")
                                 : QString();
        const QString played = held.filePath(name);
        if (problem.isEmpty())
            problem = noRoom(folder, qint64(fileSize));
        if (problem.isEmpty() && before) {
            PutBack told = done;
            told.played = played;
            before(told);
        }
        HeldFolder::Id copy;
        if (problem.isEmpty())
            problem = copyOut(readFile, qint64(fileSize), held, name, &copy);
        if (problem.isEmpty() && !held.reaches(name, copy)) {
            held.remove(name, copy);
            problem = QStringLiteral("the folder was moved while the copy was made");
        }
        if (problem.isEmpty()) {
            done.played = played;
        } else {
            const QString room = noRoom(folder, qint64(fileSize));
            done.error = QStringLiteral("Could not keep a copy of %1 in %2 before it is put back: %3")
                             .arg(QDir::toNativeSeparators(databasePath), QDir::toNativeSeparators(folder),
                                  room.isEmpty() ? problem : room);
            return done;
        }
    } else if (before) {
        before(done);
    }
    // The system's word for a failed write, as the file guard kept it.
    const auto writeFailed = [&lock] {
        const int error = SqliteFileGuard::lastErrorOf(lock.file);
        return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("the write failed");
    };
    // The copy's bytes over the file's, then its length: the file it was,
    // byte for byte.
    QByteArray buffer(int(qMin(qMax<qint64>(size, 1), kChunk)), '\0');
    for (qint64 at = 0; at < size && problem.isEmpty(); at += kChunk) {
        const qint64 bytes = qMin(kChunk, size - at);
        if (!readAt(in, buffer.data(), bytes, at))
            problem = QStringLiteral("the copy cannot be read");
        else if (lock.file->pMethods->xWrite(lock.file, buffer.constData(), int(bytes), at) != SQLITE_OK)
            problem = writeFailed();
    }
    if (problem.isEmpty() && (lock.file->pMethods->xTruncate(lock.file, size) != SQLITE_OK
                              || lock.file->pMethods->xSync(lock.file, SQLITE_SYNC_NORMAL) != SQLITE_OK))
        problem = writeFailed();
    // A log the put-back file would read through goes (it is kept beside
    // the copy).
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString beside = databasePath + QLatin1String(suffix);
        qint64 bytes = 0;
        if (problem.isEmpty() && regularFile(beside, &bytes) && !QFile::remove(beside))
            problem = QStringLiteral("%1 cannot be removed").arg(QDir::toNativeSeparators(beside));
    }
    if (!problem.isEmpty())
        done.error = QStringLiteral("Could not put %1 back from %2: %3")
                         .arg(QDir::toNativeSeparators(databasePath), QDir::toNativeSeparators(kept), problem);
    return done;
}

bool ForeignJournals::record(const QString& path, qint64* size, QByteArray* hash)
{
    const int fd = FileLooks::openRegular(path);
    if (fd < 0)
        return false;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return false;
    *size = qint64(st.st_size);
    *hash = hashOf([fd](char* p, qint64 n, qint64 at) { return readAt(fd, p, n, at); }, *size);
    return !hash->isEmpty();
}

FileId ForeignJournals::lockedId(const QString& databasePath)
{
    FileLock lock;
    if (!lock.open(databasePath) || !lock.lock(SQLITE_LOCK_SHARED))
        return FileId();
    const FileId id = SqliteFileGuard::idOf(lock.file);
    return id.isNull() ? FileLooks::idOf(databasePath) : id;
}
