/*
 * Checks how testing pages behave while a separate process holds the SQLite file they read. Two
 * groups of rows share one class. Page rows get a fresh window per row and a board that exists
 * only as a published status; board rows share one core, its window and one fake board that
 * records the commands it receives. A row brings its page to rest, lets the other process take the
 * file, acts, checks the wait notice or prompt and the statements run on the window's thread, then
 * releases the file and checks what follows.
 */
#include "CoreBoard.h"
#include "ManualTestingSeed.h"
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/FakeThread.h"
#include "support/LoopbackClaim.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/WindowThreadStatements.h"
#include "ui/testing/BoardActionGate.h"
#include "ui/testing/SerialFieldActions.h"
#include "database/search/LocalSearch.h"
#include "database/sqlite/BackgroundBuilder.h"
#include "support/OtherWriter.h"
#include "support/TestMain.h"
#include "support/ui/PageWaits.h"
#include "support/ui/PromptsWithHook.h"
#include "support/ui/WindowTicks.h"
#include "ui/devices/u_MeterSocket.h"
#include "ui/shell/u_BulkTestMeterDiff.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/shell/u_MeterInfoDiff.h"
#include "ui/testing/u_BulkMeterTesting.h"
#include "ui/testing/u_ManualMeterTesting.h"
#include "ui/testing/u_MeterParams.h"

#include <QApplication>
#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringListModel>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Reaches the core's private state; the core befriends it.
struct KelmCoreTestAccess
{
    // Runs on the core's thread: startBoard calls it there through a blocking queued call. A
    // failed connection only prints a warning, and the board is still registered as connected, so
    // a missing fake shows up later as a timeout in startBoard. The returned id is the key under
    // which the window's status lists the board.
    static DeviceId addVorel(KelmCore& c, const QString& ip)
    {
        // Qt wants a child object on the same thread as its parent, which is why this must be
        // created where the core lives.
        auto* unit = new JsonVorel(ip, &c);
        if (!unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        // Filled by hand to agree with what startBoard sets on the fake: single phase, serial
        // SP-1, socket SOCK-1, location BRD and forms 2, 9, 12 and 16. A change on one side needs
        // the same change on the other.
        VorelDeviceInfo info;
        info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), QStringLiteral("SP-1"), ip);
        info.softwareRev = Version(9, 9, 9, 'r');
        info.isConnected = true;
        info.updateRequired = false;
        info.config.synthType = SinglePhaseUnit;
        info.config.accuracyCapable = true;
        info.config.socketSerials = QStringList{QStringLiteral("SOCK-1")};
        info.fixedConfig.applicableMeterForms = {2, 9, 12, 16};
        info.preferences.userName = QStringLiteral("Bench");
        info.preferences.locationCode = QStringLiteral("BRD");
        c.scanAddMasterAndClient(unit, info);
        return info.id;
    }
};

namespace {

// Boards of this program: 127.132.1.x without a socket (statuses only),
// 127.132.2.x the fake boards of the board rows.
VorelDeviceInfo board()
{
    // Each call builds an equal id, so the board that publish() puts in the status is the one that
    // open() selects. There is one socket, and the socket serials, meter states and meter infos
    // therefore hold one entry each.
    VorelDeviceInfo info;
    info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), QStringLiteral("VB-1"),
                       QStringLiteral("127.132.1.1"));
    info.isConnected = true;
    info.updateRequired = false;
    info.config.synthType = ThreePhaseUnit;
    info.config.accuracyCapable = true;
    info.fixedConfig.applicableMeterForms = {2, 12, 16};
    info.config.socketSerials = QStringList{QStringLiteral("SOCK-1")};
    info.status.socketMeterStatus = {MeterInserted};
    info.status.meterInfos = {Meter()};
    info.status.operatingMode = VorelStatus::OpIdle;
    return info;
}

// Looks through the whole tree below the parent. A wrong name or type ends the program through
// qFatal and not just the row, because QVERIFY can't be used in a function that returns a value;
// callers may use the result without a null check.
template <typename T>
T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

// Gives an empty list both when the field has no completer yet and when the completer's model is
// of another type, so it can be polled while the page is still loading.
QStringList completions(QLineEdit* field)
{
    auto* model = field->completer() ? qobject_cast<QStringListModel*>(field->completer()->model()) : nullptr;
    return model ? model->stringList() : QStringList();
}

} // namespace

// The Vorel testing pages, their meter socket tiles and the meter parameters
// popup opened while another program holds kelm.db: the window answers, the
// page says that it waits, what was typed stays, and what it read or typed
// lands once the file is free. Their board actions pressed beside the held
// file send nothing to a fake board, then or later, and say so.
class TestVorelPagesBesideLock : public QObject
{
    Q_OBJECT

    std::unique_ptr<PromptsWithHook> prompts;
    // Null in the board rows; otherwise made by init() and destroyed by cleanup() for each row.
    std::unique_ptr<u_MainWindow> window;
    // Lives from initTestCase to cleanupTestCase, so it works on the file alongside every row.
    std::unique_ptr<BackgroundBuilder> builder;
    // The board rows' window and core, with one fake board (started by the
    // first board row).
    std::unique_ptr<MainWindowFixture> fx;
    // Both point into fx, which owns them, and are null until startBoard has run.
    u_MainWindow* coreWindow = nullptr;
    KelmCore* core = nullptr;
    CoreBoardOnThread fakeBoard;
    // Source of the marks in readyFor. It only grows, so no two calls wait for the same
    // temperature.
    int selections = 0;
    // Made before any connection to the file opens.
    std::unique_ptr<WindowThreadStatements> statements;

