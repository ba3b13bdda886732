/*
 * Checks a MeterStationSequenceResult, the record of one visit, which holds a meter sequence
 * result, CT and VT sequence results by phase, and a list of site scans. Most tests start from one
 * valid visit and alter a few fields. JSON is expected to carry the children in full, while the
 * database row carries just their keys and ids, so a visit read from a row has to be completed by
 * its caller. Validation runs from the visit's own fields down to its children. The last tests
 * cover how a single test result is filed into the right child and found again.
 */
#include "records/GenTestResult.h"
#include "records/MeterStationSequenceResult.h"
#include "support/SqliteRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// Index and iteration together identify a scan: they set the order after reading JSON and decide
// whether addTestResult() replaces or appends.
SiteScanTestResult scan(int index, int iteration)
{
    SiteScanTestResult r;
    r.testType = TestSetup::SiteScanSimple;
    r.testIndex = index;
    r.testIteration = iteration;
    return r;
}

// Valid with checkKey apart from what a test changes: one site-scan result.
MeterStationSequenceResult validVisit()
{
    MeterStationSequenceResult v;
    v.recordKey = 500;
    v.sequenceResultId = QStringLiteral("{visit}");
    v.meterStationKey = 9;
    v.meterStationId = QStringLiteral("SITE-9");
    v.service = QStringLiteral("4-Wire, Delta");
    v.sequenceName = QStringLiteral("Site check");
    v.deviceSerial = QStringLiteral("T-1");
    v.deviceModel = QStringLiteral("Trennic");
    v.userName = QStringLiteral("tech");
    SiteScanTestResult s = scan(1, 0);
    s.recordKey = 501;
    // Must equal the visit's recordKey, 500 here, or validation with checkKey fails.
    s.meterStationSequenceResultKey = 500;
    s.metrologyResult.recordKey = 502;
    v.ssResults = {s};
    return v;
}

// Carries a meter test type inside a CT result. It is put on phase B, behind a fault on phase A
// that has to be reported first.
CtTestResult invalidCt()
{
    CtTestResult r;
    r.testType = TestSetup::MeterAccuracy;
    return r;
}

} // namespace

// Each slot builds its own visit, so the tests share no state and can be run singly.
class TestMeterStationSequenceResult : public QObject
{
    Q_OBJECT

private slots:
    void defaultJson();
    void jsonChildren();
    void linkColumns();
    void rowRoundTrip();
    void validation_data();
    void validation();
    void childValidationOrder();
    void equality();
    void addTestResultRoutes();
    void hasTestResultAndPhases();
};

void TestMeterStationSequenceResult::defaultJson()
{
    const QJsonObject json = MeterStationSequenceResult().toJson();
    QCOMPARE(json.value("ctSequenceResult").toArray().size(), 3);
    QCOMPARE(json.value("vtSequenceResult").toArray().size(), 3);
    QVERIFY(json.value("meterSequenceResult").isObject());
    // No scans are written as an empty array, not as a missing entry.
    QCOMPARE(json.value("ssResults"), QJsonValue(QJsonArray()));
    QCOMPARE(MeterStationSequenceResult(json), MeterStationSequenceResult());
}

