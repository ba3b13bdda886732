/*
 * Stands in for the main window in tests of the core. A test emits a request signal on this object
 * and the core's answers come back through the reply function or the three recording slots.
 * String-based connections compare the argument types as text, so changing a type here, even to an
 * alias of the same type, can break a connection at run time without a compile error.
 * receiverCount() opens up QObject's protected receivers(), which gives 0 for a misspelled
 * signature too.
 */
#pragma once

#include "app/KelmCore.h"

#include <QObject>
#include <QVector>

#include <functional>

// The main window as the core sees it: every request signal, the three slots
// that take the core's signals, and the window's signals that must stay
// unconnected. Each signal carries the argument list of the core slot it
// serves.
class FakeMainWindow : public QObject
{
    Q_OBJECT

public:
    explicit FakeMainWindow(QObject* parent = nullptr);

    // Receivers connected to a signal given with SIGNAL().
    int receiverCount(const char* signal) const { return receivers(signal); }

    // Both lists keep one entry per call, in order of arrival, and are not cleared by this class.
    QVector<KelmStatus> statuses;
    QVector<KelmPreferences> preferences;
    // databaseUpdated carries no data, so a count is all there is to record.
    int databaseUpdates = 0;
    // Runs inside kelmStatusUpdated, after the snapshot was recorded.
    std::function<void()> onStatus;

public slots:
    void kelmStatusUpdated(KelmStatus status);
    void preferencesUpdated(KelmPreferences prefs);
    void databaseUpdated();

signals:
    void setNewPreferences(KelmPreferences nPrefs, eLambda retLambda);
    // Both lists have the same type, so swapping addresses and subnets compiles.
    void setScanLists(QStringList scanIpList, QStringList scanSubnetList, eLambda retLambda);
    void beginDeviceScan(QVector<QString> ipList, eLambda retLambda);
    void forgetDevice(DeviceId devId, eLambda retLambda);
    void dbSyncWithDevice(DeviceId devId, bool quickSync, eLambda retLambda);
    // Carries no reply function, unlike the requests around it, so the signal itself offers no way
    // to report back.
    void clearFullSyncPopupFlag(DeviceId deviceId);
    // The five load requests share one argument list. Item keys come before sequence keys and both
    // have the same type: {7} and {} ask for one item and no sequence, while {} and {7} ask for
    // the reverse.
    void loadItemsAndSequencesToVorel(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                      QVector<int64_t> seqRecordKeys, eLambda retLambda);
    void loadItemsAndSequencesToTrennic(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                        QVector<int64_t> seqRecordKeys, eLambda retLambda);
    void loadItemsAndSequencesToQuibex(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                       QVector<int64_t> seqRecordKeys, eLambda retLambda);
    void loadItemsAndSequencesToOmbrel3(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                        QVector<int64_t> seqRecordKeys, eLambda retLambda);
    void loadItemsAndSequencesToDallix(DeviceId devId, QVector<int64_t> itemRecordKeys,
                                       QVector<int64_t> seqRecordKeys, eLambda retLambda);
    void updateUnit(DeviceId devId, eLambda retLambda);
    void performNetworkSharedSync(eLambda retLambda);
    void migrateZEDRAData(QString zedraDbPath, eLambda retLambda);
    // This and the next request differ only in Ct or Vt; the ratio is given as an index, not as a
    // value.
    void fennickSetCtInfo(DeviceId devId, Ct ctInfo, int32_t ratioIndex, eLambda retLambda);
    void fennickSetVtInfo(DeviceId devId, Vt vtInfo, int32_t ratioIndex, eLambda retLambda);
    void vorelGotoIdleMode(DeviceId devId, eLambda retLambda);
    // The setup's name travels beside the setup itself; the pulse align request takes the same
    // arguments.
    void vorelGotoDriveMode(DeviceId devId, QString wfgSetupName, WfgSetup wfgSetup, QString service,
                            eLambda retLambda);
    void vorelGotoPulseAlign(DeviceId devId, QString wfgSetupName, WfgSetup wfgSetup, QString service,
                             eLambda retLambda);
    void vorelStartSequence(DeviceId devId, Sequence seq, eLambda retLambda);
    void vorelCancelSequence(DeviceId devId, eLambda retLambda);
    void vorelSkipCurrentTest(DeviceId devId, eLambda retLambda);
    // Two integers of one type: index 2, iteration 0 and index 0, iteration 2 both compile, so
    // mind the order.
    void vorelRedoTest(DeviceId devId, int32_t index, int32_t iteration, eLambda retLambda);
    void vorelSetMeterInfos(DeviceId devId, QVector<Meter> meterInfos, QString service, eLambda retLambda);
    void vorelSetUserPrefs(DeviceId devId, VorelPreferences vrPrefs, eLambda retLambda);
    void vorelSaveMeterSequenceResult(DeviceId devId, eLambda retLambda);
    // The reading requests have reply types of their own, a string list here and a single string
    // for the next, because their answer is more than an error code.
    void vorelWaveformsGetNames(DeviceId devId, ErrorStringListLambda retLambda);
    void vorelWaveformsRead(DeviceId devId, QString waveformName, ErrorStringLambda retLambda);
    void vorelInfoReply(DeviceId devId, eLambda retLambda);
    void vorelErrorReply(DeviceId devId, eLambda retLambda);
    // In the replies that carry a value, the value comes first and the device after it, the
    // reverse of the requests above. Each value type has its own signal name, so no overload has
    // to be picked when connecting.
    void vorelBoolReply(bool reply, DeviceId devId, eLambda retLambda);
    void vorelIntReply(int32_t reply, DeviceId devId, eLambda retLambda);
    void vorelDoubleReply(double reply, DeviceId devId, eLambda retLambda);
    void vorelStringReply(QString reply, DeviceId devId, eLambda retLambda);
    // Six doubles in a row, which the compiler cannot tell apart: kw is the third, between the two
    // kwh values and the kvarh values.
    void vorelMeterReadingsReply(double kwhrf, double kwhrr, double kw, double kvarhrf, double kvarhrr,
                                 double ckvarhr, DeviceId devId, eLambda retLambda);
    // The Ombrel3 replies repeat the argument lists of the Vorel ones from info to string.
    void ombrel3InfoReply(DeviceId devId, eLambda retLambda);
    void ombrel3ErrorReply(DeviceId devId, eLambda retLambda);
    void ombrel3BoolReply(bool reply, DeviceId devId, eLambda retLambda);
    void ombrel3IntReply(int32_t reply, DeviceId devId, eLambda retLambda);
    void ombrel3DoubleReply(double reply, DeviceId devId, eLambda retLambda);
    void ombrel3StringReply(QString reply, DeviceId devId, eLambda retLambda);
    void ombrel3CancelSequence(DeviceId devId, eLambda retLambda);
    // The comma in JArray<Ct, 5> lies inside the signature's parentheses, so SIGNAL() still takes
    // it as one argument.
    void ombrel3SetCtInfos(DeviceId devId, JArray<Ct, 5> ctInfos, Complex ratio, eLambda retLambda);
    void ombrel3StartSequence(DeviceId devId, Sequence seq, eLambda retLambda);
    void genGetMetCalibration(DeviceId devId, ErrorMetCalibrationLambda retLambda);
    // Calibration and validation jobs: the requests of their dialogs.
    void standardValidationStart(StandardValidationParams standardValidationParams, eLambda retLambda);
    // Each job has a start, a stop and a user input signal. Only the start carries parameters;
    // stop and user input name no device or job, so the signal's name alone tells which job is
    // meant.
    void standardValidationStop(eLambda retLambda);
    void standardValidationUserInput(bool retry, eLambda retLambda);
    void trFlukeCalibrationStart(TrFlukeCalibrationParams trFlukeCalParams, eLambda retLambda);
    void trFlukeCalibrationStop(eLambda retLambda);
    void trFlukeCalibrationUserInput(bool retry, eLambda retLambda);
    void vrRdCalibrationStart(VorelToRdCalibrationParams vrRdCalParams, eLambda retLambda);
    void vrRdCalibrationStop(eLambda retLambda);
    void vrRdCalibrationUserInput(bool retry, eLambda retLambda);
    void evseRolvCalibrationStart(EvseRolvCalibrationParams evseRolvCalParams, eLambda retLambda);
    void evseRolvCalibrationStop(eLambda retLambda);
    void evseRolvCalibrationUserInput(bool retry, eLambda retLambda);
    void evseRolvValidationStart(EvseRolvValidationParams evseRolvValParams, eLambda retLambda);
    void evseRolvValidationStop(eLambda retLambda);
    void evseRolvValidationUserInput(bool retry, eLambda retLambda);
    void evseSarnCalibrationStart(EvseSarnCalibrationParams evseSarnCalParams, eLambda retLambda);
    void evseSarnCalibrationStop(eLambda retLambda);
    void evseSarnCalibrationUserInput(bool retry, eLambda retLambda);
    void continuePressed(eLambda retLambda);
    void infoPopupClosed(eLambda retLambda);
    void errorPopupClosed(eLambda retLambda);
    // The only one of the four popup signals that carries the user's answer.
    void yesNoPopupClosed(bool userInput, eLambda retLambda);

    // Never connected to the core.
    void setNewTags(KelmTags tags);
    void refreshDB();
    void aboutToClose();
    // Name and content are both QString, so swapping them compiles.
    void vorelWaveformsWrite(DeviceId devId, QString waveformName, QString waveform, eLambda retLambda);
    void vorelContinueReply(DeviceId devId, eLambda retLambda);
    void migrateFennickTesterDB(QString dbPath, eLambda retLambda);
    // Takes an error as its argument, not a reply function.
    void migrateFennickTesterDBError(ErrorCodeString err);
};
