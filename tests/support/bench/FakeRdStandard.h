#pragma once

#include "support/bench/PtyPeer.h"

#include <QByteArray>
#include <QVector>

#include <functional>
#include <mutex>

// An RD reference standard on a pseudo-terminal, served from its own
// thread. It splits what it receives into request packets, records them and
// answers each with the reply its handler gives (default: an
// acknowledgement); the reply may be late, split or preceded by noise
// through the peer. Builders make the standard's reply packets.
class FakeRdStandard
{
public:
    struct Request
    {
        quint8 start = 0;
        quint8 type = 0;
        QByteArray payload;
        bool checksumOk = false;
    };
    // Returns the reply bytes (empty: silence); may use peer() for late or
    // split replies.
    using Handler = std::function<QByteArray(const Request& request)>;

    bool open();
    QString portPath() const { return link.portPath(); }
    PtyPeer& peer() { return link; }

    void setHandler(Handler handler);
    QVector<Request> requests() const;

    static QByteArray packet(quint8 start, quint8 type, const QByteArray& payload);
    static QByteArray ack(quint8 type, quint8 start = 0xA3);
    static QByteArray data(quint8 type, const QByteArray& payload, quint8 start = 0xA6);
    static QByteArray wait(quint8 type, quint16 ms);
    static QByteArray error(quint8 type, quint8 first, quint8 second);

private:
    void onBytes(const QByteArray& bytes);

    mutable std::mutex lock;
    Handler handler;
    QByteArray pending;
    QVector<Request> received;
    // Last, so that it is destroyed first: its thread, which calls the
    // handler, ends before the members the handler uses go.
    PtyPeer link;
};
