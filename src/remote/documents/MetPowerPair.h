#pragma once

#include "remote/core/I_Jsonable.h"

#include <QJsonObject>

namespace kelmremote {

// One measured power: up to two voltage and two current inputs (-99: none).
class MetPowerPair : public I_Jsonable
{
public:
    MetPowerPair() = default;
    MetPowerPair(bool ENA, int V1, int V2, int I1, int I2, double F);
    explicit MetPowerPair(const QJsonObject& json);

    QJsonObject toJson() const override;

    bool ENA = false;
    int V1 = -99;
    int V2 = -99;
    int I1 = -99;
    int I2 = -99;
    double F = 0.0;
};

} // namespace kelmremote
