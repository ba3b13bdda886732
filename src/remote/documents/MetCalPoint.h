/*
 * Holds four public doubles, all 0 in a new point, and converts them to and from a JSON object.
 */
#pragma once

#include "remote/core/I_Jsonable.h"

#include <QJsonObject>

namespace kelmremote {

// One calibration point.
class MetCalPoint : public I_Jsonable
{
public:
    MetCalPoint() = default;
    explicit MetCalPoint(const QJsonObject& json);

    QJsonObject toJson() const override;

    double volts = 0.0;
    double amps = 0.0;
    double ampCorr = 0.0;
    double phaseCorr = 0.0;
};

} // namespace kelmremote
