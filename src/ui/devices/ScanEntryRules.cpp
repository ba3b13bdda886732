#include "ui/devices/ScanEntryRules.h"

#include <QAbstractSocket>
#include <QHostAddress>

namespace {

QString dottedOctets(int count)
{
    const QString octet = QStringLiteral("(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << octet;
    return QStringLiteral("^") + parts.join(QStringLiteral("\\.")) + QStringLiteral("$");
}

} // namespace

QString ScanEntryRules::ipPattern()
{
    return dottedOctets(4);
}

QString ScanEntryRules::subnetPattern()
{
    return dottedOctets(3);
}

bool ScanEntryRules::isValidIp(const QString& entry)
{
    QHostAddress address;
    if (!address.setAddress(entry) || address.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    return entry.split(QLatin1Char('.')).size() == 4;
}

bool ScanEntryRules::isValidSubnet(const QString& entry)
{
    const QStringList parts = entry.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        bool ok = false;
        const int value = part.toInt(&ok, 10);
        if (!ok || value < 0 || value > 254)
            return false;
    }
    return true;
}

QStringList ScanEntryRules::expandSubnets(const QStringList& subnets)
{
    QStringList addresses;
    addresses.reserve(subnets.size() * AddressesPerSubnet);
    for (const QString& prefix : subnets) {
        for (int n = 0; n < AddressesPerSubnet; ++n)
            addresses << prefix + QLatin1Char('.') + QString::number(n);
    }
    return addresses;
}
