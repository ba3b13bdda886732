/*
 * Answers packets on the master side of a pseudo-terminal, driven by a socket notifier in the
 * owning thread's event loop. onReadable() drains the descriptor, feeds the parser, records each
 * frame and writes the reply before taking the next. open() must succeed before portPath() is of
 * use.
 */
#include "support/bench/FakePulseBoard.h"

#include "support/bench/BppWire.h"
#include "support/bench/RawPty.h"

#include <QSocketNotifier>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

FakePulseBoard::FakePulseBoard(QObject* parent)
    : QObject(parent)
{
}

FakePulseBoard::~FakePulseBoard()
{
    // The notifier goes first, so that it never watches a closed descriptor.
    delete notifier;
    if (masterFd >= 0)
        ::close(masterFd);
    if (slaveFd >= 0)
        ::close(slaveFd);
}

bool FakePulseBoard::open()
{
    if (masterFd >= 0)
        return true;
    if (!RawPty::open(&masterFd, &slaveFd, &slavePath)) {
        // Back to -1, so a later open() tries again and the destructor closes nothing.
        masterFd = slaveFd = -1;
        return false;
    }
    notifier = new QSocketNotifier(masterFd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &FakePulseBoard::onReadable);
    return true;
}

bool FakePulseBoard::waitForRequests(int count, int timeoutMs) const
{
    return QTest::qWaitFor([&]() { return received.size() >= count; }, timeoutMs);
}

void FakePulseBoard::onReadable()
{
    char chunk[4096];
    QByteArray bytes;
    for (;;) {
        // The loop ends on 0 or an error, so it relies on masterFd being non-blocking; otherwise
        // the read after the last byte would stall the thread.
        const ssize_t n = ::read(masterFd, chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes.append(chunk, static_cast<int>(n));
    }
    for (const Frame& frame : parser.feed(bytes)) {
        received.append(frame);
        const QByteArray reply = respond ? respond(frame) : BppWire::ack(frame.header);
        const char* p = reply.constData();
        qint64 left = reply.size();
        while (left > 0) {
            const ssize_t n = ::write(masterFd, p, static_cast<size_t>(left));
            // The terminal's buffer is full: the same bytes are tried again after a pause. Any
            // other failure drops the rest of the reply.
            if (n < 0 && errno == EAGAIN) {
                QThread::msleep(1);
                continue;
            }
            if (n <= 0)
                break;
            p += n;
            left -= n;
        }
    }
}
