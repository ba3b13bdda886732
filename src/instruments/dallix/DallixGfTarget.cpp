/*
 * Maps the five members to their JSON keys in one table, which the constructor, toJson and
 * operator== go through, so a member added to the class takes part in none of them until it has a
 * row.
 */
#include "instruments/dallix/DallixGfTarget.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<DallixGfTarget>& table()
{
    using D = DallixGfTarget;
    static const FieldTable<D> t = FieldTable<D>()
        .add("isEnabled", &D::isEnabled)
        .add("isUsingDcChannel", &D::isUsingDcChannel)
        .add("isFullScaleEnabled", &D::isFullScaleEnabled)
        .add("voltage", &D::voltage)
        .add("current", &D::current);
    return t;
}

} // namespace

DallixGfTarget::DallixGfTarget(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject DallixGfTarget::toJson() const
{
    return table().toJson(*this);
}

bool DallixGfTarget::operator==(const DallixGfTarget& other) const
{
    return table().equal(*this, other);
}
