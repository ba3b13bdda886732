#pragma once

#include "ui/devices/HostInterface.h"

#include <QStringList>
#include <QVector>

// The subnet prefixes offered for a first scan: one /24 prefix per IPv4
// address of the PC's real, running interfaces.
class HostSubnets
{
public:
    // Loopback and virtual interfaces: by type, or by the Linux name prefixes
    // of virtual adapters (docker, virbr, vmnet, veth, lo).
    static bool isVirtual(const HostInterface& interface);
    // The first three parts of each usable IPv4 address, each prefix once, in
    // interface and address order. Skipped: interfaces not running, loopback,
    // point-to-point, virtual or with "VMnet" in their user-visible name;
    // addresses that are not IPv4, 127.0.0.1 and those without a netmask.
    static QStringList defaultSubnets(const QVector<HostInterface>& interfaces);
};
