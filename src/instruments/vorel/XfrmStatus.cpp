#include "instruments/vorel/XfrmStatus.h"

#include "core/FieldTable.h"
#include "instruments/vorel/VorelByteFields.h"

namespace {

const FieldTable<XfrmStatus>& fields()
{
    using R = XfrmStatus;
    static const FieldTable<R> table = FieldTable<R>()
        .add<quint8>(QStringLiteral("addr"), &R::addr, &VorelByteFields::readLowByte<quint8>)
        .add(QStringLiteral("amplifierXfrmState"), &R::amplifierXfrmState)
        .add(QStringLiteral("auxileryXfrmState"), &R::auxileryXfrmState);
    return table;
}

} // namespace

XfrmStatus::XfrmStatus(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject XfrmStatus::toJson() const
{
    return fields().toJson(*this);
}

bool XfrmStatus::operator==(const XfrmStatus& other) const
{
    return fields().equal(*this, other);
}
