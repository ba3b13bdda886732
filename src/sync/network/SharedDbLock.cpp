#include "sync/network/SharedDbLock.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>

SharedDbLock::SharedDbLock(const QString& path, int staleMs)
    : lockPath(path)
    , lockFile(path)
    , refreshIntervalMs(staleMs / 10)
{
    lockFile.setStaleLockTime(staleMs);
}

bool SharedDbLock::tryLock(int timeoutMs)
{
    const bool locked = lockFile.tryLock(timeoutMs);
    if (locked)
        sinceRefresh.start();
    return locked;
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
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadWrite)
        || !file.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime))
        qWarning().noquote() << Q_FUNC_INFO << "Cannot refresh the lock file:" << lockPath;
}
