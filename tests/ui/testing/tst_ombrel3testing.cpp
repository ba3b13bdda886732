/*
 * Drives the Ombrel3 testing page from the far end: a test changes the state of a fake test set,
 * the core reads it over a loopback address, and the page in the main window has to follow. The
 * fake runs on its own thread, so changes go through call(), and checks wait for them with
 * reached() or the QTRY macros. The slots share one window, one page and one fake, and Qt Test
 * runs them in the order they are declared. Later slots build on earlier ones: the device is
 * chosen in idleSetOnThePage, and each run ends by putting the set back to idle.
 */
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "instruments/ombrel3/JsonOmbrel3.h"
#include "support/LoopbackClaim.h"
#include "support/ui/MainWindowFixture.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeOmbrel3.h"
#include "support/ui/ScriptedPromptService.h"
#include "ComparatorCoreAccess.h"
#include "Ombrel3TestingSeed.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/u_Ombrel3Testing.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QtTest>

#include <functional>
#include <memory>

// Addresses 127.125.*.* belong to this program.

namespace {

// One rcf value fills both the computed and the measured field, so these tests cannot tell which
// of the two the page reads.
QJsonObject comparatorJson(double ref, double tut, double rcf, double phase, double accClass)
{
    return QJsonObject{{"rmsRef", ref},       {"rmsTutComputed", tut},  {"rcfComputed", rcf},
                       {"phaseTutComputed", phase}, {"accClassComputed", accClass}, {"rcfMeasured", rcf}};
}

} // namespace

// The Ombrel3 testing page following a fake test set through the real core:
// ribbons, TUT rows, live values and the results table.
class TestOmbrel3Testing : public QObject
{
    Q_OBJECT

    ScriptedPromptService prompts;
    // Fills the database in initTestCase and keeps the saved CT, ct200, that the tests report as
    // TUT 1.
    Ombrel3TestingSeed seed;
    // The test set answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeOmbrel3>> ombrel;
    // Borrowed, like core: both are copied from fx once the core has started and are not deleted
    // here.
    u_MainWindow* window = nullptr;
    std::unique_ptr<MainWindowFixture> fx;
    KelmCore* core = nullptr;
    u_Ombrel3Testing* page = nullptr;
    // Set while the core starts, then used as the key into the device map of each status.
    DeviceId setId;

