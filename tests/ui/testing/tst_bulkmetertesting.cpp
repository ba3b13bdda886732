/*
 * Clicks through the bulk meter testing page in a real main window and core, and checks what
 * arrives at three fake boards. Each fake runs on its own thread and is entered into the core
 * directly; its status then travels through the core to the window and on to the page's tile. A
 * test usually brings a board into a mode with ready(), clicks a tile button, waits with settle()
 * and compares the exact list of commands. Window, boards, database and typed serials are shared
 * by the tests, which run in the order declared, so a test that changes the page's parameters puts
 * them back where later ones need them.
 */
#include "CoreBoard.h"
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "database/DatabaseHandle.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/LoopbackClaim.h"
#include "support/ui/MainWindowFixture.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/NextModalDialog.h"
#include "support/ui/ScriptedPromptService.h"
#include "ManualTestingSeed.h"
#include "ui/devices/u_CheckBoxListPicker.h"
#include "ui/devices/u_MeterSocket.h"
#include "ui/shell/u_DevicePicker.h"
#include "ui/shell/u_BulkTestMeterDiff.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/BulkMeterPreparation.h"
#include "ui/testing/u_BulkMeterTesting.h"
#include "ui/testing/u_ManualMeterTesting.h"
#include "ui/testing/u_MeterParams.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Addresses 127.129.*.* belong to this program.

// Reaches the core's private state; the core befriends it.
struct KelmCoreTestAccess
{
    // Has to run on the core's thread, since the new unit becomes a child of the core. The device
    // record is filled in by hand rather than read from the board, so its values must agree with
    // the configuration makeBoard() gives the fake. A failed connection is only logged, and the
    // board is added all the same.
    static DeviceId addVorel(KelmCore& c, const QString& ip, const QString& serial, VR_SYNTH_TYPE synth)
    {
        auto* unit = new JsonVorel(ip, &c);
        if (!unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        VorelDeviceInfo info;
        info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), serial, ip);
        info.softwareRev = Version(9, 9, 9, 'r');
        info.isConnected = true;
        info.updateRequired = false;
        info.config.synthType = synth;
        info.config.accuracyCapable = true;
        info.config.socketSerials = QStringList{QStringLiteral("SOCK-1")};
        info.fixedConfig.applicableMeterForms = {2, 9, 12, 16};
        info.preferences.userName = QStringLiteral("Bench");
        c.scanAddMasterAndClient(unit, info);
        return info.id;
    }
};

namespace {

using Board = CoreBoardOnThread;

// The test reason is built from the name, so a reason shown on the page tells which sequence it
// was taken from.
Sequence sequence(const QString& name, Sequence::SEQUENCE_DEVICE_TYPE type, const QString& service)
{
    Sequence s = ManualTestingSeed::sequence(name, type, service, {TestSetup::MeterAccuracy});
    s.testReason = QStringLiteral("Reason of ") + name;
    return s;
}

} // namespace

// The bulk meter testing page through the real core at three fake Vorel
// boards: a series-parallel, a three-phase and a single-phase board, each
// with one meter inserted and answering from a thread of its own.
class TestBulkMeterTesting : public QObject
{
    Q_OBJECT

    ScriptedPromptService prompts;
    // boardAt() maps the indexes 0, 1 and 2 of the data tables to these three, in this order.
    Board sp;
    Board tp;
    Board single;
    u_MainWindow* window = nullptr;
    // Owns the window and the core that the plain pointers refer to. It is declared after the
    // boards and so is destroyed before them.
    std::unique_ptr<MainWindowFixture> fx;
    KelmCore* core = nullptr;
    u_BulkMeterTesting* page = nullptr;

    // Sets up a fake, starts it on its own thread and then registers it with the core. The core
    // must already be running. The synth type is passed twice: as an enum for the core's record
    // and as a name for the board's JSON.
    Board makeBoard(const QString& wished, const QString& serial, VR_SYNTH_TYPE synth, const QString& synthName)
    {
        // Where the board listens: the next free address when another suite holds this one.
        const QString ip = LoopbackClaim::claim(wished);
        Board b;
        b.fake = std::make_unique<FakeOnThread<FakeVorel>>(ip);
        // The configuration is set before start(), so the first connection already finds the final
        // serial, synth type and sockets.
        const bool started = b.fake->call([&](FakeVorel& board) {
            QJsonObject config = FakeVorel::defaultConfiguration();
            config.insert("synthType", synthName);
            config.insert("socketSerials", QJsonArray{"SOCK-1"});
            config.insert("sysSerialNumber", serial);
            board.setConfiguration(config);
            QJsonObject fixed = FakeVorel::defaultFixedConfig();
            fixed.insert("deviceSerial", serial);
            fixed.insert("dbSchemaRev", "4.1.12r");
            fixed.insert("numExpectedSockets", 1);
            fixed.insert("applicableMeterForms", QJsonArray{2, 9, 12, 16});
            board.setFixedConfig(fixed);
            // One socket reports a meter. boardMode() treats a board with an empty socket status
            // as not ready.
            board.setSocketMeterStatus({1});
            return board.start();
        });
        if (!started)
            qWarning() << "fake did not start at" << ip;
        // Moves the registration to the core's thread and waits for it, which keeps the references
        // to local variables valid and lets b.id be read right after. A blocking call like this
        // would deadlock if the core lived on the calling thread.
        QMetaObject::invokeMethod(
            core, [&]() { b.id = KelmCoreTestAccess::addVorel(*core, ip, serial, synth); },
            Qt::BlockingQueuedConnection);
        return b;
    }

