// Prints figures of the application core against fake instruments on
// loopback: the wall time of the core's scan of a /24 that holds 20 fake
// instruments, beside a plain connect sweep of the same /24.
//
// Talks only to its own loopback block (127.63.0.0/24, port 1235); the fakes
// run in a thread of their own, the core in the main thread.

#include "ScanBench.h"

#include "app/KelmCore.h"
#include "support/TestUserFolders.h"
#include "support/instrument/FakeDallix.h"
#include "support/instrument/FakeInstrument.h"
#include "support/instrument/FakeOmbrel3.h"
#include "support/instrument/FakeQuibex.h"
#include "support/instrument/FakeTrennic.h"
#include "support/instrument/FakeVorel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The host number goes in unchecked as the last octet, so callers must keep it within 1 to 254.
QString sweepAddress(int host)
{
    return QStringLiteral("127.63.0.%1").arg(host);
}

// Leaves out .0 and .255, which gives 254 addresses. The connect sweep counts its ended sockets
// against that same number, so the two must change together.
QVector<QString> wholeBlock()
{
    QVector<QString> ips;
    for (int host = 1; host <= 254; ++host)
        ips.append(sweepAddress(host));
    return ips;
}

// The handlers hold their own copies of the strings because they are called long after this
// function has returned.
void identify(FakeInstrument& fake, const QString& name, const QString& rev)
{
    fake.setHandler(QStringLiteral("get"), QStringLiteral("softwareName"),
                    [name](const QJsonObject&) { return QJsonObject{{QStringLiteral("softwareName"), name}}; });
    fake.setHandler(QStringLiteral("get"), QStringLiteral("softwareRev"),
                    [rev](const QJsonObject&) { return QJsonObject{{QStringLiteral("softwareRev"), rev}}; });
}

// Fake instruments of five families at every twelfth address of the block,
// living in their own thread.
class FakeFleet
{
public:
    // Returns only after build() has finished in the fakes' thread, so a caller can scan at once
    // and read the count without a lock.
    explicit FakeFleet(int count)
    {
        thread.setObjectName(QStringLiteral("fakes"));
        thread.start();
        holder.moveToThread(&thread);
        // The thread must be running and the holder already moved to it: a blocking queued call
        // waits for the other event loop, and would deadlock if the holder still lived in the
        // calling thread.
        QMetaObject::invokeMethod(&holder, [this, count]() { build(count); }, Qt::BlockingQueuedConnection);
    }
    // The fakes are destroyed in the thread that made them, while its event loop still runs.
    // Quitting first would leave the blocking call waiting forever.
    ~FakeFleet()
    {
        QMetaObject::invokeMethod(&holder, [this]() { objects.clear(); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
    int started() const { return startedCount; }

private:
    void build(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Twenty fakes take hosts 5, 17, 29 and so on up to 233. A count of 21 still fits at
            // 245, but a 22nd fake would get 257, which is no valid octet.
            const QString ip = sweepAddress(5 + i * 12);
            FakeInstrument* fake = nullptr;
            switch (i % 5) {
            case 0: {
                auto* v = new FakeVorel(ip);
                QJsonObject fixed = FakeVorel::defaultFixedConfig();
                fixed.insert(QStringLiteral("deviceSerial"), QStringLiteral("V-%1").arg(i));
                v->setFixedConfig(fixed);
                // The vector owns the fake from here on; the raw pointers stay usable for the rest
                // of this pass.
                objects.emplace_back(v);
                fake = &v->instrument();
                identify(*fake, QStringLiteral("Vorel"), QStringLiteral("3.2.1r"));
                break;
            }
            case 1: {
                auto* t = new FakeTrennic(ip);
                t->setDocument(QStringLiteral("fixedConfig"),
                               QJsonObject{{QStringLiteral("deviceModel"), QStringLiteral("CAT7281")},
                                           {QStringLiteral("deviceSerial"), QStringLiteral("T-%1").arg(i)}});
                objects.emplace_back(t);
                fake = t;
                identify(*fake, QStringLiteral("Trennic"), QStringLiteral("1.4.10r"));
                break;
            }
            case 2: {
                auto* q = new FakeQuibex(ip);
                q->setDocument(QStringLiteral("fixedConfig"),
                               QJsonObject{{QStringLiteral("deviceModel"), QStringLiteral("Q9")},
                                           {QStringLiteral("deviceSerial"), QStringLiteral("Q-%1").arg(i)}});
                objects.emplace_back(q);
                fake = q;
                identify(*fake, QStringLiteral("Quibex"), QStringLiteral("1.0.7r"));
                break;
            }
            case 3: {
                auto* d = new FakeDallix(ip);
                QJsonObject fixed = FakeDallix::defaultFixedConfig();
                fixed.insert(QStringLiteral("deviceSerial"), QStringLiteral("W7-%1").arg(i));
                d->setFixedConfig(fixed);
                objects.emplace_back(d);
                fake = &d->instrument();
                identify(*fake, QStringLiteral("Dallix"), QStringLiteral("1.4.11r"));
                break;
            }
            default: {
                auto* o = new FakeOmbrel3(ip);
                QJsonObject fixed = FakeOmbrel3::defaultFixedConfig();
                fixed.insert(QStringLiteral("deviceSerial"), QStringLiteral("O-%1").arg(i));
                o->setFixedConfig(fixed);
                objects.emplace_back(o);
                fake = &o->instrument();
                identify(*fake, QStringLiteral("OMBREL3"), QStringLiteral("1.2.0r"));
                break;
            }
            }
            fake->setRecording(false);
            // A fake that fails to start stays in the vector but is not counted, so the printed
            // number can be below the one asked for.
            if (fake->start())
                ++startedCount;
        }
    }

    QThread thread;
    QObject holder;
    std::vector<std::unique_ptr<QObject>> objects;
    int startedCount = 0;
};

// Adds up the device lists of six families, though the fleet has fakes of only five.
int registeredCount(const KelmCore& core)
{
    const KelmStatus& s = core.currentStatus();
    return s.vorelDevices.size() + s.fennickDevices.size() + s.trennicDevices.size() + s.dallixDevices.size()
           + s.quibexDevices.size() + s.ombrel3Devices.size();
}

// Sends the scan request as the main window does.
class ScanRequester : public QObject
{
    Q_OBJECT
signals:
    void scan(QVector<QString> ips, eLambda reply);
};

// The core's scan of the /24 with 20 fakes: wall time from the request to
// scanProgress back at 0.
void figureCoreScan()
{
    // Declared before the core so that it is destroyed after it: the fakes outlive the core's use
    // of them.
    FakeFleet fleet(20);
    KelmCore core;
    ScanRequester requester;
    QObject::connect(&requester, &ScanRequester::scan, &core, &KelmCore::scanForDevices);

    // Starts at -1 so that a progress of 0 before the scan has been accepted is not taken for its
    // end.
    ErrorCodeString reply(-1, QString());
    QElapsedTimer clock;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    qint64 elapsed = -1;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&]() {
        // A reply with an error code never meets this test, so such a run lasts until the 30 s
        // limit and is printed as not ended.
        if (reply.errorCode == 0 && core.currentStatus().scanProgress == 0.0) {
            elapsed = clock.elapsed();
            loop.quit();
        }
    });
    clock.start();
    // Requester and core live in the same thread, so the slot runs inside the emit and its own
    // time is part of the figure.
    emit requester.scan(wholeBlock(), [&](ErrorCodeString r) { reply = r; });
    poll.start(1);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();

