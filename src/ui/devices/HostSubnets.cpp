#include "ui/devices/HostSubnets.h"

bool HostSubnets::isVirtual(const HostInterface& interface)
{
    if (interface.type == QNetworkInterface::Virtual || interface.type == QNetworkInterface::Loopback)
        return true;
    static const char* const prefixes[] = {"docker", "virbr", "vmnet", "veth", "lo"};
    for (const char* prefix : prefixes) {
        if (interface.name.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

QStringList HostSubnets::defaultSubnets(const QVector<HostInterface>& interfaces)
{
    QStringList subnets;
    for (const HostInterface& interface : interfaces) {
        if (!interface.running || interface.loopback || interface.pointToPoint || isVirtual(interface)
            || interface.humanReadableName.contains(QLatin1String("VMnet")))
            continue;
        for (const HostInterface::Address& address : interface.addresses) {
            if (!address.ipv4 || address.ip == QLatin1String("127.0.0.1") || address.netmask.isEmpty())
                continue;
            QStringList parts = address.ip.split(QLatin1Char('.'));
            if (parts.size() != 4)
                continue;
            parts.removeLast();
            const QString prefix = parts.join(QLatin1Char('.'));
            if (!subnets.contains(prefix))
                subnets << prefix;
        }
    }
    return subnets;
}
