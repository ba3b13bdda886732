/*
 * Does its file work through one folder descriptor, opened in the constructor and closed in the
 * destructor, by passing names relative to it to the system calls. A whole write runs through
 * writePassing(), which fills and syncs a file under a temporary name, and then a rename and a
 * sync of the folder: wholeAs() refuses a name that is taken, replace() takes it over. The device
 * and inode noted when a file is created let the later steps check that a name still stands for
 * that file. Failures come back as a text, a null id, -1 or false.
 */
#include "core/HeldFolder.h"

#include "core/OwnFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const kPassing = ".partial";

QString systemWord(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

HeldFolder::Id idIn(const struct stat& st)
{
    return HeldFolder::Id{quint64(st.st_dev), quint64(st.st_ino)};
}

// The bytes, in the pieces a write asks for.
HeldFolder::Source sourceOf(const QByteArray& bytes)
{
    // The lambda keeps its own copy of the bytes and its position between calls, so it can be read
    // through once. At the end n is 0, which tells the writer to stop.
    return [bytes, at = qint64(0)](char* buffer, qint64 max) mutable {
        const qint64 n = qMin(max, qint64(bytes.size()) - at);
        std::memcpy(buffer, bytes.constData() + at, size_t(n));
        at += n;
        return n;
    };
}

} // namespace

// The object is built even when the folder cannot be opened; fd_ is then negative, and problem()
// gives the reason.
HeldFolder::HeldFolder(const QString& path)
    : path_(QDir::cleanPath(path))
    , fd_(OwnFolder::open(path))
{
}

HeldFolder::~HeldFolder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

QString HeldFolder::problem() const
{
    if (fd_ >= 0)
        return QString();
    // The folder is examined again to find the reason. An empty answer means that it passes now
    // although opening it failed, hence the substitute text.
    QString why = OwnFolder::problem(path_);
    if (why.isEmpty())
        why = QStringLiteral("it changed as it was opened");
    return path_ + QStringLiteral(" is not a folder of the program's own: ") + why;
}

QString HeldFolder::filePath(const QString& name) const
{
    return QDir(path_).filePath(name);
}

