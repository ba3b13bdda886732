/*
 * Drives the testing page through whole runs: a logged-in window and the real core talk to two
 * fake sets, and the tests type, click and then compare what the sets heard, what the prompts
 * asked and what kelm.db holds. initTestCase builds that world once, and the tests share it, so
 * init() empties the prompts and request lists while cleanup() brings both sets back to idle. The
 * sets live in threads of their own and are reached through call(). A change in a set reaches the
 * page with a later status, which is why nearly every step waits through showWhen() or a QTRY
 * check before the next click.
 */
#include "WaitStateCases.h"
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "database/DatabaseHandle.h"
#include "database/sqlite/SqlStatement.h"
#include "support/LoopbackClaim.h"
#include "support/ui/MainWindowFixture.h"
#include "support/LogCapture.h"
#include "support/OtherWriterHold.h"
#include "support/ui/WindowTicks.h"
#include "ui/database/u_DatabaseTable.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrumentFleet.h"
#include "support/instrument/FakeOmbrel3.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/u_Login.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/u_Ombrel3Testing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// This program's test sets.
// The next free addresses when another suite holds these.
const QString addressA = LoopbackClaim::claim(QStringLiteral("127.127.1.1"));
const QString addressB = LoopbackClaim::claim(QStringLiteral("127.127.1.2"));

// AppDataLocation depends on the application's names, so the path is worked out at each call,
// inside the running tests. The page stores its CTs in this same file: manualRunThenCancel reads
// back through this path what the page saved. mkpath also succeeds when the folder is already
// there.
QString userDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("kelm.db"));
}

// Gives a prompt's text as the user reads it: entities are decoded and tags take effect and
// vanish. A tag that is still visible in the result was therefore escaped by the page, which
// waitStatesAnswered relies on.
QString shownText(const QString& richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

// The requests of one kind ("set/ctInfo", "run/sequenceMode", ...), in order.
QStringList kinds(FakeOnThread<FakeOmbrel3>& set)
{
    QStringList out;
    const QVector<QJsonObject> requests = set.call([](FakeOmbrel3& s) { return s.instrument().requests(); });
    for (const QJsonObject& r : requests) {
        // Status polling sends "get" requests all the time and the connection sends a handshake,
        // so both are left out; the list would otherwise change with timing and no test could
        // compare it exactly.
        const QString command = r.value("command").toString();
        if (command == QLatin1String("get") || command == QLatin1String("handshake"))
            continue;
        // A run request names its kind under "mode", the others under "type": command "run" with
        // mode "cancelSequence" becomes "run/cancelSequence", command "set" with type "ctInfo"
        // becomes "set/ctInfo".
        out << command + "/" + (command == QLatin1String("run") ? r.value("mode") : r.value("type")).toString();
    }
    return out;
}

// Builds the record in memory; the caller stores it with saveCt(). The ratio must carry the CT's
// own key, so the key is generated before the ratio is filled. The CT gets exactly one ratio,
// which lets a test count on every other ratio being absent.
Ct savedCt(const QString& serial, double primary, double secondary)
{
    Ct ct;
    ct.recordKey = DatabaseHandle::generateRecordKey();
    ct.ctSerial = serial;
    ct.insertedBy = QStringLiteral("seed");
    ct.insertedDateTime = QDateTime::currentDateTime();
    CtRatio ratio;
    ratio.ctKey = ct.recordKey;
    ratio.priNoml = primary;
    ratio.secNoml = secondary;
    ratio.accClass = QStringLiteral("0.3");
    ratio.burdenClass = QStringLiteral("B-0.5");
    ratio.minBurdenClass = QStringLiteral("B-0.1");
    ratio.maxBurdenClass = QStringLiteral("B-0.5");
    ct.ctRatios = {ratio};
    return ct;
}

// A sequence with a single ratio and burden test, tied to it by sequenceKey. One setup keeps the
// arithmetic of the runs simple: the number of tests in a run then follows from the number of TUTs
// alone.
Sequence storedSequence(const QString& name)
{
    Sequence s;
    s.recordKey = DatabaseHandle::generateRecordKey();
    s.sequenceName = name;
    s.deviceType = Sequence::Ombrel3;
    s.insertedBy = QStringLiteral("seed");
    s.insertedDateTime = QDateTime::currentDateTime();
    TestSetup t;
    t.recordKey = DatabaseHandle::generateRecordKey();
    t.sequenceKey = s.recordKey;
    t.testIndex = 0;
    t.testType = TestSetup::Ombrel3RatioAndBurden;
    t.xfrmTargetSec = -1.0;
    t.xfrmTargetBurden = QStringLiteral("B-0.1");
    s.setups = {t};
    return s;
}

} // namespace

