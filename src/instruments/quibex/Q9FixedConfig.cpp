/*
 * Converts a Q9FixedConfig to and from JSON and compares two of them, all through one table of
 * keys and members. The table is a local static built on first use, and the constructor, toJson
 * and operator== share it.
 */
#include "instruments/quibex/Q9FixedConfig.h"

#include "core/FieldTable.h"

namespace {

// Serves as the reader for the four Version entries; the result of Version::fromJson replaces
// whatever the target held.
void readVersion(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

const FieldTable<Q9FixedConfig>& fields()
{
    using D = Q9FixedConfig;
    // All sixteen entries use add and none addUncompared, so buildDate, buildTime and technician
    // take part in equality like the rest.
    static const FieldTable<D> table = FieldTable<D>()
        .add<Version>(QStringLiteral("softwareRev"), &D::softwareRev, readVersion)
        .add(QStringLiteral("linuxRev"), &D::linuxRev)
        .add<Version>(QStringLiteral("metFpgaRev"), &D::metFpgaRev, readVersion)
        .add<Version>(QStringLiteral("wfgFpgaRev"), &D::wfgFpgaRev, readVersion)
        .add<Version>(QStringLiteral("dbSchemaRev"), &D::dbSchemaRev, readVersion)
        .add(QStringLiteral("deviceModel"), &D::deviceModel)
        .add(QStringLiteral("deviceSerial"), &D::deviceSerial)
        .add(QStringLiteral("deviceCalDate"), &D::deviceCalDate)
        .add(QStringLiteral("technician"), &D::technician)
        .add(QStringLiteral("handheld"), &D::handheld)
        .add(QStringLiteral("isMetCalibrated"), &D::isMetCalibrated)
        .add(QStringLiteral("isWfgCalibrated"), &D::isWfgCalibrated)
        .add(QStringLiteral("thermalCutoff"), &D::thermalCutoff)
        .add(QStringLiteral("thermalRestore"), &D::thermalRestore)
        .add(QStringLiteral("buildDate"), &D::buildDate)
        .add(QStringLiteral("buildTime"), &D::buildTime);
    return table;
}

} // namespace

Q9FixedConfig::Q9FixedConfig(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject Q9FixedConfig::toJson() const
{
    return fields().toJson(*this);
}

bool Q9FixedConfig::operator==(const Q9FixedConfig& other) const
{
    return fields().equal(*this, other);
}
