#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One running program per user: the lock file "Orvane.lock" in the per-user
// application-data folder, held from tryTake() until the object is destroyed.
class SingleInstanceLock
{
public:
    explicit SingleInstanceLock(const QString& appDataDir);

    static QString fileName() { return QStringLiteral("Orvane.lock"); }

    // Waits at most waitMs for the lock; false when another instance holds
    // it or the file cannot be made.
    bool tryTake(int waitMs = 10);
    bool held() const { return lock && lock->isLocked(); }
    QString path() const { return filePath; }

private:
    QString filePath;
    std::unique_ptr<QLockFile> lock;
};
