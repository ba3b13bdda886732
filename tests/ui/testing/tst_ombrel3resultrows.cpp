#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "ui/testing/Ombrel3ResultRows.h"
#include "ui/testing/Ombrel3ValueFormat.h"

#include <QtTest>

#include <cmath>

namespace {

Ct ctWithRatio(const QString& serial, double primary, double secondary)
{
    Ct ct;
    ct.recordKey = 77;
    ct.ctSerial = serial;
    CtRatio ratio;
    ratio.priNoml = primary;
    ratio.secNoml = secondary;
    ratio.minBurdenClass = QStringLiteral("B-0.1");
    ratio.maxBurdenClass = QStringLiteral("B-0.5");
    ct.ctRatios = {ratio};
    return ct;
}

TestSetup setupOf(int index, int iterations, int type = 22)
{
    TestSetup setup;
    setup.testIndex = index;
    setup.testIterations = iterations;
    setup.testType = TestSetup::TestType(type);
    setup.xfrmTargetBurden = QStringLiteral("B-0.2");
    setup.xfrmTargetSec = -1.0;
    return setup;
}

CtBurdenAndRatioMeasurement measurement(double pri, double sec, double rcf, double phase, double accClass)
{
    CtBurdenAndRatioMeasurement m;
    m.priCurrent = pri;
    m.secCurrent = sec;
    m.rcf = rcf;
    m.deltaPhase = phase;
    m.computedAccClass = accClass;
    return m;
}

CtTestResult resultOf(int index, int iteration, bool passed, bool measured, const QString& error = QString())
{
    CtTestResult r;
    r.testIndex = index;
    r.testIteration = iteration;
    r.testType = TestSetup::Ombrel3RatioAndBurden;
    r.testBurden = QStringLiteral("B-0.2");
    r.testSecondary = -1.0;
    r.passed = passed;
    r.testError = error;
    if (measured)
        r.burdenAndRatioMeasurements = {measurement(200.0, 5.0, 1.0001, 0.01, 0.3),
                                        measurement(200.5, 5.01, 1.0012346, 1.5, 0.6)};
    return r;
}

// One TUT (row 1) with a sequence of a single setup of three iterations.
Ombrel3Status threeRunStatus()
{
    Ombrel3Status status;
    status.testRatio = Complex(200, 5);
    status.ctInfo[0] = ctWithRatio(QStringLiteral("CT-1"), 200, 5);
    status.activeSequence.sequenceName = QStringLiteral("Three runs");
    status.activeSequence.setups = {setupOf(0, 3)};
    return status;
}

QStringList cells(const Ombrel3Status& status, int row)
{
    QMap<QString, int> map;
    const QVector<Ombrel3ResultRows::Row> rows = Ombrel3ResultRows::build(status, map);
    const int code = Ombrel3ResultRows::rowStatus(status, map, rows.size(), row, rows.at(row).first,
                                                  rows.at(row).second);
    return Ombrel3ResultRows::cellTexts(status, rows.at(row), code, Ombrel3ValueFormat());
}

} // namespace

// The rows of the Ombrel3 page's results table and their texts.
class TestOmbrel3ResultRows : public QObject
{
    Q_OBJECT

private slots:
    // TUTs 1 and 3 active, a setup of two iterations, then one of one.
    void rowsFollowSetupsThenTutsThenIterations()
    {
        Ombrel3Status status;
        status.ctInfo[0] = ctWithRatio(QStringLiteral("A"), 200, 5);
        status.ctInfo[2] = ctWithRatio(QStringLiteral("C"), 200, 5);
        // A CT without ratios and one whose first ratio has no primary are not tested.
        status.ctInfo[1].ctRatios.clear();
        status.ctInfo[3] = ctWithRatio(QStringLiteral("D"), 0, 5);
        status.activeSequence.setups = {setupOf(0, 2), setupOf(1, 1)};
        QMap<QString, int> map{{QStringLiteral("stale"), 9}};
        const QVector<Ombrel3ResultRows::Row> rows = Ombrel3ResultRows::build(status, map);

        QStringList read;
        for (const Ombrel3ResultRows::Row& row : rows) {
            const QStringList texts = Ombrel3ResultRows::cellTexts(status, row, 3, Ombrel3ValueFormat());
            read << texts.at(0) + QLatin1Char(' ') + texts.at(1);
        }
        QCOMPARE(read, (QStringList{"1 1-1", "1 1-2", "3 1-1", "3 1-2", "1 2-1", "3 2-1"}));
        QCOMPARE(map.size(), 6);
        QCOMPARE(map.key(1), QStringLiteral("0-0-1"));
        QCOMPARE(map.value(QStringLiteral("2-1-0")), 5);
        // Rows without a reported result come from the setup.
        QCOMPARE(rows.at(4).second.testType, TestSetup::Ombrel3RatioAndBurden);
        QCOMPARE(rows.at(4).second.testBurden, QStringLiteral("B-0.2"));
    }

