#pragma once

#include "app/DeviceId.h"
#include "app/DeviceRequestGate.h"
#include "app/I_DeviceInfo.h"
#include "app/KelmPreferences_1_0_3.h"
#include "app/KelmStatus.h"
#include "app/ReconnectBackoff.h"
#include "calibration/common/BlockingJobWorker.h"
#include "calibration/evse/EvseRolvCalibrationParams.h"
#include "calibration/evse/EvseRolvCalibrationStatus.h"
#include "calibration/evse/EvseRolvValidationParams.h"
#include "calibration/evse/EvseRolvValidationStatus.h"
#include "calibration/evse/EvseSarnCalibrationParams.h"
#include "calibration/evse/EvseSarnCalibrationStatus.h"
#include "calibration/fluke/TrFlukeCalibrationParams.h"
#include "calibration/fluke/TrFlukeCalibrationStatus.h"
#include "calibration/validation/StandardValidationParams.h"
#include "calibration/vorel/VorelToRdCalibrationParams.h"
#include "calibration/vorel/VorelToRdCalibrationStatus.h"
#include "core/Callbacks.h"
#include "core/ErrorCodeString.h"
#include "core/JArray.h"
#include "core/ThreadedWorker.h"
#include "database/sqlite/BackgroundBuilder.h"
#include "database/DatabaseHandle.h"
#include "database/DatabaseStart.h"
#include "instruments/types/Complex.h"
#include "instruments/types/MetCalibrationCallbacks.h"
#include "records/Ct.h"
#include "records/KelmTags.h"
#include "records/Meter.h"
#include "records/Sequence.h"
#include "records/Vt.h"
#include "records/WfgSetup.h"
#include "sync/device/SyncCounts.h"
#include "instruments/dallix/DallixStatus.h"
#include "instruments/fennick/FennickStatus.h"
#include "instruments/ombrel3/Ombrel3Status.h"
#include "instruments/quibex/Q9Status.h"
#include "instruments/trennic/TrennicStatus.h"
#include "instruments/vorel/VorelPreferences.h"
#include "instruments/vorel/VorelStatus.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>
#include <QVector>

#include <atomic>
#include <functional>

class JsonUnit;
class JsonVorel;
class JsonOmbrel3;
class JsonFennick;
class JsonTrennic;
class JsonQuibex;
class JsonDallix;
class StandardValidationHandler;
class TrFlukeCalibrationHandler;
class VorelToRdCalibrationHandler;
class EvseRolvCalibrationHandler;
class EvseRolvValidationHandler;
class EvseSarnCalibrationHandler;
class DeviceSyncWorker;

// The one worker that owns every instrument connection, the status snapshot,
// the preferences and the core's database handle. It runs in a thread of its
// own; the main window reaches it only through queued request signals and
// gets the status as 65 ms snapshots.
class KelmCore : public ThreadedWorker
{
    Q_OBJECT

public:
    // Paths below the per-user application-data folder.
    static QString appDataPath();

    KelmCore();
    ~KelmCore() override;

    // The process's core, constructed on the first call (GUI thread only).
    static KelmCore* instance();

    // The wiring that connectToMainWindow runs first thing in the core's
    // thread; see connectCoreToMainWindow in KelmCoreWiring.h.
    void setMainWindowWiring(std::function<void(KelmCore*)> wiring) { mainWindowWiring = std::move(wiring); }

    // The base period of the Trennic, Quibex, Ombrel3 and Dallix status
    // polls, shared among each family's instruments; set before the core
    // starts.
    static constexpr int defaultSlowStatusPeriodMs = 2000;
    void setSlowStatusPeriodMs(int ms) { slowStatusPeriodMs = ms; }
    // How long the status loop waits for a status, a keep-alive or a
    // document it asks for, and a check that an address still answers for
    // each of its steps; set before the core starts.
    static constexpr int defaultStatusTimeoutMs = 3000;
    void setStatusTimeoutMs(int ms) { statusTimeoutMs = ms; }

    // The GUI has taken the last snapshot; the next tick may send another.
    void snapshotDelivered() { snapshotInFlight.store(false); }

