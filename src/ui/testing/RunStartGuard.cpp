#include "ui/testing/RunStartGuard.h"

bool RunStartGuard::mayStart(const DeviceId& id) const
{
    const auto it = entries.constFind(id);
    if (it == entries.constEnd())
        return true;
    return !it->inFlight && it->since.hasExpired(settle);
}

void RunStartGuard::started(const DeviceId& id)
{
    Entry entry;
    entry.since.start();
    entries.insert(id, entry);
}

void RunStartGuard::finished(const DeviceId& id, bool succeeded)
{
    auto it = entries.find(id);
    if (it == entries.end())
        return;
    if (!succeeded) {
        entries.erase(it);
        return;
    }
    it->inFlight = false;
    it->since.start();
}

void RunStartGuard::statusSeen(const DeviceId& id, bool running)
{
    auto it = entries.find(id);
    if (it == entries.end())
        return;
    if (running && !it->inFlight)
        entries.erase(it);
    else if (!it->inFlight && it->since.hasExpired(settle))
        entries.erase(it);
}
