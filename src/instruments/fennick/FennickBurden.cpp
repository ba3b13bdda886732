/*
 * Holds one burden measurement, either read from JSON as stored or derived from voltage, current
 * and phase. Inductance and capacitance are computed on demand from the reactance and are not
 * stored.
 */
#include "instruments/fennick/FennickBurden.h"

#include "core/FieldTable.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kOmega60 = 376.99111843077515; // 2 pi x 60 Hz

const FieldTable<FennickBurden>& table()
{
    using D = FennickBurden;
    static const FieldTable<D> t = FieldTable<D>()
                                       .add("voltage", &D::voltage)
                                       .add("current", &D::current)
                                       .add("impedancePhase", &D::impedancePhase)
                                       .add("impedance", &D::impedance)
                                       .add("impedanceReal", &D::impedanceReal)
                                       .add("impedanceReactive", &D::impedanceReactive)
                                       .add("realPower", &D::realPower)
                                       .add("reactivePower", &D::reactivePower)
                                       .add("apparentPower", &D::apparentPower)
                                       .add("pf", &D::pf)
                                       .add("measurementId", &D::measurementId);
    return t;
}

} // namespace

// Derived values are taken from the JSON, not recalculated from voltage and current.
FennickBurden::FennickBurden(const QJsonValue& value)
{
    table().read(value, *this);
}

// For 10 V, 2 A and 60 degrees: impedance 5, split into 2.5 and about 4.33; apparent power 20,
// real power 10, pf 0.5. measurementId stays 0.
FennickBurden::FennickBurden(double voltage_, double current_, double impedancePhase_)
    : voltage(voltage_)
    , current(current_)
    , impedancePhase(impedancePhase_)
{
    const double r = impedancePhase / 180.0 * kPi;
    // A zero current gives infinity or NaN here, which carries on into both impedance parts.
    impedance = voltage / current;
    impedanceReal = impedance * std::cos(r);
    impedanceReactive = impedance * std::sin(r);
    apparentPower = voltage * current;
    realPower = apparentPower * std::cos(r);
    reactivePower = apparentPower * std::sin(r);
    pf = std::cos(r);
}

QJsonObject FennickBurden::toJson() const
{
    return table().toJson(*this);
}

double FennickBurden::inductance() const
{
    // L = X / omega: about 37.7 ohms gives 0.1 H.
    return impedanceReactive >= 0 ? impedanceReactive / kOmega60 : 0.0;
}

double FennickBurden::capacitance() const
{
    // C = 1 / (|X| omega): about -26.5 ohms gives 100 uF. The strict comparison keeps a zero
    // reactance out of the division.
    return impedanceReactive < 0 ? 1.0 / (std::fabs(impedanceReactive) * kOmega60) : 0.0;
}

bool FennickBurden::operator==(const FennickBurden& other) const
{
    return table().equal(*this, other);
}
