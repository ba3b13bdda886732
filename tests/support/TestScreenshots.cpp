/*
 * Keeps one screenshot folder per run. The first call of folder() either takes over the folder
 * named in the environment or makes a temporary one, exports its name and registers publish() to
 * run when the application object is destroyed. Both functions lock the same mutex around the
 * shared RunFolder.
 */
#include "support/TestScreenshots.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

struct RunFolder
{
    QMutex mutex;
    QString path;
    // Set in the run that made the folder; the runs it starts only write.
    std::unique_ptr<QTemporaryDir> own;
};

RunFolder& runFolder()
{
    static RunFolder folder;
    return folder;
}

// Copies the run's screenshots beside the binary, each through a file of
// its own renamed over the old one.
void publish()
{
    RunFolder& folder = runFolder();
    QMutexLocker locker(&folder.mutex);
    // A run that was given its folder owns nothing and leaves the copying to the run that made it.
    if (!folder.own)
        return;
    const QDir from(folder.path);
    const QStringList names = from.entryList(QDir::Files);
    const QDir to(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots")));
    if (!names.isEmpty() && to.mkpath(QStringLiteral("."))) {
        for (const QString& name : names) {
            // For a.png in process 42 the part file is .a.png.42, so two programs finishing
            // together never share one.
            const QString part = to.filePath(QStringLiteral(".%1.%2").arg(name).arg(QCoreApplication::applicationPid()));
            QFile::remove(part);
            // std::rename replaces an existing file in one step, where QFile::rename would refuse.
            if (!QFile::copy(from.filePath(name), part)
                || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(to.filePath(name)).constData()) != 0) {
                QFile::remove(part);
                qWarning().noquote() << "Screenshot not copied:" << to.filePath(name);
            }
        }
    }
    // Dropping the owner deletes the temporary folder, so the copying must be done by now.
    folder.own.reset();
    qunsetenv(TestScreenshots::folderVariable);
}

} // namespace

QString TestScreenshots::folder()
{
    RunFolder& folder = runFolder();
    QMutexLocker locker(&folder.mutex);
    if (!folder.path.isEmpty())
        return folder.path;
    const QString given = qEnvironmentVariable(folderVariable);
    if (!given.isEmpty() && QDir(given).exists()) {
        folder.path = given;
        return folder.path;
    }
    folder.own = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("kelm-screenshots-XXXXXX")));
    if (!folder.own->isValid()) {
        // path stays empty, so the next call tries again.
        folder.own.reset();
        return QString();
    }
    folder.path = folder.own->path();
    qputenv(folderVariable, QFile::encodeName(folder.path));
    qAddPostRoutine(publish);
    return folder.path;
}

QString TestScreenshots::path(const QString& fileName)
{
    return QDir(folder()).filePath(fileName);
}
