/*
 * Keeps for each host the time of its last cut and the wait that followed from it; the queries
 * compare both with the clock, so no timer runs.
 */
#include "app/ReconnectBackoff.h"

#include <QElapsedTimer>

#include <memory>

ReconnectBackoff::ReconnectBackoff()
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    now = [clock]() { return clock->elapsed(); };
}

void ReconnectBackoff::setClock(Clock clock)
{
    now = std::move(clock);
    // Times taken from the old clock mean nothing on the new one.
    hosts.clear();
}

void ReconnectBackoff::setIntervals(qint64 first, qint64 most)
{
    firstMs = qMax<qint64>(1, first);
    mostMs = qMax(firstMs, most);
}

qint64 ReconnectBackoff::noteFlood(const QString& host)
{
    const qint64 t = now();
    Entry& entry = hosts[host];
    // With the default intervals the waits run 5, 10, 20 s up to 300 s; a gap of more than 600 s
    // restarts at 5 s.
    const bool quietSince = entry.waitMs == 0 || t - entry.lastCutMs > 2 * mostMs;
    entry.waitMs = quietSince ? firstMs : qMin(mostMs, entry.waitMs * 2);
    entry.lastCutMs = t;
    return entry.waitMs;
}

bool ReconnectBackoff::mayConnect(const QString& host) const
{
    return remainingMs(host) == 0;
}

qint64 ReconnectBackoff::remainingMs(const QString& host) const
{
    const auto it = hosts.constFind(host);
    if (it == hosts.constEnd())
        return 0;
    return qMax<qint64>(0, it->lastCutMs + it->waitMs - now());
}
