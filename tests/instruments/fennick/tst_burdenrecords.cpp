/*
 * Checks three value records through their JSON form and their derived answers: the electrical
 * quantities of a burden, the nested tut record, and the controller status that embeds it. Each
 * golden test parses a literal, builds the record, and demands that writing it back gives the same
 * object, so a key that is lost, added or renamed fails. The remaining tests feed partial or
 * mistyped objects, or set fields directly and query the tolerance, stability and state text. No
 * state passes between tests; the literals and helpers in the unnamed namespace are the shared
 * input.
 */
#include "instruments/fennick/BurdenCtrlStatus.h"
#include "instruments/fennick/BurdenCtrlTutInfo.h"
#include "instruments/fennick/FennickBurden.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <cmath>
#include <limits>

// QtTest runs the private slots as test cases. A slot whose name ends in _data is not a case
// itself: it fills the rows for the slot of the same name without the suffix, so the two must be
// renamed together.
class TestBurdenRecords : public QObject
{
    Q_OBJECT

private slots:
    void burdenGolden();
    void burdenDerived();
    void reactiveElement();
    void burdenMeasurementId_data();
    void burdenMeasurementId();
    void burdenEquality();
    void tutInfoRoundTrip();
    void statusGolden();
    void statusDefaults();
    void statusReadsPartially();
    void statusWidths();
    void tolerance_data();
    void tolerance();
    void stateText_data();
    void stateText();
    void stableAndAdjusting();
    void admittance();
};

namespace {

// The tolerance is relative for expected values above 1 in magnitude and absolute below that. For
// b = 20 it is 2e-8; for b = 2.65e-5 it stays 1e-9. The second argument must be the expected
// value, as it sets the scale.
bool near(double a, double b, double eps = 1e-9)
{
    return std::fabs(a - b) <= eps * std::max(1.0, std::fabs(b));
}

// The figures belong together (10 V, 2 A, 60 degrees) but the reactive ones are rounded to six
// decimals. They come back as written, which shows that reading takes the stored values and does
// not derive them again from voltage and current.
const QByteArray kBurdenGolden = R"({
    "voltage": 10.0, "current": 2.0, "impedancePhase": 60.0, "impedance": 5.0,
    "impedanceReal": 2.5, "impedanceReactive": 4.330127, "realPower": 10.0,
    "reactivePower": 17.320508, "apparentPower": 20.0, "pf": 0.5,
    "measurementId": "42"
})";

// Values sit at the edges of their types: tickCnt is the largest quint64, inductorIndex the
// largest quint16, and resistorIndex lies above the signed 32-bit limit of 2147483647. tickCnt is
// text because a JSON number held as a double is exact only up to 2^53. The temperatures are held
// as float, so they are multiples of 0.25, which survive the trip through float unchanged.
const QByteArray kStatusGolden = R"({
    "targetBurdenPolar": [0.5, 60.0],
    "compBurdenInstPolar": [0.49, 59.5],
    "compAdmitInstRect": [1.0, -1.7],
    "compBurdenAvgPolar": [0.51, 60.1],
    "compBurdenStdPolar": [0.001, 0.02],
    "compAdmitAvgRect": [0.98, -1.69],
    "compAdmitStdRect": [0.0, 0.0],
    "compBurdenAvgPolar_2": [0.52, 60.2],
    "compBurdenStdPolar_2": [0.002, 0.03],
    "compAdmitAvgRect_2": [0.97, -1.68],
    "compAdmitStdRect_2": [0.01, 0.02],
    "selfTestSenseOn": false,
    "upperTravel1SenseOn": true,
    "lowerTravel1SenseOn": false,
    "operatingMode": 1,
    "subState": 4,
    "tickCnt": "18446744073709551615",
    "boardRevLevel": 3,
    "lastErrCode": -12,
    "requestedTutIndex": 2,
    "activeTutIndex": 2,
    "selectedBurdenIndex": 5,
    "configuredBurdenIndex": 5,
    "resistorIndex": 4000000000,
    "inductorIndex": 65535,
    "compStatus": {"tutV": 1.5, "tutI": 5.0, "tutPh": 0.25, "refI": 5.0, "cctI": 0.01,
                   "vMainPh": -3.5, "useTightTol": true, "isInDemagMode": false,
                   "currentIsDetected": true, "stopAdjusting": false, "isCoreSaturated": false},
    "unitTooHot": false,
    "inStableState": true,
    "isB01Fixed": false,
    "currentConductance": 0.125,
    "temperature0": 25.5, "temperature1": 26.0, "temperature2": 27.25, "temperature3": 28.0,
    "temperature4": 29.0, "temperature5": 30.5, "temperature6": 31.0, "temperature7": 32.0
})";

