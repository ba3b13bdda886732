#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"
#include "core/JArray.h"
#include "core/WindowType.h"
#include "protocol/MetPowerPair.h"

#include <QJsonObject>
#include <QVector>

class MetCalibration_4_0_0;

// What the unit's measurement engine acquires ("acquire").
class MetAcquire : public I_Jsonable
{
public:
    MetAcquire() = default;
    explicit MetAcquire(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const MetAcquire& other) const;
    bool operator!=(const MetAcquire& other) const { return !(*this == other); }

    ErrorCodeString validate(const MetCalibration_4_0_0& calibration, int maxPulseIndex) const;
    int lowestUsedChannel() const;
    int firstEnabledPowerPair() const;

    int seconds = 0;
    int pulses = 0;
    int pulseIndex = 0;
    int referenceChannel = -1;
    int referencePowPair = -1;
    bool risingPulseEdge = false;
    double fundamentalFrequency = 60.0;
    JArray<MetPowerPair, 3> powerPair;
    WindowType window = WindowType(1);
    bool useMeteringPhasors = true;
    int numTdMeasureStats = 60;
    int numFdMeasureStats = 15;
    QVector<int> enabledChannels;
    QVector<int> rangeChanIndex;
};
