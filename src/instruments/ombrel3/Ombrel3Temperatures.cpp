#include "instruments/ombrel3/Ombrel3Temperatures.h"

#include "core/FieldTable.h"

#include <algorithm>

namespace {

const FieldTable<Ombrel3Temperatures>& table()
{
    using D = Ombrel3Temperatures;
    static const FieldTable<D> t = FieldTable<D>()
        .add("som", &D::som)
        .add("adc0", &D::adc0)
        .add("adc1", &D::adc1)
        .add("ct", &D::ct)
        .add("activeBurden", &D::activeBurden)
        .add("activeComp", &D::activeComp)
        .add("loadController", &D::loadController);
    return t;
}

template <typename Range>
double maxOf(const Range& range)
{
    // The first reading, replaced only by a greater one.
    double m = *range.begin();
    for (double v : range) {
        if (v > m)
            m = v;
    }
    return m;
}

template <typename F>
bool forAllReadings(const Ombrel3Temperatures& t, F f)
{
    if (!f(t.som) || !f(t.adc0) || !f(t.adc1))
        return false;
    return std::all_of(t.ct.begin(), t.ct.end(), f)
        && std::all_of(t.activeBurden.begin(), t.activeBurden.end(), f)
        && std::all_of(t.activeComp.begin(), t.activeComp.end(), f)
        && std::all_of(t.loadController.begin(), t.loadController.end(), f);
}

} // namespace

Ombrel3Temperatures::Ombrel3Temperatures()
{
    std::fill(ct.begin(), ct.end(), noReading);
    std::fill(activeBurden.begin(), activeBurden.end(), noReading);
    std::fill(activeComp.begin(), activeComp.end(), noReading);
    std::fill(loadController.begin(), loadController.end(), noReading);
}

Ombrel3Temperatures::Ombrel3Temperatures(const QJsonValue& value)
    : Ombrel3Temperatures()
{
    table().read(value, *this);
}

QJsonObject Ombrel3Temperatures::toJson() const
{
    return table().toJson(*this);
}

bool Ombrel3Temperatures::operator==(const Ombrel3Temperatures& other) const
{
    return table().equal(*this, other);
}

bool Ombrel3Temperatures::isAnyAbove(double limit) const
{
    return !forAllReadings(*this, [limit](double v) { return !(v > limit); });
}

bool Ombrel3Temperatures::isAllBelow(double limit) const
{
    return forAllReadings(*this, [limit](double v) { return v < limit; });
}

double Ombrel3Temperatures::maxActiveBurden() const
{
    return maxOf(activeBurden);
}

double Ombrel3Temperatures::maxActiveComp() const
{
    return maxOf(activeComp);
}

double Ombrel3Temperatures::maxLoadController() const
{
    return maxOf(loadController);
}
