/*
 * Checks MeterSequenceResult, a run that holds a list of test results together with their average
 * error and a pass verdict. The tests build results with makeResult, put them into a run directly
 * or through addTestResult, and look at the averaging, the order of the list, the JSON and row
 * forms, the validation messages and the lookups. Results are identified by test index and
 * iteration, and their order in the list affects the average, which is why several tests add them
 * out of order on purpose.
 */
#include "records/MeterSequenceResult.h"
#include "support/SqliteRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// Compact input for one test result. The tables fill it by position, as in {1, 0, 0, 1, 0.2,
// false}, so reordering the fields would silently change what the rows mean wherever the types
// still fit.
struct ResultCase
{
    int index;
    int iteration;
    // Cast to TestSetup::TestType in makeResult. In the averaging rows 0, 2 and 4 open a group,
    // while 1 and 6 do not.
    int type;
    double weight;
    double error;
    bool errored;
};

MeterTestResult makeResult(const ResultCase& s)
{
    MeterTestResult r;
    r.testIndex = s.index;
    r.testIteration = s.iteration;
    r.testType = TestSetup::TestType(s.type);
    r.weight = s.weight;
    r.percentError = s.error;
    r.tag = QStringLiteral("T%1").arg(s.index);
    r.wfgTargetName = QStringLiteral("FL");
    // A non-empty testError is what marks a result as errored. Its percentError stays set, so a
    // test can prove that the value is ignored.
    if (s.errored)
        r.testError = QStringLiteral("no pulses");
    return r;
}

// A run that passes validate(true) apart from what a test changes.
MeterSequenceResult validRun()
{
    MeterSequenceResult run;
    run.recordKey = 100;
    run.sequenceResultId = QStringLiteral("{run-1}");
    run.meterKey = 7;
    run.meterSerial = QStringLiteral("M-1");
    run.service = QStringLiteral("4-Wire, Wye");
    run.sequenceName = QStringLiteral("Accuracy");
    run.socketSerial = QStringLiteral("S1");
    run.deviceSerial = QStringLiteral("V-100");
    run.deviceModel = QStringLiteral("Vorel 3");
    run.userName = QStringLiteral("tech");
    // Fixed as an instant in UTC and then turned into local time, so the run means the same moment
    // in whatever time zone the tests are run.
    run.startTime = QDateTime(QDate(2024, 5, 6), QTime(7, 0), Qt::UTC).toLocalTime();
    run.endTime = run.startTime.addSecs(60);
    return run;
}

} // namespace

// addColumn and QFETCH carry values by metatype, so the vector type must be declared. The macro
// specializes a Qt template and therefore has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QVector<ResultCase>)

class TestMeterSequenceResult : public QObject
{
    Q_OBJECT

private slots:
    void averageError_data();
    void averageError();
    void addTestResultKeepsOrder();
    void updateAverageErrorOnEmptyRun();
    void jsonSortsResults();
    void rowRoundTrip();
    void validation_data();
    void validation();
    void percentErrorTexts();
    void lookups();
};

