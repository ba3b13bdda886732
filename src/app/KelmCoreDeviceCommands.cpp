#include "app/KelmCore.h"

#include "instruments/fennick/JsonFennick.h"
#include "instruments/ombrel3/JsonOmbrel3.h"
#include "instruments/vorel/JsonVorel.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>

// The device command requests: each passes the request gate, then calls its
// driver once; the driver's result goes back unchanged to the requester's
// thread.

namespace {

constexpr int commandTimeoutMs = 3000;

using Gate = DeviceRequestGate;
using Kind = DeviceRequestGate::Kind;
using Update = DeviceRequestGate::UpdateText;

QString jsonText(const DeviceId& id)
{
    return QString::fromUtf8(QJsonDocument(id.toJson()).toJson(QJsonDocument::Compact));
}

Gate::Request vorelCommand(Update text, bool translated = true)
{
    return {Kind::Command, OrvaneDevice::VOREL, text, translated};
}

Gate::Request vorelPrompt(bool translated = true)
{
    return {Kind::Prompt, OrvaneDevice::VOREL, Update::BeforeSync, translated};
}

Gate::Request fennickCommand()
{
    return {Kind::Command, OrvaneDevice::FENNICK, Update::ToProceed, true};
}

// The completion handed to the driver: posts the result (and payload) to
// the requester taken when the request arrived; nothing once it is gone.
template <typename... Payload>
std::function<void(ErrorCodeString, Payload...)>
replyTo(const KelmCore* core, QObject* requester, const std::function<void(ErrorCodeString, Payload...)>& callback)
{
    const QPointer<QObject> receiver(requester);
    return [core, receiver, callback](ErrorCodeString result, Payload... payload) {
        if constexpr (sizeof...(Payload) == 0)
            core->returnResultTo(result, receiver.data(), callback);
        else
            core->returnResultWithTo(result, payload..., receiver.data(), callback);
    };
}

} // namespace

ErrorCodeString KelmCore::checkDeviceRequest(const char* slot, const DeviceId& devId,
                                             const DeviceRequestGate::Request& request) const
{
    Gate::DeviceState state;
    state.initResult = initError;
    state.hasDriver = getUnit(devId) != nullptr;
    state.record = &status.getDeviceInfo(devId);
    const ErrorCodeString verdict = Gate::check(request, devId, state);
    if (verdict.isOk())
        qInfo().noquote() << slot << jsonText(devId);
    else
        qInfo().noquote() << slot << "refused:" << jsonText(devId) << verdict.toString();
    return verdict;
}

ErrorCodeString KelmCore::checkOmbrel3Request(const DeviceId& devId, bool checkBusy) const
{
    const Gate::Request request{checkBusy ? Kind::Ombrel3Command : Kind::Ombrel3Prompt, OrvaneDevice::OMBREL3,
                                Update::BeforeSync, true};
    Gate::DeviceState state;
    state.initResult = initError;
    state.hasDriver = devId.deviceType == OrvaneDevice::OMBREL3 && ombrel3Units.contains(devId);
    state.record = &status.getDeviceInfo(devId);
    return Gate::check(request, devId, state);
}

// ---- Vorel test-board commands ----------------------------------------------

void KelmCore::vorelGotoIdleMode(DeviceId devId, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelCommand(Update::BeforeSync));
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncGotoIdleMode(commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelGotoDriveMode(DeviceId devId, QString wfgSetupName, WfgSetup wfgSetup, QString service,
                                  eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelCommand(Update::BeforeSync));
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncRunDriveMode(wfgSetupName, wfgSetup, service, commandTimeoutMs,
                                               replyTo(this, sender(), retLambda));
}

void KelmCore::vorelGotoPulseAlign(DeviceId devId, QString wfgSetupName, WfgSetup wfgSetup, QString service,
                                   eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelCommand(Update::BeforeSync));
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncRunPulseAlignMode(wfgSetupName, wfgSetup, service, commandTimeoutMs,
                                                    replyTo(this, sender(), retLambda));
}