// Builds a status in mode 1 with both angles at zero, so that the magnitudes in the first Complex
// component decide the tolerance. Everything else keeps its default, and tests set the flags they
// need afterwards. The index is narrowed to quint8, so callers should stay within 0 to 255.
BurdenCtrlStatus controller(int index, double target, double average)
{
    BurdenCtrlStatus s;
    s.operatingMode = 1;
    s.configuredBurdenIndex = static_cast<quint8>(index);
    s.targetBurdenPolar = Complex(target, 0.0);
    s.compBurdenAvgPolar = Complex(average, 0.0);
    return s;
}

} // namespace

void TestBurdenRecords::burdenGolden()
{
    const QJsonObject object = QJsonDocument::fromJson(kBurdenGolden).object();
    const FennickBurden b(object);
    QCOMPARE(b.impedanceReactive, 4.330127);
    QCOMPARE(b.measurementId, qint64(42));
    QCOMPARE(b.toJson(), object);
    QCOMPARE(FennickBurden(b.toJsonValue()), b);
    // A value that is not an object yields the default record instead of an error, so a caller
    // cannot tell bad input from an empty record by this constructor alone.
    QCOMPARE(FennickBurden(QJsonValue(QJsonArray{1})), FennickBurden());
}

// The three-argument constructor takes the phase in degrees and derives the rest. Here |Z| = 10 /
// 2 = 5, its parts are 5 cos 60 = 2.5 and 5 sin 60 = 4.33, the apparent power is 10 * 2 = 20, and
// the real and reactive powers are 20 cos 60 = 10 and 20 sin 60 = 17.32.
void TestBurdenRecords::burdenDerived()
{
    const FennickBurden b(10.0, 2.0, 60.0);
    QVERIFY(near(b.impedance, 5.0));
    QVERIFY(near(b.impedanceReal, 2.5));
    QVERIFY(near(b.impedanceReactive, 4.330127018922193));
    QVERIFY(near(b.realPower, 10.0));
    QVERIFY(near(b.reactivePower, 17.32050807568877));
    QVERIFY(near(b.apparentPower, 20.0));
    QVERIFY(near(b.pf, 0.5));
    QCOMPARE(b.measurementId, qint64(0));
    // Zero current is let through to the division, so the impedance becomes infinity. Code that
    // uses a derived burden has to expect a value that is not finite.
    QVERIFY(std::isinf(FennickBurden(1.0, 0.0, 0.0).impedance));
}

// The sign of the reactance selects the element: positive is an inductor, negative a capacitor,
// and the other getter returns zero. The expected values fix the frequency at 60 Hz: 37.699 / (2
// pi 60) = 0.1 H, and 1 / (2 pi 60 * 100) = 2.65e-5 F.
void TestBurdenRecords::reactiveElement()
{
    FennickBurden l;
    l.impedanceReactive = 37.699111843077515;
    QVERIFY(near(l.inductance(), 0.1));
    // Comparing with 0.0 leaves QCOMPARE's relative tolerance no room, so the getter has to return
    // exactly zero here.
    QCOMPARE(l.capacitance(), 0.0);

    FennickBurden c;
    c.impedanceReactive = -100.0;
    QCOMPARE(c.inductance(), 0.0);
    QVERIFY(near(c.capacitance(), 2.6525823848649224e-5));
}

void TestBurdenRecords::burdenMeasurementId_data()
{
    // The column names and types must agree with the QFETCH lines of the test; a mismatch shows up
    // when the test runs, not when it is compiled.
    QTest::addColumn<QJsonValue>("id");
    QTest::addColumn<qint64>("expected");
    // The id is read from text alone. A JSON number is skipped and the field stays 0, even though
    // 7 would fit.
    QTest::newRow("number ignored") << QJsonValue(7) << qint64(0);
    QTest::newRow("text") << QJsonValue("7") << qint64(7);
    QTest::newRow("not a number") << QJsonValue("seven") << qint64(0);
    QTest::newRow("beyond 32 bits") << QJsonValue("-1099511627776") << qint64(-1099511627776);
}

