#include "remote/documents/MetFdPower.h"

#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

const DocumentFields<MetFdPower>& fields()
{
    static const DocumentFields<MetFdPower> table = []() {
        DocumentFields<MetFdPower> t;
        t.value(QStringLiteral("vrms"), &MetFdPower::vrms);
        t.value(QStringLiteral("irms"), &MetFdPower::irms);
        t.value(QStringLiteral("realPower"), &MetFdPower::realPower);
        t.value(QStringLiteral("apparentPower"), &MetFdPower::apparentPower);
        t.value(QStringLiteral("reactivePower"), &MetFdPower::reactivePower);
        t.value(QStringLiteral("v_phase"), &MetFdPower::v_phase);
        t.value(QStringLiteral("i_phase"), &MetFdPower::i_phase);
        t.value(QStringLiteral("pf1"), &MetFdPower::pf1);
        t.value(QStringLiteral("vrms1"), &MetFdPower::vrms1);
        t.value(QStringLiteral("irms1"), &MetFdPower::irms1);
        t.value(QStringLiteral("realPower1"), &MetFdPower::realPower1);
        t.value(QStringLiteral("apparentPower1"), &MetFdPower::apparentPower1);
        t.value(QStringLiteral("reactivePower1"), &MetFdPower::reactivePower1);
        t.value(QStringLiteral("ioffset"), &MetFdPower::ioffset);
        t.value(QStringLiteral("voffset"), &MetFdPower::voffset);
        t.value(QStringLiteral("phaseDiff"), &MetFdPower::phaseDiff);
        t.value(QStringLiteral("startIndex"), &MetFdPower::startIndex);
        t.value(QStringLiteral("nthFD"), &MetFdPower::nthFD);
        t.value(QStringLiteral("nthTD"), &MetFdPower::nthTD);
        t.value(QStringLiteral("lastIndex"), &MetFdPower::lastIndex);
        t.value(QStringLiteral("firstIndex"), &MetFdPower::firstIndex);
        t.value(QStringLiteral("sSub"), &MetFdPower::sSub);
        t.value(QStringLiteral("eSub"), &MetFdPower::eSub);
        t.value(QStringLiteral("fIndex"), &MetFdPower::fIndex);
        t.value(QStringLiteral("lIndex"), &MetFdPower::lIndex);
        t.value(QStringLiteral("vAcorr"), &MetFdPower::vAcorr);
        t.value(QStringLiteral("vPcorr"), &MetFdPower::vPcorr);
        t.value(QStringLiteral("iAcorr"), &MetFdPower::iAcorr);
        t.value(QStringLiteral("iPcorr"), &MetFdPower::iPcorr);
        t.value(QStringLiteral("iv"), &MetFdPower::iv);
        t.value(QStringLiteral("ii"), &MetFdPower::ii);
        t.value(QStringLiteral("notv"), &MetFdPower::notv);
        t.value(QStringLiteral("noti"), &MetFdPower::noti);
        t.value(QStringLiteral("ifract"), &MetFdPower::ifract);
        t.value(QStringLiteral("PhaseRef"), &MetFdPower::PhaseRef);
        t.documents(QStringLiteral("vharm"), &MetFdPower::vharm);
        t.documents(QStringLiteral("iharm"), &MetFdPower::iharm);
        return t;
    }();
    return table;
}

} // namespace

MetFdPower::MetFdPower(const QJsonObject& json)
{
    fields().read(json, *this);
}

QJsonObject MetFdPower::toJson() const
{
    return fields().write(*this);
}

} // namespace kelmremote
