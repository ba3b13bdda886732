#include "protocol/MetFdPower.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<MetFdPower>& fields()
{
    static const FieldTable<MetFdPower> table = FieldTable<MetFdPower>()
        .add(QStringLiteral("vAcRms"), &MetFdPower::vAcRms)
        .add(QStringLiteral("iAcRms"), &MetFdPower::iAcRms)
        .add(QStringLiteral("vPhase"), &MetFdPower::vPhase)
        .add(QStringLiteral("iPhase"), &MetFdPower::iPhase)
        .add(QStringLiteral("phaseDiff"), &MetFdPower::phaseDiff)
        .add(QStringLiteral("realPower"), &MetFdPower::realPower)
        .add(QStringLiteral("reactivePower"), &MetFdPower::reactivePower)
        .add(QStringLiteral("apparentPower"), &MetFdPower::apparentPower)
        .add(QStringLiteral("realEnergy"), &MetFdPower::realEnergy)
        .add(QStringLiteral("reactiveEnergy"), &MetFdPower::reactiveEnergy)
        .add(QStringLiteral("apparentEnergy"), &MetFdPower::apparentEnergy)
        .add(QStringLiteral("pf"), &MetFdPower::pf)
        .add(QStringLiteral("vThd"), &MetFdPower::vThd)
        .add(QStringLiteral("iThd"), &MetFdPower::iThd)
        .add(QStringLiteral("vRmsFund"), &MetFdPower::vRmsFund)
        .add(QStringLiteral("iRmsFund"), &MetFdPower::iRmsFund)
        .add(QStringLiteral("realPowerFund"), &MetFdPower::realPowerFund)
        .add(QStringLiteral("reactivePowerFund"), &MetFdPower::reactivePowerFund)
        .add(QStringLiteral("apparentPowerFund"), &MetFdPower::apparentPowerFund)
        .add(QStringLiteral("realEnergyFund"), &MetFdPower::realEnergyFund)
        .add(QStringLiteral("reactiveEnergyFund"), &MetFdPower::reactiveEnergyFund)
        .add(QStringLiteral("apparentEnergyFund"), &MetFdPower::apparentEnergyFund)
        .add(QStringLiteral("pfFund"), &MetFdPower::pfFund)
        .add(QStringLiteral("vDc"), &MetFdPower::vDc)
        .add(QStringLiteral("iDc"), &MetFdPower::iDc)
        .add(QStringLiteral("vDcDistortion"), &MetFdPower::vDcDistortion)
        .add(QStringLiteral("iDcDistortion"), &MetFdPower::iDcDistortion)
        .add(QStringLiteral("trueVRms"), &MetFdPower::trueVRms)
        .add(QStringLiteral("trueIRms"), &MetFdPower::trueIRms)
        .add(QStringLiteral("trueRealPower"), &MetFdPower::trueRealPower)
        .add(QStringLiteral("trueApparentPower"), &MetFdPower::trueApparentPower)
        .add(QStringLiteral("trueRealEnergy"), &MetFdPower::trueRealEnergy)
        .add(QStringLiteral("trueApparentEnergy"), &MetFdPower::trueApparentEnergy)
        .add(QStringLiteral("seconds"), &MetFdPower::seconds)
        .add(QStringLiteral("nthMeasurement"), &MetFdPower::nthMeasurement)
        .add(QStringLiteral("powPairF"), &MetFdPower::powPairF)
        .add(QStringLiteral("vHarms"), &MetFdPower::vHarms)
        .add(QStringLiteral("iHarms"), &MetFdPower::iHarms)
        .add(QStringLiteral("vDataPoints"), &MetFdPower::vDataPoints)
        .add(QStringLiteral("iDataPoints"), &MetFdPower::iDataPoints);
    return table;
}

} // namespace

MetFdPower::MetFdPower(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetFdPower::toJson() const
{
    return fields().toJson(*this);
}

bool MetFdPower::operator==(const MetFdPower& other) const
{
    return fields().equal(*this, other);
}
