#include "instruments/ombrel3/Ombrel3FixedConfig.h"

#include "core/FieldTable.h"

namespace {

void readVersion(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

const FieldTable<Ombrel3FixedConfig>& table()
{
    using D = Ombrel3FixedConfig;
    static const FieldTable<D> t = FieldTable<D>()
        .add<Version>("softwareRev", &D::softwareRev, readVersion)
        .add("linuxRev", &D::linuxRev)
        .add<Version>("mbFpgaRev", &D::mbFpgaRev, readVersion)
        .add<Version>("dbSchemaRev", &D::dbSchemaRev, readVersion)
        .add("deviceModel", &D::deviceModel)
        .add("deviceSerial", &D::deviceSerial)
        .add("deviceCalDate", &D::deviceCalDate)
        .add("technician", &D::technician)
        .add("activeCompDevInfo", &D::activeCompDevInfo)
        .add("activeBurdenDevInfo", &D::activeBurdenDevInfo)
        .add("tvb47DevInfo", &D::tvb47DevInfo)
        .add("loadCtrlDevInfo", &D::loadCtrlDevInfo)
        .add("thermalCutoff", &D::thermalCutoff)
        .add("thermalRestore", &D::thermalRestore);
    return t;
}

} // namespace

Ombrel3FixedConfig::Ombrel3FixedConfig(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject Ombrel3FixedConfig::toJson() const
{
    return table().toJson(*this);
}

bool Ombrel3FixedConfig::operator==(const Ombrel3FixedConfig& other) const
{
    return table().equal(*this, other);
}
