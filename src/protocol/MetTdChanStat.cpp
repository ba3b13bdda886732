#include "protocol/MetTdChanStat.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<MetTdChanStat>& fields()
{
    static const FieldTable<MetTdChanStat> table = FieldTable<MetTdChanStat>()
        .add(QStringLiteral("acRms"), &MetTdChanStat::acRms)
        .add(QStringLiteral("dc"), &MetTdChanStat::dc)
        .add(QStringLiteral("max"), &MetTdChanStat::max)
        .add(QStringLiteral("min"), &MetTdChanStat::min)
        .add(QStringLiteral("peakToPeak"), &MetTdChanStat::peakToPeak)
        .add(QStringLiteral("dcDistortion"), &MetTdChanStat::dcDistortion)
        .add(QStringLiteral("trueRms"), &MetTdChanStat::trueRms)
        .add(QStringLiteral("seconds"), &MetTdChanStat::seconds)
        .add(QStringLiteral("numSamples"), &MetTdChanStat::numSamples);
    return table;
}

} // namespace

MetTdChanStat::MetTdChanStat(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetTdChanStat::toJson() const
{
    return fields().toJson(*this);
}

bool MetTdChanStat::operator==(const MetTdChanStat& other) const
{
    return fields().equal(*this, other);
}
