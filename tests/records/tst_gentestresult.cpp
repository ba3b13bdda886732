/*
 * Checks a holder that owns one result object, picks its class from the test type, and forwards
 * accessors to it. The tests build holders from a type, JSON, a set-up or a concrete result, and
 * confirm the held class by its dynamic type. Where a type has no class here, the holder logs a
 * warning and falls back to a meter result of type MeterDrive. Copying, moving and comparing are
 * then tested on the owned object.
 */
#include "records/GenTestResult.h"
#include "support/TestMain.h"

#include <QtTest>

namespace {

// Start of the warnings from the JSON constructor; the full text must match exactly for
// ignoreMessage() to accept it.
const char* const kJsonCtor = "GenTestResult::GenTestResult(const QJsonValue&)";

// Asks the object itself and not the holder's isMeterTest() family, so those can be checked
// against it. An empty holder gives an empty string, because dynamic_cast of a null pointer yields
// null.
QString heldClass(const GenTestResult& g)
{
    const I_TestResult* held = g.heldResult();
    if (dynamic_cast<const MeterTestResult*>(held))
        return QStringLiteral("Meter");
    if (dynamic_cast<const CtTestResult*>(held))
        return QStringLiteral("Ct");
    if (dynamic_cast<const VtTestResult*>(held))
        return QStringLiteral("Vt");
    if (dynamic_cast<const SiteScanTestResult*>(held))
        return QStringLiteral("SiteScan");
    return QString();
}

} // namespace

class TestGenTestResult : public QObject
{
    Q_OBJECT

private slots:
    void defaultHolder();
    void classByType_data();
    void classByType();
    void fromJson_data();
    void fromJson();
    void fromSetup();
    void accessorsReachTheHeldClass();
    void copyAndMove();
    void equality_data();
    void equality();
    void foreignTypeInMeterResultIsSafe();
};

// A default holder is not empty: it already owns a MeterDrive result, so accessors have an object
// to work on.
void TestGenTestResult::defaultHolder()
{
    const GenTestResult g;
    QCOMPARE(heldClass(g), QStringLiteral("Meter"));
    QCOMPARE(g.testType(), TestSetup::MeterDrive);
    QVERIFY(g.isMeterTest());
    QVERIFY(!g.hasMetrologyResult());
    QCOMPARE(g.toJsonValue().toObject().value("testType"), QJsonValue("MeterDrive"));
}

// heldType is the type found afterwards. It differs from the requested one only where the holder
// falls back, and is then 1, MeterDrive: asking for 6 gives 1.
void TestGenTestResult::classByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expectedClass");
    QTest::addColumn<int>("heldType");
    for (int t = 0; t <= 5; ++t)
        QTest::newRow(qPrintable(QString::number(t))) << t << "Meter" << t;
    QTest::newRow("readings") << 6 << "Meter" << 1;
    for (int t : {7, 8, 9, 10, 11, 12, 22, 23})
        QTest::newRow(qPrintable(QString::number(t))) << t << "Ct" << t;
    QTest::newRow("13") << 13 << "Vt" << 13;
    QTest::newRow("14") << 14 << "Vt" << 14;
    QTest::newRow("15") << 15 << "SiteScan" << 15;
    QTest::newRow("16") << 16 << "SiteScan" << 16;
    // Types with no class here, along with the values -1 and 24, all end in the fallback.
    for (int t : {17, 18, 19, 20, 21, -1, 24})
        QTest::newRow(qPrintable(QString::number(t))) << t << "Meter" << 1;
}

void TestGenTestResult::classByType()
{
    QFETCH(int, type);
    QFETCH(QString, expectedClass);
    QFETCH(int, heldType);
    // A request for 1 that yields 1 is genuine and expects no warning; a request for 6 that yields
    // 1 does.
    const bool placeholder = heldType != type;
    if (placeholder)
        QTest::ignoreMessage(QtWarningMsg, "GenTestResult::GenTestResult(TestSetup::TestType) Unknown test type");
    // The braces matter: with parentheses this line would declare a function with a parameter
    // named type, not an object.
    const GenTestResult byType{TestSetup::TestType(type)};
    QCOMPARE(heldClass(byType), expectedClass);
    QCOMPARE(int(byType.testType()), heldType);

    // Its JSON reads back into a holder of the same class.
    const GenTestResult back(byType.toJsonValue());
    // The JSON carries the held type, so a fallback returns as type 1 and not as the type first
    // asked for.
    QCOMPARE(heldClass(back), expectedClass);
    QCOMPARE(int(back.testType()), heldType);

    QCOMPARE(byType.isMeterTest(), expectedClass == "Meter");
    QCOMPARE(byType.isCtTest(), expectedClass == "Ct");
    QCOMPARE(byType.isVtTest(), expectedClass == "Vt");
    QCOMPARE(byType.isSiteScanTest(), expectedClass == "SiteScan");
}

