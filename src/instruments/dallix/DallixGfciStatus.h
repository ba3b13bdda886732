#pragma once

#include "core/JArray.h"
#include "instruments/dallix/DallixGfTarget.h"
#include "instruments/dallix/DallixProxTarget.h"

#include <QJsonObject>
#include <QJsonValue>

// Charger-interface part of a Dallix status: switches, locks, the GFCI
// test circuit, the pilot measurements and ten temperatures (-300.0: no
// reading). Equality leaves the temperatures out.
class DallixGfciStatus
{
public:
    DallixGfciStatus();
    explicit DallixGfciStatus(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    bool operator==(const DallixGfciStatus& other) const;
    bool operator!=(const DallixGfciStatus& other) const { return !(*this == other); }

    bool zqEnabled = false;
    bool canRlyEnabled = false;
    bool teslaAcEnabled = false;
    bool ccs1Locked = false;
    bool ccs2Locked = false;
    bool teslaLocked = false;
    bool diodeBypassEnabled = false;
    bool chademoConnProx = false;
    quint32 gfciMode = 0;
    DallixGfTarget targetGf;
    quint8 dpt1Val = 0;
    quint8 dpt2Val = 0;
    bool chargeSeqSignal1 = false;
    bool chargeSeqSignal2 = false;
    float measuredGfAmps = 0.0f;
    DallixProxTarget targetProx;
    float ppVoltage = 0.0f;
    float cpHighVoltage = 0.0f;
    float cpLowVoltage = 0.0f;
    float cpFrequency = 0.0f;
    float cpDutyCycle = 0.0f;
    JArray<float, 10> tempSensors;
};
