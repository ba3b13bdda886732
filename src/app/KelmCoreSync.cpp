#include "app/KelmCore.h"

#include "app/FamilyRevisionRules.h"
#include "instruments/tables/OrvaneDevice.h"
#include "instruments/vorel/VorelSynthType.h"
#include "protocol/JsonUnit.h"
#include "sync/device/DBDallixSyncHandler.h"
#include "sync/device/DBOmbrel3SyncHandler.h"
#include "sync/device/DBQuibexSyncHandler.h"
#include "sync/device/DBTrennicSyncHandler.h"
#include "sync/device/DBVorelSyncHandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

// Database sync with an instrument and the loads of picked items and
// sequences onto it. Each job runs in a worker thread of its own; the
// device's syncProgress (0.001 from acceptance) shows it running, and its
// lastSync what a job that ended well moved.

namespace {

QString syncText(const char* text)
{
    return QCoreApplication::translate("KelmCore", text);
}

QString versionText(const Version& v)
{
    return QStringLiteral("%1.%2.%3%4").arg(int(v.major)).arg(int(v.minor)).arg(int(v.patch)).arg(QChar::fromLatin1(v.letter));
}

bool sameVersion(const Version& a, const Version& b)
{
    return a.major == b.major && a.minor == b.minor && a.patch == b.patch && a.letter == b.letter;
}

// A report of a job that goes on: the job shows running from its first.
double runningPercent(double percent)
{
    return percent > 0.0 ? percent : 0.001;
}

void removeCopy(const QString& path)
{
    if (path.isEmpty())
        return;
    QFile::remove(path);
    QFile::remove(DeviceSyncWorker::fingerprintPath(path));
}

} // namespace

Sequence::SEQUENCE_DEVICE_TYPE KelmCore::vorelSequenceType(const DeviceId& devId) const
{
    const auto it = status.vorelDevices.constFind(devId);
    if (it != status.vorelDevices.constEnd() && it->config.synthType == ThreePhaseUnit)
        return Sequence::VorelThreePhase;
    return Sequence::VorelSeriesParallel;
}

Version KelmCore::deviceDatabaseSchema(const DeviceId& devId) const
{
    switch (devId.deviceType) {
    case OrvaneDevice::VOREL: return status.vorelDevices.value(devId).fixedConfig.dbSchemaRev;
    case OrvaneDevice::TRENNIC: return status.trennicDevices.value(devId).fixedConfig.dbSchemaRev;
    case OrvaneDevice::DALLIX: return status.dallixDevices.value(devId).fixedConfig.dbSchemaRev;
    case OrvaneDevice::QUIBEX: return status.quibexDevices.value(devId).fixedConfig.dbSchemaRev;
    case OrvaneDevice::OMBREL3: return status.ombrel3Devices.value(devId).fixedConfig.dbSchemaRev;
    default: return Version();
    }
}

DeviceSyncWorker* KelmCore::createSyncWorker(const DeviceId& devId, bool deleteTmpDbAfter,
                                             const QVector<int64_t>& sequenceKeys, const QVector<int64_t>& itemKeys,
                                             const QString& tmpDbPath)
{
    const QString local = db.getDbPath();
    const QString host = devId.deviceIp;
    DeviceSyncWorker* worker = nullptr;
    switch (devId.deviceType) {
    case OrvaneDevice::VOREL:
        worker = new DBVorelSyncHandler(local, host, deleteTmpDbAfter, vorelSequenceType(devId), sequenceKeys,
                                        itemKeys, tmpDbPath);
        break;
    case OrvaneDevice::TRENNIC:
        worker = new DBTrennicSyncHandler(local, host, deleteTmpDbAfter, sequenceKeys, itemKeys, tmpDbPath);
        break;
    case OrvaneDevice::DALLIX:
        worker = new DBDallixSyncHandler(local, host, deleteTmpDbAfter, sequenceKeys, itemKeys, tmpDbPath);
        break;
    case OrvaneDevice::QUIBEX:
        worker = new DBQuibexSyncHandler(local, host, deleteTmpDbAfter, sequenceKeys, itemKeys, tmpDbPath);
        break;
    case OrvaneDevice::OMBREL3:
        worker = new DBOmbrel3SyncHandler(local, host, deleteTmpDbAfter, sequenceKeys, itemKeys, tmpDbPath);
        break;
    default:
        return nullptr;
    }
    const I_DeviceInfo& info = status.getDeviceInfo(devId);
    worker->setInstrumentIdentity(InstrumentIdentityCheck(info.softwareName, devId.deviceSerial));
    return worker;
}

