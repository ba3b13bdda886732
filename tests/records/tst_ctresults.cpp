/*
 * Checks the results of single CT tests and the sequence run that collects them. The test type
 * steers most of a single result: which fields go into JSON and into the row, which are read back,
 * which rules validate applies and which fields equality looks at. A run adds its own rules, sorts
 * its results when read from JSON, and finds or replaces them by test index and iteration. The row
 * forms pass through SQLite and lack the nested lists, so the tests put those lists back before
 * comparing whole records.
 */
#include "records/CtSequenceResult.h"
#include "records/CtTestResult.h"
#include "records/VtTestResult.h"
#include "support/SqliteRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

CtTestResult ctResult(TestSetup::TestType type, int index = 1, int iteration = 0)
{
    CtTestResult r;
    r.testType = type;
    r.testIndex = index;
    r.testIteration = iteration;
    return r;
}

// Builds a measurement point with a key derived from its burden: 0.5 gives 501 and 0.1 gives 101.
// The added 1 keeps the key above zero even for burden 0. The owner has to equal the recordKey of
// the result holding the point, or checked validation fails.
CtBurdenAndRatioMeasurement point(double burden, qint64 owner)
{
    CtBurdenAndRatioMeasurement p;
    p.recordKey = qint64(burden * 1000) + 1;
    p.ctTestResultKey = owner;
    p.targetBurden = burden;
    p.priCurrent = 600;
    p.secCurrent = 5.0001;
    p.rcf = 1.0002;
    return p;
}

// A run that passes checked validation without results. The validation rows clear or change one of
// these fields at a time, so a newly required field has to be filled in here too.
CtSequenceResult validRun()
{
    CtSequenceResult run;
    run.recordKey = 40;
    run.sequenceResultId = QStringLiteral("{ct-run}");
    run.ctKey = 3;
    run.ctSerial = QStringLiteral("CT-9");
    run.sequenceName = QStringLiteral("Ratio");
    run.deviceSerial = QStringLiteral("O3-1");
    run.deviceModel = QStringLiteral("Ombrel3");
    run.userName = QStringLiteral("tech");
    return run;
}

// Strips the columns shared by test results, so that what is left depends on the test type, and
// sorts the rest for comparison.
QStringList ownKeys(const QJsonObject& o)
{
    QStringList keys = o.keys();
    for (const QString& base : I_TestResult::testResultColumns())
        keys.removeAll(base);
    keys.sort();
    return keys;
}

// Works on its own copy of the list, so the caller's order is kept.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

} // namespace

class TestCtResults : public QObject
{
    Q_OBJECT

private slots:
    void formsFollowTestType_data();
    void formsFollowTestType();
    void probeFieldsNeedASerial();
    void phaseReading_data();
    void phaseReading();
    void rowRoundTrip();
    void validation_data();
    void validation();
    void equality();
    void fromSetup();
    void sequenceJsonAndRow();
    void sequenceValidation_data();
    void sequenceValidation();
    void sequenceEditing();
};

