/*
 * Starts, stops and answers three long-running jobs (a standards validation, a Fluke calibration
 * and a Vorel-to-RD calibration) and mirrors their reports into the shared status. A start refuses
 * a second run, asks one common check whether the instrument can take the job, and only then
 * creates the handler. The first two jobs are steered through a control handle, the third through
 * signals of the core. The handler pointer doubles as the "running" mark, so whatever ends a job
 * must also set it back to null, or later starts stay refused.
 */
#include "app/KelmCore.h"

#include "app/CalibrationJobRequests.h"
#include "app/KelmCoreJobStart.h"

#include "calibration/common/CalibrationMetaTypes.h"
#include "calibration/fluke/TrFlukeCalibrationHandler.h"
#include "calibration/validation/StandardValidationHandler.h"
#include "calibration/vorel/VorelToRdCalibrationHandler.h"
#include "instruments/types/NetworkInfo.h"

#include <QCoreApplication>
#include <QDebug>

// Calibration and validation jobs: each runs in a handler with a thread of
// its own. The core starts it, passes stops and answers on through the
// handler's thread-safe handle, copies its reports into the status and
// forgets it when it ends. A job that still runs is never deleted under its
// feet: a second start of the same job is refused.

namespace {

constexpr auto text = &CalibrationJobRequests::text;
constexpr auto jobPercent = &CalibrationJobRequests::percent;

} // namespace

// Qt calls this from the QCoreApplication constructor, so the types are registered before a queued
// signal has to carry them.
Q_COREAPP_STARTUP_FUNCTION(registerCalibrationMetaTypes)

ErrorCodeString KelmCore::calibrationDutRefusal(const I_DeviceInfo& info, bool outdatedRefused,
                                                const QString& updateText, const QString& reconnectText) const
{
    // The order of the tests decides which message is shown when several apply. A disconnected
    // device that also needs an update gets code 3 with `updateText`, not code 7 with
    // `reconnectText`.
    const ErrorCodeString gate = initGate();
    if (!gate.isOk())
        return gate;
    // Exactly 0.0 means that no sync runs. Any other value refuses, so a finished sync has to be
    // set back to 0.0 before a job can start.
    if (info.syncProgress != 0.0)
        return ErrorCodeString(7, text("Device is currently syncing"));
    if (info.updateProgress != 0.0)
        return ErrorCodeString(7, text("Device is currently updating"));
    // `updateRequired` blocks every job, while merely outdated software blocks only callers that
    // pass `outdatedRefused` as true.
    if (info.updateRequired || (outdatedRefused && info.softwareOutdated))
        return ErrorCodeString(3, updateText);
    if (!info.isConnected)
        return ErrorCodeString(7, reconnectText);
    return ErrorCodeString();
}

void KelmCore::standardValidationStart(StandardValidationParams standardValidationParams, eLambda retLambda)
{
    // A stop does not clear this pointer. A new start is therefore still refused after a stop,
    // until the closing report has arrived.
    if (standardValidationHandler) {
        qInfo().noquote() << Q_FUNC_INFO << "refused: a validation runs";
        returnResult(ErrorCodeString(7, text("Standards validation is already running")), retLambda);
        return;
    }
    // An unknown board is checked against the blank information.
    DeviceId devId = findDevIdByIp(standardValidationParams.dutIp);
    if (devId.deviceType == OrvaneDevice::UNKNOWN_DEVICE)
        devId.deviceType = OrvaneDevice::VOREL;
    // The false lets outdated software pass; only a required update is refused here.
    const ErrorCodeString refusal =
        calibrationDutRefusal(status.getDeviceInfo(devId), false,
                              text("Device needs a software update before a sync can be done"),
                              text("Reconnecting to device"));
    if (!refusal.isOk()) {
        qInfo().noquote() << Q_FUNC_INFO << "refused:" << standardValidationParams.dutIp << refusal.toString();
        returnResult(refusal, retLambda);
        return;
    }
    auto* handler = new StandardValidationHandler(standardValidationParams, this);
    // The pointer has to be set before the worker starts, because standardValidationStatusChanged
    // drops reports while it is null.
    standardValidationHandler = handler;
    standardValidationControl = handler->handle();
    connect(handler, &StandardValidationHandler::statusChanged, this, &KelmCore::standardValidationStatusChanged);
    qInfo().noquote() << Q_FUNC_INFO << "started:" << standardValidationParams.dutIp;
    handler->startWorker(false);
    // OK means only that the job was started. Its progress and result reach the user through the
    // status.
    returnResult(ErrorCodeString(), retLambda);
}

