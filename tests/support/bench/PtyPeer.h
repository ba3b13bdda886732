#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The instrument's end of a pseudo-terminal, served by a thread of its own
// so that drivers that block their thread can talk to it. The driver opens
// portPath() as its serial port. Every received byte is recorded and handed
// to the handler (in the peer's thread); replies go out with send(), now or
// after a delay, and a noise pattern can be streamed without pause.
class PtyPeer
{
public:
    using Handler = std::function<void(const QByteArray& bytes)>;

    PtyPeer() = default;
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    // Opens the pair and starts the thread; false when the system has none.
    bool open(Handler handler);
    QString portPath() const { return slavePath; }

    // Thread-safe. Bytes with a delay go out in the order of their due time.
    void send(const QByteArray& bytes, int delayMs = 0);
    // Writes `pattern` again and again while it is not empty.
    void setStream(const QByteArray& pattern);

    QByteArray received() const;
    void clearReceived();
    bool waitForReceived(int size, int timeoutMs = 5000) const;
    // True once everything given to send() so far has been written.
    bool waitForSent(int timeoutMs = 5000) const;

private:
    struct Pending
    {
        std::chrono::steady_clock::time_point due;
        QByteArray bytes;
    };

    void run();
    void writeAll(const QByteArray& bytes, bool dropWhenFull);

    int masterFd = -1;
    int slaveFd = -1;
    QString slavePath;
    Handler handler;
    std::thread worker;
    std::atomic<bool> stopping{false};
    mutable std::mutex lock;
    std::vector<Pending> pending;
    // Calls of send(), and those of them written out.
    quint64 sends = 0;
    quint64 written = 0;
    QByteArray log;
    QByteArray stream;
};
