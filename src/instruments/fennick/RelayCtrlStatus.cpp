#include "instruments/fennick/RelayCtrlStatus.h"

#include "core/FieldTable.h"
#include "instruments/fennick/FennickJson.h"

namespace {

const FieldTable<RelayCtrlStatus>& table()
{
    using D = RelayCtrlStatus;
    using fennick_json::readWrapped;
    static const FieldTable<D> t = FieldTable<D>()
                                       .add<quint8>("ratioMode", &D::ratioMode, readWrapped<quint8>)
                                       .add("tickCnt", &D::tickCnt)
                                       .add<quint8>("boardRevLevel", &D::boardRevLevel, readWrapped<quint8>)
                                       .add<qint32>("lastErrCode", &D::lastErrCode, readWrapped<qint32>)
                                       .add("rlyStatus", &D::rlyStatus);
    return t;
}

} // namespace

RelayCtrlStatus::RelayCtrlStatus(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject RelayCtrlStatus::toJson() const
{
    return table().toJson(*this);
}

bool RelayCtrlStatus::operator==(const RelayCtrlStatus& other) const
{
    return table().equal(*this, other);
}

void RelayCtrlStatus::setRelay(int index, bool on)
{
    if (index < 0 || index >= relayCount)
        return;
    const quint64 bit = quint64(1) << index;
    rlyStatus = on ? (rlyStatus | bit) : (rlyStatus & ~bit);
}

bool RelayCtrlStatus::isRelayOn(int index) const
{
    if (index < 0 || index >= relayCount)
        return false;
    return (rlyStatus >> index) & 1u;
}