// The Ombrel3 page's runs against the real core and fake test sets: the CTs
// go first and the run starts only from their success, one start per test
// set, cancel, and the answers to the set's questions.
class TestOmbrel3TestingRuns : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedPromptService> prompts;
    // The sets answer from threads of their own.
    std::unique_ptr<FakeOnThread<FakeOmbrel3>> setA;
    // The second set never gets a run. It is there to be selected in place of A and to prove that
    // answers meant for A do not reach it.
    std::unique_ptr<FakeOnThread<FakeOmbrel3>> setB;
    // Borrowed from fx and never deleted here; page in turn comes from this window. Both are set
    // once in initTestCase and used by all tests.
    u_MainWindow* window = nullptr;
    // Ended with finish() in cleanupTestCase while the sets still answer, before they are reset.
    std::unique_ptr<MainWindowFixture> fx;
    u_Ombrel3Testing* page = nullptr;
    // The ids come from the scan's result, not from the test's own data, as they are the keys
    // under which the window's status lists the sets.
    DeviceId idA;
    DeviceId idB;

    // T may be a base class of the real widget, as setRatio() does with QAbstractSpinBox. An
    // unknown name is logged and gives null, and callers use the result at once, so the names here
    // must match the page's object names.
    template <class T>
    T* child(const QString& name) const
    {
        T* w = page->findChild<T*>(name);
        if (!w)
            qWarning() << "missing" << name;
        return w;
    }
    // Rows count from 1 to 5 in the widget names, so tutBox(2) is chkTut2, while the lists of
    // serials count from 0.
    QCheckBox* tutBox(int n) const { return child<QCheckBox>(QStringLiteral("chkTut%1").arg(n)); }
    QLineEdit* tutSerial(int n) const { return child<QLineEdit>(QStringLiteral("txtSerialTut%1").arg(n)); }
    QPushButton* button(const char* name) const { return child<QPushButton>(QLatin1String(name)); }

    // What a set heard, read in its thread.
    template <class F>
    static auto heard(FakeOnThread<FakeOmbrel3>& set, F read)
    {
        // The lambda may hold read by reference because call() comes back with the result, so read
        // has run by then. Values should be returned as copies, since the set goes on changing in
        // its thread.
        return set.call([&read](FakeOmbrel3& s) { return read(s); });
    }
    // A total over the whole program: init() clears the list of requests but not this count. Tests
    // that may run after other starts take the count first and expect one more.
    static int startedRuns(FakeOnThread<FakeOmbrel3>& set)
    {
        return heard(set, [](FakeOmbrel3& s) { return s.startedRuns(); });
    }
    static int cancelledRuns(FakeOnThread<FakeOmbrel3>& set)
    {
        return heard(set, [](FakeOmbrel3& s) { return s.cancelledRuns(); });
    }
    // Also a running total, so the tests compare its size with the size before the click.
    static QJsonArray waitStateReplies(FakeOnThread<FakeOmbrel3>& set)
    {
        return heard(set, [](FakeOmbrel3& s) { return s.waitStateReplies(); });
    }

    // What the window was last told, which lags behind the set until the next status arrives.
    // After changing a set, wait through showWhen() instead of reading this once.
    Ombrel3DeviceInfo lastInfo(const DeviceId& id) const { return window->getLastStatus().ombrel3Devices.value(id); }

    // Waits until the window holds a status of the set that passes, then
    // selects the set, which redraws the page from that status.
    bool showWhen(const DeviceId& id, const std::function<bool(const Ombrel3DeviceInfo&)>& test)
    {
        // The test is tried before the first wait, so a state the window already holds passes at
        // once. On a timeout the selection stays as it was and false makes the caller's QVERIFY
        // fail.
        if (!QTest::qWaitFor([&]() { return test(lastInfo(id)); }, 15000))
            return false;
        page->setSelectedDevice(id);
        return true;
    }
    bool showMode(const DeviceId& id, Ombrel3Status::OMBREL3_OPERATING_MODE mode)
    {
        return showWhen(id, [mode](const Ombrel3DeviceInfo& i) { return i.status.operatingMode == mode; });
    }
    // Takes the state as an int because the data rows of waitStatesAnswered carry it so; enum
    // values convert to it without a cast.
    bool showWaitState(const DeviceId& id, int state)
    {
        return showWhen(id, [state](const Ombrel3DeviceInfo& i) { return int(i.status.userInputState) == state; });
    }

    // Finds the set by address among the connected ones and gives a blank id while there is none,
    // so a QTRY check on isBlank() can wait for a scan to finish.
    DeviceId connectedSet(const QString& address) const
    {
        for (const Ombrel3DeviceInfo& info : window->getLastStatus().ombrel3Devices)
            if (info.isConnected && info.id.deviceIp == address)
                return info.id;
        return DeviceId();
    }

    // Rows: the given serials checked in rows 1.., the rest unchecked.
    void typeTuts(const QStringList& serials)
    {
        // Always 400:5, whatever an earlier test left. This is what makes CT-200, stored with
        // 200:5, the wrong choice in tutCheckTexts.
        setRatio(400, 5);
        for (int n = 1; n <= 5; ++n) {
            const bool use = n <= serials.size();
            // Clicks just the boxes that differ, as a click toggles. The point near the left edge,
            // at half height, hits the indicator; the centre of a box wider than its text would
            // miss what reacts to the mouse.
            if (tutBox(n)->isChecked() != use)
                QTest::mouseClick(tutBox(n), Qt::LeftButton, {}, QPoint(5, tutBox(n)->height() / 2));
        }
        for (int n = 1; n <= serials.size(); ++n) {
            QLineEdit* field = tutSerial(n);
            field->setFocus();
            field->selectAll();
            // The old serial is deleted and the new one typed key by key, so the field sends the
            // same signals as for a user; setText() would not send textEdited. Return ends the
            // edit.
            QTest::keyClick(field, Qt::Key_Delete);
            QTest::keyClicks(field, serials.at(n - 1));
            QTest::keyClick(field, Qt::Key_Return);
        }
    }

    void setRatio(int primary, int secondary)
    {
        // QAbstractSpinBox covers both whole-number and decimal boxes. The typed digits replace
        // the selected text, and Return commits the value before the next box takes the focus.
        for (auto pair : {qMakePair(QStringLiteral("spnTestPri"), primary), qMakePair(QStringLiteral("spnTestSec"), secondary)}) {
            auto* box = child<QAbstractSpinBox>(pair.first);
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QString::number(pair.second));
            QTest::keyClick(box, Qt::Key_Return);
        }
    }

