#pragma once

#include "app/DeviceId.h"

#include <QMap>

#include <functional>

// Keeps one start per instrument: from the moment a start's requests are
// sent until a status shows the instrument running, another start for it
// is refused. A run that no status catches (over before the next status)
// frees the instrument after settleMs.
class RunStartGuard
{
public:
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;

    explicit RunStartGuard(int settleMs = 10000);

    void setSettleMs(int ms) { settle = ms; }
    void setClock(Clock msClock) { clock = std::move(msClock); }

    // False while a start of this instrument is in flight or its run is
    // not yet reported.
    bool mayStart(const DeviceId& id) const;
    void started(const DeviceId& id);
    // The start's requests ended; a failed one frees the instrument at once.
    void finished(const DeviceId& id, bool succeeded);
    // A status of the instrument: running frees it.
    void statusSeen(const DeviceId& id, bool running);
    bool awaitingAny() const { return !entries.isEmpty(); }

private:
    struct Entry
    {
        bool inFlight = true;
        qint64 since = 0;
    };
    bool settled(const Entry& entry) const { return clock() - entry.since > settle; }

    QMap<DeviceId, Entry> entries;
    int settle;
    Clock clock;
};
