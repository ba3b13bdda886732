/*
 * Checks what I_TestResult gives to a concrete result: validation, reading from JSON and from text
 * rows, the two written forms, equality and construction from a TestSetup. PlainResult adds
 * nothing but a table name, so the behaviour seen here is that of the base. A filled result also
 * passes through sqliteRoundTrip and must come back equal to the one written.
 */
#include "records/I_TestResult.h"
#include "support/SqliteRoundTrip.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// The smallest concrete result: the base's own forms and rules.
class PlainResult : public I_TestResult
{
public:
    PlainResult() = default;
    explicit PlainResult(const QJsonValue& v) : I_TestResult(v) {}
    explicit PlainResult(const KeyValues& row) : I_TestResult(row) {}
    explicit PlainResult(const TestSetup& setup) : I_TestResult(setup) {}
    // The name ends up in the validation text, as in "Invalid PlainResult entry".
    QString getTableName() const override { return QStringLiteral("PlainResult"); }
};

} // namespace

class TestTestResultBase : public QObject
{
    Q_OBJECT

private slots:
    void validation_data();
    void validation();
    void testTypeNames_data();
    void testTypeNames();
    void jsonReading();
    void rowReading();
    void rowRoundTripKeepsRawText();
    void equality();
    void fromSetup();
};

void TestTestResultBase::validation_data()
{
    QTest::addColumn<qint64>("recordKey");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("iteration");
    // The type is a plain int so that rows can hold values outside the enum, such as -1 and 24.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("checkKey");
    QTest::addColumn<QString>("message");
    QTest::newRow("default") << qint64(0) << 0 << 0 << -1 << false << "Unsupported test type!";
    // The default also has an unsupported type, but with key checking on the missing key is
    // reported first.
    QTest::newRow("default, key checked") << qint64(0) << 0 << 0 << -1 << true
                                          << "Invalid PlainResult entry - RecordKey should not be empty!";
    QTest::newRow("zero index and iteration") << qint64(0) << 0 << 0 << 0 << false << QString();
    QTest::newRow("negative index") << qint64(0) << -1 << 0 << 0 << false
                                    << "Index and iteration must be greater or equal to 0";
    QTest::newRow("negative iteration") << qint64(1) << 0 << -1 << 23 << true
                                        << "Index and iteration must be greater or equal to 0";
    // 23 is the highest type accepted; the next row shows 24 refused.
    QTest::newRow("last type") << qint64(1) << 2 << 3 << 23 << true << QString();
    QTest::newRow("type above range") << qint64(1) << 2 << 3 << 24 << true << "Unsupported test type!";
}

void TestTestResultBase::validation()
{
    QFETCH(qint64, recordKey);
    QFETCH(int, index);
    QFETCH(int, iteration);
    QFETCH(int, type);
    QFETCH(bool, checkKey);
    QFETCH(QString, message);
    PlainResult r;
    r.recordKey = recordKey;
    r.testIndex = index;
    r.testIteration = iteration;
    r.testType = TestSetup::TestType(type);
    const ErrorCodeString e = r.validate(checkKey);
    // A failure carries code 4, and success carries code 0 with an empty text.
    QCOMPARE(e.errorCode, message.isEmpty() ? 0 : 4);
    QCOMPARE(e.errorString, message);
}

void TestTestResultBase::testTypeNames_data()
{
    QTest::addColumn<QJsonValue>("json");
    QTest::addColumn<int>("type");
    QTest::newRow("exact name") << QJsonValue("CtRatio") << 8;
    QTest::newRow("last name") << QJsonValue("Ombrel3Demagnetization") << 23;
    QTest::newRow("other case") << QJsonValue("ctratio") << -1;
    // "Unknown" is what an unset type is written as, and it reads back as -1, so a default result
    // survives the trip.
    QTest::newRow("Unknown") << QJsonValue("Unknown") << -1;
    QTest::newRow("empty") << QJsonValue("") << -1;
    // 8 is the value of CtRatio, but a type is accepted by name and not by number.
    QTest::newRow("number") << QJsonValue(8) << -1;
}

void TestTestResultBase::testTypeNames()
{
    QFETCH(QJsonValue, json);
    QFETCH(int, type);
    const PlainResult fromJson(QJsonObject{{"testType", json}});
    QCOMPARE(int(fromJson.testType), type);
    // Row values are text, so the numeric case exists for JSON alone.
    if (json.isString()) {
        const PlainResult fromRow(KeyValues{{"testType", json.toString()}});
        QCOMPARE(int(fromRow.testType), type);
    }
}

