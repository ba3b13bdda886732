/*
 * Checks a firmware update request, marks the device as busy and hands the work to a
 * FirmwareUpdater, whose signals come back as status, error or completion. A single board goes
 * straight to the updater. A Vorel unit with a K8800 board first runs one of two asynchronous
 * chains, chosen by its software versions. Each chain creates a test file through the main board
 * and looks for it through the supposed second address. The busy mark is a non-zero
 * updateProgress; it is set before a chain or updater starts and cleared by a failed chain or by
 * the updater's final signal.
 */
#include "app/KelmCore.h"

#include "app/FirmwarePackageTable.h"
#include "bench/OldVrTcpBppController.h"
#include "firmware/FirmwareUpdater.h"
#include "instruments/tables/DeviceModelInfo.h"
#include "instruments/vorel/JsonVorel.h"
#include "protocol/ShellQuote.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHostAddress>
#include <QJsonDocument>
#include <QLoggingCategory>

#include <memory>

// Firmware update requests: the checks, the one-board start and the two
// identification chains of three-phase Vorel boards, which prove that an
// address is the second board of the same unit before both are updated.

namespace {

constexpr int commandTimeoutMs = 3000;
constexpr int secondConnectTimeoutMs = 1000;
constexpr int k8800TimeoutMs = 1000;
constexpr int oldConnectTimeoutMs = 3000;
// Small but non-zero, because other code reads updateProgress != 0.0 as busy. A reported 0 percent
// is stored as 0.001, while 40 percent stays 40.
constexpr double acceptedProgress = 0.001;

// Free functions have no tr() of their own; naming the KelmCore context lets their texts be looked
// up among that class's translations.
QString tr(const char* text)
{
    return QCoreApplication::translate("KelmCore", text);
}

// Compact form keeps the device identity on a single log line.
QString jsonText(const DeviceId& id)
{
    return QString::fromUtf8(QJsonDocument(id.toJson()).toJson(QJsonDocument::Compact));
}

ErrorCodeString unknownDevice()
{
    return ErrorCodeString(4, tr("Unknown devId"));
}

ErrorCodeString noSecondAddress()
{
    return ErrorCodeString(4, tr("Set IP address of secondary board"));
}

// A dotted IPv4 address other than 0.0.0.0.
bool isSecondBoardAddress(const QString& text)
{
    return DeviceId::ipv4Value(text) != 0;
}

// The test file that proves which board is the second one.
QString testFileName()
{
    // The clock value gives each run its own name, so a file left by an earlier run is not
    // mistaken for this one. At clock value 1234 the name is VrMsTest-1234.txt.
    return QStringLiteral("VrMsTest-%1.txt").arg(QDateTime::currentMSecsSinceEpoch());
}

// Builds a shell command on a file in /tmp. The program part is passed unquoted so that it can
// carry options, as in rm -f; the path is quoted.
QString onBoard(const QString& program, const QString& fileName)
{
    return program + QLatin1Char(' ') + ShellQuote::quotedPath(QStringLiteral("/tmp"), fileName);
}

// What one run of a two-board chain owns: the requester and its callback,
// the connections it made, and the test file's name.
struct ChainRun
{
    DeviceId devId;
    // Becomes null if the requester is destroyed while the chain is still waiting for a board.
    QPointer<QObject> requester;
    eLambda retLambda;
    QString fileName;
    QString secondAddress;
    // These connections are children of KelmCore. The guarded pointers let dropConnections skip
    // one that was not created or is already gone.
    QPointer<JsonVorel> second;
    QPointer<OldVrTcpBppController> oldMain;
    QPointer<OldVrTcpBppController> oldSecond;
    // Set by the first call of finish, which makes later calls do nothing.
    bool ended = false;

    void dropConnections()
    {
        // Deletion is deferred because finish usually runs inside a callback of one of these
        // connections, which must not be destroyed under its own call. The casts give the list a
        // single element type.
        for (QObject* connection : {static_cast<QObject*>(second.data()), static_cast<QObject*>(oldMain.data()),
                                    static_cast<QObject*>(oldSecond.data())})
            if (connection)
                connection->deleteLater();
    }
};

} // namespace

