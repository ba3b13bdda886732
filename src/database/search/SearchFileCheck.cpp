#include "database/search/SearchFileCheck.h"

#include "database/search/SearchSql.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QRegularExpression>
#include <QtEndian>
#include <QVector>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nameOf(const QString& path)
{
    return QFile::encodeName(path);
}

// kelm.db's mode; the user can always write the search file (a file the
// user could not write would be set aside as soon as it is made).
mode_t modeOf(const QString& mainPath)
{
    struct stat main;
    return ::stat(nameOf(mainPath).constData(), &main) == 0 ? ((main.st_mode & 0777) | S_IWUSR) : mode_t(0600);
}

// Why a name that lstat() found is not a file the program may take as its
// own; `nameOnly` is set when only its name would go (a link, a second
// name of a file).
QString statProblem(const struct stat& st, bool* nameOnly)
{
    *nameOnly = false;
    if (S_ISLNK(st.st_mode)) {
        *nameOnly = true;
        return QStringLiteral("it is a link (what it leads to is left as it is)");
    }
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is not a file");
    if (st.st_nlink > 1) {
        *nameOnly = true;
        return QStringLiteral("the file has another name too (left as it is under that name)");
    }
    // The owner, not the permissions: root may write any file.
    if (st.st_uid != ::geteuid())
        return QStringLiteral("it is another user's file");
    if ((st.st_mode & S_IWUSR) == 0)
        return QStringLiteral("the user cannot write it");
    return QString();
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

QPair<quint64, quint64> keyOf(const FileLooks::Id& id)
{
    return qMakePair(id.device, id.inode);
}

} // namespace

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
    out.id = FileLooks::Id{quint64(st.st_dev), quint64(st.st_ino)};
    struct stat main;
    if (S_ISREG(st.st_mode) && ::stat(nameOf(mainPath).constData(), &main) == 0 && main.st_dev == st.st_dev
        && main.st_ino == st.st_ino) {
        out.problem = QStringLiteral("it is kelm.db itself (left as it is)");
        out.nameOnly = true;
        return out;
    }
    out.problem = statProblem(st, &out.nameOnly);
    if (!out.problem.isEmpty())
        return out;
    // SQLite opens the journal by its name, and plays one it finds hot.
    bool hot = false;
    out.problem = journalProblem(path, &hot);
    out.hotJournal = hot;
    return out;
}

QString SearchFileCheck::fileProblem(const QString& path, bool* missing, bool* hot)
{
    *missing = false;
    if (hot)
        *hot = false;
    const QByteArray name = nameOf(path);
    // A journal comes and goes with each commit of its file: one that went
    // or came back as it was looked at is looked at again.
    for (int tries = 1;; ++tries) {
        struct stat st;
        if (::lstat(name.constData(), &st) != 0) {
            *missing = errno == ENOENT;
            return *missing ? QString()
                            : QStringLiteral("it cannot be looked at: ") + QString::fromLocal8Bit(std::strerror(errno));
        }
        bool nameOnly = false;
        const QString problem = statProblem(st, &nameOnly);
        if (!problem.isEmpty() || !hot)
            return problem;
        // An empty journal (each commit cuts it so) holds nothing to play.
        if (st.st_size == 0)
            return QString();
        const int fd = FileLooks::openRegular(path, &st);
        if (fd >= 0) {
            unsigned char first = 0;
            *hot = ::pread(fd, &first, 1, 0) == 1 && first != 0;
            ::close(fd);
            return QString();
        }
        if (tries == 4)
            return QStringLiteral("it cannot be opened, or it changed as it was looked at");
    }
}

QString SearchFileCheck::journalProblem(const QString& path, bool* hot)
{
    bool missing = false;
    const QString problem = fileProblem(journalOf(path), &missing, hot);
    if (!problem.isEmpty()) {
        *hot = false;
        return QStringLiteral("its journal: ") + problem;
    }
    return *hot ? QStringLiteral("its journal is hot (a commit of it did not end; never played, the file is a cache)")
                : QString();
}

QString SearchFileCheck::headerProblem(const unsigned char* h, qint64 size)
{
    if (size == 0)
        return QString();
    if (size < 100 || !FileLooks::isSqliteHeader(h))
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
    // The program's files free their pages incrementally, or keep no
    // pointer-map pages (made before it made them so). One in full
    // auto-vacuum mode (another program vacuumed it so) is not its own: each
    // commit would move its pages about to free them.
    if (qFromBigEndian<quint32>(h + 52) != 0 && qFromBigEndian<quint32>(h + 64) == 0)
        return QStringLiteral("it is in full auto-vacuum mode");
    // Both are 0 until the file's first table.
    const quint32 format = qFromBigEndian<quint32>(h + 44);
    if (format != 4 && format != 0)
        return QStringLiteral("its schema format is %1, not 4").arg(format);
    const quint32 encoding = qFromBigEndian<quint32>(h + 56);
    if (encoding != 1 && encoding != 0)
        return QStringLiteral("its texts are UTF-16, not UTF-8");
    // The page count is the header's own when its counter says so; every
    // commit leaves the file that long.
    const quint32 pages = qFromBigEndian<quint32>(h + 28);
    if (pages > 0 && qFromBigEndian<quint32>(h + 92) == qFromBigEndian<quint32>(h + 24) && size > qint64(pages) * pageSize)
        return QStringLiteral("it is %1 bytes long, past its %2 pages").arg(size).arg(pages);
    return QString();
}