void TestTestResultBase::jsonReading()
{
    // Fractions are cut towards zero: 3.9 gives 3 and -2.5 gives -2. The number 1 is no boolean,
    // so passed stays false, while the record key is read from text.
    const PlainResult r(QJsonObject{{"testIndex", 3.9}, {"testIteration", -2.5}, {"passed", 1},
                                    {"testError", "boom"}, {"recordKey", "5"}});
    QCOMPARE(r.testIndex, 3);
    QCOMPARE(r.testIteration, -2);
    QCOMPARE(r.passed, false);
    QCOMPARE(r.testError, QStringLiteral("boom"));
    QCOMPARE(r.recordKey, qint64(5));

    const QJsonObject json = PlainResult().toJson();
    QCOMPARE(json.value("testType"), QJsonValue("Unknown"));
    QCOMPARE(json.value("passed"), QJsonValue(false));
    QCOMPARE(json.value("testIndex"), QJsonValue(0));
    QCOMPARE(PlainResult().toKeyValue().value("testType"), QStringLiteral("Unknown"));
    // A JSON value that is not an object leaves the defaults.
    QCOMPARE(PlainResult(QJsonValue(QJsonArray{})), PlainResult());
}

void TestTestResultBase::rowReading()
{
    // In a row, passed is a number in text form and anything but zero is true. Text that is no
    // number gives 0, and a missing type gives -1.
    const PlainResult r(KeyValues{{"passed", "2"}, {"testIndex", "x"}, {"testIteration", "4"}});
    QCOMPARE(r.passed, true);
    QCOMPARE(r.testIndex, 0);
    QCOMPARE(r.testIteration, 4);
    QCOMPARE(int(r.testType), -1);
    QCOMPARE(PlainResult(KeyValues{{"passed", "0"}}).passed, false);
}

void TestTestResultBase::rowRoundTripKeepsRawText()
{
    PlainResult r;
    r.recordKey = 8;
    r.testIndex = 2;
    r.testIteration = 1;
    r.testType = TestSetup::VtVerification;
    r.passed = true;
    // The quotes and the semicolon would break or cut short an SQL statement that took the text in
    // unescaped.
    r.testError = QStringLiteral("Probe 'A' did not answer; retry");
    const KeyValues row = r.toKeyValue();
    // The row holds the message as it is, without SQL escaping.
    QCOMPARE(row.value("testError"), r.testError);
    QCOMPARE(row.value("passed"), QStringLiteral("1"));
    QCOMPARE(row.value("testType"), QStringLiteral("VtVerification"));
    const KeyValues stored = sqliteRoundTrip(row, I_TestResult::testResultColumns());
    QCOMPARE(stored, row);
    QVERIFY(PlainResult(stored) == r);
    QVERIFY(PlainResult(r.toJson()) == r);
    // String lists compare in order, so a moved column fails here as a missing one does.
    QCOMPARE(I_TestResult::testResultColumns(),
             (QStringList{"recordKey", "insertedBy", "insertedDateTime", "dirty", "testIndex", "testIteration",
                          "testType", "passed", "testError"}));
}

void TestTestResultBase::equality()
{
    PlainResult a;
    a.testType = TestSetup::MeterAccuracy;
    PlainResult b = a;
    QVERIFY(a == b);
    b.testError = QStringLiteral("x");
    QVERIFY(a != b);
    // b is taken afresh from a before each change, so a single member differs at a time; the
    // record key counts as well.
    b = a;
    b.recordKey = 1;
    QVERIFY(a != b);
    b = a;
    b.passed = true;
    QVERIFY(a != b);
}

void TestTestResultBase::fromSetup()
{
    TestSetup setup;
    setup.testIndex = 4;
    setup.testIterations = 3;
    setup.testType = TestSetup::CtBurden;
    setup.recordKey = 99;
    const PlainResult r(setup);
    QCOMPARE(r.testIndex, 4);
    // The number of iterations planned in the set-up becomes the iteration of the result. The
    // set-up's own key 99 is not taken over, so the new result starts without one.
    QCOMPARE(r.testIteration, 3);
    QCOMPARE(r.testType, TestSetup::CtBurden);
    QCOMPARE(r.recordKey, qint64(0));
    QCOMPARE(r.passed, false);
}

KELM_TEST_GUILESS_MAIN(TestTestResultBase)
#include "tst_testresultbase.moc"
