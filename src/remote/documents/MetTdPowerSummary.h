#pragma once

#include "remote/core/I_Jsonable.h"

#include <QJsonObject>

namespace kelmremote {

// Summary of time-domain power measurements.
class MetTdPowerSummary : public I_Jsonable
{
public:
    MetTdPowerSummary() = default;
    explicit MetTdPowerSummary(const QJsonObject& json);

    QJsonObject toJson() const override;

    double vrms = 0.0;
    double irms = 0.0;
    double realPower = 0.0;
    double apparentPower = 0.0;
    double reactivePower = 0.0;
    double voffset = 0.0;
    double ioffset = 0.0;
    double num_tds = 0.0;
    double period = 0.0;
    double sFract = 0.0;
    double eFract = 0.0;
    double sSub = 0.0;
    double eSub = 0.0;
    double length = 0.0;
    double firstPt = 0.0;
    double lastPt = 0.0;
};

} // namespace kelmremote
