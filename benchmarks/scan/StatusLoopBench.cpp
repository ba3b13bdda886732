// 100 fake Vorel boards (127.66.0.1 - 127.66.0.100, port 1235) answer every
// status request after a fixed delay longer than the 200 ms a board waits
// between two pings. Two clients poll them in turn, each for the same time:
//  - the core's status loop (its 65 ms state machine and the Vorel ping
//    timer, in the core's own thread, snapshots taken by a stand-in GUI);
//  - bare JsonUnit clients with no core: the same 65 ms tick and the same
//    round of status requests, sent whether or not the last is answered.
// Figures: the share of 65 ms ticks that came late by more than one period,
// the worst lateness, and the most requests in flight on one device.

#include "StatusLoopBench.h"

#include "app/KelmCore.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/instrument/FakeInstrument.h"
#include "support/instrument/FakeVorel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

// Reaches the core's timers and drivers, as the tests do.
struct KelmCoreTestAccess
{
    static QTimer& stateMachine(KelmCore& c) { return c.stateMachineTimer; }
    static QList<JsonVorel*> vorelDrivers(const KelmCore& c) { return c.vorelUnits.values(); }
    static void initDatabase(KelmCore& c) { c.db.initDatabase(); }
};

namespace {

constexpr int boardCount = 100;
constexpr int replyDelayMs = 250;
constexpr int warmUpMs = 1500;
constexpr int measureMs = 8000;
constexpr int tickMs = 65;

QString boardAddress(int i)
{
    return QStringLiteral("127.66.0.%1").arg(i + 1);
}

// Tick lateness and requests in flight, recorded in the polling thread.
struct Figures
{
    bool measuring = false;
    QElapsedTimer clock;
    qint64 lastTickNs = -1;
    int ticks = 0;
    int lateTicks = 0; // later than one period after the due time
    double worstLateMs = 0.0;
    int maxInFlight = 0;
    qint64 requests = 0;

    void tick()
    {
        const qint64 now = clock.nsecsElapsed();
        if (measuring && lastTickNs >= 0) {
            const double lateMs = double(now - lastTickNs) / 1e6 - tickMs;
            ++ticks;
            worstLateMs = std::max(worstLateMs, lateMs);
            if (lateMs > tickMs)
                ++lateTicks;
        }
        lastTickNs = now;
    }
    void sample(int inFlight)
    {
        if (measuring)
            maxInFlight = std::max(maxInFlight, inFlight);
    }
    void print(const char* name) const
    {
        std::printf("  %-24s ticks %5d  late (> 1 period) %6.2f %%  worst late %7.1f ms  max in flight/device %d\n",
                    name, ticks, ticks ? 100.0 * lateTicks / ticks : 0.0, worstLateMs, maxInFlight);
    }
};

// Runs `body` in `thread`'s event loop and waits for it.
void runIn(QThread& thread, QObject* context, const std::function<void()>& body)
{
    Q_UNUSED(thread)
    QMetaObject::invokeMethod(context, body, Qt::BlockingQueuedConnection);
}

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int maxPending(const QList<JsonVorel*>& units)
{
    int most = 0;
    for (const JsonVorel* unit : units)
        most = std::max(most, unit->pendingRequestCount());
    return most;
}

Figures runCore()
{
    qRegisterMetaType<KelmStatus>("KelmStatus");
    QThread coreThread;
    coreThread.setObjectName(QStringLiteral("KelmCore"));
    QObject coreContext;
    auto* core = new KelmCore();
    KelmCoreTestAccess::initDatabase(*core);
    for (int i = 0; i < boardCount; ++i) {
        auto* unit = new JsonVorel(boardAddress(i), core);
        unit->connectToUnit(2000);
        VorelDeviceInfo info;
        info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("VPA3"), QStringLiteral("B%1").arg(i), boardAddress(i));
        info.softwareRev = Version(3, 2, 1, 'r');
        info.isConnected = unit->isConnected();
        // The status the boards report, so that no sequence fetch joins the
        // status requests being measured.
        fromJsonValue(FakeVorel::defaultStatus(), info.status);
        core->scanAddMasterAndClient(unit, info);
    }
    core->moveToThread(&coreThread);
    coreContext.moveToThread(&coreThread);
    coreThread.start();

    // The stand-in GUI takes each snapshot and acknowledges it.
    QObject gui;
    int snapshots = 0;
    QObject::connect(core, &KelmCore::systemStatusChanged, &gui, [core, &snapshots](const KelmStatus&) {
        ++snapshots;
        core->snapshotDelivered();
    });

    auto figures = std::make_shared<Figures>();
    auto sampler = std::make_shared<QTimer*>(nullptr);
    runIn(coreThread, &coreContext, [core, figures, sampler]() {
        figures->clock.start();
        QTimer& machine = KelmCoreTestAccess::stateMachine(*core);
        // Connected first, so it sees the tick before the state machine runs.
        QObject::disconnect(&machine, SIGNAL(timeout()), nullptr, nullptr);
        QObject::connect(&machine, &QTimer::timeout, core, [figures]() { figures->tick(); });
        QObject::connect(&machine, SIGNAL(timeout()), core, SLOT(processStateMachine()));
        *sampler = new QTimer(core);
        (*sampler)->setTimerType(Qt::PreciseTimer);
        QObject::connect(*sampler, &QTimer::timeout, core,
                         [core, figures]() { figures->sample(maxPending(KelmCoreTestAccess::vorelDrivers(*core))); });
        (*sampler)->start(5);
        machine.start();
    });

