#include "protocol/MetTdPowerSummary.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<MetTdPowerSummary>& fields()
{
    static const FieldTable<MetTdPowerSummary> table = FieldTable<MetTdPowerSummary>()
        .add(QStringLiteral("vAcRms"), &MetTdPowerSummary::vAcRms)
        .add(QStringLiteral("iAcRms"), &MetTdPowerSummary::iAcRms)
        .add(QStringLiteral("realPower"), &MetTdPowerSummary::realPower)
        .add(QStringLiteral("reactivePower"), &MetTdPowerSummary::reactivePower)
        .add(QStringLiteral("apparentPower"), &MetTdPowerSummary::apparentPower)
        .add(QStringLiteral("realEnergy"), &MetTdPowerSummary::realEnergy)
        .add(QStringLiteral("reactiveEnergy"), &MetTdPowerSummary::reactiveEnergy)
        .add(QStringLiteral("apparentEnergy"), &MetTdPowerSummary::apparentEnergy)
        .add(QStringLiteral("pf"), &MetTdPowerSummary::pf)
        .add(QStringLiteral("vDc"), &MetTdPowerSummary::vDc)
        .add(QStringLiteral("iDc"), &MetTdPowerSummary::iDc)
        .add(QStringLiteral("vMax"), &MetTdPowerSummary::vMax)
        .add(QStringLiteral("iMax"), &MetTdPowerSummary::iMax)
        .add(QStringLiteral("vMin"), &MetTdPowerSummary::vMin)
        .add(QStringLiteral("iMin"), &MetTdPowerSummary::iMin)
        .add(QStringLiteral("vPeakToPeak"), &MetTdPowerSummary::vPeakToPeak)
        .add(QStringLiteral("iPeakToPeak"), &MetTdPowerSummary::iPeakToPeak)
        .add(QStringLiteral("vDcDistortion"), &MetTdPowerSummary::vDcDistortion)
        .add(QStringLiteral("iDcDistortion"), &MetTdPowerSummary::iDcDistortion)
        .add(QStringLiteral("trueVRms"), &MetTdPowerSummary::trueVRms)
        .add(QStringLiteral("trueIRms"), &MetTdPowerSummary::trueIRms)
        .add(QStringLiteral("trueRealPower"), &MetTdPowerSummary::trueRealPower)
        .add(QStringLiteral("trueApparentPower"), &MetTdPowerSummary::trueApparentPower)
        .add(QStringLiteral("trueRealEnergy"), &MetTdPowerSummary::trueRealEnergy)
        .add(QStringLiteral("trueApparentEnergy"), &MetTdPowerSummary::trueApparentEnergy)
        .add(QStringLiteral("seconds"), &MetTdPowerSummary::seconds)
        .add(QStringLiteral("numTds"), &MetTdPowerSummary::numTds)
        .add(QStringLiteral("pulses"), &MetTdPowerSummary::pulses);
    return table;
}

} // namespace

MetTdPowerSummary::MetTdPowerSummary(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetTdPowerSummary::toJson() const
{
    return fields().toJson(*this);
}

bool MetTdPowerSummary::operator==(const MetTdPowerSummary& other) const
{
    return fields().equal(*this, other);
}
