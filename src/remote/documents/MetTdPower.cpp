#include "remote/documents/MetTdPower.h"

#include "remote/documents/DocumentFields.h"

namespace kelmremote {

namespace {

const DocumentFields<MetTdPower>& fields()
{
    static const DocumentFields<MetTdPower> table = []() {
        DocumentFields<MetTdPower> t;
        t.value(QStringLiteral("period"), &MetTdPower::period);
        t.value(QStringLiteral("vrms"), &MetTdPower::vrms);
        t.value(QStringLiteral("irms"), &MetTdPower::irms);
        t.value(QStringLiteral("realPower"), &MetTdPower::realPower);
        t.value(QStringLiteral("apparentPower"), &MetTdPower::apparentPower);
        t.value(QStringLiteral("reactivePower"), &MetTdPower::reactivePower);
        t.value(QStringLiteral("voffset"), &MetTdPower::voffset);
        t.value(QStringLiteral("ioffset"), &MetTdPower::ioffset);
        t.value(QStringLiteral("nthTD"), &MetTdPower::nthTD);
        t.value(QStringLiteral("startPt"), &MetTdPower::startPt);
        t.value(QStringLiteral("endPt"), &MetTdPower::endPt);
        t.value(QStringLiteral("sSub"), &MetTdPower::sSub);
        t.value(QStringLiteral("eSub"), &MetTdPower::eSub);
        return t;
    }();
    return table;
}

} // namespace

MetTdPower::MetTdPower(const QJsonObject& json)
{
    fields().read(json, *this);
}

QJsonObject MetTdPower::toJson() const
{
    return fields().write(*this);
}

} // namespace kelmremote
