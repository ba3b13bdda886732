#pragma once

#include "ui/devices/HostInterface.h"

#include <QVector>

// Where the scan popup takes the PC's interfaces from. The default reads
// QNetworkInterface::allInterfaces(); tests set their own source.
class HostInterfaceSource
{
public:
    virtual ~HostInterfaceSource();
    virtual QVector<HostInterface> interfaces() const;

    // The source set, else the default.
    static const HostInterfaceSource& instance();
    // Not owned; the caller keeps it alive until it is reset. Returns the
    // source set before (nullptr for the default).
    static const HostInterfaceSource* setInstance(const HostInterfaceSource* source);
};
