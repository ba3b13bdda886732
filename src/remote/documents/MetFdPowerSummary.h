#pragma once

#include "remote/core/I_Jsonable.h"
#include "remote/documents/Harmonic.h"

#include <QJsonObject>
#include <array>

namespace kelmremote {

// Summary of frequency-domain power measurements with harmonics.
class MetFdPowerSummary : public I_Jsonable
{
public:
    MetFdPowerSummary() = default;
    explicit MetFdPowerSummary(const QJsonObject& json);

    QJsonObject toJson() const override;

    double vrms = 0.0;
    double irms = 0.0;
    double realPower = 0.0;
    double apparentPower = 0.0;
    double reactivePower = 0.0;
    double v_phase = 0.0;
    double i_phase = 0.0;
    double pf1 = 0.0;
    double vrms1 = 0.0;
    double irms1 = 0.0;
    double realPower1 = 0.0;
    double apparentPower1 = 0.0;
    double reactivePower1 = 0.0;
    double ioffset = 0.0;
    double voffset = 0.0;
    double num_intervals = 0.0;
    double startFraction = 0.0;
    double endFraction = 0.0;
    double TDPeriod = 0.0;
    double phaseDiff = 0.0;
    double sSub = 0.0;
    double eSub = 0.0;
    int fIndex = 0;
    int lIndex = 0;
    double length = 0.0;
    double firstPt = 0.0;
    double lastPt = 0.0;
    double vAcorr = 0.0;
    double vPcorr = 0.0;
    double iAcorr = 0.0;
    double iPcorr = 0.0;
    double vPhaseR = 0.0;
    double vPhaseI = 0.0;
    double iPhaseR = 0.0;
    double iPhaseI = 0.0;
    std::array<Harmonic, 51> vharm;
    std::array<Harmonic, 51> iharm;
};

} // namespace kelmremote