void KelmCore::markUpdating(const DeviceId& devId)
{
    // A device that is no longer registered is skipped without an error.
    if (I_DeviceInfo* info = status.findDeviceInfo(devId)) {
        info->updateProgress = acceptedProgress;
        info->updateMsg.clear();
    }
}

void KelmCore::clearUpdating(const DeviceId& devId)
{
    if (I_DeviceInfo* info = status.findDeviceInfo(devId)) {
        info->updateProgress = 0.0;
        info->updateMsg.clear();
    }
}

void KelmCore::firmwareStatus(const DeviceId& devId, const QString& from, const QString& msg, int percent)
{
    // The device may be removed during an update, so it is looked up again for each report.
    I_DeviceInfo* info = status.findDeviceInfo(devId);
    if (!info)
        return;
    info->updateMsg = from + QStringLiteral(": ") + msg;
    // Busy until the updater ends, whatever it reports.
    info->updateProgress = qMax(double(percent), acceptedProgress);
}

void KelmCore::firmwareError(const DeviceId& devId, const QString& errStr)
{
    qInfo().noquote() << Q_FUNC_INFO << jsonText(devId) << errStr;
    // Failures after the start are shown in a popup, because the requester was already answered
    // when the updater started.
    showErrorPopup(ErrorCodeString(3, errStr));
    // Makes the device available again; a later request would otherwise still find it busy.
    clearUpdating(devId);
}

void KelmCore::firmwareComplete(const DeviceId& devId)
{
    qInfo().noquote() << Q_FUNC_INFO << jsonText(devId);
    clearUpdating(devId);
}

void KelmCore::startFirmwareUpdater(const DeviceId& devId, const QString& ipSlave)
{
    const FirmwarePackageTable::Entry* package = FirmwarePackageTable::forDeviceType(devId.deviceType);
    if (!package)
        return;
    // An empty ipSlave stands for an update of one board. The updater works in the Temp folder
    // under the application data path and has KelmCore as its parent.
    auto* updater = new FirmwareUpdater(devId.deviceIp, ipSlave, package->resourcePath, package->packageName,
                                        QDir(appDataPath()).filePath(QStringLiteral("Temp")), this);
    updater->setSerial(devId.deviceSerial);
    // Queued into this thread in the order emitted; the updater deletes
    // itself after its final signal.
    connect(updater, &FirmwareUpdater::sendStatus, this,
            [this, devId](const QString& from, const QString& msg, int percent) {
                // The lambdas hold a copy of devId, since the parameter is a reference that may be
                // gone when the signals arrive.
                firmwareStatus(devId, from, msg, percent);
            });
    connect(updater, &FirmwareUpdater::updateError, this,
            [this, devId](const QString& errStr) { firmwareError(devId, errStr); });
    connect(updater, &FirmwareUpdater::updateComplete, this, [this, devId]() { firmwareComplete(devId); });
    // Filed under the main board's address, also when two boards are updated.
    firmwareUpdaters.insert(devId.deviceIp, updater);
    qInfo().noquote() << Q_FUNC_INFO << jsonText(devId) << "second board:" << ipSlave;
    // Comes last, after the serial is set and the signals are connected, so that no early report
    // is lost.
    updater->startWorker(false);
}

