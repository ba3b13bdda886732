#include "protocol/MetFdChan.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<MetFdChan>& fields()
{
    static const FieldTable<MetFdChan> table = FieldTable<MetFdChan>()
        .add(QStringLiteral("acRms"), &MetFdChan::acRms)
        .add(QStringLiteral("phase"), &MetFdChan::phase)
        .add(QStringLiteral("rmsFund"), &MetFdChan::rmsFund)
        .add(QStringLiteral("thd"), &MetFdChan::thd)
        .add(QStringLiteral("dc"), &MetFdChan::dc)
        .add(QStringLiteral("dcDistortion"), &MetFdChan::dcDistortion)
        .add(QStringLiteral("trueRms"), &MetFdChan::trueRms)
        .add(QStringLiteral("seconds"), &MetFdChan::seconds)
        .add(QStringLiteral("harms"), &MetFdChan::harms)
        .add(QStringLiteral("dataPoints"), &MetFdChan::dataPoints);
    return table;
}

} // namespace

MetFdChan::MetFdChan(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject MetFdChan::toJson() const
{
    return fields().toJson(*this);
}

bool MetFdChan::operator==(const MetFdChan& other) const
{
    return fields().equal(*this, other);
}
