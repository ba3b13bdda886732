#include "protocol/MetFdChanStat.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<MetFdChanStat>& fields()
{
    static const FieldTable<MetFdChanStat> table = FieldTable<MetFdChanStat>()
        .add(QStringLiteral("acRms"), &MetFdChanStat::acRms)
        .add(QStringLiteral("phase"), &MetFdChanStat::phase)
        .add(QStringLiteral("rmsFund"), &MetFdChanStat::rmsFund)
        .add(QStringLiteral("thd"), &MetFdChanStat::thd)
        .add(QStringLiteral("dc"), &MetFdChanStat::dc)
        .add(QStringLiteral("dcDistortion"), &MetFdChanStat::dcDistortion)
        .add(QStringLiteral("trueRms"), &MetFdChanStat::trueRms)
        .add(QStringLiteral("seconds"), &MetFdChanStat::seconds)
        .add(QStringLiteral("numSamples"), &MetFdChanStat::numSamples);
    return table;
}

} // namespace

MetFdChanStat::MetFdChanStat(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetFdChanStat::toJson() const
{
    return fields().toJson(*this);
}

bool MetFdChanStat::operator==(const MetFdChanStat& other) const
{
    return fields().equal(*this, other);
}
