/*
 * Runs the two jobs that go through a NetworkSharedSyncHandler: the sync with the shared network
 * database and the import of a ZEDRA database. Each request passes the init gate, the running-sync
 * test and its path checks, then hands a file and an end callback to one common start method. That
 * method keeps progress in the status and holds networkSyncRunning until the worker's last report,
 * so the two jobs exclude each other.
 */
#include "app/KelmCore.h"

#include "core/OwnFolder.h"
#include "sync/network/NetworkSharedSyncHandler.h"
#include "sync/TempDatabaseName.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Gives free functions the translation context "KelmCore", the same one the member functions get
// from their class.
QString tr(const char* text)
{
    return QCoreApplication::translate("KelmCore", text);
}

ErrorCodeString syncRunning()
{
    return ErrorCodeString(7, tr("Sync is currently in progress"));
}

} // namespace

// Expects the caller to have checked that no sync runs. The worker has no parent; it lives until
// its report of exactly 100.0 percent, whose message is the outcome: empty for success, otherwise
// the error text.
void KelmCore::startNetworkSyncWorker(const QString& sharedFile, const std::function<void(const QString&)>& finished,
                                      const QString& chosenFile)
{
    auto* worker = new NetworkSharedSyncHandler(sharedFile, db.getDbPath());
    worker->setChosenFile(chosenFile);
    connect(worker, &NetworkSharedSyncHandler::syncProgressUpdate, this,
            [this, worker, finished](QString msg, double percent) {
                if (percent != 100.0) {
                    status.networkSyncProgress = percent;
                    status.networkSyncMsg = msg;
                    return;
                }
                // The busy state is cleared before the callback and the signal, so code reached
                // from either one already sees the sync as over.
                networkSyncRunning = false;
                status.networkSyncProgress = 0.0;
                status.networkSyncMsg.clear();
                finished(msg);
                emit databaseUpdated();
                worker->deleteLater();
            });
    // Running from acceptance: a second request is refused before the
    // worker's first report arrives.
    networkSyncRunning = true;
    status.networkSyncProgress = 0.001;
    status.networkSyncMsg.clear();
    worker->startWorker(false);
}

void KelmCore::dbSyncWithNetwork(eLambda retLambda)
{
    const ErrorCodeString gate = initGate();
    if (!gate.isOk()) {
        returnResult(gate, retLambda);
        return;
    }
    if (networkSyncRunning || status.isAnySyncRunning()) {
        returnResult(syncRunning(), retLambda);
        return;
    }
    const QString path = prefs.networkSharedDbPath;
    if (path.isEmpty()) {
        returnResult(ErrorCodeString(3, tr("No Network Shared Database file path specified in preferences. Please go "
                                           "to to the General->Preferences tab at the top left and set the network "
                                           "shared database path.")),
                     retLambda);
        return;
    }
    // A missing path is made as a folder, whatever its name: a new "/mnt/lab" gives
    // "/mnt/lab/kelmNetworkShared.db". An existing file is used as it stands, and so is the path
    // itself if the folder cannot be made.
    if (!QFileInfo::exists(path))
        QDir().mkpath(path);
    const QString sharedFile =
        QFileInfo(path).isDir() ? QDir(path).filePath(QStringLiteral("kelmNetworkShared.db")) : path;
    qInfo().noquote() << Q_FUNC_INFO << sharedFile;
    // The request is answered on acceptance below, so a later failure reaches the user through the
    // popup.
    startNetworkSyncWorker(sharedFile, [this](const QString& msg) {
        if (!msg.isEmpty())
            showErrorPopup(ErrorCodeString(10002, msg));
    });
    returnResult(ErrorCodeString(), retLambda);
}

void KelmCore::migrateZedraData(QString zedraDbPath, eLambda retLambda)
{
    // sender() is valid only during this call, while the result comes later. The QPointer turns
    // null if the requester is destroyed meanwhile.
    const QPointer<QObject> requester = sender();
    const ErrorCodeString gate = initGate();
    if (!gate.isOk()) {
        returnResult(gate, retLambda);
        return;
    }
    if (networkSyncRunning || status.isAnySyncRunning()) {
        returnResult(syncRunning(), retLambda);
        return;
    }
    if (zedraDbPath.isEmpty() || !QFileInfo::exists(zedraDbPath)) {
        returnResult(
            ErrorCodeString(3, tr("The specified ZEDRA Database file path is invalid. Please set a valid file path.")),
            retLambda);
        return;
    }
    // The worker reads only this copy; the chosen file is never opened.
    const QString tempFolder = QDir(appDataPath()).filePath(QStringLiteral("Temp"));
    OwnFolder::make(tempFolder);
    const QString copyPath = TempDatabaseName::next(tempFolder);
    if (!QFile::copy(zedraDbPath, copyPath)) {
        returnResult(ErrorCodeString(3, tr("Failed to make a copy of the ZEDRA database file for migration")),
                     retLambda);
        return;
    }
    qInfo().noquote() << Q_FUNC_INFO << "ZEDRA data migration";
    startNetworkSyncWorker(
        copyPath,
        [this, copyPath, requester, retLambda](const QString& msg) {
            // This is the second answer to the request, after the one for acceptance. The
            // temporary copy goes first, on success and failure alike.
            const ErrorCodeString result =
                msg.isEmpty() ? ErrorCodeString(0, tr("Done")) : ErrorCodeString(10005, msg);
            QFile::remove(copyPath);
            returnResultTo(result, requester.data(), retLambda);
        },
        zedraDbPath);
    returnResult(ErrorCodeString(), retLambda);
}