    // Puts up the core, the fake board and the user name in that order, and waits for each to take
    // effect before going on. Later rows find fx set and reuse everything, which is why each row
    // sets the board's mode itself and clears its recorded requests.
    bool startBoard()
    {
        if (fx)
            return true;
        fx = std::make_unique<MainWindowFixture>(QStringLiteral("tst_vorelpagesbesidelock"));
        if (!fx->startCore([](KelmCore&) {}, [](const KelmStatus&) { return true; }))
            return false;
        coreWindow = fx->window;
        core = fx->core;
        const QString ip = LoopbackClaim::claim(QStringLiteral("127.132.2.1"));
        fakeBoard.fake = std::make_unique<FakeOnThread<FakeVorel>>(ip);
        // All settings are made before start(), so a client that connects can't read the defaults
        // first. The value returned is whether the fake listens.
        const bool listening = fakeBoard.fake->call([](FakeVorel& fake) {
            QJsonObject config = FakeVorel::defaultConfiguration();
            config.insert("synthType", "SinglePhaseUnit");
            config.insert("socketSerials", QJsonArray{"SOCK-1"});
            config.insert("sysSerialNumber", "SP-1");
            fake.setConfiguration(config);
            QJsonObject fixed = FakeVorel::defaultFixedConfig();
            fixed.insert("deviceSerial", "SP-1");
            fixed.insert("dbSchemaRev", "4.1.12r");
            fixed.insert("numExpectedSockets", 1);
            fixed.insert("applicableMeterForms", QJsonArray{2, 9, 12, 16});
            fake.setFixedConfig(fixed);
            QJsonObject prefs = FakeVorel::defaultUserPreferences();
            prefs.insert("locationCode", "BRD");
            fake.setUserPreferences(prefs);
            fake.setSocketMeterStatus({1});
            return fake.start();
        });
        if (!listening)
            return false;
        // Blocking, because the lambda refers to locals of this function and writes fakeBoard.id,
        // which the next wait reads. The core must live on another thread: a blocking queued call
        // to one's own thread deadlocks.
        QMetaObject::invokeMethod(
            core, [&]() { fakeBoard.id = KelmCoreTestAccess::addVorel(*core, ip); }, Qt::BlockingQueuedConnection);
        // Mode 0 is what the data rows pair with the name "idle". Seeing the board in the status
        // is not enough, so a request also has to come back without error.
        if (!QTest::qWaitFor([this] { return boardMode() == 0; }, 15000) || !takesRequests())
            return false;
        // The window's copy is polled until the new name appears in it; the signal alone does not
        // mean that the preferences have taken effect.
        KelmPreferences prefs = coreWindow->getPreferences();
        prefs.userName = QStringLiteral("Ann Lee");
        emit coreWindow->setNewPreferences(prefs, [](ErrorCodeString) {});
        if (!QTest::qWaitFor([this] { return coreWindow->getPreferences().userName == QLatin1String("Ann Lee"); },
                             10000))
            return false;
        coreWindow->resize(1600, 1000);
        coreWindow->show();
        return true;
    }