void TestMeterStationSequenceResult::jsonChildren()
{
    MeterStationSequenceResult v = validVisit();
    // Deliberately out of order. Reading sorts by index and then iteration, so (2,0), (1,1), (1,0)
    // come back as (1,0), (1,1), (2,0).
    v.ssResults = {scan(2, 0), scan(1, 1), scan(1, 0)};
    v.ctSequenceResult[1].ctSerial = QStringLiteral("CT-B");
    v.vtSequenceResult[2].vtSerial = QStringLiteral("VT-C");
    v.meterSequenceResult.meterSerial = QStringLiteral("M-1");
    const MeterStationSequenceResult back(v.toJson());
    QCOMPARE(back.ssResults.at(0).testIteration, 0);
    QCOMPARE(back.ssResults.at(1).testIteration, 1);
    QCOMPARE(back.ssResults.at(2).testIndex, 2);
    QCOMPARE(back.ctSequenceResult[1].ctSerial, QStringLiteral("CT-B"));
    QCOMPARE(back.vtSequenceResult[2].vtSerial, QStringLiteral("VT-C"));
    QCOMPARE(back.meterSequenceResult.meterSerial, QStringLiteral("M-1"));

    QJsonObject json = v.toJson();
    QJsonArray cts = json.value("ctSequenceResult").toArray();
    // An array of two is rejected as a whole: "CT-B" is still in it but is not read. An object in
    // place of the array, below, has the same effect.
    cts.removeLast();
    json.insert("ctSequenceResult", cts);
    QCOMPARE(MeterStationSequenceResult(json).ctSequenceResult[1].ctSerial, QString());
    json.insert("ctSequenceResult", QJsonObject{});
    QCOMPARE(MeterStationSequenceResult(json).ctSequenceResult[1].ctSerial, QString());
    cts = v.toJson().value("ctSequenceResult").toArray();
    // With three entries the array is accepted and each is read by itself, so an empty object at B
    // gives a default result without disturbing A.
    cts.replace(1, QJsonObject{});
    cts.replace(0, QJsonObject{{"ctSerial", "CT-A"}});
    json.insert("ctSequenceResult", cts);
    const MeterStationSequenceResult partly(json);
    QCOMPARE(partly.ctSequenceResult[0].ctSerial, QStringLiteral("CT-A"));
    QCOMPARE(partly.ctSequenceResult[1], CtSequenceResult());
    // A number where an object belongs is read as a default meter result.
    json.insert("meterSequenceResult", 5);
    QCOMPARE(MeterStationSequenceResult(json).meterSequenceResult, MeterSequenceResult());
    // A key given as a JSON number is not accepted and reads as 0; keys are expected as strings.
    QCOMPARE(MeterStationSequenceResult(QJsonObject{{"meterStationKey", 9}}).meterStationKey, qint64(0));
}

void TestMeterStationSequenceResult::linkColumns()
{
    MeterStationSequenceResult v = validVisit();
    // CT B is the one child with a key, so its two link columns are the only ones the row may
    // contain.
    v.ctSequenceResult[1].recordKey = 31;
    v.ctSequenceResult[1].sequenceResultId = QStringLiteral("{ct 'B'}");
    const KeyValues row = v.toKeyValue();
    QCOMPARE(row.value("ctSequenceResultKeyB"), QStringLiteral("31"));
    QCOMPARE(row.value("ctSequenceResultIdB"), QStringLiteral("{ct 'B'}"));
    for (const QString& c : MeterStationSequenceResult::columns()) {
        // The search is case-sensitive, so the visit's own sequenceResultId, with a small s, is
        // not caught. The comparison below works both ways: CT B's columns must be present and
        // those of the other children absent.
        if (c.contains("SequenceResultKey") || c.contains("SequenceResultId"))
            QVERIFY2(row.contains(c) == (c.endsWith("B") && c.startsWith("ct")), qPrintable(c));
    }
    QVERIFY(!row.contains("ssResults"));
    const QStringList columns = MeterStationSequenceResult::columns();
    // The 14 are a key and an id for each of seven children: one meter, three CTs and three VTs.
    // They take positions 4 to 17, after four leading columns, which is why service is expected at
    // 18.
    QCOMPARE(columns.size(), 4 + 14 + 15);
    QCOMPARE(columns.at(4), QStringLiteral("meterSequenceResultKey"));
    QCOMPARE(columns.at(17), QStringLiteral("vtSequenceResultIdC"));
    QCOMPARE(columns.at(18), QStringLiteral("service"));
}

