/*
 * Checks two parallel record types, one holding currents and one holding voltages, for reading,
 * validation, derived values and storage. Records are built from JSON or from key-value rows, and
 * the round-trip test sends filled ones through SQLite and through JSON and expects equal records
 * back. The twins differ in their owner key, their field names and one default, so several tests
 * run both side by side. The last test picks a point out of a test result by its target burden.
 */
#include "records/CtBurdenAndRatioMeasurement.h"
#include "records/CtTestResult.h"
#include "records/VtBurdenAndRatioMeasurement.h"
#include "support/SqliteRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

class TestBurdenAndRatio : public QObject
{
    Q_OBJECT

private slots:
    void fnkDefaultDiffersBetweenTwins();
    void ownerKeyReading_data();
    void ownerKeyReading();
    void validationOrder_data();
    void validationOrder();
    void vtValidationNamesVoltages();
    void derivedValues_data();
    void derivedValues();
    void rowRoundTrips();
    void nanPoints();
    void pointAtBurden();
};

void TestBurdenAndRatio::fnkDefaultDiffersBetweenTwins()
{
    // For the Ct record the value of a missing flag depends on the source: true from JSON, false
    // from a row. The Vt record reads false from both, so the two constructors of the Ct record
    // cannot share one default.
    QCOMPARE(CtBurdenAndRatioMeasurement(QJsonObject{}).fnkIsUsingMeasured, true);
    QCOMPARE(VtBurdenAndRatioMeasurement(QJsonObject{}).fnkIsUsingMeasured, false);
    QCOMPARE(CtBurdenAndRatioMeasurement(KeyValues{}).fnkIsUsingMeasured, false);
    QCOMPARE(VtBurdenAndRatioMeasurement(KeyValues{}).fnkIsUsingMeasured, false);
    // Not an object: every default.
    QCOMPARE(CtBurdenAndRatioMeasurement(QJsonValue(QJsonArray{})), CtBurdenAndRatioMeasurement());
    QCOMPARE(CtBurdenAndRatioMeasurement(QJsonValue("text")), CtBurdenAndRatioMeasurement());
}

void TestBurdenAndRatio::ownerKeyReading_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<qint64>("ctKey");
    QTest::addColumn<qint64>("vtKey");
    QTest::newRow("decimal text") << QJsonObject{{"ctTestResultKey", "12"}, {"vtTestResultKey", "13"}}
                                  << qint64(12) << qint64(13);
    // Owner keys are read from text only. A JSON number 12 gives 0, the same as a missing key, and
    // "12a" gives 0 too rather than its leading 12.
    QTest::newRow("number ignored") << QJsonObject{{"ctTestResultKey", 12}, {"vtTestResultKey", 13}}
                                    << qint64(0) << qint64(0);
    QTest::newRow("not a number") << QJsonObject{{"ctTestResultKey", "12a"}, {"vtTestResultKey", "x"}}
                                  << qint64(0) << qint64(0);
    QTest::newRow("other twin's key") << QJsonObject{{"ctTestResultKey", "5"}} << qint64(5) << qint64(0);
}

void TestBurdenAndRatio::ownerKeyReading()
{
    QFETCH(QJsonObject, json);
    QFETCH(qint64, ctKey);
    QFETCH(qint64, vtKey);
    QCOMPARE(CtBurdenAndRatioMeasurement(json).ctTestResultKey, ctKey);
    VtBurdenAndRatioMeasurement vt(json);
    QCOMPARE(vt.vtTestResultKey, vtKey);
    // validate(true) looks at the record key before the owner key, so without this the message
    // would be about RecordKey.
    vt.recordKey = 1;
    if (vtKey == 0)
        QCOMPARE(vt.validate(true).errorString,
                 QStringLiteral("Invalid VtBurdenAndRatioMeasurement entry - vtTestResultKey should not be empty!"));
}

// Rows with several bad fields fix the order of the checks: record key, owner key, primary,
// secondary, target burden, measured burden. The first failure alone is reported, and the two keys
// count only when checkKey is true. Zero is valid for the four measured numbers, as the limit is
// below zero.
void TestBurdenAndRatio::validationOrder_data()
{
    QTest::addColumn<qint64>("recordKey");
    QTest::addColumn<qint64>("ownerKey");
    QTest::addColumn<double>("pri");
    QTest::addColumn<double>("sec");
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("measured");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("reason");
    QTest::newRow("valid") << qint64(1) << qint64(2) << 5.0 << 5.0 << 0.5 << 0.5 << true << QString();
    QTest::newRow("key unchecked") << qint64(0) << qint64(0) << 5.0 << 5.0 << 0.0 << 0.0 << false << QString();
    QTest::newRow("record key first") << qint64(0) << qint64(0) << -1.0 << 5.0 << 0.0 << 0.0 << true
                                      << "RecordKey should not be empty!";
    QTest::newRow("owner key") << qint64(1) << qint64(0) << -1.0 << 5.0 << 0.0 << 0.0 << true
                               << "ctTestResultKey should not be empty!";
    QTest::newRow("primary before secondary") << qint64(1) << qint64(2) << -1.0 << -1.0 << 0.0 << 0.0 << true
                                              << "priCurrent should not be negative!";
    QTest::newRow("secondary") << qint64(1) << qint64(2) << 0.0 << -0.1 << 0.0 << 0.0 << true
                               << "secCurrent should not be negative!";
    QTest::newRow("target burden") << qint64(1) << qint64(2) << 0.0 << 0.0 << -2.0 << -2.0 << false
                                   << "targetBurden should not be negative!";
    QTest::newRow("measured burden") << qint64(1) << qint64(2) << 0.0 << 0.0 << 0.0 << -2.0 << false
                                     << "measuredBurden should not be negative!";
    // Every ordered comparison with NaN is false, so a NaN is not seen as negative and the record
    // counts as valid.
    QTest::newRow("NaN passes") << qint64(1) << qint64(2) << qQNaN() << qQNaN() << qQNaN() << qQNaN() << true
                                << QString();
}

