/*
 * Drives the devices page inside a real main window: status snapshots and preferences go in
 * through the window's own slots, and the tests look at the tiles, the prompts and the requests
 * that come out. Every test gets a new window from init(), which also connects the window's
 * request signals to a recorder that appends to one shared list. No core answers those requests; a
 * test that needs an answer calls the reply stored with the request. Much of the page's work ends
 * in the event loop, such as removing tiles or opening dialogs, so results are either waited for
 * or read after the pending events have run.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "sync/picker/u_FullSync.h"
#include "ui/devices/DevicePageRules.h"
#include "ui/devices/u_AdvancedConsole.h"
#include "ui/devices/u_DeviceCell.h"
#include "ui/devices/u_DeviceScanPopup.h"
#include "ui/devices/u_Devices.h"
#include "ui/devices/u_FlowLayout.h"
#include "ui/shell/PageRegistry.h"
#include "ui/shell/u_DeviceScanGuide.h"
#include "ui/shell/u_MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>

#include <memory>
#include <type_traits>

// Stands for the manual testing page: the devices page reaches it by class
// name and hands it the identity through its invokable slot.
class u_ManualMeterTesting : public Iu_Widget
{
    Q_OBJECT

public:
    explicit u_ManualMeterTesting(u_MainWindow* w)
        : Iu_Widget(w)
    {
    }
    // Appends rather than overwrites, so a test can tell how often the identity was handed over as
    // well as which one it was.
    Q_INVOKABLE void setSelectedDevice(const DeviceId& id) { selected.append(id); }
    // Static because the window makes the page through the registry and the test holds no pointer
    // to it. The list outlives windows and tests, so a test has to clear it before counting.
    static QVector<DeviceId> selected;
};
QVector<DeviceId> u_ManualMeterTesting::selected;

namespace {

DeviceId idOf(int family, const QString& ip, const QString& serial = QString())
{
    return DeviceId(static_cast<OrvaneDevice::ORVANE_DEVICE_TYPE>(family), QStringLiteral("M%1").arg(family),
                    serial.isEmpty() ? QStringLiteral("SN-") + ip : serial, ip);
}

// Builds a connected instrument that needs no update, which is the neutral state; tests change
// single fields in the snapshot afterwards.
template <typename Info>
Info info(int family, const QString& ip)
{
    Info i;
    i.id = idOf(family, ip);
    i.isConnected = true;
    i.updateRequired = false;
    i.softwareRev = Version(9, 0, 0, 'r');
    // The condition is decided at compile time, so the assignment is not compiled for the
    // comparator's type, which therefore need not have a schema revision.
    if constexpr (!std::is_same_v<Info, FennickDeviceInfo>)
        i.fixedConfig.dbSchemaRev = Version(4, 1, 12, 'r');
    return i;
}

// A snapshot from "family:ip" texts.
KelmStatus snapshot(const QStringList& devices)
{
    KelmStatus s;
    for (const QString& d : devices) {
        const int family = d.section(QLatin1Char(':'), 0, 0).toInt();
        const QString ip = d.section(QLatin1Char(':'), 1);
        switch (family) {
        case 0: {
            auto v = info<VorelDeviceInfo>(0, ip);
            // The maps are keyed by identity, so the same text given twice leaves one device, and
            // the order of the texts is lost across families.
            s.vorelDevices.insert(v.id, v);
            break;
        }
        case 1: {
            auto v = info<FennickDeviceInfo>(1, ip);
            s.fennickDevices.insert(v.id, v);
            break;
        }
        case 2: {
            auto v = info<TrennicDeviceInfo>(2, ip);
            s.trennicDevices.insert(v.id, v);
            break;
        }
        case 3: {
            auto v = info<DallixDeviceInfo>(3, ip);
            s.dallixDevices.insert(v.id, v);
            break;
        }
        case 4: {
            auto v = info<QuibexDeviceInfo>(4, ip);
            s.quibexDevices.insert(v.id, v);
            break;
        }
        // Takes family 5 and also any number without a case of its own; the device then gets
        // family 5 in its identity, whatever the text said.
        default: {
            auto v = info<Ombrel3DeviceInfo>(5, ip);
            s.ombrel3Devices.insert(v.id, v);
            break;
        }
        }
    }
    return s;
}

// Replaces both lists, so a family left out of the argument is in neither of them, whatever the
// default preferences hold.
KelmPreferences prefsFor(const QVector<int>& families)
{
    KelmPreferences p;
    p.supportedDevices = families;
    p.unsupportedDevices.clear();
    return p;
}

// Finds the first descendant with that name. Tiles repeat the names of their children, so a tile's
// button has to be looked up from the tile, not from the page.
template <typename T>
T* child(QWidget* w, const char* name)
{
    T* found = w->findChild<T*>(QLatin1String(name));
    // Ends the whole test program, so callers use the result without a null check. QVERIFY would
    // not do here: on failure it returns without a value, which a function returning a pointer
    // cannot.
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// What one request of the page reached the window with.
struct Request
{
    // The tag given when the signal was connected, with ":quick" or ":full" added if the signal
    // carried a bool.
    QString name;
    DeviceId id;
    // Kept so that a test can play the core and answer later, even after the page is gone.
    eLambda reply;
    // The id lists of the signal joined in argument order: items {11, 12} and sequences {21} are
    // held as 11, 12, 21.
    QVector<int64_t> items;
};

} // namespace

class TestDevices : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedPromptService> prompts;
    // Owned by hand and deleted in cleanup(). A test that deletes it earlier must set it to null,
    // or cleanup() would delete it a second time.
    u_MainWindow* window = nullptr;
    // Belongs to the window and goes with it, so it must not be used once the window is deleted.
    u_Devices* page = nullptr;
    QVector<Request> requests;

    // Keeps the order in which the page returns its tiles, so comparing the result checks
    // positions as well as presence.
    QStringList tileIps() const
    {
        QStringList out;
        for (u_DeviceCell* c : page->tiles())
            out << QString::number(c->deviceId().deviceType) + QLatin1Char(':') + c->deviceId().deviceIp;
        return out;
    }
    // Matches the address only, ignoring family and serial, and returns null when no tile has it.
    u_DeviceCell* tile(const QString& ip) const
    {
        for (u_DeviceCell* c : page->tiles())
            if (c->deviceId().deviceIp == ip)
                return c;
        return nullptr;
    }

    // `n` tiles of one family at <prefix>.1 to <prefix>.n, shown; their snapshot.
    KelmStatus showTiles(int family, const QString& prefix, int n)
    {
        QStringList devices;
        for (int i = 1; i <= n; ++i)
            devices << QStringLiteral("%1:%2.%3").arg(family).arg(prefix).arg(i);
        const KelmStatus s = snapshot(devices);
        window->kelmStatusUpdated(s);
        return s;
    }

private slots:
    // Runs once, before the first window exists, so the pages are known to the registry when
    // init() builds one.
    void initTestCase()
    {
        DeviceId::registerMetaType();
        u_Devices::registerPage();
        PageRegistry::registerPage(QStringLiteral("u_ManualMeterTesting"),
                                   [](u_MainWindow* w) -> Iu_Widget* { return new u_ManualMeterTesting(w); });
    }

    void init()
    {
        // Made before the window and destroyed after it, so the scripted prompts are in place for
        // the window's whole life.
        prompts = std::make_unique<ScriptedPromptService>();
        window = new u_MainWindow;
        page = window->findChild<u_Devices*>(QStringLiteral("u_Devices"));
        QVERIFY(page);
        // All six families are switched on; a family that is not listed here would get no tile
        // from any snapshot.
        window->preferencesUpdated(prefsFor({0, 1, 2, 3, 4, 5}));
        window->resize(1400, 900);
        window->show();
        // Whatever was asked or requested while the window came up does not count towards a test.
        // The request list also has to be emptied because the test object, and so its members,
        // lives on from one test to the next.
        prompts->clear();
        requests.clear();
        // Makes one slot for signals with different parameters: the device identity comes first,
        // and whatever follows is sorted by type. The name is copied into the inner lambda because
        // the outer call has ended by the time a signal arrives.
        const auto record = [this](const QString& name) {
            return [this, name](DeviceId id, auto... rest) {
                Request r{name, id, eLambda(), {}};
                // Arguments that are neither a reply, an id list nor a bool are dropped without a
                // trace in the record.
                const auto take = [&r](const auto& arg) {
                    using A = std::decay_t<decltype(arg)>;
                    if constexpr (std::is_same_v<A, eLambda>)
                        r.reply = arg;
                    else if constexpr (std::is_same_v<A, QVector<int64_t>>)
                        r.items += arg;
                    else if constexpr (std::is_same_v<A, bool>)
                        r.name += arg ? QStringLiteral(":quick") : QStringLiteral(":full");
                };
                (take(rest), ...);
                // For a signal that carries the identity alone the fold above expands to nothing,
                // and the compiler would then report the lambda as unused.
                Q_UNUSED(take);
                requests.append(r);
            };
        };
        // These connections end with the window that sends the signals, so making them again for
        // each test never records a request twice.
        connect(window, &u_MainWindow::forgetDevice, this, record(QStringLiteral("forget")));
        connect(window, &u_MainWindow::dbSyncWithDevice, this, record(QStringLiteral("sync")));
        connect(window, &u_MainWindow::updateUnit, this, record(QStringLiteral("update")));
        connect(window, &u_MainWindow::clearFullSyncPopupFlag, this, record(QStringLiteral("clearFlag")));
        connect(window, &u_MainWindow::loadItemsAndSequencesToTrennic, this, record(QStringLiteral("loadTrennic")));
    }

    void cleanup()
    {
        // The window goes first, while the prompt service still exists. Deleting null does
        // nothing, which covers a test that has already deleted the window.
        delete window;
        window = nullptr;
        prompts.reset();
    }

    void tilesFollowSnapshots()
    {
        window->kelmStatusUpdated(snapshot({"2:127.88.0.1", "0:127.88.0.2"}));
        // Family 0 comes before family 2 although the texts named them the other way round.
        QCOMPARE(tileIps(), (QStringList{"0:127.88.0.2", "2:127.88.0.1"}));
        QPointer<u_DeviceCell> first = tile(QStringLiteral("127.88.0.2"));

        // New ones come after the existing tiles, by family, then address.
        window->kelmStatusUpdated(snapshot({"2:127.88.0.1", "0:127.88.0.2", "4:127.88.0.5", "0:127.88.0.10",
                                            "0:127.88.0.9"}));
        QCOMPARE(tileIps(), (QStringList{"0:127.88.0.2", "2:127.88.0.1", "0:127.88.0.9", "0:127.88.0.10",
                                         "4:127.88.0.5"}));
        // The same widget, not an equal one: a tile that stays in the snapshot is updated in place
        // rather than built anew.
        QCOMPARE(tile(QStringLiteral("127.88.0.2")), first.data());

        // Two leave at once: gone from the layout at once, destroyed later.
        QPointer<u_DeviceCell> leaving = tile(QStringLiteral("127.88.0.1"));
        window->kelmStatusUpdated(snapshot({"4:127.88.0.5", "0:127.88.0.10", "0:127.88.0.9"}));
        QCOMPARE(tileIps(), (QStringList{"0:127.88.0.9", "0:127.88.0.10", "4:127.88.0.5"}));
        // Both pointers would be null had the tiles been destroyed inside the update. The wait on
        // the next line runs the event loop, which is where they go.
        QVERIFY(leaving && first);
        QTRY_VERIFY(!leaving && !first);
        // The next snapshot runs over the layout with nothing left behind.
        window->kelmStatusUpdated(snapshot({"4:127.88.0.5", "0:127.88.0.10", "0:127.88.0.9"}));
        // Counts every tile still below the page, so one that had left the layout but not been
        // destroyed would show up here too.
        QCOMPARE(page->findChildren<u_DeviceCell*>().size(), 3);

        // The same instrument under another serial is another tile.
        KelmStatus renamed = snapshot({"4:127.88.0.5"});
        auto v = info<VorelDeviceInfo>(0, QStringLiteral("127.88.0.9"));
        v.id.deviceSerial = QStringLiteral("NEW");
        renamed.vorelDevices.insert(v.id, v);
        window->kelmStatusUpdated(renamed);
        QCOMPARE(tileIps(), (QStringList{"4:127.88.0.5", "0:127.88.0.9"}));
        QCOMPARE(page->tiles().last()->deviceId().deviceSerial, QStringLiteral("NEW"));
    }

    void serialClaimsShownOnce()
    {
        const QString first = QStringLiteral("Two instruments claim serial T-1: 127.88.0.1 and 127.88.0.2; "
                                             "the second is ignored");
        const QString second = QStringLiteral("Two instruments claim serial T-1: 127.88.0.1 and 127.88.0.3; "
                                              "the second is ignored");
        KelmStatus status = snapshot({"2:127.88.0.1"});
        // A snapshot carries the whole list of claims each time, not just the new ones. Four
        // updates, two with one claim and two with both, must therefore lead to two prompts.
        status.serialClaims = QStringList{first};
        window->kelmStatusUpdated(status);
        window->kelmStatusUpdated(status);
        status.serialClaims.append(second);
        window->kelmStatusUpdated(status);
        window->kelmStatusUpdated(status);
        QCOMPARE(prompts->texts(), (QStringList{first, second}));
        QCOMPARE(prompts->questions().first().kind, PromptQuestion::Kind::Warning);
        QCOMPARE(tileIps(), QStringList{"2:127.88.0.1"});
    }

    void tileLeavesWhileItsHelpIsOpen()
    {
        window->kelmStatusUpdated(snapshot({"2:127.88.0.1"}));
        QPointer<u_DeviceCell> cell = tile(QStringLiteral("127.88.0.1"));
        bool helpSeen = false;
        // Has to be set up before the click: the help dialog runs its own event loop inside the
        // mouse release, and this timer fires in there. The empty snapshot then removes the tile
        // while the tile's own handler is still running.
        QTimer::singleShot(0, this, [&]() {
            helpSeen = qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr;
            window->kelmStatusUpdated(KelmStatus());
        });
        QTest::mouseRelease(child<QLabel>(cell, "lblHelpIcon"), Qt::LeftButton);
        // Reached only after the dialog has closed. The flag stays false if no modal dialog was
        // open when the timer ran.
        QVERIFY(helpSeen);
        // The tile may go only once its handler has returned, so its destruction is waited for
        // rather than expected at once.
        QTRY_VERIFY(!cell);
        QVERIFY(page->tiles().isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void unsupportedFamiliesHaveNoTiles()
    {
        const KelmStatus s = snapshot({"2:127.88.0.1", "0:127.88.0.2", "1:127.88.0.3"});
        window->preferencesUpdated(prefsFor({0, 1}));
        window->kelmStatusUpdated(s);
        QCOMPARE(tileIps(), (QStringList{"0:127.88.0.2", "1:127.88.0.3"}));
        window->preferencesUpdated(prefsFor({1, 2}));
        window->kelmStatusUpdated(s);
        // Family 0 loses its tile, the family 1 tile stays where it was, and family 2 joins behind
        // it.
        QCOMPARE(tileIps(), (QStringList{"1:127.88.0.3", "2:127.88.0.1"}));
        window->preferencesUpdated(prefsFor({0, 1, 2}));
        window->kelmStatusUpdated(s);
        // Family 0 is allowed again but goes to the end: the order by family holds among tiles
        // added together and does not move the ones already there.
        QCOMPARE(tileIps(), (QStringList{"1:127.88.0.3", "2:127.88.0.1", "0:127.88.0.2"}));
        window->preferencesUpdated(prefsFor({}));
        window->kelmStatusUpdated(s);
        QVERIFY(page->tiles().isEmpty());
        // With no supported family the label is empty, with no leftover text from the earlier
        // preferences.
        QCOMPARE(child<QLabel>(page, "lblSupportedDevices")->text(), QString());
    }

    void tilesShowTheSnapshot()
    {
        KelmStatus s = snapshot({"0:127.88.0.2"});
        window->kelmStatusUpdated(s);
        u_DeviceCell* cell = tile(QStringLiteral("127.88.0.2"));
        auto* bar = child<QProgressBar>(cell, "progressBar");
        QCOMPARE(bar->value(), 0);
        s.vorelDevices.first().syncProgress = 42.0;
        window->kelmStatusUpdated(s);
        QCOMPARE(bar->value(), 42);
        QCOMPARE(child<QStackedWidget>(cell, "stkSync")->currentIndex(), 1);
        // The instrument's own database schema decides the sync buttons.
        s.vorelDevices.first().syncProgress = 0.0;
        // One step below the 4.1.12 that info() fills in. The progress was set back to zero first,
        // so a running sync cannot be what disables the button.
        s.vorelDevices.first().fixedConfig.dbSchemaRev = Version(4, 1, 11, 'r');
        window->kelmStatusUpdated(s);
        QVERIFY(!child<QPushButton>(cell, "btnSync")->isEnabled());
        // A comparator compares the local schema with itself.
        window->kelmStatusUpdated(snapshot({"1:127.88.0.3"}));
        QCOMPARE(page->tiles().size(), 1);
        QVERIFY(child<QPushButton>(page->tiles().first(), "btnForgetUnit")->isEnabled());
    }

    // A sync's summary on one tile of a list scrolled down, and its end: the
    // tile's picture keeps its size, the tiles their places and the list its
    // position.
    void summaryKeepsTileAndListInPlace()
    {
        KelmStatus s = showTiles(0, QStringLiteral("127.88.2"), 12);
        auto* list = child<QScrollArea>(page, "scrDeviceCells");
        // The scroll range is known only after the layout has run, so it is waited for; the twelve
        // tiles are there to overflow the view.
        QTRY_VERIFY(list->verticalScrollBar()->maximum() > 0);
        // Halfway down, so that a jump towards either end would be noticed.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
        const int scrolled = list->verticalScrollBar()->value();
        u_DeviceCell* cell = tile(QStringLiteral("127.88.2.7"));
        auto* picture = child<QPushButton>(cell, "btnDevice");
        auto* summary = child<QLabel>(cell, "lblSyncSummary");
        // Geometry is relative to the parent widget, so it does not change when the list scrolls.
        // The scroll position is therefore compared separately below.
        const QRect pictureAt = picture->geometry();
        const QRect tileAt = cell->geometry();

        // A reference into the snapshot, changed and sent again in each round. The identity must
        // match exactly, because indexing the map with an unknown key would add an empty device
        // instead of failing.
        VorelDeviceInfo& synced = s.vorelDevices[idOf(0, QStringLiteral("127.88.2.7"))];
        for (const QString& text : {QStringLiteral("Synced: 12 items and 40 results received, 3 sent"), QString()}) {
            // Stamped with the present time because a tile shows a summary for a few seconds only.
            // The second round's empty text stands for its end.
            synced.lastSync = {text, QDateTime::currentDateTimeUtc()};
            window->kelmStatusUpdated(s);
            QCOMPARE(summary->isVisible(), !text.isEmpty());
            // Runs the layout requests that showing or hiding the label has posted; without it the
            // geometry would be compared before anything could have moved.
            QCoreApplication::processEvents();
            QCOMPARE(picture->geometry(), pictureAt);
            QCOMPARE(cell->geometry(), tileAt);
            QCOMPARE(list->verticalScrollBar()->value(), scrolled);
        }
    }

    // A list scrolled down, and a tile button with the focus that goes: the
    // full-sync picker's sync disables it, FORGET UNIT takes its tile. The
    // focus moves on to the next tile, below the view; the list stays put.
    void listKeepsPositionWhenFocusedButtonGoes()
    {
        KelmStatus s = showTiles(2, QStringLiteral("127.88.3"), 15);
        // Keyboard focus exists only in the active window, and this test depends on a button
        // really having it.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* list = child<QScrollArea>(page, "scrDeviceCells");
        QScrollBar* bar = list->verticalScrollBar();
        // Needs a range long enough that a third of the way down leaves tiles hidden on both
        // sides.
        QTRY_VERIFY(bar->maximum() > 200);
        bar->setValue(bar->maximum() / 3);
        const int scrolled = bar->value();

        // The last tile wholly in view whose next tile is not.
        const auto lastInView = [&]() -> u_DeviceCell* {
            const QRect view = list->viewport()->rect();
            const QVector<u_DeviceCell*> cells = page->tiles();
            for (int i = 0; i + 1 < cells.size(); ++i) {
                // Maps a tile's corner into the viewport's coordinates, so that it can be compared
                // with the visible rectangle at the current scroll position.
                const auto rectOf = [&](QWidget* w) { return QRect(w->mapTo(list->viewport(), QPoint()), w->size()); };
                if (view.contains(rectOf(cells[i])) && !view.contains(rectOf(cells[i + 1])))
                    return cells[i];
            }
            // Reached when no tile has a following one outside the view; the callers check for
            // null before they use the result.
            return nullptr;
        };

        u_DeviceCell* syncing = lastInView();
        QVERIFY(syncing);
        auto* load = child<QPushButton>(syncing, "btnLoad");
        QTest::mouseClick(load, Qt::LeftButton);
        // The click both sends the request and gives the button the focus, which is what the
        // following update takes away by disabling it.
        QCOMPARE(QApplication::focusWidget(), load);
        QCOMPARE(requests.size(), 1);
        // Stays valid while devices are changed but not removed, and is used again below to end
        // the sync.
        TrennicDeviceInfo& board = s.trennicDevices[syncing->deviceId()];
        board.syncProgress = 5.0;
        board.fullSyncPopup = true;
        window->kelmStatusUpdated(s);
        // It opens once a look off the window's thread found the file free.
        QTRY_VERIFY(page->findChild<u_FullSync*>());
        QPointer<u_FullSync> picker = page->findChild<u_FullSync*>();
        QVERIFY(!load->isEnabled());
        QCoreApplication::processEvents();
        QCOMPARE(bar->value(), scrolled);
        picker->reject();
        board.syncProgress = 0.0;
        board.fullSyncPopup = false;
        window->kelmStatusUpdated(s);
        QTRY_VERIFY(!picker);
        // The closed picker may have taken the activation with it; the second half needs the
        // window active again for its focus check.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(bar->value(), scrolled);

        // Looked up anew, since the first half may have left a different tile last in view.
        u_DeviceCell* forgotten = lastInView();
        QVERIFY(forgotten);
        auto* forget = child<QPushButton>(forgotten, "btnForgetUnit");
        QTest::mouseClick(forget, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), forget);
        // Looks at the last request instead of the count, because closing the picker has added a
        // request of its own to clear the flag.
        QCOMPARE(requests.last().name, QStringLiteral("forget"));
        s.trennicDevices.remove(forgotten->deviceId());
        window->kelmStatusUpdated(s);
        QCoreApplication::processEvents();
        // Fifteen tiles less the forgotten one; its widget may still exist at this point but is no
        // longer listed.
        QCOMPARE(page->tiles().size(), 14);
        QCOMPARE(bar->value(), scrolled);
    }

    // FORGET UNIT takes its tile at once, and the next tile slides into its
    // place, under the pointer: that tile takes no click until the pointer
    // has left it, so a second click forgets nothing.
    void tileSlidUnderThePointerTakesNoClick()
    {
        KelmStatus s = showTiles(2, QStringLiteral("127.88.4"), 3);
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        const QVector<u_DeviceCell*> cells = page->tiles();
        QCOMPARE(cells.size(), 3);
        // The first two tiles must share a row for the second to slide sideways into the first
        // one's place.
        QTRY_VERIFY(cells[1]->y() == cells[0]->y() && cells[1]->x() > cells[0]->x());
        QPointer<u_DeviceCell> next = cells[1];
        // Identity and position are copied now, because the first tile is gone once the next
        // snapshot arrives.
        const DeviceId forgotten = cells[0]->deviceId();
        const QPoint place = cells[0]->pos();

        auto* forget = child<QPushButton>(cells[0], "btnForgetUnit");
        // The pointer has to be truly over the button, as the rule under test depends on where it
        // is when the next tile arrives.
        QTest::mouseMove(forget);
        QTest::mouseClick(forget, Qt::LeftButton);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.last().id, forgotten);
        s.trennicDevices.remove(forgotten);
        window->kelmStatusUpdated(s);
        QTRY_COMPARE(next->pos(), place);

        auto* nextForget = child<QPushButton>(next, "btnForgetUnit");
        // Proves the setting: the neighbour's own FORGET UNIT button now lies under the unmoved
        // pointer. Otherwise the ignored clicks below would show nothing.
        QVERIFY(QRect(nextForget->mapToGlobal(QPoint(0, 0)), nextForget->size()).contains(QCursor::pos()));
        // Three clicks, at once, after a move inside the tile and at another spot of the button.
        // The count stays at one, so moving within the tile does not make it take clicks again.
        QTest::mouseClick(nextForget, Qt::LeftButton);
        QTest::mouseMove(nextForget, QPoint(3, 3));
        QTest::mouseClick(nextForget, Qt::LeftButton);
        QTest::mouseClick(nextForget, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(requests.size(), 1);

        // Out of the tile and back: the click is taken.
        QTest::mouseMove(child<QPushButton>(page, "btnScan"));
        QTest::mouseMove(nextForget);
        QTest::mouseClick(nextForget, Qt::LeftButton);
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests.last().name, QStringLiteral("forget"));
        QCOMPARE(requests.last().id, next->deviceId());
        // Parks the pointer in the window's corner, away from the place where the next test's
        // first tile will appear.
        QTest::mouseMove(window, QPoint(5, 5));
    }

    void tileButtonsBecomeRequests()
    {
        KelmStatus s = snapshot({"0:127.88.0.2"});
        // Older than the 9.0.0 that info() gives. A click on a disabled button is lost, so the
        // fourth request also shows that the update button is usable at this revision.
        s.vorelDevices.first().softwareRev = Version(3, 0, 0, 'A');
        window->kelmStatusUpdated(s);
        u_DeviceCell* cell = tile(QStringLiteral("127.88.0.2"));
        const DeviceId id = cell->deviceId();
        QTest::mouseClick(child<QPushButton>(cell, "btnForgetUnit"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(cell, "btnSync"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(cell, "btnLoad"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(cell, "btnUpdateSoftware"), Qt::LeftButton);
        QCOMPARE(requests.size(), 4);
        QCOMPARE(requests[0].name, QStringLiteral("forget"));
        // The two sync buttons send the same signal and differ only in its bool, which the
        // recorder turns into the suffix.
        QCOMPARE(requests[1].name, QStringLiteral("sync:quick"));
        QCOMPARE(requests[2].name, QStringLiteral("sync:full"));
        QCOMPARE(requests[3].name, QStringLiteral("update"));
        for (const Request& r : qAsConst(requests))
            QCOMPARE(r.id, id);

        // A default result means success and is not worth a prompt. The next reply carries code 7,
        // which the prompt puts in front of the message.
        requests[0].reply(ErrorCodeString());
        QVERIFY(prompts->questions().isEmpty());
        requests[1].reply(ErrorCodeString(7, QStringLiteral("Sync is currently in progress")));
        QCOMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions().first().kind, PromptQuestion::Kind::Warning);
        QCOMPARE(prompts->questions().first().title, QStringLiteral("Error"));
        QCOMPARE(prompts->questions().first().text, QStringLiteral("7: Sync is currently in progress"));
        // A reply after the page is gone shows nothing.
        const eLambda late = requests[2].reply;
        // The prompt service is still alive here, so a late prompt would be counted. The pointer
        // is set to null for cleanup(), and the page must not be touched from here on.
        delete window;
        window = nullptr;
        late(ErrorCodeString(4, QStringLiteral("Unknown devId")));
        QCOMPARE(prompts->questions().size(), 1);
    }

    void contextMenuItems_data()
    {
        QTest::addColumn<int>("family");
        // Applied for family 0 only, like the update flag; the other rows leave both at false.
        QTest::addColumn<bool>("accuracyCapable");
        QTest::addColumn<bool>("updateRequired");
        QTest::addColumn<bool>("inSnapshot");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("vorel accuracy") << 0 << true << false << true
                                        << QStringList{"Add to Bulk Meter Testing", "Manual Test"};
        QTest::newRow("vorel plain") << 0 << false << false << true << QStringList{"Manual Test"};
        QTest::newRow("needs update") << 0 << true << true << true << QStringList();
        QTest::newRow("not in snapshot") << 0 << true << false << false << QStringList();
        QTest::newRow("fennick") << 1 << false << false << true << QStringList{"Fennick Testing"};
        QTest::newRow("ombrel3") << 5 << false << false << true << QStringList{"Ombrel3 Testing"};
        QTest::newRow("trennic") << 2 << false << false << true << QStringList();
        QTest::newRow("quibex") << 4 << false << false << true << QStringList();
    }
    void contextMenuItems()
    {
        QFETCH(int, family);
        QFETCH(bool, accuracyCapable);
        QFETCH(bool, updateRequired);
        QFETCH(bool, inSnapshot);
        QFETCH(QStringList, items);
        KelmStatus s = snapshot({QString::number(family) + QStringLiteral(":127.88.0.7")});
        const I_DeviceInfo& held = s.getDeviceInfo(idOf(family, QStringLiteral("127.88.0.7")));
        // Carries nothing but the identity, so the accuracy and update flags can reach the menu
        // only through the snapshot. It is a Vorel info even in the rows of other families, where
        // the type inside the identity decides.
        VorelDeviceInfo asked;
        asked.id = held.id;
        if (family == 0) {
            VorelDeviceInfo& board = s.vorelDevices.first();
            board.config.accuracyCapable = accuracyCapable;
            board.updateRequired = updateRequired;
        }
        // The identity was copied before this, because emptying the snapshot also ends the device
        // that the reference above points to.
        if (!inSnapshot)
            s = KelmStatus();
        QCOMPARE(DevicePageRules::contextMenuItems(s, asked), items);
    }

    void contextMenuLeadsToTestingPage()
    {
        KelmStatus s = snapshot({"0:127.88.0.2"});
        window->kelmStatusUpdated(s);
        u_DeviceCell* cell = tile(QStringLiteral("127.88.0.2"));
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(30, 30));
        // Sent directly, so the handler has run when this returns. The menu therefore has to open
        // without blocking, or the test would hang here.
        QApplication::sendEvent(cell, &click);
        QMenu* menu = cell->findChild<QMenu*>();
        QVERIFY(menu);
        // One entry, because the board in the snapshot is not marked as capable of accuracy tests
        // and so is offered the manual test only.
        QCOMPARE(menu->actions().size(), 1);
        u_ManualMeterTesting::selected.clear();
        menu->actions().first()->trigger();
        menu->close();
        QCOMPARE(window->currentPage()->objectName(), QStringLiteral("u_ManualMeterTesting"));
        // The page is switched within the trigger, but the identity arrives later through the
        // event loop, so the list is still empty here and is waited for next.
        QVERIFY(u_ManualMeterTesting::selected.isEmpty());
        QTRY_COMPARE(u_ManualMeterTesting::selected.size(), 1);
        QCOMPARE(u_ManualMeterTesting::selected.first(), cell->deviceId());
    }

    void contextMenuFailures()
    {
        LogCapture log;
        window->kelmStatusUpdated(snapshot({"5:127.88.0.4", "1:127.88.0.3"}));
        // The Ombrel3 page is still a placeholder: not the page asked for.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(30, 30));
        u_DeviceCell* ombrel = tile(QStringLiteral("127.88.0.4"));
        QApplication::sendEvent(ombrel, &click);
        ombrel->findChild<QMenu*>()->actions().first()->trigger();
        QVERIFY(log.contains(QStringLiteral("Internal error! Failed to jump to u_Ombrel3Testing page")));
        // Almost the same text as above, but with an exclamation mark after "page"; the check
        // keeps the two messages apart.
        QVERIFY(!log.contains(QStringLiteral("u_Ombrel3Testing page!")));
        QVERIFY(prompts->questions().isEmpty());

        // An entry of another family: the page is switched, the user warned.
        window->jumpToPage(QStringLiteral("u_Devices"));
        window->kelmStatusUpdated(snapshot({"1:127.88.0.3"}));
        u_DeviceCell* comparator = tile(QStringLiteral("127.88.0.3"));
        // Emitted by hand, since a comparator's own menu does not offer this entry.
        emit comparator->contextMenuSelected(QStringLiteral("Manual Test"));
        QCOMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions().first().text, QStringLiteral("Feature not supported for this device"));
        QCOMPARE(window->currentPage()->objectName(), QStringLiteral("u_ManualMeterTesting"));
    }

    void fullSyncPicker()
    {
        KelmStatus s = snapshot({"2:127.88.0.1"});
        s.trennicDevices.first().fullSyncPopup = true;
        window->kelmStatusUpdated(s);
        window->kelmStatusUpdated(s);
        // It opens once a look off the window's thread found the file free,
        // once for both updates.
        QTRY_VERIFY(!page->findChildren<u_FullSync*>().isEmpty());
        // Gives a second picker, asked for by the repeated update, the chance to open before they
        // are counted.
        QCoreApplication::processEvents();
        QCOMPARE(page->findChildren<u_FullSync*>().size(), 1);
        // A second request while it is open is dropped.
        page->showFullSyncPopup(s.trennicDevices.first(), Sequence::Cat7281);
        QCOMPARE(page->findChildren<u_FullSync*>().size(), 1);
        QPointer<u_FullSync> picker = page->findChild<u_FullSync*>();
        QVERIFY(picker->isVisible());

        // Stands for the user's choice in the picker: items 11 and 12 with sequence 21, which the
        // recorder joins into one list.
        emit picker->beginDataUpload({11, 12}, {21});
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].name, QStringLiteral("loadTrennic"));
        QCOMPARE(requests[0].id, s.trennicDevices.firstKey());
        QCOMPARE(requests[0].items, (QVector<int64_t>{11, 12, 21}));
        picker->reject();
        // Closing the picker asks the core to take the popup flag back; with the flag still set,
        // later snapshots would go on asking for the picker.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[1].name, QStringLiteral("clearFlag"));
        QTRY_VERIFY(!picker);
        // The answer to the upload still reaches the user after the picker is gone. Unlike the
        // plain error with code 7 above, this one has its own title, and its code is left out of
        // the text.
        requests[0].reply(ErrorCodeString(10001, QStringLiteral("Sync failed: disk full")));
        QCOMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions().first().title, QStringLiteral("Full sync failed"));
        QCOMPARE(prompts->questions().first().text, QStringLiteral("Sync failed: disk full"));

        // A comparator has no picker: the flag is cleared at once.
        const auto comparator = info<FennickDeviceInfo>(1, QStringLiteral("127.88.0.3"));
        page->showFullSyncPopup(comparator, Sequence::Fennick);
        QCOMPARE(requests.size(), 3);
        QCOMPARE(requests[2].name, QStringLiteral("clearFlag"));
        QVERIFY(page->findChildren<u_FullSync*>().isEmpty());

        LogCapture log;
        I_DeviceInfo unknown;
        // A number that belongs to no family. It is logged and, unlike the comparator, sends no
        // request to clear the flag, so the count stays at three.
        unknown.id.deviceType = static_cast<OrvaneDevice::ORVANE_DEVICE_TYPE>(9);
        page->showFullSyncPopup(unknown, Sequence::Fennick);
        QVERIFY(log.contains(QStringLiteral("Invalid device")));
        QCOMPARE(requests.size(), 3);
    }

    void scanProgress_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("shown"); // -1 hidden
        // Both ends of the range, 0 and 100, mean that no scan is running, so the bar is hidden
        // for each.
        QTest::newRow("none") << 0.0 << -1;
        QTest::newRow("done") << 100.0 << -1;
        QTest::newRow("half a percent") << 0.5 << 0;
        // The value is cut off, not rounded: 99.9 shows as 99, so the bar never claims to be full
        // while the scan still runs. In the same way 0.5 shows a visible bar at 0.
        QTest::newRow("almost") << 99.9 << 99;
        QTest::newRow("half") << 50.0 << 50;
    }
    void scanProgress()
    {
        QFETCH(double, progress);
        QFETCH(int, shown);
        KelmStatus s;
        s.scanProgress = progress;
        window->kelmStatusUpdated(s);
        auto* bar = child<QProgressBar>(page, "prgScanBar");
        // Page 0 of the stack is the idle state and page 1 holds the bar.
        QCOMPARE(child<QStackedWidget>(page, "stkProgressContainer")->currentIndex(), shown < 0 ? 0 : 1);
        QCOMPARE(bar->isVisible(), shown >= 0);
        if (shown >= 0)
            QCOMPARE(bar->value(), shown);
    }

    void supportedDevicesLabel()
    {
        window->preferencesUpdated(prefsFor({5, 0, 4}));
        auto* label = child<QLabel>(page, "lblSupportedDevices");
        // The families were given as 5, 0, 4 but are named in the order 0, 4, 5, so the label does
        // not follow the order in the preferences.
        QCOMPARE(label->text(), QStringLiteral("Meter Test Boards, Orvane Quibex, Ombrel3"));
        QCOMPARE(label->styleSheet(), QStringLiteral("color: #3B82F6;"));
    }

    void scanButton()
    {
        QVector<QVector<QString>> scans;
        int sentPrefs = 0;
        QVector<QPair<QStringList, QStringList>> sentLists;
        connect(window, &u_MainWindow::beginDeviceScan, this,
                [&scans](QVector<QString> ips, eLambda) { scans.append(ips); });
        connect(window, &u_MainWindow::setNewPreferences, this, [&sentPrefs](KelmPreferences, eLambda) { ++sentPrefs; });
        connect(window, &u_MainWindow::setScanLists, this,
                [&sentLists](QStringList ips, QStringList subnets, eLambda) { sentLists.append({ips, subnets}); });
        KelmPreferences prefs = prefsFor({0, 2});
        prefs.scanIpList = QStringList{QStringLiteral("127.88.3.1"), QStringLiteral("127.88.3.2")};
        prefs.scanSubnetList = QStringList{QStringLiteral("127.88.4")};
        window->preferencesUpdated(prefs);

        auto* scan = child<QPushButton>(page, "btnScan");
        QTest::mouseClick(scan, Qt::LeftButton);
        QCOMPARE(page->findChildren<u_DeviceScanPopup*>().size(), 1);
        QTest::mouseClick(scan, Qt::LeftButton);
        // A second click while the dialog is open must not open another one.
        QCOMPARE(page->findChildren<u_DeviceScanPopup*>().size(), 1);
        QPointer<u_DeviceScanPopup> popup = page->findChild<u_DeviceScanPopup*>();
        QVERIFY(popup->isVisible());

        QTest::mouseClick(child<QPushButton>(popup, "btnBeginScan"), Qt::LeftButton);
        QCOMPARE(scans.size(), 1);
        // The subnet as the dialog expands it, handed on unchanged.
        QVERIFY(scans.first().size() > 200);
        // The preferences hold only the subnet 127.88.4; this address is one that the dialog made
        // from it.
        QVERIFY(scans.first().contains(QStringLiteral("127.88.4.1")));

        // Only the two lists go to the core, as a scan-list request: the
        // rest of the preferences is never sent from here.
        prefs.userName = QStringLiteral("Newer Name");
        // Changed while the dialog is open. The lists sent on closing are still the two addresses
        // it was opened with, so new preferences do not overwrite what it shows.
        prefs.scanIpList.clear();
        window->preferencesUpdated(prefs);
        QTest::mouseClick(child<QPushButton>(popup, "btnCancel"), Qt::LeftButton);
        QTRY_VERIFY(!popup);
        QVERIFY(!sentLists.isEmpty());
        QCOMPARE(sentLists.last().first, (QStringList{QStringLiteral("127.88.3.1"), QStringLiteral("127.88.3.2")}));
        QCOMPARE(sentLists.last().second, QStringList{QStringLiteral("127.88.4")});
        QCOMPARE(sentPrefs, 0);

        // While a scan runs only the warning shows.
        KelmStatus running;
        // Anything between 0 and 100 counts as a running scan.
        running.scanProgress = 12.5;
        window->kelmStatusUpdated(running);
        QTest::mouseClick(scan, Qt::LeftButton);
        QVERIFY(page->findChildren<u_DeviceScanPopup*>().isEmpty());
        QCOMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions().first().title, QStringLiteral("Scan In Progress"));
        QCOMPARE(prompts->questions().first().text, QStringLiteral("There is already a device scan in progress."));
    }

    void developerConsoleAction()
    {
        auto* action = window->findChild<QAction*>(QStringLiteral("actDeveloperConsole"));
        QVERIFY(action && action->isEnabled());
        QString title;
        // Triggering the action blocks in the dialog's own event loop, so the look at the title
        // and the closing have to be scheduled beforehand. If another dialog or none is open, the
        // title stays empty and the comparison fails.
        QTimer::singleShot(0, this, [&title]() {
            auto* console = qobject_cast<u_AdvancedConsole*>(QApplication::activeModalWidget());
            if (!console)
                return;
            title = console->windowTitle();
            console->reject();
        });
        action->trigger();
        QCOMPARE(title, QStringLiteral("Developer Console"));
        // Counts consoles among all top-level widgets of the program, hidden ones included, so a
        // closed but undeleted dialog would be found.
        const auto consoles = []() {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                n += qobject_cast<u_AdvancedConsole*>(w) ? 1 : 0;
            return n;
        };
        // Deletion may wait for the event loop, hence the retry.
        QTRY_COMPARE(consoles(), 0);
    }

    void helpShowsGuideFromStart()
    {
        QTest::mouseClick(child<QPushButton>(page, "btnHelp"), Qt::LeftButton);
        auto* guide = page->findChild<u_DeviceScanGuide*>();
        QVERIFY(guide && guide->isVisible());
        // Index 0 is the guide's first page, so help begins there each time it is opened from a
        // new page.
        QCOMPARE(guide->currentPage(), 0);
    }
};

// Needs a QApplication, not the plain core application, because the tests create widgets.
KELM_TEST_MAIN_IMPL(QApplication, TestDevices)
#include "tst_devices.moc"
