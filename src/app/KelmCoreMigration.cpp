#include "app/KelmCore.h"

#include "core/HeldFolder.h"
#include "core/OwnFolder.h"
#include "database/sharedfile/UntrustedDatabaseCheck.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace {

// A file by lstat(): a link, a FIFO or a folder is none.
bool isPlainFile(const QString& path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Every folder from `root` down to `folder` is a folder of the program's
// own: a file copied there is not written through a link.
bool ownBelow(const QString& root, const QString& folder)
{
    const QString relative = QDir(root).relativeFilePath(folder);
    if (relative.startsWith(QLatin1String("..")))
        return false;
    QString at = root;
    if (!OwnFolder::isOwn(at))
        return false;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        at = QDir(at).filePath(part);
        if (!OwnFolder::isOwn(at))
            return false;
    }
    return true;
}

QString archiveName()
{
    return QStringLiteral("archiveDb-%1.db").arg(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

bool KelmCore::takeOldDatabase(const QString& dbPath)
{
    const QDir appData(appDataPath());
    const QDir archives(appData.filePath(QStringLiteral("Archives")));
    if (!OwnFolder::make(archives.path()).isEmpty())
        return false;
    // A copy is checked before it becomes kelm.db; the old file is never opened.
    const QString copyName = QStringLiteral("migrating-%1.db").arg(QDateTime::currentMSecsSinceEpoch());
    // Made, checked and renamed in the folder held here.
    const HeldFolder held(archives.path());
    HeldFolder::Id made;
    const QString copied = held.copyIn(dbPath, copyName, &made);
    if (!copied.isEmpty()) {
        qWarning().noquote() << Q_FUNC_INFO << copied;
        return false;
    }
    const QString current = appData.filePath(QStringLiteral("kelm.db"));
    bool archive = QFile::exists(current);
    QString archived = archiveName();
    const ErrorCodeString checked = UntrustedDatabaseCheck::check(archives.filePath(copyName));
    if (!checked.isOk()) {
        archive = true;
        qWarning().noquote() << Q_FUNC_INFO << "The old database" << dbPath << "is not taken, it is archived as"
                             << held.filePath(archived) << "-" << checked.toString();
    }
    if (!(archive ? held.moveTo(copyName, held, archived) : held.moveOut(copyName, current))) {
        held.remove(copyName, made);
        return false;
    }
    return true;
}

QString KelmCore::oldInstallDir()
{
    return qEnvironmentVariable("KELM_OLD_INSTALL_DIR");
}

void KelmCore::migrateFromOldPaths()
{
    const QDir appData(appDataPath());
    const QString oldRoot = oldInstallDir();

    if (!oldRoot.isEmpty()) {
        const QDir old(oldRoot);

        // The old preferences only name the old database.
        QFile oldPrefs(old.filePath(QStringLiteral("userPrefs.json")));
        if (oldPrefs.exists()) {
            if (oldPrefs.open(QIODevice::ReadOnly)) {
                const QString dbPath =
                    QJsonDocument::fromJson(oldPrefs.readAll()).object().value(QStringLiteral("dbPath")).toString();
                oldPrefs.close();
                if (!dbPath.isEmpty() && QFileInfo(dbPath).isFile() && takeOldDatabase(dbPath))
                    QFile::remove(dbPath);
            }
            oldPrefs.remove();
            qInfo().noquote() << Q_FUNC_INFO << "old userprefs file found";
        }

        const QString config = old.filePath(QStringLiteral("config.json"));
        if (QFile::exists(config))
            QFile::remove(config);

        // Never through a link: one in its place loses its name alone.
        OwnFolder::removeTree(old.filePath(QStringLiteral("config_files")));

        QDir oldArchives(old.filePath(QStringLiteral("archives")));
        if (OwnFolder::isOwn(oldArchives.path())) {
            const QDir archives(appData.filePath(QStringLiteral("Archives")));
            bool allMoved = true;
            QDirIterator it(oldArchives.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString entry = it.next();
                if (it.fileInfo().isDir() && !it.fileInfo().isSymLink())
                    continue;
                // What is not a file (a link, a FIFO) stays where it is.
                if (!isPlainFile(entry)) {
                    allMoved = false;
                    continue;
                }
                // A file of a subfolder needs that folder under Archives; it
                // stays (and so does the old folder) when it is missing.
                const QString target = archives.filePath(oldArchives.relativeFilePath(entry));
                if (ownBelow(archives.path(), QFileInfo(target).path())
                    && HeldFolder(QFileInfo(target).path()).copyIn(entry, QFileInfo(target).fileName()).isEmpty())
                    QFile::remove(entry);
                else
                    allMoved = false;
            }
            if (allMoved)
                OwnFolder::removeTree(oldArchives.path());
        }
    }

    // Only a folder of the program's own is taken; its log files move, and
    // the folder goes when nothing else is left in it.
    QDir oldLogs(appData.filePath(QStringLiteral("KELMLogs")));
    if (OwnFolder::isOwn(oldLogs.path())) {
        const QDir logs(appData.filePath(QStringLiteral("Logs")));
        if (logs.exists()) {
            bool allCopied = true;
            QStringList copied;
            const QStringList files = oldLogs.entryList(QDir::Files | QDir::Hidden | QDir::System);
            for (const QString& name : files) {
                if (!isPlainFile(oldLogs.filePath(name)))
                    continue;
                QString target = logs.filePath(name);
                if (QFile::exists(target))
                    target = logs.filePath(QStringLiteral("Log_")
                                           + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"))
                                           + QStringLiteral(".log"));
                if (QFile::copy(oldLogs.filePath(name), target))
                    copied.append(name);
                else
                    allCopied = false;
            }
            if (allCopied) {
                for (const QString& name : qAsConst(copied))
                    QFile::remove(oldLogs.filePath(name));
                QDir().rmdir(oldLogs.path());
            }
        } else {
            QDir().rename(oldLogs.path(), logs.path());
        }
    }
}
