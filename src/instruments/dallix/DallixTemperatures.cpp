#include "instruments/dallix/DallixTemperatures.h"

#include "core/FieldTable.h"

#include <algorithm>

namespace {

const FieldTable<DallixTemperatures>& table()
{
    using D = DallixTemperatures;
    static const FieldTable<D> t = FieldTable<D>()
        .add("som", &D::som)
        .add("battery", &D::battery)
        .add("adc0", &D::adc0)
        .add("adc1", &D::adc1)
        .add("gps", &D::gps)
        .add("ct", &D::ct)
        .add("gfci", &D::gfci)
        .add("mitm", &D::mitm)
        .add("zq7k", &D::zq7k)
        .add("zq7260", &D::zq7260);
    return t;
}

// The first reading, replaced only by a greater one.
double maxOf(const double* begin, const double* end)
{
    double m = *begin;
    for (const double* p = begin; p != end; ++p) {
        if (*p > m)
            m = *p;
    }
    return m;
}

// True when f holds for every reading the threshold queries look at.
template <typename F>
bool forCheckedReadings(const DallixTemperatures& t, F f)
{
    if (!f(t.som) || !f(t.battery) || !f(t.adc0) || !f(t.adc1) || !f(t.gps))
        return false;
    return std::all_of(t.ct.begin(), t.ct.end(), f) && std::all_of(t.gfci.begin(), t.gfci.end(), f)
        && std::all_of(t.mitm.begin(), t.mitm.end(), f)
        && std::all_of(t.zq7k.begin(), t.zq7k.end(), f);
}

template <typename A>
void fill(A& group)
{
    std::fill(group.begin(), group.end(), DallixTemperatures::noReading);
}

} // namespace

DallixTemperatures::DallixTemperatures()
{
    fill(ct);
    fill(gfci);
    fill(mitm);
    fill(zq7k);
    fill(zq7260);
}

DallixTemperatures::DallixTemperatures(const QJsonValue& value)
    : DallixTemperatures()
{
    table().read(value, *this);
}

QJsonObject DallixTemperatures::toJson() const
{
    return table().toJson(*this);
}

bool DallixTemperatures::operator==(const DallixTemperatures& other) const
{
    return table().equal(*this, other);
}

bool DallixTemperatures::isAnyAbove(double limit) const
{
    return !forCheckedReadings(*this, [limit](double v) { return !(v > limit); });
}

bool DallixTemperatures::isAllBelow(double limit) const
{
    return forCheckedReadings(*this, [limit](double v) { return v < limit; });
}

double DallixTemperatures::maxCt() const
{
    return maxOf(ct.begin(), ct.end());
}

double DallixTemperatures::maxGfci() const
{
    return maxOf(gfci.begin(), gfci.end());
}

double DallixTemperatures::maxMitm() const
{
    return maxOf(mitm.begin(), mitm.end());
}

double DallixTemperatures::maxZq7k() const
{
    return maxOf(zq7k.begin(), zq7k.end());
}

double DallixTemperatures::maxZq7260() const
{
    return maxOf(zq7260.begin(), zq7260.end());
}

double DallixTemperatures::maxZq7260FirstSix() const
{
    return maxOf(zq7260.begin(), zq7260.begin() + 6);
}