    // Returns the mode from the window's last status, or -1 while the board is unknown,
    // disconnected or without socket status. Waiting for mode 0 therefore also waits for a
    // complete status.
    int boardMode(const Board& b) const
    {
        const auto& boards = window->getLastStatus().vorelDevices;
        const auto it = boards.constFind(b.id);
        if (it == boards.constEnd() || !it->isConnected || it->status.socketMeterStatus.isEmpty())
            return -1;
        return int(it->status.operatingMode);
    }

    // Searches the page anew on each call, because the page can add and drop tiles between two
    // calls. Returns null when the board has none.
    u_MeterSocket* tile(const Board& b) const
    {
        for (u_MeterSocket* s : page->sockets()) {
            if (s->devInfo.id == b.id)
                return s;
        }
        return nullptr;
    }
    QPushButton* button(const Board& b, const char* name) const
    {
        u_MeterSocket* t = tile(b);
        return t ? t->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
    }

    // Puts the board into a mode, waits until its tile shows it and its
    // button can be clicked, and forgets what the board was sent so far.
    bool ready(Board& b, const QString& wireName, int mode, const char* buttonName)
    {
        // The mode is set at the fake, so the page learns of it only through a status that has
        // passed the core and the window.
        b.fake->call([&](FakeVorel& board) { board.setOperatingMode(wireName); });
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 15000) {
            u_MeterSocket* t = tile(b);
            QPushButton* btn = button(b, buttonName);
            // The window and the tile take their status separately, so both must show the mode.
            // The button is part of the condition because a click on a disabled one would do
            // nothing.
            if (boardMode(b) == mode && t && int(t->devInfo.status.operatingMode) == mode && btn && btn->isEnabled())
                break;
            // Waiting this way keeps the event loop running; without it no status would reach the
            // window.
            QTest::qWait(20);
        }
        // The loop ends both on success and on timeout, so the state is read once more to tell
        // which it was.
        QPushButton* btn = button(b, buttonName);
        if (boardMode(b) != mode || !btn || !btn->isEnabled())
            return false;
        // Cleared only now, so that commands and prompts from before the mode was reached do not
        // count in the test's comparisons.
        b.fake->call([&](FakeVorel& board) { board.instrument().clearRequests(); });
        prompts.clear();
        return true;
    }
    // setText() does not emit textEdited, which Qt sends only for input by the user, so the signal
    // is emitted by hand to make the tile take the serial as typed.
    void typeSerial(const Board& b, const QString& serial)
    {
        auto* field = tile(b)->findChild<QLineEdit*>(QStringLiteral("txtMeterSerial"));
        field->setText(serial);
        emit field->textEdited(serial);
    }
    // Expects the tile and the button to exist, which a successful ready() has established.
    void click(const Board& b, const char* name)
    {
        QTest::mouseClick(button(b, name), Qt::LeftButton);
    }
    // Waits for a command at the board, then a little longer for any that
    // should not come.
    static void settle(const Board& b, const QString& command, int count = 1)
    {
        // On a timeout the macro records the failure and returns from this function only; the
        // calling test goes on to its next line. The extra 400 ms give an unwanted command time to
        // arrive, so that an exact comparison of the list afterwards can catch it.
        QTRY_VERIFY_WITH_TIMEOUT(b.commands().count(command) >= count, 10000);
        QTest::qWait(400);
    }
    Board& boardAt(int index)
    {
        return index == 0 ? sp : index == 1 ? tp : single;
    }
    // Each revision of a meter is a row of its own under the same serial, so the number of rows is
    // the number of revisions.
    int revisions(const QString& serial)
    {
        DatabaseHandle db(ManualTestingSeed::userDatabasePath());
        KeyValueArray rows;
        db.querySqlite3(SqlStatement(QStringLiteral("SELECT recordKey FROM Meter WHERE meterSerial = ?"), {serial}),
                        &rows);
        return rows.size();
    }

