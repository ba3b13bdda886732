#include "app/KelmCore.h"

void KelmCore::softwareUpdateDevice(DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::dbSyncWithDevice(DeviceId devId, bool quickSync, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(quickSync)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::dbSyncWithNetwork(eLambda retLambda)
{
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::migrateZedraData(QString zedraDbPath, eLambda retLambda)
{
    Q_UNUSED(zedraDbPath)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::fennickSetCtInfo(DeviceId devId, Ct ctInfo, int32_t ratioIndex, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(ctInfo)
    Q_UNUSED(ratioIndex)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::fennickSetVtInfo(DeviceId devId, Vt vtInfo, int32_t ratioIndex, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(vtInfo)
    Q_UNUSED(ratioIndex)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelGotoIdleMode(DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelGotoDriveMode(DeviceId devId, QString wfgSetupName, WfgSetup wfgSetup, QString service, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(wfgSetupName)
    Q_UNUSED(wfgSetup)
    Q_UNUSED(service)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelGotoPulseAlign(DeviceId devId, QString wfgSetupName, WfgSetup wfgSetup, QString service, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(wfgSetupName)
    Q_UNUSED(wfgSetup)
    Q_UNUSED(service)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelStartSequence(DeviceId devId, Sequence seq, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(seq)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelCancelSequence(DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelSkipCurrentTest(DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelRedoTest(DeviceId devId, int32_t index, int32_t iteration, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(index)
    Q_UNUSED(iteration)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelSetMeterInfos(DeviceId devId, QVector<Meter> meterInfos, QString service, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(meterInfos)
    Q_UNUSED(service)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelSetUserPrefs(DeviceId devId, VorelPreferences vrPrefs, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(vrPrefs)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelSaveMeterSequenceResult(DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelWaveformsGetNames(DeviceId devId, ErrorStringListLambda retLambda)
{
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), QStringList(), retLambda);
}

void KelmCore::vorelWaveformsRead(DeviceId devId, QString waveformName, ErrorStringLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(waveformName)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), QString(), retLambda);
}

void KelmCore::vorelWaveformsWrite(DeviceId devId, QString waveformName, QString waveform, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(waveformName)
    Q_UNUSED(waveform)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelAckInfoReply(DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelContinueReply(DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelInfoReply(DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelErrorReply(DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelBoolReply(bool reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelIntReply(int32_t reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelDoubleReply(double reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelStringReply(QString reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::vorelMeterReadingsReply(double kwhrf, double kwhrr, double kw, double kvarhrf, double kvarhrr, double ckvarhr, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(kwhrf)
    Q_UNUSED(kwhrr)
    Q_UNUSED(kw)
    Q_UNUSED(kvarhrf)
    Q_UNUSED(kvarhrr)
    Q_UNUSED(ckvarhr)
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::ombrel3InfoReply(DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::ombrel3ErrorReply(DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::ombrel3BoolReply(bool reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::ombrel3IntReply(int32_t reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::ombrel3DoubleReply(double reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::ombrel3StringReply(QString reply, DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(reply)
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::ombrel3CancelSequence(DeviceId devId, eLambda retLambda)
{
    Q_UNUSED(devId)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::ombrel3SetCtInfos(DeviceId devId, JArray<Ct, 5> ctInfos, Complex ratio, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(ctInfos)
    Q_UNUSED(ratio)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::ombrel3StartSequence(DeviceId devId, Sequence seq, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(seq)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::clearFullSyncPopupFlag(DeviceId deviceId)
{
    Q_UNUSED(deviceId)
}

void KelmCore::loadItemsAndSequencesToVorel(DeviceId devId, QVector<int64_t> itemRecordKeys, QVector<int64_t> seqRecordKeys, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(itemRecordKeys)
    Q_UNUSED(seqRecordKeys)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::loadItemsAndSequencesToTrennic(DeviceId devId, QVector<int64_t> itemRecordKeys, QVector<int64_t> seqRecordKeys, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(itemRecordKeys)
    Q_UNUSED(seqRecordKeys)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::loadItemsAndSequencesToDallix(DeviceId devId, QVector<int64_t> itemRecordKeys, QVector<int64_t> seqRecordKeys, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(itemRecordKeys)
    Q_UNUSED(seqRecordKeys)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::loadItemsAndSequencesToQuibex(DeviceId devId, QVector<int64_t> itemRecordKeys, QVector<int64_t> seqRecordKeys, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(itemRecordKeys)
    Q_UNUSED(seqRecordKeys)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::loadItemsAndSequencesToOmbrel3(DeviceId devId, QVector<int64_t> itemRecordKeys, QVector<int64_t> seqRecordKeys, eLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(itemRecordKeys)
    Q_UNUSED(seqRecordKeys)
    returnResult(ErrorCodeString(10, QStringLiteral("Not available")), retLambda);
}

void KelmCore::genGetMetrologyCalibration(DeviceId devId, ErrorMetCalibrationLambda retLambda)
{
    Q_UNUSED(devId)
    Q_UNUSED(retLambda)
}
