#pragma once

#include "remote/core/I_Jsonable.h"

#include <QJsonArray>
#include <QJsonObject>

namespace kelmremote {

// One harmonic as the pair "a", "b".
class Harmonic : public I_Jsonable
{
public:
    Harmonic() = default;
    Harmonic(double a, double b);
    explicit Harmonic(const QJsonObject& json);
    // Only an array of exactly two elements is read.
    explicit Harmonic(const QJsonArray& array);

    QJsonObject toJson() const override;
    QJsonArray toJsonArray() const;

    double a = 0.0;
    double b = 0.0;
};

} // namespace kelmremote