void TestBurdenRecords::burdenMeasurementId()
{
    QFETCH(QJsonValue, id);
    QFETCH(qint64, expected);
    const FennickBurden b(QJsonObject{{"measurementId", id}});
    QCOMPARE(b.measurementId, expected);
    // The id is written as text in each row, including the rows where it fell back to 0, so what
    // is written can be read again.
    QCOMPARE(b.toJson().value("measurementId"), QJsonValue(QString::number(expected)));
}

void TestBurdenRecords::burdenEquality()
{
    const FennickBurden a(QJsonDocument::fromJson(kBurdenGolden).object());
    FennickBurden b = a;
    QCOMPARE(b, a);
    b.measurementId = 43;
    QVERIFY(b != a);
    // A NaN in one field makes two otherwise equal records differ, as the fields are compared with
    // floating-point rules. Change detection based on == would therefore report a change each time
    // while a NaN is present.
    FennickBurden n1 = a, n2 = a;
    n1.pf = n2.pf = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(!(n1 == n2));
}

void TestBurdenRecords::tutInfoRoundTrip()
{
    // Four of the five flags have the opposite value to those in kStatusGolden's compStatus, so
    // between the two tests a reader that ignored one of these four would be caught.
    const QJsonObject object{{"tutV", 1.5},         {"tutI", 5.0},           {"tutPh", 0.25},
                             {"refI", 5.0},         {"cctI", 0.01},          {"vMainPh", -3.5},
                             {"useTightTol", true}, {"isInDemagMode", true}, {"currentIsDetected", false},
                             {"stopAdjusting", true}, {"isCoreSaturated", true}};
    const BurdenCtrlTutInfo info = BurdenCtrlTutInfo::fromJson(object);
    QCOMPARE(info.tutPh, 0.25);
    QVERIFY(info.isCoreSaturated);
    QCOMPARE(info.toJson(), object);
    QCOMPARE(BurdenCtrlTutInfo(info.toJsonValue()), info);

    // Wrong types are skipped; a non-object gives the default record.
    const BurdenCtrlTutInfo mistyped = BurdenCtrlTutInfo::fromJson(
        QJsonObject{{"tutV", "1.5"}, {"useTightTol", 1}});
    QCOMPARE(mistyped, BurdenCtrlTutInfo());
    QCOMPARE(BurdenCtrlTutInfo::fromJson(QJsonValue(3)), BurdenCtrlTutInfo());
    // A default record still writes its eleven keys, so readers of the JSON need not handle
    // missing ones.
    QCOMPARE(BurdenCtrlTutInfo().toJson().size(), 11);
}

void TestBurdenRecords::statusGolden()
{
    const QJsonObject object = QJsonDocument::fromJson(kStatusGolden).object();
    const BurdenCtrlStatus s(object);
    // The second average differs from the first (0.51, 60.1) in both parts, which exposes a mix-up
    // between the plain fields and their _2 partners.
    QCOMPARE(s.compBurdenAvgPolar_2, Complex(0.52, 60.2));
    QCOMPARE(s.tickCnt, std::numeric_limits<quint64>::max());
    QCOMPARE(s.lastErrCode, -12);
    QCOMPARE(s.resistorIndex, quint32(4000000000u));
    QCOMPARE(s.inductorIndex, quint16(65535));
    QCOMPARE(s.compStatus.vMainPh, -3.5);
    QVERIFY(s.compStatus.useTightTol);
    QCOMPARE(s.temperature2, 27.25f);
    QCOMPARE(s.toJson(), object);
    QCOMPARE(s.toJson().value("tickCnt"), QJsonValue("18446744073709551615"));
    QCOMPARE(BurdenCtrlStatus(s.toJsonValue()), s);
}

