#pragma once

#include "remote/core/I_Jsonable.h"
#include "remote/documents/Harmonic.h"

#include <QJsonObject>

#include <array>

namespace kelmremote {

// Frequency-domain data of one input channel.
class MetFdChan : public I_Jsonable
{
public:
    MetFdChan();
    explicit MetFdChan(const QJsonObject& json);

    QJsonObject toJson() const override;

    double rms = 0.0;
    double phase = 0.0;
    double rmsFundamental = 0.0;
    double offset = 0.0;
    std::array<Harmonic, 51> harmonicData;
    std::array<double, 1024> dataPoints;
};

} // namespace kelmremote