void KelmCore::standardValidationStop(eLambda retLambda)
{
    if (!standardValidationHandler) {
        returnResult(ErrorCodeString(4, text("Standards validation has not been initialized")), retLambda);
        return;
    }
    // Code 4 means there is no handler at all, code 6 that a handler exists but its work is not
    // under way.
    if (!standardValidationHandler->started()) {
        returnResult(ErrorCodeString(6, text("Standards validation is currently not running")), retLambda);
        return;
    }
    // This only passes the request on. The handler and the status stay as they are until
    // standardValidationStatusChanged sees the closing report.
    standardValidationControl.stop();
    returnResult(ErrorCodeString(), retLambda);
}

void KelmCore::standardValidationUserInput(bool retry, eLambda retLambda)
{
    if (!standardValidationHandler) {
        returnResult(ErrorCodeString(4, text("Standards validation has not been initialized")), retLambda);
        return;
    }
    if (!standardValidationHandler->started()) {
        returnResult(ErrorCodeString(6, text("Standards validation is currently not running")), retLambda);
        return;
    }
    standardValidationControl.answer(retry);
    // Cleared at once instead of with the next report, so that the status does not go on showing a
    // question that was just answered.
    status.standardValidationTryAgainPrompt = false;
    returnResult(ErrorCodeString(), retLambda);
}

void KelmCore::standardValidationStatusChanged(QString msg, double processPercent, bool tryAgainPrompt,
                                               int index)
{
    if (!standardValidationHandler)
        return;
    status.standardValidationMsg = msg;
    status.standardValidationPercent = processPercent;
    status.standardValidationTryAgainPrompt = tryAgainPrompt;
    status.standardValidationIndex = index;
    // 100.0 is the end mark and is compared exactly: 99.9 is ordinary progress. The status then
    // falls back to 0.0 percent, while the message and index keep their last values and still show
    // the outcome.
    if (processPercent == 100.0) {
        // The run has ended: the handler has left its run and does nothing more.
        qInfo().noquote() << Q_FUNC_INFO << msg;
        status.standardValidationPercent = 0.0;
        status.standardValidationTryAgainPrompt = false;
        // This slot may be running on a signal of the handler itself, so its deletion is left to
        // the event loop.
        standardValidationHandler->deleteLater();
        standardValidationHandler = nullptr;
        // An empty handle replaces the old one, so nothing kept here refers to the ended run any
        // longer.
        standardValidationControl = BlockingJobWorker::Handle();
    }
}

void KelmCore::trFlukeCalibrationStart(TrFlukeCalibrationParams trFlukeCalParams, eLambda retLambda)
{
    const QString ip = ipToString(trFlukeCalParams.dutAddress);
    // The lambda captures this method's locals by reference, so it may be called only while this
    // method is still running.
    const auto refusal = [&] {
        const DeviceId devId = findDevIdByIp(ip);
        if (devId.deviceType == OrvaneDevice::UNKNOWN_DEVICE)
            return ErrorCodeString(3, text("Unknown DUT"));
        // An instrument of another family has no Trennic information: the
        // blank one stands in and refuses.
        DeviceId asTrennic = devId;
        asTrennic.deviceType = OrvaneDevice::TRENNIC;
        // The true makes this job stricter than the other two: outdated software is refused even
        // when no update is required.
        return calibrationDutRefusal(status.getDeviceInfo(asTrennic), true,
                                     text("Device needs a software update before a sync can be done"),
                                     text("Reconnect the device"));
    };
    // The end of this job arrives in a slot of its own, trFlukeCalibrationEnded, instead of being
    // read out of a progress report.
    startBlockingJob<TrFlukeCalibrationHandler>(Q_FUNC_INFO, trFlukeHandler, trFlukeControl, trFlukeCalParams, ip,
                                                text("CAT. 7281 - Fluke Calibration is already running"), refusal,
                                                &KelmCore::trFlukeCalibrationStatusChanged,
                                                &KelmCore::trFlukeCalibrationEnded, retLambda);
}

void KelmCore::trFlukeCalibrationStop(eLambda retLambda)
{
    // The handler pointer is not reset here; that is left to trFlukeCalibrationEnded.
    returnResult(CalibrationJobRequests::stop(trFlukeHandler, trFlukeControl, text("CAT. 7281 - Fluke Calibration has not been initialized")), retLambda);
}

void KelmCore::trFlukeCalibrationUserInput(bool retry, eLambda retLambda)
{
    returnResult(CalibrationJobRequests::answer(trFlukeHandler, status.trFlukeCalPrompt, trFlukeControl, retry,
                                                text("CAT. 7281 - Fluke Calibration has not been initialized")),
                 retLambda);
}

