/*
 * Reads, writes and compares the factory description through one key table, and tells which
 * modules are fitted. Revisions are read by readVersion, while the other members use the table's
 * own conversion. The module queries keep no flags: each call looks at the versions held in that
 * module's board record.
 */
#include "instruments/dallix/DallixFixedConfig.h"

#include "core/FieldTable.h"

namespace {

// Assigns whatever Version::fromJson returns, so the value the target held before is lost.
void readVersion(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

const FieldTable<DallixFixedConfig>& table()
{
    using D = DallixFixedConfig;
    static const FieldTable<D> t = FieldTable<D>()
        .add<Version>("softwareRev", &D::softwareRev, readVersion)
        .add("linuxRev", &D::linuxRev)
        .add<Version>("fpgaRev", &D::fpgaRev, readVersion)
        .add("gfciDevInfo", &D::gfciDevInfo)
        .add("zq7kDevInfo", &D::zq7kDevInfo)
        .add("zq7kCalData", &D::zq7kCalData)
        .add("zq7260DevInfo", &D::zq7260DevInfo)
        .add("mitmDevInfo", &D::mitmDevInfo)
        .add("mitmProductInfo", &D::mitmProductInfo)
        .add("deviceModel", &D::deviceModel)
        .add("deviceSerial", &D::deviceSerial)
        .add("deviceCalDate", &D::deviceCalDate)
        .add("thermalCutoff", &D::thermalCutoff)
        .add("thermalRestore", &D::thermalRestore)
        .add<Version>("dbSchemaRev", &D::dbSchemaRev, readVersion)
        .add("buildDate", &D::buildDate)
        .add("buildTime", &D::buildTime);
    return t;
}

// Either version is enough: a board with boot loader 1.2.0 and a main application still equal to
// Version() counts as present, and only a board with both versions at that default counts as
// absent.
bool present(const SerialMcDeviceInfo& board)
{
    return board.bootLoaderVersion != Version() || board.mainAppVersion != Version();
}

} // namespace

DallixFixedConfig::DallixFixedConfig(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject DallixFixedConfig::toJson() const
{
    return table().toJson(*this);
}

bool DallixFixedConfig::operator==(const DallixFixedConfig& other) const
{
    return table().equal(*this, other);
}

bool DallixFixedConfig::hasGfciModule() const
{
    return present(gfciDevInfo);
}

bool DallixFixedConfig::hasZq7kModule() const
{
    return present(zq7kDevInfo);
}

bool DallixFixedConfig::hasZq7260Module() const
{
    return present(zq7260DevInfo);
}

bool DallixFixedConfig::hasMitmModule() const
{
    return present(mitmDevInfo);
}
