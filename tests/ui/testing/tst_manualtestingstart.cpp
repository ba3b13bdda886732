/*
 * Drives the manual testing page with real clicks and typing, through a real core running on
 * another thread, and checks which requests reach fake boards and which boxes the user sees. A
 * test first calls select(), which puts a board into a mode, waits until the window's status shows
 * it, points the page at the board and empties the request log. It then clicks and calls settled()
 * before reading the log, because requests travel through the core's thread and the fake's thread.
 * The page, the window, the boards and the prompt script are shared by all tests, so a test that
 * changes them puts them back. initTestCase() must start the core before any board is made, since
 * each board is registered with it.
 */
#include "ManualPageReads.h"
#include "CoreBoard.h"
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "database/DatabaseHandle.h"
#include "instruments/tables/MeterFormPreset.h"
#include "instruments/tables/Service.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/ui/MainWindowFixture.h"
#include "support/instrument/FakeInstrumentFleet.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/NextModalDialog.h"
#include "support/ui/ScriptedPromptService.h"
#include "ManualTestingSeed.h"
#include "ui/devices/u_CheckBoxListPicker.h"
#include "ui/shell/u_DevicePicker.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/BoardActionGate.h"
#include "ui/testing/u_ManualMeterTesting.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

// Addresses 127.112.*.* belong to this program.

// Reaches the core's private state; the core befriends it.
struct KelmCoreTestAccess
{
    // Registers a board with the core directly, without a scan. The id is built from serial and
    // address and is the key under which later lookups find the board in the status. makeBoard()
    // runs this on the core's thread, as it touches the core's own state.
    static DeviceId addVorel(KelmCore& c, const QString& ip, const QString& serial, VR_SYNTH_TYPE synth,
                             const QStringList& sockets, const QString& locationCode)
    {
        auto* unit = new JsonVorel(ip, &c);
        // A failed connection only warns, and the caller still gets an id. Whether the board is
        // usable is decided by the waits on boardMode() and takesRequests() that follow.
        if (!unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        VorelDeviceInfo info;
        info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), serial, ip);
        info.softwareRev = Version(9, 9, 9, 'r');
        info.isConnected = true;
        info.updateRequired = false;
        info.config.synthType = synth;
        info.config.accuracyCapable = true;
        info.config.socketSerials = sockets;
        // Same list as the fixed configuration that makeBoard() gives the fake; the two have to
        // agree, as do serial, synth type, sockets and location code.
        info.fixedConfig.applicableMeterForms = {2, 9, 12, 16};
        info.preferences.userName = QStringLiteral("Bench");
        info.preferences.locationCode = locationCode;
        c.scanAddMasterAndClient(unit, info);
        return info.id;
    }
    // The board's code as the core knows it; a reconnect reads it again.
    static void setVorelLocationCode(KelmCore& c, const DeviceId& id, const QString& code)
    {
        // Looked up with find() so that an unknown id changes nothing instead of adding an empty
        // board to the status.
        auto it = c.status.vorelDevices.find(id);
        if (it != c.status.vorelDevices.end())
            it->preferences.locationCode = code;
    }
};

namespace {

// Finds a widget of the page by object name. Callers use the result without a null check, so the
// name has to exist in the page with exactly this widget type; the warning tells which one did
// not.
template <typename T>
T* child(QWidget* page, const char* name)
{
    T* w = page->findChild<T*>(QString::fromLatin1(name));
    if (!w)
        qWarning() << "no widget" << name;
    return w;
}

// The tooltip's text without its markup.
QString plainTip(const QWidget* w)
{
    QTextDocument doc;
    doc.setHtml(w->toolTip());
    // Non-breaking spaces become plain ones, so that contains() with an ordinarily typed phrase
    // finds it.
    return doc.toPlainText().replace(QChar(0xA0), QLatin1Char(' '));
}

// Clicks like a user, so a disabled button does nothing. The warning then explains why a later
// check finds no request or no box.
void click(QWidget* page, const char* button)
{
    QPushButton* b = child<QPushButton>(page, button);
    if (!b->isEnabled())
        qWarning() << "clicking disabled" << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

// One fake board, answering from a thread of its own, and its id at the
// core. Every use of the fake goes through on().
struct Board
{
    // Held by unique_ptr, so a Board can be moved but not copied, and the fake goes away with its
    // Board.
    std::unique_ptr<FakeOnThread<FakeVorel>> fake;
    DeviceId id;

    // Runs f on the fake's thread and hands its result back, so lambdas may capture locals of the
    // caller by reference.
    template <class F>
    auto on(F f) const
    {
        return fake->call(f);
    }
    // A snapshot by value: requests that arrive later do not show up in it, so take it after
    // settled().
    QVector<QJsonObject> requests() const
    {
        return on([](FakeVorel& v) { return v.instrument().requests(); });
    }
    // "set meterInfo", "run sequenceMode", ...: what the page sent, without
    // the core's own polling.
    QStringList commands() const { return boardCommands(requests()); }
    // The body of a request, for checks on what was sent, where commands() only tells that it was
    // sent and in which order.
    QJsonObject last(const QString& command) const { return lastBoardRequest(requests(), command); }
};

// A self-contained meter at a station of the site "Yard 7" (code "SITE-7").
MeterStation stationWithSite(const QString& id, const QString& serial, const QString& siteCode)
{
    MeterStation s;
    // Station, site and meter are separate records, so each gets a key of its own, while author
    // and time are shared.
    s.recordKey = DatabaseHandle::generateRecordKey();
    s.meterStationId = id;
    // The service comes from the preset of form 2, the same form the meter gets below, so that
    // station and meter fit together.
    s.stationService = getMeterFormPreset(2).services.first().name;
    s.insertedBy = QStringLiteral("Ann");
    s.insertedDateTime = ManualTestingSeed::at(4);
    s.site.recordKey = DatabaseHandle::generateRecordKey();
    s.site.siteName = QStringLiteral("Yard 7");
    s.site.siteAddress = QStringLiteral("7 Yard Rd");
    s.site.siteCity = QStringLiteral("Springfield");
    s.site.siteLocationCode = siteCode;
    s.site.insertedBy = s.insertedBy;
    s.site.insertedDateTime = s.insertedDateTime;
    s.meter.recordKey = DatabaseHandle::generateRecordKey();
    s.meter.meterSerial = serial;
    s.meter.meterForm = 2;
    s.meter.meterVoltage = 240;
    s.meter.meterClass = 200;
    s.meter.meterTA = 30;
    s.meter.insertedBy = s.insertedBy;
    s.meter.insertedDateTime = s.insertedDateTime;
    return s;
}

} // namespace

// Starting tests and sequences, the location code and the output buttons of
// the manual testing page, through the real core at fake Vorel boards: a
// one-socket series-parallel board, a three-socket three-phase board and a
// one-socket board without location code.
class TestManualTestingStart : public QObject
{
    Q_OBJECT

    ScriptedPromptService prompts;
    // sp and noCode differ only in serial and location code: sp reports "BRD", noCode reports
    // none. That pair lets locationCode() change one condition at a time.
    Board sp;
    Board threePhase;
    Board noCode;
    // A board whose socket reports no meter although the fake still holds the record of IMP-1001.
    // Only the socket test changes its state after the set-up.
    Board empty;
    // window and core are borrowed from fx and are not to be deleted here.
    u_MainWindow* window = nullptr;
    std::unique_ptr<MainWindowFixture> fx;
    KelmCore* core = nullptr;
    u_ManualMeterTesting* page = nullptr;
    // Source of the marks that select() writes as a temperature. It is not reset between tests, so
    // a status left over from an earlier selection cannot carry the current mark.
    int selections = 0;
    // The fake-instruments launcher's fleet, answering from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeInstrumentFleet>> fleet;