    std::printf("core scan of 127.63.0.0/24 (%d fakes listening): %s, %d registered, reply %d\n", fleet.started(),
                elapsed < 0 ? "did not end within 30 s" : qPrintable(QStringLiteral("%1 ms").arg(elapsed)),
                registeredCount(core), reply.errorCode);
}

// The peer: plain QTcpSocket connects to all 254 addresses at once, no
// protocol; wall time until every socket has connected or failed.
void figureConnectSweep()
{
    FakeFleet fleet(20);
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    int ended = 0;
    int connected = 0;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    for (const QString& ip : wholeBlock()) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        QTcpSocket* socket = sockets.back().get();
        // One flag per socket, shared by both handlers, because a socket that connected can still
        // report an error later and must count once.
        auto done = std::make_shared<bool>(false);
        const auto end = [&, done](bool ok) {
            if (*done)
                return;
            *done = true;
            connected += ok;
            if (++ended == 254)
                loop.quit();
        };
        QObject::connect(socket, &QTcpSocket::connected, socket, [end]() { end(true); });
        QObject::connect(socket, &QAbstractSocket::errorOccurred, socket, [end]() { end(false); });
        socket->connectToHost(ip, 1235);
    }
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // If every socket ended during the loop above, quit() came before exec() and had no effect;
    // entering the loop now would wait out the full 30 s.
    if (ended < 254)
        loop.exec();
    const qint64 elapsed = clock.elapsed();
    // Cleared after the clock is read, so closing the sockets is not timed, and while the counters
    // and loop that the handlers refer to still exist.
    sockets.clear();
    std::printf("plain connect sweep of 127.63.0.0/24: %lld ms, %d connected, %d ended\n",
                static_cast<long long>(elapsed), connected, ended);
}

} // namespace

void runScanBench()
{
    FakeInstrument::installTestSuffix();
    // The figures run one after the other, since both fleets listen on the same addresses.
    figureCoreScan();
    figureConnectSweep();
}

#include "ScanBench.moc"