int HeldFolder::create(const QString& name, Id* made) const
{
    if (made)
        *made = Id();
    // errno is set by hand because no system call has run, and writePassing() turns errno into its
    // text.
    if (fd_ < 0) {
        errno = EBADF;
        return -1;
    }
    const int fd = ::openat(fd_, QFile::encodeName(name).constData(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    struct stat st;
    // The id is read from the descriptor, not the name, so it belongs to the file just made even
    // if the name is given to another. If fstat() fails, the descriptor is still returned and the
    // id stays null.
    if (fd >= 0 && made && ::fstat(fd, &st) == 0)
        *made = idIn(st);
    return fd;
}

QString HeldFolder::passingName(const QString& name)
{
    return QLatin1Char('.') + name + QLatin1String(kPassing);
}

bool HeldFolder::isPassingName(const QString& name)
{
    // The length test demands at least one character between the dot and the suffix of 8:
    // ".a.partial" has 10 and passes, while "..partial" has 9 and ".partial" has 8, and both fail.
    return name.size() > int(qstrlen(kPassing)) + 1 && name.startsWith(QLatin1Char('.'))
           && name.endsWith(QLatin1String(kPassing));
}

QString HeldFolder::writePassing(const QString& name, const Source& next, Id* made) const
{
    const QString passing = passingName(name);
    // Left by a write that was cut off.
    remove(passing);
    // A local id is kept even when the caller asks for none, as the cleanup below needs it.
    Id id;
    const int out = create(passing, &id);
    if (made)
        *made = id;
    if (out < 0)
        return systemWord(errno);
    QString why;
    char buffer[65536];
    while (why.isEmpty()) {
        const qint64 got = next(buffer, qint64(sizeof buffer));
        if (got == 0)
            break;
        if (got < 0) {
            why = QStringLiteral("it cannot be read");
            break;
        }
        // One write may take fewer bytes than offered: if 40000 of 65536 go out, the next pass
        // offers the remaining 25536 from offset 40000. An interrupted call is repeated with the
        // same range.
        for (qint64 at = 0; at < got && why.isEmpty();) {
            const ssize_t put = ::write(out, buffer + at, size_t(got - at));
            if (put < 0 && errno == EINTR)
                continue;
            // A result of 0 sets no errno, so it is reported as a full disk; this also keeps the
            // loop from spinning without progress.
            if (put <= 0)
                why = systemWord(put < 0 ? errno : ENOSPC);
            else
                at += put;
        }
    }
    // The data must be on disk before the rename gives the file its real name, or a crash could
    // leave that name on incomplete content.
    if (why.isEmpty() && ::fsync(out) != 0)
        why = systemWord(errno);
    // The descriptor is closed on failure too, but a close error does not displace an earlier
    // reason.
    if (::close(out) != 0 && why.isEmpty())
        why = systemWord(errno);
    if (!why.isEmpty()) {
        remove(passing, id);
        if (made)
            *made = Id();
    }
    return why;
}

QString HeldFolder::wholeAs(const QString& name, const Id& id) const
{
    const QString passing = passingName(name);
    // A null id is refused first, because idOf() also returns null for a name where nothing stands
    // and the two would compare equal.
    if (id.isNull() || idOf(passing) != id)
        return QStringLiteral("%1 was replaced while it was written").arg(filePath(passing));
    // The kernel checks for an existing target and renames in one step, so a file that appears at
    // the last moment is not overwritten. The folder's sync makes the new entry last.
    if (::renameat2(fd_, QFile::encodeName(passing).constData(), fd_, QFile::encodeName(name).constData(),
                    RENAME_NOREPLACE)
            != 0
        || ::fsync(fd_) != 0)
        return systemWord(errno);
    return QString();
}

QString HeldFolder::write(const QString& name, const Source& next, Id* made) const
{
    if (made)
        *made = Id();
    // Looking first spares writing data that could not get its name; the rename in wholeAs() still
    // has the last word. With no folder held the look is skipped, and create() reports EBADF.
    if (fd_ >= 0 && holds(name))
        return systemWord(EEXIST);
    Id id;
    QString why = writePassing(name, next, &id);
    if (why.isEmpty()) {
        why = wholeAs(name, id);
        // Passing the id leaves alone another file that has meanwhile taken the temporary name.
        if (!why.isEmpty())
            remove(passingName(name), id);
    }
    if (made)
        *made = why.isEmpty() ? id : Id();
    return why;
}

QString HeldFolder::write(const QString& name, const QByteArray& bytes, Id* made) const
{
    return write(name, sourceOf(bytes), made);
}

QString HeldFolder::replace(const QString& name, const QByteArray& bytes, Id* made) const
{
    Id id;
    QString why = writePassing(name, sourceOf(bytes), &id);
    const QString passing = passingName(name);
    // Nothing is renamed unless the write succeeded. Unlike wholeAs(), this plain rename puts the
    // new file over an existing one in one step.
    if (why.isEmpty()
        && (::renameat(fd_, QFile::encodeName(passing).constData(), fd_, QFile::encodeName(name).constData()) != 0
            || ::fsync(fd_) != 0))
        why = systemWord(errno);
    // writePassing() nulls the id when it fails, having removed its file already. With a null id,
    // remove() would take whatever file stands at the name.
    if (!why.isEmpty() && !id.isNull())
        remove(passing, id);
    if (made)
        *made = why.isEmpty() ? id : Id();
    return why;
}

QString HeldFolder::copyIn(const QString& source, const QString& name, Id* made) const
{
    if (made)
        *made = Id();
    const QString target = filePath(name);
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait; it opens at once instead
    // and the type check below turns it away.
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return QStringLiteral("Cannot open ") + source + QStringLiteral(": ") + systemWord(errno);
    struct stat st;
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return source + QStringLiteral(" is not a file");
    }
    if (fd_ < 0) {
        ::close(in);
        return problem();
    }
    Id id;
    const QString why = write(
        name,
        [in](char* buffer, qint64 max) -> qint64 {
            // Interrupted reads are repeated. Any other error passes on as -1, which
            // writePassing() reports as unreadable, and 0 marks the end of the source.
            for (;;) {
                const ssize_t got = ::read(in, buffer, size_t(max));
                if (got >= 0 || errno != EINTR)
                    return got;
            }
        },
        &id);
    ::close(in);
    if (made)
        *made = id;
    if (why.isEmpty())
        return QString();
    return QStringLiteral("Cannot write ") + target + QStringLiteral(": ") + why;
}

QString HeldFolder::moveIn(const QString& from, const QString& name) const
{
    const QString target = filePath(name);
    if (fd_ < 0)
        return problem();
    struct stat st;
    // ENOENT alone shows that the name is free; any other failed lookup is treated like a taken
    // name.
    if (::fstatat(fd_, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
        return QStringLiteral("Cannot move ") + from + QStringLiteral(" to ") + target + QStringLiteral(": it exists");
    // The flag covers an entry that appears after the look above. The folder is not synced here,
    // so a caller that needs the move to last calls sync() afterwards.
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), fd_, QFile::encodeName(name).constData(),
                    RENAME_NOREPLACE)
        != 0)
        return QStringLiteral("Cannot move ") + from + QStringLiteral(" to ") + target + QStringLiteral(": ")
               + systemWord(errno);
    return QString();
}

