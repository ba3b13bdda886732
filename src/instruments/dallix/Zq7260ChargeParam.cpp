#include "instruments/dallix/Zq7260ChargeParam.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<Zq7260ChargeParam>& table()
{
    using D = Zq7260ChargeParam;
    static const FieldTable<D> t = FieldTable<D>()
        .add("mode", &D::mode)
        .add("heaterBoard", &D::heaterBoard)
        .add("preChargeVoltage", &D::preChargeVoltage)
        .add("chargeVoltage", &D::chargeVoltage)
        .add("current", &D::current);
    return t;
}

} // namespace

Zq7260ChargeParam::Zq7260ChargeParam(quint8 chargeMode, float preCharge, float charge, float amps)
    : Zq7260ChargeParam(chargeMode, 0, preCharge, charge, amps)
{
}

Zq7260ChargeParam::Zq7260ChargeParam(quint8 chargeMode, quint8 board, float preCharge,
                                     float charge, float amps)
    : mode(chargeMode)
    , heaterBoard(board)
    , preChargeVoltage(preCharge)
    , chargeVoltage(charge)
    , current(amps)
{
}

Zq7260ChargeParam::Zq7260ChargeParam(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject Zq7260ChargeParam::toJson() const
{
    return table().toJson(*this);
}

bool Zq7260ChargeParam::operator==(const Zq7260ChargeParam& other) const
{
    return table().equal(*this, other);
}

bool Zq7260ChargeParam::isValid() const
{
    switch (mode) {
    case 1:
        return !(chargeVoltage < 80.0f || chargeVoltage > 420.0f || current < 0.0f
                 || current > 200.0f);
    case 3: {
        const float maxCurrent = heaterBoard != 0 ? 65.0f : 375.0f;
        return !(preChargeVoltage < 300.0f || preChargeVoltage > 400.0f || chargeVoltage < 320.0f
                 || chargeVoltage > 420.0f || current < 0.0f || current > maxCurrent);
    }
    default:
        return true;
    }
}