    // Read-only views for tests and the start-up code (core thread).
    const KelmStatus& currentStatus() const { return status; }
    const KelmPreferences_1_0_3& currentPreferences() const { return prefs; }
    // Any thread: the start's error, or the damage found after it.
    ErrorCodeString initializationError() const
    {
        QMutexLocker lock(&initErrorLock);
        return initError;
    }

    // Unit registry.
    JsonUnit* getUnit(const DeviceId& devId) const;
    DeviceId findDevIdByIp(const QString& ip) const;
    // The first device of the family with that model and serial, leaving out
    // the one at `exceptIp` when it is given.
    DeviceId findDevIdByModelSerial(int deviceType, const QString& deviceModel,
                                    const QString& deviceSerial, const QString& exceptIp = QString()) const;

    // Registration: the last step of every connection chain and of the
    // re-creation of the saved instruments at start.
    void scanAddMasterAndClient(JsonUnit* unit, const I_DeviceInfo& info);

signals:
    void systemStatusChanged(KelmStatus status);
    void userPrefChanged(KelmPreferences prefs);
    void databaseUpdated();
    void reqVrToRdCalibrationStopCal(eLambda retLambda);
    void reqVrToRdCalibrationUserInput(bool retry, eLambda retLambda);
    // Calibration and validation jobs (KelmCoreCalibration.cpp).

public slots:
    // Devices, synchronisation and migration.
    void scanForDevices(QVector<QString> ipList, eLambda retLambda);
    void forgetDevice(DeviceId devId, eLambda retLambda);
    void softwareUpdateDevice(DeviceId devId, eLambda retLambda);
    void dbSyncWithDevice(DeviceId devId, bool quickSync, eLambda retLambda);
    void dbSyncWithNetwork(eLambda retLambda);
    void migrateZedraData(QString zedraDbPath, eLambda retLambda);

    // Comparator commands.
    void fennickSetCtInfo(DeviceId devId, Ct ctInfo, int ratioIndex, eLambda retLambda);
    void fennickSetVtInfo(DeviceId devId, Vt vtInfo, int ratioIndex, eLambda retLambda);

    // Vorel test-board commands.
    void vorelGotoIdleMode(DeviceId devId, eLambda retLambda);
    void vorelGotoDriveMode(DeviceId devId, QString wfgSetupName, WfgSetup wfgSetup, QString service,
                            eLambda retLambda);
    void vorelGotoPulseAlign(DeviceId devId, QString wfgSetupName, WfgSetup wfgSetup, QString service,
                             eLambda retLambda);
    void vorelStartSequence(DeviceId devId, Sequence seq, eLambda retLambda);
    void vorelCancelSequence(DeviceId devId, eLambda retLambda);
    void vorelSkipCurrentTest(DeviceId devId, eLambda retLambda);
    void vorelRedoTest(DeviceId devId, int index, int iteration, eLambda retLambda);
    void vorelSetMeterInfos(DeviceId devId, QVector<Meter> meterInfos, QString service, eLambda retLambda);
    void vorelSetUserPrefs(DeviceId devId, VorelPreferences vrPrefs, eLambda retLambda);
    void vorelSaveMeterSequenceResult(DeviceId devId, eLambda retLambda);
    void vorelWaveformsGetNames(DeviceId devId, ErrorStringListLambda retLambda);
    void vorelWaveformsRead(DeviceId devId, QString waveformName, ErrorStringLambda retLambda);
    void vorelWaveformsWrite(DeviceId devId, QString waveformName, QString waveform, eLambda retLambda);
    void vorelAckInfoReply(DeviceId devId, eLambda retLambda);
    void vorelContinueReply(DeviceId devId, eLambda retLambda);
    void vorelInfoReply(DeviceId devId, eLambda retLambda);
    void vorelErrorReply(DeviceId devId, eLambda retLambda);
    void vorelBoolReply(bool reply, DeviceId devId, eLambda retLambda);
    void vorelIntReply(int reply, DeviceId devId, eLambda retLambda);
    void vorelDoubleReply(double reply, DeviceId devId, eLambda retLambda);
    void vorelStringReply(QString reply, DeviceId devId, eLambda retLambda);
    void vorelMeterReadingsReply(double kwhrf, double kwhrr, double kw, double kvarhrf, double kvarhrr,
                                 double ckvarhr, DeviceId devId, eLambda retLambda);

