#include "app/KelmCore.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>

// Requests whose work comes with a later version of the core: the gated ones
// pass the initialisation gate first, then all answer with one refusal.

namespace {

ErrorCodeString notAvailable()
{
    return ErrorCodeString(10, QCoreApplication::translate("KelmCore", "Not available in this version"));
}

QString jsonText(const DeviceId& id)
{
    return QString::fromUtf8(QJsonDocument(id.toJson()).toJson(QJsonDocument::Compact));
}

} // namespace

ErrorCodeString KelmCore::deferredRefusal(const char* slot, const QString& device, bool gated) const
{
    if (gated) {
        const ErrorCodeString gate = initGate();
        if (!gate.isOk())
            return gate;
    }
    qInfo().noquote() << slot << "refused:" << device;
    return notAvailable();
}

void KelmCore::softwareUpdateDevice(DeviceId devId, eLambda retLambda)
{
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::dbSyncWithNetwork(eLambda retLambda)
{
    returnResult(deferredRefusal(Q_FUNC_INFO, QString(), true), retLambda);
}

void KelmCore::migrateZedraData(QString zedraDbPath, eLambda retLambda)
{
    Q_UNUSED(zedraDbPath)
    returnResult(deferredRefusal(Q_FUNC_INFO, QString(), true), retLambda);
}

void KelmCore::fennickSetCtInfo(DeviceId devId, Ct ctInfo, int32_t ratioIndex, eLambda retLambda)
{
    Q_UNUSED(ctInfo)
    Q_UNUSED(ratioIndex)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::fennickSetVtInfo(DeviceId devId, Vt vtInfo, int32_t ratioIndex, eLambda retLambda)
{
    Q_UNUSED(vtInfo)
    Q_UNUSED(ratioIndex)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelGotoIdleMode(DeviceId devId, eLambda retLambda)
{
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelGotoDriveMode(DeviceId devId, QString wfgSetupName, WfgSetup wfgSetup, QString service, eLambda retLambda)
{
    Q_UNUSED(wfgSetupName)
    Q_UNUSED(wfgSetup)
    Q_UNUSED(service)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelGotoPulseAlign(DeviceId devId, QString wfgSetupName, WfgSetup wfgSetup, QString service, eLambda retLambda)
{
    Q_UNUSED(wfgSetupName)
    Q_UNUSED(wfgSetup)
    Q_UNUSED(service)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelStartSequence(DeviceId devId, Sequence seq, eLambda retLambda)
{
    Q_UNUSED(seq)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelCancelSequence(DeviceId devId, eLambda retLambda)
{
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelSkipCurrentTest(DeviceId devId, eLambda retLambda)
{
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelRedoTest(DeviceId devId, int32_t index, int32_t iteration, eLambda retLambda)
{
    Q_UNUSED(index)
    Q_UNUSED(iteration)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelSetMeterInfos(DeviceId devId, QVector<Meter> meterInfos, QString service, eLambda retLambda)
{
    Q_UNUSED(meterInfos)
    Q_UNUSED(service)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelSetUserPrefs(DeviceId devId, VorelPreferences vrPrefs, eLambda retLambda)
{
    Q_UNUSED(vrPrefs)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelSaveMeterSequenceResult(DeviceId devId, eLambda retLambda)
{
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelWaveformsGetNames(DeviceId devId, ErrorStringListLambda retLambda)
{
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), QStringList(), retLambda);
}

void KelmCore::vorelWaveformsRead(DeviceId devId, QString waveformName, ErrorStringLambda retLambda)
{
    Q_UNUSED(waveformName)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), QString(), retLambda);
}

void KelmCore::vorelWaveformsWrite(DeviceId devId, QString waveformName, QString waveform, eLambda retLambda)
{
    Q_UNUSED(waveformName)
    Q_UNUSED(waveform)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelAckInfoReply(DeviceId devId, eLambda retLambda)
{
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelContinueReply(DeviceId devId, eLambda retLambda)
{
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelInfoReply(DeviceId devId, eLambda retLambda)
{
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelErrorReply(DeviceId devId, eLambda retLambda)
{
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelBoolReply(bool reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelIntReply(int32_t reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelDoubleReply(double reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelStringReply(QString reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::vorelMeterReadingsReply(double kwhrf, double kwhrr, double kw, double kvarhrf, double kvarhrr, double ckvarhr, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(kwhrf)
    Q_UNUSED(kwhrr)
    Q_UNUSED(kw)
    Q_UNUSED(kvarhrf)
    Q_UNUSED(kvarhrr)
    Q_UNUSED(ckvarhr)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::ombrel3InfoReply(DeviceId devId, eLambda retLambda)
{
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::ombrel3ErrorReply(DeviceId devId, eLambda retLambda)
{
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::ombrel3BoolReply(bool reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::ombrel3IntReply(int32_t reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::ombrel3DoubleReply(double reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::ombrel3StringReply(QString reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::ombrel3CancelSequence(DeviceId devId, eLambda retLambda)
{
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::ombrel3SetCtInfos(DeviceId devId, JArray<Ct, 5> ctInfos, Complex ratio, eLambda retLambda)
{
    Q_UNUSED(ctInfos)
    Q_UNUSED(ratio)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::ombrel3StartSequence(DeviceId devId, Sequence seq, eLambda retLambda)
{
    Q_UNUSED(seq)
    returnResult(deferredRefusal(Q_FUNC_INFO, jsonText(devId), true), retLambda);
}

void KelmCore::clearFullSyncPopupFlag(DeviceId deviceId)
{
    if (I_DeviceInfo* info = status.findDeviceInfo(deviceId))
        info->fullSyncPopup = false;
}

void KelmCore::genGetMetrologyCalibration(DeviceId devId, ErrorMetCalibrationLambda retLambda)
{
    const ErrorCodeString gate = initGate();
    if (!gate.isOk())
        return returnMetCalibration(*this, gate, MetCalibration_4_0_0(), retLambda);
    qInfo().noquote() << Q_FUNC_INFO << "refused:" << jsonText(devId);
    returnMetCalibration(*this, notAvailable(), MetCalibration_4_0_0(), retLambda);
}