// For each test type, lists the fields expected in JSON and those expected in the row. The two
// differ because lists, that is measurement points and measured currents, are written to JSON
// only.
void TestCtResults::formsFollowTestType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("columns");
    QTest::newRow("admittance") << 7 << QStringList{"millisiemens"} << QStringList{"millisiemens"};
    QTest::newRow("ratio") << 8 << QStringList{"accClassMultiplier", "burdenAndRatioMeasurements", "probeWindings"}
                           << QStringList{"accClassMultiplier", "probeWindings"};
    // A burden test shares the multiplier and the points with a ratio test but has no probe
    // windings.
    QTest::newRow("burden") << 9 << QStringList{"accClassMultiplier", "burdenAndRatioMeasurements"}
                            << QStringList{"accClassMultiplier"};
    const QStringList ratioAndBurden{"accClassMultiplier", "burdenAndRatioMeasurements", "probeWindings",
                                     "nameplateRatioPrimary", "nameplateRatioSecondary", "testBurden",
                                     "testSecondary"};
    // Derives the row columns from the JSON keys by dropping the points, so a field added to the
    // list above is expected in both forms.
    QStringList ratioAndBurdenColumns = ratioAndBurden;
    ratioAndBurdenColumns.removeAll("burdenAndRatioMeasurements");
    QTest::newRow("ratio and burden") << 10 << ratioAndBurden << ratioAndBurdenColumns;
    QTest::newRow("ombrel3 ratio and burden") << 22 << ratioAndBurden << ratioAndBurdenColumns;
    QTest::newRow("demagnetization") << 11 << QStringList{"measuredCurrent"} << QStringList();
    QTest::newRow("ombrel3 demagnetization") << 23 << QStringList{"measuredCurrent"} << QStringList();
    QTest::newRow("verification") << 12 << QStringList{"nameplateRatioPrimary", "nameplateRatioSecondary"}
                                  << QStringList{"nameplateRatioPrimary", "nameplateRatioSecondary"};
    // A type of -1 and a type from the VT tests add no fields of their own.
    QTest::newRow("none") << -1 << QStringList() << QStringList();
    QTest::newRow("VT type") << 13 << QStringList() << QStringList();
}

void TestCtResults::formsFollowTestType()
{
    QFETCH(int, type);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, columns);
    const CtTestResult r = ctResult(TestSetup::TestType(type));
    // ctSequenceResultKey and phase are expected whatever the type. The row check below expects
    // only the key, so phase is carried by JSON alone.
    QCOMPARE(ownKeys(r.toJson()), sorted(keys + QStringList{"ctSequenceResultKey", "phase"}));
    QStringList row = r.toKeyValue().keys();
    for (const QString& c : I_TestResult::testResultColumns())
        row.removeAll(c);
    QCOMPARE(row, sorted(columns + QStringList{"ctSequenceResultKey"}));

    // Keys of another type are not read.
    const QJsonObject foreign{{"testType", testTypeToString(TestSetup::TestType(type))},
                              {"accClassMultiplier", 2.0},
                              {"millisiemens", 3.0},
                              {"measuredCurrent", QJsonArray{1, 2}}};
    const CtTestResult read(foreign);
    // A skipped key leaves the default in place. For type 7, millisiemens becomes 3.0 while the
    // multiplier stays 1.0; for type 8 it is the other way round, with 2.0 and 0.0.
    QCOMPARE(read.accClassMultiplier, keys.contains("accClassMultiplier") ? 2.0 : 1.0);
    QCOMPARE(read.millisiemens, keys.contains("millisiemens") ? 3.0 : 0.0);
    QCOMPARE(read.measuredCurrent.size(), keys.contains("measuredCurrent") ? 2 : 0);
}

void TestCtResults::probeFieldsNeedASerial()
{
    CtTestResult r = ctResult(TestSetup::CtRatio);
    // The serial number decides whether probe data is written. A model alone is dropped from both
    // forms and so is lost on reading.
    r.probeModel = QStringLiteral("P-10");
    QVERIFY(!r.toJson().contains("probeModel"));
    QVERIFY(!r.toKeyValue().contains("probeModel"));
    QCOMPARE(CtTestResult(r.toJson()).probeModel, QString());
    QCOMPARE(CtTestResult(r.toKeyValue()).probeModel, QString());

    r.probeSerial = QStringLiteral("PS-1");
    // The time is held as local time, yet the JSON text must show it in UTC, so the expected
    // string is the same in whichever time zone the test runs.
    r.probeCalDate = QDateTime(QDate(2022, 1, 1), QTime(0, 0), Qt::UTC).toLocalTime();
    QCOMPARE(r.toJson().value("probeCalDate"), QJsonValue("2022-01-01 00:00:00.000"));
    QCOMPARE(CtTestResult(r.toJson()).probeModel, QStringLiteral("P-10"));
    QCOMPARE(CtTestResult(r.toKeyValue()).probeCalDate, r.probeCalDate);
}

