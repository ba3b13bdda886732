#include "database/search/SearchFileCheck.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nameOf(const QString& path)
{
    return QFile::encodeName(path);
}

quint32 bigEndian32(const unsigned char* p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

mode_t modeOf(const QString& mainPath)
{
    struct stat main;
    return ::stat(nameOf(mainPath).constData(), &main) == 0 ? (main.st_mode & 0777) : mode_t(0600);
}

// Renames without replacing anything at `to`.
bool renameNew(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the flag.
    struct stat there;
    if (::lstat(to.constData(), &there) == 0 || errno != ENOENT) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

struct Doubt
{
    bool own = true;
    QString why;
};

struct Doubts
{
    QMutex mutex;
    QHash<QPair<quint64, quint64>, Doubt> files;
};

Doubts& doubts()
{
    static Doubts d;
    return d;
}

QPair<quint64, quint64> keyOf(const SearchFileCheck::Id& id)
{
    return qMakePair(id.device, id.inode);
}

} // namespace

SearchFileCheck::Id SearchFileCheck::idOf(const QString& path)
{
    struct stat st;
    if (::lstat(nameOf(path).constData(), &st) != 0)
        return Id();
    return Id{quint64(st.st_dev), quint64(st.st_ino)};
}

SearchFileCheck::Look SearchFileCheck::look(const QString& path, const QString& mainPath)
{
    Look out;
    struct stat st;
    if (::lstat(nameOf(path).constData(), &st) != 0) {
        out.missing = errno == ENOENT;
        if (!out.missing)
            out.problem = QStringLiteral("it cannot be looked at: ") + QString::fromLocal8Bit(std::strerror(errno));
        return out;
    }
    out.id = Id{quint64(st.st_dev), quint64(st.st_ino)};
    if (S_ISLNK(st.st_mode)) {
        out.problem = QStringLiteral("it is a link (what it leads to is left as it is)");
        out.nameOnly = true;
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.problem = QStringLiteral("it is not a file");
        return out;
    }
    struct stat main;
    if (::stat(nameOf(mainPath).constData(), &main) == 0 && main.st_dev == st.st_dev && main.st_ino == st.st_ino) {
        out.problem = QStringLiteral("it is kelm.db itself (left as it is)");
        out.nameOnly = true;
    } else if (st.st_nlink > 1) {
        out.problem = QStringLiteral("the file has another name too (left as it is under that name)");
        out.nameOnly = true;
    }
    return out;
}

QString SearchFileCheck::headerProblem(const unsigned char* h, qint64 size)
{
    if (size == 0)
        return QString();
    if (size < 100 || std::memcmp(h, "SQLite format 3", 16) != 0)
        return QStringLiteral("it is not a database");
    const int pageSize = h[16] == 0 && h[17] == 1 ? 65536 : (int(h[16]) << 8 | int(h[17]));
    if (pageSize != kPageSize)
        return QStringLiteral("its pages are of %1 bytes, not %2").arg(pageSize).arg(kPageSize);
    if (h[18] != 1 || h[19] != 1)
        return QStringLiteral("it is not in rollback-journal mode");
    if (h[20] != 0)
        return QStringLiteral("its pages keep %1 reserved bytes").arg(int(h[20]));
    if (h[21] != 64 || h[22] != 32 || h[23] != 32)
        return QStringLiteral("its payload fractions are not SQLite's");
    // Both are 0 until the file's first table.
    const quint32 format = bigEndian32(h + 44);
    if (format != 4 && format != 0)
        return QStringLiteral("its schema format is %1, not 4").arg(format);
    const quint32 encoding = bigEndian32(h + 56);
    if (encoding != 1 && encoding != 0)
        return QStringLiteral("its texts are UTF-16, not UTF-8");
    return QString();
}

bool SearchFileCheck::readHeader(sqlite3* db, const char* schema, unsigned char* header, qint64* size)
{
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, schema, SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        return false;
    sqlite3_int64 bytes = 0;
    if (file->pMethods->xFileSize(file, &bytes) != SQLITE_OK)
        return false;
    std::memset(header, 0, 100);
    const int rc = file->pMethods->xRead(file, header, 100, 0);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        return false;
    *size = bytes;
    return true;
}

qint64 SearchFileCheck::changeCounter(const unsigned char* header)
{
    return qint64(bigEndian32(header + 24));
}

bool SearchFileCheck::create(const QString& path, const QString& mainPath)
{
    const mode_t mode = modeOf(mainPath);
    const int fd = ::open(nameOf(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    // Whatever the umask took away.
    ::fchmod(fd, mode);
    ::close(fd);
    return true;
}

void SearchFileCheck::keepMode(const QString& path, const QString& mainPath)
{
    struct stat st;
    const QByteArray name = nameOf(path);
    if (::lstat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    const mode_t mode = modeOf(mainPath);
    if ((st.st_mode & 0777) != mode)
        ::fchmodat(AT_FDCWD, name.constData(), mode, AT_SYMLINK_NOFOLLOW);
}

QString SearchFileCheck::replace(const QString& path, const QString& mainPath, const Look& look, bool own)
{
    const QByteArray name = nameOf(path);
    if (look.nameOnly || own) {
        // A new file takes the name at once: made first, it never gets the
        // inode of the file it replaces, which connections may still hold.
        for (int n = 0; n < 100; ++n) {
            const QString fresh = path + QStringLiteral(".new-%1-%2").arg(::getpid()).arg(n);
            if (!create(fresh, mainPath)) {
                if (errno == EEXIST)
                    continue;
                return QString();
            }
            if (::rename(nameOf(fresh).constData(), name.constData()) == 0)
                return look.nameOnly ? QStringLiteral("replaced") : QStringLiteral("removed");
            ::unlink(nameOf(fresh).constData());
            return QString();
        }
        return QString();
    }
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 0; n < 100; ++n) {
        const QString aside =
            path + QStringLiteral(".foreign-") + stamp + (n > 0 ? QStringLiteral("-%1").arg(n) : QString());
        if (renameNew(name, nameOf(aside))) {
            // Its journal goes with it: it is of that file.
            const QByteArray journal = nameOf(path + QStringLiteral("-journal"));
            struct stat st;
            if (::lstat(journal.constData(), &st) == 0 && S_ISREG(st.st_mode))
                renameNew(journal, nameOf(aside + QStringLiteral("-journal")));
            create(path, mainPath);
            return QStringLiteral("set aside as ") + QFileInfo(aside).fileName();
        }
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

void SearchFileCheck::doubt(const Id& id, bool own, const QString& why)
{
    if (id.isNull())
        return;
    Doubts& d = doubts();
    QMutexLocker lock(&d.mutex);
    // Not the program's, once found so, whatever else is found.
    const auto it = d.files.find(keyOf(id));
    if (it == d.files.end())
        d.files.insert(keyOf(id), Doubt{own, why});
    else if (it->own && !own)
        *it = Doubt{own, why};
}

bool SearchFileCheck::doubted(const Id& id, bool* own, QString* why)
{
    Doubts& d = doubts();
    QMutexLocker lock(&d.mutex);
    const auto it = d.files.constFind(keyOf(id));
    if (it == d.files.constEnd())
        return false;
    if (own)
        *own = it->own;
    if (why)
        *why = it->why;
    return true;
}

void SearchFileCheck::forget(const Id& id)
{
    Doubts& d = doubts();
    QMutexLocker lock(&d.mutex);
    d.files.remove(keyOf(id));
}
