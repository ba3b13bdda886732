#include "sync/network/SharedDbLock.h"

#include "database/SharedDatabaseFile.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QThread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#endif

SharedDbLock::SharedDbLock(const QString& path, int staleMs)
    : lockPath(path)
    , lockFile(path)
    , refreshIntervalMs(staleMs / 10)
{
    lockFile.setStaleLockTime(staleMs);
}

bool SharedDbLock::tryLock(int timeoutMs)
{
    // QLockFile reads a lock file it finds: it is looked at before each try.
    constexpr int kRetryMs = 50;
    const QDeadlineTimer deadline(qMax(0, timeoutMs));
    for (;;) {
        refused = SharedDatabaseFile::notAFile(lockPath);
        if (!refused.isEmpty())
            return false;
        if (lockFile.tryLock(0)) {
            sinceRefresh.start();
            return true;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(quint64(qMin<qint64>(kRetryMs, qMax<qint64>(1, deadline.remainingTime()))));
    }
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
