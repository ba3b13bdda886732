/*
 * Simulates several addressed supplies sharing one serial line. onBytes() runs on the link's
 * thread, cuts the input at each CR, tracks the selected address and logs the command; then the
 * handler, the silent set and the scripted replies are consulted in that order. One mutex guards
 * the state shared with the setters and readers.
 */
#include "support/bench/FakeLambdaBus.h"

bool FakeLambdaBus::open()
{
    return link.open([this](const QByteArray& bytes) { onBytes(bytes); });
}

void FakeLambdaBus::setSilent(int address)
{
    std::lock_guard<std::mutex> guard(lock);
    silent.insert(address);
}

void FakeLambdaBus::setReply(int address, const QByteArray& command, const QByteArray& reply)
{
    std::lock_guard<std::mutex> guard(lock);
    replies.insert(qMakePair(address, command), reply);
}

void FakeLambdaBus::setHandler(Handler h)
{
    std::lock_guard<std::mutex> guard(lock);
    handler = std::move(h);
}

QVector<FakeLambdaBus::Entry> FakeLambdaBus::entries() const
{
    std::lock_guard<std::mutex> guard(lock);
    return log;
}

QVector<QByteArray> FakeLambdaBus::lines() const
{
    QVector<QByteArray> list;
    for (const Entry& e : entries())
        list.append(e.second);
    return list;
}

void FakeLambdaBus::onBytes(const QByteArray& bytes)
{
    std::unique_lock<std::mutex> guard(lock);
    pending += bytes;
    int end = -1;
    while ((end = pending.indexOf('\r')) >= 0) {
        const QByteArray line = pending.left(end);
        pending.remove(0, end + 1);
        // The selection changes before the line is logged, so "ADR 6" is itself recorded and
        // answered under address 6.
        if (line.startsWith("ADR "))
            selected = line.mid(4).toInt();
        log.append(qMakePair(selected, line));
        // The handler runs unlocked so that it can call this object's setters and readers without
        // deadlock. Both values are copied first, since a setter may replace the handler
        // meanwhile.
        const Handler h = handler;
        const int address = selected;
        guard.unlock();
        const bool handled = h && h(address, line, link);
        guard.lock();
        if (handled || silent.contains(address))
            continue;
        QByteArray reply = "OK\r";
        for (auto it = replies.cbegin(); it != replies.cend(); ++it) {
            if (it.key().first == address && line.startsWith(it.key().second))
                reply = it.value();
        }
        link.send(reply);
    }
}
