#pragma once

#include <QNetworkInterface>
#include <QString>
#include <QVector>

// What the scan popup reads of one network interface of the PC, as a plain
// value so that tests can make up interfaces.
struct HostInterface
{
    struct Address
    {
        QString ip;      // address text
        bool ipv4 = false;
        QString netmask; // text form; empty when unknown
    };

    QString name;              // system name ("eth0", "docker0")
    QString humanReadableName; // user-visible name ("VMnet8" on some systems)
    QNetworkInterface::InterfaceType type = QNetworkInterface::Unknown;
    bool running = false;
    bool loopback = false;
    bool pointToPoint = false;
    QVector<Address> addresses;

    static HostInterface fromNetworkInterface(const QNetworkInterface& interface);
};
