/*
 * Checks that BatteryInfo reads a JSON object, writes the same object back and falls back to its
 * defaults for absent or unsuitable values. The defaults are false for the two flags and -1 for
 * the five numbers. A value that is not an object at all must equal a default BatteryInfo, which
 * ties the reading cases to operator==.
 */
#include "instruments/types/BatteryInfo.h"
#include "support/TestMain.h"

#include <QtTest>

class TestBatteryInfo : public QObject
{
    Q_OBJECT

private slots:
    void goldenRoundTrip();
    void defaults();
    void partialAndWrongTypes();
    void notAnObject_data();
    void notAnObject();
    void equality();
};

void TestBatteryInfo::goldenRoundTrip()
{
    const QByteArray golden = R"({"connected":true,"charging":true,"voltage":12.6,)"
                              R"("current":-0.75,"percentCharge":88.5,"timeToFull":35,)"
                              R"("timeToEmpty":412.25})";
    const QJsonObject object = QJsonDocument::fromJson(golden).object();
    const BatteryInfo info(object);
    QVERIFY(info.connected);
    QVERIFY(info.charging);
    QCOMPARE(info.voltage, 12.6);
    QCOMPARE(info.current, -0.75);
    QCOMPARE(info.percentCharge, 88.5);
    QCOMPARE(info.timeToFull, 35.0);
    QCOMPARE(info.timeToEmpty, 412.25);
    // QJsonObject compares by key and value, so the order of keys in the text plays no part.
    QCOMPARE(info.toJson(), object);
    QCOMPARE(info.toJsonValue(), QJsonValue(object));
    QCOMPARE(BatteryInfo(info.toJsonValue()), info);
}

void TestBatteryInfo::defaults()
{
    const QJsonObject written = BatteryInfo().toJson();
    QCOMPARE(written,
             (QJsonObject{{"connected", false}, {"charging", false}, {"voltage", -1}, {"current", -1},
                          {"percentCharge", -1}, {"timeToFull", -1}, {"timeToEmpty", -1}}));
}

void TestBatteryInfo::partialAndWrongTypes()
{
    // Keys that are left out keep their defaults, and the unknown key "other" is ignored.
    const BatteryInfo info(QJsonObject{{"connected", true}, {"percentCharge", 57.5}, {"other", 1}});
    QVERIFY(info.connected);
    QVERIFY(!info.charging);
    QCOMPARE(info.percentCharge, 57.5);
    QCOMPARE(info.voltage, -1.0);
    QCOMPARE(info.current, -1.0);
    QCOMPARE(info.timeToFull, -1.0);
    QCOMPARE(info.timeToEmpty, -1.0);

    // No conversion between JSON types takes place: 1 is not true and "12" is not 12. A bad key
    // does not stop the good one, current, from being read.
    const BatteryInfo wrong(QJsonObject{{"charging", 1}, {"voltage", "12"}, {"current", 2}});
    QVERIFY(!wrong.charging);
    QCOMPARE(wrong.voltage, -1.0);
    QCOMPARE(wrong.current, 2.0);
}

void TestBatteryInfo::notAnObject_data()
{
    QTest::addColumn<QJsonValue>("json");
    QTest::newRow("array") << QJsonValue(QJsonArray{true, 1});
    QTest::newRow("null") << QJsonValue();
    QTest::newRow("string") << QJsonValue("connected");
}

void TestBatteryInfo::notAnObject()
{
    QFETCH(QJsonValue, json);
    QCOMPARE(BatteryInfo(json), BatteryInfo());
}

void TestBatteryInfo::equality()
{
    BatteryInfo a;
    BatteryInfo b;
    QVERIFY(a == b);
    b.charging = true;
    QVERIFY(a != b);
    // The copy removes the difference in charging, so only timeToEmpty can make the next
    // comparison fail.
    b = a;
    b.timeToEmpty = 3;
    QVERIFY(a != b);
    // After the copy both objects hold the same fields, yet NaN equals nothing, itself included.
    a.voltage = qQNaN();
    b = a;
    QVERIFY(!(a == b));
}

KELM_TEST_GUILESS_MAIN(TestBatteryInfo)
#include "tst_batteryinfo.moc"
