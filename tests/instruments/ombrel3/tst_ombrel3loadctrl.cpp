/*
 * Pins how Ombrel3LoadCtrlStatus is read from and written to JSON, and how its tap queries combine
 * the selected and the configured tap. Several fields are narrower than a JSON number or too wide
 * for one, so the tests fix what truncation, float rounding and 64-bit counts do to them. Input of
 * the wrong type is expected to leave the default in place.
 */
#include "instruments/ombrel3/Ombrel3LoadCtrlStatus.h"
#include "support/GoldenJson.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QtTest>

#include <limits>

class TestOmbrel3LoadCtrl : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void golden();
    void lenientKeys();
    void taps_data();
    void taps();
};

void TestOmbrel3LoadCtrl::defaults()
{
    const Ombrel3LoadCtrlStatus s;
    const QJsonObject json = s.toJson();
    QCOMPARE(json.size(), 43);
    QCOMPARE(json.value("interLockSenseOn"), QJsonValue(true));
    QCOMPARE(json.value("gfciSenseOn"), QJsonValue(false));
    QCOMPARE(json.value("tickCnt"), QJsonValue("0"));
    // The temperatures are floats: -273.15 becomes the nearest float, which shows as
    // -273.1499938964844 once widened to the double that JSON holds.
    for (const char* key : {"temperature0", "temperature1", "temperature2", "temperature3", "temperature4"})
        QCOMPARE(json.value(key).toDouble(), -273.1499938964844);
    QCOMPARE(json.value("compStatus").toObject(), BurdenCtrlTutInfo().toJson());
    for (const QJsonValue& v : {QJsonValue(QJsonObject()), QJsonValue(QJsonArray()), QJsonValue(1)})
        QCOMPARE(Ombrel3LoadCtrlStatus(v), s);
}

void TestOmbrel3LoadCtrl::golden()
{
    const QJsonObject golden = GOLDEN_JSON("loadCtrlStatus.json");
    const Ombrel3LoadCtrlStatus s(golden);
    QCOMPARE(s.interLockSenseOn, false);
    QCOMPARE(s.motor2BrakeSenseOn, true);
    QCOMPARE(s.operatingMode, quint8(4));
    // The count is above 4294967295, so cutting it to 32 bits on the way would fail here.
    QCOMPARE(s.tickCnt, quint64(10000000000ULL));
    QCOMPARE(s.lastErrCode, -5);
    QCOMPARE(s.selectedPriTap, quint8(3));
    QCOMPARE(s.targetCurrent, 2.5f);
    QCOMPARE(s.compStatus.tutI, 5.0);
    QCOMPARE(s.compStatus.isCoreSaturated, true);
    QCOMPARE(s.temperature4, 44.5f);
    QCOMPARE(s.toJson(), golden);
    QCOMPARE(Ombrel3LoadCtrlStatus(s.toJsonValue()), s);
}

void TestOmbrel3LoadCtrl::lenientKeys()
{
    const Ombrel3LoadCtrlStatus s(QJsonObject{{"selectedPriTap", 4.7},
                                              {"configuredPriTap", "2"},
                                              {"tickCnt", 77},
                                              {"interLockSenseOn", 0},
                                              {"compStatus", "off"},
                                              {"demagSpeed", 0.1}});
    // A number read into a quint8 loses its fraction, 4.7 to 4, and is then cut to eight bits, 300
    // to 300 - 256 = 44. It is not clamped to 255.
    QCOMPARE(s.selectedPriTap, quint8(4));
    QCOMPARE(s.configuredPriTap, quint8(0));
    QCOMPARE(Ombrel3LoadCtrlStatus(QJsonObject{{"selectedPriTap", 300}}).selectedPriTap, quint8(44));
    // tickCnt is not read from a number, and 0 is no boolean, so interLockSenseOn keeps its
    // default of true.
    QCOMPARE(s.tickCnt, quint64(0));
    QCOMPARE(s.interLockSenseOn, true);
    QCOMPARE(s.compStatus, BurdenCtrlTutInfo());
    QCOMPARE(s.toJson().value("demagSpeed").toDouble(), 0.10000000149011612);

    // This is the largest quint64, 2^64 - 1. A double has 53 bits of precision and would round it
    // to 2^64, so only text carries it unchanged.
    const QString big = QStringLiteral("18446744073709551615");
    QCOMPARE(Ombrel3LoadCtrlStatus(QJsonObject{{"tickCnt", big}}).toJson().value("tickCnt"), QJsonValue(big));
    Ombrel3LoadCtrlStatus n;
    n.temperature2 = std::numeric_limits<float>::quiet_NaN();
    // NaN differs from itself, so equality must compare the fields and take no shortcut when both
    // sides are the same object.
    QVERIFY(!(n == n));
}

void TestOmbrel3LoadCtrl::taps_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("configured");
    QTest::addColumn<QString>("expected"); // 0, 5, 1-4, changing, 3or5, 4or5 as 0/1
    QTest::newRow("2 of 2") << 2 << 2 << "001000";
    // A tap counts as set when selected and configured agree. With 5 selected and 3 configured,
    // the three set digits are 0 and changing is 1; 3or5 and 4or5 are both 1 because they look at
    // the selected tap alone.
    QTest::newRow("5 of 3") << 5 << 3 << "000111";
    QTest::newRow("0 of 0") << 0 << 0 << "100000";
    QTest::newRow("5 of 5") << 5 << 5 << "010011";
    QTest::newRow("4 of 4") << 4 << 4 << "001001";
    QTest::newRow("3 of 6") << 3 << 6 << "000110";
    // Agreeing on a tap above 5 raises none of the flags.
    QTest::newRow("6 of 6") << 6 << 6 << "000000";
}

void TestOmbrel3LoadCtrl::taps()
{
    QFETCH(int, selected);
    QFETCH(int, configured);
    QFETCH(QString, expected);
    Ombrel3LoadCtrlStatus s;
    s.selectedPriTap = quint8(selected);
    s.configuredPriTap = quint8(configured);
    const QString got = QString::number(s.isPriTap0Set()) + QString::number(s.isPriTap5Set())
                        + QString::number(s.isPriTap1To4Set()) + QString::number(s.isPriTapChanging())
                        + QString::number(s.isSelectedPriTap3Or5()) + QString::number(s.isSelectedPriTap4Or5());
    QCOMPARE(got, expected);
}

KELM_TEST_GUILESS_MAIN(TestOmbrel3LoadCtrl)
#include "tst_ombrel3loadctrl.moc"