    // The mode as the window last heard it, not as the fake has it now. An unknown or disconnected
    // board, or one without socket states, gives -1, which matches none of the modes that the rows
    // ask for.
    int boardMode() const
    {
        const auto& boards = coreWindow->getLastStatus().vorelDevices;
        const auto it = boards.constFind(fakeBoard.id);
        if (it == boards.constEnd() || !it->isConnected || it->status.socketMeterStatus.isEmpty())
            return -1;
        return int(it->status.operatingMode);
    }
    // One request through the core that changes nothing: its code, -1
    // without an answer (the reply writes to a shared place).
    int roundTrip()
    {
        // Held by value in the callback, so a reply that comes after the timeout still writes to
        // living memory. Starting at -1 lets 0, which means success, be told from no answer.
        const auto code = std::make_shared<int>(-1);
        emit coreWindow->vorelWaveformsGetNames(fakeBoard.id, [code](ErrorCodeString e, QStringList) { *code = e.errorCode; });
        return QTest::qWaitFor([&code]() { return *code != -1; }, 15000) ? *code : -1;
    }
    // An error code is not final here: the request is sent again until one is answered with 0 or
    // the time is up.
    bool takesRequests()
    {
        return QTest::qWaitFor([&]() { return roundTrip() == 0; }, 20000);
    }
    // The page is `idle` (no look at the file, no chain of requests on its
    // way) and a request sent after everything it sent came back.
    bool settled(const std::function<bool()>& idle)
    {
        // The order matters. Idle first means that the page has nothing left to send, and the
        // round trip after it then follows whatever was sent. Rows compare the board's commands
        // straight afterwards, so the round trip must be a request that commands() does not list.
        return QTest::qWaitFor(idle, 15000) && roundTrip() == 0;
    }
    // The board in a mode, from a status it sent after that (a temperature
    // reading marks it).
    bool readyFor(const QString& wireName, int mode)
    {
        // The first call waits for a temperature of 1, the next for 2, and so on. A status sent
        // before the change still carries the earlier number and is not mistaken for the new one,
        // even if its mode is the same. Whole numbers this small compare exactly as doubles.
        const double mark = ++selections;
        fakeBoard.fake->call([&](FakeVorel& fake) {
            fake.setOperatingMode(wireName);
            fake.setTemperature("mbSom", mark);
        });
        const auto current = [&]() {
            return boardMode() == mode
                   && coreWindow->getLastStatus().vorelDevices.value(fakeBoard.id).status.temperatures.mbSom == mark;
        };
        // Checked again at the end, because statuses keep arriving while takesRequests waits and
        // the window's copy may have changed since the first look.
        return QTest::qWaitFor(current, 15000) && takesRequests() && QTest::qWaitFor(current, 15000);
    }
    // The board is brought into its mode before the page selects it, so the page starts from a
    // status that already shows that mode.
    bool selectOn(u_ManualMeterTesting* page, const QString& wireName, int mode)
    {
        if (!readyFor(wireName, mode))
            return false;
        page->setSelectedDevice(fakeBoard.id);
        return true;
    }
    // Only the view type is compared. Preferences that differ from the current ones in other
    // fields alone return at once, without a wait for those fields to arrive.
    bool usePreferences(const KelmPreferences& prefs)
    {
        emit coreWindow->setNewPreferences(prefs, [](ErrorCodeString) {});
        return QTest::qWaitFor(
            [&] { return coreWindow->getPreferences().vrMtrViewType == prefs.vrMtrViewType; }, 10000);
    }
    // The file is quiet: the search's builders have nothing to tidy and
    // make no piece while a handle that gives up soon reads it three times
    // in a row (the other program's write has been caught up with; a press
    // that meets a piece of it sends nothing, as beside the other program).
    static bool fileQuiet()
    {
        // A handle of its own, so that its count of held answers reflects these probes and not
        // reads made by the pages.
        DatabaseHandle probe(ManualTestingSeed::userDatabasePath());
        probe.setWindowWaits(true);
        int inRow = 0;
        // No real count matches -1, so the first look just records the builders' progress. With
        // steps at 40 on four looks in a row, inRow goes 0, 1, 2, 3 and the wait ends; a step to
        // 41 on the fourth look sets it back to 0.
        qint64 steps = -1;
        return QTest::qWaitFor(
            [&] {
                // Taken before the query and compared after it: a read counts only if it succeeded
                // and no answer was held during it.
                const int held = probe.heldAnswers();
                KeyValueArray rows;
                const bool read =
                    probe.querySqlite3(QStringLiteral("SELECT COUNT(*) FROM Meter"), &rows).errorCode == 0
                    && probe.heldAnswers() == held;
                const bool still = !BackgroundBuilder::tidyingAny() && BackgroundBuilder::stepsMade() == steps;
                steps = BackgroundBuilder::stepsMade();
                inRow = read && still ? inRow + 1 : 0;
                return inRow >= 3;
            },
            15000);
    }
    // Called once the set-up is done, so that the comparisons that follow see only the requests
    // and prompts caused by the presses.
    void clearBoard()
    {
        fakeBoard.fake->call([](FakeVorel& fake) { fake.instrument().clearRequests(); });
        prompts->clear();
    }


    // A page or popup opened while held: its wait notice, the field typed
    // into (or null), the text typed, and whether what it read landed.
    struct Opened
    {
        // Set for the tile and the popup, which have no parent. The pages belong to the window and
        // leave it null. The closures below keep plain pointers to these widgets, so they may be
        // called only while the owner lives.
        std::unique_ptr<QWidget> owned;
        QLabel* notice = nullptr;
        QLineEdit* typedInto = nullptr;
        QString typed;
        std::function<bool()> landed;
        // Disabled while held, pressed once the file is free.
        QPushButton* pressed = nullptr;
        // What the user does while held, after the typing.
        std::function<void()> act;
    };

    // Hands the status straight to the window, with no core behind it. That is enough for a page
    // to show and select the board.
    void publish()
    {
        KelmStatus status;
        status.vorelDevices.insert(board().id, board());
        window->kelmStatusUpdated(status);
    }