void TestMeterSequenceResult::averageError_data()
{
    QTest::addColumn<QVector<ResultCase>>("cases");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<double>("average");
    QTest::addColumn<bool>("passed");

    // Each index forms a group whose mean is weighted once. Index 1 gives (0.2 + 0.4) / 2 = 0.3
    // with weight 1, index 2 gives -1.0 with weight 3, so the average is (0.3 - 3.0) / 4 = -0.675,
    // beyond the tolerance of 0.5.
    QTest::newRow("weighted groups") << QVector<ResultCase>{{1, 0, 0, 1, 0.2, false}, {1, 1, 0, 1, 0.4, false},
                                                      {2, 0, 0, 3, -1.0, false}}
                                     << 0.5 << -0.675 << false;
    QTest::newRow("within tolerance") << QVector<ResultCase>{{1, 0, 2, 1, 0.2, false}, {2, 0, 4, 1, -0.4, false}}
                                      << 0.5 << -0.1 << true;
    // The errored 9.0 counts neither in the sum nor in the number of results: (0.2 + 0.4) / 2. One
    // errored result does not by itself fail the run.
    QTest::newRow("errored results left out of the mean")
        << QVector<ResultCase>{{1, 0, 0, 1, 0.2, false}, {1, 1, 0, 1, 9.0, true}, {1, 2, 0, 1, 0.4, false}}
        << 0.5 << 0.30000000000000004 << true;
    // Group 1 takes weight 1 from its second result, so the average is (1.0 + 3.0) / 2 = 2.0. With
    // the first weight of 5 it would be 8 / 6, about 1.33.
    QTest::newRow("group weight is its last result's")
        << QVector<ResultCase>{{1, 0, 0, 5, 1.0, false}, {1, 1, 0, 1, 1.0, false}, {2, 0, 0, 1, 3.0, false}}
        << 5.0 << 2.0 << true;
    QTest::newRow("drive and readings open no group")
        << QVector<ResultCase>{{1, 0, 1, 1, 5.0, false}, {2, 0, 6, 1, 5.0, false}, {3, 0, 0, 1, 0.1, false}}
        << 0.5 << 0.1 << true;
    // The type matters only for opening a group. Once iteration 0 of a counted type has opened it,
    // a type 1 result with the same index joins the mean: (0.1 + 0.3) / 2 = 0.2.
    QTest::newRow("a drive result inside a group counts")
        << QVector<ResultCase>{{1, 0, 0, 1, 0.1, false}, {1, 1, 1, 1, 0.3, false}} << 0.5 << 0.2 << true;
    // Only iteration 0 opens a group, so the 3.0 that comes before it belongs to none and is
    // dropped.
    QTest::newRow("iteration 1 before 0 is skipped")
        << QVector<ResultCase>{{1, 1, 0, 1, 3.0, false}, {1, 0, 0, 1, 0.1, false}} << 0.5 << 0.1 << true;
    // The 5.0 has iteration 1 and opens nothing, but its new index closes group 1. The 7.0 after
    // it has index 1 again and still does not rejoin, so only the 1.0 is left.
    QTest::newRow("a group ends where the index changes")
        << QVector<ResultCase>{{1, 0, 0, 1, 1.0, false}, {2, 1, 0, 1, 5.0, false}, {1, 1, 0, 1, 7.0, false}}
        << 2.0 << 1.0 << true;
    // The average is 0.0, which would be within tolerance. The verdict must be false all the same,
    // because nothing was measured without an error.
    QTest::newRow("every test errored does not pass")
        << QVector<ResultCase>{{1, 0, 0, 1, 0.0, true}, {2, 0, 2, 1, 0.0, true}} << 0.5 << 0.0 << false;
    // With a total weight of 0 there is nothing to divide by, so the average is set to 0.0 and the
    // run does not pass.
    QTest::newRow("zero weights do not pass") << QVector<ResultCase>{{1, 0, 0, 0, 0.1, false}} << 0.5 << 0.0 << false;
    // No result opens a group here. The average goes from 99 to 0.0 and the verdict from false to
    // true.
    QTest::newRow("no percent-error test keeps the old verdict")
        << QVector<ResultCase>{{1, 0, 1, 1, 0.0, false}} << 0.5 << 0.0 << true;
    // The magnitude is compared, so the sign does not matter, and the limit itself still passes.
    QTest::newRow("magnitude equal to tolerance passes") << QVector<ResultCase>{{1, 0, 0, 1, -0.5, false}} << 0.5 << -0.5
                                                         << true;
}

void TestMeterSequenceResult::averageError()
{
    QFETCH(QVector<ResultCase>, cases);
    QFETCH(double, tolerance);
    QFETCH(double, average);
    QFETCH(bool, passed);
    MeterSequenceResult run;
    run.tolerance = tolerance;
    // Both outputs start at values the row does not expect, so a calculation that leaves one of
    // them untouched fails the test.
    run.averageError = 99;
    run.passed = !passed;
    for (const ResultCase& s : cases)
        run.results.append(makeResult(s));
    run.calculateAverageError();
    QCOMPARE(run.averageError, average);
    QCOMPARE(run.passed, passed);
}

