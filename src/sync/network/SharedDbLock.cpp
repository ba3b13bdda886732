#include "sync/network/SharedDbLock.h"

#include "database/sharedfile/SharedDatabaseFile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

SharedDbLock::SharedDbLock(const QString& path, int staleMs)
    : lockPath(path)
    , lockFile(path)
    , refreshIntervalMs(staleMs / 10)
{
    lockFile.setStaleLockTime(staleMs);
}

namespace {

#ifdef Q_OS_UNIX
// While a try runs, a FIFO put in the lock file's name after the look
// before it would hold QLockFile's read of it for good: a writer that comes
// and goes at once lets that read end (empty), and the next look refuses
// the name.
class FifoRelease
{
public:
    explicit FifoRelease(const QString& path)
        : name(QFile::encodeName(path))
        , watcher([this]() { watch(); })
    {
    }
    ~FifoRelease()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        watcher.join();
    }

private:
    void watch()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (!changed.wait_for(lock, std::chrono::milliseconds(20), [this]() { return stopping; })) {
            struct stat st;
            if (::lstat(name.constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
                continue;
            // Fails at once (ENXIO) when nobody reads it.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    }

    const QByteArray name;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false;
    std::thread watcher;
};
#endif

} // namespace

bool SharedDbLock::tryLock(int timeoutMs)
{
    // QLockFile reads a lock file it finds: it is looked at before each try.
    constexpr int kRetryMs = 50;
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
#ifdef Q_OS_UNIX
    const FifoRelease release(lockPath);
#endif
    for (;;) {
        refused = SharedDatabaseFile::notAFile(lockPath);
        if (!refused.isEmpty())
            return false;
        if (lockFile.tryLock(0)) {
            sinceRefresh.start();
            return true;
        }
        unmade = whyNotMade();
        if (!unmade.isEmpty())
            return false;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(quint64(qMin<qint64>(kRetryMs, qMax<qint64>(1, deadline.remainingTime()))));
    }
}

QString SharedDbLock::whyNotMade() const
{
    const QString folder = QFileInfo(lockPath).absolutePath();
    if (lockFile.error() == QLockFile::PermissionError)
        return QStringLiteral("permission denied");
    if (lockFile.error() != QLockFile::LockFailedError)
        return QFileInfo(folder).isDir() ? QStringLiteral("the lock file cannot be made there")
                                         : QStringLiteral("the folder does not exist");
#ifdef Q_OS_UNIX
    // Another's lock in a folder the user cannot write: neither its release
    // nor its age would ever let this one be made.
    if (::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK | X_OK, AT_EACCESS) != 0
        && (errno == EACCES || errno == EROFS))
        return QStringLiteral("permission denied");
#endif
    return QString();
}

void SharedDbLock::unlock()
{
    if (lockFile.isLocked())
        lockFile.unlock();
}

void SharedDbLock::keepFresh()
{
    if (!lockFile.isLocked() || sinceRefresh.elapsed() < refreshIntervalMs)
        return;
    sinceRefresh.restart();
#ifdef Q_OS_UNIX
    // By path: closing another descriptor of the file would drop the
    // process's record lock that QLockFile holds on it.
    const bool refreshed = ::utimensat(AT_FDCWD, QFile::encodeName(lockPath).constData(), nullptr, 0) == 0;
#else
    QFile file(lockPath);
    const bool refreshed = file.open(QIODevice::ReadWrite)
                           && file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
#endif
    if (!refreshed)
        qWarning().noquote() << Q_FUNC_INFO << "Cannot refresh the lock file:" << lockPath;
}