private slots:
    // The steps build on each other: types and pages are registered and the sequences stored
    // before the core starts, the boards need the running core, and tiles can be added only once
    // the page is open.
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        registerKelmCoreMetaTypes();
        u_BulkMeterTesting::registerPage();
        u_ManualMeterTesting::registerPage();
        {
            DatabaseHandle db(ManualTestingSeed::userDatabasePath());
            QCOMPARE(db.initDatabase().errorCode, 0);
            // The page's candidates: its services' sequences and those of
            // "Universal"; the first by name of each kind.
            QCOMPARE(db.saveSequence(sequence("BK SP Run", Sequence::VorelSeriesParallel, "Universal")).errorCode, 0);
            QCOMPARE(db.saveSequence(sequence("BK SP Z", Sequence::VorelSeriesParallel, "SP 3-Wire, Residential"))
                         .errorCode,
                     0);
            // Would come first by name, but its service is neither the page's nor "Universal". Of
            // the two that qualify, "BK SP Run" sorts before "BK SP Z", so the page should choose
            // "BK SP Run".
            QCOMPARE(db.saveSequence(sequence("AA SP Wye", Sequence::VorelSeriesParallel, "SP 4-Wire, Wye")).errorCode,
                     0);
            QCOMPARE(db.saveSequence(sequence("BK 3P Run", Sequence::VorelThreePhase, "3-Wire, 1 Ph")).errorCode, 0);
            QCOMPARE(db.saveSequence(sequence("AA 3P Wye", Sequence::VorelThreePhase, "4-Wire, Wye")).errorCode, 0);
        }

        fx = std::make_unique<MainWindowFixture>(QStringLiteral("tst_bulkmetertesting"));
        QVERIFY(fx->startCore([](KelmCore&) {}, [](const KelmStatus&) { return true; }));
        window = fx->window;
        core = fx->core;
        sp = makeBoard("127.129.1.1", "SP-1", SeriesParallelUnit, "SeriesParallelUnit");
        tp = makeBoard("127.129.1.2", "TP-1", ThreePhaseUnit, "ThreePhaseUnit");
        single = makeBoard("127.129.1.3", "SG-1", SinglePhaseUnit, "SinglePhaseUnit");
        for (const Board* b : {&sp, &tp, &single})
            QTRY_COMPARE_WITH_TIMEOUT(boardMode(*b), 0, 15000);
        KelmPreferences_1_0_3 prefs = window->getPreferences();
        // This name is expected later in the preferences sent to a board and as the author of a
        // new meter revision. The change goes through the core, so the test waits until the window
        // reports it back.
        prefs.userName = QStringLiteral("Ann Lee");
        emit window->setNewPreferences(prefs, [](ErrorCodeString) {});
        QTRY_COMPARE_WITH_TIMEOUT(window->getPreferences().userName, QStringLiteral("Ann Lee"), 10000);

        window->resize(1600, 1000);
        window->show();
        int statuses = 0;
        const QMetaObject::Connection counting =
            connect(window, &u_MainWindow::jobStatusUpdated, this, [&statuses]() { ++statuses; });
        page = qobject_cast<u_BulkMeterTesting*>(window->jumpToPage(QStringLiteral("u_BulkMeterTesting")));
        QVERIFY(page);
        QCOMPARE(page->objectName(), QStringLiteral("u_BulkMeterTesting"));
        // A status or two reaches the page on screen.
        QTRY_VERIFY_WITH_TIMEOUT(statuses >= 2, 10000);
        // The connected lambda refers to the local counter, so it has to be cut off before this
        // function returns.
        disconnect(counting);
        // The devices page adds boards by name; a second add adds nothing.
        for (const Board* b : {&sp, &tp, &single, &sp})
            QVERIFY(QMetaObject::invokeMethod(page, "addDevice", Q_ARG(DeviceId, b->id)));
        // Four calls with three different boards leave three tiles, in the order in which they
        // were first added.
        QCOMPARE(page->sockets().size(), 3);
        QCOMPARE(tile(sp), page->sockets().at(0));
        QCOMPARE(tile(single), page->sockets().at(2));
        // The serial field starts out read-only, and typing has to wait until it is released.
        QTRY_VERIFY_WITH_TIMEOUT(tile(tp)->findChild<QLineEdit*>("txtMeterSerial")->isReadOnly() == false, 15000);
        // Gives the serials "BK-SP-1", "BK-TP-1" and "BK-SG-1", which later tests expect in the
        // meter info and in the database.
        for (const Board* b : {&sp, &tp, &single})
            typeSerial(*b, "BK-" + b->id.deviceSerial);
    }

    // Also runs when initTestCase() fails, and then the fixture may not exist yet.
    void cleanupTestCase()
    {
        if (fx)
            QVERIFY(fx->finish());
    }

    // Runs before each test and each data row, so no prompt recorded by one is counted in the
    // next.
    void init()
    {
        prompts.clear();
    }

    // Form 2 and its preset's services; the first stored sequence of each
    // kind for those services or "Universal".
    void initialParameters()
    {
        const auto text = [this](const char* name) { return page->findChild<QLineEdit*>(name)->text(); };
        QCOMPARE(text("txtForm"), QStringLiteral("2"));
        QCOMPARE(text("txtSpService"), QStringLiteral("3-Wire, Residential"));
        // The field shows the service without its leading "SP ", while the service itself keeps
        // the full name. Comparisons with stored sequences and sent commands need the full one.
        QCOMPARE(page->getSpService().name, QStringLiteral("SP 3-Wire, Residential"));
        QCOMPARE(text("txtTpService"), QStringLiteral("3-Wire, 1 Ph"));
        QCOMPARE(text("txtSpSequence"), QStringLiteral("BK SP Run"));
        QCOMPARE(text("txtTpSequence"), QStringLiteral("BK 3P Run"));
        // Two sequences are chosen but there is only one reason field; it holds the reason of the
        // three-phase sequence.
        QCOMPARE(text("txtTestReasonNoteBulk"), QStringLiteral("Reason of BK 3P Run"));
        QCOMPARE(text("txtVoltage"), QString::number(Meter(2).meterVoltage, 'f', 2));
        // An empty style sheet means a sequence is set. A missing one is marked with a red border,
        // as stopWithoutSequence() shows.
        QCOMPARE(page->findChild<QLineEdit*>("txtSpSequence")->styleSheet(), QString());
    }

    // The meter parameters popup: cancelled changes nothing; confirmed as
    // it came, the page keeps its parameters, services and sequences.
    void editMeterParams()
    {
        const Meter meter = page->getMeterParams();
        const QString spService = page->getSpService().name;
        const QString tpService = page->getTpService().name;
        const qint64 spKey = page->getSpSequence().recordKey;
        const qint64 tpKey = page->getTpSequence().recordKey;
        auto* button = page->findChild<QPushButton*>("btnEditMeterParams");
        for (const char* answer : {"btnCancel", "btnConfirm"}) {
            NextModalDialog next;
            // The popup is modal, so the click that opens it does not return until it closes. The
            // handler that will press the button must therefore be in place before the click.
            next.expect<u_MeterParams>([answer](u_MeterParams* popup) {
                // CONFIRM waits for the popup's reads, made off the window's thread.
                auto* pressed = popup->findChild<QPushButton*>(answer);
                QTRY_VERIFY(pressed->isEnabled());
                QTest::mouseClick(pressed, Qt::LeftButton);
            });
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(next.ran());
            QCOMPARE(page->getMeterParams().meterForm, meter.meterForm);
            QCOMPARE(page->getMeterParams().meterVoltage, meter.meterVoltage);
            QCOMPARE(page->getMeterParams().meterKh, meter.meterKh);
            QCOMPARE(page->getSpService().name, spService);
            QCOMPARE(page->getTpService().name, tpService);
            QCOMPARE(page->getSpSequence().recordKey, spKey);
            QCOMPARE(page->getTpSequence().recordKey, tpKey);
            QCOMPARE(page->findChild<QLineEdit*>("txtTpSequence")->text(), QStringLiteral("BK 3P Run"));
        }
    }

    // Each tile's buttons send their chain, in order, for the board's mode.
    void tileChains_data()
    {
        QTest::addColumn<int>("board"); // 0 series-parallel, 1 three-phase, 2 single-phase
        QTest::addColumn<QString>("mode");
        // The same mode as a number, as the core's status reports it: the fake is set by the wire
        // name and ready() waits for this value.
        QTest::addColumn<int>("modeValue");
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QStringList>("sent");
        // Left empty where the last command carries no output setup to check.
        QTest::addColumn<QString>("setupName");
        const QStringList start{"set userPreferences", "set meterInfo", "run sequenceMode"};
        // For each board the start row comes first and stores its meter. The rows that follow on
        // that board reuse the stored meter, so the check at the end still finds one revision.
        for (int b : {0, 1, 2}) {
            QTest::addRow("start, board %d", b) << b << "idle" << 0 << "btnStartTesting" << start << "";
            QTest::addRow("stop, board %d", b) << b << "sequence" << 4 << "btnStartTesting"
                                               << QStringList{"run cancelSequence"} << "";
        }
        QTest::newRow("start from drive") << 0 << "drive" << 2 << "btnStartTesting" << start << "";
        QTest::newRow("voltage on") << 0 << "idle" << 0 << "btnVoltage" << QStringList{"set meterInfo", "run drive"}
                                    << "CR";
        QTest::newRow("voltage off in drive") << 1 << "drive" << 2 << "btnVoltage" << QStringList{"run idleMode"}
                                              << "";
        QTest::newRow("voltage off in pulse alignment")
            << 2 << "pulseAlign" << 3 << "btnVoltage" << QStringList{"run idleMode"} << "";
        QTest::newRow("pulse align") << 1 << "idle" << 0 << "btnPulseAlign"
                                     << QStringList{"set meterInfo", "run pulseAlign"} << "FL";
        QTest::newRow("pulse align from drive") << 0 << "drive" << 2 << "btnPulseAlign"
                                                << QStringList{"set meterInfo", "run pulseAlign"} << "FL";
        // Stopping the alignment does not put the board at rest: it goes back to drive, with the
        // meter info sent again and "CR" in place of "FL".
        QTest::newRow("stop pulse alignment") << 0 << "pulseAlign" << 3 << "btnPulseAlign"
                                              << QStringList{"set meterInfo", "run drive"} << "CR";
    }
    void tileChains()
    {
        QFETCH(int, board);
        QFETCH(QString, mode);
        QFETCH(int, modeValue);
        QFETCH(QString, buttonName);
        QFETCH(QStringList, sent);
        QFETCH(QString, setupName);
        Board& b = boardAt(board);
        QVERIFY(ready(b, mode, modeValue, qPrintable(buttonName)));
        click(b, qPrintable(buttonName));
        // Waits for the last expected command, after which the whole list is compared. A missing,
        // repeated or reordered step fails there.
        settle(b, sent.last());
        QCOMPARE(b.commands(), sent);
        QVERIFY2(prompts.questions().isEmpty(), qPrintable(prompts.texts().join('|')));

        // Only the three-phase board uses the page's three-phase service. The single-phase board
        // shares service and sequence with the series-parallel one.
        const QString service = board == 1 ? QStringLiteral("3-Wire, 1 Ph") : QStringLiteral("SP 3-Wire, Residential");
        if (sent.contains("set meterInfo")) {
            const QJsonObject info = b.last("set meterInfo");
            QCOMPARE(info.value("service").toString(), service);
            const QJsonArray meters = info.value("meterInfo").toArray();
            QCOMPARE(meters.size(), 1);
            QCOMPARE(meters.at(0).toObject().value("meterSerial").toString(), "BK-" + b.id.deviceSerial);
            QCOMPARE(meters.at(0).toObject().value("meterForm").toInt(), 2);
        }
        if (sent.contains("set userPreferences"))
            QCOMPARE(b.last("set userPreferences").value("userPreferences").toObject().value("userName").toString(),
                     QStringLiteral("Ann Lee"));
        if (sent.contains("run sequenceMode")) {
            const QJsonObject seq = b.last("run sequenceMode").value("sequence").toObject();
            QCOMPARE(seq.value("sequenceName").toString(), board == 1 ? QString("BK 3P Run") : QString("BK SP Run"));
        }
        if (!setupName.isEmpty()) {
            // The output setup travels in the chain's last command, "run drive" or "run
            // pulseAlign", not in the meter info before it.
            const QJsonObject output = b.last(sent.last());
            QCOMPARE(output.value("wfgSetupName").toString(), setupName);
            QCOMPARE(output.value("service").toString(), service);
        }
        // Every meter was new: saved once, as the first revision.
        QCOMPARE(revisions("BK-" + b.id.deviceSerial), 1);
    }

    void saveResults()
    {
        QVERIFY(ready(tp, "idle", 0, "btnStartTesting"));
        const auto saved = [this]() {
            return tp.fake->call([](FakeVorel& board) { return board.savedResultsCount(); });
        };
        // The test compares with the count before the save, so it does not depend on how many
        // saves the fake has counted already.
        const int before = saved();
        // The save button is not on the tile's form: its signal stands for it.
        emit tile(tp)->saveTestResults(tp.id);
        settle(tp, "set saveTestResults");
        QCOMPARE(tp.commands(), QStringList{"set saveTestResults"});
        QCOMPARE(saved(), before + 1);
    }

    // Without sequences a running board still stops from its tile; a board
    // at rest is refused with the warning and sent nothing.
    void stopWithoutSequence_data()
    {
        QTest::addColumn<int>("board");
        QTest::addColumn<QString>("warning");
        QTest::newRow("series parallel") << 0 << "Please set a sequence for series parallel / single phase units";
        QTest::newRow("three phase") << 1 << "Please set a sequence for three phase units";
        QTest::newRow("single phase") << 2 << "Please set a sequence for series parallel / single phase units";
    }
    void stopWithoutSequence()
    {
        QFETCH(int, board);
        QFETCH(QString, warning);
        Board& b = boardAt(board);
        // Kept so that the page can be given back its parameters at the end; the tests that follow
        // start boards with these sequences.
        const Meter meter = page->getMeterParams();
        const Service spService = page->getSpService();
        const Service tpService = page->getTpService();
        const Sequence spSeq = page->getSpSequence();
        const Sequence tpSeq = page->getTpSequence();
        // Default-constructed sequences count as none, so both fields get the red border at once.
        page->setMeterParams(meter, spService, tpService, Sequence(), Sequence());
        QCOMPARE(page->findChild<QLineEdit*>("txtSpSequence")->styleSheet(), QStringLiteral("border : 2px solid red;"));
        QCOMPARE(page->findChild<QLineEdit*>("txtTpSequence")->styleSheet(), QStringLiteral("border : 2px solid red;"));

        QVERIFY(ready(b, "sequence", 4, "btnStartTesting"));
        click(b, "btnStartTesting");
        settle(b, "run cancelSequence");
        QCOMPARE(b.commands(), QStringList{"run cancelSequence"});
        QVERIFY(prompts.questions().isEmpty());

        QVERIFY(ready(b, "idle", 0, "btnStartTesting"));
        // Scripted after ready(), which clears the prompt service.
        prompts.scriptYes();
        click(b, "btnStartTesting");
        QTRY_COMPARE_WITH_TIMEOUT(prompts.questions().size(), 1, 10000);
        // Leaves time for a command that should not be sent, and for a second warning, before both
        // lists are checked.
        QTest::qWait(500);
        QCOMPARE(b.commands(), QStringList());
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().at(0).title, QStringLiteral("No sequence set"));
        QCOMPARE(prompts.questions().at(0).text, warning);

        page->setMeterParams(meter, spService, tpService, spSeq, tpSeq);
        QCOMPARE(page->findChild<QLineEdit*>("txtSpSequence")->styleSheet(), QString());
    }

    // A second click while the board's chain waits for its replies sends
    // nothing; another board's chain runs meanwhile.
    void oneChainPerBoard()
    {
        QVERIFY(ready(sp, "idle", 0, "btnStartTesting"));
        QVERIFY(ready(tp, "idle", 0, "btnStartTesting"));
        sp.fake->call([&](FakeVorel& board) {
            // The wait for the second board gave this one time to receive more, so its list is
            // emptied again just before the clicks.
            board.instrument().clearRequests();
            // Each reply now takes 600 ms, so the three-step chain stays open long enough for the
            // further clicks to fall into it.
            board.instrument().setReplyDelay(600);
        });
        click(sp, "btnStartTesting");
        QTRY_VERIFY_WITH_TIMEOUT(page->boardRequestInFlight(sp.id), 10000);
        // Both clicks must be ignored: the guard covers the board as a whole, not just the button
        // that started the chain.
        click(sp, "btnStartTesting");
        click(sp, "btnVoltage");
        click(tp, "btnStartTesting");
        // The other board answers without delay, so its chain can finish while this one is still
        // waiting.
        settle(tp, "run sequenceMode");
        QCOMPARE(tp.commands(), (QStringList{"set userPreferences", "set meterInfo", "run sequenceMode"}));
        settle(sp, "run sequenceMode");
        sp.fake->call([&](FakeVorel& board) { board.instrument().setReplyDelay(0); });
        // settle() returns about 400 ms after the last command was seen, but that command's reply
        // may take 600 ms. The extra second lets the reply arrive before the in-flight state is
        // checked.
        QTest::qWait(1000);
        QCOMPARE(sp.commands(), (QStringList{"set userPreferences", "set meterInfo", "run sequenceMode"}));
        QVERIFY(!page->boardRequestInFlight(sp.id));
    }

    // A refused step ends the chain with its warning.
    void refusedMeterInfo_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // Code 4 has a text of its own, without the number and without the board's words. Other
        // codes, such as 12, show both: "12: board says no".
        QTest::newRow("code 4") << 4
                                << "Failed to set meter info: The meter info in KELM may be outdated. A device sync "
                                   "may fix the problem.";
        QTest::newRow("another code") << 12 << "Failed to set meter info: 12: board says no";
    }
    void refusedMeterInfo()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QVERIFY(ready(single, "idle", 0, "btnStartTesting"));
        // Set after ready() and for this one command, so the preferences before it still succeed
        // and the chain breaks at its second step.
        single.fake->call([&](FakeVorel& board) { board.setCommandError("set", "meterInfo", code, "board says no"); });
        prompts.scriptYes();
        click(single, "btnStartTesting");
        QTRY_COMPARE_WITH_TIMEOUT(prompts.questions().size(), 1, 10000);
        // Removed before the comparisons, since a failing one would leave the test and the error
        // would stay on the shared board.
        single.fake->call([&](FakeVorel& board) { board.clearCommandError("set", "meterInfo"); });
        QCOMPARE(prompts.questions().at(0).title, QStringLiteral("Error"));
        QCOMPARE(prompts.questions().at(0).text, text);
        QTest::qWait(300);
        // "run sequenceMode" is missing: after the refusal the sequence is not started.
        QCOMPARE(single.commands(), (QStringList{"set userPreferences", "set meterInfo"}));
    }

    // The stored meter of a tile's serial against the page's parameters.
    void meterRevisions()
    {
        DatabaseHandle db(ManualTestingSeed::userDatabasePath());
        BulkMeterPreparation::TileSerials serials{QStringLiteral("BK-EQ"), QString(), QString()};
        // Built with the page's own preparation from the page's parameters, so it matches what a
        // click on the tile will produce for this serial.
        Meter equal = BulkMeterPreparation::prepared(Meter(), page->getMeterParams(), serials);
        equal.recordKey = DatabaseHandle::generateRecordKey();
        equal.insertedBy = QStringLiteral("Ann");
        equal.insertedDateTime = ManualTestingSeed::at(1);
        QCOMPARE(db.saveMeter(equal).errorCode, 0);
        // Starts as a copy, then gets a key and serial of its own. Form 9 against the page's form
        // 2 is the difference that the test later relies on.
        Meter major = equal;
        major.recordKey = DatabaseHandle::generateRecordKey();
        major.meterSerial = QStringLiteral("BK-MAJ");
        major.meterForm = 9;
        major.meterClass = 20;
        major.meterTA = 2.5;
        major.meterVoltage = 120.0;
        QCOMPARE(db.saveMeter(major).errorCode, 0);

        // Equal in every field: no comparison, no revision.
        typeSerial(sp, "BK-EQ");
        QVERIFY(ready(sp, "idle", 0, "btnVoltage"));
        NextModalDialog noDiff;
        // The comparison is expected not to open. If it did, the handler would close it, so the
        // test would fail at ran() rather than hang in a modal dialog.
        noDiff.expect<u_BulkTestMeterDiff>([](u_BulkTestMeterDiff* d) { d->reject(); }, 1500);
        click(sp, "btnVoltage");
        settle(sp, "run drive");
        QVERIFY(!noDiff.ran());
        QCOMPARE(revisions("BK-EQ"), 1);
        // The board is sent the key of the stored meter, which shows that the existing record was
        // reused.
        QCOMPARE(sp.last("set meterInfo").value("meterInfo").toArray().at(0).toObject().value("recordKey").toString(),
                 QString::number(equal.recordKey));
        // Outlasts the 1500 ms of the first expectation, so that it is over before the next dialog
        // handler is set up.
        QTest::qWait(1600);

        // Another form by pulse alignment: the comparison keeps the new
        // data, the reason is asked and stored with the revision.
        typeSerial(sp, "BK-MAJ");
        QVERIFY(ready(sp, "idle", 0, "btnPulseAlign"));
        NextModalDialog diff;
        diff.expect<u_BulkTestMeterDiff>([](u_BulkTestMeterDiff* d) {
            QTest::mouseClick(d->findChild<QPushButton*>("btnContinue"), Qt::LeftButton);
        });
        // The spaces around the text are deliberate input: the reason must be stored exactly as
        // entered, untrimmed.
        prompts.scriptValue(QStringLiteral(" swapped base "));
        click(sp, "btnPulseAlign");
        settle(sp, "run pulseAlign");
        QVERIFY(diff.ran());
        QCOMPARE(prompts.questions().size(), 1);
        const PromptQuestion q = prompts.questions().at(0);
        QCOMPARE(q.title, QStringLiteral("Major changes detected"));
        QCOMPARE(q.text,
                 QStringLiteral("The changes made may result in existing test results\nwith incompatible VT "
                                "information. Proceed?"));
        QCOMPARE(q.placeholder, QStringLiteral("Enter a reason for this revision"));
        // The seeded meter and the new revision; the old row stays in place.
        QCOMPARE(revisions("BK-MAJ"), 2);
        const Meter latest = db.getMeter(QStringLiteral("BK-MAJ"));
        QCOMPARE(latest.meterForm, 2);
        QCOMPARE(latest.revReason, QStringLiteral(" swapped base "));
        QCOMPARE(latest.modificationNum, major.modificationNum + 1);
        QCOMPARE(latest.insertedBy, QStringLiteral("Ann Lee"));
        // The board must get the key of the revision just saved, not that of the seeded meter it
        // replaces.
        QCOMPARE(sp.last("set meterInfo").value("meterInfo").toArray().at(0).toObject().value("recordKey").toString(),
                 QString::number(latest.recordKey));

        // The comparison cancelled: nothing saved, nothing sent.
        const Meter kept = page->getMeterParams();
        Meter params = kept;
        // After the revision above, the stored meter matches the page again. Changing Kh alone
        // makes them differ and brings the comparison back.
        params.meterKh = 3.6;
        page->setMeterParams(params, page->getSpService(), page->getTpService(), page->getSpSequence(),
                             page->getTpSequence());
        QVERIFY(ready(sp, "idle", 0, "btnVoltage"));
        NextModalDialog cancel;
        cancel.expect<u_BulkTestMeterDiff>([](u_BulkTestMeterDiff* d) {
            QTest::mouseClick(d->findChild<QPushButton*>("btnCancel"), Qt::LeftButton);
        });
        click(sp, "btnVoltage");
        QTRY_VERIFY_WITH_TIMEOUT(cancel.ran(), 5000);
        QTest::qWait(500);
        QCOMPARE(sp.commands(), QStringList());
        QCOMPARE(revisions("BK-MAJ"), 2);
        // Puts back the parameters and then the serial, so the shared tile is again in the state
        // initTestCase() left it in.
        page->setMeterParams(kept, page->getSpService(), page->getTpService(), page->getSpSequence(),
                             page->getTpSequence());
        typeSerial(sp, "BK-SP-1");
    }

    // A sequence whose stored service moved to another service is dropped
    // at the next refresh.
    void refreshDropsMovedSequence()
    {
        DatabaseHandle db(ManualTestingSeed::userDatabasePath());
        Sequence moved = db.getSequence(QStringLiteral("BK 3P Run"), Sequence::VorelThreePhase);
        QVERIFY(moved.recordKey != 0);
        // A new key makes this a further record under the same name instead of touching the old
        // one. Its setups also need new keys and must point to the new sequence.
        moved.recordKey = DatabaseHandle::generateRecordKey();
        moved.insertedDateTime = ManualTestingSeed::at(5);
        moved.service = QStringLiteral("4-Wire, Wye");
        for (TestSetup& t : moved.setups) {
            t.recordKey = DatabaseHandle::generateRecordKey();
            t.sequenceKey = moved.recordKey;
        }
        QCOMPARE(db.saveSequence(moved).errorCode, 0);
        // The page still holds the old record; only the refresh makes it look up the name again
        // and find a service that no longer fits.
        page->refreshPage();
        // Read off the window's thread.
        QTRY_COMPARE(page->getTpSequence().recordKey, qint64(0));
        QCOMPARE(page->findChild<QLineEdit*>("txtTpSequence")->text(), QString());
        QCOMPARE(page->findChild<QLineEdit*>("txtTpSequence")->styleSheet(), QStringLiteral("border : 2px solid red;"));
        // The other kind is unaffected. The page stays without a three-phase sequence from here
        // on, which the remaining tests allow because none of them starts a board.
        QCOMPARE(page->getSpSequence().sequenceName, QStringLiteral("BK SP Run"));
    }

    // A tile for a board the core does not know goes at the next status.
    void unknownBoardLosesItsTile()
    {
        const DeviceId ghost(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), QStringLiteral("GHOST"),
                             QStringLiteral("127.129.9.9"));
        page->addDevice(ghost);
        // The tile appears at once, without asking the core about the board. It is the next status
        // that takes it away.
        QCOMPARE(page->sockets().size(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(page->sockets().size(), 3, 5000);
        QVERIFY(tile(sp) && tile(tp) && tile(single));
    }

    // The picker comes with the page's boards ticked; Done keeps the ticked
    // boards' tiles, drops the others and adds the new ones.
    void pickerAddsAndRemoves()
    {
        NextModalDialog next;
        QStringList ticked;
        next.expect<u_DevicePicker>([&](u_DevicePicker* picker) {
            // Only copied here and compared after the click, once the dialog has closed.
            ticked = picker->listPicker()->getCheckedItems();
            picker->listPicker()->deselectAll();
            picker->listPicker()->checkItems({"TP-1"});
            QTest::mouseClick(picker->findChild<QPushButton*>("btnDone"), Qt::LeftButton);
        });
        // Remembered as a pointer, to show that the board that stays ticked keeps its very tile
        // rather than getting a new one.
        u_MeterSocket* kept = tile(tp);
        QTest::mouseClick(page->findChild<QPushButton*>("btnAddSocket"), Qt::LeftButton);
        QVERIFY(next.ran());
        // Sorted so that the comparison does not depend on the order in which the picker lists the
        // boards.
        ticked.sort();
        QCOMPARE(ticked, (QStringList{"SG-1", "SP-1", "TP-1"}));
        QCOMPARE(page->sockets().size(), 1);
        QCOMPARE(page->sockets().first(), kept);

        // Closing the picker without Done must leave the single tile as it is.
        next.expect<u_DevicePicker>([](u_DevicePicker* picker) { picker->reject(); });
        QTest::mouseClick(page->findChild<QPushButton*>("btnAddSocket"), Qt::LeftButton);
        QVERIFY(next.ran());
        QCOMPARE(page->sockets().size(), 1);

        next.expect<u_DevicePicker>([](u_DevicePicker* picker) {
            // "TP-1" is ticked already and ticking it again must not add a second tile. The two
            // others are added behind the one that stayed, so that one remains first.
            picker->listPicker()->checkItems({"SP-1", "SG-1", "TP-1"});
            QTest::mouseClick(picker->findChild<QPushButton*>("btnDone"), Qt::LeftButton);
        });
        QTest::mouseClick(page->findChild<QPushButton*>("btnAddSocket"), Qt::LeftButton);
        QVERIFY(next.ran());
        QCOMPARE(page->sockets().size(), 3);
        QCOMPARE(page->sockets().first(), kept);
    }

    // The status button opens the manual testing page on the tile's board.
    void statusJumpsToManualPage()
    {
        QTest::mouseClick(button(tp, "btnViewStatus"), Qt::LeftButton);
        auto* manual = qobject_cast<u_ManualMeterTesting*>(window->currentPage());
        QVERIFY(manual);
        QCOMPARE(manual->deviceInfo().id, tp.id);
        // Going back returns the same page object, so the bulk page was kept while the manual page
        // was shown.
        QCOMPARE(window->jumpToPage(QStringLiteral("u_BulkMeterTesting")), page);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestBulkMeterTesting)
#include "tst_bulkmetertesting.moc"