    // Ombrel3 test-set commands.
    void ombrel3InfoReply(DeviceId devId, eLambda retLambda);
    void ombrel3ErrorReply(DeviceId devId, eLambda retLambda);
    void ombrel3BoolReply(bool reply, DeviceId devId, eLambda retLambda);
    void ombrel3IntReply(int reply, DeviceId devId, eLambda retLambda);
    void ombrel3DoubleReply(double reply, DeviceId devId, eLambda retLambda);
    void ombrel3StringReply(QString reply, DeviceId devId, eLambda retLambda);
    void ombrel3CancelSequence(DeviceId devId, eLambda retLambda);
    void ombrel3SetCtInfos(DeviceId devId, JArray<Ct, 5> ctInfos, Complex ratio, eLambda retLambda);
    void ombrel3StartSequence(DeviceId devId, Sequence seq, eLambda retLambda);

    // Status flag and loading to instruments.
    void clearFullSyncPopupFlag(DeviceId deviceId);
    void loadItemsAndSequencesToVorel(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                      QVector<int64_t> seqRecordKeys, eLambda retLambda);
    void loadItemsAndSequencesToTrennic(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                        QVector<int64_t> seqRecordKeys, eLambda retLambda);
    void loadItemsAndSequencesToDallix(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                       QVector<int64_t> seqRecordKeys, eLambda retLambda);
    void loadItemsAndSequencesToQuibex(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                       QVector<int64_t> seqRecordKeys, eLambda retLambda);
    void loadItemsAndSequencesToOmbrel3(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                        QVector<int64_t> seqRecordKeys, eLambda retLambda);

    // Metrology calibration read.
    void genGetMetrologyCalibration(DeviceId devId, ErrorMetCalibrationLambda retLambda);

    // Preferences and the core's own prompts.
    void setUserPreferences(KelmPreferences nPrefs, eLambda retLambda);
    // Replaces only the two scan lists, so that a dialog holding an older
    // copy of the preferences never undoes another change.
    void setScanLists(QStringList scanIpList, QStringList scanSubnetList, eLambda retLambda);
    void userInputContinue(eLambda retLambda);
    void infoPopupClosed(eLambda retLambda);
    void errorPopupClosed(eLambda retLambda);
    void yesNoPopupClosed(bool userInput, eLambda retLambda);
    void handleError(ErrorCodeString err);

    // Calibration and validation jobs (KelmCoreCalibration.cpp).
    void standardValidationStart(StandardValidationParams standardValidationParams, eLambda retLambda);
    void standardValidationStop(eLambda retLambda);
    void standardValidationUserInput(bool retry, eLambda retLambda);
    void standardValidationStatusChanged(QString msg, double processPercent, bool tryAgainPrompt, int index);
    void trFlukeCalibrationStart(TrFlukeCalibrationParams trFlukeCalParams, eLambda retLambda);
    void trFlukeCalibrationStop(eLambda retLambda);
    void trFlukeCalibrationUserInput(bool retry, eLambda retLambda);
    void trFlukeCalibrationStatusChanged(TrFlukeCalibrationStatus nStatus);
    void trFlukeCalibrationEnded(QObject* ptr);
    void vrToRdCalibrationStart(VorelToRdCalibrationParams vrToRdCalibrationParams, eLambda retLambda);
    void vrToRdCalibrationStop(eLambda retLambda);
    void vrToRdCalibrationUserInput(bool retry, eLambda retLambda);
    void vrToRdCalibrationStatusChanged(VorelToRdCalibrationStatus nStatus);
    // The Dallix jobs (KelmCoreEvseCalibration.cpp).
    void evseRolvCalibrationStart(EvseRolvCalibrationParams evseRolvCalParams, eLambda retLambda);
    void evseRolvCalibrationStop(eLambda retLambda);
    void evseRolvCalibrationUserInput(bool retry, eLambda retLambda);
    void evseRolvCalibrationStatusChanged(EvseRolvCalibrationStatus nStatus);
    void evseRolvCalibrationEnded(QObject* ptr);
    void evseRolvValidationStart(EvseRolvValidationParams evseRolvValParams, eLambda retLambda);
    void evseRolvValidationStop(eLambda retLambda);
    void evseRolvValidationUserInput(bool retry, eLambda retLambda);
    void evseRolvValidationStatusChanged(EvseRolvValidationStatus nStatus);
    void evseRolvValidationEnded(QObject* ptr);
    void evseSarnCalibrationStart(EvseSarnCalibrationParams evseSarnCalParams, eLambda retLambda);
    void evseSarnCalibrationStop(eLambda retLambda);
    void evseSarnCalibrationUserInput(bool retry, eLambda retLambda);
    void evseSarnCalibrationStatusChanged(EvseSarnCalibrationStatus nStatus);
    void evseSarnCalibrationEnded(QObject* ptr);

private slots:
    void processStateMachine();
    void pingVorel();
    void pingFennick();
    void pingTrennic();
    void pingQuibex();
    void pingOmbrel3();
    void pingDallix();
    void gotVorelStatus(DeviceId devId, ErrorCodeString err, VorelStatus devStatus);
    void gotOldVorelStatus(DeviceId devId, ErrorCodeString err);
    void gotFennickStatus(DeviceId devId, ErrorCodeString err, FennickStatus devStatus);
    void gotOldFennickStatus(DeviceId devId, ErrorCodeString err);
    void gotTrennicStatus(DeviceId devId, ErrorCodeString err, TrennicStatus devStatus);
    void gotQuibexStatus(DeviceId devId, ErrorCodeString err, Q9Status devStatus);
    void gotOmbrel3Status(DeviceId devId, ErrorCodeString err, Ombrel3Status devStatus);
    void gotDallixStatus(DeviceId devId, ErrorCodeString err, DallixStatus devStatus);
    void getStatusTimeout(DeviceId devId);
    void scanNextIp();

protected:
    void _initialize() override;

private:
    friend struct KelmCoreTestAccess;

