#include "protocol/MetTdPowerStat.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<MetTdPowerStat>& fields()
{
    static const FieldTable<MetTdPowerStat> table = FieldTable<MetTdPowerStat>()
        .add(QStringLiteral("vAcRms"), &MetTdPowerStat::vAcRms)
        .add(QStringLiteral("iAcRms"), &MetTdPowerStat::iAcRms)
        .add(QStringLiteral("realPower"), &MetTdPowerStat::realPower)
        .add(QStringLiteral("reactivePower"), &MetTdPowerStat::reactivePower)
        .add(QStringLiteral("apparentPower"), &MetTdPowerStat::apparentPower)
        .add(QStringLiteral("realEnergy"), &MetTdPowerStat::realEnergy)
        .add(QStringLiteral("reactiveEnergy"), &MetTdPowerStat::reactiveEnergy)
        .add(QStringLiteral("apparentEnergy"), &MetTdPowerStat::apparentEnergy)
        .add(QStringLiteral("pf"), &MetTdPowerStat::pf)
        .add(QStringLiteral("vDc"), &MetTdPowerStat::vDc)
        .add(QStringLiteral("iDc"), &MetTdPowerStat::iDc)
        .add(QStringLiteral("vMax"), &MetTdPowerStat::vMax)
        .add(QStringLiteral("iMax"), &MetTdPowerStat::iMax)
        .add(QStringLiteral("vMin"), &MetTdPowerStat::vMin)
        .add(QStringLiteral("iMin"), &MetTdPowerStat::iMin)
        .add(QStringLiteral("vPeakToPeak"), &MetTdPowerStat::vPeakToPeak)
        .add(QStringLiteral("iPeakToPeak"), &MetTdPowerStat::iPeakToPeak)
        .add(QStringLiteral("vDcDistortion"), &MetTdPowerStat::vDcDistortion)
        .add(QStringLiteral("iDcDistortion"), &MetTdPowerStat::iDcDistortion)
        .add(QStringLiteral("trueVRms"), &MetTdPowerStat::trueVRms)
        .add(QStringLiteral("trueIRms"), &MetTdPowerStat::trueIRms)
        .add(QStringLiteral("trueRealPower"), &MetTdPowerStat::trueRealPower)
        .add(QStringLiteral("trueApparentPower"), &MetTdPowerStat::trueApparentPower)
        .add(QStringLiteral("trueRealEnergy"), &MetTdPowerStat::trueRealEnergy)
        .add(QStringLiteral("trueApparentEnergy"), &MetTdPowerStat::trueApparentEnergy)
        .add(QStringLiteral("seconds"), &MetTdPowerStat::seconds)
        .add(QStringLiteral("numSamples"), &MetTdPowerStat::numSamples)
        .add(QStringLiteral("powPairF"), &MetTdPowerStat::powPairF);
    return table;
}

} // namespace

MetTdPowerStat::MetTdPowerStat(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetTdPowerStat::toJson() const
{
    return fields().toJson(*this);
}

bool MetTdPowerStat::operator==(const MetTdPowerStat& other) const
{
    return fields().equal(*this, other);
}