void TestMeterSequenceResult::addTestResultKeepsOrder()
{
    MeterSequenceResult run;
    // Iteration 1 alone opens no group, which leaves the average at 0.0 and the run passed.
    run.addTestResult(makeResult({1, 1, 0, 1, 3.0, false}));
    QCOMPARE(run.averageError, 0.0);
    QCOMPARE(run.passed, true);
    run.addTestResult(makeResult({1, 0, 0, 1, 0.1, false}));
    QCOMPARE(run.results.size(), 2);
    // Results stay in the order they were added. Sorting them here would put iteration 0 first and
    // bring the 3.0 into the average.
    QCOMPARE(run.results.at(0).testIteration, 1);
    QCOMPARE(run.results.at(1).testIteration, 0);
    QCOMPARE(run.averageError, 0.1); // (1, 1) comes first and is not counted

    // Same index and iteration as the first result, so it takes that one's place instead of being
    // appended. The whole result is replaced, as the key of 55 shows, not just its error.
    MeterTestResult replacement = makeResult({1, 1, 0, 1, 0.3, false});
    replacement.meterSequenceResultKey = 55;
    run.addTestResult(replacement);
    QCOMPARE(run.results.size(), 2);
    QCOMPARE(run.results.at(0).percentError, 0.3);
    QCOMPARE(run.results.at(0).meterSequenceResultKey, qint64(55));
}

void TestMeterSequenceResult::updateAverageErrorOnEmptyRun()
{
    MeterSequenceResult run;
    run.averageError = 0.7;
    run.passed = true;
    // With no results this call leaves both values alone, so a run whose results are not loaded
    // keeps its stored average and verdict. As soon as there is one result, the average is
    // computed from it.
    run.updateAverageError();
    QCOMPARE(run.averageError, 0.7);
    QCOMPARE(run.passed, true);
    run.results.append(makeResult({1, 0, 0, 1, 0.2, false}));
    run.updateAverageError();
    QCOMPARE(run.averageError, 0.2);
}

void TestMeterSequenceResult::jsonSortsResults()
{
    MeterSequenceResult run = validRun();
    // Stored as (2, 0), (1, 1), (1, 0) and read back as (1, 0), (1, 1), (2, 0): reading sorts by
    // index and then by iteration.
    run.results = {makeResult({2, 0, 0, 1, 0, false}), makeResult({1, 1, 0, 1, 0, false}),
                   makeResult({1, 0, 0, 1, 0, false})};
    run.averageError = 3.0; // taken as given, not recomputed
    run.passed = true;
    const MeterSequenceResult back(run.toJson());
    QCOMPARE(back.results.size(), 3);
    QCOMPARE(back.results.at(0).testIndex, 1);
    QCOMPARE(back.results.at(0).testIteration, 0);
    QCOMPARE(back.results.at(1).testIteration, 1);
    QCOMPARE(back.results.at(2).testIndex, 2);
    QCOMPARE(back.averageError, 3.0);
    QCOMPARE(back.passed, true);

    // Equality depends on the order of the results, so the original is sorted the same way before
    // the two are compared.
    std::sort(run.results.begin(), run.results.end(), testResultOrder<MeterTestResult>);
    QVERIFY(back == run);
    // A key given as a number is not accepted and reads as 0; keys are expected as text.
    QCOMPARE(MeterSequenceResult(QJsonObject{{"meterKey", 5}}).meterKey, qint64(0));
    // A tolerance missing from JSON gets the default of 0.5, while one missing from a row becomes
    // 0.0, which lets only an exact zero average pass.
    QCOMPARE(MeterSequenceResult(QJsonObject{}).tolerance, 0.5);
    QCOMPARE(MeterSequenceResult(KeyValues{}).tolerance, 0.0);
}

void TestMeterSequenceResult::rowRoundTrip()
{
    MeterSequenceResult run = validRun();
    run.deviceSoftwareRev = Version(3, 2, 1, 'r');
    // The 600 ms are there so that storing whole seconds only would be noticed.
    run.deviceCalDate = QDateTime(QDate(2023, 1, 2), QTime(3, 4, 5, 600), Qt::UTC).toLocalTime();
    run.preTestNotes = QStringLiteral("Meter's seal 'broken'");
    run.averageError = 0.1 + 0.2;
    run.passed = true;
    run.results.append(makeResult({1, 0, 0, 1, 0, false}));
    const KeyValues row = run.toKeyValue();
    // The row does not contain the results. A run read from a row has an empty list, and the
    // caller has to fill it, as is done by hand below before comparing.
    QVERIFY(!row.contains("results"));
    QCOMPARE(row.value("deviceSoftwareRev"), QStringLiteral("3.2.1r"));
    // Quotes stay as they are in the row; no escaping for SQL is added to the value.
    QCOMPARE(row.value("preTestNotes"), run.preTestNotes);
    const KeyValues stored = sqliteRoundTrip(row, I_DbRecord::baseColumns() + MeterSequenceResult::columns());
    MeterSequenceResult back(stored);
    QVERIFY(back.results.isEmpty());
    back.results = run.results;
    QVERIFY(back == run);
}