void TestBurdenAndRatio::validationOrder()
{
    QFETCH(qint64, recordKey);
    QFETCH(qint64, ownerKey);
    QFETCH(double, pri);
    QFETCH(double, sec);
    QFETCH(double, target);
    QFETCH(double, measured);
    QFETCH(bool, checkKey);
    QFETCH(QString, reason);
    CtBurdenAndRatioMeasurement p;
    p.recordKey = recordKey;
    p.ctTestResultKey = ownerKey;
    p.priCurrent = pri;
    p.secCurrent = sec;
    p.targetBurden = target;
    p.measuredBurden = measured;
    const ErrorCodeString e = p.validate(checkKey);
    // An empty reason stands for a valid record: code 0 and no text. All failures here share code
    // 4 and differ only in the text after the prefix.
    if (reason.isEmpty()) {
        QCOMPARE(e.errorCode, 0);
        QCOMPARE(e.errorString, QString());
    } else {
        QCOMPARE(e.errorCode, 4);
        QCOMPARE(e.errorString, QStringLiteral("Invalid CtBurdenAndRatioMeasurement entry - ") + reason);
    }
}

void TestBurdenAndRatio::vtValidationNamesVoltages()
{
    VtBurdenAndRatioMeasurement p;
    p.priVoltage = -1;
    p.secVoltage = -1;
    QCOMPARE(p.validate(false).errorString,
             QStringLiteral("Invalid VtBurdenAndRatioMeasurement entry - priVoltage should not be negative!"));
    // With the primary value repaired, the secondary one, negative all along, is reported next.
    p.priVoltage = 1;
    QCOMPARE(p.validate(false).errorString,
             QStringLiteral("Invalid VtBurdenAndRatioMeasurement entry - secVoltage should not be negative!"));
}

void TestBurdenAndRatio::derivedValues_data()
{
    QTest::addColumn<double>("rcf");
    QTest::addColumn<double>("deltaPhase");
    QTest::addColumn<double>("ratioError");
    QTest::addColumn<double>("tcf");
    // The ratio error is (1.002 - 1) * 100 = 0.2. The expected factor is rcf less deltaPhase * 60
    // / 2600, here 1.002 - 6 / 2600 = 0.99969. A negative phase therefore raises it, as the row
    // with + 30 / 2600 shows.
    QTest::newRow("typical") << 1.002 << 0.1 << 0.2 << 0.9996923076923077;
    QTest::newRow("exact") << 1.0 << 0.0 << 0.0 << 1.0;
    QTest::newRow("negative phase") << 0.998 << -0.5 << -0.2 << 0.998 + 30.0 / 2600;
}

void TestBurdenAndRatio::derivedValues()
{
    QFETCH(double, rcf);
    QFETCH(double, deltaPhase);
    QFETCH(double, ratioError);
    QFETCH(double, tcf);
    CtBurdenAndRatioMeasurement ct;
    ct.rcf = rcf;
    ct.deltaPhase = deltaPhase;
    // Subtracting 1 from 1.002 does not give exactly 0.002 in binary, hence a small tolerance
    // instead of an exact match.
    QVERIFY(qAbs(ct.ratioErrorPercent() - ratioError) < 1e-12);
    QCOMPARE(ct.correctionFactor(), tcf);
    VtBurdenAndRatioMeasurement vt;
    vt.rcf = rcf;
    QVERIFY(qAbs(vt.ratioErrorPercent() - ratioError) < 1e-12);

    // A comparator point has no currents: its scaled ratio is not a number.
    QVERIFY(qIsNaN(ct.scaledRatio(5.0)));
    QVERIFY(qIsNaN(vt.scaledRatio(120.0)));
    ct.priCurrent = 600.6;
    ct.secCurrent = 5.005;
    // Primary over secondary, scaled to the given secondary value: 600.6 / 5.005 * 5 is about 600.
    QCOMPARE(ct.scaledRatio(5.0), 600.6 / 5.005 * 5.0);
    ct.secCurrent = 0;
    // Nothing guards the division: 0 / 0 gave NaN above, and a primary value over a zero secondary
    // gives infinity. Code that shows this ratio has to expect both.
    QVERIFY(qIsInf(ct.scaledRatio(5.0)));
}

