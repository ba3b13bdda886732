/*
 * Serves the master end of a pseudo-terminal from a worker thread. open() gets the pair and starts
 * run(), which loops over three steps: write the queued chunks that are due, write the stream
 * pattern, then read the input, log it and pass it to the handler. send() only queues, so a
 * handler can call it from the worker itself. The mutex guards the queue, counters, log and
 * pattern, and the destructor joins the thread before it closes the descriptors the thread uses.
 */
#include "support/bench/PtyPeer.h"

#include "support/bench/RawPty.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

PtyPeer::~PtyPeer()
{
    stopping = true;
    if (worker.joinable())
        worker.join();
    if (masterFd >= 0)
        ::close(masterFd);
    if (slaveFd >= 0)
        ::close(slaveFd);
}

bool PtyPeer::open(Handler h)
{
    // A second call keeps the running thread and the first handler; assigning to a std::thread
    // that is still joinable would terminate the program.
    if (masterFd >= 0)
        return true;
    if (!RawPty::open(&masterFd, &slaveFd, &slavePath)) {
        masterFd = slaveFd = -1;
        return false;
    }
    handler = std::move(h);
    worker = std::thread([this]() { run(); });
    return true;
}

void PtyPeer::send(const QByteArray& bytes, int delayMs)
{
    std::lock_guard<std::mutex> guard(lock);
    const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    // Stable: equal due times keep their order.
    auto at = std::upper_bound(pending.begin(), pending.end(), due,
                               [](const auto& t, const Pending& p) { return t < p.due; });
    pending.insert(at, Pending{due, bytes});
    ++sends;
}

void PtyPeer::setStream(const QByteArray& pattern)
{
    std::lock_guard<std::mutex> guard(lock);
    stream = pattern;
}

QByteArray PtyPeer::received() const
{
    std::lock_guard<std::mutex> guard(lock);
    return log;
}

void PtyPeer::clearReceived()
{
    std::lock_guard<std::mutex> guard(lock);
    log.clear();
}

bool PtyPeer::waitForSent(int timeoutMs) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(lock);
            // Compares calls of send(), not bytes, and counts delayed ones too: a chunk sent with
            // a delay of 500 ms holds this back at least that long.
            if (written == sends)
                return true;
        }
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool PtyPeer::waitForReceived(int size, int timeoutMs) const
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (received().size() < size) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void PtyPeer::writeAll(const QByteArray& bytes, bool dropWhenFull)
{
    const char* p = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0 && !stopping) {
        const ssize_t n = ::write(masterFd, p, static_cast<size_t>(left));
        // EAGAIN means the buffer is full. A queued chunk retries until it fits or stopping is
        // set; the stream pattern gives up its remainder, so that run() gets on to reading.
        if (n < 0 && errno == EAGAIN) {
            if (dropWhenFull)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (n <= 0)
            return;
        p += n;
        left -= n;
    }
}

void PtyPeer::run()
{
    char chunk[4096];
    while (!stopping) {
        QByteArray noise;
        std::vector<QByteArray> due;
        {
            std::lock_guard<std::mutex> guard(lock);
            noise = stream;
            const auto now = std::chrono::steady_clock::now();
            // The queue is sorted by due time, so the first chunk not yet due ends the loop.
            // Writing happens after the lock is released, so a slow reader does not hold up
            // send().
            while (!pending.empty() && pending.front().due <= now) {
                due.push_back(pending.front().bytes);
                pending.erase(pending.begin());
            }
        }
        for (const QByteArray& bytes : due) {
            writeAll(bytes, false);
            std::lock_guard<std::mutex> guard(lock);
            ++written;
        }
        if (!noise.isEmpty())
            writeAll(noise, true);

        pollfd fd{masterFd, POLLIN, 0};
        if (::poll(&fd, 1, 1) <= 0 || !(fd.revents & POLLIN))
            continue;
        QByteArray bytes;
        for (;;) {
            const ssize_t n = ::read(masterFd, chunk, sizeof chunk);
            if (n <= 0)
                break;
            bytes.append(chunk, static_cast<int>(n));
        }
        if (bytes.isEmpty())
            continue;
        {
            std::lock_guard<std::mutex> guard(lock);
            log.append(bytes);
        }
        // Called without the lock, which send() and received() take.
        if (handler)
            handler(bytes);
    }
}
