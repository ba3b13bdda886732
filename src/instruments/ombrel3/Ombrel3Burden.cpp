#include "instruments/ombrel3/Ombrel3Burden.h"

#include "core/FieldTable.h"

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

const FieldTable<Ombrel3Burden>& table()
{
    using D = Ombrel3Burden;
    static const FieldTable<D> t = FieldTable<D>()
        .add("voltage", &D::voltage)
        .add("current", &D::current)
        .add("phase", &D::phase)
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

Ombrel3Burden::Ombrel3Burden(const QJsonValue& value)
{
    table().read(value, *this);
}

Ombrel3Burden::Ombrel3Burden(double v, double i, double phaseDegrees)
    : voltage(v)
    , current(i)
    , phase(phaseDegrees)
{
    const double r = phaseDegrees / 180.0 * kPi;
    const double z = v / i;
    if (std::isfinite(z)) {
        impedance = z;
        impedanceReal = z * std::cos(r);
        impedanceReactive = z * std::sin(r);
    }
    const double s = v * i;
    realPower = s * std::cos(r);
    reactivePower = s * std::sin(r);
    apparentPower = s;
    pf = std::cos(r);
}

QJsonObject Ombrel3Burden::toJson() const
{
    return table().toJson(*this);
}

bool Ombrel3Burden::operator==(const Ombrel3Burden& other) const
{
    return table().equal(*this, other);
}

const Ombrel3Burden::LinearFigures& Ombrel3Burden::linearFigures()
{
    using D = Ombrel3Burden;
    static const LinearFigures figures{&D::voltage,       &D::current,           &D::impedance,
                                       &D::impedanceReal, &D::impedanceReactive, &D::realPower,
                                       &D::reactivePower, &D::apparentPower,     &D::pf};
    return figures;
}

double Ombrel3Burden::inductance() const
{
    return impedanceReactive >= 0.0 ? impedanceReactive / omega60Hz : 0.0;
}

double Ombrel3Burden::capacitance() const
{
    if (!(impedanceReactive < 0.0))
        return 0.0;
    // A vanishing reactance would overflow to infinity.
    const double c = 1.0 / (omega60Hz * std::fabs(impedanceReactive));
    return std::isfinite(c) ? c : 0.0;
}
