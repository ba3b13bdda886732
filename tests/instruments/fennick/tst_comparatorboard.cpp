/*
 * Checks the records of the comparator board: its status with three nested signal results, the
 * temperature set, and the relay status with its bit mask. Golden literals go from JSON to record
 * and back and must come out identical, while the data-driven tests pin down what happens to
 * arrays and numbers of the wrong shape. The small query methods are then tried on fields that the
 * tests set directly. The fallbacks differ between records: the board's temperatures start at
 * -300, those of the temperature set at -273.15, and a malformed array there gives zeros.
 */
#include "instruments/fennick/CompCtrlStatus.h"
#include "instruments/fennick/CompSignalResults.h"
#include "instruments/fennick/FennickTemperatures.h"
#include "instruments/fennick/RelayCtrlStatus.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <limits>

class TestComparatorBoard : public QObject
{
    Q_OBJECT

private slots:
    void compGolden();
    void compDefaults();
    void errQueue_data();
    void errQueue();
    void tickCount();
    void boardRevLevelKeepsLowBits();
    void errCodeSet_data();
    void errCodeSet();
    void signalResults();
    void temperaturesGolden();
    void temperaturesArrays_data();
    void temperaturesArrays();
    void temperatureLimits();
    void relayBits();
    void relayJson();
};

namespace {

// The signal results and temperatures are stored as float, so the literal uses fractions such as
// 0.0625 and 0.015625 that float holds exactly. A value like 0.1 would come back slightly changed
// and break the comparison. The queue elements are all different, so a shifted or repeated one is
// noticed.
const QByteArray kCompGolden = R"({
    "mainAmpEnabled": true, "secAmpEnabled": false, "senseRlyEnabled": true,
    "compRlyEnabled": false, "clipPlusSenseOn": false, "clipMinusSenseOn": true,
    "mainAmpErrSenseOn": false, "secAmpErrSenseOn": true,
    "senseVoltResults": {"dc": 0.5, "acRms": 1.25, "rmsFund": 1.0, "phase": -90.0,
                         "acRmsHighFreq": 0.0625, "thd": 0.015625},
    "compCurrResults": {"dc": 0.0, "acRms": 5.0, "rmsFund": 5.0, "phase": 0.0,
                        "acRmsHighFreq": 0.0, "thd": 0.0},
    "compVoltResults": {"dc": 0.0, "acRms": 0.0, "rmsFund": 0.0, "phase": 0.0,
                        "acRmsHighFreq": 0.0, "thd": 0.0},
    "temperature1": 41.5, "temperature2": 42.25,
    "operatingMode": 3, "subState": 7, "tickCnt": "1099511627776",
    "boardRevLevel": 2, "lastErrCode": 12104, "intErrCode": -3, "intErrRetry": 2,
    "errQueue": [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20],
    "isOverheating": true
})";

// Gives 1 to n and not zeros, so kept elements can be told from the filler zeros.
QJsonArray numbers(int n)
{
    QJsonArray a;
    for (int i = 1; i <= n; ++i)
        a.append(i);
    return a;
}

} // namespace

void TestComparatorBoard::compGolden()
{
    const QJsonObject object = QJsonDocument::fromJson(kCompGolden).object();
    const CompCtrlStatus s(object);
    QVERIFY(s.clipMinusSenseOn);
    QCOMPARE(s.senseVoltResults.phase, -90.0f);
    QCOMPARE(s.compCurrResults.acRms, 5.0f);
    QCOMPARE(s.temperature2, 42.25f);
    QCOMPARE(s.tickCnt, quint64(1) << 40);
    QCOMPARE(s.errQueue[19], 20);
    QVERIFY(s.isLastErrCodeInSet());
    QCOMPARE(s.toJson(), object);
    QCOMPARE(CompCtrlStatus(s.toJsonValue()), s);
    CompCtrlStatus other = s;
    // Element 7 held 8. Changing this single entry shows that equality looks into the queue.
    other.errQueue[7] = 0;
    QVERIFY(other != s);
}

