#pragma once

#include "core/I_Jsonable.h"

#include <QJsonObject>
#include <QMetaType>

#include <array>

// One burden measurement of an Ombrel3 test set: voltage across and current
// through the burden, the phase between them (degrees) and what follows.
class Ombrel3Burden : public I_Jsonable
{
public:
    // The fixed mains frequency of inductance and capacitance, as 2 pi f.
    static constexpr double omega60Hz = 376.99111843077515;

    Ombrel3Burden() = default;
    explicit Ombrel3Burden(const QJsonValue& value);
    // Derives impedance and power figures. A zero current gives no
    // impedance: the impedance figures stay 0 rather than infinite.
    Ombrel3Burden(double voltage, double current, double phase);

    QJsonObject toJson() const;
    QJsonValue toJsonValue() const override { return toJson(); }

    // Exact: a NaN makes records unequal.
    bool operator==(const Ombrel3Burden& other) const;
    bool operator!=(const Ombrel3Burden& other) const { return !(*this == other); }

    // The figures that average linearly: all doubles but the phase.
    using LinearFigures = std::array<double Ombrel3Burden::*, 9>;
    static const LinearFigures& linearFigures();

    // Henries for a non-negative reactance, else 0.
    double inductance() const;
    // Farads for a negative reactance, else 0 (also for one too small to
    // give a finite capacitance).
    double capacitance() const;

    double voltage = 0.0;
    double current = 0.0;
    double phase = 0.0;
    double impedance = 0.0;
    double impedanceReal = 0.0;
    double impedanceReactive = 0.0;
    double realPower = 0.0;
    double reactivePower = 0.0;
    double apparentPower = 0.0;
    double pf = 0.0;
    qint64 measurementId = 0;
};

Q_DECLARE_METATYPE(Ombrel3Burden)
