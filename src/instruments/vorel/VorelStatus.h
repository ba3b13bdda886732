#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "core/JArray.h"
#include "instruments/types/NetworkInfo.h"
#include "instruments/vorel/VorelMeterState.h"
#include "instruments/vorel/VorelTemperatures.h"
#include "protocol/MetFdChanStat.h"
#include "protocol/MetFdPowerStat.h"
#include "records/Meter.h"
#include "records/MeterSequenceResult.h"
#include "records/MeterTestResult.h"
#include "records/Sequence.h"
#include "records/TestSetup.h"
#include "records/WfgSetup.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVector>

// The live status of a Vorel test board: mode and prompt, clocks, network,
// temperatures, sockets and meters, the active waveform set-up and test,
// averaged metrology and mode-specific values. The active sequence and its
// results are filled by the status loop and are no part of the JSON form.
class VorelStatus : public I_Jsonable
{
public:
    enum VR_OPERATING_MODE : qint32 {
        OpIdle = 0,
        OpListening = 1,
        OpDrive = 2,
        OpPulseAlign = 3,
        OpSequence = 4,
        OpDisconnect = 5,
        OpPlc = 6,
        OpExtCalibration = 7,
        OpWfgCalibration = 8,
    };

    enum VR_USER_WAIT_STATE : qint32 {
        WaitNone = 0,
        WaitDelay = 1,
        WaitPaused = 2,
        WaitInfoMsg = 3,
        WaitErrorMsg = 4,
        WaitForBool = 5,
        WaitForInt = 6,
        WaitForDouble = 7,
        WaitForString = 8,
    };

    // Clocks at the local time of construction; every other member at its
    // default.
    VorelStatus();
    explicit VorelStatus(const QJsonValue& value);

    // Listening mode: "ethernet", "temperatures", "activeWfgSetup" (without
    // its sinusoidal waveforms) and "k8800Err" only. Other modes: the common
    // keys and those of the mode.
    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Every member, the active sequence and its results included.
    bool operator==(const VorelStatus& other) const;
    bool operator!=(const VorelStatus& other) const { return !(*this == other); }

    // Drive to wfgCalibration.
    bool isActiveMode() const;
    // Current flows: the set-up's current rms values, or the disconnect or
    // PLC current, by mode.
    bool isOutputOn() const;
    // "Pulse Align" and so on; empty outside the table.
    QString opModeDisplayName() const;

    // Wire names; a value outside the table gives "idle" or "none".
    static QJsonValue opModeToString(VR_OPERATING_MODE mode);
    static QJsonValue waitStateToString(VR_USER_WAIT_STATE state);
    // Only a JSON string is read: the value of that exact name, else 0.
    static void stringToOperatingMode(const QJsonValue& value, VR_OPERATING_MODE& mode);
    static void stringToWaitState(const QJsonValue& value, VR_USER_WAIT_STATE& state);

    static QString defaultService() { return QStringLiteral("2-Wire, 1 Ph"); }

    VR_OPERATING_MODE operatingMode = OpIdle;
    VR_USER_WAIT_STATE userInputState = WaitNone;
    QString userInputStateMsg;
    JArray<QString, 2> boolReplyButtons;
    QDateTime lastLoginDateTime;
    QDateTime currentDateTime;
    bool unitTooHot = false;
    NetworkInfo ethernet;
    NetworkInfo ethernet2;
    qint32 numJClients = 0;
    qint32 numHClients = 0;
    VorelTemperatures temperatures;
    QVector<VorelMeterState> socketMeterStatus;
    bool remoteControlled = false;
    double longitude = 0.0;
    double latitude = 0.0;
    bool flashDriveAvailable = false;
    quint8 meterForm = 9;
    QVector<Meter> meterInfos;
    QString activeService = defaultService();
    QString activeWfgSetupName;
    WfgSetup activeWfgSetup;
    TestSetup activeTestSetup;
    QVector<MeterTestResult> activeTestResults;
    QVector<MetFdChanStat> avgChanResults;
    JArray<MetFdPowerStat, 3> avgPowerResults;
    bool resultsSaved = true;
    qint32 numTestsInSequence = 0;
    qint32 pulseAlignModePulses = 0;
    double disconnectModeCurrent = 0.0;
    bool disconnectModeBackVoltageEnabled = false;
    double plcModeVoltage = 0.0;
    double plcModeCurrent = 0.0;
    Sequence activeSequence;
    QVector<MeterSequenceResult> sequenceResults;
    ErrorCodeString k8800Err;
};

Q_DECLARE_METATYPE(VorelStatus)
