#include "support/TestMain.h"
#include "ui/testing/Ombrel3LiveValues.h"
#include "ui/testing/Ombrel3RibbonRules.h"
#include "ui/testing/Ombrel3StatusChanges.h"
#include "ui/testing/Ombrel3ValueFormat.h"

#include <QtTest>

namespace {

Ombrel3Ombrel comparator(double base)
{
    Ombrel3Ombrel o;
    o.rmsRef = base + 0.1;
    o.rmsErrChan = base + 0.2;
    o.rmsTutMeasured = base + 0.3;
    o.rmsTutComputed = base + 0.4;
    o.phaseErrChan = base + 0.5;
    o.phaseTutMeasured = base + 0.6;
    o.phaseTutComputed = base + 0.7;
    o.rcfMeasured = base + 0.8;
    o.phaseErrMeasured = base + 0.9;
    o.accClassMeasured = base + 1.0;
    o.tcfMeasured = base + 1.1;
    o.rcfComputed = base + 1.2;
    o.phaseErrComputed = base + 1.3;
    o.accClassComputed = base + 1.4;
    o.tcfComputed = base + 1.5;
    return o;
}

Ombrel3Burden burden(double base)
{
    Ombrel3Burden b;
    b.voltage = base + 0.01;
    b.phase = base + 0.02;
    b.impedance = base + 0.03;
    return b;
}

// Each record of the status told apart by its hundreds.
Ombrel3Status liveStatus()
{
    Ombrel3Status s;
    s.ombrelAvg = comparator(100);
    s.ombrelStd = comparator(200);
    s.ombrelSummaryAvg = comparator(300);
    s.ombrelSummaryStd = comparator(400);
    s.burdenAvg = burden(100);
    s.burdenStd = burden(200);
    s.burdenSummaryAvg = burden(300);
    s.burdenSummaryStd = burden(400);
    s.thdRef = 0.0123;
    s.thdError = 0.5;
    s.thdTutMeas = 0.00001;
    return s;
}

Ombrel3DeviceInfo connectedSet()
{
    Ombrel3DeviceInfo info;
    info.id = DeviceId(OrvaneDevice::OMBREL3, QStringLiteral("OMBREL3"), QStringLiteral("OM3-1"),
                       QStringLiteral("127.125.9.1"));
    info.isConnected = true;
    return info;
}

} // namespace

