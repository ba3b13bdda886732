#include "records/VtSequenceResult.h"
#include "records/VtTestResult.h"
#include "support/SqliteRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

VtTestResult vtResult(TestSetup::TestType type, int index = 1, int iteration = 0)
{
    VtTestResult r;
    r.testType = type;
    r.testIndex = index;
    r.testIteration = iteration;
    return r;
}

VtBurdenAndRatioMeasurement point(qint64 key, qint64 owner)
{
    VtBurdenAndRatioMeasurement p;
    p.recordKey = key;
    p.vtTestResultKey = owner;
    p.priVoltage = 7200;
    p.secVoltage = 120.02;
    p.targetBurden = 12.5;
    return p;
}

VtSequenceResult validRun()
{
    VtSequenceResult run;
    run.recordKey = 60;
    run.sequenceResultId = QStringLiteral("{vt-run}");
    run.vtKey = 4;
    run.vtSerial = QStringLiteral("VT-1");
    run.sequenceName = QStringLiteral("VT ratio");
    run.deviceSerial = QStringLiteral("F-2");
    run.deviceModel = QStringLiteral("Fennick");
    run.userName = QStringLiteral("tech");
    return run;
}

} // namespace

class TestVtResults : public QObject
{
    Q_OBJECT

private slots:
    void defaultsAndForms();
    void probeFieldsAlwaysTravel();
    void nameplateByType();
    void rowRoundTrip();
    void validation_data();
    void validation();
    void equality();
    void fromSetup();
    void sequenceForms();
    void sequenceValidation_data();
    void sequenceValidation();
    void sequenceEditing();
};

void TestVtResults::defaultsAndForms()
{
    const VtTestResult r;
    QCOMPARE(r.nameplateRatioSecondary, 120);
    QCOMPARE(r.validate(false).errorString, QStringLiteral("Unsupported test type!"));
    QStringList keys = r.toJson().keys();
    for (const QString& k : I_TestResult::testResultColumns())
        keys.removeAll(k);
    keys.sort();
    QCOMPARE(keys, (QStringList{"accClassMultiplier", "phase", "probeCalDate", "probeModel", "probeSerial",
                                "probeSoftwareRev", "vtSequenceResultKey"}));
    QVERIFY(vtResult(TestSetup::VtRatioAndBurden).toJson().contains("burdenAndRatioMeasurements"));
    QVERIFY(!vtResult(TestSetup::VtRatioAndBurden).toJson().contains("nameplateRatioPrimary"));
    QVERIFY(vtResult(TestSetup::VtVerification).toKeyValue().contains("nameplateRatioSecondary"));
    QVERIFY(!vtResult(TestSetup::VtRatioAndBurden).toKeyValue().contains("nameplateRatioSecondary"));
}

void TestVtResults::probeFieldsAlwaysTravel()
{
    VtTestResult r = vtResult(TestSetup::VtVerification);
    r.probeModel = QStringLiteral("P-20");
    QCOMPARE(VtTestResult(r.toJson()).probeModel, QStringLiteral("P-20"));
    QCOMPARE(VtTestResult(r.toKeyValue()).probeModel, QStringLiteral("P-20"));
}

void TestVtResults::nameplateByType()
{
    QCOMPARE(VtTestResult(QJsonObject{{"testType", "VtVerification"}}).nameplateRatioSecondary, 120);
    QCOMPARE(VtTestResult(KeyValues{{"testType", "VtVerification"}}).nameplateRatioSecondary, 0);
    QCOMPARE(VtTestResult(KeyValues{{"testType", "VtRatioAndBurden"}}).nameplateRatioSecondary, 120);
    const QJsonObject verificationWithPoints{{"testType", "VtVerification"},
                                             {"burdenAndRatioMeasurements", QJsonArray{QJsonObject{}}},
                                             {"nameplateRatioPrimary", 60.7}};
    const VtTestResult read(verificationWithPoints);
    QVERIFY(read.burdenAndRatioMeasurements.isEmpty());
    QCOMPARE(read.nameplateRatioPrimary, 60);
    QCOMPARE(int(VtTestResult(QJsonObject{{"phase", 2.7}}).phase), 2);
}

