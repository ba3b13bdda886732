#pragma once

#include "instruments/dallix/Zq7260ChargeParam.h"

#include <QJsonObject>
#include <QJsonValue>

// Live status of the zq7260 load box of a Dallix tester. Every value starts
// at 0; a temperature of -300.0 still means no reading in the checks.
class Zq7260Status
{
public:
    static constexpr float noReading = -300.0f;

    Zq7260Status() = default;
    explicit Zq7260Status(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const Zq7260Status& other) const;
    bool operator!=(const Zq7260Status& other) const { return !(*this == other); }

    // Heater fans 1 to 3 count in load-box modes 1 and 2, all six otherwise.
    bool fansAtSpeed(float regFanMin, float heaterFanMin) const;
    bool heaterFansAtSpeed(float heaterFanMin) const;
    // All eight temperatures read and within their limits.
    bool isTemperatureReady(float limit, float heaterLimit) const;
    // Both voltages within their bounds and vRegVolts / dcPlusVolts not
    // below minRatio; without a DC+ voltage the ratio is not judged.
    bool voltagesInRange(float dcPlusMin, float dcPlusMax, float vRegMin, float vRegMax,
                         float minRatio) const;
    // Load current estimated from the fans, the regulator drop and the
    // elements; 0 without a DC+ voltage.
    double estimatedCurrent() const;

    bool pwr48VdcEnabled = false;
    bool pwr48VIclBypassed = false;
    bool pwr48VacS1Enabled = false;
    bool pwr24VHtrEnabled = false;
    bool pwr48VS1SenseOn = false;
    bool pwr48VS2SenseOn = false;
    bool pwr24VS1SenseOn = false;
    bool pwr24VS2SenseOn = false;
    bool pwr24VSenseOn = false;
    bool pwr24VHtrSenseOn = false;
    bool pwr24VSafetySenseOn = false;
    bool pwrEStopSenseOn = false;
    float fanDutyCycleHtr = 0.0f;
    float fanDutyCycleReg = 0.0f;
    float heaterFan1Rpm = 0.0f;
    float heaterFan2Rpm = 0.0f;
    float heaterFan3Rpm = 0.0f;
    float heaterFan4Rpm = 0.0f;
    float heaterFan5Rpm = 0.0f;
    float heaterFan6Rpm = 0.0f;
    float regFanRpm = 0.0f;
    float dacDcTestV = 0.0f;
    float dacDebugA = 0.0f;
    quint8 dptValAcTest1 = 0;
    quint8 dptValAcTest2 = 0;
    float htr1Temp = 0.0f;
    float htr2Temp = 0.0f;
    float htr3Temp = 0.0f;
    float htr4Temp = 0.0f;
    float htr5Temp = 0.0f;
    float htr6Temp = 0.0f;
    float regTemp = 0.0f;
    float ambientTemp = 0.0f;
    float humidity = 0.0f;
    float dcPlusVolts = 0.0f;
    float vRegVolts = 0.0f;
    float selfTestAmps = 0.0f;
    quint8 lidStatus = 0;
    quint8 eStopStatus = 0;
    quint8 zq7260Mode = 0;
    quint8 subState = 0;
    quint64 tickCnt = 0;
    qint32 lastErrCode = 0;
    Zq7260ChargeParam chargeParam;
    quint8 regulatorMode = 0;
    qint32 numElements = 0;
    quint8 boardRevLevel = 0;
    qint32 selfTestErrCode = 0;
    qint32 selfTestErrSubSate = 0;
    qint32 selfTestErrElem = 0;
    float selfTestDcPlusVolts = 0.0f;
    float selfTestVregVolts = 0.0f;
    float selfTestSelfTestAmps = 0.0f;
};
