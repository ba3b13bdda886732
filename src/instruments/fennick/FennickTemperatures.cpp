#include "instruments/fennick/FennickTemperatures.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<FennickTemperatures>& table()
{
    using D = FennickTemperatures;
    static const FieldTable<D> t = FieldTable<D>()
                                       .add("adc", &D::adc)
                                       .add("ct", &D::ct)
                                       .add("som", &D::som);
    return t;
}

template <typename F>
bool anySensor(const FennickTemperatures& t, F test)
{
    for (double v : t.adc) {
        if (test(v))
            return true;
    }
    for (double v : t.ct) {
        if (test(v))
            return true;
    }
    return test(t.som);
}

} // namespace

FennickTemperatures::FennickTemperatures()
{
    for (double& v : adc)
        v = absentSensor;
    for (double& v : ct)
        v = absentSensor;
}

FennickTemperatures::FennickTemperatures(const QJsonValue& value)
    : FennickTemperatures()
{
    table().read(value, *this);
}

QJsonObject FennickTemperatures::toJson() const
{
    return table().toJson(*this);
}

bool FennickTemperatures::operator==(const FennickTemperatures& other) const
{
    return table().equal(*this, other);
}

bool FennickTemperatures::anyAbove(double limit) const
{
    return anySensor(*this, [limit](double v) { return v > limit; });
}

bool FennickTemperatures::anyBelow(double limit) const
{
    return anySensor(*this, [limit](double v) { return v < limit; });
}
