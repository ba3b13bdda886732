/*
 * Turns a comparator's self-description into one flat JSON object and back. A shared field table
 * drives reading, writing and comparing, while the model record, whose keys lie in the same
 * object, is handled beside it in each of the three. A member added to the class therefore takes
 * part only once it is entered in the table.
 */
#include "instruments/fennick/FennickFixedConfig.h"

#include "core/FieldTable.h"

namespace {

// Replaces the target whatever the JSON type, since no check comes before the assignment.
void readVersion(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

// Every field but the model record, which is read from and written into the
// top level of the same object.
const FieldTable<FennickFixedConfig>& table()
{
    using D = FennickFixedConfig;
    static const FieldTable<D> t = FieldTable<D>()
                                       .add<Version>("softwareRev", &D::softwareRev, readVersion)
                                       .add("linuxRev", &D::linuxRev)
                                       .add<Version>("mbFpgaRev", &D::mbFpgaRev, readVersion)
                                       .add("deviceModel", &D::deviceModel)
                                       .add("deviceSerial", &D::deviceSerial)
                                       .add("deviceCalDate", &D::deviceCalDate)
                                       .add("activeCompDevInfo", &D::activeCompDevInfo)
                                       .add("activeBurdenDevInfo", &D::activeBurdenDevInfo)
                                       .add("buildDate", &D::buildDate)
                                       .add("buildTime", &D::buildTime);
    return t;
}

} // namespace

FennickFixedConfig::FennickFixedConfig(const QJsonValue& value)
{
    // Anything but an object leaves the defaults in place.
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    table().read(object, *this);
    comparatorDevInfo = ComparatorDevInfo(object);
}

QJsonObject FennickFixedConfig::toJson() const
{
    // The record must come first: its toJson returns a new object, while the table writes into an
    // existing one.
    QJsonObject object = comparatorDevInfo.toJson();
    table().write(*this, object);
    return object;
}

bool FennickFixedConfig::operator==(const FennickFixedConfig& other) const
{
    return table().equal(*this, other) && comparatorDevInfo == other.comparatorDevInfo;
}
