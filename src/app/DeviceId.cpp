/*
 * Gives an instrument's identity its JSON form, its equality and its order as a map key. One field
 * table serves reading, writing and comparing, so a field added there takes part in all three.
 * Ordering bypasses the table and compares parsed addresses.
 */
#include "app/DeviceId.h"

#include "core/FieldTable.h"

namespace {

const FieldTable<DeviceId>& fields()
{
    using R = DeviceId;
    // Built on the first call and then shared. The type needs its own functions because JSON holds
    // it as a name.
    static const FieldTable<R> table = FieldTable<R>()
        .custom(
            QStringLiteral("deviceType"), [](const R& d) { return deviceTypeToJson(d.deviceType); },
            [](const QJsonValue& v, R& d) { deviceTypeFromJson(v, d.deviceType); },
            [](const R& a, const R& b) { return a.deviceType == b.deviceType; })
        .add(QStringLiteral("deviceModel"), &R::deviceModel)
        .add(QStringLiteral("deviceSerial"), &R::deviceSerial)
        .add(QStringLiteral("deviceIp"), &R::deviceIp);
    return table;
}

} // namespace

DeviceId::DeviceId(OrvaneDevice::ORVANE_DEVICE_TYPE type, const QString& model, const QString& serial,
                   const QString& ip)
    : deviceType(type), deviceModel(model), deviceSerial(serial), deviceIp(ip)
{
}

DeviceId::DeviceId(const QJsonValue& value)
{
    fields().read(value, *this);
}

QJsonObject DeviceId::toJson() const
{
    return fields().toJson(*this);
}

bool DeviceId::operator==(const DeviceId& other) const
{
    return fields().equal(*this, other);
}

bool DeviceId::operator<(const DeviceId& other) const
{
    return ipv4Value(deviceIp) < ipv4Value(other.deviceIp);
}

quint32 DeviceId::ipv4Value(const QString& text)
{
    // Parsed by hand: map look-ups parse both keys on every comparison.
    // Same results as matching ^(\d{1,3})\.(\d{1,3})\.(\d{1,3})\.(\d{1,3})$,
    // whose end anchor also matches before one final line break.
    const QChar* c = text.constData();
    int length = text.size();
    if (length > 0 && c[length - 1] == QLatin1Char('\n'))
        --length;
    if (length < 7 || length > 15)
        return 0;

    quint32 address = 0;
    int pos = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (pos >= length || c[pos] != QLatin1Char('.'))
                return 0;
            ++pos;
        }
        uint value = 0;
        int digits = 0;
        // Reading up to a fourth digit lets the check below reject it, and keeps value from
        // overflowing.
        while (pos < length && digits < 4) {
            const ushort u = c[pos].unicode();
            if (u < '0' || u > '9')
                break;
            value = value * 10 + (u - '0');
            ++digits;
            ++pos;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return 0;
        address = (address << 8) | value;
    }
    return pos == length ? address : 0;
}

void DeviceId::registerMetaType()
{
    qRegisterMetaType<DeviceId>("DeviceId");
}