    // ---- shared by every part of the core (KelmCore.cpp) ----
    // The refusal of a gated request while initialisation failed; code 0
    // when the core is usable.
    ErrorCodeString initGate() const;
    void showErrorPopup(const ErrorCodeString& err);
    // The core's own edit of the saved instruments: no validation, no stamp.
    void setSavedUnits(const QVector<DeviceId>& units);
    void connectToMainWindow();

    // ---- start-up and shut-down (KelmCoreStartup.cpp, KelmCoreMigration.cpp) ----
    static KelmPreferences_1_0_3 readPreferencesFile(const QString& path);
    static KelmTags readTagFile(const QString& path);
    void migrateFromOldPaths();
    // Copies the old application's database to kelm.db (or, beside an
    // existing kelm.db, to Archives); a copy that fails UntrustedDatabaseCheck
    // goes to Archives, with the reason in the log. False when nothing was copied.
    bool takeOldDatabase(const QString& dbPath);
    void recreateSavedUnits();
    // Folders and the local database (set-up steps 4 to 7).
    void prepareDatabase();
    // The popup that said the start's steps was answered.
    void startToldAnswered();
    // Publishes the preferences read at start, with an error prompt when
    // they fail validation.
    void applyStartupPreferences();
    // Disconnects and deletes every instrument driver and probe.
    void closeAllUnits();
    // Replaces userPrefs.json atomically when its preferences differ from
    // the core's: at each change, so that a crash keeps it, and at the end.
    void writePreferencesIfChanged() const;

public:
    // The old fixed installation folder: KELM_OLD_INSTALL_DIR, empty (no
    // migration of it) when unset.
    static QString oldInstallDir();
    // Deletes a started core in its own thread and waits up to timeoutMs for
    // that thread to end; false on time-out. A core that was never started is
    // deleted at once.
    static bool shutDownAndWait(KelmCore* core, int timeoutMs = 5000);

private:

