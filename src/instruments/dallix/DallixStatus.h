#pragma once

#include "core/I_Jsonable.h"
#include "core/JArray.h"
#include "instruments/dallix/DallixGfciStatus.h"
#include "instruments/dallix/DallixMitmStatus.h"
#include "instruments/dallix/DallixTemperatures.h"
#include "instruments/dallix/Zq7260Status.h"
#include "instruments/dallix/Zq7kStatus.h"
#include "instruments/dallix/Zq7kTempCalData.h"
#include "instruments/types/BatteryInfo.h"
#include "instruments/types/NetworkInfo.h"
#include "protocol/MetFdChanStat.h"
#include "protocol/MetFdPowerStat.h"
#include "records/CompanyVehicleLibrary.h"
#include "records/EvseCharger.h"
#include "records/EvsePort.h"
#include "records/EvseProxStatus.h"
#include "records/EvseState.h"
#include "records/EvseTestResult.h"
#include "records/TestSetup.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVector>

// Live status of a Dallix tester as its status reply carries it: what it
// does and waits for, clocks, position, battery, network, temperatures,
// charger interface, load boxes, vehicle emulator, the charger and test
// under way and averaged results. A value without equality; copies share
// their texts, lists and records.
class DallixStatus : public I_Jsonable
{
public:
    enum DALLIX_OPERATING_MODE : qint32 {
        idle = 0,
        powerSave = 1,
        sequence = 2,
        extCalibration = 3,
        zq7kCalibration = 4
    };

    enum DALLIX_USER_WAIT_STATE : qint32 {
        none = 0,
        delay = 1,
        paused = 2,
        infoMsg = 3,
        errorMsg = 4,
        waitForBool = 5,
        waitForInt = 6,
        waitForDouble = 7,
        waitForString = 8,
        waitForTestResult = 9,
        waitForTestVehicle = 10
    };

    DallixStatus();
    explicit DallixStatus(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // The key groups of toJson, each written as toJson writes it.
    QJsonObject commonToJson() const;           // operatingMode .. flashDriveAvailable
    QJsonObject chargerInterfaceToJson() const; // gfciStatus, evseState, proxStatus
    QJsonObject zq7kToJson() const;             // zq7kStatus, zq7kTempCalData
    QJsonObject zq7260ToJson() const;           // zq7260Status
    QJsonObject mitmToJson() const;             // mitmStatus
    QJsonObject testToJson() const;             // chargerInfo .. resultsSaved

    DALLIX_OPERATING_MODE operatingMode = idle;
    DALLIX_USER_WAIT_STATE userInputState = none;
    QString userInputStateMsg;
    JArray<QString, 2> boolReplyButtons;
    QDateTime lastLoginDateTime;
    QDateTime currentDateTime;
    double longitude = 0.0;
    double latitude = 0.0;
    BatteryInfo battery;
    NetworkInfo ethernet;
    qint32 numOfJClients = 0;
    qint32 numOfHClients = 0;
    DallixTemperatures temperatures;
    bool unitTooHot = false;
    bool unitLowBat = false;
    bool flashDriveAvailable = false;
    DallixGfciStatus gfciStatus;
    EvseState evseState = EvseStateE;
    EvseProxStatus proxStatus = EvseProxLevelInvalid;
    Zq7kStatus zq7kStatus;
    Zq7260Status zq7260Status;
    DallixMitmStatus mitmStatus;
    EvseCharger chargerInfo;
    EvsePort portInfo;
    TestSetup activeTestSetup;
    EvseTestResult activeTestResult;
    QVector<MetFdChanStat> avgChanResults;
    JArray<MetFdPowerStat, 3> avgPowerResults;
    double lastUnitPriceUsed = 1.0;
    CompanyVehicleLibrary lastMitmCarInfo;
    bool resultsSaved = true;
    Zq7kTempCalData zq7kTempCalData;
};

// Value to name, ascending, built on first use.
const QMap<int, QString>& dallixOperatingModeNames();
const QMap<int, QString>& dallixUserWaitStateNames();

// The value's name; a value without one gives the name of 0.
QJsonValue toJsonValue(DallixStatus::DALLIX_OPERATING_MODE mode);
QJsonValue toJsonValue(DallixStatus::DALLIX_USER_WAIT_STATE state);
// A JSON string gives the value of that exact name, or 0; any other JSON
// type leaves the target unchanged.
void fromJsonValue(const QJsonValue& value, DallixStatus::DALLIX_OPERATING_MODE& mode);
void fromJsonValue(const QJsonValue& value, DallixStatus::DALLIX_USER_WAIT_STATE& state);

Q_DECLARE_METATYPE(DallixStatus)
