#pragma once

#include "core/I_Jsonable.h"
#include "core/JArray.h"
#include "instruments/trennic/TrennicTemperatures.h"
#include "instruments/types/BatteryInfo.h"
#include "instruments/types/NetworkInfo.h"
#include "instruments/types/ProbeCalibration.h"
#include "protocol/MetFdChanStat.h"
#include "protocol/MetFdPowerStat.h"
#include "protocol/StdPulseParams.h"
#include "records/GenTestResult.h"
#include "records/MeterStation.h"
#include "records/TestSetup.h"
#include "records/WfgSetup.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVector>

// The live status of a Trennic instrument. The active set-ups and result
// travel only in the modes that have them, the prompt texts only while the
// instrument waits for its user; the two enumerations travel as names.
class TrennicStatus : public I_Jsonable
{
public:
    enum TR_OPERATING_MODE : qint32 {
        idle = 0,
        powerSave = 1,
        pulseAlign = 2,
        sequence = 3,
        externalCalibration = 4,
        wfgCalibration = 5,
        burdenCalibration = 6,
        admittanceCalibration = 7,
    };

    enum TR_USER_WAIT_STATE : qint32 {
        none = 0,
        delay = 1,
        paused = 2,
        infoMsg = 3,
        errorMsg = 4,
        waitForBool = 5,
        waitForInt = 6,
        waitForDouble = 7,
        waitForString = 8,
    };

    TrennicStatus();
    explicit TrennicStatus(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const TrennicStatus& other) const;
    bool operator!=(const TrennicStatus& other) const { return !(*this == other); }

    // A CT test measured with the first probe alone.
    bool isSingleProbeCtTest() const;

    // Names of the enumerations; an unknown value or name logs a warning and
    // gives value 0.
    static QString opModeToString(TR_OPERATING_MODE mode);
    static QString waitStateToString(TR_USER_WAIT_STATE state);
    static TR_OPERATING_MODE stringToOperatingMode(const QString& name);
    static TR_USER_WAIT_STATE stringToWaitState(const QString& name);

    TR_OPERATING_MODE operatingMode = idle;
    TR_USER_WAIT_STATE userInputState = none;
    QString userInputStateMsg;
    JArray<QString, 2> boolReplyButtons;
    QDateTime lastLoginDateTime;
    QDateTime currentDateTime;
    TrennicTemperatures temperatures;
    bool unitTooHot = false;
    BatteryInfo battery;
    bool unitLowBat = false;
    NetworkInfo ethernet;
    qint32 numOfJClients = 0;
    qint32 numOfHClients = 0;
    JArray<ProbeCalibration, 3> probes;
    bool remoteControlled = false;
    bool unitIsUsingGpsClock = false;
    double longitude = 0.0;
    double latitude = 0.0;
    bool flashDriveAvailable = false;
    StdPulseParams stdPulseParams;
    bool probesAsCurrentChans = false;
    bool probesAsSecondaryCurrentChans = false;
    MeterStation stationInfo;
    QString activeWfgSetupName;
    WfgSetup activeWfgSetup;
    TestSetup activeTestSetup;
    GenTestResult activeTestResult;
    QVector<MetFdChanStat> avgChanResults;
    JArray<MetFdPowerStat, 3> avgPowerResults;
    bool resultsSaved = true;
    qint32 pulseAlignModePulses = 0;
};

QJsonValue toJsonValue(TrennicStatus::TR_OPERATING_MODE mode);
QJsonValue toJsonValue(TrennicStatus::TR_USER_WAIT_STATE state);
// Only a JSON text changes the target.
void fromJsonValue(const QJsonValue& value, TrennicStatus::TR_OPERATING_MODE& target);
void fromJsonValue(const QJsonValue& value, TrennicStatus::TR_USER_WAIT_STATE& target);

Q_DECLARE_METATYPE(TrennicStatus)