// The phase is a number cut down to eight bits: 4.9 loses its fraction and becomes 4, 256 wraps to
// 0 and 257 to 1. Text is ignored and leaves 0. Reading does not check the range, so 4 is accepted
// here although validation refuses 3.
void TestCtResults::phaseReading_data()
{
    QTest::addColumn<QJsonValue>("json");
    QTest::addColumn<int>("phase");
    QTest::newRow("B") << QJsonValue(1) << 1;
    QTest::newRow("fraction") << QJsonValue(4.9) << 4;
    QTest::newRow("wraps at 256") << QJsonValue(256) << 0;
    QTest::newRow("257") << QJsonValue(257) << 1;
    QTest::newRow("text ignored") << QJsonValue("2") << 0;
}

void TestCtResults::phaseReading()
{
    QFETCH(QJsonValue, json);
    QFETCH(int, phase);
    QCOMPARE(int(CtTestResult(QJsonObject{{"phase", json}}).phase), phase);
    // VT results must read the phase by the same rule.
    QCOMPARE(int(VtTestResult(QJsonObject{{"phase", json}}).phase), phase);
}

void TestCtResults::rowRoundTrip()
{
    CtTestResult r = ctResult(TestSetup::Ombrel3RatioAndBurden, 2, 1);
    r.recordKey = 12;
    r.ctSequenceResultKey = 40;
    r.phase = 2;
    // The quotes in the serial number would break a statement that pasted the value in unescaped.
    r.probeSerial = QStringLiteral("PS-'7'");
    r.probeModel = QStringLiteral("Clamp");
    r.probeSoftwareRev = QStringLiteral("1.0.2r");
    r.probeWindings = 3;
    r.accClassMultiplier = 2.0;
    r.nameplateRatioPrimary = 600;
    r.testBurden = QStringLiteral("B-0.5");
    r.testSecondary = 5.0;
    // The larger burden comes first so that sorting on the way would be noticed.
    r.burdenAndRatioMeasurements = {point(0.5, 12), point(0.1, 12)};
    const KeyValues stored = sqliteRoundTrip(
        r.toKeyValue(),
        I_TestResult::testResultColumns() + CtTestResult::columns(TestSetup::Ombrel3RatioAndBurden, true));
    // The row carries neither the phase nor the points: phase 2 comes back as 0 and the list is
    // empty. Once the points are restored the two are equal, since equality leaves the phase out.
    CtTestResult back(stored);
    QCOMPARE(back.phase, quint8(0));
    QVERIFY(back.burdenAndRatioMeasurements.isEmpty());
    QCOMPARE(back.probeSerial, r.probeSerial);
    back.burdenAndRatioMeasurements = r.burdenAndRatioMeasurements;
    QVERIFY(back == r); // phase is not compared

    const CtTestResult fromJson(r.toJson());
    QCOMPARE(fromJson.phase, quint8(2));
    QCOMPARE(fromJson.burdenAndRatioMeasurements.at(0).targetBurden, 0.5); // points keep their order
    QVERIFY(fromJson == r);

    CtTestResult verification = ctResult(TestSetup::CtVerification);
    // A missing secondary value is 0 when read from a row but keeps the default 5 when read from
    // JSON.
    QCOMPARE(CtTestResult(KeyValues{{"testType", "CtVerification"}}).nameplateRatioSecondary, 0);
    QCOMPARE(CtTestResult(QJsonObject{{"testType", "CtVerification"}}).nameplateRatioSecondary, 5);
    // Measured currents do not belong to a verification test and are not in the row, so nothing
    // comes back.
    verification.measuredCurrent = {1.5};
    QCOMPARE(CtTestResult(verification.toKeyValue()).measuredCurrent.size(), 0);
}

