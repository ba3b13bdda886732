#pragma once

#include "remote/core/I_Jsonable.h"

#include <QJsonObject>

namespace kelmremote {

// One time-domain power measurement.
class MetTdPower : public I_Jsonable
{
public:
    MetTdPower() = default;
    explicit MetTdPower(const QJsonObject& json);

    QJsonObject toJson() const override;

    double period = 0.0;
    double vrms = 0.0;
    double irms = 0.0;
    double realPower = 0.0;
    double apparentPower = 0.0;
    double reactivePower = 0.0;
    double voffset = 0.0;
    double ioffset = 0.0;
    double nthTD = 0.0;
    double startPt = 0.0;
    double endPt = 0.0;
    double sSub = 0.0;
    double eSub = 0.0;
};

} // namespace kelmremote
