/*
 * Plain settings with public members that convert to and from JSON. The initialisers apply to a
 * default-built object and are set before the JSON constructor reads anything.
 */
#pragma once

#include "remote/core/I_Jsonable.h"
#include "remote/documents/MetPowerPair.h"

#include <QJsonObject>

#include <array>

namespace kelmremote {

// Acquisition settings of the metrology engine.
class MetAcquireStruct : public I_Jsonable
{
public:
    MetAcquireStruct() = default;
    explicit MetAcquireStruct(const QJsonObject& json);

    QJsonObject toJson() const override;

    int runTime = 5;
    int numPulses = 0;
    int pointsPerCycle = 256;
    double fundamentalFrequency = 60.0;
    std::array<MetPowerPair, 3> powerPair;
};

} // namespace kelmremote