void KelmCore::trFlukeCalibrationStatusChanged(TrFlukeCalibrationStatus nStatus)
{
    // Reports come in order before the handler's end; none comes after it.
    if (!trFlukeHandler)
        return;
    status.trFlukeCalMsg = nStatus.statusText;
    status.trFlukeCalStep = nStatus.currentPoint;
    status.trFlukeCalPrompt = nStatus.userPrompt;
    status.trFlukeCalNoText = nStatus.noButtonText;
    status.trFlukeCalYesText = nStatus.yesButtonText;
    status.trFlukeCalPercent = jobPercent(nStatus.currentPoint, nStatus.totalPoints);
}

void KelmCore::trFlukeCalibrationEnded(QObject* ptr)
{
    // The null test comes first because a null `ptr` would equal a null `trFlukeHandler` and pass
    // as the end of a run. The comparison keeps the end of an earlier handler from resetting a
    // newer run.
    if (!ptr || ptr != trFlukeHandler)
        return;
    // The message is the one text not cleared below, so the result of the run stays readable in
    // the status.
    qInfo().noquote() << Q_FUNC_INFO << status.trFlukeCalMsg;
    trFlukeHandler = nullptr;
    trFlukeControl = BlockingJobWorker::Handle();
    status.trFlukeCalPercent = 0.0;
    status.trFlukeCalStep = 0.0;
    status.trFlukeCalPrompt = false;
    status.trFlukeCalNoText.clear();
    status.trFlukeCalYesText.clear();
}

// ---- Vorel-to-RD calibration ----

