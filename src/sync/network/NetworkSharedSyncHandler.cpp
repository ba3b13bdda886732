#include "sync/network/NetworkSharedSyncHandler.h"

#include "core/HeldFolder.h"
#include "core/OwnFolder.h"
#include "database/sharedfile/MissingRowsCopy.h"
#include "database/sharedfile/SharedDatabaseFile.h"
#include "database/sharedfile/UntrustedDatabaseCheck.h"

#include "sync/network/SharedDbLock.h"
#include "sync/TempDatabaseName.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

namespace {

QString appDataPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString tr(const char* text)
{
    return QCoreApplication::translate("NetworkSharedSyncHandler", text);
}

// Passes of the job when the shared file takes another commit during one.
constexpr int kPasses = 3;

// A failure always carries a text, so that it never reads as success.
QString failure(const QString& text)
{
    return text.isEmpty() ? tr("Network database sync failed") : text;
}

} // namespace

NetworkSharedSyncHandler::NetworkSharedSyncHandler(const QString& sharedDbFile, const QString& localDbPath)
    : ThreadedWorker(QStringLiteral("NetworkSharedSyncHandler"))
    , sharedDbFile(sharedDbFile)
    , localDb(localDbPath)
    , tmpDb(TempDatabaseName::next(QDir(appDataPath()).filePath(QStringLiteral("Temp"))))
{
    tmpDb.setDefensive(true);
    progressClock.start();
}

NetworkSharedSyncHandler::~NetworkSharedSyncHandler()
{
    localDb.close();
    tmpDb.close();
}

void NetworkSharedSyncHandler::setLockTimes(int tryLock, int stale)
{
    tryLockMs = tryLock;
    staleLockMs = stale;
}

void NetworkSharedSyncHandler::emitDirect(const QString& msg, double percent)
{
    emit syncProgressUpdate(msg, percent);
}

void NetworkSharedSyncHandler::emitProgress(const QString& msg, double percent)
{
    if (lock)
        lock->keepFresh();
    if (throttleStarted && progressClock.elapsed() < 3)
        return;
    throttleStarted = true;
    progressClock.restart();
    emit syncProgressUpdate(msg, percent);
}

void NetworkSharedSyncHandler::_initialize()
{
    const std::optional<QString> failed = runJob();
    sharedFile.reset();
    if (lock) {
        lock->unlock();
        lock.reset();
    }
    const QString text = failed ? failure(*failed) : QString();
    qInfo().noquote() << Q_FUNC_INFO << (failed ? text : QStringLiteral("done"));
    emitDirect(text, 100.0);
}

std::optional<QString> NetworkSharedSyncHandler::runJob()
{
    if (sharedDbFile.isEmpty())
        return tr("No network shared path specified");
    // A name the file system's encoding cannot hold would reach another
    // file, or none: its lock could never be made.
    if (QFile::decodeName(QFile::encodeName(sharedDbFile)) != sharedDbFile)
        return tr("Refused the shared file %1: its name cannot be written in the file system's encoding")
            .arg(QDir::toNativeSeparators(sharedDbFile));
    const QFileInfo shared(sharedDbFile);
    const QString lockPath = QDir(shared.absolutePath()).filePath(QStringLiteral("kelmLockFile.lck"));
    // Whoever can write the shared folder may put a FIFO or a link there:
    // nothing is opened that would block or lead elsewhere. A folder in the
    // shared file's place fails at its read. The journal is met where SQLite
    // opens it, at each open (see refused()).
    for (const QString& path : {lockPath, sharedDbFile}) {
        const QString why = SharedDatabaseFile::notAFile(path);
        if (!why.isEmpty() && !(path == sharedDbFile && shared.isDir() && !shared.isSymLink()))
            return tr("Refused the shared file %1: %2").arg(QDir::toNativeSeparators(path), why);
    }

    // Counts as running from here: the core treats any percentage above 0 so.
    emitDirect(tr("Waiting for database to be free"), 0.001);
    // The lock file lives in the shared folder: a first use makes the folder
    // before the lock, and whatever it cannot make the lock then says.
    if (!shared.exists())
        QDir().mkpath(shared.absolutePath());
    lock = std::make_unique<SharedDbLock>(lockPath, staleLockMs);
    if (!lock->tryLock(tryLockMs)) {
        const QString refused = lock->refusal();
        const QString cannotMake = lock->cannotMake();
        lock.reset();
        if (!refused.isEmpty())
            return tr("Refused the shared file %1: %2").arg(QDir::toNativeSeparators(lockPath), refused);
        if (!cannotMake.isEmpty())
            return tr("Could not create the lock file in the folder %1: %2")
                .arg(QDir::toNativeSeparators(shared.absolutePath()), cannotMake);
        return tr("Could not get access to the database after 16 hours of trying");
    }
    emitDirect(tr("Initializing..."), 1.0);

    // First use: the shared file starts as a consistent copy of kelm.db.
    if (!shared.exists()) {
        const ErrorCodeString copied = localDb.backupDatabase(sharedDbFile);
        if (!copied.isOk()) {
            qWarning().noquote() << Q_FUNC_INFO << copied.toString();
            return tr("Failed to make a copy of the data base");
        }
        return std::nullopt;
    }

    const QString tempFolder = QDir(appDataPath()).filePath(QStringLiteral("Temp"));
    const QString madeTemp = OwnFolder::make(tempFolder);
    if (!madeTemp.isEmpty()) {
        qWarning().noquote() << Q_FUNC_INFO << madeTemp;
        return tr("Failed to create directory: ") + appDataPath() + QStringLiteral("/Temp/");
    }
    for (int pass = 1;; ++pass) {
        bool changed = false;
        const std::optional<QString> failed = syncPass(&changed);
        if (!changed || pass == kPasses)
            return failed;
        qInfo().noquote() << Q_FUNC_INFO << "The shared file took another commit during the sync; again from its "
                                            "new content";
    }
}