void KelmCore::softwareUpdateDevice(DeviceId devId, eLambda retLambda)
{
    const DeviceRequestGate::Request request{DeviceRequestGate::Kind::Update, -1,
                                             DeviceRequestGate::UpdateText::BeforeSync, true};
    // The request passes the common device checks first, and a refusal is returned unchanged.
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, request);
    if (!gate.isOk())
        return returnResult(gate, retLambda);

    const I_DeviceInfo& info = status.getDeviceInfo(devId);
    const Version carried = FirmwarePackageTable::latestVersion(devId.deviceType);
    // Only a carried version above the installed one goes on. With 3.1.0 carried, a device at
    // 3.1.0 stops here and one at 3.2.0 at the next check.
    if (info.softwareRev == carried)
        return returnResult(ErrorCodeString(3, tr("Device already has the latest software")), retLambda);
    if (carried < info.softwareRev)
        return returnResult(
            ErrorCodeString(3, tr("Device is already at a higher software version this application can provide")),
            retLambda);

    if (devId.deviceType == OrvaneDevice::VOREL) {
        const DeviceModelInfo model = getDeviceModelInfo(devId.deviceModel);
        if (model.name.isEmpty())
            return returnResult(ErrorCodeString(4, tr("Unknown Vorel model")), retLambda);
        if (model.hasK8800Board) {
            // value() returns a copy, and binding a reference to its member keeps that whole copy
            // alive until the block ends.
            const VorelFixedConfig& fixed = status.vorelDevices.value(devId).fixedConfig;
            // Both boards must be on the same side of this limit. At 3.0.0A and 3.1.0A the new
            // chain runs, at 2.9.0A and 2.8.0A the old one, and 3.1.0A with 2.9.0A is refused.
            const Version limit(3, 0, 0, 'A');
            const bool mainNew = fixed.mainBoardSoftwareRev >= limit;
            const bool secondNew = fixed.k8800BoardSoftwareRev >= limit;
            if (mainNew != secondNew)
                return returnResult(ErrorCodeString(4, tr("Unable to update old and new software")), retLambda);
            // Busy from here on: nothing else may reach the device while its
            // boards are identified and updated.
            markUpdating(devId);
            if (mainNew)
                update3PhaseUnitNewSoftware(devId, retLambda);
            else
                update3PhaseUnitOldSoftware(devId, retLambda);
            // The chain now owes the requester its answer, so none is given here.
            return;
        }
    }

    // Marked before the updater starts, so its first report cannot be overwritten by the initial
    // mark.
    markUpdating(devId);
    startFirmwareUpdater(devId, QString());
    // Success means that the update has started; its outcome arrives later through the updater's
    // signals.
    returnResult(ErrorCodeString(), retLambda);
}