    waitMs(warmUpMs);
    runIn(coreThread, &coreContext, [figures]() { figures->measuring = true; });
    waitMs(measureMs);
    runIn(coreThread, &coreContext, [figures]() { figures->measuring = false; });

    runIn(coreThread, &coreContext, [core]() { delete core; });
    coreThread.quit();
    coreThread.wait();
    if (snapshots == 0)
        std::printf("  (no snapshot reached the stand-in GUI)\n");
    return *figures;
}

// The same requests with no core: one JsonUnit per board in a thread of its
// own, a 65 ms precise tick and a round-robin ping every 200/N ms.
class BareClients : public QObject
{
public:
    std::vector<JsonUnit*> units;
    QTimer machine{this};
    QTimer ping{this};
    QTimer sampler{this};
    int index = 0;
    std::shared_ptr<Figures> figures = std::make_shared<Figures>();

    void setUp()
    {
        figures->clock.start();
        for (int i = 0; i < boardCount; ++i) {
            auto* unit = new JsonUnit(boardAddress(i), this);
            unit->connectToUnit(2000);
            units.push_back(unit);
        }
        machine.setTimerType(Qt::PreciseTimer);
        machine.setInterval(tickMs);
        connect(&machine, &QTimer::timeout, this, [this]() { figures->tick(); });
        ping.setInterval(200 / boardCount);
        connect(&ping, &QTimer::timeout, this, [this]() {
            index = (index + 1) % int(units.size());
            units[size_t(index)]->asyncSendRecievePacket(
                QJsonObject{{QStringLiteral("command"), QStringLiteral("get")},
                            {QStringLiteral("type"), QStringLiteral("systemStatus")}},
                3000, [](const ErrorCodeString&, const QJsonObject&) {});
        });
        sampler.setTimerType(Qt::PreciseTimer);
        connect(&sampler, &QTimer::timeout, this, [this]() {
            int most = 0;
            for (const JsonUnit* unit : units)
                most = std::max(most, unit->pendingRequestCount());
            figures->sample(most);
        });
        machine.start();
        ping.start();
        sampler.start(5);
    }
};

Figures runBare()
{
    QThread thread;
    thread.setObjectName(QStringLiteral("bare clients"));
    QObject context;
    auto* clients = new BareClients();
    clients->moveToThread(&thread);
    context.moveToThread(&thread);
    thread.start();
    runIn(thread, &context, [clients]() { clients->setUp(); });
    waitMs(warmUpMs);
    runIn(thread, &context, [clients]() { clients->figures->measuring = true; });
    waitMs(measureMs);
    Figures figures;
    runIn(thread, &context, [clients, &figures]() {
        clients->figures->measuring = false;
        figures = *clients->figures;
        delete clients;
    });
    thread.quit();
    thread.wait();
    return figures;
}

} // namespace

int runStatusLoopBench()
{
    FakeInstrument::installTestSuffix();
    QDir().mkpath(KelmCore::appDataPath());

    // The boards answer from their own thread.
    QThread boardThread;
    boardThread.setObjectName(QStringLiteral("fake boards"));
    boardThread.start();
    QObject boardContext;
    boardContext.moveToThread(&boardThread);
    std::vector<std::unique_ptr<FakeVorel>> boards;
    int started = 0;
    std::atomic<qint64> statusRequests{0};
    runIn(boardThread, &boardContext, [&]() {
        for (int i = 0; i < boardCount; ++i) {
            boards.emplace_back(new FakeVorel(boardAddress(i)));
            boards.back()->instrument().setRecording(false);
            boards.back()->instrument().setReplyDelay(replyDelayMs);
            QObject::connect(&boards.back()->instrument(), &FakeInstrument::requestReceived, &boardContext,
                             [&statusRequests](const QJsonObject& request) {
                                 if (request.value(QStringLiteral("type")).toString() == QLatin1String("systemStatus"))
                                     ++statusRequests;
                             });
            if (boards.back()->start())
                ++started;
        }
    });

    std::printf("status loop: %d fake Vorel boards on 127.66.0.0/16 answering after %d ms, "
                "%d ms warm-up, %d ms measured each\n",
                started, replyDelayMs, warmUpMs, measureMs);
    Figures core = runCore();
    core.requests = statusRequests.exchange(0);
    Figures bare = runBare();
    bare.requests = statusRequests.exchange(0);
    core.print("core status loop");
    bare.print("bare JsonUnit clients");
    // Whole runs (warm-up included), as the boards counted them.
    const double seconds = (warmUpMs + measureMs) / 1000.0;
    std::printf("  status requests per board per second: core %.2f, bare clients %.2f\n",
                double(core.requests) / boardCount / seconds, double(bare.requests) / boardCount / seconds);

    runIn(boardThread, &boardContext, [&]() { boards.clear(); });
    boardThread.quit();
    boardThread.wait();
    return started == boardCount && core.ticks > 0 && bare.ticks > 0 ? 0 : 1;
}
