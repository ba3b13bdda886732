#include "remote/documents/MetFdPowerSummary.h"

#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

const DocumentFields<MetFdPowerSummary>& fields()
{
    static const DocumentFields<MetFdPowerSummary> table = []() {
        DocumentFields<MetFdPowerSummary> t;
        t.value(QStringLiteral("vrms"), &MetFdPowerSummary::vrms);
        t.value(QStringLiteral("irms"), &MetFdPowerSummary::irms);
        t.value(QStringLiteral("realPower"), &MetFdPowerSummary::realPower);
        t.value(QStringLiteral("apparentPower"), &MetFdPowerSummary::apparentPower);
        t.value(QStringLiteral("reactivePower"), &MetFdPowerSummary::reactivePower);
        t.value(QStringLiteral("v_phase"), &MetFdPowerSummary::v_phase);
        t.value(QStringLiteral("i_phase"), &MetFdPowerSummary::i_phase);
        t.value(QStringLiteral("pf1"), &MetFdPowerSummary::pf1);
        t.value(QStringLiteral("vrms1"), &MetFdPowerSummary::vrms1);
        t.value(QStringLiteral("irms1"), &MetFdPowerSummary::irms1);
        t.value(QStringLiteral("realPower1"), &MetFdPowerSummary::realPower1);
        t.value(QStringLiteral("apparentPower1"), &MetFdPowerSummary::apparentPower1);
        t.value(QStringLiteral("reactivePower1"), &MetFdPowerSummary::reactivePower1);
        t.value(QStringLiteral("ioffset"), &MetFdPowerSummary::ioffset);
        t.value(QStringLiteral("voffset"), &MetFdPowerSummary::voffset);
        t.value(QStringLiteral("num_intervals"), &MetFdPowerSummary::num_intervals);
        t.value(QStringLiteral("startFraction"), &MetFdPowerSummary::startFraction);
        t.value(QStringLiteral("endFraction"), &MetFdPowerSummary::endFraction);
        t.value(QStringLiteral("TDPeriod"), &MetFdPowerSummary::TDPeriod);
        t.value(QStringLiteral("phaseDiff"), &MetFdPowerSummary::phaseDiff);
        t.value(QStringLiteral("sSub"), &MetFdPowerSummary::sSub);
        t.value(QStringLiteral("eSub"), &MetFdPowerSummary::eSub);
        t.value(QStringLiteral("fIndex"), &MetFdPowerSummary::fIndex);
        t.value(QStringLiteral("lIndex"), &MetFdPowerSummary::lIndex);
        t.value(QStringLiteral("length"), &MetFdPowerSummary::length);
        t.value(QStringLiteral("firstPt"), &MetFdPowerSummary::firstPt);
        t.value(QStringLiteral("lastPt"), &MetFdPowerSummary::lastPt);
        t.value(QStringLiteral("vAcorr"), &MetFdPowerSummary::vAcorr);
        t.value(QStringLiteral("vPcorr"), &MetFdPowerSummary::vPcorr);
        t.value(QStringLiteral("iAcorr"), &MetFdPowerSummary::iAcorr);
        t.value(QStringLiteral("iPcorr"), &MetFdPowerSummary::iPcorr);
        t.value(QStringLiteral("vPhaseR"), &MetFdPowerSummary::vPhaseR);
        t.value(QStringLiteral("vPhaseI"), &MetFdPowerSummary::vPhaseI);
        t.value(QStringLiteral("iPhaseR"), &MetFdPowerSummary::iPhaseR);
        t.value(QStringLiteral("iPhaseI"), &MetFdPowerSummary::iPhaseI);
        t.documents(QStringLiteral("vharm"), &MetFdPowerSummary::vharm);
        t.documents(QStringLiteral("iharm"), &MetFdPowerSummary::iharm);
        return t;
    }();
    return table;
}

} // namespace

MetFdPowerSummary::MetFdPowerSummary(const QJsonObject& json)
{
    fields().read(json, *this);
}

QJsonObject MetFdPowerSummary::toJson() const
{
    return fields().write(*this);
}

} // namespace kelmremote
