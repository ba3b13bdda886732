#include "ui/devices/HostInterface.h"

#include <QNetworkAddressEntry>

HostInterface HostInterface::fromNetworkInterface(const QNetworkInterface& interface)
{
    HostInterface out;
    out.name = interface.name();
    out.humanReadableName = interface.humanReadableName();
    out.type = interface.type();
    const QNetworkInterface::InterfaceFlags flags = interface.flags();
    out.running = flags.testFlag(QNetworkInterface::IsRunning);
    out.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
    out.pointToPoint = flags.testFlag(QNetworkInterface::IsPointToPoint);
    const QList<QNetworkAddressEntry> entries = interface.addressEntries();
    for (const QNetworkAddressEntry& entry : entries) {
        Address address;
        address.ip = entry.ip().toString();
        address.ipv4 = entry.ip().protocol() == QAbstractSocket::IPv4Protocol;
        address.netmask = entry.netmask().isNull() ? QString() : entry.netmask().toString();
        out.addresses.append(address);
    }
    return out;
}
