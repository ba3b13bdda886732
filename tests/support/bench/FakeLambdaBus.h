#pragma once

#include "support/bench/PtyPeer.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QVector>

#include <functional>
#include <mutex>

// Lambda supplies on one line behind a pseudo-terminal, served from their
// own thread. Each CR-terminated command is recorded with the address
// selected when it came ("ADR n" selects n); the selected supply answers
// "OK\r" unless a reply is scripted for it, and a silent address answers
// nothing. A handler can take over any command (and answer late, in
// pieces or not at all through the peer).
class FakeLambdaBus
{
public:
    // (selected address, command line without its CR)
    using Entry = QPair<int, QByteArray>;
    // Returns true when it answered the command itself.
    using Handler = std::function<bool(int address, const QByteArray& line, PtyPeer& peer)>;

    bool open();
    QString portPath() const { return link.portPath(); }
    PtyPeer& peer() { return link; }

    void setSilent(int address);
    // The reply of `address` to commands starting with `command`.
    void setReply(int address, const QByteArray& command, const QByteArray& reply);
    void setHandler(Handler handler);

    QVector<Entry> entries() const;
    QVector<QByteArray> lines() const;

private:
    void onBytes(const QByteArray& bytes);

    mutable std::mutex lock;
    QByteArray pending;
    int selected = -1;
    QSet<int> silent;
    QHash<QPair<int, QByteArray>, QByteArray> replies;
    Handler handler;
    QVector<Entry> log;
    // Last, so that it is destroyed first: its thread, which calls the
    // handler, ends before the members the handler uses go.
    PtyPeer link;
};
