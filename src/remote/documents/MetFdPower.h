#pragma once

#include "remote/core/I_Jsonable.h"
#include "remote/documents/Harmonic.h"

#include <QJsonObject>
#include <array>

namespace kelmremote {

// One frequency-domain power measurement with its harmonics.
class MetFdPower : public I_Jsonable
{
public:
    MetFdPower() = default;
    explicit MetFdPower(const QJsonObject& json);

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
    double phaseDiff = 0.0;
    int startIndex = 0;
    double nthFD = 0.0;
    double nthTD = 0.0;
    int lastIndex = 0;
    int firstIndex = 0;
    double sSub = 0.0;
    double eSub = 0.0;
    int fIndex = 0;
    int lIndex = 0;
    double vAcorr = 0.0;
    double vPcorr = 0.0;
    double iAcorr = 0.0;
    double iPcorr = 0.0;
    int iv = 0;
    int ii = 0;
    int notv = 0;
    int noti = 0;
    double ifract = 0.0;
    double PhaseRef = 0.0;
    std::array<Harmonic, 51> vharm;
    std::array<Harmonic, 51> iharm;
};

} // namespace kelmremote
