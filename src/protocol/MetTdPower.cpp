#include "protocol/MetTdPower.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<MetTdPower>& fields()
{
    static const FieldTable<MetTdPower> table = FieldTable<MetTdPower>()
        .add(QStringLiteral("vAcRms"), &MetTdPower::vAcRms)
        .add(QStringLiteral("iAcRms"), &MetTdPower::iAcRms)
        .add(QStringLiteral("realPower"), &MetTdPower::realPower)
        .add(QStringLiteral("reactivePower"), &MetTdPower::reactivePower)
        .add(QStringLiteral("apparentPower"), &MetTdPower::apparentPower)
        .add(QStringLiteral("realEnergy"), &MetTdPower::realEnergy)
        .add(QStringLiteral("reactiveEnergy"), &MetTdPower::reactiveEnergy)
        .add(QStringLiteral("apparentEnergy"), &MetTdPower::apparentEnergy)
        .add(QStringLiteral("pf"), &MetTdPower::pf)
        .add(QStringLiteral("vDc"), &MetTdPower::vDc)
        .add(QStringLiteral("iDc"), &MetTdPower::iDc)
        .add(QStringLiteral("vMax"), &MetTdPower::vMax)
        .add(QStringLiteral("iMax"), &MetTdPower::iMax)
        .add(QStringLiteral("vMin"), &MetTdPower::vMin)
        .add(QStringLiteral("iMin"), &MetTdPower::iMin)
        .add(QStringLiteral("vPeakToPeak"), &MetTdPower::vPeakToPeak)
        .add(QStringLiteral("iPeakToPeak"), &MetTdPower::iPeakToPeak)
        .add(QStringLiteral("vDcDistortion"), &MetTdPower::vDcDistortion)
        .add(QStringLiteral("iDcDistortion"), &MetTdPower::iDcDistortion)
        .add(QStringLiteral("trueVRms"), &MetTdPower::trueVRms)
        .add(QStringLiteral("trueIRms"), &MetTdPower::trueIRms)
        .add(QStringLiteral("trueRealPower"), &MetTdPower::trueRealPower)
        .add(QStringLiteral("trueApparentPower"), &MetTdPower::trueApparentPower)
        .add(QStringLiteral("trueRealEnergy"), &MetTdPower::trueRealEnergy)
        .add(QStringLiteral("trueApparentEnergy"), &MetTdPower::trueApparentEnergy)
        .add(QStringLiteral("seconds"), &MetTdPower::seconds)
        .add(QStringLiteral("startIndex"), &MetTdPower::startIndex)
        .add(QStringLiteral("endIndex"), &MetTdPower::endIndex)
        .add(QStringLiteral("nthMeasurement"), &MetTdPower::nthMeasurement)
        .add(QStringLiteral("powPairF"), &MetTdPower::powPairF)
        .add(QStringLiteral("vDataPoints"), &MetTdPower::vDataPoints)
        .add(QStringLiteral("iDataPoints"), &MetTdPower::iDataPoints);
    return table;
}

} // namespace

MetTdPower::MetTdPower(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetTdPower::toJson() const
{
    return fields().toJson(*this);
}

bool MetTdPower::operator==(const MetTdPower& other) const
{
    return fields().equal(*this, other);
}
