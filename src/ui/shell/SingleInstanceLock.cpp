#include "ui/shell/SingleInstanceLock.h"

#include <QDir>

SingleInstanceLock::SingleInstanceLock(const QString& appDataDir)
    : filePath(QDir(appDataDir).filePath(fileName())),
      lock(std::make_unique<QLockFile>(filePath))
{
}

bool SingleInstanceLock::tryTake(int waitMs)
{
    return lock->tryLock(waitMs);
}
