#include "instruments/trennic/TrennicFixedConfig.h"

#include "core/FieldTable.h"

namespace {

void readVersion(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

const FieldTable<TrennicFixedConfig>& fields()
{
    using D = TrennicFixedConfig;
    static const FieldTable<D> table = FieldTable<D>()
        .add<Version>(QStringLiteral("softwareRev"), &D::softwareRev, readVersion)
        .add(QStringLiteral("linuxRev"), &D::linuxRev)
        .add<Version>(QStringLiteral("mbFpgaRev"), &D::mbFpgaRev, readVersion)
        .add<Version>(QStringLiteral("ctFpgaRev"), &D::ctFpgaRev, readVersion)
        .add<Version>(QStringLiteral("dbSchemaRev"), &D::dbSchemaRev, readVersion)
        .add(QStringLiteral("deviceModel"), &D::deviceModel)
        .add(QStringLiteral("deviceSerial"), &D::deviceSerial)
        .add(QStringLiteral("deviceCalDate"), &D::deviceCalDate)
        .add(QStringLiteral("technician"), &D::technician)
        .add(QStringLiteral("thermalCutoff"), &D::thermalCutoff)
        .add(QStringLiteral("thermalRestore"), &D::thermalRestore);
    return table;
}

} // namespace

TrennicFixedConfig::TrennicFixedConfig(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject TrennicFixedConfig::toJson() const
{
    return fields().toJson(*this);
}

bool TrennicFixedConfig::operator==(const TrennicFixedConfig& other) const
{
    return fields().equal(*this, other);
}
