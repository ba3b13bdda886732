/*
 * Checks two sets of rules that turn the status of a board into display decisions.
 * DeviceInfoChanges compares an older state with the incoming one and says whether to clear, store
 * or refresh and which views to redraw; StatusRibbonRules derives the texts and flags of the
 * active-test ribbon from a single board. The tests fill plain structs, change a few fields and
 * compare the result, so no board or window is needed.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "ui/testing/DeviceInfoChanges.h"
#include "ui/testing/StatusRibbonRules.h"

#include <QtTest>

#include <functional>

using Outcome = DeviceInfoChanges::Outcome;
using StatusEdit = std::function<void(VorelStatus&)>;

// Qt Test keeps column values as QVariant, so the function type has to be declared as a meta type
// before addColumn<StatusEdit>() can use it.
Q_DECLARE_METATYPE(StatusEdit)

namespace {

// A board with default status and configuration. Two boards made with the same serial and
// connection differ in nothing until a test edits one.
VorelDeviceInfo board(bool connected, const QString& serial = QStringLiteral("VR-1"))
{
    VorelDeviceInfo info;
    info.id.deviceSerial = serial;
    info.isConnected = connected;
    return info;
}

// The views a change names, in the order the page redraws them.
QStringList views(const DeviceInfoChanges& c)
{
    // A flag that is not set adds no name. The list comparison is sensitive to order, so expected
    // lists must follow the array below.
    QStringList names;
    const QPair<bool, const char*> flags[] = {
        {c.deviceRibbon, "device"},        {c.socketsView, "sockets"}, {c.focusMeterSerial, "focus"},
        {c.sequenceRibbon, "sequence"},    {c.activeTestRibbon, "test"}, {c.sequenceTable, "table"},
        {c.driveRibbon, "drive"},          {c.driveReload, "reload"},  {c.manualTestControls, "controls"}};
    for (const auto& flag : flags) {
        if (flag.first)
            names << QLatin1String(flag.second);
    }
    return names;
}

} // namespace

// What a new status redraws, and the active-test ribbon.
class TestLiveStatusRules : public QObject
{
    Q_OBJECT

private slots:
    void outcome_data()
    {
        QTest::addColumn<QString>("storedSerial");
        QTest::addColumn<bool>("storedConnected");
        QTest::addColumn<int>("next"); // 0 none, 1 disconnected, 2 connected
        QTest::addColumn<bool>("configChanged");
        QTest::addColumn<int>("outcome");
        // An empty stored serial means that no board is selected, and then even a connected
        // incoming board changes nothing.
        QTest::newRow("no board selected") << "" << true << 2 << false << int(Outcome::Nothing);
        QTest::newRow("board gone") << "VR-1" << true << 0 << false << int(Outcome::ClearAndRefresh);
        QTest::newRow("disconnects") << "VR-1" << true << 1 << false << int(Outcome::StoreAndRefresh);
        // A board that was and stays disconnected is stored without a refresh; a change of
        // connection in either direction asks for one.
        QTest::newRow("stays disconnected") << "VR-1" << false << 1 << false << int(Outcome::StoreOnly);
        QTest::newRow("connects") << "VR-1" << false << 2 << false << int(Outcome::StoreAndRefresh);
        QTest::newRow("configuration changed") << "VR-1" << true << 2 << true << int(Outcome::StoreAndRefresh);
        QTest::newRow("status only") << "VR-1" << true << 2 << false << int(Outcome::Redraw);
    }
    void outcome()
    {
        QFETCH(QString, storedSerial);
        QFETCH(bool, storedConnected);
        QFETCH(int, next);
        QFETCH(bool, configChanged);
        const VorelDeviceInfo stored = board(storedConnected, storedSerial);
        // Connected in every row, which shows that a change of connection is judged against the
        // stored board: stored off, previous on and incoming on still gives StoreAndRefresh.
        const VorelDeviceInfo previous = board(true);
        VorelDeviceInfo incoming = board(next == 2);
        // Flips the flag instead of setting it, so the configurations differ whatever the default
        // is.
        if (configChanged)
            incoming.config.accuracyCapable = !previous.config.accuracyCapable;
        // A null pointer stands for a board that is absent from the new status.
        const DeviceInfoChanges c = DeviceInfoChanges::between(stored, &previous, next == 0 ? nullptr : &incoming);
        QTEST(int(c.outcome), "outcome");
    }

    void redrawnViews_data()
    {
        QTest::addColumn<StatusEdit>("edit");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("nothing") << StatusEdit([](VorelStatus&) {}) << QStringList();
        // A change of mode touches every view but the results table and the drive reload.
        QTest::newRow("mode") << StatusEdit([](VorelStatus& s) { s.operatingMode = VorelStatus::OpSequence; })
                              << QStringList{"device", "sockets", "focus", "sequence", "test", "drive", "controls"};
        QTest::newRow("pulses") << StatusEdit([](VorelStatus& s) { s.pulseAlignModePulses = 3; })
                                << QStringList{"device"};
        QTest::newRow("prompt text") << StatusEdit([](VorelStatus& s) { s.userInputStateMsg = QStringLiteral("?"); })
                                     << QStringList{"device"};
        QTest::newRow("meters") << StatusEdit([](VorelStatus& s) { s.meterInfos << Meter(); })
                                << QStringList{"sockets", "focus", "sequence", "drive", "reload"};
        // The old status has one inserted meter, so this edit is the step from MeterInserted to
        // NoMeter in the same socket.
        QTest::newRow("meter removed")
            << StatusEdit([](VorelStatus& s) { s.socketMeterStatus = {NoMeter}; })
            << QStringList{"sockets", "sequence", "drive", "controls"};
        QTest::newRow("sequence") << StatusEdit([](VorelStatus& s) { s.activeSequence.sequenceName = "S"; })
                                  << QStringList{"sequence"};
        // Voltage alone redraws just the drive ribbon; loadSwitchedOnInDrive covers the case where
        // current brings in the sequence ribbon too.
        QTest::newRow("set-up without current")
            << StatusEdit([](VorelStatus& s) { s.activeWfgSetup.rmsVa = 120.0; }) << QStringList{"drive"};
        QTest::newRow("running test") << StatusEdit([](VorelStatus& s) { s.activeTestResults << MeterTestResult(); })
                                      << QStringList{"test"};
        QTest::newRow("results") << StatusEdit([](VorelStatus& s) { s.sequenceResults << MeterSequenceResult(); })
                                 << QStringList{"table"};
        QTest::newRow("service") << StatusEdit([](VorelStatus& s) { s.activeService = QStringLiteral("4-Wire Y"); })
                                 << QStringList{"drive", "reload"};
    }
    void redrawnViews()
    {
        QFETCH(StatusEdit, edit);
        VorelStatus old;
        old.socketMeterStatus = {MeterInserted};
        // The new status starts as a copy, so the edit is the sole difference and the views named
        // come from it.
        VorelStatus next = old;
        edit(next);
        QTEST(views(DeviceInfoChanges::ofStatus(old, next)), "expected");
    }

    void loadSwitchedOnInDrive()
    {
        VorelStatus old;
        // Set before the copy is taken, so both sides are in drive mode and no change of mode adds
        // views of its own. The current is all that differs.
        old.operatingMode = VorelStatus::OpDrive;
        VorelStatus next = old;
        next.activeWfgSetup.rmsIa = 2.5;
        QCOMPARE(views(DeviceInfoChanges::ofStatus(old, next)), (QStringList{"sequence", "drive"}));
    }

    void activeTest_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("measureType");
        QTest::addColumn<QStringList>("expected"); // param, actual, remaining, energy name, energy value
        QTest::addColumn<bool>("energyShown");
        // Remaining is the target less the progress: 100 - 37 = 63 pulses.
        QTest::newRow("accuracy") << 0 << 0 << QStringList{"Pulses:", "37", "63", "WHrs:", "12.500"} << true;
        // 75.5 seconds run against a target of 60 would leave -15.5, so the remainder stops at
        // 0.000. This is also the one row that hides the energy.
        QTest::newRow("drive past its target")
            << 1 << 0 << QStringList{"Seconds:", "75.500", "0.000", "WHrs:", "12.500"} << false;
        // 10 - 4 leaves 6 of the target energy. The measure type picks the energy name and total
        // apart from the test type: 1 shows the 3.0 of totalVarh.
        QTest::newRow("energy VARh") << 4 << 1 << QStringList{"Energy:", "4.000", "6.000", "VARHrs:", "3.000"}
                                     << true;
        // The time counts against the sub-interval and not the whole interval: 180 - 30 = 150
        // seconds.
        QTest::newRow("demand VAh") << 5 << 2 << QStringList{"Seconds:", "30.000", "150.000", "AVG VA:", "2.000"}
                                    << true;
    }
    void activeTest()
    {
        QFETCH(int, type);
        QFETCH(int, measureType);
        VorelDeviceInfo info = board(true);
        // A reference into info, so the targets land in the board itself. Each target has a
        // different value, and the expected remainder thereby shows which one the test type chose.
        TestSetup& target = info.status.activeTestSetup;
        target.mtTargetPulses = 100;
        target.mtTargetSeconds = 60.0;
        target.mtTargetEnergyDeliver = 10.0;
        target.mtTargetSubIntervalSeconds = 180.0;
        MeterTestResult res;
        res.testType = TestSetup::TestType(type);
        res.measureType = TestSetup::MeasureType(measureType);
        res.tag = QStringLiteral("FL");
        res.pulses = 37;
        res.seconds = 75.5;
        res.energyDelivered = 4.0;
        res.subIntervalSeconds = 30.0;
        res.targetIntervalSeconds = 900.0;
        res.metrologyResult.totalWh = 12.5;
        res.metrologyResult.totalVarh = 3.0;
        res.metrologyResult.totalVah = 1800.0;
        info.status.activeTestResults << res;

        const StatusRibbonRules::ActiveTest view = StatusRibbonRules::activeTest(info);
        QVERIFY(view.running);
        QCOMPARE(view.tag, QStringLiteral("FL"));
        QCOMPARE(view.status, QStringLiteral("Test in Progress"));
        QVERIFY(view.paramKnown);
        QTEST((QStringList{view.param, view.actual, view.remaining, view.energyName, view.energyValue}), "expected");
        QTEST(view.energyShown, "energyShown");
        // The same for all rows: none of these types is a time run, and a running test offers skip
        // but not the results.
        QCOMPARE(view.timeRunPulsesShown, false);
        QVERIFY(view.skipShown);
        QVERIFY(!view.viewResultsShown);
    }

    void activeTestStates()
    {
        VorelDeviceInfo info = board(true);
        // No running test: cleared, results offered once there are some.
        StatusRibbonRules::ActiveTest idle = StatusRibbonRules::activeTest(info);
        QVERIFY(!idle.running);
        QVERIFY(!idle.viewResultsShown && !idle.skipShown);
        // One sequence result with one test in it is enough for the results to be offered.
        MeterSequenceResult done;
        done.results << MeterTestResult();
        info.status.sequenceResults << done;
        QVERIFY(StatusRibbonRules::activeTest(info).viewResultsShown);
        // A blank entry counts as none.
        info.status.activeTestResults << MeterTestResult();
        QVERIFY(!StatusRibbonRules::activeTest(info).running);

        MeterTestResult res;
        // A time run shows its pulses in a field of their own. While the first pulse is awaited
        // the energy reads 0.000, although totalWh is already 5.0.
        res.testType = TestSetup::MeterTimeRun;
        res.pulses = 7;
        res.slewWaitingForFirstPulse = true;
        res.metrologyResult.totalWh = 5.0;
        info.status.activeTestResults = {res};
        StatusRibbonRules::ActiveTest view = StatusRibbonRules::activeTest(info);
        QCOMPARE(view.status, QStringLiteral("Slewing... Waiting for 1st Pulse"));
        QCOMPARE(view.energyValue, QStringLiteral("0.000"));
        QVERIFY(view.timeRunPulsesShown);
        QCOMPARE(view.timeRunPulses, QStringLiteral("7"));
        // The states are taken off one at a time: the waiting flag, then the slew time, then the
        // stabilizing time, each giving way to the next text. The list holds a copy of res, so it
        // is assigned again after each edit.
        res.slewWaitingForFirstPulse = false;
        res.slewTimeRemaining = 1.0;
        info.status.activeTestResults = {res};
        QCOMPARE(StatusRibbonRules::activeTest(info).status, QStringLiteral("Slewing..."));
        res.slewTimeRemaining = 0.0;
        res.stabalizingTimeRemaining = 2.0;
        info.status.activeTestResults = {res};
        QCOMPARE(StatusRibbonRules::activeTest(info).status, QStringLiteral("Stabilizing..."));

        // An unknown measure type keeps the shown value.
        res.stabalizingTimeRemaining = 0.0;
        // 7 is none of the measure types used above, 0 to 2. The value is flagged as unknown,
        // while the name falls back to WHrs: and the case is logged.
        res.measureType = TestSetup::MeasureType(7);
        info.status.activeTestResults = {res};
        // Has to exist before the call whose message it captures.
        LogCapture log;
        view = StatusRibbonRules::activeTest(info);
        QVERIFY(!view.energyValueKnown);
        QVERIFY(log.contains(QStringLiteral("Unsupported measure type: ")));
        QCOMPARE(view.energyName, QStringLiteral("WHrs:"));
    }

    void statusLabelStyle()
    {
        const QString idle = QStringLiteral("border : 2px solid gray;\nbackground : darkgray;");
        // Swaps darkgray for green in the background line. The gray of the border is not touched,
        // and switching back gives the first sheet again.
        const QString running = StatusRibbonRules::statusLabelStyle(idle, true);
        QCOMPARE(running, QStringLiteral("border : 2px solid gray;\nbackground : green;"));
        QCOMPARE(StatusRibbonRules::statusLabelStyle(running, false), idle);
        // Case-sensitive.
        QCOMPARE(StatusRibbonRules::statusLabelStyle(QStringLiteral("background : Green;"), false),
                 QStringLiteral("background : Green;"));
    }
};

KELM_TEST_GUILESS_MAIN(TestLiveStatusRules)
#include "tst_livestatusrules.moc"
