#include "instruments/trennic/TrennicTemperatures.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<TrennicTemperatures>& fields()
{
    using D = TrennicTemperatures;
    static const FieldTable<D> table = FieldTable<D>()
        .add(QStringLiteral("som"), &D::som)
        .add(QStringLiteral("burden"), &D::burden)
        .add(QStringLiteral("battery"), &D::battery)
        .add(QStringLiteral("adc0"), &D::adc0)
        .add(QStringLiteral("adc1"), &D::adc1)
        .add(QStringLiteral("gps"), &D::gps)
        .add(QStringLiteral("ct"), &D::ct);
    return table;
}

} // namespace

TrennicTemperatures::TrennicTemperatures()
{
    for (double& reading : ct)
        reading = noReading;
}

TrennicTemperatures::TrennicTemperatures(const QJsonValue& value)
    : TrennicTemperatures()
{
    fields().read(value, *this);
}

QJsonObject TrennicTemperatures::toJson() const
{
    return fields().toJson(*this);
}

bool TrennicTemperatures::operator==(const TrennicTemperatures& other) const
{
    return fields().equal(*this, other);
}

// True when f holds for every reading.
template <typename F>
bool TrennicTemperatures::forEachReading(F&& f) const
{
    for (double reading : {som, burden, battery, adc0, adc1, gps, ct[0], ct[1], ct[2]}) {
        if (!f(reading))
            return false;
    }
    return true;
}

bool TrennicTemperatures::isAnyAbove(double limit) const
{
    return !forEachReading([limit](double r) { return !(r > limit); });
}

bool TrennicTemperatures::isAllBelow(double limit) const
{
    return forEachReading([limit](double r) { return limit > r; });
}