void TestMeterStationSequenceResult::rowRoundTrip()
{
    MeterStationSequenceResult v = validVisit();
    v.meterSequenceResult.recordKey = 20;
    v.meterSequenceResult.sequenceResultId = QStringLiteral("{m}");
    // The link columns have no place for the serial, so it must come back empty.
    v.meterSequenceResult.meterSerial = QStringLiteral("not in the row");
    v.vtSequenceResult[0].recordKey = 40;
    v.vtSequenceResult[0].sequenceResultId = QStringLiteral("{vt A}");
    v.ctSequenceResult[2].recordKey = 50;
    v.ctSequenceResult[2].sequenceResultId = QStringLiteral("{ct C}");
    v.deviceSoftwareRev = Version(5, 1, 0, 'r');
    // As a double this sum is 0.30000000000000004, which takes 17 significant digits to write as
    // text without loss.
    v.gpsLatitude = 0.1 + 0.2;
    v.gpsLongitude = -73.5;
    // The apostrophes would end a quoted SQL string early if they were not escaped or bound.
    v.preTestNotes = QStringLiteral("Gate's code: 'A1'");
    const KeyValues stored =
        sqliteRoundTrip(v.toKeyValue(), I_DbRecord::baseColumns() + MeterStationSequenceResult::columns());
    QCOMPARE(stored.value("meterSequenceResultKey"), QStringLiteral("20"));
    // The row omits the columns of an unkeyed child, so the database holds NULL for them. That
    // reads back as empty text and then as key 0.
    QCOMPARE(stored.value("ctSequenceResultKeyA"), QString()); // NULL
    const MeterStationSequenceResult back(stored);
    QVERIFY(back.ssResults.isEmpty());
    QCOMPARE(back.meterSequenceResult.recordKey, qint64(20));
    QCOMPARE(back.meterSequenceResult.sequenceResultId, QStringLiteral("{m}"));
    QCOMPARE(back.meterSequenceResult.meterSerial, QString());
    QCOMPARE(back.vtSequenceResult[0].sequenceResultId, QStringLiteral("{vt A}"));
    QCOMPARE(back.ctSequenceResult[2].recordKey, qint64(50));
    QCOMPARE(back.ctSequenceResult[0].recordKey, qint64(0));
    QCOMPARE(back.gpsLatitude, 0.1 + 0.2);
    QCOMPARE(back.preTestNotes, v.preTestNotes);

    // What the database layer adds back makes it whole.
    MeterStationSequenceResult filled = back;
    // The meter result has to be replaced because its serial was lost. The CT and VT results need
    // no refill: only their key and id were set, and the row holds both.
    filled.meterSequenceResult = v.meterSequenceResult;
    filled.ssResults = v.ssResults;
    QVERIFY(filled == v);
}

void TestMeterStationSequenceResult::validation_data()
{
    QTest::addColumn<MeterStationSequenceResult>("visit");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    const QString prefix = QStringLiteral("Invalid MeterStationSequenceResult entry - ");

    // Five identity faults are planted together. They pass without checkKey; with it, each repair
    // uncovers the next message, which fixes the order of the rules: id, station key, station id,
    // modification number, scan key.
    MeterStationSequenceResult v = validVisit();
    QTest::newRow("valid") << v << true << QString();
    v.sequenceResultId.clear();
    v.meterStationKey = 0;
    v.meterStationId.clear();
    v.meterStationModificationNum = -1;
    // The scan now points at visit 7 while the visit has key 500.
    v.ssResults[0].meterStationSequenceResultKey = 7;
    QTest::newRow("identity unchecked") << v << false << QString();
    QTest::newRow("id") << v << true << prefix + "sequenceResultId should not be empty!";
    v.sequenceResultId = QStringLiteral("x");
    QTest::newRow("station key") << v << true << prefix + "meterStationKey should not be 0!";
    v.meterStationKey = 1;
    QTest::newRow("station id") << v << true << prefix + "meterStationId should not be empty!";
    v.meterStationId = QStringLiteral("x");
    QTest::newRow("modification") << v << true << prefix + "meterStationModificationNum should not be negative!";
    v.meterStationModificationNum = 0;
    QTest::newRow("scan key") << v << true << prefix + "ssRes.meterStationSequenceKey and record key do not match!";
    // Service names are matched with regard to case: "universal" fails here and "Universal" passes
    // below. MeterStation differs in refusing "Universal" as well.
    for (const char* service : {"universal", "SP 4-Wire, Wye", ""}) {
        v = validVisit();
        v.service = QString::fromLatin1(service);
        QTest::newRow(qPrintable(QStringLiteral("service '%1'").arg(service)))
            << v << false << prefix + "Invalid service " + service;
    }
    v = validVisit();
    v.service = QStringLiteral("Universal");
    QTest::newRow("Universal") << v << false << QString();
    v = validVisit();
    v.sequenceName.clear();
    QTest::newRow("name") << v << false << prefix + "sequenceName should not be empty!";
    v = validVisit();
    v.deviceSerial.clear();
    QTest::newRow("device serial") << v << false << prefix + "deviceSerialNumber should not be empty!";
    v = validVisit();
    v.deviceModel.clear();
    QTest::newRow("device model") << v << false << prefix + "deviceModel should not be empty!";
    v = validVisit();
    v.userName.clear();
    QTest::newRow("user") << v << false << prefix + "username should not be empty!";
    v = validVisit();
    // In US Eastern time this instant is 01:30, inside the hour that the clocks repeat that night,
    // so a local time alone would not identify it.
    v.startTime = QDateTime(QDate(2024, 11, 3), QTime(5, 30), Qt::UTC).toLocalTime();
    v.endTime = v.startTime;
    QTest::newRow("end at start") << v << false << QString();
    // Equal times are accepted, and one millisecond earlier is enough to fail, although the
    // message speaks of a later end.
    v.endTime = v.startTime.addMSecs(-1);
    QTest::newRow("end before start") << v << false << prefix + "endTime should be later than startTiime!";
    const QString gps = prefix
                        + "Invalid GPS value! Latitude value should be between -90 and 90, Longitude value should "
                          "be between -180 and 180";
    v = validVisit();
    // The limits themselves are allowed; a millionth of a degree past 90 is not.
    v.gpsLatitude = 90;
    v.gpsLongitude = -180;
    QTest::newRow("gps edge") << v << false << QString();
    v.gpsLatitude = 90.000001;
    QTest::newRow("gps beyond") << v << false << gps;
    v = validVisit();
    v.ssResults[0].testType = TestSetup::MeterAccuracy;
    // The scan's own message is expected, without the visit's prefix.
    QTest::newRow("scan rule") << v << false
                               << "Invalid SiteScanTestResult entry - testType should either be 'SiteScanPlus' or "
                                  "'SiteScanSimple'!";
    v = validVisit();
    v.ssResults.clear();
    // A key alone does not make a child count. CT A has no results, so its missing name goes
    // unreported and the visit is rejected as empty, again without the prefix.
    v.ctSequenceResult[0].recordKey = 3;
    v.ctSequenceResult[0].sequenceName.clear();
    QTest::newRow("empty results") << v << true << "Empty results";
    v = validVisit();
    v.ssResults.clear();
    // A single VT result is enough to get past the empty check. That child is then validated, and
    // its own missing name is reported.
    v.vtSequenceResult[2].results = {VtTestResult()};
    QTest::newRow("a VT result is a result")
        << v << false << "Invalid VtSequenceResult entry - sequenceName should not be empty!";
}