    // Opens the page and returns without waiting for its reads, since the caller holds the file at
    // that time. A kind that no branch names ends in the last one, the popup, so a new row needs
    // its own branch.
    Opened open(const QString& kind)
    {
        Opened o;
        if (kind == QLatin1String("manual test")) {
            auto* page = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
            if (!page)
                qFatal("no manual testing page");
            // The id is known to the window already, because init() publishes the board before the
            // test body runs.
            page->setSelectedDevice(board().id);
            o.notice = child<QLabel>(page, "lblDbWait");
            o.typedInto = child<QLineEdit>(page, "txtMeterSN");
            o.typed = QStringLiteral("MT-100");
            // The typed serial's meter, the completer's serials and the
            // stored waveforms.
            o.landed = [page] {
                return child<QDoubleSpinBox>(page, "spnMeterKh")->value() == 7.2
                       && completions(child<QLineEdit>(page, "txtMeterSN")).contains(QStringLiteral("MT-100"))
                       && child<QComboBox>(page, "cmbSVVolAWvForm")->findText(QStringLiteral("MT Volt Harm")) >= 0;
            };
        } else if (kind == QLatin1String("manual test, form chosen")) {
            auto* page = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
            if (!page)
                qFatal("no manual testing page");
            page->setSelectedDevice(board().id);
            o.notice = child<QLabel>(page, "lblDbWait");
            o.typedInto = child<QLineEdit>(page, "txtMeterSN");
            o.typed = QStringLiteral("NEW-7");
            // Form 16, then form 2 as a user picks them: the library's
            // form-2 values land, the typed serial stays.
            auto* forms = child<QComboBox>(page, "cmbMeterForm");
            // Two forms are chosen while the reads are held, and the values awaited below are
            // those of the second, form 2.
            o.act = [forms] {
                for (const QString& form : {QStringLiteral("16"), QStringLiteral("2")}) {
                    const int at = forms->findText(form);
                    if (at < 0)
                        qFatal("no form %s", qPrintable(form));
                    // Puts the box on a neighbour so that one key press moves onto the wanted
                    // entry. At index 3 it is set to 2 and Down is pressed; at index 0 it is set
                    // to 1 and Up is pressed. setCurrentIndex alone would not do, as Qt emits
                    // activated() only for a choice made by the user.
                    forms->setCurrentIndex(at == 0 ? 1 : at - 1);
                    forms->setFocus();
                    QTest::keyClick(forms, at == 0 ? Qt::Key_Up : Qt::Key_Down);
                }
            };
            o.landed = [page] {
                return child<QDoubleSpinBox>(page, "spnMeterKh")->value() == 3.6
                       && child<QComboBox>(page, "cmbMeterVoltage")->currentText() == QLatin1String("277");
            };
        } else if (kind == QLatin1String("bulk test")) {
            QWidget* page = window->jumpToPage(QStringLiteral("u_BulkMeterTesting"));
            if (!page)
                qFatal("no bulk testing page");
            // Nothing is typed on this page, so typedInto stays null and the test leaves out its
            // text checks.
            o.notice = child<QLabel>(page, "lblDbWait");
            // The library's form-2 meter.
            o.landed = [page] {
                return child<QLineEdit>(page, "txtVoltage")->text() == QLatin1String("277.00")
                       && child<QLineEdit>(page, "txtKh")->text() == QLatin1String("3.600");
            };
        } else if (kind == QLatin1String("meter socket tile")) {
            // Without a parent the tile is a window of its own, and Opened has to delete it.
            auto* tile = new u_MeterSocket(board(), window->getPreferences(), nullptr);
            o.owned.reset(tile);
            tile->show();
            o.notice = child<QLabel>(tile, "lblDbWait");
            o.typedInto = child<QLineEdit>(tile, "txtMeterSerial");
            o.typed = QStringLiteral("MT-100");
            o.landed = [tile] {
                return tile->getUtilitySerial() == QLatin1String("U-100")
                       && tile->getCommSerial() == QLatin1String("C-100");
            };
        } else {
            // Shown with show() and not exec(), so control comes back to the test while the popup
            // is open.
            auto* popup = new u_MeterParams(Meter(2), Service(), Service(), Sequence(), Sequence(),
                                            window->getPreferences(), nullptr);
            o.owned.reset(popup);
            popup->show();
            o.notice = child<QLabel>(popup, "lblDbWait");
            o.typedInto = child<QLineEdit>(popup, "txtTestReasonNote");
            o.typed = QStringLiteral("bench 7");
            // Confirming is part of this kind: result() becomes Accepted only after the button is
            // pressed, so landed() can't hold before the caller has clicked it.
            o.pressed = child<QPushButton>(popup, "btnConfirm");
            o.landed = [popup] {
                return popup->result() == QDialog::Accepted && popup->tpSequence.testReason == QLatin1String("bench 7")
                       && child<QComboBox>(popup, "txtMfg")->findText(QStringLiteral("Acme")) >= 0;
            };
        }
        return o;
    }

private slots:
    void initTestCase()
    {
        // The order of these steps counts. The watcher comes before the seed and the builder,
        // which open the file; the pages are registered before a window is asked to jump to them;
        // the seed is written before the builder starts on it.
        statements = std::make_unique<WindowThreadStatements>(ManualTestingSeed::userDatabasePath());
        FakeInstrument::installTestSuffix();
        registerKelmCoreMetaTypes();
        u_ManualMeterTesting::registerPage();
        u_BulkMeterTesting::registerPage();
        ManualTestingSeed seed;
        QVERIFY(seed.fill());
        // As the program runs: the search's builder on the file, for which a
        // writer of the process waits (up to 2 s) where it meets a lock.
        builder = std::make_unique<BackgroundBuilder>(ManualTestingSeed::userDatabasePath(), LocalSearch::build());
        builder->start();
    }

    void cleanupTestCase()
    {
        // There is a core to finish only if a board row ran, which is not so when the page rows
        // are selected by name.
        if (fx)
            QVERIFY(fx->finish());
        // Taken down in the reverse of the order in which they were made.
        builder.reset();
        statements.reset();
    }

    // The test function's name decides its set-up: one that starts with "boardAction" gets only
    // the prompts hook and must call startBoard, and the others get a new window with the board
    // published.
    void init()
    {
        // The other program's row of the row before.
        DatabaseHandle db(ManualTestingSeed::userDatabasePath());
        // Must succeed for the row to go on, so the file has to be free here. Each test's scope
        // guard sees to that by ending the other process on every way out.
        QCOMPARE(db.querySqlite3(QStringLiteral("DELETE FROM Tag WHERE recordKey = 555"), nullptr).errorCode, 0);
        prompts = std::make_unique<PromptsWithHook>();
        // The board rows run on the core's window.
        if (QByteArray(QTest::currentTestFunction()).startsWith("boardAction"))
            return;
        window = std::make_unique<u_MainWindow>();
        window->resize(1600, 1000);
        window->show();
        publish();
    }