    // ---- scan, connection chains and reconnection (KelmCoreScan.cpp, KelmCoreChains.cpp) ----
    void reconnectToUnit(const DeviceId& devId);
    void scanUnitFinished(JsonUnit* unit);
    // Probe steps, each one request on the probe.
    void scanRunHandshake(JsonUnit* unit);
    void scanRunHandshakeOld(JsonUnit* unit);
    void scanSetUnitDateTime(JsonUnit* unit);
    void scanGetSoftwareName(JsonUnit* unit);
    void scanProcessDevType(JsonUnit* unit, OrvaneDevice::ORVANE_DEVICE_TYPE type, bool oldSoftware);
    // Family chains (KelmCoreChains.cpp).
    void scanGetSoftwareRevVorel(JsonVorel* unit, const VorelDeviceInfo& info);
    void scanGetConfigVorel(JsonVorel* unit, const VorelDeviceInfo& info);
    void scanGetFixedConfigVorel(JsonVorel* unit, const VorelDeviceInfo& info);
    void scanGetPrefsVorel(JsonVorel* unit, const VorelDeviceInfo& info);
    void connectToOldVorelDevice(JsonVorel* unit, const VorelDeviceInfo& info);
    void scanGetSoftwareRevFennick(JsonFennick* unit, const FennickDeviceInfo& info);
    void scanGetConfigFennick(JsonFennick* unit, const FennickDeviceInfo& info);
    void scanGetFixedConfigFennick(JsonFennick* unit, const FennickDeviceInfo& info);
    void scanGetPrefsFennick(JsonFennick* unit, const FennickDeviceInfo& info);
    void scanGetConfigOldFennick(JsonFennick* unit, const FennickDeviceInfo& info);
    void scanGetFixedConfigOldFennick(JsonFennick* unit, const FennickDeviceInfo& info);
    void scanGetSoftwareRevTrennic(JsonTrennic* unit, const TrennicDeviceInfo& info);
    void scanGetConfigTrennic(JsonTrennic* unit, const TrennicDeviceInfo& info);
    void scanGetFixedConfigTrennic(JsonTrennic* unit, const TrennicDeviceInfo& info);
    void scanGetPrefsTrennic(JsonTrennic* unit, const TrennicDeviceInfo& info);
    void scanGetSoftwareRevDallix(JsonDallix* unit, const DallixDeviceInfo& info);
    void scanGetConfigDallix(JsonDallix* unit, const DallixDeviceInfo& info);
    void scanGetFixedConfigDallix(JsonDallix* unit, const DallixDeviceInfo& info);
    void scanGetPrefsDallix(JsonDallix* unit, const DallixDeviceInfo& info);
    void scanGetSoftwareRevQuibex(JsonQuibex* unit, const QuibexDeviceInfo& info);
    void scanGetConfigQuibex(JsonQuibex* unit, const QuibexDeviceInfo& info);
    void scanGetFixedConfigQuibex(JsonQuibex* unit, const QuibexDeviceInfo& info);
    void scanGetPrefsQuibex(JsonQuibex* unit, const QuibexDeviceInfo& info);
    void scanGetSoftwareRevOmbrel3(JsonOmbrel3* unit, const Ombrel3DeviceInfo& info);
    void scanGetConfigOmbrel3(JsonOmbrel3* unit, const Ombrel3DeviceInfo& info);
    void scanGetFixedConfigOmbrel3(JsonOmbrel3* unit, const Ombrel3DeviceInfo& info);
    void scanGetPrefsOmbrel3(JsonOmbrel3* unit, const Ombrel3DeviceInfo& info);
    // A failed chain step: log, then end the probe.
    void scanStepFailed(const char* step, JsonUnit* unit, const ErrorCodeString& err);
    // The family driver takes over the probe's connection.
    void scanHandOver(JsonUnit* probe, JsonUnit* driver);
    // The status and command connections: the core's receive limit, and a
    // peer that floods them is cut off and reconnected only after a wait.
    void guardConnection(JsonUnit* unit);
    // A probe of the running scan has ended (counted once per address).
    void scanCountProbeEnd(const QString& ip);
    // Stops the reconnection of `ip`, if one runs.
    void cancelReconnection(const QString& ip);
    // Registration once the host's claim to its identity stands.
    void registerScannedUnit(JsonUnit* unit, const I_DeviceInfo& info);
    // A connected host names the model and serial of `claimed`, registered at
    // another address: the host waits, unregistered, until a fresh connection
    // to the old address has answered a handshake or failed to.
    void checkSerialClaim(JsonUnit* unit, const I_DeviceInfo& info, const DeviceId& claimed);
    // The claim lost: the newcomer goes like a failed probe, with one notice.
    void refuseSerialClaim(JsonUnit* unit, const DeviceId& claimed, const QString& serial);
    // Calls `done` with true once `ip` accepts a connection and a handshake
    // (plain, or mapped after 402), each within the status time-out; false
    // otherwise. Never waits in the core's thread.
    void askStillAnswers(const QString& ip, std::function<void(bool)> done);
    // The local database's schema, for the update flags.
    Version localSchemaVersion();
    // True when `unit` is the driver registered under `devId`; internal
    // callbacks check it before they touch the device.
    bool isRegisteredUnit(const DeviceId& devId, const JsonUnit* unit) const;