void KelmCore::update3PhaseUnitNewSoftware(const DeviceId& devId, std::function<void(ErrorCodeString)> retLambda)
{
    // Each callback holds a copy of this shared pointer, so the run lives until the last pending
    // callback is released.
    auto run = std::make_shared<ChainRun>();
    run->devId = devId;
    // sender() is valid only while the slot call is active, so it is stored now for callbacks that
    // run later.
    run->requester = sender();
    run->retLambda = std::move(retLambda);
    run->fileName = testFileName();

    // Every end of the chain: the connections it made go, the device stops
    // counting as updating unless the updater started, and the requester
    // gets the one answer.
    const auto finish = [this, run](const ErrorCodeString& result) {
        if (run->ended)
            return;
        // Set before anything else is torn down, so a callback triggered by the cleanup cannot
        // send a second answer.
        run->ended = true;
        run->dropConnections();
        // After a success the mark stays, because firmwareComplete or firmwareError will clear it.
        if (!result.isOk())
            clearUpdating(run->devId);
        qInfo().noquote() << "KelmCore::update3PhaseUnitNewSoftware" << jsonText(run->devId) << result.toString();
        returnResultTo(result, run->requester.data(), run->retLambda);
    };
    // The device's own driver, looked up again at each step.
    const auto mainBoard = [this, run]() { return vorelUnits.value(run->devId, nullptr); };
    // Best effort: the answer is ignored, and nothing is sent if the device is no longer
    // registered.
    const auto removeTestFile = [run, mainBoard]() {
        if (JsonVorel* main = mainBoard())
            main->asyncRunK8800LinuxCommand(onBoard(QStringLiteral("rm -f"), run->fileName), k8800TimeoutMs,
                                            [](ErrorCodeString, int, QString) {});
    };

    // The second address comes from the status the device reported. toIPv4Address gives 0 for
    // anything that is not IPv4, which ends the chain before a connection is tried.
    const quint32 address = status.vorelDevices.value(devId).status.ethernet2.toIPv4Address();
    run->secondAddress = QHostAddress(address).toString();
    if (address == 0 || !isSecondBoardAddress(run->secondAddress))
        return finish(noSecondAddress());

    // Each step goes on only while the device is still registered and the
    // previous step worked.
    const auto proceed = [mainBoard, finish](const ErrorCodeString& err) {
        // Registration is tested first, so a device that disappeared is reported as unknown even
        // if the step failed too. A false result means finish has already answered and the caller
        // must just return; after true, mainBoard() can be dereferenced at once.
        if (!mainBoard()) {
            finish(unknownDevice());
            return false;
        }
        if (!err.isOk()) {
            finish(err);
            return false;
        }
        return true;
    };

    run->second = new JsonVorel(run->secondAddress, this);
    run->second->asyncConnectToUnit(secondConnectTimeoutMs, [=](ErrorCodeString err) {
        // Replaces the connection's own error with code 501 and a text that names the board.
        if (!proceed(err.isOk() ? err : ErrorCodeString(501, tr("Failed to connect to secondary board"))))
            return;
        // Access is raised on both boards, one after the other, before the first file command.
        mainBoard()->asyncRequestElevatedAccess(commandTimeoutMs, [=](ErrorCodeString err) {
            if (!proceed(err))
                return;
            run->second->asyncRequestElevatedAccess(commandTimeoutMs, [=](ErrorCodeString err) {
                if (!proceed(err))
                    return;
                // Clears the name on the second board first, so a file found there later must come
                // from the touch below. rm -f also succeeds when there is no such file, so an
                // error here means the command itself failed.
                run->second->asyncLinuxCommand(
                    onBoard(QStringLiteral("rm -f"), run->fileName), commandTimeoutMs,
                    [=](ErrorCodeString err, int, QString) {
                        if (!proceed(err))
                            return;
                        // The file is created through the main board's own link to its K8800
                        // board, not through the address being tested.
                        mainBoard()->asyncRunK8800LinuxCommand(
                            onBoard(QStringLiteral("touch"), run->fileName), k8800TimeoutMs,
                            [=](ErrorCodeString err, int, QString) {
                                // A failed or timed-out touch may still have created the file, so
                                // it is removed before the chain ends.
                                if (!err.isOk())
                                    removeTestFile();
                                if (!proceed(err))
                                    return;
                                run->second->asyncLinuxCommand(
                                    QStringLiteral("ls /tmp/"), commandTimeoutMs,
                                    [=](ErrorCodeString err, int, QString response) {
                                        // Removed whatever the listing says, since the response
                                        // already holds the evidence.
                                        removeTestFile();
                                        if (!proceed(err))
                                            return;
                                        // The listing came through the candidate address. If the
                                        // new name is in it, both routes lead to the same board;
                                        // if not, the address belongs to some other device.
                                        if (!response.contains(run->fileName))
                                            return finish(
                                                ErrorCodeString(10003, tr("Failed to identify secondary board")));
                                        // The updater starts before finish, which schedules the
                                        // deletion of the connection that host() is read from.
                                        startFirmwareUpdater(run->devId, run->second->host());
                                        finish(ErrorCodeString());
                                    });
                            });
                    });
            });
        });
    });
}

