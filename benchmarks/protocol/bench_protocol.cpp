// Prints figures of the instrument protocol: pipelined request/reply round
// trips per second against the fake instrument on loopback, what a flood of
// big frames nobody asked for costs the guarded connection before it is cut,
// what replies of 16 MiB to a status poll every 200 ms cost it, and the
// throughput of cutting and parsing frames of 1 KiB and 1 MiB.
//
// Every run is bounded in requests and in time and talks only to its own
// loopback address (127.20.200.1, port 1235).

#include "protocol/FrameSplitter.h"
#include "protocol/JsonUnit.h"
#include "support/instrument/FakeInstrument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>

#include <QFile>

#include <cstdio>
#include <time.h>

namespace {

const QString benchAddress = QStringLiteral("127.20.200.1");

// Failed requests count in completed too, so the rate covers both.
struct RoundTrips
{
    int completed = 0;
    int failed = 0;
    qint64 elapsedMs = 0;
};

// Keeps `window` requests in flight until `total` have been answered or
// `limitMs` has passed.
RoundTrips runPipelined(JsonUnit& unit, const QString& type, int window, int total, int limitMs,
                        qint64 maxReplyBytes = JsonUnit::defaultReplyBytes)
{
    RoundTrips stats;
    int sent = 0;
    QEventLoop loop;
    QElapsedTimer clock;
    const QJsonObject request{{QStringLiteral("command"), QStringLiteral("get")},
                              {QStringLiteral("type"), type},
                              {QStringLiteral("n"), 1}};

    // Declared before the reply callback, which captures it by reference, and assigned before the
    // first request goes out. The two call each other: with a window of 16 and a total of 40000,
    // each reply sends one more request until 40000 are sent, the last 16 replies send none, and
    // the last of them ends the loop.
    std::function<void()> sendOne;
    const JsonUnit::ReplyCallback onReply = [&](const ErrorCodeString& result, const QJsonObject&) {
        ++stats.completed;
        if (result.errorCode != 0)
            ++stats.failed;
        // The time limit is looked at when a reply arrives, not in between.
        if (stats.completed >= total || clock.elapsed() > limitMs) {
            loop.quit();
            return;
        }
        // After a lost connection no further request is started; the loop then ends through a late
        // reply or the timer below.
        if (sent < total && unit.isConnected())
            sendOne();
    };
    sendOne = [&]() {
        ++sent;
        unit.asyncSendRecievePacket(request, 5000, onReply, maxReplyBytes);
    };

    clock.start();
    for (int i = 0; i < window && sent < total; ++i)
        sendOne();
    // Needed when replies stop coming, since the limit is otherwise checked in the callback alone:
    // a limit of 4000 ends here after 10000 ms. With the loop as its context, the timer cannot
    // fire once the function has returned.
    QTimer::singleShot(limitMs + 6000, &loop, &QEventLoop::quit); // safety net
    loop.exec();
    // At least 1, because the callers divide by it.
    stats.elapsedMs = qMax<qint64>(1, clock.elapsed());
    return stats;
}

// Counts the calling thread alone, so the work of the fake instrument on its own thread stays out.
// Subtract two readings of the same thread; 1 s and 500000000 ns read as 1500 ms.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Bytes this thread has read through system calls (sockets included).
qint64 threadReadBytes()
{
    QFile io(QStringLiteral("/proc/thread-self/io"));
    // If the file cannot be opened, both readings of a run are -1 and their difference is 0.
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

// If the connection fails, runFlood() returns this with its defaults: not cut after 0 ms.
struct Flood
{
    bool cut = false;
    qint64 elapsedMs = 0;
    qint64 bytesRead = 0;
    double cpuMs = 0;
};

// The fake sends frames of `frameBytes` under a uuid never asked for, one
// every `intervalMs`, to a connection guarded as the core's are, until it is
// cut or `limitMs` has passed.
Flood runFlood(FakeInstrument* fake, int frameBytes, int intervalMs, int limitMs)
{
    Flood result;
    JsonUnit unit(benchAddress);
    unit.setFloodGuard(true);
    unit.setReceiveLimit(16 * 1024 * 1024);
    if (!unit.connectToUnit(2000))
        return result;
    QEventLoop loop;
    // The loop is the context object, so the connection ends with it and the lambda cannot reach
    // the locals afterwards.
    QObject::connect(&unit, &JsonUnit::floodDetected, &loop, [&]() {
        result.cut = true;
        loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    // Both counters are read before the flood is switched on, so the first frames are included.
    const qint64 read = threadReadBytes();
    const double cpu = threadCpuMs();
    clock.start();
    // Runs on the fake's thread and returns when the setting is made. The caller must be on
    // another thread, as a blocking call to its own thread would deadlock.
    QMetaObject::invokeMethod(
        fake, [fake, frameBytes, intervalMs]() { fake->setBigUnaskedFlood(frameBytes, intervalMs); },
        Qt::BlockingQueuedConnection);
    loop.exec();
    result.elapsedMs = clock.elapsed();
    result.cpuMs = threadCpuMs() - cpu;
    result.bytesRead = threadReadBytes() - read;
    // Set back after the figures are taken, as the poll runs use the same fake.
    QMetaObject::invokeMethod(fake, [fake]() { fake->setBigUnaskedFlood(0, 0); },
                              Qt::BlockingQueuedConnection);
    return result;
}

struct Poll
{
    // Stays -1 when nothing was cut, and is printed as such.
    qint64 firstCutMs = -1; // after the first request
    int cuts = 0;
    int replies = 0;
    qint64 bytesRead = 0;
    double cpuMs = 0;
};

// A status request every `periodMs`, one at a time as the core polls, on a
// connection guarded as the core's are, for `limitMs`; the fake pads every
// reply to `replyBytes`. A connection that was cut is opened again at the
// next poll (the core waits longer).
Poll runPoll(FakeInstrument* fake, int replyBytes, int periodMs, int limitMs)
{
    Poll result;
    // Set before the unit connects, so the first reply is padded already.
    QMetaObject::invokeMethod(fake, [fake, replyBytes]() { fake->setOversizedReplies(replyBytes); },
                              Qt::BlockingQueuedConnection);
    JsonUnit unit(benchAddress);
    unit.setFloodGuard(true);
    unit.setReceiveLimit(16 * 1024 * 1024);
    QElapsedTimer clock;
    // Time on the clock at the first request. The first tick finds the unit unconnected and is
    // spent on connecting, so cuts are not counted from the start of the run.
    qint64 firstSentMs = -1;
    QObject::connect(&unit, &JsonUnit::floodDetected, [&]() {
        if (result.firstCutMs < 0)
            result.firstCutMs = clock.elapsed() - firstSentMs;
        ++result.cuts;
    });
    const QJsonObject request{{QStringLiteral("command"), QStringLiteral("get")},
                              {QStringLiteral("type"), QStringLiteral("systemStatus")}};
    // True while a request is unanswered, which keeps the polls one at a time.
    bool out = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        // A request lost with its connection must not block the polling, so the flag is cleared;
        // the request itself waits for a later tick.
        if (!unit.isConnected()) {
            out = false;
            unit.connectToUnit(2000);
            return;
        }
        // The tick is dropped, not queued: if a reply takes 450 ms, the next request goes out at
        // the 600 ms tick.
        if (out)
            return;
        out = true;
        if (firstSentMs < 0)
            firstSentMs = clock.elapsed();
        unit.asyncSendRecievePacket(request, 3000, [&](const ErrorCodeString& r, const QJsonObject&) {
            out = false;
            // Any code other than these two counts as answered, whether it is 0 or not.
            if (r.errorCode != 307 && r.errorCode != 502)
                ++result.replies;
        });
    });
    QEventLoop loop;
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    const qint64 read = threadReadBytes();
    const double cpu = threadCpuMs();
    clock.start();
    poll.start(periodMs);
    loop.exec();
    result.cpuMs = threadCpuMs() - cpu;
    result.bytesRead = threadReadBytes() - read;
    // The callbacks refer to locals declared after the unit, which are gone by the time it is
    // destroyed; here they still exist. The figures are already taken, so disconnecting costs them
    // nothing.
    unit.disconnectFromUnit();
    QMetaObject::invokeMethod(fake, [fake]() { fake->setOversizedReplies(0); }, Qt::BlockingQueuedConnection);
    return result;
}

// Measures the frame with empty data and fills the rest with x, which takes one byte and needs no
// escape. The empty object has 71 bytes and the end byte makes 72, so 1024 bytes need 952 x. A
// size below 72 still gives 72 bytes.
QByteArray frameOfSize(int bytes)
{
    // {"uuid":"...","errorCode":0,"data":"xxxx..."} padded to `bytes` bytes.
    QJsonObject object{{QStringLiteral("uuid"), QStringLiteral("0f0e0d0c-0b0a-4908-8706-050403020100")},
                       {QStringLiteral("errorCode"), 0},
                       {QStringLiteral("data"), QString()}};
    const int overhead = QJsonDocument(object).toJson(QJsonDocument::Compact).size() + 1;
    object.insert(QStringLiteral("data"), QString(qMax(0, bytes - overhead), QLatin1Char('x')));
    // The zero byte ends the frame; the overhead above includes it.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + QByteArray(1, '\0');
}

struct Throughput
{
    double cutMBps = 0;
    double parseMBps = 0;
    int frames = 0;
};

// Feeds `stream` to a splitter in reads of `readSize` bytes; measures cutting
// alone, then cutting and parsing.
Throughput measureFrames(const QByteArray& stream, int readSize)
{
    Throughput result;
    for (int pass = 0; pass < 2; ++pass) {
        const bool parse = pass == 1;
        // A new splitter for each pass, so the second starts without leftovers of the first.
        FrameSplitter splitter;
        QByteArray frame;
        int frames = 0;
        qint64 checksum = 0;
        QElapsedTimer clock;
        clock.start();
        for (int offset = 0; offset < stream.size(); offset += readSize) {
            // A view into the stream without a copy, so the stream has to outlive the splitter's
            // use of it. The last piece may be shorter.
            splitter.append(QByteArray::fromRawData(stream.constData() + offset,
                                                    qMin(readSize, stream.size() - offset)));
            // One read may complete many frames or none: 64 KiB hold 64 frames of 1 KiB, while a 1
            // MiB frame takes 4096 reads of 256 bytes.
            while (splitter.takeFrame(frame)) {
                ++frames;
                if (parse)
                    checksum += QJsonDocument::fromJson(frame).object().size();
                else
                    checksum += frame.size();
            }
        }
        const double seconds = qMax<qint64>(1, clock.nsecsElapsed()) / 1e9;
        const double mb = stream.size() / (1024.0 * 1024.0);
        (parse ? result.parseMBps : result.cutMBps) = mb / seconds;
        result.frames = frames;
        // Output that depends on the sum keeps the optimizer from dropping the work being timed.
        if (checksum == 0)
            std::printf(" ");
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakeInstrument::installTestSuffix();

    std::printf("Protocol benchmark (%s build)\n",
#ifdef NDEBUG
                "release"
#else
                "debug"
#endif
    );

    // The fake instrument answers from its own thread.
    QThread instrumentThread;
    instrumentThread.setObjectName(QStringLiteral("FakeInstrument"));
    // Has no parent, since an object with a parent cannot be moved to another thread. Its handlers
    // are set while it still belongs to this one.
    auto* fake = new FakeInstrument(benchAddress);
    fake->setRecording(false);
    fake->setHandler(QStringLiteral("get"), QStringLiteral("echo"), [](const QJsonObject& request) {
        return QJsonObject{{QStringLiteral("echo"), request.value(QStringLiteral("n"))}};
    });
    // 100 characters short of 1 MiB, so that the reply with the JSON around it comes to about 1
    // MiB.
    const QString big(1024 * 1024 - 100, QLatin1Char('b'));
    fake->setHandler(QStringLiteral("get"), QStringLiteral("big"), [big](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("data"), big}};
    });
    fake->moveToThread(&instrumentThread);
    // The thread handles this deferred deletion as it finishes, so the fake is destroyed on the
    // thread it lives on.
    QObject::connect(&instrumentThread, &QThread::finished, fake, &QObject::deleteLater);
    instrumentThread.start();
    bool listening = false;
    // Blocks until start() has returned on the instrument thread, so listening is set when it is
    // tested below.
    QMetaObject::invokeMethod(fake, "start", Qt::BlockingQueuedConnection,
                              Q_RETURN_ARG(bool, listening));

    // Becomes the exit code. Failed listening, connecting or round trips set it to 1; the flood
    // and poll figures leave it alone.
    int status = 0;
    if (!listening) {
        std::printf("cannot listen on %s:%d\n", qPrintable(benchAddress), FakeInstrument::port);
        status = 1;
    } else {
        // One connection serves all the round trips and is gone before the flood run opens its
        // own.
        JsonUnit unit(benchAddress);
        if (!unit.connectToUnit(2000)) {
            std::printf("cannot connect to %s\n", qPrintable(benchAddress));
            status = 1;
        } else {
            std::printf("\nRound trips against the fake instrument on loopback:\n");
            for (int window : {1, 16, 64, 256}) {
                const RoundTrips stats = runPipelined(unit, QStringLiteral("echo"), window, 40000, 4000);
                std::printf("  %4d in flight: %7d replies in %5lld ms = %9.0f round trips/s%s\n",
                            window, stats.completed, static_cast<long long>(stats.elapsedMs),
                            stats.completed * 1000.0 / stats.elapsedMs,
                            stats.failed ? " (with failures)" : "");
                if (stats.failed)
                    status = 1;
            }
            // A reply is about 1 MiB, so replies per second serve as MB/s: 100 replies in 500 ms
            // print as 200.
            const RoundTrips large =
                runPipelined(unit, QStringLiteral("big"), 4, 200, 8000, JsonUnit::bulkReplyBytes);
            std::printf("  1 MiB replies, 4 in flight: %d replies in %lld ms = %.1f MB/s received%s\n",
                        large.completed, static_cast<long long>(large.elapsedMs),
                        large.completed * 1000.0 / large.elapsedMs,
                        large.failed ? " (with failures)" : "");
            if (large.failed)
                status = 1;
        }
    }
    if (listening) {
        std::printf("\nUnasked frames of 16 MiB, 31 a second, for at most 10 s:\n");
        // 1024 bytes below the receive limit that runFlood() sets. A frame every 32 ms makes about
        // 31 a second.
        const Flood flood = runFlood(fake, 16 * 1024 * 1024 - 1024, 32, 10000);
        std::printf("  %s after %lld ms: %.1f MiB read, %.0f ms of CPU on the reading thread\n",
                    flood.cut ? "cut" : "not cut", static_cast<long long>(flood.elapsedMs),
                    flood.bytesRead / (1024.0 * 1024.0), flood.cpuMs);

        std::printf("\nA status poll every 200 ms for 20 s, each reply padded (opened again after a cut):\n");
        // One padding just under the receive limit and one small, for comparison. 20 s hold about
        // 100 ticks, the first of them used for connecting.
        for (int padding : {16 * 1024 * 1024 - 1024, 10000}) {
            const Poll poll = runPoll(fake, padding, 200, 20000);
            std::printf("  replies of %8d bytes: %3d answered, %2d cuts (the first after %lld ms), %.1f MiB read,"
                        " %.0f ms of CPU on the reading thread\n",
                        padding, poll.replies, poll.cuts, static_cast<long long>(poll.firstCutMs),
                        poll.bytesRead / (1024.0 * 1024.0), poll.cpuMs);
        }
    }
    // Has to come before quit(): without a running event loop on that thread the blocking call
    // would never return. wait() then lets the thread end before its QThread object is destroyed.
    QMetaObject::invokeMethod(fake, "stop", Qt::BlockingQueuedConnection);
    instrumentThread.quit();
    instrumentThread.wait();

    std::printf("\nFrame cutting and parsing (in memory):\n");
    struct Case
    {
        const char* name;
        int frameBytes;
        int frames;
        int readSize;
    };
    // The frames of each case add up to 16 MiB (16384 of 1 KiB or 16 of 1 MiB), so the rows differ
    // in frame and read size but not in the amount of data.
    const Case cases[] = {
        {"1 KiB frames, 64 KiB reads", 1024, 16384, 64 * 1024},
        {"1 KiB frames, 1 KiB reads", 1024, 16384, 1024},
        {"1 MiB frames, 64 KiB reads", 1024 * 1024, 16, 64 * 1024},
        {"1 MiB frames, 4 KiB reads", 1024 * 1024, 16, 4 * 1024},
        {"1 MiB frames, 256 B reads", 1024 * 1024, 16, 256},
    };
    for (const Case& c : cases) {
        const QByteArray one = frameOfSize(c.frameBytes);
        const QByteArray stream = one.repeated(c.frames);
        const Throughput t = measureFrames(stream, c.readSize);
        std::printf("  %-28s %5d frames: cut %9.1f MB/s, cut+parse %7.1f MB/s\n", c.name,
                    t.frames, t.cutMBps, t.parseMBps);
    }
    return status;
}
