#include "instruments/types/SerialMcDeviceInfo.h"

#include "core/FieldTable.h"

namespace {

void readVersion(const QJsonValue& value, Version& target)
{
    target = Version::fromJson(value);
}

const FieldTable<SerialMcDeviceInfo>& table()
{
    using D = SerialMcDeviceInfo;
    static const FieldTable<D> t = FieldTable<D>()
                                       .add("addr", &D::addr)
                                       .add<Version>("bootLoaderVersion", &D::bootLoaderVersion, readVersion)
                                       .add("bootLoaderSwName", &D::bootLoaderSwName)
                                       .add<Version>("mainAppVersion", &D::mainAppVersion, readVersion)
                                       .add("mainAppSwName", &D::mainAppSwName)
                                       .add("partNumber", &D::partNumber)
                                       .add("serialNumber", &D::serialNumber)
                                       .add<Version>("runningAppVersion", &D::runningAppVersion, readVersion)
                                       .add("runningAppSwName", &D::runningAppSwName);
    return t;
}

} // namespace

SerialMcDeviceInfo::SerialMcDeviceInfo(quint8 address)
    : addr(address)
{
}

SerialMcDeviceInfo::SerialMcDeviceInfo(const QJsonValue& value)
{
    table().read(value, *this);
}

QJsonObject SerialMcDeviceInfo::toJson() const
{
    return table().toJson(*this);
}

bool SerialMcDeviceInfo::operator==(const SerialMcDeviceInfo& other) const
{
    return table().equal(*this, other);
}
