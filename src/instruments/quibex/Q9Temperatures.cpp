#include "instruments/quibex/Q9Temperatures.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<Q9Temperatures>& fields()
{
    using D = Q9Temperatures;
    static const FieldTable<D> table = FieldTable<D>()
        .add(QStringLiteral("som"), &D::som)
        .add(QStringLiteral("pfc"), &D::pfc)
        .add(QStringLiteral("flyBack"), &D::flyBack)
        .add(QStringLiteral("outDiode"), &D::outDiode)
        .add(QStringLiteral("wfg"), &D::wfg)
        .add(QStringLiteral("metB"), &D::metB)
        .add(QStringLiteral("wfgAmbient"), &D::wfgAmbient);
    return table;
}

} // namespace

Q9Temperatures::Q9Temperatures()
{
    for (double& reading : wfg)
        reading = noReading;
}

Q9Temperatures::Q9Temperatures(const QJsonValue& value)
    : Q9Temperatures()
{
    fields().read(value, *this);
}

QJsonObject Q9Temperatures::toJson() const
{
    return fields().toJson(*this);
}

bool Q9Temperatures::operator==(const Q9Temperatures& other) const
{
    return fields().equal(*this, other);
}

// True when f holds for every reading.
template <typename F>
bool Q9Temperatures::forEachReading(F&& f) const
{
    for (double reading : {som, pfc, flyBack, outDiode, wfg[0], wfg[1], wfg[2], metB, wfgAmbient}) {
        if (!f(reading))
            return false;
    }
    return true;
}

bool Q9Temperatures::isAnyAbove(double limit) const
{
    return !forEachReading([limit](double r) { return !(r > limit); });
}

bool Q9Temperatures::isAllBelow(double limit) const
{
    return forEachReading([limit](double r) { return limit > r; });
}
