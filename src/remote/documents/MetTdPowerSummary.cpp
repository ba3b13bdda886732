#include "remote/documents/MetTdPowerSummary.h"

#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

const DocumentFields<MetTdPowerSummary>& fields()
{
    static const DocumentFields<MetTdPowerSummary> table = []() {
        DocumentFields<MetTdPowerSummary> t;
        t.value(QStringLiteral("vrms"), &MetTdPowerSummary::vrms);
        t.value(QStringLiteral("irms"), &MetTdPowerSummary::irms);
        t.value(QStringLiteral("realPower"), &MetTdPowerSummary::realPower);
        t.value(QStringLiteral("apparentPower"), &MetTdPowerSummary::apparentPower);
        t.value(QStringLiteral("reactivePower"), &MetTdPowerSummary::reactivePower);
        t.value(QStringLiteral("voffset"), &MetTdPowerSummary::voffset);
        t.value(QStringLiteral("ioffset"), &MetTdPowerSummary::ioffset);
        t.value(QStringLiteral("num_tds"), &MetTdPowerSummary::num_tds);
        t.value(QStringLiteral("period"), &MetTdPowerSummary::period);
        t.value(QStringLiteral("sFract"), &MetTdPowerSummary::sFract);
        t.value(QStringLiteral("eFract"), &MetTdPowerSummary::eFract);
        t.value(QStringLiteral("sSub"), &MetTdPowerSummary::sSub);
        t.value(QStringLiteral("eSub"), &MetTdPowerSummary::eSub);
        t.value(QStringLiteral("length"), &MetTdPowerSummary::length);
        t.value(QStringLiteral("firstPt"), &MetTdPowerSummary::firstPt);
        t.value(QStringLiteral("lastPt"), &MetTdPowerSummary::lastPt);
        return t;
    }();
    return table;
}

} // namespace

MetTdPowerSummary::MetTdPowerSummary(const QJsonObject& json)
{
    fields().read(json, *this);
}

QJsonObject MetTdPowerSummary::toJson() const
{
    return fields().write(*this);
}

} // namespace kelmremote