    // Finds a widget by its object name. A missing one ends the program through qFatal, because
    // QVERIFY returns without a value and cannot be used in a function that must return a pointer.
    // The page has to exist first.
    template <typename T>
    T* child(const char* name) const
    {
        T* found = page->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    QString text(const char* label) const { return child<QLabel>(label)->text(); }
    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = child<QTableWidget>("tblSequence")->item(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }
    // Collects column 10, the STATUS column, from top to bottom, so one comparison covers the
    // number of rows and their order as well.
    QStringList statusColumn() const
    {
        QStringList texts;
        for (int row = 0; row < child<QTableWidget>("tblSequence")->rowCount(); ++row)
            texts << cell(row, 10);
        return texts;
    }
    Ombrel3Status setStatus() const { return window->getLastStatus().ombrel3Devices.value(setId).status; }

    // A status the core has taken in (the page follows within a tick).
    bool reached(const std::function<bool(const Ombrel3DeviceInfo&)>& check) const
    {
        QElapsedTimer clock;
        clock.start();
        // Gives up after 15 seconds and returns false, which the QVERIFY around the call turns
        // into a failure. An unknown setId yields a default device info, so the check must not
        // hold for that.
        while (clock.elapsed() < 15000) {
            if (check(window->getLastStatus().ombrel3Devices.value(setId)))
                return true;
            // qWait keeps the event loop running while it waits. A plain sleep would hold up
            // everything queued for this thread.
            QTest::qWait(20);
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        // The set-up goes from the inside out: registrations, database, fake set, core, window,
        // page. The page has to be registered before jumpToPage asks for it by name, and the fake
        // must be listening before the core waits for its connection.
        FakeInstrument::installTestSuffix();
        registerKelmCoreMetaTypes();
        u_Ombrel3Testing::registerPage();
        PromptService::setInstance(&prompts);
        QVERIFY(seed.fill());

        // The claimed address is used twice, by the fake to listen and by the core to connect.
        const QString address = LoopbackClaim::claim(QStringLiteral("127.125.1.1"));
        ombrel = std::make_unique<FakeOnThread<FakeOmbrel3>>(address);
        // call() runs the function on the thread of the fake and hands back its result, so a
        // failed start is noticed here.
        QVERIFY(ombrel->call([](FakeOmbrel3& set) { return set.start(); }));

        fx = std::make_unique<MainWindowFixture>(QStringLiteral("tst_ombrel3testing"));
        // The page follows each step of the set through its status.
        fx->setSlowStatusPeriodMs(200);
        // The first function adds the test set and stores its id; the second tells when start-up
        // is complete. The second one reads setId, so it only makes sense after the first has run.
        QVERIFY(fx->startCore(
            [this, address](KelmCore& c) { setId = KelmCoreTestAccess::addOmbrel3(c, address); },
            [this](const KelmStatus& status) { return status.ombrel3Devices.value(setId).isConnected; }));
        window = fx->window;
        core = fx->core;

        window->resize(1600, 1000);
        window->show();
        // The cast gives null if the window opens some other page, and the check that follows
        // stops the run before any test uses the pointer.
        page = qobject_cast<u_Ombrel3Testing*>(window->jumpToPage(QStringLiteral("u_Ombrel3Testing")));
        QVERIFY(page);
    }

    void cleanupTestCase()
    {
        // fx is still null if the set-up stopped before creating it, for example when the database
        // could not be filled.
        if (fx)
            QVERIFY(fx->finish());
        // The core is finished first, so it does not lose a connected test set while it is still
        // running.
        ombrel.reset();
        // The prompt service was pointed at a member of this object, and that pointer must not
        // outlive it.
        PromptService::resetInstance();
    }

    // Before a test set is chosen the page shows no content.
    void openWithoutDevice()
    {
        // Has to run before idleSetOnThePage, since choosing the device shows the content for
        // good.
        QCOMPARE(page->objectName(), QStringLiteral("u_Ombrel3Testing"));
        QVERIFY(child<QGroupBox>("grpContent")->isHidden());
        QVERIFY(child<QGroupBox>("grpOptions")->isHidden());
        QVERIFY(child<QPushButton>("btnSequence")->isChecked());
        QCOMPARE(child<QStackedWidget>("stkManualSeq")->currentIndex(), 0);
        // Eleven columns make STATUS the last one at index 10, which statusColumn relies on.
        QCOMPARE(child<QTableWidget>("tblSequence")->columnCount(), 11);
        QCOMPARE(child<QTableWidget>("tblSequence")->horizontalHeaderItem(10)->text(), QStringLiteral("STATUS"));
        QVERIFY(child<QTableWidget>("tblSequence")->verticalHeader()->isHidden());
        QCOMPARE(text("lblDevSerial"), QString());
    }

    void idleSetOnThePage()
    {
        // As the devices page does it.
        QVERIFY(QMetaObject::invokeMethod(page, "setSelectedDevice", Q_ARG(DeviceId, setId)));
        // No waiting is needed: the page lives in this thread, so invokeMethod calls the slot
        // directly and the page is filled on return.
        QVERIFY(!child<QGroupBox>("grpContent")->isHidden());
        QCOMPARE(text("lblDevModel"), QStringLiteral("OMBREL3"));
        QCOMPARE(text("lblDevSerial"), QStringLiteral("OM3-000200"));
        QCOMPARE(text("lblOperatingMode"), QStringLiteral("IDLE"));
        QVERIFY(child<QPushButton>("btnUnitInput")->isHidden());
        QVERIFY(!child<QGroupBox>("grpOptContainer")->isHidden());
        QCOMPARE(child<QPushButton>("btnStartTest")->text(), QStringLiteral("START TEST"));
        QCOMPARE(child<QPushButton>("btnStartTest")->styleSheet(), QStringLiteral("onButton"));
        QCOMPARE(child<QPushButton>("btnStartSeq")->styleSheet(), QStringLiteral("onButton"));
        QVERIFY(child<QGroupBox>("grpActiveTest")->isHidden());
        QVERIFY(child<QPushButton>("btnSkipTest")->isHidden());
        // The database's sequences, as it orders them, and the test reasons sorted.
        auto* sequences = child<QComboBox>("cmbSequence");
        // The list may arrive later than the choice of the device. Once both entries are there,
        // the lookups below can be made without a retry.
        QTRY_COMPARE(sequences->count(), 2);
        QVERIFY(sequences->findText(QStringLiteral("o3 Ratio")) >= 0);
        QVERIFY(child<QPushButton>("btnStartSeq")->isEnabled());
        auto* reasons = child<QComboBox>("cmbTestReason");
        // Positions are compared relative to this entry, so other entries ahead of it do not
        // matter.
        const int acceptance = reasons->findText(QStringLiteral("Acceptance"));
        QVERIFY(acceptance >= 0);
        QCOMPARE(reasons->findText(QStringLiteral("Periodic")), acceptance + 1);
        // Idle: the basic live view, without the way to the engineering one.
        QCOMPARE(child<QStackedWidget>("stkOpMode")->currentIndex(), 0);
        QVERIFY(child<QPushButton>("btnLMEngg")->isHidden());
        QCOMPARE(child<QTableWidget>("tblSequence")->rowCount(), 0);
        // No TUT reported, so no serial to type: no entry takes the typing.
        QWidget* typedInto = page->focusWidget();
        // No focus at all is fine too. Asking for QAbstractSpinBox covers QSpinBox and
        // QDoubleSpinBox, which both derive from it.
        QVERIFY2(!typedInto || !(typedInto->inherits("QAbstractSpinBox") || typedInto->inherits("QLineEdit")),
                 typedInto ? qPrintable(typedInto->objectName()) : "");
    }

    void tutRowsFollowTheSet()
    {
        // Reports one CT and the test ratio 400:5. The later calls in this test send only
        // testRatio and still expect CT-200 in TUT 1, so updateStatus has to keep the fields it is
        // not given.
        ombrel->call([&](FakeOmbrel3& set) {
            set.updateStatus(QJsonObject{{"ctInfo", Ombrel3TestingSeed::ctInfo(seed.ct200)},
                                         {"testRatio", QJsonArray{400, 5}}});
        });
        // Waits for the core first; the page needs one more tick, hence the retry on the next
        // check. The plain checks after it rely on the page filling the whole row in one go.
        QVERIFY(reached([](const Ombrel3DeviceInfo& i) { return i.status.testRatio.real == 400.0; }));
        QTRY_COMPARE(child<QSpinBox>("spnTestPri")->value(), 400);
        QCOMPARE(child<QSpinBox>("spnTestSec")->value(), 5);
        QVERIFY(child<QCheckBox>("chkTut1")->isChecked());
        QVERIFY(!child<QCheckBox>("chkTut2")->isChecked());
        QCOMPARE(child<QLineEdit>("txtSerialTut1")->text(), QStringLiteral("CT-200"));
        // 400:5 is the CT's second tap.
        QCOMPARE(text("lblTapTut1"), QStringLiteral("2"));
        QCOMPARE(child<QComboBox>("cmbMaxBurdenTut1")->currentText(), QStringLiteral("B-0.5"));
        QCOMPARE(child<QComboBox>("cmbAccClassTut1")->currentText(), QStringLiteral("0.3"));
        QCOMPARE(child<QDoubleSpinBox>("spnRFTut1")->value(), 2.0);
        // A saved CT: its ratio fields are the database's.
        QVERIFY(!child<QComboBox>("cmbMaxBurdenTut1")->isEnabled());
        QCOMPARE(text("lblStatTut1"), QString());
        // Picked again: the TUT's serial takes what is typed next, never the test ratio.
        QVERIFY(QMetaObject::invokeMethod(page, "setSelectedDevice", Q_ARG(DeviceId, setId)));
        // The focus goes to the serial although it is already filled, because no checked row is
        // empty and the first checked one is then taken.
        QCOMPARE(page->focusWidget(), child<QLineEdit>("txtSerialTut1"));

        // A test ratio the CT lacks.
        ombrel->call([&](FakeOmbrel3& set) { set.updateStatus(QJsonObject{{"testRatio", QJsonArray{300, 5}}}); });
        QTRY_COMPARE_WITH_TIMEOUT(child<QSpinBox>("spnTestPri")->value(), 300, 15000);
        // Only part of the text is looked for, since the label holds markup around the message.
        QVERIFY(text("lblStatTut1").contains(QStringLiteral("NO TAP<br/>SUPPORT")));
        QCOMPARE(text("lblTapTut1"), QStringLiteral("--"));
        // The text is read instead of the value, because the box shows dashes where there is no
        // rating factor to give.
        QCOMPARE(child<QDoubleSpinBox>("spnRFTut1")->text(), QStringLiteral("--"));

        ombrel->call([&](FakeOmbrel3& set) { set.updateStatus(QJsonObject{{"testRatio", QJsonArray{200, 5}}}); });
        // 200:5 is the first tap of the same CT, so the number returns and the warning has to
        // clear.
        QTRY_COMPARE_WITH_TIMEOUT(text("lblTapTut1"), QStringLiteral("1"), 15000);
        QCOMPARE(text("lblStatTut1"), QString());
    }

    void waitingForInput()
    {
        ombrel->call([&](FakeOmbrel3& set) {
            set.setWaitState(QStringLiteral("waitForInt"), QStringLiteral("Turns?"));
        });
        // The wait covers the poll of the core and the tick of the page together, so it gets 15
        // seconds in place of the 5 that QTRY macros allow by default.
        QTRY_VERIFY_WITH_TIMEOUT(!child<QPushButton>("btnUnitInput")->isHidden(), 15000);
        // Back to no request, which also leaves the fake without an open question for the next
        // tests.
        ombrel->call([&](FakeOmbrel3& set) { set.setWaitState(QStringLiteral("none")); });
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>("btnUnitInput")->isHidden(), 15000);
    }

    // A manual run shows its test in the manual set-up.
    void manualRunMirrorsItsTest()
    {
        // Carries the name that Ombrel3ManualTest::build gives to a manual test.
        Sequence manual;
        manual.sequenceName = QStringLiteral("MANUAL TEST");
        manual.deviceType = Sequence::Ombrel3;
        manual.setups = {Ombrel3TestingSeed::setup(0, 0, 1, TestSetup::Ombrel3RatioAndBurden)};
        ombrel->call([&](FakeOmbrel3& set) { set.setActiveSequence(manual.toJson()); });
        // A copy with its own burden and current. The page has to show these values from the
        // active set-up in the status, not those stored in the sequence.
        TestSetup active = manual.setups.first();
        active.xfrmTargetBurden = QStringLiteral("B-1");
        active.xfrmTargetSec = 2.5;
        // Set-up and mode change within one call, so the thread of the fake does not answer in
        // between with a running mode and an old set-up.
        ombrel->call([&](FakeOmbrel3& set) {
            set.updateStatus(QJsonObject{{"activeTestSetup", active.toJson()}});
            set.setOperatingMode(QStringLiteral("sequence"));
        });
        // Mode and sequence are separate parts of the device info, so both are awaited before the
        // page is checked.
        QVERIFY(reached([](const Ombrel3DeviceInfo& i) {
            return i.status.operatingMode == Ombrel3Status::sequence
                   && i.activeSequence.sequenceName == QLatin1String("MANUAL TEST");
        }));
        QTRY_COMPARE(child<QPushButton>("btnStartTest")->text(), QStringLiteral("STOP TEST"));
        QCOMPARE(child<QPushButton>("btnStartTest")->styleSheet(), QStringLiteral("offButton"));
        QCOMPARE(child<QComboBox>("cmbTestBurden")->currentText(), QStringLiteral("B-1"));
        QCOMPARE(child<QDoubleSpinBox>("spnTestCurrent")->value(), 2.5);
        QCOMPARE(child<QComboBox>("cmbLoadType")->currentText(), QStringLiteral("FL"));
        // During a run the test type, the TUT rows and the ratio are locked, as they describe the
        // test under way.
        QVERIFY(!child<QComboBox>("cmbTestType")->isEnabled());
        QVERIFY(!child<QGroupBox>("grpTut1")->isEnabled());
        QVERIFY(!child<QSpinBox>("spnTestPri")->isEnabled());

        // Going idle must unlock the controls again, and it gives the next test an idle set to
        // start from.
        ombrel->call([&](FakeOmbrel3& set) { set.setOperatingMode(QStringLiteral("idle")); });
        QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>("btnStartTest")->text(), QStringLiteral("START TEST"), 15000);
        QCOMPARE(child<QPushButton>("btnStartTest")->styleSheet(), QStringLiteral("onButton"));
        QVERIFY(child<QComboBox>("cmbTestType")->isEnabled());
        QVERIFY(child<QGroupBox>("grpTut1")->isEnabled());
    }

