#pragma once

#include "instruments/fennick/BurdenCtrlTutInfo.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>

// State of the load controller of an Ombrel3 test set: interlock, limit,
// motor and brake sense inputs, mode and sub-states, tap selection, variac
// and demagnetisation figures, the controller's view of the transformer
// under test and five temperatures (-273.15: no reading).
class Ombrel3LoadCtrlStatus
{
public:
    static constexpr float noReading = -273.15f;

    Ombrel3LoadCtrlStatus() = default;
    explicit Ombrel3LoadCtrlStatus(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const Ombrel3LoadCtrlStatus& other) const;
    bool operator!=(const Ombrel3LoadCtrlStatus& other) const { return !(*this == other); }

    // On the selected and configured primary taps.
    bool isPriTap0Set() const;
    bool isPriTap5Set() const;
    bool isPriTap1To4Set() const;
    bool isPriTapChanging() const;
    bool isSelectedPriTap3Or5() const;
    bool isSelectedPriTap4Or5() const;

    bool interLockSenseOn = true;
    bool gfciSenseOn = false;
    bool eStopSenseOn = false;
    bool corUpperLimitSenseOn = false;
    bool corLowerLimitSenseOn = false;
    bool speedOutSenseOn = false;
    bool alarmOutSenseOn = false;
    bool upperTravel1SenseOn = false;
    bool upperTravel2SenseOn = false;
    bool upperTravel3SenseOn = false;
    bool lowerTravel1SenseOn = false;
    bool lowerTravel2SenseOn = false;
    bool lowerTravel3SenseOn = false;
    bool motor1AlarmSenseOn = false;
    bool motor2AlarmSenseOn = false;
    bool motor3AlarmSenseOn = false;
    bool motor1BrakeSenseOn = false;
    bool motor2BrakeSenseOn = false;
    bool motor3BrakeSenseOn = false;
    bool isMotor1Running = false;
    bool isMotor2Running = false;
    bool isMotor3Running = false;
    quint8 operatingMode = 0;
    quint8 subStateTapChange = 0;
    quint8 subStateCurrentRamp = 0;
    quint64 tickCnt = 0;
    quint8 boardRevLevel = 0;
    qint32 lastErrCode = 0;
    quint8 selectedPriTap = 0;
    quint8 configuredPriTap = 0;
    bool mainContactEnabled = false;
    bool selfTestMode = false;
    quint8 variacPosition = 0;
    float targetCurrent = 0.0f;
    BurdenCtrlTutInfo compStatus;
    float demagSpeed = 0.0f;
    float fineVariacDerivative = 0.0f;
    float coarseVariacDerivative = 0.0f;
    float temperature0 = noReading;
    float temperature1 = noReading;
    float temperature2 = noReading;
    float temperature3 = noReading;
    float temperature4 = noReading;
};

Q_DECLARE_METATYPE(Ombrel3LoadCtrlStatus)
