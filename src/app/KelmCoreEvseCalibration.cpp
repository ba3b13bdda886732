/*
 * Connects three Dallix jobs to the shared status record that callers read. A start turns the DUT
 * address into text and hands the job template a refusal check plus two slots, one for progress
 * and one for the end. While the job runs, its progress slot copies each report into status, and
 * stop and user-input requests go through the job's control handle. The end slot then clears the
 * handler pointer, the handle and the prompt fields. A non-null handler pointer marks a running
 * job, so both slots test it before they touch status.
 */
#include "app/KelmCore.h"

#include "app/CalibrationJobRequests.h"
#include "app/KelmCoreJobStart.h"

#include "calibration/evse/EvseMetaTypes.h"
#include "calibration/evse/EvseRolvCalibrationHandler.h"
#include "calibration/evse/EvseRolvValidationHandler.h"
#include "calibration/evse/EvseSarnCalibrationHandler.h"
#include "instruments/dallix/DallixDeviceInfo.h"
#include "instruments/types/NetworkInfo.h"

#include <QCoreApplication>
#include <QDebug>

// The Dallix jobs (EVSE AC calibration, AC validation, DC calibration):
// each runs in a handler with a thread of its own that deletes itself at
// its end. As with the other jobs, a start while the same job runs is
// refused rather than deleting the handler inside its run.

namespace {

// Short names for two shared helpers, so that messages and percentages are produced the same way
// in all three jobs.
constexpr auto text = &CalibrationJobRequests::text;
constexpr auto jobPercent = &CalibrationJobRequests::percent;

} // namespace

// Runs registerEvseMetaTypes while the QCoreApplication object is being constructed, ahead of any
// job start. Qt has to know a custom type before a queued signal can carry it from one thread to
// another.
Q_COREAPP_STARTUP_FUNCTION(registerEvseMetaTypes)

ErrorCodeString KelmCore::evseDutRefusal(const QString& dutIp, bool softwareChecked, bool modeChecked) const
{
    // The checks run from the general to the specific and the first failure is the answer. An
    // address that matches no device is reported before the init gate is asked.
    const DeviceId devId = findDevIdByIp(dutIp);
    if (devId.deviceSerial.isEmpty())
        return ErrorCodeString(3, text("Unknown DUT"));
    // An instrument of another family has no Dallix entry: a blank one
    // stands in, without being added to the map.
    DeviceId asDallix = devId;
    asDallix.deviceType = OrvaneDevice::DALLIX;
    const auto found = status.dallixDevices.constFind(asDallix);
    const DallixDeviceInfo info = found != status.dallixDevices.constEnd() ? found.value() : DallixDeviceInfo();
    const ErrorCodeString gate = initGate();
    if (!gate.isOk())
        return gate;
    // Any non-zero progress counts as busy, so the comparison with exactly 0.0 is deliberate.
    if (info.syncProgress != 0.0)
        return ErrorCodeString(7, text("Device is currently syncing"));
    // An accepted firmware update sets this to 0.001 before its first percentage arrives, so a job
    // is refused from that moment on.
    if (info.updateProgress != 0.0)
        return ErrorCodeString(7, text("Device is currently updating"));
    // Both calibrations ask for this check; validation passes false and may run on a device with
    // outdated software.
    if (softwareChecked && (info.softwareOutdated || info.updateRequired))
        return ErrorCodeString(3, text("Device needs a software update before a calibration can be done"));
    // Tested before the mode, so a device that dropped off is reported as disconnected and not as
    // being in the wrong mode.
    if (!info.isConnected)
        return ErrorCodeString(7, text("Reconnect the device"));
    // The two AC jobs require calibration mode beforehand; the DC calibration passes false and
    // starts from another mode as well.
    if (modeChecked && info.status.operatingMode != DallixStatus::extCalibration)
        return ErrorCodeString(7, text("Device is not in Calibration mode"));
    // An empty ErrorCodeString is the success value, meaning there is no reason to refuse.
    return ErrorCodeString();
}

// ---- EVSE AC calibration

void KelmCore::evseRolvCalibrationStart(EvseRolvCalibrationParams evseRolvCalParams, eLambda retLambda)
{
    // The refusal lambda below captures this string by reference, so it may be called only until
    // this method returns.
    const QString ip = ipToString(evseRolvCalParams.dutAddress);
    startBlockingJob<EvseRolvCalibrationHandler>(Q_FUNC_INFO, evseRolvCalHandler, evseRolvCalControl, evseRolvCalParams, ip,
                                                 text("EVSE - ROLV Calibration is already running"),
                                                 [&] { return evseDutRefusal(ip, true, true); },
                                                 &KelmCore::evseRolvCalibrationStatusChanged, &KelmCore::evseRolvCalibrationEnded, retLambda);
}