bool SearchFileCheck::cacheBesideHotJournal(const QString& path)
{
    const int fd = FileLooks::openRegular(path);
    if (fd < 0)
        return false;
    unsigned char header[100];
    const ssize_t read = ::pread(fd, header, sizeof header, 0);
    ::close(fd);
    if (read < 0)
        return false;
    return headerProblem(header, qMin(qint64(read), qint64(sizeof header))).isEmpty();
}

QString SearchFileCheck::pagesProblem(sqlite3* db, const char* schema, bool* unread)
{
    *unread = false;
    const QByteArray sql = QByteArrayLiteral("PRAGMA \"") + QByteArray(schema).replace('"', "\"\"")
                           + QByteArrayLiteral("\".quick_check(1)");
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
    QString found;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW)
            found = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    }
    const QString message = QString::fromUtf8(sqlite3_errmsg(db));
    const int code = sqlite3_errcode(db);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_ROW)
        return found == QLatin1String("ok") ? QString()
                                            : QStringLiteral("its pages are not whole: ") + found.simplified();
    *unread = SearchSql::passing(code);
    return QStringLiteral("its pages cannot be read: ") + message;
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

namespace {

// Frees the journal's name of the file at `path`: the program's own
// journal goes with its own file (`removeOwn`); anything else there (a
// FIFO, a folder, a link, another user's file) is renamed to the journal's
// name of `aside`, never followed, emptied or removed.
// True when it was set aside.
bool clearJournal(const QString& path, const QString& aside, bool removeOwn)
{
    const QString journal = SearchFileCheck::journalOf(path);
    bool missing = false;
    const QString problem = SearchFileCheck::fileProblem(journal, &missing);
    if (missing)
        return false;
    if (removeOwn && problem.isEmpty()) {
        ::unlink(nameOf(journal).constData());
        return false;
    }
    return renameNew(nameOf(journal), nameOf(SearchFileCheck::journalOf(aside)));
}

QString asideName(const QString& path, int n)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return path + QStringLiteral(".foreign-") + stamp + (n > 0 ? QStringLiteral("-%1").arg(n) : QString());
}

// Where a name set aside beside the search file `base` stands among the
// others: its time stamp and number (asideName()), a journal's as its
// file's. False for a name of any other shape.
using AsideKey = QPair<QString, int>;
bool asideKey(const QRegularExpression& shape, const QString& name, AsideKey* key)
{
    const QRegularExpressionMatch m = shape.match(name);
    if (!m.hasMatch())
        return false;
    *key = AsideKey(m.captured(1), m.captured(2).isEmpty() ? 0 : m.captured(2).toInt());
    return true;
}

// Of the files and journals set aside beside the search file at `path`,
// only the newest by name stays (and `kept`, set aside now): each older
// one goes when lstat() finds it a file the program may take as its own,
// by its name in that folder. Anything else set aside there (a link, a
// FIFO, a folder, another user's file) is left as it is.
void removeOlderAside(const QString& path, const QString& kept)
{
    const QFileInfo info(path);
    const QRegularExpression shape(QStringLiteral("^%1\\.foreign-(\\d{8}-\\d{6})(?:-(\\d{1,2}))?(?:-journal)?$")
                                       .arg(QRegularExpression::escape(info.fileName())));
    AsideKey keptKey;
    if (!asideKey(shape, QFileInfo(kept).fileName(), &keptKey))
        return;
    DIR* dir = ::opendir(nameOf(info.path()).constData());
    if (!dir)
        return;
    QVector<QPair<QByteArray, AsideKey>> found;
    AsideKey newest = keptKey;
    while (const dirent* entry = ::readdir(dir)) {
        AsideKey key;
        if (!asideKey(shape, QFile::decodeName(entry->d_name), &key))
            continue;
        found.append(qMakePair(QByteArray(entry->d_name), key));
        newest = qMax(newest, key);
    }
    const int folder = ::dirfd(dir);
    for (const auto& name : qAsConst(found)) {
        if (name.second == newest || name.second == keptKey)
            continue;
        struct stat st;
        bool nameOnly = false;
        if (::fstatat(folder, name.first.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && statProblem(st, &nameOnly).isEmpty())
            ::unlinkat(folder, name.first.constData(), 0);
    }
    ::closedir(dir);
}

} // namespace

QString SearchFileCheck::replace(const QString& path, const QString& mainPath, const Look& look, bool own)
{
    const QByteArray name = nameOf(path);
    if (look.nameOnly || own) {
        // Its journal first: a new file never meets the old one's.
        for (int n = 0; n < 100; ++n) {
            const QString aside = asideName(path, n);
            bool missing = false;
            fileProblem(journalOf(aside), &missing);
            if (missing) {
                if (clearJournal(path, aside, own && !look.nameOnly))
                    removeOlderAside(path, aside);
                break;
            }
        }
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
    for (int n = 0; n < 100; ++n) {
        const QString aside = asideName(path, n);
        if (renameNew(name, nameOf(aside))) {
            // Its journal goes with it: it is of that file.
            clearJournal(path, aside, false);
            create(path, mainPath);
            removeOlderAside(path, aside);
            return QStringLiteral("set aside as ") + QFileInfo(aside).fileName();
        }
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

void SearchFileCheck::doubt(const FileLooks::Id& id, bool own, const QString& why)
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

bool SearchFileCheck::doubted(const FileLooks::Id& id, bool* own, QString* why)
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

void SearchFileCheck::forget(const FileLooks::Id& id)
{
    Doubts& d = doubts();
    QMutexLocker lock(&d.mutex);
    d.files.remove(keyOf(id));
}