void TestComparatorBoard::compDefaults()
{
    // The braces matter: with round brackets this line would declare a function instead of a
    // variable.
    const CompCtrlStatus s{QJsonValue(QJsonObject())};
    QCOMPARE(s, CompCtrlStatus());
    QVERIFY(!s.mainAmpEnabled && !s.secAmpErrSenseOn && !s.isOverheating);
    QCOMPARE(s.temperature1, -300.0f);
    QCOMPARE(s.temperature2, -300.0f);
    QCOMPARE(s.tickCnt, quint64(0));
    for (int v : s.errQueue)
        QCOMPARE(v, 0);
    const QJsonObject written = s.toJson();
    // Each nested result counts as one key. The queue is also one key and is written at its full
    // length of 20 even when it holds nothing but zeros.
    QCOMPARE(written.size(), 22);
    QCOMPARE(written.value("errQueue").toArray().size(), 20);
    QCOMPARE(written.value("tickCnt"), QJsonValue("0"));
    QCOMPARE(written.value("senseVoltResults").toObject().size(), 6);
    QCOMPARE(CompCtrlStatus(QJsonValue(5)), s);
}

void TestComparatorBoard::errQueue_data()
{
    QTest::addColumn<QJsonValue>("queue");
    QTest::addColumn<QVector<int>>("expected");

    QVector<int> first20;
    for (int i = 1; i <= 20; ++i)
        first20.append(i);
    QVector<int> three{1, 2, 3};
    // resize() fills the new places with zeros, which matches what the record does with a short
    // queue.
    three.resize(20);
    QVector<int> zeros(20);
    QVector<int> mixed{0, 7};
    mixed.resize(20);

    // When the input is too long the first 20 entries are kept and the tail, 21 to 25, is dropped.
    QTest::newRow("25 keep 20") << QJsonValue(numbers(25)) << first20;
    QTest::newRow("3 then zeros") << QJsonValue(numbers(3)) << three;
    QTest::newRow("not an array") << QJsonValue("1,2,3") << zeros;
    // An entry of the wrong type becomes 0 but keeps its place, so 7.8 stays second and is cut to
    // 7.
    QTest::newRow("non-number element") << QJsonValue(QJsonArray{"x", 7.8}) << mixed;
}

void TestComparatorBoard::errQueue()
{
    QFETCH(QJsonValue, queue);
    QFETCH(QVector<int>, expected);
    const CompCtrlStatus s(QJsonObject{{"errQueue", queue}});
    QVector<int> got;
    for (int v : s.errQueue)
        got.append(v);
    QCOMPARE(got, expected);
    QCOMPARE(s.toJson().value("errQueue").toArray().size(), 20);
}

void TestComparatorBoard::tickCount()
{
    // The tick count has to arrive as text. A JSON number is ignored even when it is small enough
    // to be exact.
    QCOMPARE(CompCtrlStatus(QJsonObject{{"tickCnt", 1234}}).tickCnt, quint64(0));
    const CompCtrlStatus big(QJsonObject{{"tickCnt", "1099511627776"}});
    QCOMPARE(big.tickCnt, quint64(1099511627776ULL));
    QCOMPARE(big.toJson().value("tickCnt"), QJsonValue("1099511627776"));
    // A negative text does not wrap round to a huge unsigned value; the count stays 0.
    QCOMPARE(CompCtrlStatus(QJsonObject{{"tickCnt", "-5"}}).tickCnt, quint64(0));
}

