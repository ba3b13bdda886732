#include "protocol/MetFdPowerSummary.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<MetFdPowerSummary>& fields()
{
    static const FieldTable<MetFdPowerSummary> table = FieldTable<MetFdPowerSummary>()
        .add(QStringLiteral("vAcRms"), &MetFdPowerSummary::vAcRms)
        .add(QStringLiteral("iAcRms"), &MetFdPowerSummary::iAcRms)
        .add(QStringLiteral("vPhase"), &MetFdPowerSummary::vPhase)
        .add(QStringLiteral("iPhase"), &MetFdPowerSummary::iPhase)
        .add(QStringLiteral("phaseDiff"), &MetFdPowerSummary::phaseDiff)
        .add(QStringLiteral("realPower"), &MetFdPowerSummary::realPower)
        .add(QStringLiteral("reactivePower"), &MetFdPowerSummary::reactivePower)
        .add(QStringLiteral("apparentPower"), &MetFdPowerSummary::apparentPower)
        .add(QStringLiteral("realEnergy"), &MetFdPowerSummary::realEnergy)
        .add(QStringLiteral("reactiveEnergy"), &MetFdPowerSummary::reactiveEnergy)
        .add(QStringLiteral("apparentEnergy"), &MetFdPowerSummary::apparentEnergy)
        .add(QStringLiteral("pf"), &MetFdPowerSummary::pf)
        .add(QStringLiteral("vThd"), &MetFdPowerSummary::vThd)
        .add(QStringLiteral("iThd"), &MetFdPowerSummary::iThd)
        .add(QStringLiteral("vRmsFund"), &MetFdPowerSummary::vRmsFund)
        .add(QStringLiteral("iRmsFund"), &MetFdPowerSummary::iRmsFund)
        .add(QStringLiteral("realPowerFund"), &MetFdPowerSummary::realPowerFund)
        .add(QStringLiteral("reactivePowerFund"), &MetFdPowerSummary::reactivePowerFund)
        .add(QStringLiteral("apparentPowerFund"), &MetFdPowerSummary::apparentPowerFund)
        .add(QStringLiteral("realEnergyFund"), &MetFdPowerSummary::realEnergyFund)
        .add(QStringLiteral("reactiveEnergyFund"), &MetFdPowerSummary::reactiveEnergyFund)
        .add(QStringLiteral("apparentEnergyFund"), &MetFdPowerSummary::apparentEnergyFund)
        .add(QStringLiteral("pfFund"), &MetFdPowerSummary::pfFund)
        .add(QStringLiteral("vDc"), &MetFdPowerSummary::vDc)
        .add(QStringLiteral("iDc"), &MetFdPowerSummary::iDc)
        .add(QStringLiteral("vDcDistortion"), &MetFdPowerSummary::vDcDistortion)
        .add(QStringLiteral("iDcDistortion"), &MetFdPowerSummary::iDcDistortion)
        .add(QStringLiteral("trueVRms"), &MetFdPowerSummary::trueVRms)
        .add(QStringLiteral("trueIRms"), &MetFdPowerSummary::trueIRms)
        .add(QStringLiteral("trueRealPower"), &MetFdPowerSummary::trueRealPower)
        .add(QStringLiteral("trueApparentPower"), &MetFdPowerSummary::trueApparentPower)
        .add(QStringLiteral("trueRealEnergy"), &MetFdPowerSummary::trueRealEnergy)
        .add(QStringLiteral("trueApparentEnergy"), &MetFdPowerSummary::trueApparentEnergy)
        .add(QStringLiteral("seconds"), &MetFdPowerSummary::seconds)
        .add(QStringLiteral("numFds"), &MetFdPowerSummary::numFds)
        .add(QStringLiteral("pulses"), &MetFdPowerSummary::pulses)
        .add(QStringLiteral("powPairF"), &MetFdPowerSummary::powPairF)
        .add(QStringLiteral("vHarms"), &MetFdPowerSummary::vHarms)
        .add(QStringLiteral("iHarms"), &MetFdPowerSummary::iHarms);
    return table;
}

} // namespace

MetFdPowerSummary::MetFdPowerSummary(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetFdPowerSummary::toJson() const
{
    return fields().toJson(*this);
}

bool MetFdPowerSummary::operator==(const MetFdPowerSummary& other) const
{
    return fields().equal(*this, other);
}
