#pragma once

#include <QJsonObject>

namespace kelmremote {

// One piecewise-linear point of a probe calibration, in single precision.
struct PwlPoint
{
    PwlPoint() = default;
    explicit PwlPoint(const QJsonObject& json);
    QJsonObject toJson() const;

    float amplitude = 0.0f;
    float amplCorr = 0.0f;
    float phaseCorr = 0.0f;
};

} // namespace kelmremote