bool HeldFolder::moveOut(const QString& name, const QString& to) const
{
    return fd_ >= 0
           && ::renameat2(fd_, QFile::encodeName(name).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                          RENAME_NOREPLACE)
                  == 0;
}

int HeldFolder::openFile(const QString& name) const
{
    if (fd_ < 0)
        return -1;
    // The type is checked on the opened descriptor, so the answer concerns the very file the
    // caller will read. Opening without blocking lets a FIFO reach that check.
    const int fd = ::openat(fd_, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool HeldFolder::sync() const
{
    return fd_ >= 0 && ::fsync(fd_) == 0;
}

QStringList HeldFolder::names() const
{
    QStringList names;
    // closedir() also closes the descriptor it was given, so a duplicate is handed over and fd_
    // stays open. The duplicate shares its read position with fd_, so without the rewind a second
    // call would start where the first one ended. A failure gives an empty list, just as an empty
    // folder does.
    const int fd = fd_ >= 0 ? ::dup(fd_) : -1;
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

bool HeldFolder::moveTo(const QString& name, const HeldFolder& into, const QString& newName) const
{
    // Both folders must be held, as the rename resolves each name against its own descriptor.
    if (fd_ < 0 || into.fd_ < 0) {
        errno = EBADF;
        return false;
    }
    return ::renameat2(fd_, QFile::encodeName(name).constData(), into.fd_, QFile::encodeName(newName).constData(),
                       RENAME_NOREPLACE)
           == 0;
}

HeldFolder::Id HeldFolder::idOf(const QString& name) const
{
    struct stat st;
    if (fd_ < 0) {
        errno = EBADF;
        return Id();
    }
    // A link yields its own id, not that of its target. Any failed lookup gives null, so holds()
    // is then false too.
    return ::fstatat(fd_, QFile::encodeName(name).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? idIn(st) : Id();
}

bool HeldFolder::remove(const QString& name, const Id& id) const
{
    struct stat st;
    const QByteArray leaf = QFile::encodeName(name);
    // The lookup has to come before the tests that read st. A folder is refused even when its id
    // matches, and a null id skips the comparison.
    if (fd_ < 0 || ::fstatat(fd_, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)
        || (!id.isNull() && idIn(st) != id))
        return false;
    return ::unlinkat(fd_, leaf.constData(), 0) == 0;
}

bool HeldFolder::remove(const QString& name) const
{
    return remove(name, Id());
}

bool HeldFolder::reaches(const QString& name, const Id& id) const
{
    struct stat st;
    // This goes by the full path rather than by fd_, so it turns false once the path leads to
    // another folder, even though the file still stands in the held one.
    return !id.isNull() && ::lstat(QFile::encodeName(filePath(name)).constData(), &st) == 0 && idIn(st) == id;
}

QString HeldFolder::heldName(const QString& name) const
{
    // The name works while this object holds its descriptor, and in this process alone, since
    // "self" is whichever process looks it up.
    return QStringLiteral("/proc/self/fd/%1/%2").arg(fd_).arg(name);
}
