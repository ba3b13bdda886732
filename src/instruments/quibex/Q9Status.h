#pragma once

#include "core/I_Jsonable.h"
#include "core/JArray.h"
#include "instruments/quibex/Q9Temperatures.h"
#include "instruments/types/NetworkInfo.h"
#include "protocol/MetFdChanStat.h"
#include "protocol/MetFdPowerStat.h"
#include "protocol/StdPulseParams.h"
#include "records/MeterStation.h"
#include "records/MeterTestResult.h"
#include "records/TestSetup.h"
#include "records/WfgSetup.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVector>

// The live status of a Quibex tester; every key always travels, the two
// enumerations as names.
class Q9Status : public I_Jsonable
{
public:
    enum Q9_OPERATING_MODE : qint32 {
        idle = 0,
        usbPowerMode = 1,
        driveMode = 2,
        pulseAlign = 3,
        sequence = 4,
        externalCalibration = 5,
        wfgCalibration = 6,
    };

    // Value 4 has no name.
    enum Q9_USER_WAIT_STATE : qint32 {
        none = 0,
        delay = 1,
        paused = 2,
        infoMsg = 3,
        errorMsg = 5,
        waitForBool = 6,
        waitForInt = 7,
        waitForDouble = 8,
        waitForString = 9,
    };

    Q9Status();
    explicit Q9Status(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const Q9Status& other) const;
    bool operator!=(const Q9Status& other) const { return !(*this == other); }

    // Any mode but idle and usbPowerMode.
    bool isActiveMode() const;

    // The mode's name; "idle" for a value outside the table.
    static QString opModeToString(Q9_OPERATING_MODE mode);

    Q9_OPERATING_MODE operatingMode = idle;
    Q9_USER_WAIT_STATE userInputState = none;
    QString userInputStateMsg;
    JArray<QString, 2> boolReplyButtons;
    JArray<QString, 3> multiOptionReplyButtons;
    QDateTime lastLoginDateTime;
    QDateTime currentDateTime;
    qint32 numOfJClients = 0;
    bool remoteControlled = false;
    bool unitIsUsingGpsClock = false;
    StdPulseParams stdPulseParams;
    Q9Temperatures temperatures;
    bool unitTooHot = false;
    bool scanning = false;
    NetworkInfo ethernet;
    NetworkInfo WiFi;
    QString SSID;
    qint32 numOfApClients = 0;
    QDateTime gpsTimeUTC;
    double longitude = 0.0;
    double latitude = 0.0;
    qint32 numJClients = 0;
    bool meterInserted = false;
    MeterStation stationInfo;
    QString activeWfgSetupName;
    WfgSetup activeWfgSetup;
    TestSetup activeTestSetup;
    MeterTestResult activeTestResult;
    QVector<MetFdChanStat> avgChanResults;
    JArray<MetFdPowerStat, 3> avgPowerResults;
    bool resultsSaved = true;
    qint32 pulseAlignModePulses = 0;
};

QJsonValue toJsonValue(Q9Status::Q9_OPERATING_MODE mode);
// A value outside the table (4 among them) gives "none".
QJsonValue toJsonValue(Q9Status::Q9_USER_WAIT_STATE state);
// A JSON text gives the first value whose name it is, or 0; any other JSON
// type leaves the target.
void fromJsonValue(const QJsonValue& value, Q9Status::Q9_OPERATING_MODE& target);
void fromJsonValue(const QJsonValue& value, Q9Status::Q9_USER_WAIT_STATE& target);

Q_DECLARE_METATYPE(Q9Status)
