#pragma once

#include <QString>
#include <QStringList>

// The entries of the scan lists: single IPv4 addresses ("192.168.1.123")
// and subnet prefixes of three parts ("192.168.200"), the patterns that the
// entry field lets through, the checks of a finished entry and the
// addresses a subnet scan probes.
class ScanEntryRules
{
public:
    // "^octet\.octet\.octet\.octet$" or with three octets; an octet is 0-255
    // of one to three digits, leading zeros allowed.
    static QString ipPattern();
    static QString subnetPattern();

    // Parses as an IPv4 address and has exactly four dotted parts.
    static bool isValidIp(const QString& entry);
    // Exactly three dotted parts, each a decimal number from 0 to 254.
    static bool isValidSubnet(const QString& entry);

    // prefix.0 to prefix.254 for each prefix, in list order.
    static QStringList expandSubnets(const QStringList& subnets);
    static constexpr int AddressesPerSubnet = 255;
};