void TestBurdenAndRatio::rowRoundTrips()
{
    CtBurdenAndRatioMeasurement ct;
    ct.recordKey = 9;
    // The apostrophe would end a text literal in SQL, so it must reach the table as data. The row
    // itself holds the name unescaped.
    ct.insertedBy = QStringLiteral("O'Neil");
    ct.insertedDateTime = QDateTime(QDate(2022, 2, 3), QTime(4, 5, 6, 7), Qt::UTC).toLocalTime();
    ct.ctTestResultKey = 3;
    ct.isComparator = true;
    // These doubles have no short decimal form: 0.1 + 0.2 is 0.30000000000000004. Text with too
    // few digits would read back as another number.
    ct.priCurrent = 600.0 / 7;
    ct.secCurrent = 0.1 + 0.2;
    ct.targetBurden = 0.5;
    ct.measuredBurden = 0.51;
    ct.fnkIsUsingMeasured = false;
    ct.rcf = 1.0001;
    ct.deltaPhase = -0.02;
    ct.computedAccClass = 0.3;
    const KeyValues ctRow = ct.toKeyValue();
    QCOMPARE(ctRow.value("isComparator"), QStringLiteral("1"));
    QCOMPARE(ctRow.value("fnkIsUsingMeasured"), QStringLiteral("0"));
    QCOMPARE(ctRow.value("insertedBy"), QStringLiteral("O'Neil"));
    // The column list comes from the record type and not from the row's own keys, so it also has
    // to match the names that toKeyValue writes.
    const KeyValues ctStored =
        sqliteRoundTrip(ctRow, I_DbRecord::baseColumns() + CtBurdenAndRatioMeasurement::columns());
    QCOMPARE(CtBurdenAndRatioMeasurement(ctStored), ct);
    QCOMPARE(CtBurdenAndRatioMeasurement(ct.toJson()), ct);

    VtBurdenAndRatioMeasurement vt;
    vt.recordKey = 10;
    vt.vtTestResultKey = 4;
    vt.priVoltage = 7200;
    vt.secVoltage = 120.01;
    vt.targetBurden = 12.5;
    vt.fnkIsUsingMeasured = true;
    const QStringList vtColumns = I_DbRecord::baseColumns() + VtBurdenAndRatioMeasurement::columns();
    // The four base columns come first, so the record's own columns start at index 4, owner key in
    // front.
    QCOMPARE(vtColumns.mid(4, 4), (QStringList{"vtTestResultKey", "isComparator", "priVoltage", "secVoltage"}));
    const KeyValues vtStored = sqliteRoundTrip(vt.toKeyValue(), vtColumns);
    QCOMPARE(vtStored.value("targetBurden"), QStringLiteral("12.5"));
    QCOMPARE(VtBurdenAndRatioMeasurement(vtStored), vt);
    QCOMPARE(VtBurdenAndRatioMeasurement(vt.toJson()), vt);
}

void TestBurdenAndRatio::nanPoints()
{
    CtBurdenAndRatioMeasurement p;
    p.priCurrent = qQNaN();
    QCOMPARE(p.validate(false).errorCode, 0);
    // NaN differs from itself, so a record holding one is not even equal to itself. Equality
    // cannot serve to find out whether such a record has changed.
    QVERIFY(!(p == p));
    VtBurdenAndRatioMeasurement v;
    QVERIFY(v == VtBurdenAndRatioMeasurement());
    // A difference of 0.0000001 already makes two records unequal, so the comparison is not a
    // coarse one.
    v.rcf = 1.0000001;
    QVERIFY(v != VtBurdenAndRatioMeasurement());
}

void TestBurdenAndRatio::pointAtBurden()
{
    CtTestResult result;
    // With no points in the result, the lookup gives a default record.
    QCOMPARE(CtBurdenAndRatioMeasurement(result, 0.5), CtBurdenAndRatioMeasurement());
    for (const auto& [burden, key] : {std::pair<double, qint64>{0.1, 1}, {0.5, 2}, {0.5, 3}}) {
        CtBurdenAndRatioMeasurement p;
        p.targetBurden = burden;
        p.recordKey = key;
        result.burdenAndRatioMeasurements.append(p);
    }
    // Two points have a burden of 0.5, with keys 2 and 3; the first in the list wins.
    QCOMPARE(CtBurdenAndRatioMeasurement(result, 0.5).recordKey, qint64(2));
    QCOMPARE(CtBurdenAndRatioMeasurement(result, 0.1).recordKey, qint64(1));
    // No point has a burden of 0.3, and the last one in the list is returned, not a default
    // record. A caller that needs an exact match must compare targetBurden itself.
    QCOMPARE(CtBurdenAndRatioMeasurement(result, 0.3).recordKey, qint64(3));
}

KELM_TEST_GUILESS_MAIN(TestBurdenAndRatio)
#include "tst_burdenandratio.moc"