void KelmCore::sendSyncLabels(const DeviceId& devId, JsonUnit* unit)
{
    // Without waiting: the result does not stop the sync, and the core's
    // thread must not stall on the instrument.
    QJsonObject preferences;
    switch (devId.deviceType) {
    case OrvaneDevice::VOREL: {
        VorelPreferences p = status.vorelDevices.value(devId).preferences;
        p.nomMeterSN = prefs.nomMeterSN;
        p.nomUtilitySerial = prefs.nomUtilitySerial;
        p.nomCommSerial = prefs.nomCommSerial;
        p.nomLocCode = prefs.nomLocCode;
        preferences = p.toJson();
        break;
    }
    case OrvaneDevice::TRENNIC: {
        TrennicPreferences1_0_1 p = status.trennicDevices.value(devId).preferences;
        p.nomMeterSN = prefs.nomMeterSN;
        p.nomUtilitySerial = prefs.nomUtilitySerial;
        p.nomCommSerial = prefs.nomCommSerial;
        p.nomSite = prefs.nomSite;
        p.nomLocID = prefs.nomLocID;
        p.nomLocCode = prefs.nomLocCode;
        preferences = p.toJson();
        break;
    }
    case OrvaneDevice::QUIBEX: {
        Q9Preferences_1_0_0 p = status.quibexDevices.value(devId).preferences;
        p.nomMeterSN = prefs.nomMeterSN;
        p.nomUtilitySerial = prefs.nomUtilitySerial;
        p.nomCommSerial = prefs.nomCommSerial;
        p.nomSite = prefs.nomSite;
        p.nomLocID = prefs.nomLocID;
        p.nomLocCode = prefs.nomLocCode;
        preferences = p.toJson();
        break;
    }
    case OrvaneDevice::OMBREL3: {
        Ombrel3Preferences_1_0_0 p = status.ombrel3Devices.value(devId).preferences;
        p.userName = prefs.userName;
        p.useFahrenheit = prefs.useFahrenheit;
        p.insertedBy = prefs.insertedBy;
        p.insertedDateTime = prefs.insertedDateTime;
        preferences = p.toJson();
        break;
    }
    default:
        return;
    }
    const QJsonObject request{{QStringLiteral("command"), QStringLiteral("set")},
                              {QStringLiteral("type"), QStringLiteral("userPreferences")},
                              {QStringLiteral("userPreferences"), preferences}};
    const QString ip = devId.deviceIp;
    unit->asyncSendRecieveErrorOnly(request, JsonUnit::commandTimeoutMs, [ip](ErrorCodeString err) {
        if (!err.isOk())
            qInfo().noquote() << "void KelmCore::sendSyncLabels(const DeviceId&, JsonUnit*)" << ip << err.toString();
    });
}