    // Starts a fake board and registers it with the core, describing it the same way on both
    // sides. The core has to be running already. Failures only warn here; initTestCase() notices
    // them when the board does not reach idle mode.
    Board makeBoard(const QString& wished, const QString& serial, VR_SYNTH_TYPE synth, const QStringList& sockets,
                    const QString& locationCode)
    {
        // Where the board listens: the next free address when another suite holds this one.
        const QString ip = LoopbackClaim::claim(wished);
        Board b;
        b.fake = std::make_unique<FakeOnThread<FakeVorel>>(ip);
        // Everything the board will report is set before start(), so its first answers already
        // carry this configuration.
        const bool listening = b.on([&](FakeVorel& fake) {
            QJsonObject config = FakeVorel::defaultConfiguration();
            config.insert("synthType", synth == ThreePhaseUnit ? "ThreePhaseUnit" : "SinglePhaseUnit");
            config.insert("socketSerials", QJsonArray::fromStringList(sockets));
            config.insert("sysSerialNumber", serial);
            fake.setConfiguration(config);
            QJsonObject fixed = FakeVorel::defaultFixedConfig();
            fixed.insert("deviceSerial", serial);
            fixed.insert("dbSchemaRev", "4.1.12r");
            fixed.insert("numExpectedSockets", sockets.size());
            fixed.insert("applicableMeterForms", QJsonArray{2, 9, 12, 16});
            fake.setFixedConfig(fixed);
            QJsonObject prefs = FakeVorel::defaultUserPreferences();
            prefs.insert("locationCode", locationCode);
            fake.setUserPreferences(prefs);
            // Every socket starts with status 1, which the page shows as METER INSERTED. With 0 or
            // 2 it disables some or all of its output and start buttons, and most tests could not
            // click.
            fake.setSocketMeterStatus(QVector<int>(sockets.size(), 1));
            return fake.start();
        });
        if (!listening)
            qWarning() << "fake did not start at" << ip;
        // Blocks until the core's thread has run the lambda, which is what keeps the captured
        // locals and b valid. Such a call would deadlock if the core lived on the calling thread.
        QMetaObject::invokeMethod(
            core, [&]() { b.id = KelmCoreTestAccess::addVorel(*core, ip, serial, synth, sockets, locationCode); },
            Qt::BlockingQueuedConnection);
        return b;
    }

    // One request through the core to the board that changes nothing: its
    // code once answered, -1 without an answer. The reply may come after
    // the wait, so it writes to a shared place, never to this frame.
    int roundTrip(const Board& b)
    {
        const auto code = std::make_shared<int>(-1);
        // The value -1 stands for "still waiting", so the wait ends with the first answer that
        // carries any other code, including an error.
        emit window->vorelWaveformsGetNames(b.id, [code](ErrorCodeString e, QStringList) { *code = e.errorCode; });
        // qWaitFor() keeps processing events while it waits, which the reply needs in order to be
        // delivered to this thread.
        return QTest::qWaitFor([&code]() { return *code != -1; }, 15000) ? *code : -1;
    }
    // The core has settled its connection: a harmless request succeeds.
    bool takesRequests(const Board& b)
    {
        // Repeats the probe until one succeeds, so an error during connecting is not final. One
        // probe may itself wait 15 s: if the first goes unanswered, a second starts before the 20
        // s are over and the whole wait can reach about 30 s.
        return QTest::qWaitFor([&]() { return roundTrip(b) == 0; }, 20000);
    }
    // Everything the page sent has reached the board: the look at the file
    // of its press answered, its chain of requests is over, and a request
    // sent after it through the core came back.
    bool settled(const Board& b)
    {
        // The gate counts the looks at the file that a press has begun. While one is unanswered
        // the page may not have sent anything yet, so an idle request flag alone would not prove
        // that the press is done.
        const auto* gate = page->findChild<BoardActionGate*>();
        // The order matters: the probe goes out only after the page has nothing left to send, so
        // it arrives behind the page's last request. That also makes an empty commands() list a
        // real result, not one read too early.
        return QTest::qWaitFor(
                   [this, gate]() { return gate->looksUnanswered() == 0 && !page->boardRequestInFlight(); }, 15000)
               && roundTrip(b) == 0;
    }

    // The mode as the window last heard it, not as the fake holds it, so it tells when a change
    // has come all the way through the core.
    int boardMode(const Board& b) const
    {
        const auto& boards = window->getLastStatus().vorelDevices;
        const auto it = boards.constFind(b.id);
        // -1 until the board's first status (its sockets) is in.
        if (it == boards.constEnd() || !it->isConnected || it->status.socketMeterStatus.isEmpty())
            return -1;
        return int(it->status.operatingMode);
    }
    // Read from the same window status as boardMode(), so both can be checked against one message.
    double boardMark(const Board& b) const
    {
        return window->getLastStatus().vorelDevices.value(b.id).status.temperatures.mbSom;
    }
    // Puts a board into a mode and selects it on the page from a status the
    // board sent after that: a temperature reading marks it, since an older
    // status can still reach the window after a newer one.
    bool select(Board& b, const QString& wireName = QStringLiteral("idle"), int mode = 0)
    {
        // Counted up before use, so the first mark is 1, the next 2, and so on. Small whole
        // numbers are exact in a double, which allows the comparison with ==.
        const double mark = ++selections;
        // The mode is set before the mark, so a status that carries the new mark carries the new
        // mode as well.
        b.on([&](FakeVorel& fake) {
            fake.setOperatingMode(wireName);
            fake.setTemperature("mbSom", mark);
        });
        const auto current = [&]() { return boardMode(b) == mode && boardMark(b) == mark; };
        // The state is waited for twice because takesRequests() processes events, and an older
        // status may arrive meanwhile and replace the wanted one. The second wait makes sure that
        // the status about to be copied is the marked one.
        if (!QTest::qWaitFor(current, 15000) || !takesRequests(b) || !QTest::qWaitFor(current, 15000))
            return false;
        // At once, with no event between the check and the page's copy.
        page->setSelectedDevice(b.id);
        if (!pageHasRead(page))
            return false;
        // Cleared last, after the page's own reads, so that commands() and the questions hold only
        // what the test itself causes.
        b.on([](FakeVorel& fake) { fake.instrument().clearRequests(); });
        prompts.clear();
        return true;
    }
    void typeMeter(const QString& serial)
    {
        // One edit rather than a lookup per key.
        auto* field = child<QLineEdit>(page, "txtMeterSN");
        // setText() does not emit textEdited(), which Qt reserves for edits by the user. The
        // signal is therefore sent by hand, once for the whole serial.
        field->setText(serial);
        emit field->textEdited(serial);
        // A failed QVERIFY in a helper marks the test as failed but returns only from the helper;
        // the calling test goes on with its next line.
        QVERIFY(pageHasRead(page));
    }
    void chooseSequence(const QString& name) { chooseSequenceOn(page, name); }
    // Takes the page as an argument because launcherVorelRuns() works on the window's own page and
    // not on the member page.
    static void chooseSequenceOn(QWidget* on, const QString& name)
    {
        // The list read for the page's service first.
        QVERIFY(pageHasRead(qobject_cast<u_ManualMeterTesting*>(on)));
        auto* combo = child<QComboBox>(on, "cmbSequence");
        // A name the page does not offer is added to the list, so that a test can try to start it.
        // unknownSequence() relies on this with a three-phase sequence on a series-parallel board.
        if (combo->findText(name) < 0)
            combo->addItem(name);
        combo->setCurrentIndex(combo->findText(name));
    }

private slots:
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        // Qt can pass a custom type through a queued connection only if it is registered, and the
        // core's signals cross threads. So this comes before the core starts.
        registerKelmCoreMetaTypes();
        ManualTestingSeed seed;
        QVERIFY(seed.fill());
        {
            // The extra block ends the handle's life before the core is started.
            DatabaseHandle db(ManualTestingSeed::userDatabasePath());
            const ErrorCodeString saved = db.saveMeterStation(stationWithSite("ST-7", "MT-SITE", "SITE-7"));
            QVERIFY2(saved.errorCode == 0, qPrintable(saved.toString()));
            // Proves that the serial leads to the station. The site comparison and the box text
            // "Station: ST-7" depend on this link.
            QCOMPARE(db.getMeterStationIdByMeterSerial("MT-SITE"), QStringLiteral("ST-7"));
        }