void TestVtResults::rowRoundTrip()
{
    VtTestResult r = vtResult(TestSetup::VtVerification, 3, 2);
    r.recordKey = 70;
    r.vtSequenceResultKey = 60;
    r.probeSerial = QStringLiteral("p'1");
    r.probeCalDate = QDateTime(QDate(2021, 6, 7), QTime(8, 9, 10, 11), Qt::UTC).toLocalTime();
    r.accClassMultiplier = 1.5;
    r.nameplateRatioPrimary = 7200;
    r.nameplateRatioSecondary = 120;
    r.phase = 1;
    const KeyValues stored = sqliteRoundTrip(
        r.toKeyValue(), I_TestResult::testResultColumns() + VtTestResult::columns(TestSetup::VtVerification));
    const VtTestResult back(stored);
    QCOMPARE(back.phase, quint8(0));
    QVERIFY(back == r);
    QVERIFY(VtTestResult(r.toJson()) == r);
    QCOMPARE(VtTestResult(r.toJson()).phase, quint8(1));
}

void TestVtResults::validation_data()
{
    QTest::addColumn<VtTestResult>("result");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid VtTestResult entry - ");

    VtTestResult r = vtResult(TestSetup::CtRatio);
    QTest::newRow("type") << r << false << prefix + "testType should be that of a Vt test!";
    r = vtResult(TestSetup::VtRatioAndBurden);
    r.phase = 5;
    r.accClassMultiplier = 0.1;
    r.nameplateRatioPrimary = -5;
    QTest::newRow("no phase, multiplier or nameplate rule") << r << false << QString();
    r.recordKey = 9;
    QTest::newRow("sequence key") << r << true << prefix + "ptKey should not be empty!";
    r.vtSequenceResultKey = 60;
    r.burdenAndRatioMeasurements = {point(1, 9), point(2, 8)};
    QTest::newRow("point owner") << r << true << prefix + "m.ptBurdenAndRatioTestResultKey and recordKey do not match";
    QTest::newRow("point owner unchecked") << r << false << QString();
    r.burdenAndRatioMeasurements[1].vtTestResultKey = 9;
    r.burdenAndRatioMeasurements[1].secVoltage = -1;
    QTest::newRow("point rule") << r << true
                                << "Invalid VtBurdenAndRatioMeasurement entry - secVoltage should not be negative!";
    r = vtResult(TestSetup::VtVerification);
    r.nameplateRatioPrimary = -1;
    r.nameplateRatioSecondary = -1;
    r.testError = QStringLiteral("error text does not skip rules");
    QTest::newRow("nameplate") << r << false << prefix + "nameplateRatioPrimary should not be less than 0!";
    r.nameplateRatioPrimary = 1;
    QTest::newRow("nameplate secondary") << r << false
                                         << prefix + "nameplateRatioSecondary should not be less than 0!";
    r.nameplateRatioSecondary = 0;
    r.burdenAndRatioMeasurements = {point(1, 0)};
    r.burdenAndRatioMeasurements[0].priVoltage = -2;
    QTest::newRow("points after nameplate") << r << false
                                            << "Invalid VtBurdenAndRatioMeasurement entry - "
                                               "priVoltage should not be negative!";
}

