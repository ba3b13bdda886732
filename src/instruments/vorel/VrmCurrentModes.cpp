#include "instruments/vorel/VrmCurrentModes.h"

#include "core/FieldTable.h"
#include "instruments/vorel/VorelByteFields.h"

namespace {

const FieldTable<VrmCurrentModes>& fields()
{
    using R = VrmCurrentModes;
    static const FieldTable<R> table = FieldTable<R>()
        .add<quint8>(QStringLiteral("modeA"), &R::modeA, &VorelByteFields::readLowByte<quint8>)
        .add<quint8>(QStringLiteral("modeB"), &R::modeB, &VorelByteFields::readLowByte<quint8>)
        .add<quint8>(QStringLiteral("modeC"), &R::modeC, &VorelByteFields::readLowByte<quint8>);
    return table;
}

} // namespace

VrmCurrentModes::VrmCurrentModes(quint8 a, quint8 b, quint8 c) : modeA(a), modeB(b), modeC(c) {}

VrmCurrentModes::VrmCurrentModes(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject VrmCurrentModes::toJson() const
{
    return fields().toJson(*this);
}

bool VrmCurrentModes::operator==(const VrmCurrentModes& other) const
{
    return fields().equal(*this, other);
}
