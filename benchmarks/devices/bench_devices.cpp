// Prints the GUI thread's busy share while the devices page takes a status
// snapshot every 65 ms: once with 200 tiles, then with the same snapshots on
// a page whose preferences leave one tile. No network is used.

#include "support/TestUserFolders.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/devices/u_DeviceCell.h"
#include "ui/devices/u_Devices.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <ctime>

namespace {

// Feeds made-up status snapshots to a real main window through its own slots and measures the CPU
// time its thread spends on them. baseSnapshot() makes the instruments, snapshotAt() changes two
// of them for a tick, and run() plays the ticks from a timer for a fixed time and returns the
// figures. main() does this with all families and then with one, so that the difference gives the
// cost of a tile.
const int deviceCount = 200;
const int periodMs = 65;
const int runMs = 10000;

// Counts just the calling thread, so it must be called from the GUI thread; time spent waiting in
// the event loop adds almost nothing.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1.0e6;
}

// The last number runs from 1 to 200, so it is never 0 or 255; at i = 200 the third number would
// go up by one.
QString address(int i)
{
    return QStringLiteral("127.89.%1.%2").arg(i / 200).arg(i % 200 + 1);
}

// The serial and address come from i, so ids differ between instruments; they are the keys of the
// snapshot's maps, where an equal id would replace an entry.
template <typename Info>
Info device(int family, int i, const QString& model)
{
    Info info;
    info.id = DeviceId(static_cast<OrvaneDevice::ORVANE_DEVICE_TYPE>(family), model,
                       QStringLiteral("SN%1").arg(i, 5, 10, QLatin1Char('0')), address(i));
    info.isConnected = true;
    info.updateRequired = false;
    info.softwareRev = Version(9, 0, 0, 'r');
    return info;
}

// One Fennick comparator and the rest spread over the five other families.
KelmStatus baseSnapshot()
{
    KelmStatus s;
    auto fennick = device<FennickDeviceInfo>(1, 0, QStringLiteral("F-1"));
    s.fennickDevices.insert(fennick.id, fennick);
    for (int i = 1; i < deviceCount; ++i) {
        // i = 7 gives 2, a Dallix. From 1 to 199 this makes 39 Vorel and 40 of each other family,
        // 200 instruments with the Fennick.
        switch (i % 5) {
        case 0: {
            auto d = device<VorelDeviceInfo>(0, i, QStringLiteral("RZL-4410"));
            d.fixedConfig.dbSchemaRev = Version(4, 1, 12, 'r');
            d.config.accuracyCapable = true;
            s.vorelDevices.insert(d.id, d);
            break;
        }
        case 1: {
            auto d = device<TrennicDeviceInfo>(2, i, QStringLiteral("CAT7281"));
            d.fixedConfig.dbSchemaRev = Version(4, 1, 12, 'r');
            s.trennicDevices.insert(d.id, d);
            break;
        }
        case 2: {
            auto d = device<DallixDeviceInfo>(3, i, QStringLiteral("W7180"));
            d.fixedConfig.dbSchemaRev = Version(4, 1, 12, 'r');
            s.dallixDevices.insert(d.id, d);
            break;
        }
        case 3: {
            auto d = device<QuibexDeviceInfo>(4, i, QStringLiteral("Q9"));
            d.fixedConfig.dbSchemaRev = Version(4, 1, 12, 'r');
            s.quibexDevices.insert(d.id, d);
            break;
        }
        default: {
            auto d = device<Ombrel3DeviceInfo>(5, i, QStringLiteral("O3"));
            d.fixedConfig.dbSchemaRev = Version(4, 1, 12, 'r');
            s.ombrel3Devices.insert(d.id, d);
            break;
        }
        }
    }
    return s;
}

// The snapshot of a tick: like the core's, a fresh copy in which a few
// instruments move on (a sync runs on one Trennic and one Quibex tester).
KelmStatus snapshotAt(const KelmStatus& base, int tick)
{
    KelmStatus s = base;
    // Runs from 1 to 98 and starts over: tick 97 gives 98, tick 98 gives 1.
    const double progress = 1.0 + (tick % 98);
    s.trennicDevices.first().syncProgress = progress;
    s.quibexDevices.last().updateProgress = progress;
    return s;
}

