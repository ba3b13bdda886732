#include "ui/devices/HostInterfaceSource.h"

namespace {
const HostInterfaceSource* current = nullptr;
}

HostInterfaceSource::~HostInterfaceSource() = default;

QVector<HostInterface> HostInterfaceSource::interfaces() const
{
    QVector<HostInterface> out;
    const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& interface : all)
        out.append(HostInterface::fromNetworkInterface(interface));
    return out;
}

const HostInterfaceSource& HostInterfaceSource::instance()
{
    static const HostInterfaceSource system;
    return current ? *current : system;
}

const HostInterfaceSource* HostInterfaceSource::setInstance(const HostInterfaceSource* source)
{
    const HostInterfaceSource* before = current;
    current = source;
    return before;
}
