#pragma once

#include "remote/core/I_Jsonable.h"

#include <QJsonObject>

#include <array>

namespace kelmremote {

// Temperature readings of an instrument.
class UnitTemperatures : public I_Jsonable
{
public:
    UnitTemperatures() = default;
    // "ct" is taken as an array; its first three elements set the readings.
    explicit UnitTemperatures(const QJsonObject& json);

    QJsonObject toJson() const override;

    double som = 0.0;
    double burden = 0.0;
    double battery = 0.0;
    std::array<double, 3> ct = {0.0, 0.0, 0.0};
};

} // namespace kelmremote