    // The result position counts the iterations of the setups before the
    // first one that reaches the index.
    void resultInStatus_data()
    {
        QTest::addColumn<int>("tut");
        QTest::addColumn<int>("testIndex");
        QTest::addColumn<int>("iteration");
        QTest::addColumn<QString>("found");
        QTest::newRow("first") << 0 << 0 << 0 << "0-0";
        QTest::newRow("second iteration") << 0 << 0 << 1 << "0-1";
        QTest::newRow("after two iterations") << 0 << 2 << 0 << "2-0";
        QTest::newRow("an index between setups takes the next") << 0 << 1 << 0 << "2-0";
        QTest::newRow("beyond every setup") << 0 << 7 << 0 << "";
        QTest::newRow("another TUT without results") << 1 << 0 << 0 << "";
        QTest::newRow("TUT out of range") << 5 << 0 << 0 << "";
        QTest::newRow("negative TUT") << -1 << 0 << 0 << "";
    }
    void resultInStatus()
    {
        QFETCH(int, tut);
        QFETCH(int, testIndex);
        QFETCH(int, iteration);
        QFETCH(QString, found);
        Ombrel3Status status;
        status.activeSequence.setups = {setupOf(0, 2), setupOf(2, 1)};
        status.sequenceResults[0].results = {resultOf(0, 0, true, false), resultOf(0, 1, true, false),
                                             resultOf(2, 0, true, false)};
        LogCapture log;
        const CtTestResult r = Ombrel3ResultRows::resultInStatus(status, tut, testIndex, iteration);
        if (found.isEmpty()) {
            QCOMPARE(r.testType, TestSetup::TestType(-1));
        } else {
            QCOMPARE(QStringLiteral("%1-%2").arg(r.testIndex).arg(r.testIteration), found);
        }
        QCOMPARE(log.contains(QStringLiteral("Invalid tutIndex: ")), tut < 0 || tut > 4);
    }

    void rowStatus_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("activeTut");
        QTest::addColumn<int>("activeIteration");
        QTest::addColumn<int>("reported");    // results the set reported, in row order
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("passed");
        QTest::addColumn<bool>("measured");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("status");