    void sequenceRunAndItsResults()
    {
        const Sequence sequence = Ombrel3TestingSeed::ratioSequence();
        // The sequence gives three table rows: two iterations of the ratio test and one
        // demagnetisation. A result exists for the first iteration only, and setActiveTest(0, 1)
        // makes the second one current. The ombrelAvg values are all 9.0, so any live value taken
        // from there instead of the summary fails the checks below.
        ombrel->call([&](FakeOmbrel3& set) {
            set.setActiveSequence(sequence.toJson());
            set.setSequenceResults(
                Ombrel3TestingSeed::sequenceResults(seed.ct200, {Ombrel3TestingSeed::result(0, 0, true, 1.0012346)}));
            set.updateStatus(QJsonObject{{"activeTestSetup", sequence.setups.first().toJson()},
                                         {"tutIndex", 0},
                                         {"isRwbMeasuringOrHolding", true},
                                         {"ombrelAvg", comparatorJson(9.0, 9.0, 9.0, 9.0, 9.0)},
                                         {"ombrelSummaryAvg", comparatorJson(4.0, 3.99, 1.0012345, 1.5, 0.3)},
                                         {"ombrelSummaryStd", comparatorJson(0.001, 0.002, 0.003, 0.004, 0.005)}});
            // Both numbers count from zero: first set-up, second iteration. The page counts from
            // one and titles it test 2 of 3.
            set.setActiveTest(0, 1);
            set.setOperatingMode(QStringLiteral("sequence"));
        });
        QVERIFY(reached([](const Ombrel3DeviceInfo& i) {
            return i.status.operatingMode == Ombrel3Status::sequence
                   && i.activeSequence.sequenceName == QLatin1String("o3 Ratio");
        }));
        // Row 0 has a passed result, row 1 is the active iteration, and row 2 has not been
        // reached.
        QTRY_COMPARE(statusColumn(), (QStringList{"PASSED", "ONGOING", "PENDING"}));
        auto* table = child<QTableWidget>("tblSequence");
        // The active row stands out in white on blue, while the finished row above it keeps black
        // text.
        QCOMPARE(table->item(1, 0)->background().color(), QColor(Qt::blue));
        QCOMPARE(table->item(1, 0)->foreground().color(), QColor(Qt::white));
        QCOMPARE(table->item(0, 0)->foreground().color(), QColor(Qt::black));
        QCOMPARE(cell(0, 1), QStringLiteral("1-1"));
        QCOMPARE(cell(0, 5), QStringLiteral("200A"));
        // The result 1.0012346 is rounded to six decimals, which gives 1.001235. The live label
        // further down shows seven.
        QCOMPARE(cell(0, 7), QStringLiteral("1.001235"));
        QCOMPARE(cell(2, 2), QStringLiteral("Demag"));
        // The demagnetisation has no current, so the cell is there but empty.
        QCOMPARE(cell(2, 5), QString());

        // The ribbons of a running sequence.
        QCOMPARE(child<QComboBox>("cmbSequence")->currentText(), QStringLiteral("o3 Ratio"));
        QCOMPARE(child<QPushButton>("btnStartSeq")->text(), QStringLiteral("CANCEL SEQUENCE"));
        QCOMPARE(child<QPushButton>("btnStartSeq")->styleSheet(), QStringLiteral("offButton"));
        QVERIFY(!child<QPushButton>("btnNewSeq")->isEnabled());
        QVERIFY(!child<QGroupBox>("grpActiveTest")->isHidden());
        QCOMPARE(child<QGroupBox>("grpActiveTest")->title(), QStringLiteral("Active Test 2/3"));
        QCOMPARE(text("lblTag"), QStringLiteral("RwB"));
        QCOMPARE(text("lblTestStatus"), QStringLiteral("Measuring..."));
        QCOMPARE(child<QComboBox>("cmbTestReason")->currentText(), QString());

        // Live values from the comparator summary while holding.
        QTRY_COMPARE(text("lblRCF"), QStringLiteral("1.0012345"));
        // These are the rmsRef and rmsTutComputed values of the summary, 4.0 and 3.99. The decoy
        // average would give 9.
        QCOMPARE(child<QDoubleSpinBox>("spnRef")->value(), 4.0);
        QCOMPARE(child<QDoubleSpinBox>("spnTut")->value(), 3.99);
        // The phase of 1.5 is shown with five decimals and a degree sign.
        QCOMPARE(text("lblPhaseErr"), QStringLiteral("1.50000°"));
        QCOMPARE(text("lblAccClass"), QStringLiteral("0.3"));
        // The engineering view: its standard deviations on request.
        QVERIFY(!child<QPushButton>("btnLMEngg")->isHidden());
        // The button is offered only while a sequence runs; it was hidden in the idle view and is
        // hidden again at the end of this test.
        QTest::mouseClick(child<QPushButton>("btnLMEngg"), Qt::LeftButton);
        QCOMPARE(child<QStackedWidget>("stkOpMode")->currentIndex(), 1);
        // The average comes first, 4.0 with five decimals. After the switch to standard deviations
        // the same field shows 0.001 from ombrelSummaryStd.
        QTRY_COMPARE(child<QLineEdit>("txtRefRms")->text(), QStringLiteral("4.00000"));
        QTest::mouseClick(child<QWidget>("radStdevData"), Qt::LeftButton);
        QTRY_COMPARE(child<QLineEdit>("txtRefRms")->text(), QStringLiteral("0.00100"));
        // Raw data and the basic view are restored, so the checks after the cancel start from the
        // same view as before.
        QTest::mouseClick(child<QWidget>("radRawData"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>("btnLMBasic"), Qt::LeftButton);
        QCOMPARE(child<QStackedWidget>("stkOpMode")->currentIndex(), 0);

        // Cancelled after the second iteration: the demagnetisation was
        // never reached and gets no verdict of its own.
        ombrel->call([&](FakeOmbrel3& set) {
            // The list is sent anew with both iterations, and the second one has failed.
            set.setSequenceResults(Ombrel3TestingSeed::sequenceResults(
                seed.ct200, {Ombrel3TestingSeed::result(0, 0, true, 1.0012346),
                         Ombrel3TestingSeed::result(0, 1, false, 1.02)}));
            set.setOperatingMode(QStringLiteral("idle"));
        });
        // Waits for both results together with the idle mode, so the table is not judged on a
        // status that holds the first result only. Index 0 is TUT 1.
        QVERIFY(reached([](const Ombrel3DeviceInfo& i) {
            return i.status.operatingMode == Ombrel3Status::idle && i.sequenceResults[0].results.size() == 2;
        }));
        QTRY_COMPARE(statusColumn(), (QStringList{"PASSED", "FAILED", ""}));
        // The highlight of the active row has to go once nothing is running.
        QCOMPARE(table->item(1, 0)->background().color(), QColor(Qt::transparent));
        QVERIFY(child<QGroupBox>("grpActiveTest")->isHidden());
        QCOMPARE(child<QPushButton>("btnStartSeq")->text(), QStringLiteral("START SEQUENCE"));
        QVERIFY(child<QPushButton>("btnNewSeq")->isEnabled());
        // Idle: the basic view shows the last row's last measurement, none here.
        QCOMPARE(text("lblRCF"), QStringLiteral("0.0000000"));
        QVERIFY(child<QPushButton>("btnLMEngg")->isHidden());
    }

    // A demagnetisation hides the live values while it runs.
    void demagnetisationHidesLiveValues()
    {
        const Sequence sequence = Ombrel3TestingSeed::demagSequence();
        ombrel->call([&](FakeOmbrel3& set) {
            set.setActiveSequence(sequence.toJson());
            // An empty result list replaces the one left by the previous test.
            set.setSequenceResults(Ombrel3TestingSeed::sequenceResults(seed.ct200, {}));
            set.updateStatus(QJsonObject{{"activeTestSetup", sequence.setups.first().toJson()}});
            set.setActiveTest(0, 0);
            set.setOperatingMode(QStringLiteral("sequence"));
        });
        // The whole stack of live views is hidden, not just one page of it, since a
        // demagnetisation has no reading to show.
        QTRY_VERIFY_WITH_TIMEOUT(child<QStackedWidget>("stkOpMode")->isHidden(), 15000);
        QTRY_COMPARE(text("lblTag"), QStringLiteral("Demag"));
        // The label said "Measuring..." in the ratio run; here it must be empty.
        QCOMPARE(text("lblTestStatus"), QString());
        // Ending the run brings the live views back.
        ombrel->call([&](FakeOmbrel3& set) { set.setOperatingMode(QStringLiteral("idle")); });
        QTRY_VERIFY_WITH_TIMEOUT(!child<QStackedWidget>("stkOpMode")->isHidden(), 15000);
    }
};

// Real widgets are shown and clicked, so this program needs a full QApplication.
KELM_TEST_MAIN_IMPL(QApplication, TestOmbrel3Testing)
#include "tst_ombrel3testing.moc"