void TestMeterSequenceResult::validation_data()
{
    QTest::addColumn<MeterSequenceResult>("run");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("reason");

    MeterSequenceResult r = validRun();
    QTest::newRow("valid") << r << true << QString();
    r.recordKey = 0;
    QTest::newRow("record key") << r << true << "RecordKey should not be empty!";
    r = validRun();
    // Breaks all four identity fields at once. The rows below repair them one at a time, in the
    // order in which validate() checks them, so each row reaches the next check. With checkKey
    // false none of them is looked at.
    r.meterKey = 0;
    r.meterSerial.clear();
    r.sequenceResultId.clear();
    r.meterModificationNum = -1;
    QTest::newRow("identity unchecked") << r << false << QString();
    QTest::newRow("meter key first") << r << true << "meterKey should not be empty!";
    r.meterKey = 1;
    QTest::newRow("sequence id") << r << true << "sequenceResultId should not be empty!";
    r.sequenceResultId = QStringLiteral("x");
    QTest::newRow("serial") << r << true << "meterSerial should not be empty!";
    r.meterSerial = QStringLiteral("x");
    QTest::newRow("modification") << r << true << "meterModificationNum should not be negative!";
    r = validRun();
    r.sequenceName.clear();
    r.service = QStringLiteral("Universal");
    QTest::newRow("name before service") << r << false << "sequenceName should not be empty!";
    r = validRun();
    r.service = QStringLiteral("Universal");
    QTest::newRow("universal") << r << false << "service cannot be universal!";
    // "Universal" has a message of its own, but only in that exact spelling. In lower case it is
    // just an unknown service.
    r.service = QStringLiteral("universal");
    QTest::newRow("lower case universal") << r << false << "service is not valid!";
    r.service = QStringLiteral("Single 240V");
    QTest::newRow("fixed service") << r << false << QString();
    r = validRun();
    MeterTestResult bad = makeResult({1, 0, 0, 1, 0, false});
    bad.tag.clear();
    r.results.append(bad);
    r.socketSerial.clear();
    // The message comes from the result's own validation and has its own prefix, so RESULT: tells
    // validation() not to expect the run's prefix. The empty socket serial is a second error that
    // must not be reported first.
    QTest::newRow("result before socket") << r << false << "RESULT:Invalid MeterTestResult entry - tag cannot be empty!";
    r = validRun();
    r.results.append(makeResult({1, 0, 0, 1, 0, false}));
    QTest::newRow("result key unchecked") << r << false << QString();
    // 5 differs from the run's key of 100. The other three keys are set so that this one is all
    // that separates the failing row from the passing row after it.
    r.results[0].meterSequenceResultKey = 5;
    r.results[0].recordKey = 1;
    r.results[0].wfgTarget.recordKey = 2;
    r.results[0].metrologyResult.recordKey = 3;
    QTest::newRow("result key mismatch") << r << true << "resultSequenceKey should match that of sequence!";
    r.results[0].meterSequenceResultKey = r.recordKey;
    QTest::newRow("result key match") << r << true << QString();
    r = validRun();
    r.socketSerial.clear();
    QTest::newRow("socket") << r << false << "socketSerialNum should not be empty!";
    r = validRun();
    r.deviceSerial.clear();
    QTest::newRow("device serial") << r << false << "deviceSerialNumber should not be empty!";
    r = validRun();
    r.deviceModel.clear();
    QTest::newRow("device model") << r << false << "deviceModel should not be empty!";
    r = validRun();
    r.userName.clear();
    QTest::newRow("user") << r << false << "username should not be empty!";
    r = validRun();
    // One millisecond too early is already an error, while equal times and two null times are
    // accepted.
    r.endTime = r.startTime.addMSecs(-1);
    QTest::newRow("end before start") << r << false << "endTime should be later than startTime!";
    r.endTime = r.startTime;
    QTest::newRow("end equal to start") << r << false << QString();
    r.endTime = r.startTime = QDateTime();
    QTest::newRow("null times") << r << false << QString();
    r = validRun();
    r.tolerance = -0.01;
    QTest::newRow("tolerance") << r << false << "Cannot have a negative tolerance!";
    r = validRun();
    // No tolerance is set, so the default of 0.5 applies: -0.5 is allowed for a passed run and
    // 0.51 is not. The verdict is questioned only when it says passed; a failed run may have any
    // of these averages.
    r.averageError = -0.5;
    r.passed = true;
    QTest::newRow("passed at tolerance") << r << false << QString();
    r.averageError = 0.51;
    QTest::newRow("passed beyond tolerance") << r << false << "Invalid passed!";
    r.passed = false;
    QTest::newRow("failed run beyond tolerance") << r << false << QString();
}

