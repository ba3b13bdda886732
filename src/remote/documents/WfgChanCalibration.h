/*
 * Holds the calibration values of one channel, with defaults that stand until JSON is read;
 * WfgCalibration keeps six of these.
 */
#pragma once

#include "remote/core/I_Jsonable.h"

#include <QJsonObject>

namespace kelmremote {

// Calibration of one waveform-generator channel.
class WfgChanCalibration : public I_Jsonable
{
public:
    WfgChanCalibration() = default;
    explicit WfgChanCalibration(const QJsonObject& json);

    QJsonObject toJson() const override;

    int type = 0;
    // Starts at 1.0, whereas the other two values start at zero.
    double engUnits = 1.0;
    double phaseCorrection = 0.0;
};

} // namespace kelmremote