// The deciding rules of the Ombrel3 page: value formats, ribbons, live
// values and what a status tick redraws.
class TestOmbrel3PageRules : public QObject
{
    Q_OBJECT

private slots:
    void phaseUnits_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("degrees");
        QTest::addColumn<QString>("text");
        QTest::newRow("degrees") << "°" << 1.5 << "1.50000°";
        QTest::newRow("milliradians") << "mrad" << 1.5 << "26.1799mrad";
        QTest::newRow("minutes") << "'" << 1.5 << "90.000'";
        QTest::newRow("negative minutes") << "'" << -0.25 << "-15.000'";
        QTest::newRow("unknown unit prints degrees") << "grad" << 1.5 << "1.50000grad";
    }
    void phaseUnits()
    {
        QFETCH(QString, unit);
        QFETCH(double, degrees);
        QFETCH(QString, text);
        Ombrel3ValueFormat format;
        format.phaseUnit = unit;
        QCOMPARE(format.phase(degrees), text);
    }

    void rcfOrRatioError()
    {
        Ombrel3ValueFormat format;
        QCOMPARE(format.rcf(1.0012345), QStringLiteral("1.0012345"));
        format.showRcf = false;
        QCOMPARE(format.rcf(1.0012345), QStringLiteral("0.12345"));
        QCOMPARE(format.rcf(0.999), QStringLiteral("-0.10000"));
    }

    void ribbonsPerMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("modeText");
        QTest::addColumn<QString>("look");
        QTest::addColumn<QString>("testButton");
        QTest::addColumn<QString>("sequenceButton");
        QTest::newRow("idle") << 0 << "IDLE" << "onButton" << "START TEST" << "START SEQUENCE";
        QTest::newRow("sequence") << 1 << "SEQUENCE" << "offButton" << "STOP TEST" << "CANCEL SEQUENCE";
        QTest::newRow("system test") << 2 << "SYSTEM TEST" << "onButton" << "START TEST" << "START SEQUENCE";
        QTest::newRow("external calibration") << 3 << "EXTERNALCALIBRATION" << "onButton" << "START TEST"
                                              << "START SEQUENCE";
    }
    void ribbonsPerMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, modeText);
        QFETCH(QString, look);
        QFETCH(QString, testButton);
        QFETCH(QString, sequenceButton);
        QCOMPARE(Ombrel3RibbonRules::operatingModeText(mode), modeText);
        const bool running = mode == Ombrel3Status::sequence;
        QCOMPARE(Ombrel3RibbonRules::startButtonLook(running), look);
        QCOMPARE(Ombrel3RibbonRules::startTestText(running), testButton);
        QCOMPARE(Ombrel3RibbonRules::startSequenceText(running), sequenceButton);
    }

    void unitInputButton_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("visible");
        for (int state = 0; state <= 9; ++state)
            QTest::addRow("state %d", state) << state << (state != 0);
    }
    void unitInputButton()
    {
        QFETCH(int, state);
        QFETCH(bool, visible);
        QCOMPARE(Ombrel3RibbonRules::unitInputVisible(state), visible);
    }

    void activeTestRibbon_data()
    {
        QTest::addColumn<bool>("setupCheck");
        QTest::addColumn<bool>("measuring");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("status");
        QTest::newRow("setup check") << true << true << 22 << "RwB" << "Running setup check...";
        QTest::newRow("setup check of a demagnetisation") << true << false << 23 << "Demag"
                                                          << "Running setup check...";
        QTest::newRow("demagnetisation") << false << true << 23 << "Demag" << "";
        QTest::newRow("measuring") << false << true << 22 << "RwB" << "Measuring...";
        QTest::newRow("configuring") << false << false << 22 << "RwB" << "Configuring..";
    }
    void activeTestRibbon()
    {
        QFETCH(bool, setupCheck);
        QFETCH(bool, measuring);
        QFETCH(int, type);
        QFETCH(QString, tag);
        QFETCH(QString, status);
        Ombrel3Status s;
        s.runningSetupCheck = setupCheck;
        s.isRwbMeasuringOrHolding = measuring;
        s.activeTestSetup.testType = TestSetup::TestType(type);
        QCOMPARE(Ombrel3RibbonRules::testTag(type), tag);
        QCOMPARE(Ombrel3RibbonRules::testStatusText(s), status);
        QCOMPARE(Ombrel3RibbonRules::activeTestTitle(2, 6), QStringLiteral("Active Test 3/6"));
        QCOMPARE(Ombrel3RibbonRules::activeTestTitle(-1, 6), QStringLiteral("Active Test 0/6"));
    }

    void tickAction_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("inStatus");
        QTest::addColumn<bool>("keptConnected");
        QTest::addColumn<bool>("newConnected");
        QTest::addColumn<int>("action");
        using A = Ombrel3StatusChanges::Action;
        QTest::newRow("no device") << false << false << true << true << int(A::Nothing);
        QTest::newRow("left the status") << true << false << true << true << int(A::Forget);
        QTest::newRow("still disconnected") << true << true << false << false << int(A::KeepQuietly);
        QTest::newRow("connected again") << true << true << false << true << int(A::Refresh);
        QTest::newRow("lost") << true << true << true << false << int(A::Refresh);
        QTest::newRow("both connected") << true << true << true << true << int(A::Update);
    }
    void tickAction()
    {
        QFETCH(bool, selected);
        QFETCH(bool, inStatus);
        QFETCH(bool, keptConnected);
        QFETCH(bool, newConnected);
        QFETCH(int, action);
        QCOMPARE(int(Ombrel3StatusChanges::action(selected, inStatus, keptConnected, newConnected)), action);
    }

    // Which areas a changed field redraws: device ribbon, TUT rows, live
    // values, set-up ribbons, results.
    void tickRedraws_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("areas");
        QTest::newRow("nothing") << "" << "-----";
        QTest::newRow("mode") << "mode" << "DTLS-";
        QTest::newRow("wait state") << "wait" << "D----";
        QTest::newRow("wait message") << "message" << "D----";
        QTest::newRow("ratio") << "ratio" << "-T---";
        QTest::newRow("a CT") << "ct" << "-T---";
        QTest::newRow("a result") << "result" << "----R";
        QTest::newRow("the run's sequence") << "sequence" << "----R";
        QTest::newRow("a live value while idle") << "live" << "-----";
    }
    void tickRedraws()
    {
        QFETCH(QString, change);
        QFETCH(QString, areas);
        const Ombrel3DeviceInfo kept = connectedSet();
        Ombrel3DeviceInfo next = kept;
        Ombrel3Status& s = next.status;
        if (change == QLatin1String("mode"))
            s.operatingMode = Ombrel3Status::sequence;
        else if (change == QLatin1String("wait"))
            s.userInputState = Ombrel3Status::waitForInt;
        else if (change == QLatin1String("message"))
            s.userInputStateMsg = QStringLiteral("Connect the CT");
        else if (change == QLatin1String("ratio"))
            s.testRatio = Complex(400, 5);
        else if (change == QLatin1String("ct"))
            s.ctInfo[4].ctSerial = QStringLiteral("CT-5");
        else if (change == QLatin1String("result"))
            s.sequenceResults[3].ctSerial = QStringLiteral("CT-4");
        else if (change == QLatin1String("sequence"))
            s.activeSequence.sequenceName = QStringLiteral("O3 Ratio");
        else if (change == QLatin1String("live"))
            s.ombrelAvg.rmsRef = 4.0;
        const Ombrel3StatusChanges c = Ombrel3StatusChanges::between(kept, next);
        const QString read = QString(c.deviceRibbon ? 'D' : '-') + (c.tutRows ? 'T' : '-') + (c.liveValues ? 'L' : '-')
                             + (c.setupRibbons ? 'S' : '-') + (c.results ? 'R' : '-');
        QCOMPARE(read, areas);
    }

    // Live values follow every tick while running, even when nothing changed.
    void liveValuesWhileRunning()
    {
        Ombrel3DeviceInfo kept = connectedSet();
        kept.status.operatingMode = Ombrel3Status::sequence;
        QVERIFY(Ombrel3StatusChanges::between(kept, kept).liveValues);
    }

    void basicViewWhileRunning_data()
    {
        QTest::addColumn<bool>("holding");
        QTest::addColumn<bool>("showAccClass");
        QTest::addColumn<double>("reference");
        QTest::addColumn<double>("accClass");
        QTest::newRow("average, class") << false << true << 100.1 << 101.4;
        QTest::newRow("average, TCF") << false << false << 100.1 << 101.5;
        QTest::newRow("summary, class") << true << true << 300.1 << 301.4;
    }
    void basicViewWhileRunning()
    {
        QFETCH(bool, holding);
        QFETCH(bool, showAccClass);
        QFETCH(double, reference);
        QFETCH(double, accClass);
        Ombrel3Status s = liveStatus();
        s.operatingMode = Ombrel3Status::sequence;
        s.isRwbMeasuringOrHolding = holding;
        const Ombrel3LiveValues v = Ombrel3LiveValues::basic(s, {}, showAccClass);
        QCOMPARE(v.reference, reference);
        QCOMPARE(v.tut, reference + 0.3);
        QCOMPARE(v.rcf, reference + 1.1);
        QCOMPARE(v.phase, reference + 0.6);
        QCOMPARE(v.accClass, accClass);
    }

    // After a run, the last measurement of the last row.
    void basicViewAfterARun()
    {
        const Ombrel3Status s = liveStatus();
        CtTestResult last;
        CtBurdenAndRatioMeasurement early;
        early.secCurrent = 1.0;
        CtBurdenAndRatioMeasurement m;
        m.secCurrent = 4.0;
        m.rcf = 1.002;
        m.deltaPhase = 0.26;
        m.computedAccClass = 0.3;
        last.burdenAndRatioMeasurements = {early, m};
        const QVector<QPair<int32_t, CtTestResult>> rows{{0, CtTestResult()}, {2, last}};

        Ombrel3LiveValues v = Ombrel3LiveValues::basic(s, rows, true);
        QCOMPARE(v.reference, 4.0 * 1.002);
        QCOMPARE(v.tut, 4.0);
        QCOMPARE(v.phase, 0.26);
        QCOMPARE(v.accClass, 0.3);
        v = Ombrel3LiveValues::basic(s, rows, false);
        QCOMPARE(v.accClass, 1.002 - 0.26 * 60 / 2600);
        // The last row without a measurement: all zero.
        v = Ombrel3LiveValues::basic(s, {{2, last}, {0, CtTestResult()}}, true);
        QCOMPARE(v.reference, 0.0);
        QCOMPARE(v.rcf, 0.0);
        QVERIFY(Ombrel3LiveValues::basic(s, {}, true).tut == 0.0);
    }

    void engineeringRecords_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::addColumn<bool>("holding");
        QTest::addColumn<QString>("refRms");
        QTest::addColumn<QString>("voltRms");
        QTest::newRow("raw, live") << true << false << "100.10000" << "100.01000";
        QTest::newRow("raw, holding") << true << true << "300.10000" << "300.01000";
        QTest::newRow("stdev, live") << false << false << "200.10000" << "200.01000";
        QTest::newRow("stdev, holding") << false << true << "400.10000" << "400.01000";
    }
    void engineeringRecords()
    {
        QFETCH(bool, raw);
        QFETCH(bool, holding);
        QFETCH(QString, refRms);
        QFETCH(QString, voltRms);
        Ombrel3Status s = liveStatus();
        s.isRwbMeasuringOrHolding = holding;
        Ombrel3ValueFormat format;
        format.rawData = raw;
        const QMap<QString, QString> t = Ombrel3LiveValues::engineering(s, format);
        QCOMPARE(t.value("txtRefRms"), refRms);
        QCOMPARE(t.value("txtVoltRms"), voltRms);
        QCOMPARE(t.size(), 21);
    }

    void engineeringTexts()
    {
        const Ombrel3Status s = liveStatus();
        Ombrel3ValueFormat format;
        QMap<QString, QString> t = Ombrel3LiveValues::engineering(s, format);
        QCOMPARE(t.value("txtRefPhase"), QStringLiteral("0.00000°"));
        QCOMPARE(t.value("txtErrPhase"), QStringLiteral("100.50000°"));
        QCOMPARE(t.value("txtVoltPhase"), QStringLiteral("100.020°"));
        QCOMPARE(t.value("txtZPhase"), QStringLiteral("100.020°"));
        QCOMPARE(t.value("txtZRms"), QStringLiteral("100.03"));
        QCOMPARE(t.value("txtMeasRCF"), QStringLiteral("100.8000000"));
        QCOMPARE(t.value("txtMeasTCF"), QStringLiteral("101.0000"));
        QCOMPARE(t.value("txtCalcTCF"), QStringLiteral("101.4000"));
        QCOMPARE(t.value("txtTHDRef"), QStringLiteral("1.23000%"));
        QCOMPARE(t.value("txtTHDErr"), QStringLiteral("50.00000%"));
        QCOMPARE(t.value("txtTHDTutDir"), QStringLiteral("0.00100%"));
        format.showAccClass = false;
        format.showRcf = false;
        format.phaseUnit = QStringLiteral("'");
        t = Ombrel3LiveValues::engineering(s, format);
        QCOMPARE(t.value("txtMeasTCF"), QStringLiteral("101.1000"));
        QCOMPARE(t.value("txtCalcTCF"), QStringLiteral("101.5000"));
        QCOMPARE(t.value("txtCalcRCF"), QStringLiteral("10020.00000"));
        QCOMPARE(t.value("txtTutCPhase"), QStringLiteral("6042.000'"));
    }
};

KELM_TEST_GUILESS_MAIN(TestOmbrel3PageRules)
#include "tst_ombrel3pagerules.moc"