void KelmCore::dbSyncWithDevice(DeviceId devId, bool quickSync, eLambda retLambda)
{
    QPointer<QObject> requester(sender());
    const ErrorCodeString gate = initGate();
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    JsonUnit* unit = getUnit(devId);
    if (!unit)
        return returnResult(ErrorCodeString(4, syncText("Unknown devId")), retLambda);
    const I_DeviceInfo& info = status.getDeviceInfo(devId);
    if (info.syncProgress != 0.0 || networkSyncRunning)
        return returnResult(ErrorCodeString(7, syncText("Sync is currently in progress")), retLambda);
    if (info.updateProgress != 0.0)
        return returnResult(ErrorCodeString(7, syncText("Device is currently updating")), retLambda);
    if (info.updateRequired) {
        const Version required = FamilyRevisionRules::minimumSyncRevision(devId.deviceType);
        if (required == Version())
            qWarning().noquote() << Q_FUNC_INFO << "Required version: not defined this device type "
                                 << devId.deviceType;
        return returnResult(ErrorCodeString(3, syncText("Device software is out of date.\n\nCurrent version: %1\n"
                                                        "Required version: %2\n\nPlease update the device before "
                                                        "syncing.")
                                                   .arg(versionText(info.softwareRev), versionText(required))),
                            retLambda);
    }
    if (!info.isConnected)
        return returnResult(ErrorCodeString(7, syncText("Reconnecting to device")), retLambda);
    if (devId.deviceType == OrvaneDevice::FENNICK || devId.deviceType < OrvaneDevice::VOREL
        || devId.deviceType > OrvaneDevice::OMBREL3)
        return returnResult(ErrorCodeString(10001, syncText("Database syncing is not allowed with this device")),
                            retLambda);
    if (!sameVersion(deviceDatabaseSchema(devId), DatabaseHandle::CURRENT_SCHEMA_VERSION))
        return returnResult(
            ErrorCodeString(10001, devId.deviceType == OrvaneDevice::OMBREL3
                                       ? syncText("Device database version is different from Ombrel3 Manager's "
                                                  "database version")
                                       : syncText("Device database version is different from Kelmworks's database "
                                                  "version")),
            retLambda);

    I_DeviceInfo* stored = status.findDeviceInfo(devId);
    stored->syncProgress = 0.001;
    stored->syncMsg.clear();
    stored->lastSync = I_DeviceInfo::LastSync();
    fullSyncDownloads.remove(devId);
    stored->itemKeysOnDevice.clear();
    stored->sequenceKeysOnDevice.clear();
    sendSyncLabels(devId, unit);

    DeviceSyncWorker* worker = createSyncWorker(devId, quickSync, {}, {}, QString());
    stored->tempDbPath = worker->getTmpDbPath();
    QPointer<DeviceSyncWorker> job(worker);
    connect(worker, &DeviceSyncWorker::syncProgressUpdate, this,
            [this, devId, job, quickSync, retLambda, requester](const QString& msg, double percent,
                                                                const SyncCounts& counts) {
                I_DeviceInfo* device = status.findDeviceInfo(devId);
                if (percent != 100.0) {
                    if (device) {
                        device->syncProgress = runningPercent(percent);
                        device->syncMsg = msg;
                    }
                    return;
                }
                if (device) {
                    device->syncProgress = 0.0;
                    device->syncMsg.clear();
                    device->syncWaitsForDatabase = false;
                }
                if (!msg.isEmpty()) {
                    removeCopy(job ? job->getTmpDbPath() : (device ? device->tempDbPath : QString()));
                    returnResultTo(ErrorCodeString(10001, msg), requester, retLambda);
                    if (device)
                        device->syncMsg = msg;
                } else {
                    if (device)
                        device->lastSync = {counts.summary(), QDateTime::currentDateTimeUtc()};
                    if (!quickSync)
                        fullSyncDownloads.insert(devId, counts);
                    if (!quickSync && device && job) {
                        device->itemKeysOnDevice = job->getItemKeysOnDevice();
                        device->sequenceKeysOnDevice = job->getSequenceKeysOnDevice();
                        device->fullSyncPopup = true;
                    }
                    emit databaseUpdated();
                }
                if (job)
                    job->deleteLater();
            });
    followDatabaseWait(devId, worker);
    worker->startWorker(false);
}

void KelmCore::followDatabaseWait(const DeviceId& devId, DeviceSyncWorker* worker)
{
    connect(worker, &DeviceSyncWorker::databaseWaitChanged, this, [this, devId](bool waits) {
        if (I_DeviceInfo* device = status.findDeviceInfo(devId))
            device->syncWaitsForDatabase = waits && device->syncProgress != 0.0;
    });
}

void KelmCore::clearFullSyncPopupFlag(DeviceId deviceId)
{
    if (I_DeviceInfo* info = status.findDeviceInfo(deviceId))
        info->fullSyncPopup = false;
}