        QTest::newRow("done before the active row") << true << 0 << 1 << 2 << 0 << true << true << "" << "PASSED";
        QTest::newRow("active without measurement") << true << 0 << 1 << 2 << 1 << true << false << "" << "ONGOING";
        QTest::newRow("active with a measurement") << true << 0 << 1 << 2 << 1 << false << true << "" << "FAILED";
        QTest::newRow("after the active row") << true << 0 << 1 << 2 << 2 << true << false << "" << "PENDING";
        QTest::newRow("active test not in the table") << true << 3 << 0 << 2 << 0 << true << true << "" << "";
        QTest::newRow("skipped") << true << 0 << 2 << 2 << 0 << true << true << "Skipped by user" << "SKIPPED";
        QTest::newRow("skipped is case-sensitive") << true << 0 << 2 << 2 << 0 << true << true << "skipped"
                                                   << "ERROR";
        QTest::newRow("other error") << false << 0 << 0 << 3 << 2 << true << false << "Overcurrent" << "ERROR";
        QTest::newRow("run over, passed") << false << 0 << 0 << 3 << 2 << true << true << "" << "PASSED";
        QTest::newRow("run over, failed") << false << 0 << 0 << 3 << 2 << false << true << "" << "FAILED";
        QTest::newRow("run over, reported without measurement") << false << 0 << 0 << 3 << 2 << true << false << ""
                                                                 << "PASSED";
        // A cancelled run: the rows it never reached have no verdict.
        QTest::newRow("run over, never reached") << false << 0 << 0 << 1 << 2 << false << false << "" << "";
        QTest::newRow("run over, never reached, default passed") << false << 0 << 0 << 1 << 1 << true << false << ""
                                                                 << "";
    }
    void rowStatus()
    {
        QFETCH(bool, running);
        QFETCH(int, activeTut);
        QFETCH(int, activeIteration);
        QFETCH(int, reported);
        QFETCH(int, row);
        QFETCH(bool, passed);
        QFETCH(bool, measured);
        QFETCH(QString, error);
        QFETCH(QString, status);

        Ombrel3Status s = threeRunStatus();
        s.operatingMode = running ? Ombrel3Status::sequence : Ombrel3Status::idle;
        s.tutIndex = activeTut;
        s.activeTestResult.testIndex = 0;
        s.activeTestResult.testIteration = activeIteration;
        for (int i = 0; i < reported; ++i)
            s.sequenceResults[0].results.append(resultOf(0, i, true, true));
        if (row < reported)
            s.sequenceResults[0].results[row] = resultOf(0, row, passed, measured, error);

        QMap<QString, int> map;
        QVector<Ombrel3ResultRows::Row> rows = Ombrel3ResultRows::build(s, map);
        CtTestResult result = rows.at(row).second;
        if (row >= reported) {
            // The setup's stand-in with the row's own flags.
            result.passed = passed;
            result.testError = error;
        }
        const int code = Ombrel3ResultRows::rowStatus(s, map, rows.size(), row, 0, result);
        QCOMPARE(Ombrel3ResultRows::statusText(code), status);
    }

    void testCurrentText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("secondary");
        QTest::addColumn<QString>("text");
        QTest::newRow("full load") << 22 << -1.0 << "FL";
        QTest::newRow("light load") << 22 << -0.1 << "LL";
        QTest::newRow("rating factor") << 22 << -99.0 << "RF";
        QTest::newRow("amperes") << 22 << 2.5 << "2.5A";
        QTest::newRow("zero amperes") << 22 << 0.0 << "0A";
        QTest::newRow("half of full scale") << 22 << -0.5 << "50%FS";
        QTest::newRow("two hundred percent") << 22 << -2.0 << "200%FS";
        QTest::newRow("demagnetisation") << 23 << -1.0 << "";
        QTest::newRow("not a number") << 22 << std::nan("") << "";
    }
    void testCurrentText()
    {
        QFETCH(int, type);
        QFETCH(double, secondary);
        QFETCH(QString, text);
        CtTestResult r;
        r.testType = TestSetup::TestType(type);
        r.testSecondary = secondary;
        LogCapture log;
        QCOMPARE(Ombrel3ResultRows::testCurrentText(r), text);
        QCOMPARE(log.contains(QStringLiteral("Unsupported testSecondary value: ")), std::isnan(secondary));
    }

    void testBurdenText_data()
    {
        QTest::addColumn<QString>("burden");
        QTest::addColumn<double>("ratioPrimary");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warned");
        QTest::newRow("SPECMAX") << "SPECMAX" << 200.0 << "SPECMAX:B-0.5" << false;
        QTest::newRow("SPECMIN") << "SPECMIN" << 200.0 << "SPECMIN:B-0.1" << false;
        QTest::newRow("SPECMAX without the test ratio") << "SPECMAX" << 400.0 << "" << true;
        QTest::newRow("case-sensitive") << "specmax" << 400.0 << "specmax" << false;
        QTest::newRow("a burden name") << "B-0.2" << 400.0 << "B-0.2" << false;
    }
    void testBurdenText()
    {
        QFETCH(QString, burden);
        QFETCH(double, ratioPrimary);
        QFETCH(QString, text);
        QFETCH(bool, warned);
        CtTestResult r;
        r.testBurden = burden;
        LogCapture log;
        QCOMPARE(Ombrel3ResultRows::testBurdenText(r, ctWithRatio(QStringLiteral("CT-9"), ratioPrimary, 5),
                                                   Complex(200, 5)),
                 text);
        QCOMPARE(log.contains(QStringLiteral("Failed to get CtRatio with serial CT-9 and test ratio 200:5")),
                 warned);
    }

    // Columns of a finished run: the first row passed, the second failed
    // after an error-free test, the third was never reached.
    void cellsOfAFinishedRun()
    {
        Ombrel3Status s = threeRunStatus();
        s.sequenceResults[0].results = {resultOf(0, 0, true, true), resultOf(0, 1, false, true)};
        QCOMPARE(cells(s, 0), (QStringList{"1", "1-1", "RwB", "B-0.2", "FL", "200.5A", "5.01A", "1.001235",
                                           "1.50000°", "0.300", "PASSED"}));
        QCOMPARE(cells(s, 1).mid(10), QStringList{"FAILED"});
        QCOMPARE(cells(s, 2), (QStringList{"1", "1-3", "RwB", "B-0.2", "FL", "", "", "", "", "", ""}));
    }

    void cellsWithoutValues()
    {
        Ombrel3Status s = threeRunStatus();
        s.activeSequence.setups = {setupOf(0, 1, 23), setupOf(1, 1), setupOf(2, 1)};
        CtTestResult demag = resultOf(0, 0, true, false);
        demag.testType = TestSetup::Ombrel3Demagnetization;
        CtTestResult bare = resultOf(1, 0, true, false);
        s.sequenceResults[0].results = {demag, bare, resultOf(2, 0, true, true, QStringLiteral("Skipped"))};
        QCOMPARE(cells(s, 0), (QStringList{"1", "1-1", "Demag", "B-0.2", "", "", "", "", "", "", "PASSED"}));
        // A passed test without measurement: empty values, class 0.000.
        QCOMPARE(cells(s, 1).mid(5), (QStringList{"", "", "", "", "0.000", "PASSED"}));
        QCOMPARE(cells(s, 2).mid(5), (QStringList{"", "", "", "", "", "SKIPPED"}));
    }

    void headers()
    {
        const QStringList h = Ombrel3ResultRows::headers();
        QCOMPARE(h.size(), 11);
        QCOMPARE(h.at(3), QStringLiteral("TEST\nBURDEN"));
        QCOMPARE(h.at(8), QStringLiteral("Δ PHASE"));
        QCOMPARE(h.at(9), QStringLiteral("COMP. ACC.\nCLASS"));
    }
};

KELM_TEST_GUILESS_MAIN(TestOmbrel3ResultRows)
#include "tst_ombrel3resultrows.moc"
