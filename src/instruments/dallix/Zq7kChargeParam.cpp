#include "instruments/dallix/Zq7kChargeParam.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<Zq7kChargeParam>& table()
{
    using D = Zq7kChargeParam;
    static const FieldTable<D> t = FieldTable<D>()
        .add("mode", &D::mode)
        .add("chargeVoltage", &D::chargeVoltage)
        .add("current", &D::current);
    return t;
}

} // namespace

Zq7kChargeParam::Zq7kChargeParam(quint8 chargeMode, float voltage, float amps)
    : mode(chargeMode)
    , chargeVoltage(voltage)
    , current(amps)
{
}

Zq7kChargeParam::Zq7kChargeParam(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject Zq7kChargeParam::toJson() const
{
    return table().toJson(*this);
}

bool Zq7kChargeParam::operator==(const Zq7kChargeParam& other) const
{
    return table().equal(*this, other);
}

bool Zq7kChargeParam::isValid() const
{
    switch (mode) {
    case 2:
        return !(chargeVoltage < 80.0f || chargeVoltage > 420.0f || current < 0.0f
                 || current > 80.0f);
    case 3:
        return !(chargeVoltage < 320.0f || chargeVoltage > 420.0f || current < 0.0f
                 || current > 50.0f);
    default:
        return true;
    }
}