// One result is changed step by step through several rows, and each row stores a copy. A row
// therefore depends on the assignments above it as well as on its own.
void TestCtResults::validation_data()
{
    QTest::addColumn<CtTestResult>("result");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid CtTestResult entry - ");

    // An unset test type is reported without the usual prefix.
    QTest::newRow("default") << CtTestResult() << false << "Unsupported test type!";
    CtTestResult r = ctResult(TestSetup::CtRatio);
    // Both the phase and the type are wrong here, and the phase is reported. Valid phases end at
    // 2, so setting that value lets the next row reach the type check.
    r.phase = 3;
    r.testType = TestSetup::MeterAccuracy;
    QTest::newRow("phase before type") << r << false << prefix + "Invalid phase";
    r.phase = 2;
    QTest::newRow("type") << r << false << prefix + "testType should be that of a Ct test!";
    r = ctResult(TestSetup::CtRatio);
    r.recordKey = 5;
    // A result with a record key must also name its sequence, even when it has no points. The row
    // below shows that this applies only while keys are checked.
    QTest::newRow("sequence key without points") << r << true << prefix + "ctKey should not be empty!";
    QTest::newRow("sequence key unchecked") << r << false << QString();
    r.ctSequenceResultKey = 6;
    // The result has recordKey 5, so the first point belongs to it and the second, owned by 4,
    // does not. Handing the second to 5 makes the result valid.
    r.burdenAndRatioMeasurements = {point(0.1, 5), point(0.2, 4)};
    QTest::newRow("point owner") << r << true
                                 << prefix + "m.ctBurdenAndRatioTestResultKey and recordKey do not match";
    r.burdenAndRatioMeasurements[1].ctTestResultKey = 5;
    QTest::newRow("points owned") << r << true << QString();
    r.burdenAndRatioMeasurements[1].priCurrent = -1;
    // A recorded test error does not excuse a bad point: points are still validated, and their own
    // message is returned without the CtTestResult prefix.
    r.testError = QStringLiteral("aborted");
    QTest::newRow("bad point despite error") << r << true
                                             << "Invalid CtBurdenAndRatioMeasurement entry - "
                                                "priCurrent should not be negative!";
    r = ctResult(TestSetup::CtAdmittance);
    r.millisiemens = -1;
    QTest::newRow("admittance") << r << false << prefix + "millisiemens should not be negative!";
    // A failed test may lack usable readings, so the rules for its type are skipped and the same
    // -1 now passes.
    r.testError = QStringLiteral("open circuit");
    QTest::newRow("error skips type rules") << r << false << QString();
    r = ctResult(TestSetup::CtRatio);
    r.accClassMultiplier = 0.999;
    QTest::newRow("multiplier") << r << false << prefix + "ccClassMultiplier should not be less than 1!";
    r.accClassMultiplier = 1.0;
    r.probeWindings = 0;
    QTest::newRow("windings") << r << false << prefix + "probeWinding should not be less than 1!";
    // The windings are still 0, but the rule belongs to the ratio test and not to the burden test.
    r.testType = TestSetup::CtBurden;
    QTest::newRow("burden ignores windings") << r << false << QString();
    r = ctResult(TestSetup::Ombrel3RatioAndBurden);
    r.testBurden = QStringLiteral("B-0.5");
    // testSecondary is still 0, which this type refuses.
    QTest::newRow("ombrel3 secondary") << r << false << prefix + "testSecondary should be greater than 0!";
    // The negative load codes a set-up gives its results.
    for (const double code : {-1.0, -0.1, -99.0, -0.5, -4.0}) {
        // These five negative values are accepted as they are, although the message asks for a
        // value above 0. Other negatives are not: -4.5 fails in the row after the loop.
        r.testSecondary = code;
        QTest::newRow(qPrintable(QStringLiteral("ombrel3 load code %1").arg(code))) << r << false << QString();
    }
    r.testSecondary = -4.5;
    QTest::newRow("ombrel3 code out of range") << r << false << prefix + "testSecondary should be greater than 0!";
    r.testSecondary = 5;
    // Blanks alone count as an empty burden.
    r.testBurden = QStringLiteral("  ");
    QTest::newRow("ombrel3 burden") << r << false << prefix + "testBurden should not be empty!";
    // The plain type accepts the blank burden and a secondary of 0; both rules belong to the
    // Ombrel3 variant.
    r.testType = TestSetup::CtRatioAndBurden;
    r.testSecondary = 0;
    QTest::newRow("ratio and burden needs neither") << r << false << QString();
    r = ctResult(TestSetup::CtVerification);
    r.nameplateRatioPrimary = -1;
    // With both values at -1 the primary is reported first. Raising it to 0, which is allowed,
    // brings out the secondary.
    r.nameplateRatioSecondary = -1;
    QTest::newRow("nameplate") << r << false << prefix + "nameplateRatioPrimary should not be less than 0!";
    r.nameplateRatioPrimary = 0;
    QTest::newRow("nameplate secondary") << r << false
                                         << prefix + "nameplateRatioSecondary should not be less than 0!";
}