void TestMeterStationSequenceResult::validation()
{
    QFETCH(MeterStationSequenceResult, visit);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    const ErrorCodeString e = visit.validate(checkKey);
    QCOMPARE(e.errorString, message);
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
}

void TestMeterStationSequenceResult::childValidationOrder()
{
    MeterStationSequenceResult v = validVisit();
    // CT B and VT A are both faulty. Reporting the VT shows that phases form the outer order:
    // everything on A is checked before anything on B.
    v.ctSequenceResult[1].results = {invalidCt()};
    VtTestResult badVt;
    badVt.testType = TestSetup::CtRatio;
    v.vtSequenceResult[0].results = {badVt};
    // Phase A comes first, its CT before its VT.
    QCOMPARE(v.validate(false).errorString,
             QStringLiteral("Invalid VtSequenceResult entry - sequenceName should not be empty!"));
    // Once the sequence's own fields are filled in, the same VT fails on the result inside it, so
    // a child's fields are checked before its results. The CT fault on B stays hidden behind it.
    v.vtSequenceResult[0].sequenceName = QStringLiteral("VT");
    v.vtSequenceResult[0].sequenceResultId = QStringLiteral("id");
    v.vtSequenceResult[0].vtKey = 1;
    v.vtSequenceResult[0].vtSerial = QStringLiteral("s");
    QCOMPARE(v.validate(false).errorString,
             QStringLiteral("Invalid VtTestResult entry - testType should be that of a Vt test!"));

    MeterStationSequenceResult m = validVisit();
    MeterTestResult meter;
    meter.testType = TestSetup::MeterAccuracy;
    // Holding a result brings the meter sequence into validation, where its empty name fails.
    m.meterSequenceResult.results = {meter};
    QCOMPARE(m.validate(false).errorString,
             QStringLiteral("Invalid MeterSequenceResult entry - sequenceName should not be empty!"));
}

void TestMeterStationSequenceResult::equality()
{
    const MeterStationSequenceResult v = validVisit();
    MeterStationSequenceResult w = v;
    QVERIFY(w == v);
    w.ctSequenceResult[2].ctSerial = QStringLiteral("x");
    QVERIFY(w != v);
    w = v;
    // NaN is unequal to itself, so a visit with a NaN coordinate does not equal its own copy.
    w.gpsLatitude = qQNaN();
    const MeterStationSequenceResult twin = w;
    QVERIFY(!(twin == w));
    w = v;
    w.ssResults[0].testError = QStringLiteral("x");
    QVERIFY(w != v);
}

