/*
 * Cuts the byte stream from the link into request packets and answers them. open() hooks onBytes()
 * to the link, whose thread then gathers input in pending, takes whole packets off its front,
 * checks and records them, and gets each answer from the handler or from ack(). The reply builders
 * all end in sealed(), which appends the same sum that onBytes() verifies. The mutex guards the
 * handler, the record and the partial input, which the link's thread shares with callers.
 */
#include "support/bench/FakeRdStandard.h"

namespace {

quint16 sum(const QByteArray& bytes)
{
    // Wraps modulo 65536. The cast to quint8 keeps bytes from 0x80 up from being added as negative
    // numbers.
    quint16 total = 0;
    for (char c : bytes)
        total = static_cast<quint16>(total + static_cast<quint8>(c));
    return total;
}

QByteArray sealed(QByteArray bytes)
{
    const quint16 total = sum(bytes);
    bytes.append(static_cast<char>(total >> 8));
    bytes.append(static_cast<char>(total & 0xFF));
    return bytes;
}

} // namespace

bool FakeRdStandard::open()
{
    return link.open([this](const QByteArray& bytes) { onBytes(bytes); });
}

void FakeRdStandard::setHandler(Handler h)
{
    std::lock_guard<std::mutex> guard(lock);
    handler = std::move(h);
}

QVector<FakeRdStandard::Request> FakeRdStandard::requests() const
{
    std::lock_guard<std::mutex> guard(lock);
    return received;
}

QByteArray FakeRdStandard::packet(quint8 start, quint8 type, const QByteArray& payload)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(start));
    bytes.append(static_cast<char>(type));
    bytes.append(static_cast<char>(payload.size() >> 8));
    bytes.append(static_cast<char>(payload.size() & 0xFF));
    return sealed(bytes + payload);
}

QByteArray FakeRdStandard::ack(quint8 type, quint8 start)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(start));
    bytes.append(static_cast<char>(type));
    return sealed(bytes);
}

QByteArray FakeRdStandard::data(quint8 type, const QByteArray& payload, quint8 start)
{
    return packet(start, type, payload);
}

QByteArray FakeRdStandard::wait(quint8 type, quint16 ms)
{
    QByteArray delay;
    delay.append(static_cast<char>(ms >> 8));
    delay.append(static_cast<char>(ms & 0xFF));
    return packet(0xAC, type, delay);
}

QByteArray FakeRdStandard::error(quint8 type, quint8 first, quint8 second)
{
    QByteArray code;
    code.append(static_cast<char>(first));
    code.append(static_cast<char>(second));
    return packet(0xA9, type, code);
}

void FakeRdStandard::onBytes(const QByteArray& bytes)
{
    QByteArray out;
    std::unique_lock<std::mutex> guard(lock);
    pending += bytes;
    while (pending.size() >= 6) {
        // Bytes 2 and 3 give the payload length, high byte first; header and sum add 6. With 00 02
        // the packet has 8 bytes, and a shorter rest waits in pending for the next call.
        const int n = (static_cast<quint8>(pending[2]) << 8) | static_cast<quint8>(pending[3]);
        if (pending.size() < n + 6)
            break;
        const QByteArray whole = pending.left(n + 6);
        pending.remove(0, n + 6);
        Request request;
        request.start = static_cast<quint8>(whole[0]);
        request.type = static_cast<quint8>(whole[1]);
        request.payload = whole.mid(4, n);
        const quint16 got = static_cast<quint16>((static_cast<quint8>(whole[n + 4]) << 8)
                                                 | static_cast<quint8>(whole[n + 5]));
        request.checksumOk = got == sum(whole.left(n + 4));
        received.append(request);
        const Handler h = handler;
        // Unlocked during the call, so that a handler can use requests() or setHandler() without
        // deadlocking. The copy h stays valid if the handler is replaced meanwhile.
        guard.unlock();
        out += h ? h(request) : ack(request.type);
        guard.lock();
    }
    guard.unlock();
    if (!out.isEmpty())
        link.send(out);
}
