#pragma once

#include "core/I_Jsonable.h"

#include <QJsonObject>
#include <QVector>

#include <limits>

// Metrology result document: one power pair's latest time-domain measurement.
class MetTdPower : public I_Jsonable
{
public:
    MetTdPower() = default;
    explicit MetTdPower(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const MetTdPower& other) const;
    bool operator!=(const MetTdPower& other) const { return !(*this == other); }

    double vAcRms = 0;
    double iAcRms = 0;
    double realPower = 0;
    double reactivePower = 0;
    double apparentPower = 0;
    double realEnergy = 0;
    double reactiveEnergy = 0;
    double apparentEnergy = 0;
    double pf = 0;
    double vDc = 0;
    double iDc = 0;
    double vMax = std::numeric_limits<double>::min();
    double iMax = std::numeric_limits<double>::min();
    double vMin = std::numeric_limits<double>::max();
    double iMin = std::numeric_limits<double>::max();
    double vPeakToPeak = 0;
    double iPeakToPeak = 0;
    double vDcDistortion = 0;
    double iDcDistortion = 0;
    double trueVRms = 0;
    double trueIRms = 0;
    double trueRealPower = 0;
    double trueApparentPower = 0;
    double trueRealEnergy = 0;
    double trueApparentEnergy = 0;
    double seconds = 0;
    double startIndex = 0;
    double endIndex = 0;
    double nthMeasurement = -1.0;
    double powPairF = 1.0;
    QVector<double> vDataPoints;
    QVector<double> iDataPoints;
};