// The type of the test chooses the child, and for CT and VT results the phase chooses the array
// entry.
void TestMeterStationSequenceResult::addTestResultRoutes()
{
    MeterStationSequenceResult v;

    MeterTestResult meter;
    meter.testType = TestSetup::MeterAccuracy;
    meter.testIndex = 1;
    meter.percentError = 0.2;
    v.addTestResult(GenTestResult(meter));
    QCOMPARE(v.meterSequenceResult.results.size(), 1);
    // Adding a result also refreshes the average, which for a single result is its own error of
    // 0.2.
    QCOMPARE(v.meterSequenceResult.averageError, 0.2);

    CtTestResult ct;
    ct.testType = TestSetup::CtRatio;
    // Phase values are not array indexes: 4 is filed under index 1, which is B, and the 2 used
    // below for the VT goes to index 2, which is C.
    ct.phase = 4;
    v.addTestResult(GenTestResult(ct));
    QCOMPARE(v.ctSequenceResult[1].results.size(), 1);

    TestSetup vtSetup;
    vtSetup.testType = TestSetup::VtVerification;
    vtSetup.phase = 2;
    v.addTestResult(GenTestResult(vtSetup));
    QCOMPARE(v.vtSequenceResult[2].results.size(), 1);

    v.ssResults = {scan(2, 0)};
    // Same index and iteration as the scan already held, so it takes that scan's place and the
    // count stays at 1.
    SiteScanTestResult replacement = scan(2, 0);
    replacement.testError = QStringLiteral("replaced");
    v.addTestResult(GenTestResult(replacement));
    QCOMPARE(v.ssResults.size(), 1);
    QCOMPARE(v.ssResults.at(0).testError, QStringLiteral("replaced"));
    v.addTestResult(GenTestResult(scan(1, 0)));
    QCOMPARE(v.ssResults.size(), 2);
    QCOMPARE(v.ssResults.at(1).testIndex, 1); // appended, not sorted

    const MeterStationSequenceResult before = v;
    // Must come before the constructor that logs the warning. Qt Test also fails the test if the
    // announced message does not arrive.
    QTest::ignoreMessage(QtWarningMsg, "GenTestResult::GenTestResult(TestSetup::TestType) Unknown test type");
    const GenTestResult evse{TestSetup::EvseGfci};
    v.addTestResult(evse); // held as the placeholder: a meter drive result
    QCOMPARE(v.meterSequenceResult.results.size(), 2);
    // The result ends up with the meter results, raising them from 1 to 2, and the CT results are
    // left as they were.
    QVERIFY(before.ctSequenceResult == v.ctSequenceResult);
}

void TestMeterStationSequenceResult::hasTestResultAndPhases()
{
    MeterStationSequenceResult v;
    CtTestResult ct;
    ct.testType = TestSetup::CtRatio;
    ct.testIndex = 3;
    v.ctSequenceResult[1].results = {ct};
    v.ssResults = {scan(7, 1)};
    // The CT result sits under index 1. It is found with 1, the index of B, and with 4, the phase
    // value that addTestResult() files under B, but not with 0.
    QVERIFY(v.hasTestResult(3, 0, 1));
    QVERIFY(v.hasTestResult(3, 0, 4));
    QVERIFY(!v.hasTestResult(3, 0, 0));
    QVERIFY(v.hasTestResult(7, 1, 0));
    // Scan 7 exists only as iteration 1, so the iteration has to match as well as the index.
    QVERIFY(!v.hasTestResult(7, 0, 0));

    QCOMPARE(v.getCtSequenceResult(1).results.size(), 1);
    // An index outside 0 to 2, negative ones included, gives a default result instead of reading
    // past the array.
    QCOMPARE(v.getCtSequenceResult(3), CtSequenceResult());
    QCOMPARE(v.getCtSequenceResult(255), CtSequenceResult());
    QCOMPARE(v.getCtSequenceResult(-1), CtSequenceResult());
}

KELM_TEST_GUILESS_MAIN(TestMeterStationSequenceResult)
#include "tst_meterstationsequenceresult.moc"