void TestMeterSequenceResult::validation()
{
    QFETCH(MeterSequenceResult, run);
    QFETCH(bool, checkKey);
    QFETCH(QString, reason);
    const ErrorCodeString e = run.validate(checkKey);
    if (reason.isEmpty()) {
        QCOMPARE(e.errorString, QString());
        QCOMPARE(e.errorCode, 0);
    } else if (reason.startsWith("RESULT:")) {
        // Cuts off the seven characters of RESULT: and compares the rest as the full message. The
        // error code is left unchecked in this case.
        QCOMPARE(e.errorString, reason.mid(7));
    } else {
        QCOMPARE(e.errorString, QStringLiteral("Invalid MeterSequenceResult entry - ") + reason);
        QCOMPARE(e.errorCode, 4);
    }
}

void TestMeterSequenceResult::percentErrorTexts()
{
    MeterSequenceResult run;
    QCOMPARE(run.firstFlPercentError(), QString());
    // The first two results must be skipped although they carry the FL name: one is errored, the
    // other has type 3. That makes index 3 the first FL result and index 5 the last.
    MeterTestResult errored = makeResult({1, 0, 0, 1, 9.0, true});
    MeterTestResult register_ = makeResult({2, 0, 3, 1, 8.0, false});
    MeterTestResult first = makeResult({3, 0, 0, 1, 0.123456789, false});
    MeterTestResult lowerCase = makeResult({4, 0, 2, 1, 7.0, false});
    lowerCase.wfgTargetName = QStringLiteral("fl");
    MeterTestResult last = makeResult({5, 0, 2, 1, 0.0000001, false});
    MeterTestResult light = makeResult({6, 0, 0, 1, -1.5, false});
    light.wfgTargetName = QStringLiteral("LL");
    run.results = {errored, register_, first, lowerCase, last, light};
    // Texts have six significant digits, so 0.123456789 becomes 0.123457, and very small values
    // switch to exponent form.
    QCOMPARE(run.firstFlPercentError(), QStringLiteral("0.123457"));
    QCOMPARE(run.lastFlPercentError(), QStringLiteral("1e-07"));
    // The only LL result is both the first and the last. A name without a result gives an empty
    // text.
    QCOMPARE(run.firstLlPercentError(), QStringLiteral("-1.5"));
    QCOMPARE(run.lastLlPercentError(), QStringLiteral("-1.5"));
    QCOMPARE(run.firstPfPercentError(), QString());
    // Target names are matched by case: "fl" finds the 7.0 that the FL lookups passed over.
    QCOMPARE(run.lastPercentError("fl"), QStringLiteral("7"));
}

void TestMeterSequenceResult::lookups()
{
    MeterSequenceResult run;
    // Two results share index 1 and iteration 0, which addTestResult would have merged. A lookup
    // returns the first of them.
    run.results = {makeResult({1, 0, 0, 1, 0.1, false}), makeResult({1, 0, 0, 1, 0.2, false}),
                   makeResult({2, 0, 1, 1, 0.3, false})};
    QCOMPARE(run.indexOfTestResult(1, 0), 0);
    QCOMPARE(run.getTestResult(1, 0).percentError, 0.1);
    QCOMPARE(run.indexOfTestResult(3, 1), -1);
    QVERIFY(!run.hasTestResult(3, 1));
    // A missing result is not an error. A default MeterTestResult comes back, so callers that must
    // tell the difference need hasTestResult or an index of -1.
    QCOMPARE(run.getTestResult(3, 1).testType, MeterTestResult().testType);
    QVERIFY(!run.hasMeterReadingsTest());
    // Type 6 is what hasMeterReadingsTest looks for; types 0 and 1 above did not count.
    run.results.append(makeResult({4, 0, 6, 1, 0, false}));
    QVERIFY(run.hasMeterReadingsTest());
}

KELM_TEST_GUILESS_MAIN(TestMeterSequenceResult)
#include "tst_metersequenceresult.moc"
