/*
 * Checks, creates and empties folders that must belong to the effective user and must not be
 * links. problem judges a path by lstat; make clears the way according to that verdict, creates
 * the folder and asks problem again. The removing functions work from open folder descriptors and
 * single names, so a folder renamed while they run does not lead them elsewhere.
 */
#include "core/OwnFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// cleanPath drops a trailing slash, with which lstat and openat would follow a link at the end of
// the path.
QByteArray nameOf(const QString& path)
{
    return QFile::encodeName(QDir::cleanPath(path));
}

// The entries of an open folder, read before any of them is removed.
QList<QByteArray> entriesOf(int folderFd)
{
    QList<QByteArray> names;
    // closedir closes the descriptor it was given, so a copy is read and folderFd stays open for
    // the caller's unlinkat calls.
    const int fd = ::dup(folderFd);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

// A folder of the user's own opened by its name in `parentFd`, never
// through a link; -1 otherwise.
int openOwnFolder(int parentFd, const char* name)
{
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    // fstat looks at the folder already opened, so a change of the name after openat cannot alter
    // what was checked.
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool removeAt(int parentFd, const char* name)
{
    struct stat st;
    if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(parentFd, name, 0) == 0 || errno == ENOENT;
    const int fd = openOwnFolder(parentFd, name);
    if (fd < 0)
        return false;
    bool all = true;
    // removeAt stands left of && so that one failure does not stop the other entries from being
    // tried; the folder itself is then kept.
    for (const QByteArray& entry : entriesOf(fd))
        all = removeAt(fd, entry.constData()) && all;
    ::close(fd);
    return all && ::unlinkat(parentFd, name, AT_REMOVEDIR) == 0;
}

} // namespace

QString OwnFolder::problem(const QString& path)
{
    struct stat st;
    if (::lstat(nameOf(path).constData(), &st) != 0)
        return errno == ENOENT ? QStringLiteral("missing")
                               : QStringLiteral("it cannot be looked at: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("it is a link");
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a folder");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    return QString();
}

QString OwnFolder::make(const QString& path, SetAside* setAside)
{
    const QString clean = QDir::cleanPath(path);
    const QByteArray name = nameOf(clean);
    const QString found = problem(clean);
    if (found.isEmpty())
        return QString();
    struct stat st;
    if (found == QLatin1String("missing")) {
        // nothing to move
    } else if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        // unlink takes away the link's own name alone; ENOENT means it vanished in between, which
        // serves just as well.
        if (::unlink(name.constData()) != 0 && errno != ENOENT)
            return QStringLiteral("Cannot remove the link ") + clean;
    } else {
        const QString aside = clean + QStringLiteral(".foreign-")
                              + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"));
        const QByteArray asideName = nameOf(aside);
        // A free name gives ENOENT. A taken one is refused because rename could replace what
        // stands there, such as an empty folder.
        if (::lstat(asideName.constData(), &st) == 0 || errno != ENOENT
            || ::rename(name.constData(), asideName.constData()) != 0)
            return QStringLiteral("Cannot set aside ") + clean + QStringLiteral(" (") + found + QLatin1Char(')');
        if (setAside)
            *setAside = SetAside{aside, found};
    }
    if (!QDir().mkpath(QFileInfo(clean).absolutePath()))
        return QStringLiteral("Cannot create the folder ") + QFileInfo(clean).absolutePath();
    // EEXIST is accepted because problem below judges whatever now stands at the name.
    if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return QStringLiteral("Cannot create the folder ") + clean;
    const QString made = problem(clean);
    return made.isEmpty() ? QString() : clean + QStringLiteral(" is not a folder of the program's own: ") + made;
}

QStringList OwnFolder::removeNames(const QString& path, const std::function<bool(const QString&)>& own)
{
    QStringList removed;
    const int fd = openOwnFolder(AT_FDCWD, nameOf(path).constData());
    if (fd < 0)
        return removed;
    for (const QByteArray& entry : entriesOf(fd)) {
        const QString name = QFile::decodeName(entry);
        if (!own(name))
            continue;
        struct stat st;
        if (::fstatat(fd, entry.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // Folders, sockets and devices fail this test and stay, even when own accepts their names.
        if ((S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && ::unlinkat(fd, entry.constData(), 0) == 0)
            removed.append(name);
    }
    ::close(fd);
    return removed;
}

bool OwnFolder::removeTree(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    const int parentFd = ::open(nameOf(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // exists follows links and is false for one whose target is missing, so isSymLink is asked as
    // well.
    if (parentFd < 0)
        return !QFileInfo::exists(clean) && !QFileInfo(clean).isSymLink();
    const QByteArray name = QFile::encodeName(info.fileName());
    struct stat st;
    // Stays false for a plain file, socket or device, which no branch below removes.
    bool gone = false;
    if (::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        gone = errno == ENOENT;
    else if (S_ISLNK(st.st_mode))
        gone = ::unlinkat(parentFd, name.constData(), 0) == 0;
    else if (S_ISDIR(st.st_mode))
        gone = removeAt(parentFd, name.constData());
    ::close(parentFd);
    return gone;
}

int OwnFolder::open(const QString& path)
{
    return openOwnFolder(AT_FDCWD, nameOf(path).constData());
}
