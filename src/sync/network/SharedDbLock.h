#pragma once

#include <QElapsedTimer>
#include <QLockFile>
#include <QString>

// The lock file beside a shared database. Another installation takes a lock
// whose file has not been modified for the stale time as abandoned, so a
// holder that works longer keeps the file's time fresh with keepFresh().
class SharedDbLock
{
public:
    SharedDbLock(const QString& path, int staleMs);

    // Tries for up to `timeoutMs`. Before every try the name is looked at
    // by lstat: when it is no regular file (a FIFO, which the lock's read
    // would block on, or a link) the wait ends at once with refusal() set.
    // Only a lock file that another holds is waited for: one that cannot be
    // made (a folder the user cannot write or that is missing) ends the wait
    // at once with cannotMake() set.
    bool tryLock(int timeoutMs);
    // Why the lock file's name was refused; empty when it was not.
    QString refusal() const { return refused; }
    // Why the lock file cannot be made; empty when it could.
    QString cannotMake() const { return unmade; }
    void unlock();
    bool isLocked() const { return lockFile.isLocked(); }
    QString path() const { return lockPath; }

    // Sets the file's modification time to now when the last refresh is at
    // least the refresh interval ago (a tenth of the stale time by default).
    void keepFresh();
    void setRefreshIntervalMs(qint64 ms) { refreshIntervalMs = ms; }

private:
    QString whyNotMade() const;

    QString lockPath;
    QLockFile lockFile;
    QElapsedTimer sinceRefresh;
    qint64 refreshIntervalMs;
    QString refused;
    QString unmade;
};
