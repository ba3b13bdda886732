#include "instruments/ombrel3/Ombrel3Config_1_0_0.h"

#include "core/FieldTable.h"

namespace {

void readVersion(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

const FieldTable<Ombrel3Config_1_0_0>& table()
{
    using D = Ombrel3Config_1_0_0;
    static const FieldTable<D> t = FieldTable<D>()
        .add<Version>("rev", &D::rev, readVersion)
        .add("mainBoardPN", &D::mainBoardPN)
        .add("mainBoardSN", &D::mainBoardSN)
        .add("systemModel", &D::systemModel)
        .add("systemSerial", &D::systemSerial)
        .add("refXfrmModel", &D::refXfrmModel)
        .add("refXfrmSerial", &D::refXfrmSerial)
        .add("hwRev", &D::hwRev)
        .add("SOM", &D::SOM)
        .add("maxRefRms", &D::maxRefRms)
        .add("maxErrRms", &D::maxErrRms)
        .add("hamMinRef", &D::hamMinRef)
        .add("zeroPointRms", &D::zeroPointRms)
        .add("fullScaleRms", &D::fullScaleRms)
        .add("rcfSaturationThreshold", &D::rcfSaturationThreshold)
        .add("rcfMinimumThreshold", &D::rcfMinimumThreshold)
        .addUncompared("insertedBy", &D::insertedBy)
        .addUncompared("insertedDateTime", &D::insertedDateTime);
    return t;
}

} // namespace

Ombrel3Config_1_0_0::Ombrel3Config_1_0_0(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject Ombrel3Config_1_0_0::toJson() const
{
    return table().toJson(*this);
}

ErrorCodeString Ombrel3Config_1_0_0::validate() const
{
    if (rev != Version(1, 0, 0, 'r'))
        return ErrorCodeString(4, QStringLiteral("Rev is invalid"));
    return ErrorCodeString();
}

bool Ombrel3Config_1_0_0::operator==(const Ombrel3Config_1_0_0& other) const
{
    return table().equal(*this, other);
}
