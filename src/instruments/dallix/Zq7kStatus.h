#pragma once

#include "instruments/dallix/Zq7kChargeParam.h"

#include <QJsonObject>
#include <QJsonValue>

// Live status of the zq7k load box of a Dallix tester. Temperatures of
// -300.0 mean no reading. The 22 on/off flags travel as the numbers 0 and 1.
class Zq7kStatus
{
public:
    static constexpr float noReading = -300.0f;

    Zq7kStatus() = default;
    explicit Zq7kStatus(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const Zq7kStatus& other) const;
    bool operator!=(const Zq7kStatus& other) const { return !(*this == other); }

    // regTemp or ambientTemp above limit, or htrTemp above heaterLimit.
    bool isOverTemperature(float limit, float heaterLimit) const;
    // No temperature above its limit and none without a reading.
    bool isTemperatureReady(float limit, float heaterLimit) const;
    bool fansAtSpeed(float regFanMin, float heaterFanMin) const;
    bool heaterFansAtSpeed(float heaterFanMin) const;

    float fanDutyCycleHtr = 0.0f;
    float fanDutyCycleReg = 0.0f;
    float heaterFan1Rpm = 0.0f;
    float heaterFan2Rpm = 0.0f;
    float regFanRpm = 0.0f;
    quint8 dptValAcTest1 = 0;
    quint8 dptValAcTest2 = 0;
    float htrTemp = noReading;
    float regTemp = noReading;
    float ambientTemp = noReading;
    quint8 zq7kMode = 0;
    quint8 subState = 0;
    bool waitForCommand = false;
    quint64 tickCnt = 0;
    qint32 lastErrCode = 0;
    Zq7kChargeParam chargeParam;
    quint8 loadType = 0;
    quint8 bank1Mode = 0;
    quint8 bank2Mode = 0;
    quint8 bank3Mode = 0;
    quint8 bank4Mode = 0;
    quint8 bank5Mode = 0;
    qint32 selfTestErrCode = 0;
    qint32 selfTestErrSubState = 0;
    // One-bit flags.
    bool pwrAcDcEnabled = false;
    bool pwrDcDcEnabled = false;
    bool pwrAcDcSenseOn = false;
    bool pwrDcDcSenseOn = false;
    bool rly501Enabled = false;
    bool rly502Enabled = false;
    bool rly503Enabled = false;
    bool rly504Enabled = false;
    bool rly505Enabled = false;
    bool rly506Enabled = false;
    bool rly507Enabled = false;
    bool rly508Enabled = false;
    bool rly509Enabled = false;
    bool rly510Enabled = false;
    bool rly511Enabled = false;
    bool rly512Enabled = false;
    bool rly513Enabled = false;
    bool rly514Enabled = false;
    bool rlyAcAcTvEnabled = false;
    bool rlyAcHoldEnabled = false;
    bool rlyDcLoadEnabled = false;
    bool alertTemp = false;
};