void KelmCore::loadItemsAndSequencesTo(int deviceType, const DeviceId& devId, const QVector<int64_t>& itemRecordKeys,
                                       const QVector<int64_t>& seqRecordKeys, const eLambda& retLambda)
{
    QPointer<QObject> requester(sender());
    if (devId.deviceType != deviceType)
        return returnResult(ErrorCodeString(6, syncText("Wrong device type")), retLambda);
    const ErrorCodeString gate = initGate();
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    // A load passes the same gate as a sync: it writes the instrument's database.
    const I_DeviceInfo& info = status.getDeviceInfo(devId);
    if (!getUnit(devId))
        return returnResult(ErrorCodeString(4, syncText("Unknown devId")), retLambda);
    if (info.syncProgress != 0.0 || networkSyncRunning)
        return returnResult(ErrorCodeString(7, syncText("Sync is currently in progress")), retLambda);
    if (info.updateProgress != 0.0)
        return returnResult(ErrorCodeString(7, syncText("Device is currently updating")), retLambda);
    if (!info.isConnected)
        return returnResult(ErrorCodeString(7, syncText("Reconnecting to device")), retLambda);
    const QString tmpDbPath = info.tempDbPath;
    if (tmpDbPath.isEmpty() || !QFileInfo::exists(tmpDbPath))
        return returnResult(ErrorCodeString(3, syncText("The copy of the device database from the last full sync "
                                                        "is missing. Please run a full sync again.")),
                            retLambda);

    I_DeviceInfo* stored = status.findDeviceInfo(devId);
    stored->syncProgress = 0.001;
    stored->syncMsg.clear();
    stored->lastSync = I_DeviceInfo::LastSync();
    // The upload ends the full sync: its summary counts both steps.
    const SyncCounts downloaded = fullSyncDownloads.take(devId);
    DeviceSyncWorker* worker = createSyncWorker(devId, false, seqRecordKeys, itemRecordKeys, tmpDbPath);
    QPointer<DeviceSyncWorker> job(worker);
    connect(worker, &DeviceSyncWorker::syncProgressUpdate, this,
            [this, devId, job, retLambda, requester, tmpDbPath, downloaded](const QString& msg, double percent,
                                                                            const SyncCounts& counts) {
                I_DeviceInfo* device = status.findDeviceInfo(devId);
                if (device) {
                    device->syncProgress = percent != 100.0 ? runningPercent(percent) : percent;
                    device->syncMsg = msg;
                }
                if (percent != 100.0)
                    return;
                if (!msg.isEmpty()) {
                    removeCopy(tmpDbPath);
                    returnResultTo(ErrorCodeString(10001, msg), requester, retLambda);
                } else if (device) {
                    SyncCounts total = downloaded;
                    total += counts;
                    device->lastSync = {total.summary(), QDateTime::currentDateTimeUtc()};
                }
                if (device) {
                    device->syncProgress = 0.0;
                    device->syncMsg.clear();
                    device->syncWaitsForDatabase = false;
                }
                if (job)
                    job->deleteLater();
            });
    followDatabaseWait(devId, worker);
    worker->startWorker(false);
    returnResult(ErrorCodeString(), retLambda);
}

void KelmCore::loadItemsAndSequencesToVorel(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                            QVector<int64_t> seqRecordKeys, eLambda retLambda)
{
    loadItemsAndSequencesTo(OrvaneDevice::VOREL, devId, itemRecordKeys, seqRecordKeys, retLambda);
}

void KelmCore::loadItemsAndSequencesToTrennic(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                              QVector<int64_t> seqRecordKeys, eLambda retLambda)
{
    loadItemsAndSequencesTo(OrvaneDevice::TRENNIC, devId, itemRecordKeys, seqRecordKeys, retLambda);
}

void KelmCore::loadItemsAndSequencesToDallix(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                             QVector<int64_t> seqRecordKeys, eLambda retLambda)
{
    loadItemsAndSequencesTo(OrvaneDevice::DALLIX, devId, itemRecordKeys, seqRecordKeys, retLambda);
}

void KelmCore::loadItemsAndSequencesToQuibex(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                             QVector<int64_t> seqRecordKeys, eLambda retLambda)
{
    loadItemsAndSequencesTo(OrvaneDevice::QUIBEX, devId, itemRecordKeys, seqRecordKeys, retLambda);
}

void KelmCore::loadItemsAndSequencesToOmbrel3(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                              QVector<int64_t> seqRecordKeys, eLambda retLambda)
{
    loadItemsAndSequencesTo(OrvaneDevice::OMBREL3, devId, itemRecordKeys, seqRecordKeys, retLambda);
}