    // scan members
    static constexpr int maxProbesInFlight = 64;
    // Receive limit of the core's own connections (workers keep the unit's):
    // a whole Quibex status, asked for in one frame, may take 16 MiB.
    static constexpr int receiveLimitBytes = 16 * 1024 * 1024;
    ReconnectBackoff floodBackoff;
    QVector<QString> scanPendingIps;                 // probes started and not yet ended
    QMap<QString, QPointer<JsonUnit>> reconnectUnits;  // the object standing for each reconnection

    // ---- status loop (KelmCoreStatusLoop.cpp) ----
    // One ping tick of a family: asks the next instrument in address order
    // through `send`, or starts its reconnection, and re-arms the timer.
    void pingFamily(const QList<DeviceId>& devices, QTimer& timer, int& index, int basePeriodMs,
                    const std::function<void(const DeviceId&, JsonUnit*)>& send);
    // At most one status request and one fetch per device: false when one is
    // still out on the device's current driver; otherwise marks it. A fetch
    // also waits until the connection's budget holds the two documents at
    // their bounds.
    bool beginStatusRequest(const DeviceId& devId, JsonUnit* unit);
    bool beginFetch(const DeviceId& devId, JsonUnit* unit);
    // Ends the mark of a reply; true when `sentOn` is still the registered
    // driver of the device (a reply of a replaced driver is dropped).
    bool endStatusRequest(const DeviceId& devId, JsonUnit* sentOn);
    // Sends the family's status request on `unit`; the reply reaches
    // `reply` only while `unit` is still the registered driver.
    // The keep-alive of old software: a handshake whose reply reaches `reply`
    // on the same terms.
    void requestKeepAlive(const DeviceId& devId, JsonUnit* unit, bool mapped,
                          void (KelmCore::*reply)(DeviceId, ErrorCodeString));
    template <typename Driver, typename Status>
    void requestStatus(const DeviceId& devId, JsonUnit* unit,
                       void (KelmCore::*reply)(DeviceId, ErrorCodeString, Status));
    bool endFetch(const DeviceId& devId, JsonUnit* sentOn);
    quint64 storedStatusCount(const DeviceId& devId) const;
    void countStoredStatus(const DeviceId& devId);
    // Common frame of a reply: the device's driver, or null when the reply is
    // to be dropped; on an error the driver is disconnected and null returned.
    JsonUnit* statusReplyUnit(const DeviceId& devId, const ErrorCodeString& err);
    void markDisconnected(const DeviceId& devId);
    // Records the intake saves on its own come only from saved instruments.
    bool mayStoreFrom(const DeviceId& devId, const char* what) const;
    // The intake neither reads nor saves while the start's error stands: the
    // database is not open.
    bool databaseOpenFor(const DeviceId& devId, const char* what) const;
    void compareMeter(const DeviceId& devId, const Meter& reported);
    void compareCt(const DeviceId& devId, const Ct& reported, const char* saveFailure, bool withDatabasePart);
    void compareVt(const DeviceId& devId, const Vt& reported);
    void fetchVorelSequence(const DeviceId& devId, JsonVorel* unit, const VorelStatus& next);
    void fetchOmbrel3Sequence(const DeviceId& devId, JsonOmbrel3* unit, const Ombrel3Status& next);
    void storeMeterSequenceResults(const DeviceId& devId, const QVector<MeterSequenceResult>& results);
    void storeCtSequenceResults(const DeviceId& devId, const JArray<CtSequenceResult, 5>& results);
    // status loop members
    // Addresses whose status request (or keep-alive) or sequence fetch is
    // out, with the driver it went out on; an entry whose driver is gone or
    // replaced counts as none.
    QHash<QString, QPointer<JsonUnit>> statusRequestsOut;
    QHash<QString, QPointer<JsonUnit>> fetchesOut;
    // Statuses stored per address, so that a fetch's end does not put back
    // a status older than one stored while it was out.
    QHash<QString, quint64> statusesStored;

