#pragma once

#include <QHash>
#include <QString>

#include <functional>

// When a host may be connected again after it was cut off for flooding: the
// wait doubles with every cut (first, 2 x first, ... up to the most), and a
// host that stayed quiet for twice the longest wait starts again from the
// first.
class ReconnectBackoff
{
public:
    static constexpr qint64 defaultFirstMs = 5000;
    static constexpr qint64 defaultMostMs = 5 * 60 * 1000;

    using Clock = std::function<qint64()>; // milliseconds, never decreasing

    ReconnectBackoff();

    void setClock(Clock clock);
    void setIntervals(qint64 firstMs, qint64 mostMs);

    // Records a cut of `host`; returns the wait before the next connection.
    qint64 noteFlood(const QString& host);
    bool mayConnect(const QString& host) const;
    // The time left before `host` may be connected (0 when it may).
    qint64 remainingMs(const QString& host) const;

private:
    struct Entry
    {
        qint64 lastCutMs = 0;
        qint64 waitMs = 0;
    };

    Clock now;
    qint64 firstMs = defaultFirstMs;
    qint64 mostMs = defaultMostMs;
    QHash<QString, Entry> hosts;
};