private slots:
    // The order matters: the page is registered before the window exists, the sets are configured
    // and listening before the scan looks for them, and the page is opened last, when both sets
    // are connected and the database holds its records.
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        registerKelmCoreMetaTypes();
        u_Ombrel3Testing::registerPage();
        prompts = std::make_unique<ScriptedPromptService>();

        setA = std::make_unique<FakeOnThread<FakeOmbrel3>>(addressA);
        setB = std::make_unique<FakeOnThread<FakeOmbrel3>>(addressB);
        int number = 0;
        for (FakeOnThread<FakeOmbrel3>* set : {setA.get(), setB.get()}) {
            // The number is raised before use, so A gets OM3-000201 and B OM3-000202. Different
            // serials keep the two sets apart in the status.
            const QString serial = QStringLiteral("OM3-00020%1").arg(++number);
            QVERIFY(set->call([&serial](FakeOmbrel3& s) {
                FakeInstrument& fake = s.instrument();
                fake.setHandler("get", "softwareName", [](const QJsonObject&) {
                    return QJsonObject{{"softwareName", "OMBREL3"}};
                });
                fake.setHandler("get", "softwareRev", [](const QJsonObject&) {
                    return QJsonObject{{"softwareRev", "1.2.0r"}};
                });
                QJsonObject fixed = FakeOmbrel3::defaultFixedConfig();
                fixed.insert("deviceSerial", serial);
                // The local schema, so the scan asks for no update.
                fixed.insert("dbSchemaRev", "4.1.12r");
                // Set before start(), so the first client to ask already gets this serial and
                // schema.
                s.setFixedConfig(fixed);
                return s.start();
            }));
        }

        fx = std::make_unique<MainWindowFixture>(QStringLiteral("u_Ombrel3Testing-runs"));
        // Every step waits on a status of the sets.
        fx->setSlowStatusPeriodMs(200);
        QVERIFY(fx->startLoggedIn(QSize(1600, 1000)));
        window = fx->window;

        // The test emits the window's own signal to ask for a scan. The scan goes on in the
        // background, so the ids are read only after both sets show as connected.
        emit window->beginDeviceScan({addressA, addressB});
        QTRY_VERIFY_WITH_TIMEOUT(!connectedSet(addressA).isBlank() && !connectedSet(addressB).isBlank(), 60000);
        idA = connectedSet(addressA);
        idB = connectedSet(addressB);

        DatabaseHandle db(userDatabasePath());
        // Later tests need both records: tutCheckTexts a CT that has no 400:5 ratio, the sequence
        // tests the name "O3 Ratio" in the page's list.
        QCOMPARE(db.saveCt(savedCt("CT-200", 200, 5)).errorCode, 0);
        QCOMPARE(db.saveSequence(storedSequence("O3 Ratio")).errorCode, 0);

        page = qobject_cast<u_Ombrel3Testing*>(window->jumpToPage(QStringLiteral("u_Ombrel3Testing")));
        QVERIFY(page && page->isVisible());
        page->setSelectedDevice(idA);
        setRatio(400, 5);
    }

    void cleanupTestCase()
    {
        // fx is still null when initTestCase failed before creating it, and Qt Test calls this
        // function even then.
        if (fx)
            QVERIFY(fx->finish());
        setA.reset();
        setB.reset();
        prompts.reset();
    }

    // With the lists emptied here, kinds() and questions() show what the current test caused and
    // can be compared whole.
    void init()
    {
        prompts->clear();
        setA->call([&](FakeOmbrel3& set) { set.instrument().clearRequests(); });
        setB->call([&](FakeOmbrel3& set) { set.instrument().clearRequests(); });
    }

    // A set still showing a run would turn the next test's START click into a cancel, and a
    // refused "ctInfo" would stop its start. Resetting the sets is not enough: the window has to
    // receive the idle status too, so both waits come before the next test.
    void cleanup()
    {
        setA->call([&](FakeOmbrel3& set) { set.clearCommandError("set", "ctInfo"); });
        for (FakeOnThread<FakeOmbrel3>* set : {setA.get(), setB.get()}) {
            set->call([](FakeOmbrel3& s) {
                s.setOperatingMode("idle");
                s.setWaitState("none", QString(), {QString(), QString()});
            });
        }
        QVERIFY(showWhen(idA, [](const Ombrel3DeviceInfo& i) {
            return i.status.operatingMode == Ombrel3Status::idle && i.status.userInputState == Ombrel3Status::none;
        }));
        QVERIFY(showWhen(idB, [](const Ombrel3DeviceInfo& i) {
            return i.status.operatingMode == Ombrel3Status::idle && i.status.userInputState == Ombrel3Status::none;
        }));
        // The wait for B left B selected; the tests expect to begin on A.
        page->setSelectedDevice(idA);
        // Lets a start freed by its reported run be forgotten.
        QTest::qWait(50);
    }

    // A failed check names the fault and sends nothing.
    void tutCheckTexts_data()
    {
        QTest::addColumn<QStringList>("serials");
        QTest::addColumn<QString>("text");

        // An empty list unchecks all five rows, so the page has no TUT to test.
        QTest::newRow("none checked") << QStringList() << "Please select at least one TUT to test";
        QTest::newRow("same serial") << QStringList{"DUP-1", "DUP-1"} << "One or more active TUT uses the same serial!";
        // CT-200 is stored with 200:5 only; the test ratio is 400:5.
        QTest::newRow("no tap") << QStringList{"NEW-OK", "CT-200"}
                                << "One or more TUTs have incompatible ratio with the target!";
    }

    void tutCheckTexts()
    {
        QFETCH(QStringList, serials);
        QFETCH(QString, text);

        typeTuts(serials);
        QTest::mouseClick(button("btnStartTest"), Qt::LeftButton);
        QTRY_COMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions().first().title, QStringLiteral("Cannot start sequence test"));
        QCOMPARE(shownText(prompts->questions().first().text), text);
        // A request that must not come cannot be waited for, so the test allows some time in which
        // a late one would show up in the list.
        QTest::qWait(200);
        QCOMPARE(kinds(*setA), QStringList());
    }

    // START TEST: a new CT is stored in the user's name, the CTs go to the
    // set, then the one-test sequence; the next click cancels the run.
    void manualRunThenCancel()
    {
        typeTuts({"MAN-1"});
        QTest::mouseClick(button("btnStartTest"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(startedRuns(*setA), 1, 10000);
        // The list is in the order of arrival, so this also proves that the CTs went first.
        QCOMPARE(kinds(*setA), (QStringList{"set/ctInfo", "run/sequenceMode"}));
        QVERIFY(prompts->questions().isEmpty());

        const QJsonArray cts = heard(*setA, [](FakeOmbrel3& s) { return s.lastCtInfo(); });
        // One TUT is checked, yet the set is sent an entry for each of the page's five rows; the
        // checked one comes first.
        QCOMPARE(cts.size(), 5);
        QCOMPARE(cts.at(0).toObject().value("ctSerial").toString(), QStringLiteral("MAN-1"));
        QCOMPARE(heard(*setA, [](FakeOmbrel3& s) { return s.lastRatio(); }).toArray(), (QJsonArray{400, 5}));
        QCOMPARE(heard(*setA, [](FakeOmbrel3& s) { return s.lastStartedSequence(); }).value("sequenceName").toString(),
                 QStringLiteral("MANUAL TEST"));

        DatabaseHandle db(userDatabasePath());
        const Ct stored = db.getCt(QStringLiteral("MAN-1"));
        QVERIFY(stored.recordKey != 0);
        // The records stored by this program's own helpers carry "seed", so this name shows that
        // the page saved the CT for the logged-in user.
        QCOMPARE(stored.insertedBy, QStringLiteral("Ann Lee"));

        // The same button starts or cancels depending on the status the page has, so the second
        // click has to wait until the run shows. The requests are then cleared to leave the cancel
        // alone in the list.
        QVERIFY(showMode(idA, Ombrel3Status::sequence));
        setA->call([&](FakeOmbrel3& set) { set.instrument().clearRequests(); });
        QTest::mouseClick(button("btnStartTest"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(cancelledRuns(*setA), 1, 10000);
        QCOMPARE(kinds(*setA), QStringList{"run/cancelSequence"});
    }

    // START SEQUENCE: the stored sequence with the typed notes.
    void sequenceRun()
    {
        page->refreshPage();
        auto* sequences = child<QComboBox>(QStringLiteral("cmbSequence"));
        // findText gives -1 for a missing name, and setting that index would just clear the
        // selection, so the name is checked first.
        QVERIFY(sequences->findText("O3 Ratio") >= 0);
        sequences->setCurrentIndex(sequences->findText("O3 Ratio"));
        auto* notes = child<QComboBox>(QStringLiteral("cmbSeqUserNotes"));
        // The spaces around the note are there to be trimmed: the sequence must go out with "shelf
        // 3".
        notes->setEditText(QStringLiteral("  shelf 3 "));
        typeTuts({"SEQ-1"});

        QTest::mouseClick(button("btnStartSeq"), Qt::LeftButton);
        // The count is 2 because manualRunThenCancel, declared earlier and so run earlier, made
        // the first start. A test with a start placed before this one changes the number.
        QTRY_COMPARE_WITH_TIMEOUT(startedRuns(*setA), 2, 10000);
        QCOMPARE(kinds(*setA), (QStringList{"set/ctInfo", "run/sequenceMode"}));
        const QJsonObject sent = heard(*setA, [](FakeOmbrel3& s) { return s.lastStartedSequence(); });
        QCOMPARE(sent.value("sequenceName").toString(), QStringLiteral("O3 Ratio"));
        QCOMPARE(sent.value("preTestNotes").toString(), QStringLiteral("shelf 3"));
        QVERIFY(showMode(idA, Ombrel3Status::sequence));
    }

    // A start pressed while another program holds kelm.db sends nothing,
    // then or once the file is free, stores no new CT and says so; pressed
    // again once the file is free, the new CT is stored once and the run
    // starts.
    void startBesideAnotherProgramsLock_data()
    {
        // Both start buttons go through the same steps, each with a serial of its own, since the
        // first row leaves its CT stored.
        QTest::addColumn<QString>("startButton");
        QTest::addColumn<QString>("serial");
        QTest::newRow("manual test") << "btnStartTest" << "HLD-1";
        QTest::newRow("sequence") << "btnStartSeq" << "HLD-2";
    }

    void startBesideAnotherProgramsLock()
    {
        QFETCH(QString, startButton);
        QFETCH(QString, serial);
        auto* sequences = child<QComboBox>(QStringLiteral("cmbSequence"));
        QTRY_VERIFY(sequences->findText("O3 Ratio") >= 0);
        sequences->setCurrentIndex(sequences->findText("O3 Ratio"));
        typeTuts({serial});
        // The form is filled in and the count taken before the lock, so the press is the first
        // step made under it.
        const int runs = startedRuns(*setA);

        OtherWriterHold other(userDatabasePath(), "EXCLUSIVE");
        if (!other.holdNow())
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // Also runs when a failed check returns early. The lock is let go first, as the DELETE
        // could not write while it is held. On the normal path finish() has been called by then
        // and this is a second call.
        const auto finish = qScopeGuard([&other] {
            other.finish();
            KeyValueArray rows;
            DatabaseHandle(userDatabasePath()).querySqlite3(QStringLiteral("DELETE FROM Tag WHERE recordKey = 555"), &rows);
        });
        // Created before the click, so the press itself and the whole wait for the lock count in
        // longest(). A start that blocked the window's thread until the file was free would show
        // here.
        const WindowTicks ticks;
        QTest::mouseClick(child<QPushButton>(startButton), Qt::LeftButton);
        auto* said = child<QLabel>("lblDatabaseWait");
        QTRY_VERIFY_WITH_TIMEOUT(said->isVisible(), 15000);
        QCOMPARE(said->text(), u_DatabaseTable::lockWaitText());
        QTRY_COMPARE_WITH_TIMEOUT(prompts->texts(), QStringList{u_Ombrel3Testing::heldStartText()}, 15000);
        QVERIFY2(ticks.longest() < 1000, qPrintable(QString::number(ticks.longest())));
        // Nothing has gone to the set, and the typed serial is still in its row, so the user can
        // press again without typing.
        QCOMPARE(kinds(*setA), QStringList());
        QCOMPARE(tutSerial(1)->text(), serial);

        other.finish();
        QTRY_VERIFY_WITH_TIMEOUT(said->isHidden(), 15000);
        // COUNT gives one row even for no match, so a missing CT reads "0". A failed query leaves
        // rows empty and gives an empty text, which passes neither comparison.
        const auto storedCount = [&serial] {
            KeyValueArray rows;
            DatabaseHandle(userDatabasePath())
                .querySqlite3(SqlStatement(QStringLiteral("SELECT COUNT(*) AS n FROM Ct WHERE ctSerial = ?"), {serial}),
                              &rows);
            return rows.value(0).value(QStringLiteral("n"));
        };
        QCOMPARE(storedCount(), QStringLiteral("0"));
        // Pressed again: the requests of this press alone reach the set.
        QTest::mouseClick(child<QPushButton>(startButton), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(startedRuns(*setA), runs + 1, 15000);
        // The requests were not cleared between the presses, so exactly one pair proves that the
        // first press was dropped and not kept for later. The prompts likewise still hold the one
        // message from the first press.
        QCOMPARE(kinds(*setA), (QStringList{"set/ctInfo", "run/sequenceMode"}));
        QVERIFY2(prompts->texts() == QStringList{u_Ombrel3Testing::heldStartText()},
                 qPrintable(prompts->texts().join('\n')));
        QCOMPARE(storedCount(), QStringLiteral("1"));
        QTRY_VERIFY(said->isHidden());
        QVERIFY(showMode(idA, Ombrel3Status::sequence));
    }

    // A sequence started on the launcher's Ombrel3 runs to its end: the
    // active test is counted in the rows, the set returns to idle, every
    // row passes and the results are kept.
    void fleetRunPlaysToTheEnd()
    {
        // The fleet answers from a thread of its own.
        FakeOnThread<FakeInstrumentFleet> fleet(QStringLiteral("127.127.2"));
        QString failed;
        QString address;
        QString serial;
        // Runs in the fleet's thread and fills the locals by reference, which works as call()
        // waits for its result. The address and serial are known only once the fleet has started.
        const bool started = fleet.call([&](FakeInstrumentFleet& f) {
            if (!f.start(&failed))
                return false;
            for (const FakeInstrumentFleet::Member& m : f.members()) {
                if (m.family == QLatin1String("Ombrel3")) {
                    address = m.address;
                    serial = m.serial;
                    // Still several status rounds of the sets per step.
                    qobject_cast<FakeOmbrel3*>(m.owner.get())->setPlaysRuns(500);
                }
            }
            return true;
        });
        QVERIFY2(started, qPrintable(failed));
        emit window->beginDeviceScan({address});
        QTRY_VERIFY_WITH_TIMEOUT(!connectedSet(address).isBlank(), 30000);
        const DeviceId id = connectedSet(address);
        QVERIFY(showMode(id, Ombrel3Status::idle));

        page->refreshPage();
        auto* sequences = child<QComboBox>(QStringLiteral("cmbSequence"));
        sequences->setCurrentIndex(sequences->findText("O3 Ratio"));
        // Stops the test here if the name was not in the list, as the index -1 leaves the current
        // text empty.
        QCOMPARE(sequences->currentText(), QStringLiteral("O3 Ratio"));
        typeTuts({"FLT-1", "FLT-2"});
        QTest::mouseClick(button("btnStartSeq"), Qt::LeftButton);

        auto* mode = child<QLabel>(QStringLiteral("lblOperatingMode"));
        auto* active = child<QGroupBox>(QStringLiteral("grpActiveTest"));
        // The waits follow the run in order, and each state must be seen while it lasts. Waiting
        // for IDLE first would pass before the run had begun, because the set is idle at the
        // click.
        QTRY_COMPARE_WITH_TIMEOUT(mode->text(), QStringLiteral("SEQUENCE"), 15000);
        // The stored sequence has one setup and two TUTs are typed, so the run counts 1 x 2 = 2
        // tests and the table below has two rows.
        QTRY_COMPARE_WITH_TIMEOUT(active->title(), QStringLiteral("Active Test 1/2"), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(mode->text(), QStringLiteral("IDLE"), 30000);

        auto* table = child<QTableWidget>(QStringLiteral("tblSequence"));
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 2, 5000);
        for (int row = 0; row < 2; ++row) {
            // item() gives null for a cell not filled yet, so the cell is awaited before its text
            // is read.
            QTRY_VERIFY_WITH_TIMEOUT(table->item(row, 10), 5000);
            QTRY_COMPARE_WITH_TIMEOUT(table->item(row, 10)->text(), QStringLiteral("PASSED"), 5000);
        }

        DatabaseHandle db(userDatabasePath());
        KeyValueArray rows;
        // Limited to this set's serial, as other runs may have left results in the table, and
        // sorted so that the list can be compared as it stands.
        QCOMPARE(db.querySqlite3(SqlStatement(QStringLiteral("SELECT ctSerial FROM CtSequenceResult WHERE "
                                                             "deviceSerial = ? ORDER BY ctSerial"),
                                              {serial}),
                                 &rows)
                     .errorCode,
                 0);
        QStringList kept;
        for (const KeyValues& row : rows)
            kept << row.value(QStringLiteral("ctSerial"));
        QCOMPARE(kept, (QStringList{"FLT-1", "FLT-2"}));
    }

    // The set refuses the CTs: the reply popup, and no run.
    void refusedCtsStartNothing()
    {
        // The code and the message come back joined in the popup: 12 and "TUT rejected" read "12:
        // TUT rejected". The error stays on the set until it is cleared, below for the second try
        // and in cleanup() if a check fails before that.
        setA->call([&](FakeOmbrel3& set) { set.setCommandError("set", "ctInfo", 12, "TUT rejected"); });
        typeTuts({"REF-1"});
        const int runs = startedRuns(*setA);
        QTest::mouseClick(button("btnStartTest"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(prompts->questions().size(), 1, 10000);
        QCOMPARE(prompts->questions().first().title, QStringLiteral("Error setting TUT infos: "));
        QCOMPARE(prompts->questions().first().text, QStringLiteral("12: TUT rejected"));
        QTest::qWait(300);
        // The CTs were sent once and no run followed, so the run depends on the set's success
        // reply.
        QCOMPARE(kinds(*setA), QStringList{"set/ctInfo"});
        QCOMPARE(startedRuns(*setA), runs);

        // The failed start does not hold the set: the next click tries again.
        setA->call([&](FakeOmbrel3& set) { set.clearCommandError("set", "ctInfo"); });
        prompts->clear();
        QTest::mouseClick(button("btnStartTest"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(startedRuns(*setA), runs + 1, 10000);
        QVERIFY(showMode(idA, Ombrel3Status::sequence));
    }

    // A new CT that cannot be stored: its popup only, and nothing sent.
    void unsavableCtEndsStart()
    {
        typeTuts({"BAD-1"});
        auto* burden = child<QComboBox>(QStringLiteral("cmbMaxBurdenTut1"));
        burden->setCurrentIndex(0); // "--" is no burden class
        QTest::mouseClick(button("btnStartTest"), Qt::LeftButton);
        QTRY_COMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions().first().title, QStringLiteral("KELM"));
        // Only the beginning is compared, up to the row number; the reason that follows comes from
        // the failed save. The full text is printed if the check fails.
        QVERIFY2(prompts->questions().first().text.startsWith("Failed to save new Ct info for TUT: 1: "),
                 qPrintable(prompts->questions().first().text));
        QTest::qWait(200);
        QCOMPARE(kinds(*setA), QStringList());
        // An unknown serial gives a CT with recordKey 0. The cast is needed because QCOMPARE wants
        // both sides of one type.
        QCOMPARE(DatabaseHandle(userDatabasePath()).getCt(QStringLiteral("BAD-1")).recordKey, qint64(0));
    }

    // Clicks before the status shows the run send no second start; once it
    // shows, the click cancels.
    void oneStartUntilRunShows()
    {
        typeTuts({"TWICE-1"});
        const int runs = startedRuns(*setA);
        const int cancels = cancelledRuns(*setA);
        // The set takes the start but goes on reporting idle, which keeps open the gap between a
        // start sent and a run shown for as long as the test needs.
        setA->call([&](FakeOmbrel3& set) { set.setHoldRunStatus(true); });
        QTest::mouseClick(button("btnStartTest"), Qt::LeftButton);
        QTest::mouseClick(button("btnStartTest"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(startedRuns(*setA), runs + 1, 10000);
        // Started, and still idle in every status since.
        QVERIFY(showMode(idA, Ombrel3Status::idle));
        // By now the set has accepted the start, so these clicks test the gap after the reply,
        // where the earlier double click tested the one before it. Both buttons must be quiet.
        QTest::mouseClick(button("btnStartTest"), Qt::LeftButton);
        QTest::mouseClick(button("btnStartSeq"), Qt::LeftButton);
        QTest::qWait(300);
        setA->call([&](FakeOmbrel3& set) { set.setHoldRunStatus(false); });
        QCOMPARE(kinds(*setA), (QStringList{"set/ctInfo", "run/sequenceMode"}));
        QVERIFY(prompts->questions().isEmpty());

        // Now the status shows the run. It was started with START TEST and is cancelled here with
        // the other button, so either one cancels a run that shows.
        setA->call([&](FakeOmbrel3& set) { set.showHeldRun(); });
        QVERIFY(showMode(idA, Ombrel3Status::sequence));
        QTest::mouseClick(button("btnStartSeq"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(cancelledRuns(*setA), cancels + 1, 10000);
        QCOMPARE(kinds(*setA), (QStringList{"set/ctInfo", "run/sequenceMode", "run/cancelSequence"}));
    }

    // State 6 is left out and has its own test, unsupportedWaitState. The columns added here must
    // bear the names fetched below.
    void waitStatesAnswered_data() { addWaitStateCases({3, 4, 5, 7, 8, 9}); }

    void waitStatesAnswered()
    {
        QFETCH(QString, wire);
        QFETCH(int, state);
        QFETCH(PromptAnswer, reply);
        QFETCH(QString, type);
        QFETCH(QJsonValue, response);

        // Markup in the set's message shows as text.
        const QString message = QStringLiteral("Check <b>TUT</b> 1 & go");
        setA->call([&](FakeOmbrel3& set) {
            set.setWaitState(wire, message, {QStringLiteral("Pass"), QStringLiteral("Fail")});
        });
        QVERIFY(showWaitState(idA, state));
        const int before = waitStateReplies(*setA).size();

        // The answer is scripted before the click, so the question is opened and answered within
        // it and can be checked without waiting. The reply to the set still takes time and is
        // awaited.
        prompts->script(reply);
        QTest::mouseClick(button("btnUnitInput"), Qt::LeftButton);
        QCOMPARE(prompts->questions().size(), 1);
        const PromptQuestion question = prompts->questions().first();
        // The message has bold tags and an ampersand in it. Had the page put them into its rich
        // text unescaped, the tags would be gone from the plain text and the message would not be
        // found.
        QVERIFY2(shownText(question.text).contains(message), qPrintable(question.text));
        // In this state the buttons carry the two texts given by the set instead of fixed ones.
        if (state == 5) {
            QCOMPARE(question.yesText, QStringLiteral("Pass"));
            QCOMPARE(question.noText, QStringLiteral("Fail"));
        }

        QTRY_COMPARE_WITH_TIMEOUT(waitStateReplies(*setA).size(), before + 1, 10000);
        const QJsonObject sent = waitStateReplies(*setA).last().toObject();
        QCOMPARE(sent.value("type").toString(), type);
        // A row without a response value checks just the reply's type.
        if (!response.isUndefined() && !response.isNull())
            QCOMPARE(sent.value("response"), response);
        QVERIFY(waitStateReplies(*setB).isEmpty());
    }

    // 6 is no Ombrel3 wait state: nothing opens.
    void unsupportedWaitState()
    {
        // Takes the last real status, changes the wait state of A alone and hands it straight to
        // the window. The next real status would overwrite it, so nothing between here and the
        // click may wait or run the event loop.
        KelmStatus status = window->getLastStatus();
        Ombrel3DeviceInfo info = status.ombrel3Devices.value(idA);
        info.status.userInputState = static_cast<Ombrel3Status::OMBREL3_USER_WAIT_STATE>(6);
        status.ombrel3Devices.insert(idA, info);
        window->kelmStatusUpdated(status);
        page->setSelectedDevice(idA);

        LogCapture log;
        QTest::mouseClick(button("btnUnitInput"), Qt::LeftButton);
        QCOMPARE(log.count(QStringLiteral("on_btnUnitInput_clicked() Unsupported user input state: 6")), 1);
        QVERIFY(prompts->questions().isEmpty());
    }

    // An open question closes unanswered when another set is selected or
    // the set stops waiting; neither set hears an answer.
    void answerDropped_data()
    {
        // The two ways in which a question loses its set: the selection moves away, or the set
        // itself stops asking.
        QTest::addColumn<bool>("otherSet");
        QTest::newRow("other set selected") << true;
        QTest::newRow("set stopped waiting") << false;
    }

    void answerDropped()
    {
        QFETCH(bool, otherSet);
        // Both sets ask the same question, so an answer sent to the wrong one after the switch
        // would be accepted and counted there.
        setA->call([&](FakeOmbrel3& set) { set.setWaitState("waitForBool", "TUT OK?", {"Yes", "No"}); });
        setB->call([&](FakeOmbrel3& set) { set.setWaitState("waitForBool", "TUT OK?", {"Yes", "No"}); });
        QVERIFY(showWaitState(idA, Ombrel3Status::waitForBool));
        const int before = waitStateReplies(*setA).size();
        QTest::mouseClick(button("btnUnitInput"), Qt::LeftButton);
        // No answer was scripted, so the question stays open while the situation around it
        // changes.
        QCOMPARE(prompts->pending().size(), 1);

        if (otherSet) {
            QVERIFY(showWaitState(idB, Ombrel3Status::waitForBool));
        } else {
            setA->call([&](FakeOmbrel3& set) { set.setWaitState("none", QString(), {QString(), QString()}); });
            QVERIFY(showWaitState(idA, Ombrel3Status::none));
        }
        QTRY_VERIFY_WITH_TIMEOUT(prompts->pending().isEmpty(), 5000);
        // answerPending gives false when no question is open, so a late Yes has nowhere to go. The
        // wait after it leaves time for a stray reply to arrive.
        QVERIFY(!prompts->answerPending(PromptAnswer::yes()));
        QTest::qWait(300);
        QCOMPARE(waitStateReplies(*setA).size(), before);
        // B is compared with 0 and not with an earlier count, as no test ever answers it; a test
        // that does would have to change this check.
        QCOMPARE(waitStateReplies(*setB).size(), 0);
    }
};

// Widgets need a QApplication, not a QCoreApplication. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
KELM_TEST_MAIN_IMPL(QApplication, TestOmbrel3TestingRuns)
#include "tst_ombrel3testingruns.moc"