void TestVtResults::validation()
{
    QFETCH(VtTestResult, result);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = result.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestVtResults::equality()
{
    VtTestResult a = vtResult(TestSetup::VtRatioAndBurden);
    a.nameplateRatioPrimary = -5;
    VtTestResult b = a;
    b.phase = 2;
    QVERIFY(a == b);
    b.nameplateRatioPrimary = 0;
    QVERIFY(a != b);
    const VtTestResult notVt = vtResult(TestSetup::MeterAccuracy);
    const VtTestResult copy = notVt;
    QVERIFY(copy == notVt);
    b = a;
    b.burdenAndRatioMeasurements = {point(1, 0)};
    QVERIFY(a != b);
}

void TestVtResults::fromSetup()
{
    TestSetup setup;
    setup.testType = TestSetup::VtRatioAndBurden;
    setup.testIndex = 5;
    setup.testIterations = 2;
    setup.phase = 1;
    setup.xfrmTargetBurden = QStringLiteral("W");
    const VtTestResult r(setup);
    QCOMPARE(r.testIndex, 5);
    QCOMPARE(r.testIteration, 2);
    QCOMPARE(r.phase, quint8(1));
    QCOMPARE(r.nameplateRatioSecondary, 120);
    QCOMPARE(r.accClassMultiplier, 1.0);
    QCOMPARE(r.vtSequenceResultKey, qint64(0));
}

void TestVtResults::sequenceForms()
{
    VtSequenceResult run = validRun();
    run.fnkRefXfrmSerial = QStringLiteral("R-1");
    run.fnkRefXfrmModel = QStringLiteral("Ref");
    run.results = {vtResult(TestSetup::VtVerification, 2, 0), vtResult(TestSetup::VtVerification, 1, 1),
                   vtResult(TestSetup::VtVerification, 1, 0)};
    const VtSequenceResult fromJson(run.toJson());
    QCOMPARE(fromJson.results.at(0).testIteration, 0);
    QCOMPARE(fromJson.results.at(1).testIteration, 1);
    QCOMPARE(fromJson.results.at(2).testIndex, 2);

    const QStringList columns = VtSequenceResult::columns();
    QCOMPARE(columns.size(), 23);
    QCOMPARE(columns.indexOf("fnkRefXfrmSerial") + 1, columns.indexOf("fnkRefXfrmModel"));
    KeyValues row = run.toKeyValue();
    row.insert("results", toJsonString(run.results));
    const KeyValues stored = sqliteRoundTrip(row, I_DbRecord::baseColumns() + columns + QStringList{"results"});
    VtSequenceResult back(stored);
    QVERIFY(back.results.isEmpty());
    back.results = run.results;
    QVERIFY(back == run);

    VtSequenceResult otherVt = run;
    otherVt.testedVt.vtSerial = QStringLiteral("changed");
    QVERIFY(otherVt != run);
    QCOMPARE(VtSequenceResult(QJsonObject{}).vtPriNoml, 200.0);
    QCOMPARE(VtSequenceResult(KeyValues{}).vtPriNoml, 0.0);
    QCOMPARE(VtSequenceResult(QJsonObject{{"vtKey", 4}}).vtKey, qint64(0));
}

void TestVtResults::sequenceValidation_data()
{
    QTest::addColumn<VtSequenceResult>("run");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid VtSequenceResult entry - ");

    VtSequenceResult r = validRun();
    QTest::newRow("valid") << r << true << QString();
    r.vtKey = 0;
    QTest::newRow("key") << r << false << prefix + "vtKey should not be empty!";
    r = validRun();
    r.vtSerial.clear();
    QTest::newRow("serial") << r << false << prefix + "vtSerial should not be empty!";
    r = validRun();
    r.vtModificationNum = -1;
    QTest::newRow("modification") << r << false << prefix + "vtModificationNum should not be negative!";
    r = validRun();
    r.deviceSerial.clear();
    QTest::newRow("device serial") << r << false << prefix + "deviceSerialNumber should not be empty!";
    r = validRun();
    r.results = {vtResult(TestSetup::VtVerification)};
    r.results[0].recordKey = 3;
    r.results[0].vtSequenceResultKey = 2;
    QTest::newRow("result key unchecked") << r << false << QString();
    QTest::newRow("result key") << r << true << prefix + "resultSequenceKey should match that of sequence!";
}

void TestVtResults::sequenceValidation()
{
    QFETCH(VtSequenceResult, run);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    QCOMPARE(run.validate(checkKey).errorString, message);
}

void TestVtResults::sequenceEditing()
{
    VtSequenceResult run;
    run.addTestResult(vtResult(TestSetup::VtVerification, 1, 0));
    VtTestResult same = vtResult(TestSetup::VtVerification, 1, 0);
    same.nameplateRatioPrimary = 14400;
    run.addTestResult(same);
    QCOMPARE(run.results.size(), 1);
    QCOMPARE(run.getTestResult(1, 0).nameplateRatioPrimary, 14400);
    QVERIFY(!run.hasTestResult(0, 0));
    VtTestResult errored = vtResult(TestSetup::VtVerification, 2, 0);
    errored.testError = QStringLiteral("x");
    run.addTestResult(errored);
    QCOMPARE(run.getLastTestResultByType(TestSetup::VtVerification).testIndex, 1);
}

KELM_TEST_GUILESS_MAIN(TestVtResults)
#include "tst_vtresults.moc"
