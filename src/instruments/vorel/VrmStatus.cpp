#include "instruments/vorel/VrmStatus.h"

#include "core/FieldTable.h"
#include "instruments/vorel/VorelByteFields.h"

namespace {

const FieldTable<VrmStatus>& fields()
{
    using R = VrmStatus;
    static const FieldTable<R> table = FieldTable<R>()
        .add<quint8>(QStringLiteral("addr"), &R::addr, &VorelByteFields::readLowByte<quint8>)
        .add<VorelMeterState>(QStringLiteral("meterConnected"), &R::meterConnected,
                              &VorelByteFields::readByteEnum<VorelMeterState>)
        .add(QStringLiteral("releasePressed"), &R::releasePressed)
        .add<quint8>(QStringLiteral("socketForm"), &R::socketForm,
                     &VorelByteFields::readLowByte<quint8>)
        .add(QStringLiteral("disconnectMode"), &R::disconnectMode)
        .add(QStringLiteral("plcMode"), &R::plcMode)
        .add(QStringLiteral("currentModes"), &R::currentModes)
        .add<quint8>(QStringLiteral("ampXfrmSorP"), &R::ampXfrmSorP,
                     &VorelByteFields::readByteEnum<quint8>)
        .add(QStringLiteral("auxXfrmEnabled"), &R::auxXfrmEnabled);
    return table;
}

} // namespace

VrmStatus::VrmStatus(quint8 address) : addr(address) {}

VrmStatus::VrmStatus(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject VrmStatus::toJson() const
{
    return fields().toJson(*this);
}

bool VrmStatus::operator==(const VrmStatus& other) const
{
    return fields().equal(*this, other);
}
