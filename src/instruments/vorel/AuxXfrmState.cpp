#include "instruments/vorel/AuxXfrmState.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<AuxXfrmState>& fields()
{
    using R = AuxXfrmState;
    static const FieldTable<R> table = FieldTable<R>()
        .add(QStringLiteral("source"), &R::source)
        .add(QStringLiteral("vCenter"), &R::vCenter)
        .add(QStringLiteral("vHigh"), &R::vHigh);
    return table;
}

} // namespace

AuxXfrmState::AuxXfrmState(quint8 src, qint32 center, qint32 high)
    : source(src), vCenter(center), vHigh(high)
{
}

AuxXfrmState::AuxXfrmState(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject AuxXfrmState::toJson() const
{
    return fields().toJson(*this);
}

bool AuxXfrmState::operator==(const AuxXfrmState& other) const
{
    return fields().equal(*this, other);
}