        fx = std::make_unique<MainWindowFixture>(QStringLiteral("tst_manualtestingstart"));
        // Neither callback adds anything here: the first leaves the core as it is, the second
        // accepts any status.
        QVERIFY(fx->startCore([](KelmCore&) {}, [](const KelmStatus&) { return true; }));
        window = fx->window;
        core = fx->core;
        sp = makeBoard("127.112.1.1", "SP-1", SinglePhaseUnit, {"SOCK-1"}, "BRD");
        threePhase = makeBoard("127.112.1.2", "TP-3", ThreePhaseUnit, {"SOCK-1", "SOCK-2", "SOCK-3"}, "BRD");
        noCode = makeBoard("127.112.1.3", "SP-0", SinglePhaseUnit, {"SOCK-1"}, QString());
        // A 2S meter on a board that reports its socket empty.
        {
            // The same record goes into the database and into the fake's meter list, so the serial
            // IMP-1001 that the board reports is also known to the page's database.
            Meter m(2);
            m.recordKey = DatabaseHandle::generateRecordKey();
            m.meterSerial = QStringLiteral("IMP-1001");
            m.insertedBy = QStringLiteral("Ann");
            m.insertedDateTime = ManualTestingSeed::at(3);
            DatabaseHandle db(ManualTestingSeed::userDatabasePath());
            const ErrorCodeString saved = db.saveMeter(m);
            QVERIFY2(saved.errorCode == 0, qPrintable(saved.toString()));
            empty = makeBoard("127.112.1.4", "SP-E", SinglePhaseUnit, {"SOCK-1"}, QString());
            // makeBoard() has set the socket to 1, so the empty state has to be written after it.
            empty.on([&m](FakeVorel& fake) {
                fake.setSocketMeterStatus({0});
                fake.setMeterInfos(QJsonArray{m.toJson()});
            });
        }
        // Every board must have delivered a status in idle mode and answered a request before the
        // first test, so that a connection problem fails here and not in an unrelated test.
        for (const Board* b : {&sp, &threePhase, &noCode, &empty}) {
            QTRY_COMPARE_WITH_TIMEOUT(boardMode(*b), 0, 15000);
            QVERIFY(takesRequests(*b));
        }
        // The signed-in user, through the core.
        KelmPreferences_1_0_3 prefs = window->getPreferences();
        prefs.userName = QStringLiteral("Ann Lee");
        emit window->setNewPreferences(prefs, [](ErrorCodeString) {});
        // The reply to the request is ignored; what counts is that the core has sent the new name
        // back to the window. The sequence and test starts are later expected to send "Ann Lee" to
        // the board.
        QTRY_COMPARE_WITH_TIMEOUT(window->getPreferences().userName, QStringLiteral("Ann Lee"), 10000);

        // A page made for the tests, apart from the one that jumpToPage() returns. It gets its
        // copy of a board through select(), so a later status does not change what a test has set
        // up.
        page = new u_ManualMeterTesting(window);
        page->resize(1600, 1000);
        page->show();
        QVERIFY(select(sp));
        typeMeter("MT-100");
    }

    void cleanupTestCase()
    {
        // fx is null if the set-up failed before creating it. The core is finished first and the
        // fleet released after it, so that the core does not lose these boards while still
        // running.
        if (fx)
            QVERIFY(fx->finish());
        fleet.reset();
    }

    void init()
    {
        // Runs before each data row too, so no row sees questions or unused answers of the row
        // before.
        prompts.clear();
    }