void KelmCore::evseRolvCalibrationStop(eLambda retLambda)
{
    returnResult(CalibrationJobRequests::stop(evseRolvCalHandler, evseRolvCalControl, text("EVSE - ROLV Calibration has not been initialized")), retLambda);
}

void KelmCore::evseRolvCalibrationUserInput(bool retry, eLambda retLambda)
{
    // The prompt flag passed along comes from the latest status report and is reset when the job
    // ends.
    returnResult(CalibrationJobRequests::answer(evseRolvCalHandler, status.evseRolvCalPrompt, evseRolvCalControl, retry,
                                                text("EVSE - ROLV Calibration has not been initialized")),
                 retLambda);
}

void KelmCore::evseRolvCalibrationStatusChanged(EvseRolvCalibrationStatus nStatus)
{
    // A report can still be delivered after the end slot has run. Without this test it would bring
    // back the prompt and percentage that were just reset.
    if (!evseRolvCalHandler)
        return;
    status.evseRolvCalMsg = nStatus.msg;
    status.evseRolvCalLog = nStatus.logText;
    status.evseRolvCalStep = nStatus.index;
    status.evseRolvCalPrompt = nStatus.tryAgainPrompt;
    status.evseRolvCalNoText = nStatus.noText;
    status.evseRolvCalYesText = nStatus.yesText;
    status.evseRolvCalPercent = jobPercent(nStatus.index, nStatus.count);
}

// The message and the log are left as they are, so the outcome stays readable until another job
// reports.
void KelmCore::evseRolvCalibrationEnded(QObject* ptr)
{
    // The pointer is only compared, not dereferenced, because the handler deletes itself. The
    // comparison also keeps a late end signal of an earlier handler from clearing the state of a
    // newer job.
    if (!ptr || ptr != evseRolvCalHandler)
        return;
    qInfo().noquote() << Q_FUNC_INFO << status.evseRolvCalMsg;
    evseRolvCalHandler = nullptr;
    // An empty handle replaces the old one, so later stop or answer requests no longer hold the
    // control of the finished run.
    evseRolvCalControl = BlockingJobWorker::Handle();
    status.evseRolvCalPrompt = false;
    status.evseRolvCalPercent = 0.0;
    status.evseRolvCalStep = 0.0;
    status.evseRolvCalNoText.clear();
    status.evseRolvCalYesText.clear();
}

// ---- EVSE AC validation

void KelmCore::evseRolvValidationStart(EvseRolvValidationParams evseRolvValParams, eLambda retLambda)
{
    const QString ip = ipToString(evseRolvValParams.dutAddress);
    // The arguments false and true skip the software check and keep the calibration mode check.
    startBlockingJob<EvseRolvValidationHandler>(Q_FUNC_INFO, evseRolvValHandler, evseRolvValControl, evseRolvValParams, ip,
                                                text("EVSE - ROLV Validation is already running"),
                                                [&] { return evseDutRefusal(ip, false, true); },
                                                &KelmCore::evseRolvValidationStatusChanged, &KelmCore::evseRolvValidationEnded, retLambda);
}

void KelmCore::evseRolvValidationStop(eLambda retLambda)
{
    returnResult(CalibrationJobRequests::stop(evseRolvValHandler, evseRolvValControl, text("EVSE - ROLV Validation has not been initialized")), retLambda);
}

void KelmCore::evseRolvValidationUserInput(bool retry, eLambda retLambda)
{
    returnResult(CalibrationJobRequests::answer(evseRolvValHandler, status.evseRolvValPrompt, evseRolvValControl, retry,
                                                text("EVSE - ROLV Validation has not been initialized")),
                 retLambda);
}

