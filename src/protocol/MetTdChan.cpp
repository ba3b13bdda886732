#include "protocol/MetTdChan.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<MetTdChan>& fields()
{
    static const FieldTable<MetTdChan> table = FieldTable<MetTdChan>()
        .add(QStringLiteral("acRms"), &MetTdChan::acRms)
        .add(QStringLiteral("dc"), &MetTdChan::dc)
        .add(QStringLiteral("max"), &MetTdChan::max)
        .add(QStringLiteral("min"), &MetTdChan::min)
        .add(QStringLiteral("peakToPeak"), &MetTdChan::peakToPeak)
        .add(QStringLiteral("dcDistortion"), &MetTdChan::dcDistortion)
        .add(QStringLiteral("trueRms"), &MetTdChan::trueRms)
        .add(QStringLiteral("seconds"), &MetTdChan::seconds)
        .add(QStringLiteral("startIndex"), &MetTdChan::startIndex)
        .add(QStringLiteral("endIndex"), &MetTdChan::endIndex)
        .add(QStringLiteral("dataPoints"), &MetTdChan::dataPoints);
    return table;
}

} // namespace

MetTdChan::MetTdChan(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetTdChan::toJson() const
{
    return fields().toJson(*this);
}

bool MetTdChan::operator==(const MetTdChan& other) const
{
    return fields().equal(*this, other);
}
