/*
 * Holds one entry per instrument from started until a failure, a running status or a lapsed wait
 * removes it; mayStart reads the entries without changing them.
 */
#include "ui/testing/RunStartGuard.h"

#include <QElapsedTimer>

RunStartGuard::RunStartGuard(int settleMs)
    : settle(settleMs)
    , clock([] {
        QElapsedTimer now;
        now.start();
        return now.msecsSinceReference();
    })
{
}

bool RunStartGuard::mayStart(const DeviceId& id) const
{
    const auto it = entries.constFind(id);
    if (it == entries.constEnd())
        return true;
    // With a wait of 10000 ms, a start is allowed again from 10001 ms.
    return !it->inFlight && settled(*it);
}

void RunStartGuard::started(const DeviceId& id)
{
    Entry entry;
    entry.since = clock();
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
    // The wait counts from the end of the requests, not from their start.
    it->since = clock();
}

void RunStartGuard::statusSeen(const DeviceId& id, bool running)
{
    auto it = entries.find(id);
    if (it == entries.end())
        return;
    // A running status during flight changes nothing; finished has to come first.
    if (running && !it->inFlight)
        entries.erase(it);
    else if (!it->inFlight && settled(*it))
        entries.erase(it);
}