void KelmCore::vorelStartSequence(DeviceId devId, Sequence seq, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelCommand(Update::BeforeSync));
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncStartSequence(seq, commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelCancelSequence(DeviceId devId, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelCommand(Update::BeforeSync));
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncCancelSequence(commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelSkipCurrentTest(DeviceId devId, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelCommand(Update::BeforeSync));
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncSkipCurrentTest(commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelRedoTest(DeviceId devId, int index, int iteration, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelCommand(Update::BeforeSync));
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncRedoTest(index, iteration, commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelSetMeterInfos(DeviceId devId, QVector<Meter> meterInfos, QString service, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelCommand(Update::ToProceed));
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncSetMeterInfo(meterInfos, service, commandTimeoutMs,
                                               replyTo(this, sender(), retLambda));
}

void KelmCore::vorelSetUserPrefs(DeviceId devId, VorelPreferences vrPrefs, eLambda retLambda)
{
    const ErrorCodeString gate =
        checkDeviceRequest(Q_FUNC_INFO, devId, vorelCommand(Update::ToProceed, false));
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncSetUserPreferences(vrPrefs, commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelSaveMeterSequenceResult(DeviceId devId, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelCommand(Update::RemoteControl));
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncSaveTestResults(commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelWaveformsGetNames(DeviceId devId, ErrorStringListLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelCommand(Update::RemoteControl));
    if (!gate.isOk())
        return returnResult(gate, QStringList(), retLambda);
    vorelUnits.value(devId)->asyncWaveformsGetNames(commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelWaveformsRead(DeviceId devId, QString waveformName, ErrorStringLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelCommand(Update::RemoteControl));
    if (!gate.isOk())
        return returnResult(gate, QString(), retLambda);
    vorelUnits.value(devId)->asyncWaveformsRead(waveformName, commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelWaveformsWrite(DeviceId devId, QString waveformName, QString waveform, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelCommand(Update::RemoteControl));
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncWaveformsWrite(waveformName, waveform, commandTimeoutMs,
                                                 replyTo(this, sender(), retLambda));
}

// ---- answers to a test board's prompts --------------------------------------

void KelmCore::vorelAckInfoReply(DeviceId devId, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelPrompt());
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncInfoReply(commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelContinueReply(DeviceId devId, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelPrompt());
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncContinueReply(commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelInfoReply(DeviceId devId, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelPrompt());
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncInfoReply(commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelErrorReply(DeviceId devId, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelPrompt());
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncErrorReply(commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelBoolReply(bool reply, DeviceId devId, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelPrompt());
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncBoolReply(reply, commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelIntReply(int reply, DeviceId devId, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelPrompt());
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncIntReply(reply, commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelDoubleReply(double reply, DeviceId devId, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelPrompt());
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncDoubleReply(reply, commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelStringReply(QString reply, DeviceId devId, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelPrompt());
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncStringReply(reply, commandTimeoutMs, replyTo(this, sender(), retLambda));
}

void KelmCore::vorelMeterReadingsReply(double kwhrf, double kwhrr, double kw, double kvarhrf, double kvarhrr,
                                       double ckvarhr, DeviceId devId, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, vorelPrompt(false));
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    vorelUnits.value(devId)->asyncSetMeterReadings(kwhrf, kwhrr, kw, kvarhrf, kvarhrr, ckvarhr, commandTimeoutMs,
                                                   replyTo(this, sender(), retLambda));
}

// ---- Fennick comparator commands ----------------------------------------------

void KelmCore::fennickSetCtInfo(DeviceId devId, Ct ctInfo, int ratioIndex, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, fennickCommand());
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    fennickUnits.value(devId)->asyncSetTutInfoCt(ctInfo, ratioIndex, commandTimeoutMs,
                                                 replyTo(this, sender(), retLambda));
}

void KelmCore::fennickSetVtInfo(DeviceId devId, Vt vtInfo, int ratioIndex, eLambda retLambda)
{
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, fennickCommand());
    if (!gate.isOk())
        return returnResult(gate, retLambda);
    fennickUnits.value(devId)->asyncSetTutInfoVt(vtInfo, ratioIndex, commandTimeoutMs,
                                                 replyTo(this, sender(), retLambda));
}

// ---- Ombrel3 test-set commands ------------------------------------------------

namespace {

// The Ombrel3 slots log their verdict like the others.
void logVerdict(const char* slot, const DeviceId& devId, const ErrorCodeString& verdict)
{
    if (verdict.isOk())
        qInfo().noquote() << slot << jsonText(devId);
    else
        qInfo().noquote() << slot << "refused:" << jsonText(devId) << verdict.toString();
}

} // namespace

#define KELM_OMBREL3_GATE(checkBusy)                                       \
    QObject* const requester = sender();                                   \
    JsonOmbrel3* const unit = ombrel3Units.value(devId, nullptr);          \
    const ErrorCodeString gate = checkOmbrel3Request(devId, checkBusy);    \
    logVerdict(Q_FUNC_INFO, devId, gate);                                  \
    if (!gate.isOk())                                                      \
        return returnResultTo(gate, requester, retLambda)

void KelmCore::ombrel3InfoReply(DeviceId devId, eLambda retLambda)
{
    KELM_OMBREL3_GATE(false);
    unit->asyncInfoReply(commandTimeoutMs, replyTo(this, requester, retLambda));
}

void KelmCore::ombrel3ErrorReply(DeviceId devId, eLambda retLambda)
{
    KELM_OMBREL3_GATE(false);
    unit->asyncErrorReply(commandTimeoutMs, replyTo(this, requester, retLambda));
}

void KelmCore::ombrel3BoolReply(bool reply, DeviceId devId, eLambda retLambda)
{
    KELM_OMBREL3_GATE(false);
    unit->asyncBoolReply(reply, commandTimeoutMs, replyTo(this, requester, retLambda));
}

void KelmCore::ombrel3IntReply(int reply, DeviceId devId, eLambda retLambda)
{
    KELM_OMBREL3_GATE(false);
    unit->asyncIntReply(reply, commandTimeoutMs, replyTo(this, requester, retLambda));
}

void KelmCore::ombrel3DoubleReply(double reply, DeviceId devId, eLambda retLambda)
{
    KELM_OMBREL3_GATE(false);
    unit->asyncDoubleReply(reply, commandTimeoutMs, replyTo(this, requester, retLambda));
}

void KelmCore::ombrel3StringReply(QString reply, DeviceId devId, eLambda retLambda)
{
    KELM_OMBREL3_GATE(false);
    unit->asyncStringReply(reply, commandTimeoutMs, replyTo(this, requester, retLambda));
}

void KelmCore::ombrel3CancelSequence(DeviceId devId, eLambda retLambda)
{
    KELM_OMBREL3_GATE(true);
    unit->asyncCancelSequence(commandTimeoutMs, replyTo(this, requester, retLambda));
}

void KelmCore::ombrel3SetCtInfos(DeviceId devId, JArray<Ct, 5> ctInfos, Complex ratio, eLambda retLambda)
{
    KELM_OMBREL3_GATE(true);
    unit->asyncSetCtInfo(ctInfos, ratio, commandTimeoutMs, replyTo(this, requester, retLambda));
}

void KelmCore::ombrel3StartSequence(DeviceId devId, Sequence seq, eLambda retLambda)
{
    KELM_OMBREL3_GATE(true);
    unit->asyncStartSequence(seq, commandTimeoutMs, replyTo(this, requester, retLambda));
}

#undef KELM_OMBREL3_GATE

// ---- metrology calibration read -------------------------------------------------

void KelmCore::genGetMetrologyCalibration(DeviceId devId, ErrorMetCalibrationLambda retLambda)
{
    const Gate::Request request{Kind::Metrology, -1, Update::RemoteControl, true};
    const ErrorCodeString gate = checkDeviceRequest(Q_FUNC_INFO, devId, request);
    if (!gate.isOk())
        return returnMetCalibration(*this, gate, MetCalibration_4_0_0(), retLambda);

    const QPointer<JsonUnit> unit = getUnit(devId);
    const QPointer<QObject> requester = sender();
    unit->asyncRequestElevatedAccess(commandTimeoutMs, [this, unit, requester, retLambda](ErrorCodeString err) {
        if (err.isOk() && !unit)
            err = ErrorCodeString(502, QStringLiteral("Device was removed"));
        if (!err.isOk())
            return returnMetCalibrationTo(*this, err, MetCalibration_4_0_0(), requester.data(), retLambda);
        unit->asyncMetrologyGetCalibration(commandTimeoutMs, replyTo(this, requester.data(), retLambda));
    });
}