void KelmCore::evseRolvValidationStatusChanged(EvseRolvValidationStatus nStatus)
{
    // Drops reports that arrive once the job has ended, as in the AC calibration.
    if (!evseRolvValHandler)
        return;
    status.evseRolvValMsg = nStatus.msg;
    status.evseRolvValLog = nStatus.logText;
    status.evseRolvValStep = nStatus.index;
    status.evseRolvValPrompt = nStatus.tryAgainPrompt;
    status.evseRolvValNoText = nStatus.noText;
    status.evseRolvValYesText = nStatus.yesText;
    status.evseRolvValPercent = jobPercent(nStatus.index, nStatus.count);
    // The values are assigned by position, so their order must follow the fields of
    // evseRolvValResults: standard energy, DUT energy, error in ppm, voltage, current.
    status.evseRolvValResults = {nStatus.standardEnergy, nStatus.dutEnergy, nStatus.errPpm, nStatus.voltage,
                                 nStatus.current};
    // Index and new-result flag describe the latest report alone. Nothing is collected here, so a
    // reader that wants each iteration has to pick it up before the next report overwrites it.
    status.evseRolvValResultIndex = nStatus.iteration;
    status.evseRolvValNewResult = nStatus.newResult;
}

// The measured results, their index and the new-result flag survive the end together with the
// message and log; the prompt and progress fields are reset.
void KelmCore::evseRolvValidationEnded(QObject* ptr)
{
    if (!ptr || ptr != evseRolvValHandler)
        return;
    qInfo().noquote() << Q_FUNC_INFO << status.evseRolvValMsg;
    evseRolvValHandler = nullptr;
    evseRolvValControl = BlockingJobWorker::Handle();
    status.evseRolvValPrompt = false;
    status.evseRolvValPercent = 0.0;
    status.evseRolvValStep = 0.0;
    status.evseRolvValNoText.clear();
    status.evseRolvValYesText.clear();
}

// ---- EVSE DC calibration

void KelmCore::evseSarnCalibrationStart(EvseSarnCalibrationParams evseSarnCalParams, eLambda retLambda)
{
    const QString ip = ipToString(evseSarnCalParams.dutAddress);
    // The arguments true and false keep the software check and skip the mode check.
    startBlockingJob<EvseSarnCalibrationHandler>(Q_FUNC_INFO, evseSarnCalHandler, evseSarnCalControl, evseSarnCalParams, ip,
                                                 text("EVSE - DC Calibration is already running"),
                                                 [&] { return evseDutRefusal(ip, true, false); },
                                                 &KelmCore::evseSarnCalibrationStatusChanged, &KelmCore::evseSarnCalibrationEnded, retLambda);
}

void KelmCore::evseSarnCalibrationStop(eLambda retLambda)
{
    returnResult(CalibrationJobRequests::stop(evseSarnCalHandler, evseSarnCalControl, text("EVSE - DC Calibration has not been initialized")), retLambda);
}

void KelmCore::evseSarnCalibrationUserInput(bool retry, eLambda retLambda)
{
    // This job can ask in two ways, with a plain prompt or a timed one, and an open prompt of
    // either kind can be answered.
    returnResult(CalibrationJobRequests::answer(evseSarnCalHandler, status.evseSarnCalPrompt || status.evseSarnCalProgressPrompt, evseSarnCalControl, retry,
                                                text("EVSE DC Calibration has not been initialized")),
                 retLambda);
}

void KelmCore::evseSarnCalibrationStatusChanged(EvseSarnCalibrationStatus nStatus)
{
    if (!evseSarnCalHandler)
        return;
    status.evseSarnCalMsg = nStatus.msg;
    status.evseSarnCalLog = nStatus.logText;
    status.evseSarnCalStep = nStatus.index;
    status.evseSarnCalPrompt = nStatus.tryAgainPrompt;
    // The timed prompt has its own flag and a value in milliseconds, separate from the plain retry
    // prompt.
    status.evseSarnCalProgressPrompt = nStatus.timedPrompt;
    status.evseSarnCalProgressValue = nStatus.timedPromptMs;
    status.evseSarnCalNoText = nStatus.noText;
    status.evseSarnCalYesText = nStatus.yesText;
    status.evseSarnCalPercent = jobPercent(nStatus.index, nStatus.count);
}

void KelmCore::evseSarnCalibrationEnded(QObject* ptr)
{
    if (!ptr || ptr != evseSarnCalHandler)
        return;
    qInfo().noquote() << Q_FUNC_INFO << status.evseSarnCalMsg;
    evseSarnCalHandler = nullptr;
    evseSarnCalControl = BlockingJobWorker::Handle();
    // Both prompt flags have to go, since either one left set would still count as an open
    // question in evseSarnCalibrationUserInput.
    status.evseSarnCalPrompt = false;
    status.evseSarnCalProgressPrompt = false;
    status.evseSarnCalProgressValue = 0;
    status.evseSarnCalPercent = 0.0;
    status.evseSarnCalStep = 0.0;
    status.evseSarnCalNoText.clear();
    status.evseSarnCalYesText.clear();
}