namespace {

// The startup macro takes a plain function name, so the static member is wrapped in one.
void registerVorelToRdTypes()
{
    VorelToRdCalibrationHandler::registerMetaTypes();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(registerVorelToRdTypes)

void KelmCore::releaseVrToRdHandler()
{
    if (!vrToRdHandler)
        return;
    // Cuts what the core sends to the handler: stops, answers and status snapshots. The other
    // direction stays connected until the handler is deleted, which is why
    // vrToRdCalibrationStatusChanged checks the sender.
    disconnect(this, nullptr, vrToRdHandler, nullptr);
    vrToRdHandler->deleteLater();
    vrToRdHandler = nullptr;
}

void KelmCore::vrToRdCalibrationStart(VorelToRdCalibrationParams vrToRdCalibrationParams, eLambda retLambda)
{
    const VorelToRdCalibrationParams& p = vrToRdCalibrationParams;
    if (vrToRdHandler) {
        qInfo().noquote() << Q_FUNC_INFO << "refused: a calibration runs";
        returnResult(ErrorCodeString(7, text("VR to RD Cal is already running")), retLambda);
        return;
    }
    // An unknown board is checked against the blank information.
    DeviceId devId = findDevIdByIp(p.dutId.deviceIp);
    if (devId.deviceType == OrvaneDevice::UNKNOWN_DEVICE)
        devId.deviceType = OrvaneDevice::VOREL;
    ErrorCodeString refusal = calibrationDutRefusal(status.getDeviceInfo(devId), false,
                                                    text("Device needs a software update before a sync can be done"),
                                                    text("Reconnecting to device"));
    // Without points the job would run a default point nobody asked for.
    if (refusal.isOk() && p.testPoints.isEmpty())
        refusal = ErrorCodeString(4, text("Test points must be provided"));
    // One exit serves both refusals. Missing test points are looked at only once the device itself
    // has passed, so a device problem is reported first.
    if (!refusal.isOk()) {
        qInfo().noquote() << Q_FUNC_INFO << "refused:" << p.dutId.deviceIp << refusal.toString();
        returnResult(refusal, retLambda);
        return;
    }

    auto* handler = new VorelToRdCalibrationHandler(p, this);
    vrToRdHandler = handler;
    connect(handler, &VorelToRdCalibrationHandler::statusChanged, this, &KelmCore::vrToRdCalibrationStatusChanged);
    // Stops and answers travel as signals of the core, and releaseVrToRdHandler removes both
    // connections together with the snapshot one.
    connect(this, &KelmCore::reqVrToRdCalibrationStopCal, handler, &VorelToRdCalibrationHandler::stopCal);
    connect(this, &KelmCore::reqVrToRdCalibrationUserInput, handler, &VorelToRdCalibrationHandler::userInput);
    // The handler follows the board through every snapshot; the board's
    // entry is picked in the handler's thread from the snapshot's copy.
    const DeviceId dutId = p.dutId;
    // `dutId` is captured by value because the parameters are gone when later snapshots arrive.
    // The handler as context object also ends the connection when it is destroyed.
    connect(this, &KelmCore::systemStatusChanged, handler, [handler, dutId](const KelmStatus& snapshot) {
        const auto it = snapshot.vorelDevices.constFind(dutId);
        // A snapshot without this board passes nothing on, so the handler hears no status at all
        // rather than a blank one.
        if (it != snapshot.vorelDevices.constEnd())
            handler->newVorelStatus(it->status);
    });
    qInfo().noquote() << Q_FUNC_INFO << "started:" << p.dutId.deviceIp;
    handler->startWorker(false);
    returnResult(ErrorCodeString(), retLambda);
}

void KelmCore::vrToRdCalibrationStop(eLambda retLambda)
{
    if (!vrToRdHandler) {
        returnResult(ErrorCodeString(4, text("VR to RD Cal has not been initialized")), retLambda);
        return;
    }
    // sender() is valid only during this call, so the requester is remembered for the later reply.
    // The QPointer turns null if it is destroyed in the meantime.
    const QPointer<QObject> requester(sender());
    // Compared only, never followed: the handler may be gone when this runs.
    const VorelToRdCalibrationHandler* stopped = vrToRdHandler;
    // The reply comes back through this callback. On an error the handler is kept and its reports
    // still count; on success it is released only if it is still the current one, so a late reply
    // does not end a newer run.
    emit reqVrToRdCalibrationStopCal([this, requester, stopped, retLambda](ErrorCodeString err) {
        if (err.isOk() && stopped == vrToRdHandler)
            releaseVrToRdHandler();
        returnResultTo(err, requester.data(), retLambda);
    });
}

void KelmCore::vrToRdCalibrationUserInput(bool retry, eLambda retLambda)
{
    if (!vrToRdHandler) {
        returnResult(ErrorCodeString(4, text("VR to RD Cal has not been initialized")), retLambda);
        return;
    }
    // Without an open question the answer is dropped, yet the requester still gets OK.
    if (status.vrToRdCalPrompt) {
        // The requester is answered here, once, in its own thread.
        emit reqVrToRdCalibrationUserInput(retry, eLambda());
        // With the flag down, a second answer is not forwarded until a report raises the prompt
        // again. The emit below publishes this at once, and the handler receives that snapshot
        // too.
        status.vrToRdCalPrompt = false;
        emit systemStatusChanged(status);
    }
    returnResult(ErrorCodeString(), retLambda);
}

void KelmCore::vrToRdCalibrationStatusChanged(VorelToRdCalibrationStatus nStatus)
{
    // Reports of a handler already released (its last ticks) change nothing.
    if (!vrToRdHandler || sender() != vrToRdHandler)
        return;
    // Any mode but idle is progress. The first idle report ends the job, so a handler must not
    // send one before its work is done.
    if (nStatus.operatingMode != VorelToRdCalibrationStatus::idle) {
        status.vrToRdCalMsg = nStatus.userInputStateMsg;
        status.vrToRdCalLog = nStatus.statusMsg;
        // Button 0 is the "no" and button 1 the "yes". value() gives an empty text when the list
        // is shorter.
        status.vrToRdCalNoText = nStatus.boolReplyButtons.value(0);
        status.vrToRdCalYesText = nStatus.boolReplyButtons.value(1);
        status.vrToRdCalStep = nStatus.testIndex;
        // The index counts from zero and the current test counts as done: index 2 of 8 gives 3 *
        // 100.0 / 8 = 37.5, and index 7 already shows 100 while the last test runs. With no total
        // yet, 1.0 avoids a division by zero.
        status.vrToRdCalPercent = nStatus.totalTests > 0 ? (nStatus.testIndex + 1) * 100.0 / nStatus.totalTests : 1.0;
        status.vrToRdCalPrompt = nStatus.userInputState != VorelToRdCalibrationStatus::noQuestion;
        return;
    }
    qInfo().noquote() << Q_FUNC_INFO << "ended:" << nStatus.statusMsg;
    releaseVrToRdHandler();
    // Here the message is cleared as well, so after the end the closing text is left only in the
    // log line above.
    status.vrToRdCalMsg.clear();
    status.vrToRdCalLog.clear();
    status.vrToRdCalNoText.clear();
    status.vrToRdCalYesText.clear();
    status.vrToRdCalStep = 0.0;
    status.vrToRdCalPercent = 0.0;
    status.vrToRdCalPrompt = false;
}