    // The window goes first, so the hook for prompts is still in place while it is destroyed. In
    // board rows the window is null and the first reset does nothing.
    void cleanup()
    {
        window.reset();
        prompts.reset();
    }

    void opensAndTypesBesideHeldFile_data()
    {
        // The strings are the ones that open() compares with, so both places must change together.
        QTest::addColumn<QString>("kind");
        QTest::newRow("manual test") << QStringLiteral("manual test");
        QTest::newRow("manual test, form chosen") << QStringLiteral("manual test, form chosen");
        QTest::newRow("bulk test") << QStringLiteral("bulk test");
        QTest::newRow("meter socket tile") << QStringLiteral("meter socket tile");
        QTest::newRow("meter parameters popup") << QStringLiteral("meter parameters popup");
    }

    void opensAndTypesBesideHeldFile()
    {
        // Goes through open, type, act and check while held, then release, confirm and check
        // again. The same landed() has to be false before the release and true after it, which
        // shows that the values come from reads that had to wait.
        QFETCH(QString, kind);
        QProcess other;
        // A separate process takes the file, as another program would. EXCLUSIVE makes the pages'
        // reads wait, and not only their writes.
        OtherWriter::start(other, ManualTestingSeed::userDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // A failed check or a skip returns from the function at once, and this guard then frees
        // the file for the next row. On the normal path finish() runs twice, here and in the body,
        // so it must bear a second call.
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });

        // Started before the page opens, so that a stall during the opening itself is measured
        // too.
        const WindowTicks ticks;
        statements->arm();
        const Opened o = open(kind);
        if (o.typedInto) {
            o.typedInto->setFocus();
            QTest::keyClicks(o.typedInto, o.typed);
        }
        if (o.act)
            o.act();
        // A failed check inside this helper returns only from the helper, which is why the caller
        // asks currentTestFailed() and leaves by itself.
        pageSaysItWaits(o.notice, ticks);
        if (QTest::currentTestFailed())
            return;
        if (o.typedInto)
            QCOMPARE(o.typedInto->text(), o.typed);
        // Nothing is confirmed over reads that were held.
        if (o.pressed)
            QVERIFY(!o.pressed->isEnabled());
        QVERIFY(!o.landed());
        // Disarmed before the release, so that only statements made while the file was held are
        // judged.
        statements->disarm();
        qInfo().noquote() << kind << "longest stall of the window while held:" << ticks.longest() << "ms";
        QVERIFY2(statements->ran().isEmpty(), qPrintable(statements->said()));

