#pragma once

#include <QJsonValue>
#include <QMetaType>
#include <QString>

// An instrument's IPv4 setting: the address (a.b.c.d held as
// a << 24 | b << 16 | c << 8 | d) and whether it comes from DHCP. The three
// bytes after the flag are always zero so values compare byte for byte.
class NetworkInfo
{
public:
    NetworkInfo() = default;
    NetworkInfo(quint8 a, quint8 b, quint8 c, quint8 d, bool dhcp);
    NetworkInfo(quint32 ipv4Address, bool dhcp);
    // Same as fromJson.
    explicit NetworkInfo(const QJsonValue& value);

    quint32 toIPv4Address() const { return ipAddress; }

    // {"ipAddress": dotted text, "DHCP": bool}
    QJsonValue toJsonValue() const;
    // A JSON string: its address, DHCP false. An object: "ipAddress" (text)
    // and "DHCP" (bool). Anything else: 0.0.0.0, DHCP false.
    static NetworkInfo fromJson(const QJsonValue& value);

    bool operator==(const NetworkInfo& o) const { return ipAddress == o.ipAddress && DHCP == o.DHCP; }
    bool operator!=(const NetworkInfo& o) const { return !(*this == o); }

    quint32 ipAddress = 0;
    bool DHCP = false;

private:
    // Never read: the value's last three bytes, kept zero.
    [[maybe_unused]] quint8 reserved_[3] = {0, 0, 0};
};

// "%1.%2.%3.%4", most significant octet first.
QString ipToString(const NetworkInfo& info);
QString ipToString(quint32 ipv4Address);
// The whole text must be a dotted address with every part at most 255, else
// the address is 0.0.0.0; DHCP is the flag given either way.
NetworkInfo ipFromString(const QString& text, bool dhcp = false);

Q_DECLARE_METATYPE(NetworkInfo)