    // ---- database sync and loading to instruments (KelmCoreSync.cpp) ----
    // 1 (three-phase) for a board whose synthesizer is the three-phase unit, else 0.
    Sequence::SEQUENCE_DEVICE_TYPE vorelSequenceType(const DeviceId& devId) const;
    // The schema of the instrument's database, from its fixed configuration.
    Version deviceDatabaseSchema(const DeviceId& devId) const;
    // The family's worker, told which instrument it must find at the address;
    // null for a family without a database.
    DeviceSyncWorker* createSyncWorker(const DeviceId& devId, bool deleteTmpDbAfter,
                                       const QVector<int64_t>& sequenceKeys, const QVector<int64_t>& itemKeys,
                                       const QString& tmpDbPath);
    // Sends the application's labels into the instrument's preferences.
    void sendSyncLabels(const DeviceId& devId, JsonUnit* unit);
    // The device's syncWaitsForDatabase follows the job's wait for kelm.db.
    void followDatabaseWait(const DeviceId& devId, DeviceSyncWorker* worker);
    void loadItemsAndSequencesTo(int deviceType, const DeviceId& devId, const QVector<int64_t>& itemRecordKeys,
                                 const QVector<int64_t>& seqRecordKeys, const eLambda& retLambda);
    // sync members
    // What the download of a full sync moved, until the upload of the picked
    // records adds its own counts to it.
    QMap<DeviceId, SyncCounts> fullSyncDownloads;

    // ---- shared network database sync and Zedra migration (KelmCoreNetworkSync.cpp) ----
    // Starts a network worker on `sharedFile`, marked running from now on;
    // its reports go into the status, and `finished` gets its final text
    // (empty for success) once the status is idle again.
    // `chosenFile`: the file the user picked, named in failures (empty: the shared file).
    void startNetworkSyncWorker(const QString& sharedFile, const std::function<void(const QString&)>& finished,
                                const QString& chosenFile = QString());
    // network sync members
    // True from the acceptance of a network sync or a Zedra migration to its
    // final report; device syncs are refused meanwhile.
    bool networkSyncRunning = false;

    // ---- device commands and firmware updates (KelmCoreDeviceCommands.cpp, KelmCoreFirmware.cpp) ----
    // The verdict of the request gate on devId, from the core's
    // initialisation result, driver maps and status; logged with `slot`.
    ErrorCodeString checkDeviceRequest(const char* slot, const DeviceId& devId,
                                       const DeviceRequestGate::Request& request) const;
    // The gate of the Ombrel3 requests; busy, sync and software checks only
    // with checkBusy.
    ErrorCodeString checkOmbrel3Request(const DeviceId& devId, bool checkBusy) const;
    // The two-board identification chains of three-phase Vorel boards; each
    // answers `retLambda` once, through the requester taken at its start.
    void update3PhaseUnitNewSoftware(const DeviceId& devId, std::function<void(ErrorCodeString)> retLambda);
    void update3PhaseUnitOldSoftware(const DeviceId& devId, std::function<void(ErrorCodeString)> retLambda);
    // Creates, wires and starts the updater of devId (and of its second
    // board when ipSlave is set).
    void startFirmwareUpdater(const DeviceId& devId, const QString& ipSlave);
    // The device's update state: busy (0.001 percent) from acceptance,
    // cleared when an update attempt ends.
    void markUpdating(const DeviceId& devId);
    void clearUpdating(const DeviceId& devId);
    void firmwareStatus(const DeviceId& devId, const QString& from, const QString& msg, int percent);
    void firmwareError(const DeviceId& devId, const QString& errStr);
    void firmwareComplete(const DeviceId& devId);
    // device command members
    // The running updaters by device address; an entry is null once its
    // updater has ended and deleted itself.
    QHash<QString, QPointer<ThreadedWorker>> firmwareUpdaters;