std::optional<QString> NetworkSharedSyncHandler::syncPass(bool* changed)
{
    // Each pass from a copy of its own.
    tmpDb.close();
    for (const QString& left : {tmpDb.getDbPath(), tmpDb.getDbPath() + QStringLiteral("-journal")})
        QFile::remove(left);
    sharedFile = std::make_unique<SharedDatabaseFile>(sharedDbFile, sharedBusyMs);
    const quint64 since = SqliteFileGuard::count();
    const SqliteFileGuard::Watch reading;
    const ErrorCodeString read = sharedFile->read(tmpDb.getDbPath());
    if (!read.isOk()) {
        qWarning().noquote() << Q_FUNC_INFO << read.toString();
        // The copy the read was to fill is of nothing.
        QFile::remove(tmpDb.getDbPath());
        if (const auto why = refused(reading, since))
            return why;
        if (read.errorCode == 1000 + 26 || read.errorCode == 1000 + 11
            || read.errorCode == SharedDatabaseFile::kRefusedCode)
            return notValid(read.errorString);
        return tr("Failed to copy network DB");
    }
    lock->keepFresh();

    // Nothing of the copy is read, nor archived, before it has passed the check.
    const ErrorCodeString untrusted = UntrustedDatabaseCheck::check(tmpDb.getDbPath());
    if (!untrusted.isOk()) {
        qWarning().noquote() << Q_FUNC_INFO << untrusted.toString();
        return notValid(untrusted.errorString);
    }
    lock->keepFresh();

    // The archive holds the bytes that were checked.
    const QString archiveFolder = QDir(appDataPath()).filePath(QStringLiteral("Archives"));
    const QString archiveName = QStringLiteral("networkSync-%1.db").arg(QDateTime::currentMSecsSinceEpoch());
    const QString archivePath = QDir(archiveFolder).filePath(archiveName);
    // Never through a link at Archives' name, nor at the copy's.
    const QString madeFolder = OwnFolder::make(archiveFolder);
    if (!madeFolder.isEmpty()) {
        qWarning().noquote() << Q_FUNC_INFO << madeFolder;
        return tr("Failed to create directory: ") + appDataPath() + QStringLiteral("/Archives/");
    }
    // The copy is made in the folder held here, and goes from it.
    const HeldFolder archives(archiveFolder);
    HeldFolder::Id archived;
    const QString copied = archives.copyIn(tmpDb.getDbPath(), archiveName, &archived);
    if (!copied.isEmpty()) {
        qWarning().noquote() << Q_FUNC_INFO << copied;
        return tr("Failed to archive network DB");
    }
    lock->keepFresh();

    ErrorCodeString failedRead;
    const Version serverVersion = tmpDb.getSchemaVersion(&failedRead);
    if (!failedRead.isOk()) {
        archives.remove(archiveName, archived);
        return tr("Could not read the copy of the network DB: ") + failedRead.toString();
    }
    if (serverVersion == Version()) {
        archives.remove(archiveName, archived);
        return notValid();
    }
    const Version localVersion = localDb.getSchemaVersion(&failedRead);
    if (!failedRead.isOk())
        return tr("Could not read the local DB: ") + failedRead.toString();
    if (serverVersion > localVersion)
        return tr("Server database seems to be of a newer version of this Kelmworks version. You may need to update "
                  "your version of Kelmworks to continue.");
    const bool upgraded = serverVersion < DatabaseHandle::CURRENT_SCHEMA_VERSION;
    const ErrorCodeString init = tmpDb.initDatabase();
    if (!init.isOk())
        return tr("Could not update server db: ") + init.toString();
    lock->keepFresh();
    if (tmpDb.getSchemaVersion() != localVersion)
        return tr("Something went wrong with trying to update server db to latest revision");

    if (const auto failed = mergeIntoLocal())
        return failed;
    if (const auto failed = writeBack(changed)) {
        // Not the content that was merged: the next pass archives its own.
        if (*changed)
            archives.remove(archiveName, archived);
        return failed;
    }

    tmpDb.close();
    if (!QFile::remove(tmpDb.getDbPath()))
        qWarning().noquote() << Q_FUNC_INFO << "Cannot remove temp db file: " << tmpDb.getDbPath();
    if (!upgraded && !archives.remove(archiveName, archived))
        qWarning().noquote() << Q_FUNC_INFO << "Cannot remove archived db file: " << archivePath;
    return std::nullopt;
}