void TestBurdenRecords::statusDefaults()
{
    const BurdenCtrlStatus s;
    // The starting temperature of -300 lies below absolute zero, so it cannot be mistaken for a
    // real reading.
    QCOMPARE(s.temperature0, -300.0f);
    QCOMPARE(s.temperature7, -300.0f);
    // Fields that were never filled take part in the check like the others. A status without
    // readings therefore counts as below 0 degrees, and a true result does not prove that a sensor
    // has reported.
    QVERIFY(s.allTemperaturesBelow(0.0f));
    QVERIFY(!s.anyTemperatureAbove(0.0f));
    // Strict comparisons.
    QVERIFY(!s.allTemperaturesBelow(-300.0f));
    QVERIFY(!s.anyTemperatureAbove(-300.0f));
    QCOMPARE(BurdenCtrlStatus(QJsonValue("x")), s);

    const QJsonObject written = s.toJson();
    // The count treats the nested compStatus as one key. A new field in the status changes this
    // number and also needs an entry in kStatusGolden, or the round trip there fails.
    QCOMPARE(written.size(), 38);
    QCOMPARE(written.value("targetBurdenPolar"), QJsonValue(QJsonArray{0.0, 0.0}));
    QCOMPARE(written.value("tickCnt"), QJsonValue("0"));
    QCOMPARE(written.value("compStatus").toObject(), BurdenCtrlTutInfo().toJson());
}

// Fields are judged one by one, so a bad value leaves its own field at the default and does not
// stop the rest from loading.
void TestBurdenRecords::statusReadsPartially()
{
    BurdenCtrlStatus s(QJsonObject{{"temperature0", 40.0},
                                   {"compStatus", QJsonObject()},
                                   {"targetBurdenPolar", QJsonArray{1.0, 2.0, 3.0}},
                                   {"compBurdenAvgPolar", QJsonArray{"a", 2.0}},
                                   {"tickCnt", 12},
                                   {"unitTooHot", "true"}});
    QCOMPARE(s.temperature0, 40.0f);
    QCOMPARE(s.temperature3, -300.0f);
    QCOMPARE(s.compStatus, BurdenCtrlTutInfo());
    // A pair must have exactly two elements. With three, the whole array is refused, and the first
    // two are not used.
    QCOMPARE(s.targetBurdenPolar, Complex());
    // When the length is right, an element of the wrong type becomes 0 on its own and its
    // neighbour is kept.
    QCOMPARE(s.compBurdenAvgPolar, Complex(0.0, 2.0));
    QCOMPARE(s.tickCnt, quint64(0));
    QVERIFY(!s.unitTooHot);
    QVERIFY(s.anyTemperatureAbove(39.0f));
    // The limit equals temperature0 exactly, and the comparison is strict, so 40 is not below 40.
    QVERIFY(!s.allTemperaturesBelow(40.0f));
}

// Numbers outside the range of a field are not clamped: the fraction is dropped and the low bits
// are kept. So 257.9 becomes 257 and then 257 - 256 = 1, -1 becomes 255, 65537 becomes 1, and
// 4294967297 = 2^32 + 1 becomes 1.
void TestBurdenRecords::statusWidths()
{
    const BurdenCtrlStatus s(QJsonObject{{"operatingMode", 257.9},
                                         {"configuredBurdenIndex", -1},
                                         {"inductorIndex", 65537},
                                         {"lastErrCode", 4294967297.0}});
    QCOMPARE(s.operatingMode, quint8(1));
    QCOMPARE(s.configuredBurdenIndex, quint8(255));
    QCOMPARE(s.inductorIndex, quint16(1));
    QCOMPARE(s.lastErrCode, 1);
}