    // ---- calibration and validation jobs (KelmCoreCalibration.cpp) ----
    // calibration members
    // The refusal of a job start by the DUT's state (the checks shared by
    // the jobs); code 0 when the job may start.
    // `outdatedRefused`: the first software flag refuses as well.
    ErrorCodeString calibrationDutRefusal(const I_DeviceInfo& info, bool outdatedRefused,
                                          const QString& updateText, const QString& reconnectText) const;
    // The handler of each job while it runs, with the handle that stops or
    // answers it from this thread.
    StandardValidationHandler* standardValidationHandler = nullptr;
    BlockingJobWorker::Handle standardValidationControl;
    TrFlukeCalibrationHandler* trFlukeHandler = nullptr;
    BlockingJobWorker::Handle trFlukeControl;
    // The Vorel-to-RD job is reached only by queued signals; releasing it
    // cuts them first, so a handler on its way out hears no more requests.
    VorelToRdCalibrationHandler* vrToRdHandler = nullptr;
    void releaseVrToRdHandler();
    // The Dallix jobs: the DUT checks of their starts (code 0: may start).
    ErrorCodeString evseDutRefusal(const QString& dutIp, bool softwareChecked, bool modeChecked) const;
    EvseRolvCalibrationHandler* evseRolvCalHandler = nullptr;
    BlockingJobWorker::Handle evseRolvCalControl;
    EvseRolvValidationHandler* evseRolvValHandler = nullptr;
    BlockingJobWorker::Handle evseRolvValControl;
    EvseSarnCalibrationHandler* evseSarnCalHandler = nullptr;
    BlockingJobWorker::Handle evseSarnCalControl;
    // Starts a job of a handler that reports its status and ends by deleting
    // itself, unless one runs or `refusal` says no (KelmCoreJobStart.h).
    template <class Handler, class Params, class Status>
    void startBlockingJob(const char* function, Handler*& running, BlockingJobWorker::Handle& control,
                          const Params& params, const QString& dutIp, const QString& alreadyRunning,
                          const std::function<ErrorCodeString()>& refusal, void (KelmCore::*statusSlot)(Status),
                          void (KelmCore::*endedSlot)(QObject*), const eLambda& retLambda);

    // ---- members, in construction order ----
    std::function<void(KelmCore*)> mainWindowWiring;
    QTimer stateMachineTimer;
    KelmStatus status;
    KelmPreferences_1_0_3 prefs;
    DatabaseHandle db;
    // Makes the search tables after the start, when the file lacks them.
    std::unique_ptr<BackgroundBuilder> searchBuilder;
    ErrorCodeString initError;
    // Held by the writes of initError after the start (which the other
    // threads may read meanwhile) and by initializationError().
    mutable QMutex initErrorLock;
    // What the start set aside or replaced: said in a popup once the login
    // has put the main window on screen (one raised before would stand
    // behind it).
    QString startNotice;
    // The start's told steps; their marks go once the popup that says them
    // was answered.
    QVector<DatabaseStart::Step> startTold;
    bool startToldShown = false;
    KelmTags tags;

    QMap<DeviceId, JsonVorel*> vorelUnits;
    QMap<DeviceId, JsonOmbrel3*> ombrel3Units;
    QMap<DeviceId, JsonFennick*> fennickUnits;
    QMap<DeviceId, JsonTrennic*> trennicUnits;
    QMap<DeviceId, JsonQuibex*> quibexUnits;
    QMap<DeviceId, JsonDallix*> dallixUnits;

    QVector<QString> reconnectingIps;

    QTimer vorelPingTimer;
    QTimer fennickPingTimer;
    QTimer trennicPingTimer;
    QTimer quibexPingTimer;
    QTimer ombrel3PingTimer;
    QTimer dallixPingTimer;
    int vorelPingIndex = 0;
    int fennickPingIndex = 0;
    int trennicPingIndex = 0;
    int quibexPingIndex = 0;
    int ombrel3PingIndex = 0;
    int dallixPingIndex = 0;
    int slowStatusPeriodMs = defaultSlowStatusPeriodMs;
    int statusTimeoutMs = defaultStatusTimeoutMs;

    QTimer scanTimer;
    QVector<QString> scanIpQueue;
    QVector<QString> scannedIps;
    int scanTotal = 0;
    int scanDone = 0;

    // Set when processStateMachine emits a snapshot, cleared by
    // snapshotDelivered() once the GUI has taken it (the main-window wiring
    // calls it); ticks in between emit nothing, so snapshots never queue and
    // the next free tick sends the latest. Tests without a window call
    // snapshotDelivered themselves.
    std::atomic<bool> snapshotInFlight{false};
};
