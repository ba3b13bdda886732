#pragma once

#include <QJsonObject>
#include <QJsonValue>

// One point of a probe range's correction table: 12 bytes of the image
// (three little-endian floats). Amplitude 0 marks an empty point.
struct ProbeCalPoint
{
    ProbeCalPoint() = default;
    explicit ProbeCalPoint(const QJsonValue& value);
    static ProbeCalPoint fromJson(const QJsonValue& value) { return ProbeCalPoint(value); }

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const { return toJson(); }

    float amplitude = 0.0f;
    float amplCorr = 1.0f;
    float phaseCorr = 0.0f;
};

static_assert(sizeof(ProbeCalPoint) == 12, "ProbeCalPoint is 12 bytes of the image");