        OtherWriter::finish(other);
        if (o.pressed) {
            QTRY_VERIFY_WITH_TIMEOUT(o.pressed->isEnabled(), 15000);
            QTest::mouseClick(o.pressed, Qt::LeftButton);
        }
        // The typed text is compared once more after the reads have landed, since a late answer
        // that overwrites the field would show only then.
        QTRY_VERIFY_WITH_TIMEOUT(o.landed(), 15000);
        QTRY_VERIFY(o.notice->isHidden());
        if (o.typedInto)
            QCOMPARE(o.typedInto->text(), o.typed);
    }

    // The complete view's revert offer clicked while another program holds
    // the file: the page says that it waits, reads nothing on the window's
    // thread, and the stored meter comes back once the file is free.
    void revertBesideHeldFile()
    {
        // The complete view has fields of its own, txtCompMtrSN and spnCompMtrKh, so the view type
        // must be in force before they are used.
        KelmPreferences prefs = window->getPreferences();
        prefs.vrMtrViewType = KelmPreferences::completeView;
        prefs.mtrSearchBasis = 0;
        // Twice: the page learns them first, the window's copy after.
        window->preferencesUpdated(prefs);
        window->preferencesUpdated(prefs);
        auto* page = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
        QVERIFY(page);
        page->userPrefUpdated(prefs);
        page->setSelectedDevice(board().id);
        // The redraw the preferences asked for, first.
        QTest::qWait(0);
        // No read may be open before typing begins; otherwise the later waits could be met by an
        // older answer and not by the one for MT-100.
        QTRY_COMPARE(page->readsUnanswered(), 0);
        auto* serial = child<QLineEdit>(page, "txtCompMtrSN");
        serial->setFocus();
        QTest::keyClicks(serial, QStringLiteral("MT-100"));
        auto* kh = child<QDoubleSpinBox>(page, "spnCompMtrKh");
        QTRY_COMPARE_WITH_TIMEOUT(kh->value(), 7.2, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(page->readsUnanswered(), 0, 10000);
        // Kh goes from the stored 7.2 to 9.9, and this difference is what brings up the revert
        // offer. The value must stay 9.9 while the file is held and return to 7.2 after the
        // release.
        kh->setValue(9.9);
        // The action is looked up on each poll, because it may not exist yet when the wait begins.
        const auto revertOffered = [serial] {
            QAction* revert = SerialFieldActions::revertAction(serial);
            return revert && revert->isVisible();
        };
        QTRY_VERIFY_WITH_TIMEOUT(revertOffered(), 10000);
        // With nothing left unanswered before the file is taken, the notice that follows can come
        // only from the revert.
        QTRY_COMPARE(page->readsUnanswered(), 0);

        QProcess other;
        OtherWriter::start(other, ManualTestingSeed::userDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        const WindowTicks ticks;
        statements->arm();
        SerialFieldActions::revertAction(serial)->trigger();
        pageSaysItWaits(child<QLabel>(page, "lblDbWait"), ticks);
        if (QTest::currentTestFailed())
            return;
        // The edit stands untouched while the stored meter can't be read; the field is neither
        // emptied nor half reverted.
        QCOMPARE(kh->value(), 9.9);
        statements->disarm();
        QVERIFY2(statements->ran().isEmpty(), qPrintable(statements->said()));

        OtherWriter::finish(other);
        QTRY_COMPARE_WITH_TIMEOUT(kh->value(), 7.2, 15000);
        QCOMPARE(serial->text(), QStringLiteral("MT-100"));
        QTRY_VERIFY(child<QLabel>(page, "lblDbWait")->isHidden());
    }

    // Each board action pressed twice while another program holds the file:
    // nothing reaches the board, then or after the release, no statement on
    // the file runs on the window's thread meanwhile, and the page says
    // that nothing was sent. A press once the file is free sends once.
    void boardActionBesideHeldFile_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("view");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("mode"); // the board's mode before the press
        QTest::addColumn<int>("modeNumber");
        QTest::addColumn<QStringList>("sent"); // by the press after the release
        // Each list is compared whole and in order with the board's commands, so one more, one
        // less or two swapped fail the row.
        const QStringList start{"set userPreferences", "set meterInfo", "run sequenceMode"};
        const QStringList drive{"set meterInfo", "run drive"};
        const QStringList pulseAlign{"set meterInfo", "run pulseAlign"};
        QTest::newRow("manual START TEST") << "manual" << QByteArray("btnDrive") << QByteArray("btnStartTest") << "idle"
                                           << 0 << start;
        QTest::newRow("manual START SEQ") << "manual" << QByteArray("btnSequence") << QByteArray("btnStartSeq")
                                          << "idle" << 0 << start;
        QTest::newRow("manual seq VOLTAGE ON") << "manual" << QByteArray("btnSequence") << QByteArray("btnSeqVoltage")
                                               << "idle" << 0 << drive;
        QTest::newRow("manual seq load") << "manual" << QByteArray("btnSequence") << QByteArray("btnSeqLoad") << "idle"
                                         << 0 << drive;
        QTest::newRow("manual seq pulse align") << "manual" << QByteArray("btnSequence")
                                                << QByteArray("btnSeqPulseAlign") << "idle" << 0 << pulseAlign;
        QTest::newRow("manual drive VOLTAGE ON") << "manual" << QByteArray("btnDrive") << QByteArray("btnDrvVoltage")
                                                 << "idle" << 0 << drive;
        QTest::newRow("manual drive load") << "manual" << QByteArray("btnDrive") << QByteArray("btnDrvLoad") << "idle"
                                           << 0 << drive;
        QTest::newRow("manual drive pulse align") << "manual" << QByteArray("btnDrive")
                                                  << QByteArray("btnDrvPulseAlign") << "idle" << 0 << pulseAlign;
        // An edit of the drive set-up while the board drives.
        QTest::newRow("manual live waveform update") << "manual" << QByteArray("btnDrive") << QByteArray()
                                                     << "drive" << 2 << QStringList{"run drive"};
        QTest::newRow("bulk START") << "bulk" << QByteArray() << QByteArray("btnStartTesting") << "idle" << 0
                                    << start;
        QTest::newRow("bulk VOLTAGE") << "bulk" << QByteArray() << QByteArray("btnVoltage") << "idle" << 0 << drive;
        QTest::newRow("bulk PULSE ALIGN") << "bulk" << QByteArray() << QByteArray("btnPulseAlign") << "idle" << 0
                                          << pulseAlign;
    }

    void boardActionBesideHeldFile()
    {
        QFETCH(QString, page);
        QFETCH(QByteArray, view);
        QFETCH(QByteArray, button);
        QFETCH(QString, mode);
        QFETCH(int, modeNumber);
        QFETCH(QStringList, sent);
        QVERIFY(startBoard());
        // The two branches below differ only in how they fill press and idle; the part with the
        // held file is the same for both pages.
        std::function<void()> press;
        std::function<bool()> idle;
        std::unique_ptr<QWidget> owned;
        if (page == QLatin1String("manual")) {
            // The page has coreWindow as its parent and is owned here as well. Deleting a QObject
            // takes it out of its parent's list, so the page goes at the end of the row and is not
            // deleted twice.
            auto* manual = new u_ManualMeterTesting(coreWindow);
            owned.reset(manual);
            manual->resize(1600, 1000);
            manual->show();
            QVERIFY(selectOn(manual, mode, modeNumber));
            auto* serial = child<QLineEdit>(manual, "txtMeterSN");
            // setText does not emit textEdited, so the signal is sent by hand to make the page
            // treat the serial as typed.
            serial->setText(QStringLiteral("MT-100"));
            emit serial->textEdited(serial->text());
            QTest::mouseClick(child<QPushButton>(manual, view.constData()), Qt::LeftButton);
            // Starting a sequence needs one to be chosen. It is added by name if the box does not
            // list it yet, so the row does not depend on when the list is filled.
            if (button == "btnStartSeq") {
                auto* sequences = child<QComboBox>(manual, "cmbSequence");
                if (sequences->findText(QStringLiteral("MT SP Mixed")) < 0)
                    sequences->addItem(QStringLiteral("MT SP Mixed"));
                sequences->setCurrentIndex(sequences->findText(QStringLiteral("MT SP Mixed")));
            }
            // The meter's stored values must have landed before the file is taken, so that the
            // only thing left to meet the lock is the press.
            QTRY_COMPARE_WITH_TIMEOUT(child<QDoubleSpinBox>(manual, "spnMeterKh")->value(), 7.2, 10000);
            QTRY_VERIFY(child<QLabel>(manual, "lblDbWait")->isHidden());
            if (button.isEmpty()) {
                // Each press raises the value by one, so the second is a new edit and not a repeat
                // of the first. editingFinished is emitted by hand because setValue does not send
                // it.
                auto* rms = child<QDoubleSpinBox>(manual, "spnSVVolARms");
                press = [rms] {
                    rms->setValue(rms->value() + 1.0);
                    emit rms->editingFinished();
                };
            } else {
                QPushButton* b = child<QPushButton>(manual, button.constData());
                QTRY_VERIFY(b->isEnabled());
                press = [b] { QTest::mouseClick(b, Qt::LeftButton); };
            }
            // Idle means both that the gate has no look at the file outstanding and that the page
            // has no request to the board on its way.
            auto* gate = manual->findChild<BoardActionGate*>();
            idle = [manual, gate] { return gate->looksUnanswered() == 0 && !manual->boardRequestInFlight(); };
        } else {
            // This page belongs to the window that all board rows share, so owned stays empty. A
            // tile from an earlier bulk row may still be there; it is reused, and one is added
            // only when there is none.
            auto* bulk = qobject_cast<u_BulkMeterTesting*>(coreWindow->jumpToPage(QStringLiteral("u_BulkMeterTesting")));
            QVERIFY(bulk);
            QVERIFY(readyFor(mode, modeNumber));
            if (!bulk->sockets().isEmpty() && bulk->sockets().first()->devInfo.id != fakeBoard.id)
                qFatal("another board's tile");
            if (bulk->sockets().isEmpty())
                QVERIFY(QMetaObject::invokeMethod(bulk, "addDevice", Q_ARG(DeviceId, fakeBoard.id)));
            QCOMPARE(bulk->sockets().size(), 1);
            u_MeterSocket* tile = bulk->sockets().first();
            // A meter the file does not hold: saved with the page's
            // parameters at the press that lands, nothing asked.
            auto* serial = child<QLineEdit>(tile, "txtMeterSerial");
            serial->setText(QStringLiteral("MT-BULK-1"));
            emit serial->textEdited(serial->text());
            // The start needs a sequence, so the row waits until the page has one with a name.
            QTRY_COMPARE_WITH_TIMEOUT(bulk->getSpSequence().sequenceName.isEmpty(), false, 10000);
            QPushButton* b = child<QPushButton>(tile, button.constData());
            // The tile keeps its own copy of the board's status, which can lag behind the one that
            // readyFor looked at.
            QTRY_VERIFY_WITH_TIMEOUT(int(tile->devInfo.status.operatingMode) == modeNumber && b->isEnabled(), 10000);
            press = [b] { QTest::mouseClick(b, Qt::LeftButton); };
            auto* gate = bulk->findChild<BoardActionGate*>();
            const DeviceId id = fakeBoard.id;
            idle = [bulk, gate, id] { return gate->looksUnanswered() == 0 && !bulk->boardRequestInFlight(id); };
        }
        clearBoard();

        QProcess other;
        OtherWriter::start(other, ManualTestingSeed::userDatabasePath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        const WindowTicks ticks;
        statements->arm();
        // The second press follows without a return to the event loop in the test, so it can meet
        // the first while that one is still unanswered.
        press();
        press();
        // The prompt is awaited first, then idle, and only then are the commands compared: an
        // empty list means little while something may still be sent.
        QTRY_VERIFY_WITH_TIMEOUT(prompts->texts().contains(BoardActionGate::heldText()), 10000);
        QTRY_VERIFY(idle());
        QCOMPARE(fakeBoard.commands(), QStringList());
        statements->disarm();
        QVERIFY2(statements->ran().isEmpty(), qPrintable(statements->said()));
        qInfo().noquote() << QTest::currentDataTag() << "longest stall of the window while held:" << ticks.longest()
                          << "ms";

        OtherWriter::finish(other);
        // Whatever the page read lands; the board gets nothing of the presses.
        QVERIFY(settled(idle));
        QCOMPARE(fakeBoard.commands(), QStringList());
        // Two presses may give one prompt or two, so the number is left open and only the text is
        // fixed.
        for (const QString& text : prompts->texts())
            QCOMPARE(text, BoardActionGate::heldText());

        prompts->clear();
        // The last press is meant to succeed, so it waits until neither the other process nor the
        // builders are at the file.
        QVERIFY(fileQuiet());
        press();
        // A prompt ends this wait too, so that the next line fails at once and shows its text
        // instead of running into the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(fakeBoard.commands().size() == sent.size() || !prompts->texts().isEmpty(), 10000);
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join('|')));
        // The wait above ends as soon as the number fits. Settling gives a surplus command time to
        // arrive, so that sending the three entries of a start twice would show up as six below.
        QVERIFY(settled(idle));
        QCOMPARE(fakeBoard.commands(), sent);
        QVERIFY2(prompts->texts().isEmpty(), qPrintable(prompts->texts().join('|')));
    }

    // Another program takes the file while a board action's comparison is
    // open, so that the meter's save meets the lock: nothing is sent, then
    // or after the release, and the page says so.
    void boardActionHeldMidway()
    {
        QVERIFY(startBoard());
        // Kept to be put back at the end, because this window also serves the other board rows.
        const KelmPreferences before = coreWindow->getPreferences();
        KelmPreferences prefs = before;
        prefs.vrMtrViewType = KelmPreferences::completeView;
        prefs.mtrSearchBasis = 0;
        QVERIFY(usePreferences(prefs));
        // Guards and locals go in reverse order: the other process is ended first, then the page
        // is destroyed, and the preferences are restored last, with the file free again.
        const auto restore = qScopeGuard([this, before] { usePreferences(before); });
        auto manual = std::make_unique<u_ManualMeterTesting>(coreWindow);
        manual->userPrefUpdated(prefs);
        manual->resize(1600, 1000);
        manual->show();
        QVERIFY(selectOn(manual.get(), QStringLiteral("idle"), 0));
        auto* serial = child<QLineEdit>(manual.get(), "txtCompMtrSN");
        serial->setText(QStringLiteral("MT-100"));
        emit serial->textEdited(serial->text());
        QLineEdit* model = child<QLineEdit>(manual.get(), "txtCompMtrModel");
        // Read through a temporary handle that is gone after this statement, well before the other
        // process asks for the file.
        const Meter stored = DatabaseHandle(ManualTestingSeed::userDatabasePath()).getMeter(QStringLiteral("MT-100"));
        QTRY_COMPARE_WITH_TIMEOUT(model->text(), stored.meterModel, 10000);
        // The model now differs from the stored one, and this is what makes the press open the
        // comparison.
        model->setText(QStringLiteral("MIDWAY"));
        QTest::mouseClick(child<QPushButton>(manual.get(), "btnSequence"), Qt::LeftButton);
        QPushButton* voltage = child<QPushButton>(manual.get(), "btnSeqVoltage");
        QTRY_VERIFY(voltage->isEnabled());
        // Counted before the press and again at the end; equal numbers show that the held save was
        // not stored later.
        const int revisions = DatabaseHandle(ManualTestingSeed::userDatabasePath())
                                  .getAllRevisionsOfMeter(QStringLiteral("MT-100"))
                                  .size();
        clearBoard();

        QProcess other;
        // taken says that an attempt was made, held whether it worked. They are separate because
        // the skip must wait until the dialog has been dealt with.
        bool taken = false;
        bool held = false;
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        int comparisons = 0;
        QTimer approver;
        // The comparison is modal and has to be answered while it is open, so a timer looks for it
        // from inside the event loop. Taking the file at this point lets the page's earlier reads
        // pass and leaves the save to meet the lock.
        connect(&approver, &QTimer::timeout, &approver, [&] {
            auto* diff = qobject_cast<u_MeterInfoDiff*>(QApplication::activeModalWidget());
            if (!diff || !diff->isVisible())
                return;
            ++comparisons;
            if (!taken) {
                taken = true;
                OtherWriter::start(other, ManualTestingSeed::userDatabasePath(), "EXCLUSIVE",
                                   QStringLiteral("tool"));
                held = OtherWriter::held(other);
            }
            // Clicked even if the file could not be held, so that the dialog closes and the test
            // can get to its skip.
            QTest::mouseClick(diff->findChild<QPushButton*>(QStringLiteral("btnApprove")), Qt::LeftButton);
        });
        approver.start(5);
        QTest::mouseClick(voltage, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(taken, 10000);
        if (!held)
            QSKIP("python3 with sqlite3 cannot hold the database here");
        QTRY_VERIFY_WITH_TIMEOUT(prompts->texts().contains(BoardActionGate::heldText()), 10000);
        // Compared twice, here while the file is held and again once the page has settled after
        // the release, since a save that was merely put off would reach the board only then.
        QCOMPARE(fakeBoard.commands(), QStringList());
        OtherWriter::finish(other);
        auto* gate = manual->findChild<BoardActionGate*>();
        QVERIFY(settled([&] { return gate->looksUnanswered() == 0 && !manual->boardRequestInFlight(); }));
        QCOMPARE(fakeBoard.commands(), QStringList());
        // Exactly one comparison: the release must not bring the page to ask again by itself.
        QCOMPARE(comparisons, 1);
        QCOMPARE(DatabaseHandle(ManualTestingSeed::userDatabasePath())
                     .getAllRevisionsOfMeter(QStringLiteral("MT-100"))
                     .size(),
                 revisions);
    }
};

// The pages are widgets, so the program needs a QApplication. The .moc include has to stay after
// the class, since a Q_OBJECT class declared in a .cpp file gets its meta-object code from there.
KELM_TEST_MAIN_IMPL(QApplication, TestVorelPagesBesideLock)
#include "tst_vorelpagesbesidelock.moc"