void TestBurdenRecords::tolerance_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("tight");
    QTest::addColumn<bool>("b01Fixed");
    QTest::addColumn<double>("target");
    QTest::addColumn<double>("average");
    QTest::addColumn<bool>("inTolerance");

    // The deviation is a signed percentage of the target: (11 - 10) / 10 is 10 percent. The limit
    // itself still passes.
    QTest::newRow("i=2 deviation 10, limit 10") << 2 << false << false << 10.0 << 11.0 << true;
    // The tight flag halves the limit for this index from 10 to 5, so the same 10 percent now
    // fails.
    QTest::newRow("i=2 tight, limit 5") << 2 << true << false << 10.0 << 11.0 << false;
    QTest::newRow("i=5 limit 5") << 5 << false << false << 10.0 << 11.0 << false;
    QTest::newRow("i=5 deviation 4") << 5 << false << false << 10.0 << 10.4 << true;
    // Only the band from the target upward is accepted. An average 1 percent too low fails,
    // although 4 percent too high passes in the row above.
    QTest::newRow("i=5 below target") << 5 << false << false << 10.0 << 9.9 << false;
    QTest::newRow("i=5 exact target") << 5 << false << false << 10.0 << 10.0 << true;
    QTest::newRow("i=5 negative magnitudes") << 5 << false << false << -10.0 << -10.4 << true;
    // With a zero target no percentage exists, and the result is false even though target and
    // average are equal.
    QTest::newRow("i=5 zero target") << 5 << false << false << 0.0 << 0.0 << false;
    QTest::newRow("i=0 external") << 0 << false << false << 10.0 << 50.0 << true;
    QTest::newRow("i=1 fixed") << 1 << false << false << 10.0 << 50.0 << true;
    QTest::newRow("i=12") << 12 << false << false << 10.0 << 1.0 << true;
    QTest::newRow("i=14") << 14 << false << false << 10.0 << 1.0 << true;
    // Index 13 is external by isExternalIndex(), yet unlike 0, 12 and 14 it is not accepted
    // outright: 6 percent fails its 5 percent limit.
    QTest::newRow("i=13 decided by deviation") << 13 << false << false << 10.0 << 10.6 << false;
    QTest::newRow("i=13 within 5") << 13 << false << false << 10.0 << 10.4 << true;
    // The fixed flag makes index 3 pass whatever the average is, here five times the target.
    // Without the flag, the next row is judged by its 9 percent deviation.
    QTest::newRow("i=3 fixed B-0.1") << 3 << false << true << 10.0 << 50.0 << true;
    QTest::newRow("i=3 not fixed") << 3 << false << false << 10.0 << 10.9 << true;
    QTest::newRow("i=4 limit 10") << 4 << false << false << 10.0 << 10.9 << true;
}

void TestBurdenRecords::tolerance()
{
    QFETCH(int, index);
    QFETCH(bool, tight);
    QFETCH(bool, b01Fixed);
    QFETCH(double, target);
    QFETCH(double, average);
    QFETCH(bool, inTolerance);
    BurdenCtrlStatus s = controller(index, target, average);
    s.compStatus.useTightTol = tight;
    s.isB01Fixed = b01Fixed;
    QCOMPARE(s.isInTolerance(), inTolerance);
}

void TestBurdenRecords::stateText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("average");
    QTest::addColumn<bool>("stable");
    QTest::addColumn<bool>("hold");
    QTest::addColumn<QString>("text");

    // The target is 10 throughout and index 5 has a 5 percent limit, so 10.4 is in tolerance while
    // 10.6 and 9.9 are not. The rows then combine that verdict with the stable and hold flags.
    QTest::newRow("in tolerance, stable") << 1 << 5 << 10.4 << true << false << "IN TOLERANCE (STABLE)";
    QTest::newRow("out, stable") << 1 << 5 << 10.6 << true << false << "OUT OF TOLERANCE";
    QTest::newRow("below, stable") << 1 << 5 << 9.9 << true << false << "OUT OF TOLERANCE";
    QTest::newRow("below, unstable") << 1 << 5 << 9.9 << false << false << "ADJUSTING";
    QTest::newRow("in tolerance, adjusting") << 1 << 5 << 10.4 << false << false
                                             << "IN TOLERANCE (ADJUSTING)";
    QTest::newRow("in tolerance, hold") << 1 << 5 << 10.4 << true << true << "IN TOLERANCE (HOLD)";
    // Hold outranks the verdict: the same input without hold reads OUT OF TOLERANCE two groups of
    // rows earlier.
    QTest::newRow("out, hold") << 1 << 5 << 10.6 << true << true << "HOLD";
    // A fixed index gives its own text in mode 1 before tolerance is looked at, hence the average
    // of 99.
    QTest::newRow("fixed") << 1 << 1 << 99.0 << false << false << "FIXED";
    QTest::newRow("external mode") << 0 << 0 << 10.0 << false << false << "EXTERNAL MODE";
    QTest::newRow("external mode 13") << 0 << 13 << 10.0 << false << false << "EXTERNAL MODE";
    QTest::newRow("passive mode") << 0 << 7 << 10.0 << false << false << "PASSIVE MODE";
    // In the two calibration modes the mode alone chooses the text. Stable and hold are both set
    // here to show that neither shows through.
    QTest::newRow("cal inductors") << 3 << 1 << 10.0 << true << true << "CAL MODE: INDUCTORS";
    QTest::newRow("cal resistors") << 2 << 0 << 10.0 << true << true << "CAL MODE: RESISTORS";
    // Another mode: the index decides alone for external indices.
    QTest::newRow("mode 4, i=12") << 4 << 12 << 1.0 << false << false << "IN TOLERANCE (STABLE)";
    // Outside mode 1 an average in tolerance and a set stable flag are not enough: this ordinary
    // index still reads ADJUSTING.
    QTest::newRow("mode 4, i=5") << 4 << 5 << 10.4 << true << false << "ADJUSTING";
}