struct Figures
{
    int tiles = 0;
    double firstMs = 0.0;
    int snapshots = 0;
    double busyShare = 0.0;
    double perSnapshotMs = 0.0;
};

Figures run(const QVector<int>& families)
{
    Figures f;
    auto* window = new u_MainWindow;
    auto* page = window->findChild<u_Devices*>(QStringLiteral("u_Devices"));
    KelmPreferences prefs;
    prefs.supportedDevices = families;
    prefs.unsupportedDevices.clear();
    // Set before the first snapshot, so tiles are made under the wanted families from the start.
    window->preferencesUpdated(prefs);
    window->resize(1600, 1000);
    window->show();
    // Handles the events of showing the window now, so they do not count in the first snapshot's
    // time.
    QCoreApplication::processEvents();

    const KelmStatus base = baseSnapshot();
    QElapsedTimer first;
    first.start();
    window->kelmStatusUpdated(snapshotAt(base, 0));
    QCoreApplication::processEvents();
    f.firstMs = first.nsecsElapsed() / 1.0e6;
    f.tiles = page->tiles().size();

    // Built beforehand: making them is the core's work, in its own thread.
    QVector<KelmStatus> ring;
    // 98 is the length of the progress cycle, so going from the last entry back to the first
    // continues it without a jump.
    for (int i = 0; i < 98; ++i)
        ring.append(snapshotAt(base, i));
    int tick = 0;
    QTimer feed;
    feed.setTimerType(Qt::PreciseTimer);
    QObject::connect(&feed, &QTimer::timeout, window, [&]() {
        // Counted up first, because snapshot 0 has already been shown above.
        ++tick;
        window->kelmStatusUpdated(ring.at(tick % ring.size()));
    });
    QEventLoop loop;
    QTimer::singleShot(runMs, &loop, &QEventLoop::quit);
    const double cpu0 = threadCpuMs();
    QElapsedTimer wall;
    wall.start();
    feed.start(periodMs);
    loop.exec();
    feed.stop();
    const double cpu = threadCpuMs() - cpu0;
    const double wallMs = wall.nsecsElapsed() / 1.0e6;
    f.snapshots = tick;
    // 1,500 ms of CPU in 10,000 ms are 15 %. This takes in painting and other work between the
    // ticks, not just the slot.
    f.busyShare = 100.0 * cpu / wallMs;
    // Divided by the ticks that really came: a Qt timer does not make up for missed ones, so a
    // slow page gets fewer.
    f.perSnapshotMs = tick ? cpu / tick : 0.0;
    delete window;
    QCoreApplication::processEvents();
    return f;
}

void print(const char* what, const Figures& f)
{
    std::printf("%-28s tiles %3d  first snapshot %8.1f ms  snapshots %4d  GUI busy %5.1f %%  per snapshot %.3f ms\n",
                what, f.tiles, f.firstMs, f.snapshots, f.busyShare, f.perSnapshotMs);
}

} // namespace

int main(int argc, char** argv)
{
    TestUserFolders::isolate("bench_devices");
    // Must come before the QApplication, which picks its platform when made; a value set by the
    // user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kelmworks"));
    // The small-screen notice of the offscreen screen goes unanswered.
    ScriptedPromptService prompts;
    // Done before run() makes a window, as run() looks the page up inside it.
    u_Devices::registerPage();

    std::printf("Devices page: a snapshot of %d instruments every %d ms for %d s\n", deviceCount, periodMs,
                runMs / 1000);
    const Figures all = run({0, 1, 2, 3, 4, 5});
    print("all families (200 tiles)", all);
    const Figures one = run({1});
    print("Fennick only (1 tile)", one);
    // Keeps the divisor above zero; with 200 tiles and 1 it is 199.
    if (all.tiles > one.tiles && one.tiles > 0)
        std::printf("cost per extra tile per snapshot: %.4f ms\n",
                    (all.perSnapshotMs - one.perSnapshotMs) / (all.tiles - one.tiles));
    std::printf("goal: under 25 %% busy with %d tiles\n", deviceCount);
    // The exit code rests on the run with all families alone.
    return all.busyShare < 25.0 ? 0 : 1;
}
