#pragma once

#include "remote/core/I_Jsonable.h"

#include <QJsonObject>
#include <QVector>

namespace kelmremote {

// Time-domain data of one input channel; at most 1024 samples are read.
class MetTdChan : public I_Jsonable
{
public:
    static constexpr int maxSamples = 1024;

    MetTdChan() = default;
    explicit MetTdChan(const QJsonObject& json);

    QJsonObject toJson() const override;

    double rms = 0.0;
    double offset = 0.0;
    QVector<double> dataPoints;
};

} // namespace kelmremote
