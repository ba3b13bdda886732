/*
 * Takes a QLockFile in the given folder and, when that fails, tells a problem with the folder from
 * another running instance. tryTake() must come first, since refusal() and folderRefused() read
 * the error that the last attempt left in the lock. Both ask staleKept(), so that a leftover lock
 * file is not reported as a running program.
 */
#include "ui/shell/SingleInstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <signal.h>

SingleInstanceLock::SingleInstanceLock(const QString& appDataDir)
    : filePath(QDir(appDataDir).filePath(fileName())),
      lock(std::make_unique<QLockFile>(filePath))
{
}

bool SingleInstanceLock::tryTake(int waitMs)
{
    return lock->tryLock(waitMs);
}

QString SingleInstanceLock::writeRefusal(const QString& folder)
{
    return QCoreApplication::translate("QObject",
                                       "The data folder %1 cannot be written: the lock file %2, which keeps a second "
                                       "KELM from starting, cannot be made there. Make the folder writable for your "
                                       "user, then start again.")
        .arg(folder, fileName());
}

bool SingleInstanceLock::folderRefused() const
{
    return !held()
           && (lock->error() == QLockFile::PermissionError || lock->error() == QLockFile::UnknownError || staleKept());
}

// True when the lock file names a process of this host that no longer exists. kill() with signal 0
// delivers nothing and only probes: ESRCH means there is no such process, while EPERM means a live
// one of another user. A failed lock whose owner cannot be read gives false and so counts as
// another instance.
bool SingleInstanceLock::staleKept() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (lock->error() != QLockFile::LockFailedError || !lock->getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    // The lock of a program that ended on this machine, which QLockFile
    // would have removed where the folder let it.
    return host == QSysInfo::machineHostName() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

QString SingleInstanceLock::refusal() const
{
    if (held())
        return QString();
    const QString folder = QDir::toNativeSeparators(QFileInfo(filePath).path());
    // Must stay ahead of the switch: a kept stale file leaves LockFailedError, which would fall
    // through to the default text.
    if (staleKept())
        return writeRefusal(folder);
    switch (lock->error()) {
    case QLockFile::PermissionError:
        return writeRefusal(folder);
    case QLockFile::UnknownError:
        return QCoreApplication::translate("QObject",
                                           "The lock file %1, which keeps a second KELM from starting, cannot be "
                                           "made in the data folder %2. Check that the folder is there and can be "
                                           "written, then start again.")
            .arg(fileName(), folder);
    default:
        return QCoreApplication::translate("QObject", "Another instance of KELM is already running!");
    }
}
