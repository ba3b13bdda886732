#include "protocol/MetTdChanSummary.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<MetTdChanSummary>& fields()
{
    static const FieldTable<MetTdChanSummary> table = FieldTable<MetTdChanSummary>()
        .add(QStringLiteral("acRms"), &MetTdChanSummary::acRms)
        .add(QStringLiteral("dc"), &MetTdChanSummary::dc)
        .add(QStringLiteral("max"), &MetTdChanSummary::max)
        .add(QStringLiteral("min"), &MetTdChanSummary::min)
        .add(QStringLiteral("peakToPeak"), &MetTdChanSummary::peakToPeak)
        .add(QStringLiteral("dcDistortion"), &MetTdChanSummary::dcDistortion)
        .add(QStringLiteral("trueRms"), &MetTdChanSummary::trueRms)
        .add(QStringLiteral("seconds"), &MetTdChanSummary::seconds)
        .add(QStringLiteral("numTds"), &MetTdChanSummary::numTds);
    return table;
}

} // namespace

MetTdChanSummary::MetTdChanSummary(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetTdChanSummary::toJson() const
{
    return fields().toJson(*this);
}

bool MetTdChanSummary::operator==(const MetTdChanSummary& other) const
{
    return fields().equal(*this, other);
}