void TestComparatorBoard::boardRevLevelKeepsLowBits()
{
    // 258 is 256 + 2, and the 8-bit field keeps the 2. In the same way 513 = 2 * 256 + 1 leaves 1
    // for the relay's ratioMode.
    QCOMPARE(CompCtrlStatus(QJsonObject{{"boardRevLevel", 258}}).boardRevLevel, quint8(2));
    QCOMPARE(CompCtrlStatus(QJsonObject{{"boardRevLevel", 3.9}}).boardRevLevel, quint8(3));
    QCOMPARE(RelayCtrlStatus(QJsonObject{{"ratioMode", 513}}).ratioMode, quint8(1));
    // The fraction is cut towards zero: -2.7 gives -2, where rounding down would give -3.
    QCOMPARE(CompCtrlStatus(QJsonObject{{"subState", -2.7}}).subState, -2);
}

void TestComparatorBoard::errCodeSet_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("inSet");
    for (int c : {12100, 12101, 12102, 12103, 12104, 12110})
        QTest::newRow(qPrintable(QString::number(c))) << c << true;
    // The set has a gap: 12100 to 12104 belong to it and so does 12110, but not the codes between.
    // The rows test that gap, both outer neighbours and the default of 0.
    for (int c : {12099, 12105, 12106, 12107, 12108, 12109, 12111, 0})
        QTest::newRow(qPrintable(QString::number(c))) << c << false;
}

void TestComparatorBoard::errCodeSet()
{
    QFETCH(int, code);
    QFETCH(bool, inSet);
    CompCtrlStatus s;
    s.lastErrCode = code;
    QCOMPARE(s.isLastErrCodeInSet(), inSet);
}

void TestComparatorBoard::signalResults()
{
    const CompSignalResults r(QJsonObject{{"dc", 1.5}, {"thd", "0.1"}});
    QCOMPARE(r.dc, 1.5f);
    QCOMPARE(r.thd, 0.0f);
    QCOMPARE(r.toJson().size(), 6);
    CompSignalResults n = r;
    n.phase = std::numeric_limits<float>::quiet_NaN();
    // Comparing the record with itself shows that equality has no shortcut for the same object; a
    // NaN field makes even this false.
    QVERIFY(!(n == n));
}

void TestComparatorBoard::temperaturesGolden()
{
    const QJsonObject object{{"adc", QJsonArray{20.5, 21.0, 22.0, 23.0, 24.0, 25.0}},
                             {"ct", QJsonArray{30.0, 31.5, 32.0}},
                             {"som", 55.25}};
    const FennickTemperatures t(object);
    QCOMPARE(t.adc[5], 25.0);
    QCOMPARE(t.ct[1], 31.5);
    QCOMPARE(t.som, 55.25);
    QCOMPARE(t.toJson(), object);
    QCOMPARE(FennickTemperatures(t.toJsonValue()), t);

    const FennickTemperatures d;
    QCOMPARE(d.toJson(), (QJsonObject{{"adc", QJsonArray{-273.15, -273.15, -273.15, -273.15, -273.15, -273.15}},
                                      {"ct", QJsonArray{-273.15, -273.15, -273.15}},
                                      {"som", -273.15}}));
    QCOMPARE(FennickTemperatures(QJsonValue()), d);
}

void TestComparatorBoard::temperaturesArrays_data()
{
    QTest::addColumn<QJsonObject>("object");
    QTest::addColumn<QVector<double>>("expected"); // adc..., ct..., som

    const double a = FennickTemperatures::absentSensor;
    // A missing key keeps the absent-sensor value, but an array of the wrong length sets its whole
    // group to 0. Zero looks like an ordinary reading, so a malformed message cannot be recognised
    // by the absent value.
    QTest::newRow("adc of 5 gives zeros")
        << QJsonObject{{"adc", numbers(5)}} << QVector<double>{0, 0, 0, 0, 0, 0, a, a, a, a};
    QTest::newRow("ct not an array gives zeros")
        << QJsonObject{{"ct", "hot"}} << QVector<double>{a, a, a, a, a, a, 0, 0, 0, a};
    QTest::newRow("ct with a non-number element")
        << QJsonObject{{"ct", QJsonArray{1.0, "x", 3.0}}} << QVector<double>{a, a, a, a, a, a, 1, 0, 3, a};
    // The single value follows another rule than the arrays: a wrong type leaves it at the absent
    // value and does not turn it into 0.
    QTest::newRow("som as text ignored")
        << QJsonObject{{"som", "50"}} << QVector<double>{a, a, a, a, a, a, a, a, a, a};
}

