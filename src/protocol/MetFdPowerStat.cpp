#include "protocol/MetFdPowerStat.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<MetFdPowerStat>& fields()
{
    static const FieldTable<MetFdPowerStat> table = FieldTable<MetFdPowerStat>()
        .add(QStringLiteral("vAcRms"), &MetFdPowerStat::vAcRms)
        .add(QStringLiteral("iAcRms"), &MetFdPowerStat::iAcRms)
        .add(QStringLiteral("vPhase"), &MetFdPowerStat::vPhase)
        .add(QStringLiteral("iPhase"), &MetFdPowerStat::iPhase)
        .add(QStringLiteral("phaseDiff"), &MetFdPowerStat::phaseDiff)
        .add(QStringLiteral("realPower"), &MetFdPowerStat::realPower)
        .add(QStringLiteral("reactivePower"), &MetFdPowerStat::reactivePower)
        .add(QStringLiteral("apparentPower"), &MetFdPowerStat::apparentPower)
        .add(QStringLiteral("realEnergy"), &MetFdPowerStat::realEnergy)
        .add(QStringLiteral("reactiveEnergy"), &MetFdPowerStat::reactiveEnergy)
        .add(QStringLiteral("apparentEnergy"), &MetFdPowerStat::apparentEnergy)
        .add(QStringLiteral("pf"), &MetFdPowerStat::pf)
        .add(QStringLiteral("vThd"), &MetFdPowerStat::vThd)
        .add(QStringLiteral("iThd"), &MetFdPowerStat::iThd)
        .add(QStringLiteral("vRmsFund"), &MetFdPowerStat::vRmsFund)
        .add(QStringLiteral("iRmsFund"), &MetFdPowerStat::iRmsFund)
        .add(QStringLiteral("realPowerFund"), &MetFdPowerStat::realPowerFund)
        .add(QStringLiteral("reactivePowerFund"), &MetFdPowerStat::reactivePowerFund)
        .add(QStringLiteral("apparentPowerFund"), &MetFdPowerStat::apparentPowerFund)
        .add(QStringLiteral("realEnergyFund"), &MetFdPowerStat::realEnergyFund)
        .add(QStringLiteral("reactiveEnergyFund"), &MetFdPowerStat::reactiveEnergyFund)
        .add(QStringLiteral("apparentEnergyFund"), &MetFdPowerStat::apparentEnergyFund)
        .add(QStringLiteral("pfFund"), &MetFdPowerStat::pfFund)
        .add(QStringLiteral("vDc"), &MetFdPowerStat::vDc)
        .add(QStringLiteral("iDc"), &MetFdPowerStat::iDc)
        .add(QStringLiteral("vDcDistortion"), &MetFdPowerStat::vDcDistortion)
        .add(QStringLiteral("iDcDistortion"), &MetFdPowerStat::iDcDistortion)
        .add(QStringLiteral("trueVRms"), &MetFdPowerStat::trueVRms)
        .add(QStringLiteral("trueIRms"), &MetFdPowerStat::trueIRms)
        .add(QStringLiteral("trueRealPower"), &MetFdPowerStat::trueRealPower)
        .add(QStringLiteral("trueApparentPower"), &MetFdPowerStat::trueApparentPower)
        .add(QStringLiteral("trueRealEnergy"), &MetFdPowerStat::trueRealEnergy)
        .add(QStringLiteral("trueApparentEnergy"), &MetFdPowerStat::trueApparentEnergy)
        .add(QStringLiteral("seconds"), &MetFdPowerStat::seconds)
        .add(QStringLiteral("numSamples"), &MetFdPowerStat::numSamples)
        .add(QStringLiteral("powPairF"), &MetFdPowerStat::powPairF);
    return table;
}

} // namespace

MetFdPowerStat::MetFdPowerStat(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetFdPowerStat::toJson() const
{
    return fields().toJson(*this);
}

bool MetFdPowerStat::operator==(const MetFdPowerStat& other) const
{
    return fields().equal(*this, other);
}