std::optional<QString> NetworkSharedSyncHandler::refused(const SqliteFileGuard::Watch& watch, quint64 since) const
{
    // SQLite names a file in its folder's real path: a file of the shared
    // folder is named in the folder as the setting gives it, one of Temp
    // (the job's own copies and their journals) in Temp.
    SqliteFileGuard::Refusal refusal = watch.refusal();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
        if (refusal.isNull())
            refusal = SqliteFileGuard::refusalOf(sharedDbFile + QLatin1String(suffix), since);
    }
    if (refusal.isNull())
        return std::nullopt;
    const QFileInfo shared(sharedDbFile);
    const QFileInfo refusedFile(refusal.path);
    const auto sameFolder = [&refusedFile](const QString& folder) {
        const QString real = QFileInfo(folder).canonicalFilePath();
        const QString refusedFolder = QFileInfo(refusedFile.absolutePath()).canonicalFilePath();
        return !real.isEmpty() ? real == refusedFolder : QDir::cleanPath(folder) == refusedFile.absolutePath();
    };
    if (sameFolder(shared.absolutePath())) {
        // A real folder in the shared file's place fails as its read.
        const QFileInfo now(sharedDbFile);
        if (refusedFile.fileName() == shared.fileName() && now.isDir() && !now.isSymLink())
            return std::nullopt;
        const QString path = QDir(shared.absolutePath()).filePath(refusedFile.fileName());
        return tr("Refused the shared file %1: %2").arg(QDir::toNativeSeparators(path), refusal.reason);
    }
    const QString tempFolder = QDir(appDataPath()).filePath(QStringLiteral("Temp"));
    if (!sameFolder(tempFolder))
        return refusal.text();
    const QString path = QDir(tempFolder).filePath(refusedFile.fileName());
    return tr("Refused the sync's temporary file %1: %2").arg(QDir::toNativeSeparators(path), refusal.reason);
}

QString NetworkSharedSyncHandler::notValid(const QString& reason) const
{
    const QString file = chosenFile.isEmpty() ? sharedDbFile : chosenFile;
    QString text = tr("Server database is not valid") + QStringLiteral(" (") + QDir::toNativeSeparators(file)
                   + QLatin1Char(')');
    if (!reason.isEmpty())
        text += QStringLiteral(": ") + reason;
    return text;
}

std::optional<QString> NetworkSharedSyncHandler::writeBack(bool* changed)
{
    // The new content goes into the shared file in one SQLite transaction;
    // a failure leaves the shared file as it was.
    //
    // Shared rows that the merge did not take, and that kelm.db lacks, stay
    // in the shared file: they go into a private copy of kelm.db, which is
    // what is written back. kelm.db itself is not changed.
    tmpDb.close();
    const QString copyPath = TempDatabaseName::next(QDir(appDataPath()).filePath(QStringLiteral("Temp")));
    const auto removeCopy = qScopeGuard([&copyPath]() { QFile::remove(copyPath); });
    // SQLite's backup, a page at a time under kelm.db's read lock: a
    // builder's commit is never copied half done. The search tables of
    // kelm.db stay on this machine.
    lock->keepFresh();
    const ErrorCodeString copied = localDb.backupDatabase(copyPath, true);
    if (!copied.isOk()) {
        qWarning().noquote() << Q_FUNC_INFO << copied.toString();
        return tr("Failed attempt in reading local db file");
    }
    lock->keepFresh();
    const ErrorCodeString kept = MissingRowsCopy::copy(copyPath, tmpDb.getDbPath());
    if (!kept.isOk()) {
        qWarning().noquote() << Q_FUNC_INFO << kept.toString();
        return tr("Failed to keep the network DB's records: ") + kept.errorString;
    }
    lock->keepFresh();
    // Into the shared file under its write lock, and only while it holds
    // what was read: another process's commit is never overwritten, and
    // every process that has the file open sees the new content.
    const quint64 since = SqliteFileGuard::count();
    const SqliteFileGuard::Watch writing;
    const ErrorCodeString written = sharedFile->write(copyPath, [this]() { lock->keepFresh(); });
    sharedFile.reset();
    if (written.errorCode == SharedDatabaseFile::kChangedCode) {
        *changed = true;
        return tr("The network database changed during the sync");
    }
    if (written.errorCode == SharedDatabaseFile::kRefusedCode) {
        qWarning().noquote() << Q_FUNC_INFO << written.toString();
        return notValid(written.errorString);
    }
    if (!written.isOk()) {
        qWarning().noquote() << Q_FUNC_INFO << written.toString();
        if (const auto why = refused(writing, since))
            return why;
        return written.errorCode == 1000 + 14 ? tr("Failed attempt in accessing network db file")
                                              : tr("Failed attempt in writing to network db file");
    }
    lock->unlock();
    lock.reset();
    return std::nullopt;
}
