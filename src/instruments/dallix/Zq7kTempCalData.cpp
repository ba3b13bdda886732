/*
 * Loads, saves and compares one temperature calibration record through a single field table. The
 * constructor, toJson and operator== all go through that table, so the three agree on keys and
 * members.
 */
#include "instruments/dallix/Zq7kTempCalData.h"

#include "core/FieldTable.h"

namespace {

void readVersion(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

// Built on the first call and shared afterwards. A member missing here is neither read, written
// nor compared.
const FieldTable<Zq7kTempCalData>& table()
{
    using D = Zq7kTempCalData;
    static const FieldTable<D> t = FieldTable<D>()
        .add<Version>("rev", &D::rev, readVersion)
        .add("calVoltage", &D::calVoltage)
        .add("psAmps", &D::psAmps)
        .add("bigfansAmps", &D::bigfansAmps)
        .add("smallfanAmps", &D::smallfanAmps)
        .add("B1R1", &D::B1R1)
        .add("B1R2", &D::B1R2)
        .add("B2R1", &D::B2R1)
        .add("B2R2", &D::B2R2)
        .add("B3R1", &D::B3R1)
        .add("B3R2", &D::B3R2)
        .add("B4R1", &D::B4R1)
        .add("B5R1", &D::B5R1)
        .add("B5R2", &D::B5R2)
        .add("calDate", &D::calDate)
        .add("dpt1", &D::dpt1);
    return t;
}

} // namespace

// The explicit rev() overrides the member's in-class 1.0.0r; the other members keep their in-class
// defaults.
Zq7kTempCalData::Zq7kTempCalData(const QJsonValue& value)
    : rev()
{
    table().read(value, *this);
}

QJsonObject Zq7kTempCalData::toJson() const
{
    return table().toJson(*this);
}

bool Zq7kTempCalData::operator==(const Zq7kTempCalData& other) const
{
    return table().equal(*this, other);
}