    // The location code a sequence start sends, against the board's code
    // (exact) and the meter's site code "SITE-7" (upper-cased), with the
    // boxes' answers: y(es), n(o), a(lternative).
    void locationCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("boardHasCode"); // "BRD" or none
        QTest::addColumn<bool>("askInBox");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("sent"); // empty: nothing sent
        QTest::addColumn<QString>("field");
        // The first box settles typed code against board, the second typed code against site. The
        // second appears only after the first was answered with "Use Seq".
        const QStringList loc{"Loc ID popup"};
        const QStringList both{"Loc ID popup", "DB Loc Code mismatch"};
        QTest::newRow("empty field takes the board's code") << "" << true << true << "" << QStringList() << "BRD" << "BRD";
        // With neither a typed code nor a board code there is nothing to send, so the start ends
        // in a message box and the board receives no request.
        QTest::newRow("no code at all") << "" << false << true << "" << QStringList{"Start Seq"} << "" << "";
        QTest::newRow("equal codes, no site check") << "BRD" << true << true << "" << QStringList() << "BRD" << "BRD";
        // "MINE" differs from the site's "SITE-7" too, yet no box appears: without a disagreement
        // with the board, the site is not asked about.
        QTest::newRow("board without code") << "MINE" << false << true << "" << QStringList() << "MINE" << "MINE";
        QTest::newRow("silent mode keeps the typed code") << "MINE" << true << false << "" << QStringList() << "MINE"
                                                           << "MINE";
        // Choosing the device's code replaces the typed one in the field as well, and the site
        // check is skipped.
        QTest::newRow("Use Device") << "MINE" << true << true << "n" << loc << "BRD" << "BRD";
        QTest::newRow("Use Seq, Keep Current") << "MINE" << true << true << "ya" << both << "MINE" << "MINE";
        QTest::newRow("Use Seq, Use DB Site Location") << "MINE" << true << true << "yy" << both << "SITE-7" << "SITE-7";
        // Cancelling in the second box stops the whole start: nothing is sent, and the typed code
        // stays in the field.
        QTest::newRow("Use Seq, Cancel") << "MINE" << true << true << "yn" << both << "" << "MINE";
        // "brd" is not "BRD", so the first box appears. "brd" is not "SITE-7" either, so the
        // second follows, and Keep Current sends the code in the case it was typed.
        QTest::newRow("board comparison is exact") << "brd" << true << true << "ya" << both << "brd" << "brd";
        // "site-7" differs from "BRD", hence the first box. Upper-cased it equals "SITE-7", hence
        // no second one. The code is sent as typed, not upper-cased.
        QTest::newRow("site comparison ignores case") << "site-7" << true << true << "y" << loc << "site-7" << "site-7";
    }
    void locationCode()
    {
        QFETCH(QString, typed);
        QFETCH(bool, boardHasCode);
        QFETCH(bool, askInBox);
        QFETCH(QString, answers);
        QFETCH(QStringList, titles);
        QFETCH(QString, sent);
        QFETCH(QString, field);
        Board& b = boardHasCode ? sp : noCode;
        QVERIFY(select(b));
        KelmPreferences_1_0_3 prefs = window->getPreferences();
        // Both switches are set for every row and given to the page directly, so no row depends on
        // the preferences left by another.
        prefs.uselocCodePopup = askInBox;
        prefs.locationCodeUse = true;
        page->userPrefUpdated(prefs);
        typeMeter("MT-SITE");
        click(page, "btnSequence");
        chooseSequence("MT SP Mixed");
        auto* loc = child<QLineEdit>(page, "txtLocID");
        loc->setText(typed);
        prompts.clear();
        // One scripted answer per box, in the order the boxes appear: "ya" answers the first with
        // yes and the second with the alternative.
        for (const QChar answer : answers) {
            if (answer == 'y')
                prompts.scriptYes();
            else if (answer == 'n')
                prompts.scriptNo();
            else
                prompts.scriptAlternative();
        }
        click(page, "btnStartSeq");
        // Needed for the rows that send nothing as well, since only then does an empty list show
        // that the start was really given up.
        QVERIFY(settled(b));
        QStringList asked;
        for (const PromptQuestion& q : prompts.questions())
            asked << q.title;
        QVERIFY2(asked == titles, qPrintable(prompts.texts().join('|')));
        // An answer left over would mean that an expected box did not appear.
        QCOMPARE(prompts.scriptLeft(), 0);
        if (sent.isEmpty()) {
            QCOMPARE(b.commands(), QStringList());
        } else {
            // The whole list is compared, so an additional, missing or reordered request fails the
            // row, not only a wrong code.
            QCOMPARE(b.commands(), (QStringList{"set userPreferences", "set meterInfo", "run sequenceMode"}));
            QCOMPARE(b.last("set userPreferences").value("userPreferences").toObject().value("locationCode").toString(),
                     sent);
        }
        QCOMPARE(loc->text(), field);
        if (titles.contains("DB Loc Code mismatch")) {
            const PromptQuestion& q = prompts.questions().last();
            // The box quotes the code as typed, so the row with "brd" expects "Selected Loc. Code:
            // brd" although the comparison with the site ignores case.
            QCOMPARE(q.text, "Selected Loc. Code: " + typed
                                 + "\nDB Site Location Code: SITE-7\n\nMeter: MT-SITE\nStation: ST-7\nSite: Yard 7\n");
            QCOMPARE(q.yesText, QStringLiteral("Use DB Site Location"));
            QCOMPARE(q.altText, QStringLiteral("Keep Current"));
        }
        if (!titles.isEmpty() && titles.first() == QLatin1String("Loc ID popup")) {
            const PromptQuestion& q = prompts.questions().first();
            QCOMPARE(q.text, "The current Loc. Code : " + typed
                                 + " does not match\nthe device Loc. Code : BRD.\n\nChoose which one to use.");
            QCOMPARE(q.yesText, QStringLiteral("Use Seq"));
            QCOMPARE(q.noText, QStringLiteral("Use Device"));
        }
        // A code left in the field could bring up a box in a later test, while an empty field
        // simply takes the board's code.
        loc->clear();
        // The board keeps the code it was sent, and the core reads it again
        // when it reconnects: give both back the board's own code.
        const QString own = boardHasCode ? QStringLiteral("BRD") : QString();
        QJsonObject boardPrefs = FakeVorel::defaultUserPreferences();
        boardPrefs.insert("locationCode", own);
        b.on([&](FakeVorel& fake) { fake.setUserPreferences(boardPrefs); });
        QMetaObject::invokeMethod(
            core, [&]() { KelmCoreTestAccess::setVorelLocationCode(*core, b.id, own); }, Qt::BlockingQueuedConnection);
        // The window learns of the restored code only through the next status from the core.
        // Without this wait, the next select() could copy the code sent by this row.
        QTRY_COMPARE_WITH_TIMEOUT(window->getLastStatus().vorelDevices.value(b.id).preferences.locationCode, own,
                                  15000);
    }

    // Typing a code compares it with the board and the sites, read only:
    // a new meter's serial is not saved and nothing is asked.
    void typingWritesNothing()
    {
        QVERIFY(select(sp));
        KelmPreferences_1_0_3 prefs = window->getPreferences();
        prefs.locationCodeUse = true;
        page->userPrefUpdated(prefs);
        typeMeter("MT-NEW-1");
        auto* loc = child<QLineEdit>(page, "txtLocID");
        loc->setFocus();
        loc->clear();
        // Typed key by key, unlike in typeMeter(), so the comparison runs as it does for a user.
        QTest::keyClicks(loc, "ZZ");
        QVERIFY(pageHasRead(page));
        // No station holds the serial MT-NEW-1, so the board's "BRD" is all that "ZZ" can be
        // compared with.
        QVERIFY2(plainTip(loc).contains("Location Code does not match connected device"), qPrintable(loc->toolTip()));
        typeMeter("MT-SITE");
        loc->setFocus();
        loc->clear();
        QTest::keyClicks(loc, "ZZ");
        QVERIFY(pageHasRead(page));
        // "ZZ" matches neither the board nor the site; once the meter has a site, the tooltip
        // tells of the site.
        QVERIFY2(plainTip(loc).contains("Location Code does not match DB Site Location"), qPrintable(loc->toolTip()));
        QVERIFY(plainTip(loc).contains("DB: SITE-7"));
        QVERIFY(plainTip(loc).contains("Station: ST-7"));
        QVERIFY(plainTip(loc).contains("Site: Yard 7"));
        loc->clear();
        // Equals the site's code apart from case, so only the disagreement with the board's "BRD"
        // is left to report.
        QTest::keyClicks(loc, "site-7");
        QVERIFY(pageHasRead(page));
        QVERIFY(plainTip(loc).contains("Location Code does not match connected device"));
        QVERIFY(prompts.questions().isEmpty());
        DatabaseHandle db(ManualTestingSeed::userDatabasePath());
        // Looking up a serial while typing must not create a meter record for it.
        QVERIFY(!db.getAllMeterSerials().contains("MT-NEW-1"));
        QCOMPARE(page->typedLocationCode(), QStringLiteral("site-7"));
        loc->clear();
        QCOMPARE(sp.commands(), QStringList());
    }

    // Mode x button -> what the board receives: the meters first when
    // switching on, the load point, the set-up (currents cleared where
    // switching off) and the row's service. Every click is a double click.
    void outputs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("modeNumber");
        QTest::addColumn<double>("activeCurrent");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("setupName");
        QTest::addColumn<QString>("setup"); // default, active-no-currents, ui, ui-no-currents
        // Switching on sends the meters before the run request. Going to idle, or dropping only
        // the load, takes a single request without meters.
        const QStringList on{"set meterInfo", "run drive"};
        const QStringList onPa{"set meterInfo", "run pulseAlign"};
        const QStringList idle{"run idleMode"};
        const QStringList drive{"run drive"};
        // "default" means that the request carries a set-up equal to a newly constructed WfgSetup;
        // the load point is then given by its name alone.
        QTest::newRow("seq voltage, idle") << "btnSeqVoltage" << "idle" << 0 << 0.0 << on << "CR" << "default";
        // A row that ends in idle mode leaves name and set-up empty, because run idleMode is not
        // checked for either.
        QTest::newRow("seq voltage, listening") << "btnSeqVoltage" << "listening" << 1 << 0.0 << idle << "" << "";
        QTest::newRow("seq voltage, drive") << "btnSeqVoltage" << "drive" << 2 << 2.0 << idle << "" << "";
        // In drive mode the current decides what the load button does: with 0.0 A only the voltage
        // is on and the click adds the load, with 2.0 A, as in the next row, it removes it.
        QTest::newRow("seq load, voltage only") << "btnSeqLoad" << "drive" << 2 << 0.0 << on << "FL" << "default";
        QTest::newRow("seq load, load on") << "btnSeqLoad" << "drive" << 2 << 2.0 << drive << "ADV"
                                           << "active-no-currents";
        QTest::newRow("seq pulse align, load on") << "btnSeqPulseAlign" << "drive" << 2 << 2.0 << onPa << "FL"
                                                  << "default";
        // Pressing pulse align while it is active leads back to drive. The voltages stay as they
        // are and the currents are cleared, so the mode does not fall to idle.
        QTest::newRow("seq pulse align, pulse align") << "btnSeqPulseAlign" << "pulseAlign" << 3 << 2.0 << drive
                                                      << "ADV" << "active-no-currents";
        // The drive view sends what its fields hold. The voltage button leaves out the currents,
        // while the load button below sends them too.
        QTest::newRow("drv voltage, idle") << "btnDrvVoltage" << "idle" << 0 << 0.0 << on << "ADV" << "ui-no-currents";
        QTest::newRow("drv voltage, pulse align") << "btnDrvVoltage" << "pulseAlign" << 3 << 2.0 << idle << "" << "";
        QTest::newRow("drv load, idle") << "btnDrvLoad" << "idle" << 0 << 0.0 << on << "ADV" << "ui";
        QTest::newRow("drv load, load on") << "btnDrvLoad" << "drive" << 2 << 2.0 << drive << "ADV"
                                           << "active-no-currents";
        QTest::newRow("drv pulse align, drive") << "btnDrvPulseAlign" << "drive" << 2 << 0.0 << onPa << "ADV" << "ui";
        QTest::newRow("drv pulse align, pulse align") << "btnDrvPulseAlign" << "pulseAlign" << 3 << 2.0 << drive
                                                      << "ADV" << "active-no-currents";
    }
    void outputs()
    {
        QFETCH(QString, button);
        QFETCH(QString, mode);
        QFETCH(int, modeNumber);
        QFETCH(double, activeCurrent);
        QFETCH(QStringList, sent);
        QFETCH(QString, setupName);
        QFETCH(QString, setup);
        const bool driveView = button.startsWith("btnDrv");
        // These values differ from those typed into the page further down (120 V and 0 or 2 A
        // against 110 V and 3 A), so a request shows which source it was built from.
        WfgSetup active;
        active.rmsVa = 120.0;
        active.rmsVb = 121.0;
        active.phaseVb = 240.0;
        active.rmsIa = activeCurrent;
        active.phaseIa = 30.0;
        Board& board = threePhase;
        // Written before select(), so the marked status that the page copies already includes this
        // set-up.
        board.on([&](FakeVorel& fake) { fake.updateStatus({{"activeWfgSetup", active.toJson()}}); });
        // The page's copy comes from a status sent after the set-up changed.
        QVERIFY(select(board, mode, modeNumber));
        // Guards the test itself: with an old copy in the page, the button would take the wrong
        // branch and the row would check something else.
        QCOMPARE(page->deviceInfo().status.activeWfgSetup.rmsIa, activeCurrent);
        child<QLineEdit>(page, "txtSocketMeter1")->setText("MT-100");
        click(page, driveView ? "btnDrive" : "btnSequence");
        // Distinct services on the two rows.
        auto* seqService = child<QComboBox>(page, "cmbSeqService");
        // The first argument is the visible text, the second the item's data. The data is what the
        // board is expected to receive as its service.
        seqService->addItem("seq row", "3-Wire, Delta");
        seqService->setCurrentIndex(seqService->count() - 1);
        auto* drvService = child<QComboBox>(page, "cmbDrvService");
        drvService->addItem("drive row", "4-Wire, Wye");
        drvService->setCurrentIndex(drvService->count() - 1);
        page->refreshSpecialWaveformsComboBoxes();
        child<QDoubleSpinBox>(page, "spnSVVolARms")->setValue(110.0);
        child<QDoubleSpinBox>(page, "spnCurrARms")->setValue(3.0);
        // Taken before the clicks, as the expected value for the rows that send the page's fields.
        const WfgSetup ui = page->getWfgSetupFromUi(true);
        QCOMPARE(ui.rmsIa, 3.0);
        QCOMPARE(ui.rmsVa, 110.0);
        board.on([](FakeVorel& fake) { fake.instrument().clearRequests(); });

        QPushButton* b = child<QPushButton>(page, qPrintable(button));
        // The second click comes while the first one's work is still pending and must not add a
        // request; the exact comparison of the list below would show it.
        QTest::mouseClick(b, Qt::LeftButton);
        QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(settled(board));
        QCOMPARE(board.commands(), sent);
        QVERIFY2(prompts.questions().isEmpty(), qPrintable(prompts.texts().join('|')));
        const QString service = driveView ? "4-Wire, Wye" : "3-Wire, Delta";
        // Holds for the rows that switch on: the service must come from the row of the button's
        // own view, not from the other one.
        if (sent.first() == QLatin1String("set meterInfo"))
            QCOMPARE(board.last("set meterInfo").value("service").toString(), service);
        // run idleMode is skipped, since the table names no set-up for it.
        if (sent.last() != QLatin1String("run idleMode")) {
            const QJsonObject r = board.last(sent.last());
            QCOMPARE(r.value("wfgSetupName").toString(), setupName);
            QCOMPARE(r.value("service").toString(), service);
            const WfgSetup got(r.value("waveformSetup"));
            WfgSetup want;
            if (setup == QLatin1String("active-no-currents"))
                want = active.withoutCurrents();
            else if (setup == QLatin1String("ui"))
                want = ui;
            else if (setup == QLatin1String("ui-no-currents"))
                want = ui.withoutCurrents();
            QCOMPARE(got, want);
            // 121 V on phase B is set only in the active set-up, so finding it here shows that the
            // voltages were taken over and not rebuilt from the fields.
            if (setup == QLatin1String("active-no-currents"))
                QCOMPARE(got.rmsVb, 121.0);
        }
        // The added entries are removed again, so that later tests find only the page's own
        // services in these lists.
        seqService->removeItem(seqService->count() - 1);
        drvService->removeItem(drvService->count() - 1);
    }

    void outputFailureShowsPrefixedPopup_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("modeNumber");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("prefix");
        // Each row makes one request fail, named by command and type; the prefix in the box tells
        // the user which step it was.
        QTest::newRow("meters") << "idle" << 0 << "set" << "meterInfo" << "Failed to set meter info with message: ";
        QTest::newRow("voltage on") << "idle" << 0 << "run" << "drive" << "Failed to enable voltage with message: ";
        QTest::newRow("to idle") << "drive" << 2 << "run" << "idleMode" << "Failed to goto IDLE mode with message: ";
    }
    void outputFailureShowsPrefixedPopup()
    {
        QFETCH(QString, mode);
        QFETCH(int, modeNumber);
        QFETCH(QString, command);
        QFETCH(QString, type);
        QFETCH(QString, prefix);
        QVERIFY(select(sp, mode, modeNumber));
        typeMeter("MT-100");
        click(page, "btnSequence");
        // Set after select(), so that the fault can only meet requests caused by the click.
        sp.on([&](FakeVorel& fake) { fake.setCommandError(command, type, 4, "relay fault"); });
        click(page, "btnSeqVoltage");
        QTRY_COMPARE_WITH_TIMEOUT(prompts.questions().size(), 1, 10000);
        // Lifted before the checks that follow, so that one of them failing does not leave the
        // fault in the board for later tests.
        sp.on([&](FakeVorel& fake) { fake.clearCommandError(command, type); });
        QCOMPARE(prompts.questions().first().title, QStringLiteral("Error"));
        // The page puts its prefix in front and the board's own message stays at the end, so both
        // are checked without fixing the text between them.
        QVERIFY2(prompts.texts().first().startsWith(prefix), qPrintable(prompts.texts().first()));
        QVERIFY(prompts.texts().first().endsWith(": relay fault"));
        // Once the meters are refused, the drive request planned after them must not go out.
        if (type == QLatin1String("meterInfo")) {
            QVERIFY(settled(sp));
            QCOMPARE(sp.commands(), QStringList{"set meterInfo"});
        }
    }

    // A socket serial unknown to the database stops switching on before
    // anything is sent; switching off still goes out.
    void meterListFailureBlocksOnlySwitchingOn()
    {
        QVERIFY(select(threePhase));
        child<QLineEdit>(page, "txtSocketMeter1")->setText("MT-100");
        child<QLineEdit>(page, "txtSocketMeter2")->setText("NOPE-9");
        click(page, "btnSequence");
        click(page, "btnSeqVoltage");
        click(page, "btnStartSeq");
        QVERIFY(settled(threePhase));
        QCOMPARE(threePhase.commands(), QStringList());
        // One box for each of the two buttons: voltage and start both need the meter list and both
        // stop at the unknown serial.
        QCOMPARE(prompts.questions().size(), 2);
        for (const PromptQuestion& q : prompts.questions()) {
            QCOMPARE(q.title, QStringLiteral("Failed to prep meter info"));
            QCOMPARE(q.text, QStringLiteral("Meter with serial NOPE-9 not found in DB!"));
        }
        // The unknown serial is still in socket 2. Going from drive to idle needs no meters, so it
        // must not keep the output from being switched off.
        QVERIFY(select(threePhase, "drive", 2));
        click(page, "btnSeqVoltage");
        QVERIFY(settled(threePhase));
        QCOMPARE(threePhase.commands(), QStringList{"run idleMode"});
        child<QLineEdit>(page, "txtSocketMeter2")->clear();
    }

    void startSeqWithoutBoard()
    {
        // A blank id takes the board away from the page. The refusal comes within the click, so
        // the box is checked without waiting.
        page->setSelectedDevice(DeviceId());
        prompts.clear();
        click(page, "btnStartSeq");
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().title, QStringLiteral("Start Seq"));
        QCOMPARE(prompts.texts().first(), QStringLiteral("No Vorel device selected (or device is disconnected)."));
    }

    void unknownSequence()
    {
        QVERIFY(select(sp));
        typeMeter("MT-100");
        click(page, "btnSequence");
        // A three-phase sequence is not looked up for a series-parallel board.
        chooseSequence("MT 3P Mixed");
        click(page, "btnStartSeq");
        // The box follows a look into the database, so it has to be waited for.
        QTRY_COMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().title, QStringLiteral("Cannot start sequence test"));
        QCOMPARE(prompts.texts().first(), QStringLiteral("Sequence record not found in DB"));
        QVERIFY(settled(sp));
        QCOMPARE(sp.commands(), QStringList());
    }

    // The device picker: the page's board ticked; the first ticked board
    // becomes the page's, none leaves the page without a board, cancel
    // changes nothing.
    void setDevice()
    {
        QVERIFY(select(sp));
        NextModalDialog next;
        QStringList ticked;
        // The handler is registered before the click that opens the picker, and by the time the
        // click returns it must have run. The ticked names are copied out because a failing check
        // inside the lambda would not end the test.
        next.expect<u_DevicePicker>([&](u_DevicePicker* picker) {
            ticked = picker->listPicker()->getCheckedItems();
            picker->listPicker()->deselectAll();
            picker->listPicker()->checkItems({"TP-3"});
            QTest::mouseClick(picker->findChild<QPushButton*>("btnDone"), Qt::LeftButton);
        });
        click(page, "btnSetDevice");
        QVERIFY(next.ran());
        // The picker opens with the page's current board ticked and no other.
        QCOMPARE(ticked, QStringList{"SP-1"});
        QCOMPARE(page->deviceInfo().id, threePhase.id);

        next.expect<u_DevicePicker>([](u_DevicePicker* picker) { picker->reject(); });
        click(page, "btnSetDevice");
        QVERIFY(next.ran());
        QCOMPARE(page->deviceInfo().id, threePhase.id);

        // Done with nothing ticked counts as a choice and clears the board, in contrast to the
        // cancel above.
        next.expect<u_DevicePicker>([](u_DevicePicker* picker) {
            picker->listPicker()->deselectAll();
            QTest::mouseClick(picker->findChild<QPushButton*>("btnDone"), Qt::LeftButton);
        });
        click(page, "btnSetDevice");
        QVERIFY(next.ran());
        QVERIFY(page->deviceInfo().id.isBlank());
    }

    // Preferences (user name, location code), meters, then the sequence, in
    // that order; a double click sends one chain.
    void startSequenceOrder_data()
    {
        QTest::addColumn<bool>("threeSockets");
        QTest::addColumn<QString>("sequence");
        QTest::newRow("one socket, series-parallel") << false << "MT SP Mixed";
        QTest::newRow("three sockets, three-phase") << true << "MT 3P Mixed";
    }
    void startSequenceOrder()
    {
        QFETCH(bool, threeSockets);
        QFETCH(QString, sequence);
        Board& b = threeSockets ? threePhase : sp;
        QVERIFY(select(b));
        if (threeSockets) {
            child<QLineEdit>(page, "txtSocketMeter1")->setText("MT-100");
            // The middle socket stays empty on purpose, to show that a gap does not shorten the
            // meter list.
            child<QLineEdit>(page, "txtSocketMeter2")->clear();
            child<QLineEdit>(page, "txtSocketMeter3")->setText("MT-208");
        } else {
            typeMeter("MT-100");
        }
        click(page, "btnSequence");
        chooseSequence(sequence);
        child<QComboBox>(page, "cmbTestReason")->setEditText("Periodic");
        child<QLineEdit>(page, "txtLocID")->clear();
        // Clicked twice without a wait, so the second click falls into the running chain; the list
        // below allows only one chain.
        click(page, "btnStartSeq");
        click(page, "btnStartSeq");
        QVERIFY(settled(b));
        QCOMPARE(b.commands(), (QStringList{"set userPreferences", "set meterInfo", "run sequenceMode"}));
        QVERIFY2(prompts.questions().isEmpty(), qPrintable(prompts.texts().join('|')));

        const QJsonObject prefs = b.last("set userPreferences").value("userPreferences").toObject();
        QCOMPARE(prefs.value("userName").toString(), QStringLiteral("Ann Lee"));
        // An empty field takes the board's code.
        QCOMPARE(prefs.value("locationCode").toString(), QStringLiteral("BRD"));
        QCOMPARE(child<QLineEdit>(page, "txtLocID")->text(), QStringLiteral("BRD"));
        const QJsonObject meters = b.last("set meterInfo");
        // One entry per socket, not per meter: three sockets with meters in 1 and 3 give three
        // entries.
        QCOMPARE(meters.value("meterInfo").toArray().size(), threeSockets ? 3 : 1);
        QCOMPARE(Meter(meters.value("meterInfo").toArray().first()).meterSerial, QStringLiteral("MT-100"));
        QCOMPARE(meters.value("service").toString(), child<QComboBox>(page, "cmbSeqService")->currentData().toString());
        const Sequence sent(b.last("run sequenceMode").value("sequence"));
        QCOMPARE(sent.sequenceName, sequence);
        // The type has to match the board, which is also how sequences are looked up; see
        // unknownSequence().
        QCOMPARE(sent.deviceType, threeSockets ? Sequence::VorelThreePhase : Sequence::VorelSeriesParallel);
        QCOMPARE(sent.testReason, QStringLiteral("Periodic"));
        QVERIFY(!page->boardRequestInFlight());
    }

    // A failing step shows its popup (the bare error for Start Seq) and
    // sends nothing after it.
    void commandErrorStopsChain_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("sent");
        // The lists include the failing request itself, as the board logs it before refusing. What
        // must be missing is everything after it.
        QTest::newRow("preferences") << "set" << "userPreferences" << QStringList{"set userPreferences"};
        QTest::newRow("meters") << "set" << "meterInfo" << QStringList{"set userPreferences", "set meterInfo"};
        QTest::newRow("sequence") << "run" << "sequenceMode"
                                  << QStringList{"set userPreferences", "set meterInfo", "run sequenceMode"};
    }
    void commandErrorStopsChain()
    {
        QFETCH(QString, command);
        QFETCH(QString, type);
        QFETCH(QStringList, sent);
        QVERIFY(select(sp));
        typeMeter("MT-100");
        click(page, "btnSequence");
        chooseSequence("MT SP Mixed");
        sp.on([&](FakeVorel& fake) { fake.setCommandError(command, type, 5, "board refused"); });
        click(page, "btnStartSeq");
        QTRY_VERIFY_WITH_TIMEOUT(!prompts.questions().isEmpty(), 10000);
        sp.on([&](FakeVorel& fake) { fake.clearCommandError(command, type); });
        QVERIFY(settled(sp));
        QCOMPARE(sp.commands(), sent);
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().first().title, QStringLiteral("Error"));
        QVERIFY2(prompts.texts().first().endsWith(": board refused"), qPrintable(prompts.texts().first()));
        // A failed sequence start shows the board's message without a prefix, unlike the output
        // buttons and Start Test.
        QVERIFY(!prompts.texts().first().startsWith("Failed"));
        // The page takes the next click.
        QVERIFY(!page->boardRequestInFlight());
    }

    // A board running a sequence gets one cancel and nothing else, whatever
    // the fields hold and however often the button is clicked.
    void cancelOnce_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("modeButton");
        // Each start button belongs to one view, so its mode button is pressed first to show it.
        QTest::newRow("Start Seq") << "btnStartSeq" << "btnSequence";
        QTest::newRow("Start Test") << "btnStartTest" << "btnDrive";
    }
    void cancelOnce()
    {
        QFETCH(QString, button);
        QFETCH(QString, modeButton);
        QVERIFY(select(sp, "sequence", 4));
        click(page, qPrintable(modeButton));
        // This code differs from the board's "BRD" and would matter for a start. A cancel must not
        // look at the field, so no box may appear.
        child<QLineEdit>(page, "txtLocID")->setText("SOMEWHERE");
        QPushButton* start = child<QPushButton>(page, qPrintable(button));
        QTest::mouseClick(start, Qt::LeftButton);
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(settled(sp));
        QCOMPARE(sp.commands(), QStringList{"run cancelSequence"});
        QVERIFY(prompts.questions().isEmpty());
        child<QLineEdit>(page, "txtLocID")->clear();
    }

    void cancelFailureShowsPrefixedPopup()
    {
        QVERIFY(select(sp, "sequence", 4));
        // Only the cancel request is made to fail; the board stays in its sequence.
        sp.on([](FakeVorel& fake) { fake.setCommandError("run", "cancelSequence", 6, "stuck"); });
        click(page, "btnStartSeq");
        QTRY_COMPARE_WITH_TIMEOUT(prompts.questions().size(), 1, 10000);
        sp.on([](FakeVorel& fake) { fake.clearCommandError("run", "cancelSequence"); });
        QCOMPARE(prompts.questions().first().title, QStringLiteral("Error"));
        QVERIFY(prompts.texts().first().startsWith("Failed to cancel sequence with message: "));
        QVERIFY(prompts.texts().first().endsWith(": stuck"));
    }

    // The drive page's test goes out as a one-test sequence, after a
    // warm-up where one applies; its start shows the sequence page.
    void startTest()
    {
        QVERIFY(select(sp));
        typeMeter("MT-100");
        click(page, "btnDrive");
        auto* type = child<QComboBox>(page, "cmbTestType");
        type->setCurrentIndex(type->findText("MeterAccuracy"));
        child<QSpinBox>(page, "spnMtPulses")->setValue(7);
        // 1 minute 30 seconds has to arrive as 90.0 target seconds in the warm-up set-up checked
        // below.
        child<QTimeEdit>(page, "teMtWarmup")->setTime(QTime(0, 1, 30));
        click(page, "btnStartTest");
        click(page, "btnStartTest");
        QVERIFY(settled(sp));
        QCOMPARE(sp.commands(), (QStringList{"set userPreferences", "set meterInfo", "run sequenceMode"}));
        const QJsonObject prefs = sp.last("set userPreferences").value("userPreferences").toObject();
        QCOMPARE(prefs.value("userName").toString(), QStringLiteral("Ann Lee"));
        QCOMPARE(prefs.value("locationCode").toString(), QStringLiteral("BRD"));
        QCOMPARE(sp.last("set meterInfo").value("service").toString(),
                 child<QComboBox>(page, "cmbDrvService")->currentData().toString());
        const Sequence sent(sp.last("run sequenceMode").value("sequence"));
        QCOMPARE(sent.sequenceName, QStringLiteral("KELM Manual Test"));
        QCOMPARE(sent.deviceType, Sequence::VorelSeriesParallel);
        // The warm-up comes first as a set-up of its own; the test itself follows with index 1 and
        // the 7 pulses entered above.
        QCOMPARE(sent.setups.size(), 2);
        QCOMPARE(sent.setups.at(0).mtTag, QStringLiteral("Warmup"));
        QCOMPARE(sent.setups.at(0).mtTargetSeconds, 90.0);
        QCOMPARE(sent.setups.at(1).testIndex, 1);
        QCOMPARE(sent.setups.at(1).mtTargetPulses, 7);
        // The change of view follows the successful start, so it is waited for.
        // startTestFailureShowsPrefixedPopup() checks the opposite case.
        QTRY_VERIFY(child<QPushButton>(page, "btnSequence")->isChecked());
        QVERIFY(!child<QPushButton>(page, "btnDrive")->isChecked());
    }

    // The page follows the board's socket, from the first refresh on and
    // with every status; a disabled output or start button says why.
    void socketFollowsTheBoard()
    {
        QVERIFY(select(empty));
        // The window's own page, which the window hands every status.
        u_ManualMeterTesting::registerPage();
        auto* live = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
        QVERIFY(live);
        live->setSelectedDevice(empty.id);
        // A serial typed before must not outlive the board's meter.
        auto* serial = child<QLineEdit>(live, "txtMeterSN");
        serial->setText("MT-100");
        emit serial->textEdited("MT-100");
        // Selecting the same board a second time must read its meter again and replace the typed
        // MT-100 by IMP-1001.
        live->setSelectedDevice(empty.id);
        QVERIFY(pageHasRead(live));
        auto* state = child<QLabel>(live, "lblSockStatus");
        auto* form = child<QComboBox>(live, "cmbMeterForm");
        const QStringList buttons{"btnSeqVoltage", "btnSeqLoad", "btnSeqPulseAlign", "btnStartSeq",
                                  "btnDrvVoltage", "btnDrvLoad", "btnDrvPulseAlign", "btnStartTest"};
        const auto all = [&buttons](const QString& text) {
            return QVector<QString>(buttons.size(), text).toList().join('|');
        };
        // Gives one entry per button, in list order: "on" if enabled, otherwise its tooltip. A
        // single comparison then covers all eight buttons and shows the whole state when it fails.
        const auto reasons = [&]() {
            QStringList r;
            for (const QString& name : buttons) {
                auto* b = child<QPushButton>(live, qPrintable(name));
                r << (b->isEnabled() ? QStringLiteral("on") : b->toolTip());
            }
            return r.join('|');
        };
        const QString none = "No meter is inserted in the socket.";
        const QString bypassed = "The meter in the socket is bypassed.";
        const QString sequence = "Not available while the board runs a sequence.";

        // Socket status 0, read right after the selection: serial and form are filled in although
        // no meter is inserted, and every button gives the same reason.
        QCOMPARE(state->text(), QStringLiteral("METER REMOVED"));
        QCOMPARE(state->styleSheet(), QStringLiteral("color : red"));
        QCOMPARE(serial->text(), QStringLiteral("IMP-1001"));
        QCOMPARE(form->currentText(), QStringLiteral("2"));
        QCOMPARE(reasons(), all(none));

        empty.on([](FakeVorel& fake) { fake.setSocketMeterStatus({2}); });
        QTRY_COMPARE_WITH_TIMEOUT(state->text(), QStringLiteral("METER BYPASSED"), 5000);
        // Status 2 still allows voltage and load in both views; pulse align and the start buttons
        // need a meter that is not bypassed.
        QCOMPARE(reasons(), (QStringList{"on", "on", bypassed, bypassed, "on", "on", bypassed, bypassed}.join('|')));

        empty.on([](FakeVorel& fake) { fake.setSocketMeterStatus({1}); });
        QTRY_COMPARE_WITH_TIMEOUT(state->text(), QStringLiteral("METER INSERTED"), 5000);
        QVERIFY(pageHasRead(live));
        QCOMPARE(state->styleSheet(), QStringLiteral("color : green"));
        QCOMPARE(form->currentText(), QStringLiteral("2"));
        QCOMPARE(reasons(), all("on"));
        for (const QString& name : buttons)
            QVERIFY2(child<QPushButton>(live, qPrintable(name))->toolTip().isEmpty(), qPrintable(name));

        empty.on([](FakeVorel& fake) { fake.setOperatingMode("sequence"); });
        QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>(live, "btnStartSeq")->text(), QStringLiteral("CANCEL SEQUENCE"),
                                  5000);
        // While a sequence runs, only the two start buttons stay enabled, because they now serve
        // to stop it. The reason is the sequence and no longer the socket.
        QCOMPARE(reasons(),
                 (QStringList{sequence, sequence, sequence, "on", sequence, sequence, sequence, "on"}.join('|')));

        // Puts the board back as initTestCase() left it, idle with an empty socket.
        empty.on([](FakeVorel& fake) {
            fake.setOperatingMode("idle");
            fake.setSocketMeterStatus({0});
        });
        QTRY_COMPARE_WITH_TIMEOUT(state->text(), QStringLiteral("METER REMOVED"), 5000);
        live->setSelectedDevice(DeviceId());
    }

    // The launcher's Vorel as the README gives it: scanned, a meter serial
    // typed on the window's Manual Test page with its location field hidden,
    // then START SEQUENCE, or START TEST in the drive view. The fake takes
    // the run, with the board's own location code, and stays in it until
    // CANCEL SEQUENCE or STOP TEST.
    void launcherVorelRuns_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("stopText");
        QTest::newRow("START SEQUENCE") << "btnSequence" << "btnStartSeq" << "START SEQUENCE" << "CANCEL SEQUENCE";
        QTest::newRow("START TEST") << "btnDrive" << "btnStartTest" << "START TEST" << "STOP TEST";
    }
    void launcherVorelRuns()
    {
        QFETCH(QString, view);
        QFETCH(QString, button);
        QFETCH(QString, startText);
        QFETCH(QString, stopText);
        FakeVorel* vorel = nullptr;
        QString address;
        // Started by the first row and reused by the second; cleanupTestCase() releases it.
        if (!fleet) {
            fleet = std::make_unique<FakeOnThread<FakeInstrumentFleet>>(QStringLiteral("127.112.9"));
            QString failed;
            QVERIFY2(fleet->call([&failed](FakeInstrumentFleet& f) { return f.start(&failed); }), qPrintable(failed));
        }
        // The pointer found here belongs to the fleet. Apart from the null check it is used only
        // inside fleet->call(), on the thread where the fake lives.
        fleet->call([&](FakeInstrumentFleet& f) {
            for (const FakeInstrumentFleet::Member& m : f.members()) {
                if (m.family == QLatin1String("Vorel")) {
                    vorel = qobject_cast<FakeVorel*>(m.owner.get());
                    address = m.address;
                }
            }
        });
        QVERIFY(vorel);
        // Stays blank until the board is connected and its first status with sockets is in, so a
        // board that was found but is not ready does not count.
        const auto scanned = [&]() {
            for (const VorelDeviceInfo& info : window->getLastStatus().vorelDevices)
                if (info.isConnected && info.id.deviceIp == address && !info.status.socketMeterStatus.isEmpty())
                    return info.id;
            return DeviceId();
        };
        // In the second row the core usually knows the board already, and scanning again would be
        // needless.
        if (scanned().isBlank())
            emit window->beginDeviceScan({address});
        QTRY_VERIFY_WITH_TIMEOUT(!scanned().isBlank(), 30000);
        const DeviceId id = scanned();
        const auto commands = [&]() {
            return fleet->call([vorel](FakeInstrumentFleet&) { return boardCommands(vorel->instrument().requests()); });
        };
        const auto mode = [&]() { return int(window->getLastStatus().vorelDevices.value(id).status.operatingMode); };

        u_ManualMeterTesting::registerPage();
        auto* live = qobject_cast<u_ManualMeterTesting*>(window->jumpToPage(QStringLiteral("u_ManualMeterTesting")));
        QVERIFY(live);
        live->setSelectedDevice(id);
        // Asks whether the field would show if the page did, so the answer does not depend on the
        // window being visible.
        QVERIFY(!child<QLineEdit>(live, "txtLocID")->isVisibleTo(live));
        auto* serial = child<QLineEdit>(live, "txtMeterSN");
        serial->setFocus();
        serial->clear();
        // Typed one key at a time, so the lookup also sees the unfinished serials "M", "MT" and so
        // on.
        QTest::keyClicks(serial, "MT-100");
        click(live, qPrintable(view));
        // The drive view builds its own one-test sequence and has nothing to choose from this
        // list.
        if (view == QLatin1String("btnSequence"))
            chooseSequenceOn(live, "MT SP Mixed");
        QPushButton* start = child<QPushButton>(live, qPrintable(button));
        QCOMPARE(start->text(), startText);
        fleet->call([vorel](FakeInstrumentFleet&) { vorel->instrument().clearRequests(); });
        prompts.clear();
        click(live, qPrintable(button));
        // Waits for either outcome, so a refused start ends the wait at once and the next line
        // reports the text of the box.
        QTRY_VERIFY_WITH_TIMEOUT(start->text() == stopText || !prompts.questions().isEmpty(), 15000);
        QVERIFY2(prompts.questions().isEmpty(), qPrintable(prompts.texts().join('|')));
        QCOMPARE(commands(), (QStringList{"set userPreferences", "set meterInfo", "run sequenceMode"}));
        const QJsonObject sent = fleet->call(
            [vorel](FakeInstrumentFleet&) { return lastBoardRequest(vorel->instrument().requests(), "set userPreferences"); });
        // The location field is hidden and was not filled in, so the code sent has to be the
        // board's own.
        QCOMPARE(sent.value("userPreferences").toObject().value("locationCode").toString(),
                 QStringLiteral("FLEET-LOC"));
        QCOMPARE(mode(), int(VorelStatus::OpSequence));
        // It stays in the run until it is stopped.
        QTest::qWait(300);
        QCOMPARE(mode(), int(VorelStatus::OpSequence));

        // Emptied again, so that the cancel request has to be the only one in the log.
        fleet->call([vorel](FakeInstrumentFleet&) { vorel->instrument().clearRequests(); });
        click(live, qPrintable(button));
        QTRY_COMPARE_WITH_TIMEOUT(start->text(), startText, 15000);
        QCOMPARE(commands(), QStringList{"run cancelSequence"});
        QCOMPARE(mode(), int(VorelStatus::OpIdle));
        QVERIFY(prompts.questions().isEmpty());
        // Takes the board off the window's page, which would otherwise keep following it during
        // later tests.
        live->setSelectedDevice(DeviceId());
    }

    void startTestFailureShowsPrefixedPopup()
    {
        QVERIFY(select(sp));
        typeMeter("MT-100");
        click(page, "btnDrive");
        // Only the last step fails, so preferences and meters are accepted first.
        sp.on([](FakeVorel& fake) { fake.setCommandError("run", "sequenceMode", 9, "no synth"); });
        click(page, "btnStartTest");
        QTRY_COMPARE_WITH_TIMEOUT(prompts.questions().size(), 1, 10000);
        sp.on([](FakeVorel& fake) { fake.clearCommandError("run", "sequenceMode"); });
        QVERIFY(prompts.texts().first().startsWith("Failed to start sequence with message: "));
        // The view must not change when the start fails, so the user stays where the test was set
        // up.
        QVERIFY(child<QPushButton>(page, "btnDrive")->isChecked());
    }
};

// The page consists of widgets, so the program needs a QApplication. The include after it brings
// in the meta-object code for the class above, which Q_OBJECT requires because the class is
// defined in a source file.
KELM_TEST_MAIN_IMPL(QApplication, TestManualTestingStart)
#include "tst_manualtestingstart.moc"
