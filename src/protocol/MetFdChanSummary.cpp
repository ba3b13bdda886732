#include "protocol/MetFdChanSummary.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<MetFdChanSummary>& fields()
{
    static const FieldTable<MetFdChanSummary> table = FieldTable<MetFdChanSummary>()
        .add(QStringLiteral("acRms"), &MetFdChanSummary::acRms)
        .add(QStringLiteral("phase"), &MetFdChanSummary::phase)
        .add(QStringLiteral("rmsFund"), &MetFdChanSummary::rmsFund)
        .add(QStringLiteral("thd"), &MetFdChanSummary::thd)
        .add(QStringLiteral("dc"), &MetFdChanSummary::dc)
        .add(QStringLiteral("dcDistortion"), &MetFdChanSummary::dcDistortion)
        .addUncompared(QStringLiteral("trueRms"), &MetFdChanSummary::trueRms)
        .add(QStringLiteral("seconds"), &MetFdChanSummary::seconds)
        .add(QStringLiteral("numFds"), &MetFdChanSummary::numFds)
        .add(QStringLiteral("harms"), &MetFdChanSummary::harms);
    return table;
}

} // namespace

MetFdChanSummary::MetFdChanSummary(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetFdChanSummary::toJson() const
{
    return fields().toJson(*this);
}

bool MetFdChanSummary::operator==(const MetFdChanSummary& other) const
{
    return fields().equal(*this, other);
}
