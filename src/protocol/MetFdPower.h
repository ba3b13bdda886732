#pragma once

#include "core/I_Jsonable.h"
#include "instruments/types/Complex.h"

#include <QJsonObject>
#include <QVector>

// Metrology result document: one power entry's latest frequency-domain result.
class MetFdPower : public I_Jsonable
{
public:
    MetFdPower() = default;
    explicit MetFdPower(const QJsonValue& value);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    bool operator==(const MetFdPower& other) const;
    bool operator!=(const MetFdPower& other) const { return !(*this == other); }

    double vAcRms = 0;
    double iAcRms = 0;
    double vPhase = 0;
    double iPhase = 0;
    double phaseDiff = 0;
    double realPower = 0;
    double reactivePower = 0;
    double apparentPower = 0;
    double realEnergy = 0;
    double reactiveEnergy = 0;
    double apparentEnergy = 0;
    double pf = 0;
    double vThd = 0;
    double iThd = 0;
    double vRmsFund = 0;
    double iRmsFund = 0;
    double realPowerFund = 0;
    double reactivePowerFund = 0;
    double apparentPowerFund = 0;
    double realEnergyFund = 0;
    double reactiveEnergyFund = 0;
    double apparentEnergyFund = 0;
    double pfFund = 0;
    double vDc = 0;
    double iDc = 0;
    double vDcDistortion = 0;
    double iDcDistortion = 0;
    double trueVRms = 0;
    double trueIRms = 0;
    double trueRealPower = 0;
    double trueApparentPower = 0;
    double trueRealEnergy = 0;
    double trueApparentEnergy = 0;
    double seconds = 0;
    double nthMeasurement = -1.0;
    double powPairF = 1.0;
    QVector<Complex> vHarms;
    QVector<Complex> iHarms;
    QVector<double> vDataPoints;
    QVector<double> iDataPoints;
};