// With an unusable type the common fields are still read, so index 3 and tag "G" survive the
// fallback. The number 5 is not accepted in place of a type name, and an array yields only
// defaults with a different warning.
void TestGenTestResult::fromJson_data()
{
    QTest::addColumn<QJsonValue>("json");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<int>("testIndex");
    QTest::addColumn<QString>("tag");
    QTest::newRow("evse type") << QJsonValue(QJsonObject{{"testType", "EvseGfci"}, {"testIndex", 3}, {"tag", "G"}})
                               << "Unknown test type" << 3 << "G";
    QTest::newRow("readings") << QJsonValue(QJsonObject{{"testType", "MeterReadings"}, {"testIndex", 2}})
                              << "Unknown test type" << 2 << "";
    QTest::newRow("no type") << QJsonValue(QJsonObject{{"testIndex", 4}}) << "Unknown test type" << 4 << "";
    QTest::newRow("numeric type") << QJsonValue(QJsonObject{{"testType", 5}}) << "Unknown test type" << 0 << "";
    QTest::newRow("array") << QJsonValue(QJsonArray{1}) << "Not a jsonObj" << 0 << "";
}

void TestGenTestResult::fromJson()
{
    QFETCH(QJsonValue, json);
    QFETCH(QString, warning);
    QFETCH(int, testIndex);
    QFETCH(QString, tag);
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("%1 %2").arg(kJsonCtor, warning)));
    const GenTestResult g(json);
    QCOMPARE(heldClass(g), QStringLiteral("Meter"));
    QCOMPARE(g.testType(), TestSetup::MeterDrive);
    QCOMPARE(g.testIndex(), testIndex);
    QCOMPARE(g.tag(), tag);
}

// One set-up is reused for all three holders, so mtTag is still "FL" when the last one is built.
// testIterations arrives as the result's testIteration.
void TestGenTestResult::fromSetup()
{
    TestSetup setup;
    setup.testType = TestSetup::MeterAccuracy;
    setup.mtTag = QStringLiteral("FL");
    setup.testIterations = 3;
    const GenTestResult meter(setup);
    QCOMPARE(meter.tag(), QStringLiteral("FL"));
    QCOMPARE(meter.testIteration(), 3);

    setup.testType = TestSetup::Ombrel3RatioAndBurden;
    setup.xfrmTargetBurden = QStringLiteral("B-0.5");
    setup.phase = 2;
    const GenTestResult ct(setup);
    QCOMPARE(heldClass(ct), QStringLiteral("Ct"));
    QCOMPARE(ct.phase(), quint8(2));
    // The static_cast is valid only because the class was confirmed above; QCOMPARE leaves the
    // slot on a mismatch.
    QCOMPARE(static_cast<const CtTestResult*>(ct.heldResult())->testBurden, QStringLiteral("B-0.5"));

    setup.testType = TestSetup::EvseSimulation;
    QTest::ignoreMessage(QtWarningMsg, "GenTestResult::GenTestResult(const TestSetup&) Unknown test type");
    const GenTestResult evse(setup);
    QCOMPARE(evse.testType(), TestSetup::MeterDrive);
    QCOMPARE(evse.tag(), QStringLiteral("FL")); // built by the meter result from the same set-up
}

// An accessor for a field that the held class or type does not use returns a default, so callers
// can ask without checking the type first.
void TestGenTestResult::accessorsReachTheHeldClass()
{
    QJsonArray channels;
    // Given as 3, 1, 2, the channels must come back sorted, with number 1 in front.
    for (int n : {3, 1, 2})
        channels.append(QJsonObject{{"channelNumber", n}, {"channelType", "Voltage"}});
    const GenTestResult scan(QJsonObject{{"testType", "SiteScanPlus"},
                                         {"chanResults", channels},
                                         {"meterStationSequenceResultKey", "44"},
                                         {"metrologyResult", QJsonObject{{"pulses", 8}}}});
    QCOMPARE(scan.chanResults().size(), 3);
    QCOMPARE(scan.chanResults().at(0).channelNumber, 1);
    QVERIFY(scan.burdenAndRatioMeasurements().isEmpty());
    QCOMPARE(scan.meterStationSequenceResultKey(), qint64(44));
    QCOMPARE(scan.metrologyResult().pulses, 8);
    QVERIFY(scan.hasMetrologyResult());

    const GenTestResult vt{TestSetup::VtRatioAndBurden};
    QCOMPARE(vt.meterSequenceResultKey(), qint64(0));
    QCOMPARE(vt.accClassMultiplier(), 0.0); // the holder's own default, not the VT result's 1.0

    // Both fields are filled, but the holder reports only what the type uses: seconds for
    // MeterDrive, pulses for MeterAccuracy. The other reads as 0 although the object stores it.
    MeterTestResult drive;
    drive.testType = TestSetup::MeterDrive;
    drive.pulses = 12;
    drive.seconds = 4.5;
    drive.metrologyResult.pulses = 3;
    const GenTestResult driveHolder(drive);
    QCOMPARE(driveHolder.pulses(), 0);
    QCOMPARE(driveHolder.seconds(), 4.5);
    QCOMPARE(driveHolder.metrologyResult().pulses, 3);
    MeterTestResult accuracy = drive;
    accuracy.testType = TestSetup::MeterAccuracy;
    const GenTestResult accuracyHolder(accuracy);
    QCOMPARE(accuracyHolder.pulses(), 12);
    QCOMPARE(accuracyHolder.seconds(), 0.0);

    CtTestResult ratio;
    ratio.testType = TestSetup::CtRatio;
    ratio.accClassMultiplier = 2;
    ratio.phase = 1;
    ratio.burdenAndRatioMeasurements.append(CtBurdenAndRatioMeasurement());
    GenTestResult ratioHolder(ratio);
    QVERIFY(ratioHolder.isRatioTest());
    QVERIFY(!ratioHolder.isBurdenTest());
    QCOMPARE(ratioHolder.accClassMultiplier(), 2.0);
    QCOMPARE(ratioHolder.burdenAndRatioMeasurements().size(), 1);
    QCOMPARE(ratioHolder.phase(), quint8(1));
    QCOMPARE(ratioHolder.millisiemens(), 0.0);
    QVERIFY(ratioHolder.measuredCurrent().isEmpty());
    // On a non-const holder the accessor returns a reference into the held object, so this
    // assignment changes the result itself.
    ratioHolder.testIndex() = 9;
    QCOMPARE(ratioHolder.heldResult()->testIndex, 9);
}

