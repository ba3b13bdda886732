#include "instruments/dallix/DallixConfig.h"

#include "core/FieldTable.h"

namespace {

void readVersion(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

const FieldTable<DallixConfig>& table()
{
    using D = DallixConfig;
    static const FieldTable<D> t = FieldTable<D>()
        .add<Version>("rev", &D::rev, readVersion)
        .add("mainBoardSN", &D::mainBoardSN)
        .add("gfciBoardSN", &D::gfciBoardSN)
        .add("gpsBoardSN", &D::gpsBoardSN)
        .add("pbBoardSN", &D::pbBoardSN)
        .add("mainBoardPN", &D::mainBoardPN)
        .add("gfciBoardPN", &D::gfciBoardPN)
        .add("gpsBoardPN", &D::gpsBoardPN)
        .add("pbBoardPN", &D::pbBoardPN)
        .add("model", &D::model)
        .add<Version>("gfciMicroSwRev", &D::gfciMicroSwRev, readVersion)
        .add("hwRev", &D::hwRev)
        .add("SOM", &D::SOM)
        .add("availableChargerTypes", &D::availableChargerTypes)
        .addUncompared("insertedBy", &D::insertedBy)
        .addUncompared("insertedDateTime", &D::insertedDateTime);
    return t;
}

} // namespace

DallixConfig::DallixConfig(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject DallixConfig::toJson() const
{
    return table().toJson(*this);
}

ErrorCodeString DallixConfig::validate() const
{
    const QVector<EvsePortType>& known = allEvsePortTypes();
    for (EvsePortType type : availableChargerTypes) {
        if (!known.contains(type))
            return ErrorCodeString(
                3, QStringLiteral("An invalid charger type is included in availableChargerTypes config param"));
    }
    return ErrorCodeString();
}

bool DallixConfig::operator==(const DallixConfig& other) const
{
    return table().equal(*this, other);
}
