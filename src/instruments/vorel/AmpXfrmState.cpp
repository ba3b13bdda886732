#include "instruments/vorel/AmpXfrmState.h"

#include "core/FieldTable.h"
#include "instruments/vorel/VorelByteFields.h"

namespace {

const FieldTable<AmpXfrmState>& fields()
{
    using R = AmpXfrmState;
    static const FieldTable<R> table = FieldTable<R>()
        .add(QStringLiteral("enabled"), &R::enabled)
        .add<quint8>(QStringLiteral("spVA"), &R::spVA, &VorelByteFields::readLowByte<quint8>)
        .add<quint8>(QStringLiteral("spVB"), &R::spVB, &VorelByteFields::readLowByte<quint8>)
        .add<quint8>(QStringLiteral("spVC"), &R::spVC, &VorelByteFields::readLowByte<quint8>);
    return table;
}

} // namespace

AmpXfrmState::AmpXfrmState(bool on, quint8 a, quint8 b, quint8 c)
    : enabled(on), spVA(a), spVB(b), spVC(c)
{
}

AmpXfrmState::AmpXfrmState(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject AmpXfrmState::toJson() const
{
    return fields().toJson(*this);
}

bool AmpXfrmState::operator==(const AmpXfrmState& other) const
{
    return fields().equal(*this, other);
}