void TestBurdenRecords::stateText()
{
    QFETCH(int, mode);
    QFETCH(int, index);
    QFETCH(double, average);
    QFETCH(bool, stable);
    QFETCH(bool, hold);
    QFETCH(QString, text);
    BurdenCtrlStatus s = controller(index, 10.0, average);
    s.operatingMode = static_cast<quint8>(mode);
    s.inStableState = stable;
    s.compStatus.stopAdjusting = hold;
    QCOMPARE(s.stateText(), text);
}

// isStable() and isAdjusting() are not opposites. The cases cover a fixed index 3, an external
// index, an idle controller for which both are false, and index 1.
void TestBurdenRecords::stableAndAdjusting()
{
    BurdenCtrlStatus s = controller(3, 10.0, 10.0);
    s.isB01Fixed = true;
    s.inStableState = true;
    // With the fixed flag set, index 3 also depends on the lower travel switch. inStableState is
    // true in both halves, and it is the switch that turns adjusting into stable.
    s.lowerTravel1SenseOn = false;
    QVERIFY(!s.isStable());
    QVERIFY(s.isAdjusting());
    s.lowerTravel1SenseOn = true;
    QVERIFY(s.isStable());
    QVERIFY(!s.isAdjusting());
    QCOMPARE(s.stateText(), QStringLiteral("FIXED"));

    BurdenCtrlStatus ext = controller(13, 10.0, 10.0);
    ext.operatingMode = 0;
    // inStableState was not set for this record; mode 0 with an external index is stable by
    // itself.
    QVERIFY(ext.isStable());
    QVERIFY(!ext.isAdjusting());
    QVERIFY(ext.isExternalIndex());
    QVERIFY(!ext.isIndexOneOrTwo());

    BurdenCtrlStatus idle = controller(5, 10.0, 10.0);
    idle.operatingMode = 0;
    idle.inStableState = true;
    QVERIFY(!idle.isStable());
    QVERIFY(!idle.isAdjusting());
    QVERIFY(!idle.isExternalIndex());

    BurdenCtrlStatus one = controller(1, 10.0, 10.0);
    QVERIFY(one.isStable());
    QVERIFY(!one.isAdjusting());
    QVERIFY(one.isIndexOneOrTwo());
    one.configuredBurdenIndex = 2;
    QVERIFY(one.isIndexOneOrTwo());
}

// The admittance is the reciprocal of the impedance, so the magnitude is inverted and the angle
// changes sign. For 5 at 60 degrees that is 0.2 at -60 degrees: 0.2 cos 60 = 0.1 and -0.2 sin 60 =
// -0.1732.
void TestBurdenRecords::admittance()
{
    const Complex y = BurdenCtrlStatus::polarImpedanceToRectAdmittance(Complex(5.0, 60.0));
    QVERIFY(near(y.real, 0.1));
    QVERIFY(near(y.imag, -0.17320508075688773));
    const Complex r = BurdenCtrlStatus::polarImpedanceToRectAdmittance(Complex(2.0, 0.0));
    QCOMPARE(r.real, 0.5);
    // This equality also holds for -0.0, which negating a zero angle or its sine can produce.
    QVERIFY(r.imag == 0.0);
}

KELM_TEST_GUILESS_MAIN(TestBurdenRecords)
#include "tst_burdenrecords.moc"