// Same proof for boards below 3.0.0A, using two temporary connections of the older protocol. The
// second address comes from the main board's unit info, and the evidence is whether a delete
// succeeds instead of a directory listing.
void KelmCore::update3PhaseUnitOldSoftware(const DeviceId& devId, std::function<void(ErrorCodeString)> retLambda)
{
    auto run = std::make_shared<ChainRun>();
    run->devId = devId;
    run->requester = sender();
    run->retLambda = std::move(retLambda);
    run->fileName = testFileName();

    const auto finish = [this, run](const ErrorCodeString& result) {
        if (run->ended)
            return;
        run->ended = true;
        run->dropConnections();
        if (!result.isOk())
            clearUpdating(run->devId);
        qInfo().noquote() << "KelmCore::update3PhaseUnitOldSoftware" << jsonText(run->devId) << result.toString();
        returnResultTo(result, run->requester.data(), run->retLambda);
    };
    // Each step goes on only while the device is still registered and the
    // previous step worked.
    const auto proceed = [this, run, finish](const ErrorCodeString& err) {
        // The registered unit serves only as a sign that the device still exists; the commands go
        // through the run's own connections.
        if (!getUnit(run->devId)) {
            finish(unknownDevice());
            return false;
        }
        if (!err.isOk()) {
            finish(err);
            return false;
        }
        return true;
    };
    // The older controller takes its commands as UTF-8 bytes.
    const auto command = [run](const QString& program) { return onBoard(program, run->fileName).toUtf8(); };

    run->oldMain = new OldVrTcpBppController(devId.deviceIp, this);
    run->oldMain->asyncConnectToUnit(oldConnectTimeoutMs, [=](ErrorCodeString err) {
        if (!proceed(err.isOk() ? err : ErrorCodeString(501, tr("Failed to connect to main board"))))
            return;
        run->oldMain->asyncOldVrGetUnitInfo([=](ErrorCodeString err, OLD_VR_MasterInfo info) {
            if (!proceed(err))
                return;
            const Version oldest(1, 3, 0, 'A');
            // The reported texts carry no letter, so A is appended to make them comparable: 1.3.0
            // becomes 1.3.0A and just passes. One board below that is enough to refuse the unit.
            const Version first = Version::fromString(info.firstVersionText() + QLatin1Char('A'));
            const Version second = Version::fromString(info.secondVersionText() + QLatin1Char('A'));
            if (first < oldest || second < oldest)
                return finish(ErrorCodeString(3, tr("Device is too old to upgrade")));
            // Untrusted text: only a dotted IPv4 address is taken.
            run->secondAddress = info.secondaryAddress();
            if (!isSecondBoardAddress(run->secondAddress))
                return finish(noSecondAddress());

            run->oldSecond = new OldVrTcpBppController(run->secondAddress, this);
            run->oldSecond->asyncConnectToUnit(oldConnectTimeoutMs, [=](ErrorCodeString err) {
                if (!proceed(err.isOk() ? err : ErrorCodeString(501, tr("Failed to connect to secondary board"))))
                    return;
                // Removes any file of this name beforehand, so the later plain rm can succeed only
                // on the file made by the touch.
                run->oldSecond->asyncOldVrRunLinuxCommand(command(QStringLiteral("rm -f")), [=](ErrorCodeString err) {
                    if (!proceed(err))
                        return;
                    run->oldMain->asyncOldVrRunK8800LinuxCommand(
                        command(QStringLiteral("touch")), [=](ErrorCodeString err) {
                            if (!proceed(err))
                                return;
                            // A plain rm fails when the file is not there.
                            run->oldSecond->asyncOldVrRunLinuxCommand(
                                command(QStringLiteral("rm")), [=](ErrorCodeString err) {
                                    // The test file goes first; its answer does not count.
                                    run->oldMain->asyncOldVrRunK8800LinuxCommand(
                                        command(QStringLiteral("rm -f")), [=](ErrorCodeString) {
                                            // This err is the result of the plain rm on the second
                                            // board, captured from the enclosing callback. Success
                                            // proves that the file made through the main board was
                                            // there.
                                            if (!proceed(err))
                                                return;
                                            // Uses the address just proven, and starts the updater
                                            // before finish reports success so that the busy mark
                                            // carries over to it.
                                            startFirmwareUpdater(run->devId, run->secondAddress);
                                            finish(ErrorCodeString());
                                        });
                                });
                        });
                });
            });
        });
    });
}
