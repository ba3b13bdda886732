/*
 * Reads, writes and compares the eight switches through a single key table built on first use. The
 * member initialisers run before the constructor body, so a switch the read does not assign stays
 * off.
 */
#include "instruments/dallix/DallixProxTarget.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<DallixProxTarget>& table()
{
    using D = DallixProxTarget;
    // Rows crossed by mistake would still compile and survive a write and read back, as the
    // members are all bool.
    static const FieldTable<D> t = FieldTable<D>()
        .add("ena0vPullUp", &D::ena0vPullUp)
        .add("ena5vPullUp", &D::ena5vPullUp)
        .add("ena12vPullUp", &D::ena12vPullUp)
        .add("ena2k74OhmResistor", &D::ena2k74OhmResistor)
        .add("ena1k3OhmResistor", &D::ena1k3OhmResistor)
        .add("ena1kOhmResistor", &D::ena1kOhmResistor)
        .add("ena270OhmResistor", &D::ena270OhmResistor)
        .add("ena130OhmResistor", &D::ena130OhmResistor);
    return t;
}

} // namespace

DallixProxTarget::DallixProxTarget(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject DallixProxTarget::toJson() const
{
    return table().toJson(*this);
}

bool DallixProxTarget::operator==(const DallixProxTarget& other) const
{
    return table().equal(*this, other);
}
