#include "instruments/types/NetworkInfo.h"

#include <QJsonObject>
#include <QRegularExpression>

// Each octet is widened before the shift, because a quint8 would be promoted to signed int and 192
// << 24 does not fit there.
NetworkInfo::NetworkInfo(quint8 a, quint8 b, quint8 c, quint8 d, bool dhcp)
    : ipAddress((quint32(a) << 24) | (quint32(b) << 16) | (quint32(c) << 8) | quint32(d))
    , DHCP(dhcp)
{
}

NetworkInfo::NetworkInfo(quint32 ipv4Address, bool dhcp)
    : ipAddress(ipv4Address)
    , DHCP(dhcp)
{
}

NetworkInfo::NetworkInfo(const QJsonValue& value)
    : NetworkInfo(fromJson(value))
{
}

QJsonValue NetworkInfo::toJsonValue() const
{
    QJsonObject object;
    object.insert(QStringLiteral("ipAddress"), ipToString(*this));
    object.insert(QStringLiteral("DHCP"), DHCP);
    return object;
}

NetworkInfo NetworkInfo::fromJson(const QJsonValue& value)
{
    if (value.isString())
        return ipFromString(value.toString(), false);
    if (!value.isObject())
        return NetworkInfo();
    const QJsonObject object = value.toObject();
    // The two members are judged separately, so a missing address still keeps a DHCP flag of true.
    const QJsonValue dhcp = object.value(QStringLiteral("DHCP"));
    const QJsonValue address = object.value(QStringLiteral("ipAddress"));
    return ipFromString(address.isString() ? address.toString() : QString(),
                        dhcp.isBool() && dhcp.toBool());
}

QString ipToString(quint32 a)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((a >> 24) & 0xFF)
        .arg((a >> 16) & 0xFF)
        .arg((a >> 8) & 0xFF)
        .arg(a & 0xFF);
}

QString ipToString(const NetworkInfo& info)
{
    return ipToString(info.toIPv4Address());
}

NetworkInfo ipFromString(const QString& text, bool dhcp)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    NetworkInfo result(0u, dhcp);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return result;
    quint32 address = 0;
    for (int i = 1; i <= 4; ++i) {
        const uint part = match.captured(i).toUInt();
        if (part > 255)
            return result;
        address = (address << 8) | part;
    }
    result.ipAddress = address;
    return result;
}
