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
    // The last tryTake() failed for the folder, not for another instance:
    // the lock file cannot be made there (the folder cannot be written, is
    // missing, ...).
    bool folderRefused() const;
    // Why the last tryTake() failed, as the user reads it; empty while held.
    QString refusal() const;
    bool held() const { return lock && lock->isLocked(); }
    QString path() const { return filePath; }

private:
    // A lock file left by a program that ended, which the folder kept.
    bool staleKept() const;
    static QString writeRefusal(const QString& folder);

    QString filePath;
    std::unique_ptr<QLockFile> lock;
};