void TestGenTestResult::copyAndMove()
{
    CtTestResult ct;
    ct.testType = TestSetup::CtAdmittance;
    ct.millisiemens = 1.5;
    const GenTestResult original(ct);
    GenTestResult copy = original;
    QVERIFY(copy == original);
    // A copy owns a separate object; with a shared one, setting passed on the copy would change
    // the original too.
    QVERIFY(copy.heldResult() != original.heldResult());
    copy.passed() = true;
    QCOMPARE(original.passed(), false);

    GenTestResult moved = std::move(copy);
    // Moving hands over the object and leaves the source with a null pointer. Such a holder can
    // still be assigned to, as the next copy shows.
    QVERIFY(copy.heldResult() == nullptr);
    QCOMPARE(moved.millisiemens(), 1.5);
    copy = original;
    QCOMPARE(copy.millisiemens(), 1.5);
    // Self-assignment by copy must keep the value, so the held object may not be released before
    // it has been duplicated. The self-move below must likewise not end with a null pointer.
    const GenTestResult& alias = copy;
    copy = alias;
    QCOMPARE(copy.millisiemens(), 1.5);
    GenTestResult& same = moved;
    moved = std::move(same);
    QVERIFY(moved.heldResult() != nullptr);
}

void TestGenTestResult::equality_data()
{
    QTest::addColumn<int>("type");
    for (int t : {0, 5, 7, 11, 12, 13, 14, 15, 22, 23})
        QTest::newRow(qPrintable(testTypeToString(TestSetup::TestType(t)))) << t;
}

void TestGenTestResult::equality()
{
    QFETCH(int, type);
    const GenTestResult a{TestSetup::TestType(type)};
    const GenTestResult b{TestSetup::TestType(type)};
    QVERIFY(a == b);
    QVERIFY(a == a);
    GenTestResult c = b;
    c.testError() = QStringLiteral("differs");
    QVERIFY(a != c);
    // Picks a different type for every row: 0, or 2 when the row itself is 0. Type 5 against 0
    // compares two meter results, so a match of class alone is not enough.
    const GenTestResult other{TestSetup::TestType(type == 0 ? 2 : 0)};
    QVERIFY(a != other);
}

// A meter result may carry a CT type. Accessors must go by the real class of the object, since
// casting by type would treat a meter result as a CtTestResult.
void TestGenTestResult::foreignTypeInMeterResultIsSafe()
{
    MeterTestResult odd;
    odd.testType = TestSetup::CtRatio;
    const GenTestResult g(odd);
    QCOMPARE(g.accClassMultiplier(), 0.0);
    QVERIFY(g.burdenAndRatioMeasurements().isEmpty());
    // Copying, by contrast, chooses by type. CtRatio does not fit the held meter class, so the
    // copy falls back to MeterDrive with a warning and differs from its source.
    QTest::ignoreMessage(QtWarningMsg, "GenTestResult::GenTestResult(const GenTestResult&) Unknown test type");
    const GenTestResult copy = g;
    QCOMPARE(copy.testType(), TestSetup::MeterDrive);
    QCOMPARE(heldClass(copy), QStringLiteral("Meter"));
}

KELM_TEST_GUILESS_MAIN(TestGenTestResult)
#include "tst_gentestresult.moc"