void TestComparatorBoard::temperaturesArrays()
{
    QFETCH(QJsonObject, object);
    QFETCH(QVector<double>, expected);
    const FennickTemperatures t(object);
    // The order adc, ct, som has to match the flat lists in the data rows, which hold 6 + 3 + 1
    // values.
    QVector<double> got;
    for (double v : t.adc)
        got.append(v);
    for (double v : t.ct)
        got.append(v);
    got.append(t.som);
    QCOMPARE(got, expected);
}

// Absent sensors are not skipped by either query. A default record is above -300 and below -200,
// so a low limit reports it although nothing was measured. Both comparisons are strict, as the
// checks at -273.15 show.
void TestComparatorBoard::temperatureLimits()
{
    const FennickTemperatures d;
    QVERIFY(d.anyAbove(-300.0));
    QVERIFY(!d.anyAbove(-273.15));
    QVERIFY(!d.anyBelow(-273.15));
    QVERIFY(d.anyBelow(-200.0));

    FennickTemperatures hot;
    hot.ct[2] = 90.0;
    QVERIFY(hot.anyAbove(85.0));
    // The last ct element is put back first, so that the next check can succeed through som alone.
    hot.ct[2] = -273.15;
    hot.som = 90.0;
    QVERIFY(hot.anyAbove(85.0));
    QVERIFY(hot != d);
}

// Relay numbers run from 0 to 46, one bit each. The mask starts as 0x5, relays 0 and 2, to show
// that setting or clearing one relay leaves the others alone.
void TestComparatorBoard::relayBits()
{
    RelayCtrlStatus r;
    r.rlyStatus = 0x5;
    r.setRelay(46, true);
    QCOMPARE(r.rlyStatus, (quint64(1) << 46) | 0x5);
    QVERIFY(r.isRelayOn(46));
    QVERIFY(r.isRelayOn(0));
    QVERIFY(!r.isRelayOn(1));
    const quint64 before = r.rlyStatus;
    // Numbers outside the range are ignored without an error. The check has to come before the
    // shift, since shifting by a negative amount is undefined in C++.
    r.setRelay(47, true);
    r.setRelay(63, true);
    r.setRelay(-1, true);
    QCOMPARE(r.rlyStatus, before);
    QVERIFY(!r.isRelayOn(47));
    // The field is public and can hold bits above the range, as when a raw mask is assigned. Even
    // then isRelayOn() reports relay 47 as off.
    r.rlyStatus |= quint64(1) << 47;
    QVERIFY(!r.isRelayOn(47));
    r.setRelay(0, false);
    QVERIFY(!r.isRelayOn(0));
    QVERIFY(r.isRelayOn(2));
}

void TestComparatorBoard::relayJson()
{
    // The mask 140737488355327 is 2^47 - 1, the state with relays 0 to 46 all on. It travels as
    // text, like the tick count, and the JSON number 5 further down is ignored.
    const QJsonObject object{{"ratioMode", 2},
                             {"tickCnt", "18446744073709551615"},
                             {"boardRevLevel", 1},
                             {"lastErrCode", -4},
                             {"rlyStatus", "140737488355327"}};
    const RelayCtrlStatus r(object);
    QCOMPARE(r.tickCnt, std::numeric_limits<quint64>::max());
    QCOMPARE(r.rlyStatus, (quint64(1) << 47) - 1);
    QCOMPARE(r.toJson(), object);
    QCOMPARE(RelayCtrlStatus(QJsonObject{{"rlyStatus", 5}}).rlyStatus, quint64(0));
    QCOMPARE(RelayCtrlStatus(r.toJsonValue()), r);
}

KELM_TEST_GUILESS_MAIN(TestComparatorBoard)
#include "tst_comparatorboard.moc"
