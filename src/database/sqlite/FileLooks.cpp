/*
 * Examines files from two sides: by path, through lstat() and a guarded open, and by schema name,
 * through the file objects SQLite itself holds for a connection. The second way opens no
 * descriptor of its own, and failures come back as a null id, -1, false or zero errnos.
 */
#include "database/sqlite/FileLooks.h"

#include <QFile>
#include <QtEndian>

#include <sqlite3.h>

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileLooks::Id FileLooks::idOf(const QString& path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return Id();
    return Id{quint64(st.st_dev), quint64(st.st_ino)};
}

int FileLooks::openRegular(const QString& path, const struct stat* looked)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (!looked) {
        if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return -1;
        looked = &st;
    }
    // The name may have changed since the look: O_NONBLOCK keeps a FIFO from hanging the open,
    // O_NOFOLLOW makes a link fail.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat opened;
    // Device and inode must match the earlier look, or another file took the name in between.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != looked->st_dev
        || opened.st_ino != looked->st_ino) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool FileLooks::readHeader(sqlite3* db, const char* schema, unsigned char* header, qint64* size)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    sqlite3_int64 bytes = 0;
    if (file->pMethods->xFileSize(file, &bytes) != SQLITE_OK)
        return false;
    std::memset(header, 0, 100);
    const int rc = file->pMethods->xRead(file, header, 100, 0);
    // A file shorter than 100 bytes counts as read, so an empty one answers true with size 0.
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        return false;
    *size = bytes;
    return true;
}

qint64 FileLooks::changeCounter(const unsigned char* header)
{
    // Four bytes at offset 24, big-endian; widened from unsigned, so never negative.
    return qint64(qFromBigEndian<quint32>(header + 24));
}

bool FileLooks::isSqliteHeader(const void* header)
{
    // The 15 characters and the literal's closing NUL make the 16 bytes.
    return std::memcmp(header, "SQLite format 3", 16) == 0;
}

bool FileLooks::commitUnderWay(sqlite3* db, const char* schema)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    int reserved = 0;
    return file->pMethods->xCheckReservedLock(file, &reserved) == SQLITE_OK && reserved != 0;
}

FileLooks::IoErrors FileLooks::ioErrors(sqlite3* db, const char* schema)
{
    IoErrors out;
    int error = 0;
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK)
        out.file = error;
    sqlite3_file* journal = nullptr;
    // Cleared so that the file's errno can't pass for the journal's.
    error = 0;
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_JOURNAL_POINTER, &journal) == SQLITE_OK && journal
        && journal->pMethods && journal->pMethods->xFileControl(journal, SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK)
        out.journal = error;
    return out;
}