void TestCtResults::validation()
{
    QFETCH(CtTestResult, result);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = result.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestCtResults::equality()
{
    // For this type, equality leaves out the phase, the test burden and the nameplate values, so
    // three differences go unnoticed. The probe windings do count.
    CtTestResult a = ctResult(TestSetup::CtRatioAndBurden);
    CtTestResult b = a;
    b.phase = 1;
    b.testBurden = QStringLiteral("B-1");
    b.nameplateRatioPrimary = 5;
    QVERIFY(a == b);
    b.probeWindings = 2;
    QVERIFY(a != b);

    // The Ombrel3 variant does compare the test burden, so the same change now makes a difference.
    a.testType = b.testType = TestSetup::Ombrel3RatioAndBurden;
    b = a;
    b.testBurden = QStringLiteral("B-1");
    QVERIFY(a != b);

    // A result whose type is not a CT test is unequal even to its own copy, so == cannot be used
    // to find such a result in a list.
    CtTestResult notCt = ctResult(TestSetup::MeterAccuracy);
    const CtTestResult copy = notCt;
    QVERIFY(!(copy == notCt));

    a = ctResult(TestSetup::CtDemagnetization);
    b = a;
    b.measuredCurrent = {0.5};
    QVERIFY(a != b);
    // With a probe serial set, the other probe fields take part in the comparison too, here the
    // model.
    a.probeSerial = QStringLiteral("x");
    b = a;
    b.probeModel = QStringLiteral("y");
    QVERIFY(a != b);
}

void TestCtResults::fromSetup()
{
    TestSetup setup;
    setup.testType = TestSetup::Ombrel3RatioAndBurden;
    setup.testIndex = 2;
    setup.testIterations = 4;
    setup.xfrmTargetBurden = QStringLiteral("B-0.5");
    setup.xfrmTargetSec = 5.0;
    // The phase is cut to eight bits as in reading: 258 - 256 = 2.
    setup.phase = 258;
    const CtTestResult r(setup);
    QCOMPARE(r.testBurden, QStringLiteral("B-0.5"));
    QCOMPARE(r.testSecondary, 5.0);
    QCOMPARE(r.phase, quint8(2));
    // The set-up's number of iterations is taken over as the iteration of the new result.
    QCOMPARE(r.testIteration, 4);
    QVERIFY(r.burdenAndRatioMeasurements.isEmpty());

    // The set-up still holds a burden and a secondary value, but only the Ombrel3 type copies them
    // into the result.
    setup.testType = TestSetup::CtRatioAndBurden;
    const CtTestResult plain(setup);
    QCOMPARE(plain.testBurden, QString());
    QCOMPARE(plain.testSecondary, 0.0);
    // The answer follows the test type, not the content: no points were added to this result, yet
    // it returns true.
    QVERIFY(plain.hasBurdenAndRatioMeasurements());
    QVERIFY(!ctResult(TestSetup::CtDemagnetization).hasBurdenAndRatioMeasurements());
}

void TestCtResults::sequenceJsonAndRow()
{
    CtSequenceResult run = validRun();
    run.deviceSoftwareRev = Version(1, 2, 3, 'b');
    run.fnkRefXfrmModel = QStringLiteral("Ref 'A'");
    // Stored out of order on purpose, as index and iteration 2/0, 1/1, 1/0. Reading the JSON sorts
    // by index and then by iteration, giving 1/0, 1/1, 2/0.
    run.results = {ctResult(TestSetup::CtRatio, 2, 0), ctResult(TestSetup::CtRatio, 1, 1),
                   ctResult(TestSetup::CtRatio, 1, 0)};
    const CtSequenceResult fromJson(run.toJson());
    QCOMPARE(fromJson.results.size(), 3);
    QCOMPARE(fromJson.results.at(0).testIteration, 0);
    QCOMPARE(fromJson.results.at(1).testIteration, 1);
    QCOMPARE(fromJson.results.at(2).testIndex, 2);

    const KeyValues row = run.toKeyValue();
    QVERIFY(!row.contains("results"));
    // The results are not in the row, so they are put back by hand before the whole run is
    // compared.
    const KeyValues stored = sqliteRoundTrip(row, I_DbRecord::baseColumns() + CtSequenceResult::columns());
    CtSequenceResult back(stored);
    QVERIFY(back.results.isEmpty());
    back.results = run.results;
    QVERIFY(back == run);

    // A "results" text in the row is read in its own order.
    KeyValues withResults = row;
    withResults.insert("results", toJsonString(run.results));
    // Unlike the JSON form, a results text inside a row is not sorted: index 2 stays first.
    QCOMPARE(CtSequenceResult(withResults).results.at(0).testIndex, 2);

    // A missing value keeps the default 200 when read from JSON but becomes 0 when read from a
    // row, so the two empty inputs give different runs.
    QCOMPARE(CtSequenceResult(QJsonObject{}).ctPriNoml, 200.0);
    QCOMPARE(CtSequenceResult(KeyValues{}).ctPriNoml, 0.0);
    // The key is given as a number and is therefore ignored, leaving 0.
    QCOMPARE(CtSequenceResult(QJsonObject{{"ctKey", 3}, {"ctModificationNum", "2"}}).ctKey, qint64(0));
    CtSequenceResult tested = run;
    // testedCt is left out of equality, so runs with different CT details there still compare
    // equal.
    tested.testedCt.ctSerial = QStringLiteral("other");
    QVERIFY(tested == run);
}

void TestCtResults::sequenceValidation_data()
{
    QTest::addColumn<CtSequenceResult>("run");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid CtSequenceResult entry - ");

    CtSequenceResult r = validRun();
    QTest::newRow("valid") << r << true << QString();
    r.sequenceName.clear();
    // Both the sequence name and the device serial are missing; the name must be reported first.
    r.deviceSerial.clear();
    QTest::newRow("name first") << r << false << prefix + "sequenceName should not be empty!";
    r = validRun();
    r.sequenceResultId.clear();
    QTest::newRow("id") << r << false << prefix + "sequenceResultId should not be empty!";
    r = validRun();
    // The CT key is required even with checkKey false, so a run cannot validate without naming its
    // CT.
    r.ctKey = 0;
    QTest::newRow("key") << r << false << prefix + "ctKey should not be empty!";
    r = validRun();
    r.ctSerial.clear();
    QTest::newRow("serial") << r << false << prefix + "ctSerial should not be empty!";
    r = validRun();
    r.ctModificationNum = -1;
    QTest::newRow("modification") << r << false << prefix + "ctModificationNum should not be negative!";
    r = validRun();
    r.results = {ctResult(TestSetup::CtRatio)};
    r.results[0].recordKey = 1;
    // The run has recordKey 40 and the result points to 2. The mismatch counts only when keys are
    // checked, and pointing the result to 40 cures it.
    r.results[0].ctSequenceResultKey = 2;
    QTest::newRow("result keys unchecked") << r << false << QString();
    QTest::newRow("result key mismatch") << r << true << prefix + "resultSequenceKey should match that of sequence!";
    r.results[0].ctSequenceResultKey = r.recordKey;
    QTest::newRow("result key match") << r << true << QString();
    // A run not yet stored has no key of its own and still passes while keys are unchecked.
    r.recordKey = 0;
    QTest::newRow("record key unchecked") << r << false << QString();
    r = validRun();
    // Results are validated before the device fields, so the wrong test type hides the missing
    // serial. The result's message is passed on as it is, without the prefix of the run.
    r.results = {ctResult(TestSetup::MeterAccuracy)};
    r.deviceSerial.clear();
    QTest::newRow("result before device") << r << false
                                          << "Invalid CtTestResult entry - testType should be that of a Ct test!";
    r = validRun();
    r.deviceSerial.clear();
    QTest::newRow("device serial") << r << false << prefix + "deviceSerial should not be empty!";
    r = validRun();
    r.deviceModel.clear();
    QTest::newRow("device model") << r << false << prefix + "deviceModel should not be empty!";
    r = validRun();
    r.userName.clear();
    QTest::newRow("user") << r << false << prefix + "username should not be empty!";
    r = validRun();
    r.startTime = QDateTime(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
    // One millisecond before the start is refused. Ending exactly at the start is accepted,
    // although the message says "later".
    r.endTime = r.startTime.addMSecs(-1);
    QTest::newRow("end before start") << r << false << prefix + "endTime should be later than startTime!";
    r.endTime = r.startTime;
    QTest::newRow("end at start") << r << false << QString();
}

void TestCtResults::sequenceValidation()
{
    QFETCH(CtSequenceResult, run);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = run.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestCtResults::sequenceEditing()
{
    CtSequenceResult run;
    run.addTestResult(ctResult(TestSetup::CtVerification, 2, 0));
    run.addTestResult(ctResult(TestSetup::CtVerification, 1, 0));
    QCOMPARE(run.results.at(0).testIndex, 2); // appended, not sorted
    // Index 2 and iteration 0 are already present, so the new result takes the place of the old
    // one at position 0 and the size stays 2. It is stored whole, with its sequence key 77
    // unchanged.
    CtTestResult replacement = ctResult(TestSetup::CtVerification, 2, 0);
    replacement.nameplateRatioPrimary = 400;
    replacement.ctSequenceResultKey = 77;
    run.addTestResult(replacement);
    QCOMPARE(run.results.size(), 2);
    QCOMPARE(run.results.at(0).nameplateRatioPrimary, 400);
    QCOMPARE(run.results.at(0).ctSequenceResultKey, qint64(77));
    QVERIFY(run.hasTestResult(1, 0));
    // Both numbers must match: index 1 exists, but only with iteration 0.
    QVERIFY(!run.hasTestResult(1, 1));
    QCOMPARE(run.getTestResult(2, 0).nameplateRatioPrimary, 400);
    // A missing result is returned as one with test type -1, so callers have to look at the type
    // before using it.
    QCOMPARE(int(run.getTestResult(3, 0).testType), -1);

    // The list now holds indexes 2, 1 and 3, the last with an error. The search skips failed
    // results and goes by position rather than by index, so it returns 1 and not 2.
    CtTestResult later = ctResult(TestSetup::CtVerification, 3, 0);
    later.testError = QStringLiteral("failed");
    run.addTestResult(later);
    QCOMPARE(run.getLastTestResultByType(TestSetup::CtVerification).testIndex, 1);
    QCOMPARE(int(run.getLastTestResultByType(TestSetup::CtRatio).testType), -1);
}

KELM_TEST_GUILESS_MAIN(TestCtResults)
#include "tst_ctresults.moc"
