#pragma once

#include "core/ErrorCodeString.h"
#include "core/I_Jsonable.h"

#include <QJsonObject>

class MetCalibration_4_0_0;

// One power measurement of an acquisition, built from channels of the unit.
// Channel -99 means none.
class MetPowerPair : public I_Jsonable
{
public:
    static constexpr int NoChannel = -99;

    MetPowerPair() = default;
    // subV and subI are set.
    MetPowerPair(bool ena, int v1, int v2, int i1, int i2, double f);
    MetPowerPair(bool ena, int v1, int v2, bool subV, int i1, int i2, bool subI, double f);
    explicit MetPowerPair(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const MetPowerPair& other) const;
    bool operator!=(const MetPowerPair& other) const { return !(*this == other); }

    ErrorCodeString validate(const MetCalibration_4_0_0& calibration) const;

    bool ena = false;
    int v1 = NoChannel;
    int v2 = NoChannel;
    bool subV = true;
    int i1 = NoChannel;
    int i2 = NoChannel;
    bool subI = true;
    double f = 1.0;
};
