#include "instruments/dallix/DallixGfciStatus.h"
#include "instruments/dallix/DallixMitmStatus.h"
#include "instruments/dallix/DallixTemperatures.h"
#include "instruments/dallix/Zq7260Status.h"
#include "instruments/dallix/Zq7kStatus.h"
#include "support/GoldenJson.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

QJsonArray repeated(double value, int n)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(value);
    return a;
}

} // namespace

class TestDallixParts : public QObject
{
    Q_OBJECT

private slots:
    void temperaturesGolden();
    void temperaturesShapes();
    void temperaturesAbove_data();
    void temperaturesAbove();
    void temperaturesMaxima();
    void gfciGolden();
    void gfciDefaults();
    void gfciLeadingTemperatures_data();
    void gfciLeadingTemperatures();
    void gfciLenientKeys();
    void mitmGolden();
    void mitmCableTypes_data();
    void mitmCableTypes();
    void mitmMaxTemperature();
    void zq7kGolden();
    void zq7kDefaults();
    void zq7kFlagsAndCounters();
    void zq7kChargeParamRanges_data();
    void zq7kChargeParamRanges();
    void zq7kChecks();
    void zq7260Golden();
    void zq7260Defaults();
    void zq7260LenientKeys();
    void zq7260ChargeParamRanges_data();
    void zq7260ChargeParamRanges();
    void zq7260FanChecks_data();
    void zq7260FanChecks();
    void zq7260TemperatureAndVoltage();
    void zq7260EstimatedCurrent();
};

void TestDallixParts::temperaturesGolden()
{
    const QJsonObject golden = GOLDEN_JSON("temperatures.json");
    const DallixTemperatures t(golden);
    QCOMPARE(t.battery, 31.25);
    QCOMPARE(t.gfci[9], 34.5);
    QCOMPARE(t.zq7260[7], 67.0);
    QCOMPARE(t.toJson(), golden);
    QCOMPARE(DallixTemperatures(t.toJsonValue()), t);
}

void TestDallixParts::temperaturesShapes()
{
    const DallixTemperatures defaults;
    QCOMPARE(defaults.toJson().value("som"), QJsonValue(-300.0));
    QCOMPARE(defaults.toJson().value("zq7260"), QJsonValue(repeated(-300.0, 8)));
    QCOMPARE(DallixTemperatures(QJsonValue("warm")), defaults);

    const DallixTemperatures t(QJsonObject{{"gfci", repeated(20.0, 9)},
                                           {"mitm", QJsonArray{30.5, "x", 31.0}},
                                           {"battery", "33"}});
    for (double v : t.gfci)
        QCOMPARE(v, 0.0);
    QCOMPARE(t.mitm[0], 30.5);
    QCOMPARE(t.mitm[1], 0.0);
    QCOMPARE(t.mitm[2], 31.0);
    QCOMPARE(t.battery, -300.0);
    for (double v : t.ct)
        QCOMPARE(v, -300.0);
}

void TestDallixParts::temperaturesAbove_data()
{
    QTest::addColumn<QString>("reading");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("above");
    QTest::newRow("none") << QString() << 0.0 << false;
    QTest::newRow("battery 80.5") << "battery" << 80.5 << true;
    QTest::newRow("battery 80.0") << "battery" << 80.0 << false;
    QTest::newRow("zq7k 80.1") << "zq7k" << 80.1 << true;
    QTest::newRow("zq7260 120") << "zq7260" << 120.0 << false;
    QTest::newRow("NaN gfci") << "gfci" << std::numeric_limits<double>::quiet_NaN() << false;
}

void TestDallixParts::temperaturesAbove()
{
    QFETCH(QString, reading);
    QFETCH(double, value);
    QFETCH(bool, above);
    DallixTemperatures t;
    if (reading == "battery")
        t.battery = value;
    else if (reading == "zq7k")
        t.zq7k[2] = value;
    else if (reading == "zq7260")
        t.zq7260[0] = value;
    else if (reading == "gfci")
        t.gfci[4] = value;
    QCOMPARE(t.isAnyAbove(80.0), above);
    if (reading.isEmpty())
        QVERIFY(t.isAllBelow(-299.0));
}

void TestDallixParts::temperaturesMaxima()
{
    const DallixTemperatures t(GOLDEN_JSON("temperatures.json"));
    QCOMPARE(t.maxCt(), 28.5);
    QCOMPARE(t.maxGfci(), 34.5);
    QCOMPARE(t.maxMitm(), 36.0);
    QCOMPARE(t.maxZq7k(), 52.0);
    QCOMPARE(t.maxZq7260(), 67.0);
    QCOMPARE(t.maxZq7260FirstSix(), 65.0);
    QVERIFY(!t.isAllBelow(52.0));
    QVERIFY(t.isAllBelow(52.5));
}

void TestDallixParts::gfciGolden()
{
    const QJsonObject golden = GOLDEN_JSON("gfciStatus.json");
    const DallixGfciStatus s(golden);
    QCOMPARE(s.gfciMode, quint32(3));
    QCOMPARE(s.targetGf.voltage, 120.5f);
    QCOMPARE(s.targetProx.ena270OhmResistor, true);
    QCOMPARE(s.dpt2Val, quint8(250));
    QCOMPARE(s.cpLowVoltage, -11.75f);
    QCOMPARE(s.tempSensors[9], 35.0f);
    QCOMPARE(s.toJson(), golden);
    QCOMPARE(DallixGfciStatus(s.toJsonValue()), s);
}

void TestDallixParts::gfciDefaults()
{
    const QJsonObject json = DallixGfciStatus().toJson();
    QCOMPARE(json.value("zqEnabled"), QJsonValue(false));
    QCOMPARE(json.value("gfciMode"), QJsonValue(0));
    QCOMPARE(json.value("targetGf").toObject(),
             (QJsonObject{{"isEnabled", false},
                          {"isUsingDcChannel", false},
                          {"isFullScaleEnabled", false},
                          {"voltage", 0},
                          {"current", 0}}));
    QCOMPARE(json.value("targetProx").toObject().size(), 8);
    for (const QJsonValue& v : json.value("targetProx").toObject())
        QCOMPARE(v, QJsonValue(false));
    QCOMPARE(json.value("tempSensors"), QJsonValue(repeated(-300.0, 10)));
    for (const QJsonValue& v : {QJsonValue(QJsonObject()), QJsonValue("x"), QJsonValue(5)}) {
        QCOMPARE(DallixGfciStatus(v), DallixGfciStatus());
        QCOMPARE(DallixGfciStatus(v).toJson(), json);
        QCOMPARE(DallixMitmStatus(v), DallixMitmStatus());
    }
}

void TestDallixParts::gfciLeadingTemperatures_data()
{
    QTest::addColumn<QJsonValue>("sensors");
    QTest::addColumn<QVector<float>>("expected");
    const float n = -300.0f;
    QTest::newRow("twelve") << QJsonValue(repeated(1.5, 12)) << QVector<float>(10, 1.5f);
    QTest::newRow("four") << QJsonValue(QJsonArray{1, 2, 3, 4})
                          << QVector<float>{1, 2, 3, 4, n, n, n, n, n, n};
    QTest::newRow("text element") << QJsonValue(QJsonArray{1, "2"})
                                  << QVector<float>{1, 0, n, n, n, n, n, n, n, n};
    QTest::newRow("not an array") << QJsonValue(7) << QVector<float>(10, n);
    QTest::newRow("empty") << QJsonValue(QJsonArray()) << QVector<float>(10, n);
}

void TestDallixParts::gfciLeadingTemperatures()
{
    QFETCH(QJsonValue, sensors);
    QFETCH(QVector<float>, expected);
    const DallixGfciStatus s(QJsonObject{{"tempSensors", sensors}});
    QVector<float> got(s.tempSensors.begin(), s.tempSensors.end());
    QCOMPARE(got, expected);
    QCOMPARE(s.toJson().value("tempSensors").toArray().size(), 10);
    // The temperatures take no part in equality.
    QVERIFY(s == DallixGfciStatus());

    const DallixMitmStatus m(QJsonObject{{"tempSensors", sensors}});
    QVector<float> mitm(m.tempSensors.begin(), m.tempSensors.end());
    QCOMPARE(mitm, expected.mid(0, 3));
    QCOMPARE(m.toJson().value("tempSensors").toArray().size(), 3);
}

void TestDallixParts::gfciLenientKeys()
{
    QJsonObject object = GOLDEN_JSON("gfciStatus.json");
    object["targetGf"] = "on";
    object["zqEnabled"] = 1;
    object["ppVoltage"] = 0.1;
    const DallixGfciStatus s(object);
    QCOMPARE(s.targetGf, DallixGfTarget());
    QCOMPARE(s.zqEnabled, false);
    QCOMPARE(s.teslaAcEnabled, true);
    QCOMPARE(s.toJson().value("ppVoltage").toDouble(), 0.10000000149011612);

    DallixGfciStatus n;
    n.cpFrequency = kNaNf;
    QVERIFY(!(n == n));
}

void TestDallixParts::mitmGolden()
{
    const QJsonObject golden = GOLDEN_JSON("mitmStatus.json");
    const DallixMitmStatus m(golden);
    QCOMPARE(m.btnSimEnabled, true);
    QCOMPARE(m.cableType, teslaOrigCable);
    QCOMPARE(m.compAvdd, 3.25f);
    QCOMPARE(m.toJson(), golden);
    QCOMPARE(DallixMitmStatus(m.toJsonValue()), m);
    DallixMitmStatus other = m;
    other.tempSensors[2] = 40.0f;
    QVERIFY(other != m);
}

void TestDallixParts::mitmCableTypes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "UNKNOWN CABLE";
    QTest::newRow("1") << 1 << "CCS1 CABLE";
    QTest::newRow("2") << 2 << "TESLA ORIG CABLE";
    QTest::newRow("3") << 3 << "TESLA NACS CABLE";
    QTest::newRow("7") << 7 << "UNKNOWN CABLE";
}

void TestDallixParts::mitmCableTypes()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    const DallixMitmStatus m(QJsonObject{{"cableType", type}});
    QCOMPARE(int(m.cableType), type);
    QCOMPARE(m.cableTypeName(), name);
    QCOMPARE(m.toJson().value("cableType"), QJsonValue(type));
}

void TestDallixParts::mitmMaxTemperature()
{
    DallixMitmStatus m;
    QCOMPARE(m.maxTemperature(), -300.0f);
    m.tempSensors[1] = 41.5f;
    m.tempSensors[2] = 41.5f;
    QCOMPARE(m.maxTemperature(), 41.5f);
    m.tempSensors[0] = kNaNf;
    QVERIFY(std::isnan(m.maxTemperature()));
}

void TestDallixParts::zq7kGolden()
{
    const QJsonObject golden = GOLDEN_JSON("zq7kStatus.json");
    const Zq7kStatus s(golden);
    QCOMPARE(s.tickCnt, std::numeric_limits<quint64>::max());
    QCOMPARE(s.lastErrCode, -12);
    QCOMPARE(s.chargeParam, Zq7kChargeParam(2, 400.0f, 62.5f));
    QCOMPARE(s.rly514Enabled, true);
    QCOMPARE(s.rly513Enabled, false);
    QCOMPARE(s.waitForCommand, true);
    QCOMPARE(s.toJson(), golden);
    QCOMPARE(Zq7kStatus(s.toJsonValue()), s);
}

void TestDallixParts::zq7kDefaults()
{
    const QJsonObject json = Zq7kStatus().toJson();
    QCOMPARE(json.size(), 46);
    QCOMPARE(json.value("htrTemp"), QJsonValue(-300));
    QCOMPARE(json.value("regTemp"), QJsonValue(-300));
    QCOMPARE(json.value("ambientTemp"), QJsonValue(-300));
    QCOMPARE(json.value("tickCnt"), QJsonValue("0"));
    QCOMPARE(json.value("waitForCommand"), QJsonValue(false));
    QCOMPARE(json.value("chargeParam").toObject(),
             (QJsonObject{{"mode", 0}, {"chargeVoltage", 0}, {"current", 0}}));
    QCOMPARE(json.value("rly507Enabled"), QJsonValue(0));
    QVERIFY(json.value("alertTemp").isDouble());
    for (const QJsonValue& v : {QJsonValue(QJsonObject()), QJsonValue(QJsonArray())})
        QCOMPARE(Zq7kStatus(v), Zq7kStatus());
}

void TestDallixParts::zq7kFlagsAndCounters()
{
    const Zq7kStatus s(QJsonObject{{"rly501Enabled", 1},
                                   {"rly502Enabled", true},
                                   {"rly503Enabled", 3},
                                   {"alertTemp", 2},
                                   {"waitForCommand", 1},
                                   {"tickCnt", 42.0},
                                   {"chargeParam", QJsonObject{{"mode", 3}}},
                                   {"dptValAcTest1", 4.7}});
    QCOMPARE(s.rly501Enabled, true);
    QCOMPARE(s.rly502Enabled, false);
    QCOMPARE(s.rly503Enabled, true);
    QCOMPARE(s.alertTemp, false);
    QCOMPARE(s.waitForCommand, false);
    QCOMPARE(s.tickCnt, quint64(0));
    QCOMPARE(s.chargeParam, Zq7kChargeParam(3, 0.0f, 0.0f));
    QCOMPARE(s.dptValAcTest1, quint8(4));
    QCOMPARE(s.toJson().value("rly503Enabled"), QJsonValue(1));
    // A flag takes the lowest bit of the number cut to 32 bits: -1 sets it.
    QCOMPARE(Zq7kStatus(QJsonObject{{"rly504Enabled", -1}}).rly504Enabled, true);
    QCOMPARE(Zq7kStatus(QJsonObject{{"rly504Enabled", 4294967296.0}}).rly504Enabled, false);

    QCOMPARE(Zq7kStatus(QJsonObject{{"rly501Enabled", 1}, {"chargeParam", 5}}).chargeParam,
             Zq7kChargeParam());
    Zq7kStatus a;
    Zq7kStatus b;
    b.rly514Enabled = true;
    QVERIFY(a != b);
    a.fanDutyCycleReg = kNaNf;
    QVERIFY(!(a == a));
    QCOMPARE(Zq7kStatus(QJsonObject{{"regFanRpm", 0.1}}).toJson().value("regFanRpm").toDouble(),
             0.10000000149011612);
}

void TestDallixParts::zq7kChargeParamRanges_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<float>("voltage");
    QTest::addColumn<float>("current");
    QTest::addColumn<bool>("valid");
    QTest::newRow("2 at the bounds") << 2 << 80.0f << 80.0f << true;
    QTest::newRow("2 upper voltage") << 2 << 420.0f << 0.0f << true;
    QTest::newRow("2 voltage 79.9") << 2 << 79.9f << 10.0f << false;
    QTest::newRow("2 voltage 420.1") << 2 << 420.1f << 10.0f << false;
    QTest::newRow("2 current 80.1") << 2 << 100.0f << 80.1f << false;
    QTest::newRow("2 current -0.1") << 2 << 100.0f << -0.1f << false;
    QTest::newRow("3 voltage 319.9") << 3 << 319.9f << 10.0f << false;
    QTest::newRow("3 current 50.1") << 3 << 400.0f << 50.1f << false;
    QTest::newRow("3 fine") << 3 << 400.0f << 50.0f << true;
    QTest::newRow("0 anything") << 0 << -5.0f << 1000.0f << true;
    QTest::newRow("1 anything") << 1 << 5000.0f << -1.0f << true;
    QTest::newRow("4 anything") << 4 << 0.0f << 500.0f << true;
    QTest::newRow("2 NaN passes") << 2 << kNaNf << kNaNf << true;
}

void TestDallixParts::zq7kChargeParamRanges()
{
    QFETCH(int, mode);
    QFETCH(float, voltage);
    QFETCH(float, current);
    QFETCH(bool, valid);
    QCOMPARE(Zq7kChargeParam(quint8(mode), voltage, current).isValid(), valid);
}

void TestDallixParts::zq7kChecks()
{
    Zq7kStatus s;
    QVERIFY(!s.isTemperatureReady(1000.0f, 1000.0f));
    QVERIFY(!s.isOverTemperature(-300.0f, -300.0f));
    QVERIFY(s.isOverTemperature(-301.0f, 0.0f));
    QVERIFY(s.fansAtSpeed(0.0f, 0.0f));
    QVERIFY(s.heaterFansAtSpeed(0.0f));
    QVERIFY(!s.fansAtSpeed(1.0f, 0.0f));
    QVERIFY(!s.heaterFansAtSpeed(1.0f));

    s.htrTemp = 60.0f;
    s.regTemp = 40.0f;
    s.ambientTemp = 25.0f;
    QVERIFY(s.isTemperatureReady(50.0f, 70.0f));
    QVERIFY(!s.isTemperatureReady(50.0f, 59.0f));
    QVERIFY(s.isOverTemperature(50.0f, 59.0f));
    s.regTemp = kNaNf;
    QVERIFY(s.isTemperatureReady(50.0f, 70.0f));
    s.heaterFan1Rpm = kNaNf;
    QVERIFY(!s.heaterFansAtSpeed(0.0f));
}

void TestDallixParts::zq7260Golden()
{
    const QJsonObject golden = GOLDEN_JSON("zq7260Status.json");
    const Zq7260Status s(golden);
    QCOMPARE(s.pwr48VIclBypassed, true);
    QCOMPARE(s.heaterFan3Rpm, 2990.0f);
    QCOMPARE(s.tickCnt, quint64(4294967296123ULL));
    QCOMPARE(s.chargeParam, Zq7260ChargeParam(3, 1, 350.0f, 400.0f, 60.0f));
    QCOMPARE(s.selfTestErrSubSate, 12);
    QCOMPARE(s.selfTestErrCode, -1);
    QCOMPARE(s.toJson(), golden);
    QCOMPARE(Zq7260Status(s.toJsonValue()), s);
}

void TestDallixParts::zq7260Defaults()
{
    const QJsonObject json = Zq7260Status().toJson();
    QCOMPARE(json.size(), 53);
    QCOMPARE(json.value("pwrEStopSenseOn"), QJsonValue(false));
    QCOMPARE(json.value("htr1Temp"), QJsonValue(0));
    QCOMPARE(json.value("tickCnt"), QJsonValue("0"));
    QCOMPARE(json.value("chargeParam").toObject(),
             (QJsonObject{{"mode", 0},
                          {"heaterBoard", 0},
                          {"preChargeVoltage", 0},
                          {"chargeVoltage", 0},
                          {"current", 0}}));
    QVERIFY(!json.contains("selfTestErrSubState"));
    for (const QJsonValue& v : {QJsonValue(QJsonObject()), QJsonValue(2)})
        QCOMPARE(Zq7260Status(v), Zq7260Status());
}

void TestDallixParts::zq7260LenientKeys()
{
    const Zq7260Status s(QJsonObject{{"pwr48VdcEnabled", 1},
                                     {"pwr24VSenseOn", true},
                                     {"selfTestErrSubState", 9},
                                     {"tickCnt", 7},
                                     {"numElements", -3.9}});
    QCOMPARE(s.pwr48VdcEnabled, false);
    QCOMPARE(s.pwr24VSenseOn, true);
    QCOMPARE(s.selfTestErrSubSate, 0);
    QCOMPARE(s.tickCnt, quint64(0));
    QCOMPARE(s.numElements, -3);
    QCOMPARE(Zq7260Status(QJsonObject{{"tickCnt", "18446744073709551615"}}).toJson().value("tickCnt"),
             QJsonValue("18446744073709551615"));
    Zq7260Status a;
    Zq7260Status b;
    b.pwrEStopSenseOn = true;
    QVERIFY(a != b);
    a.humidity = kNaNf;
    QVERIFY(!(a == a));
}

void TestDallixParts::zq7260ChargeParamRanges_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("heaterBoard");
    QTest::addColumn<float>("preCharge");
    QTest::addColumn<float>("charge");
    QTest::addColumn<float>("current");
    QTest::addColumn<bool>("valid");
    QTest::newRow("1 at the bounds") << 1 << 0 << 0.0f << 420.0f << 200.0f << true;
    QTest::newRow("1 current 200.1") << 1 << 0 << 0.0f << 420.0f << 200.1f << false;
    QTest::newRow("1 voltage 79") << 1 << 0 << 0.0f << 79.0f << 10.0f << false;
    QTest::newRow("3 without heater") << 3 << 0 << 350.0f << 400.0f << 100.0f << true;
    QTest::newRow("3 with heater") << 3 << 1 << 350.0f << 400.0f << 100.0f << false;
    QTest::newRow("3 with heater 65") << 3 << 1 << 350.0f << 400.0f << 65.0f << true;
    QTest::newRow("3 without heater 375.5") << 3 << 0 << 350.0f << 400.0f << 375.5f << false;
    QTest::newRow("3 pre-charge 299.9") << 3 << 0 << 299.9f << 400.0f << 10.0f << false;
    QTest::newRow("3 pre-charge 400.1") << 3 << 0 << 400.1f << 400.0f << 10.0f << false;
    QTest::newRow("3 charge 319") << 3 << 0 << 350.0f << 319.0f << 10.0f << false;
    QTest::newRow("0 anything") << 0 << 0 << -1.0f << -1.0f << -1.0f << true;
    QTest::newRow("2 anything") << 2 << 9 << 1e6f << 1e6f << 1e6f << true;
    QTest::newRow("4 anything") << 4 << 0 << 0.0f << 0.0f << -50.0f << true;
}

void TestDallixParts::zq7260ChargeParamRanges()
{
    QFETCH(int, mode);
    QFETCH(int, heaterBoard);
    QFETCH(float, preCharge);
    QFETCH(float, charge);
    QFETCH(float, current);
    QFETCH(bool, valid);
    QCOMPARE(Zq7260ChargeParam(quint8(mode), quint8(heaterBoard), preCharge, charge, current).isValid(),
             valid);
    if (heaterBoard == 0)
        QCOMPARE(Zq7260ChargeParam(quint8(mode), preCharge, charge, current).isValid(), valid);
}

void TestDallixParts::zq7260FanChecks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("atSpeed");
    QTest::newRow("mode 1") << 1 << true;
    QTest::newRow("mode 2") << 2 << true;
    QTest::newRow("mode 0") << 0 << false;
    QTest::newRow("mode 3") << 3 << false;
    QTest::newRow("mode 200") << 200 << false;
}

void TestDallixParts::zq7260FanChecks()
{
    QFETCH(int, mode);
    QFETCH(bool, atSpeed);
    Zq7260Status s;
    s.zq7260Mode = quint8(mode);
    s.heaterFan1Rpm = s.heaterFan2Rpm = s.heaterFan3Rpm = 3000.0f;
    s.regFanRpm = 2000.0f;
    QCOMPARE(s.heaterFansAtSpeed(1000.0f), atSpeed);
    QCOMPARE(s.fansAtSpeed(1500.0f, 1000.0f), atSpeed);
    QVERIFY(!s.fansAtSpeed(2500.0f, 1000.0f));
}

void TestDallixParts::zq7260TemperatureAndVoltage()
{
    Zq7260Status s;
    QVERIFY(s.isTemperatureReady(0.0f, 0.0f));
    s.htr6Temp = -300.0f;
    QVERIFY(!s.isTemperatureReady(100.0f, 100.0f));
    s.htr6Temp = 90.0f;
    QVERIFY(!s.isTemperatureReady(100.0f, 85.0f));
    QVERIFY(s.isTemperatureReady(100.0f, 95.0f));
    s.ambientTemp = -300.0f;
    QVERIFY(!s.isTemperatureReady(100.0f, 95.0f));

    Zq7260Status v;
    // No DC+ voltage: the ratio is not judged (and never becomes a NaN).
    QVERIFY(v.voltagesInRange(0.0f, 10.0f, 0.0f, 10.0f, 0.9f));
    v.dcPlusVolts = 400.0f;
    v.vRegVolts = 390.0f;
    QVERIFY(v.voltagesInRange(350.0f, 420.0f, 300.0f, 400.0f, 0.95f));
    QVERIFY(!v.voltagesInRange(350.0f, 420.0f, 300.0f, 400.0f, 0.98f));
    QVERIFY(!v.voltagesInRange(401.0f, 420.0f, 300.0f, 400.0f, 0.5f));
    QVERIFY(!v.voltagesInRange(350.0f, 420.0f, 300.0f, 389.0f, 0.5f));
}

void TestDallixParts::zq7260EstimatedCurrent()
{
    Zq7260Status s;
    QCOMPARE(s.estimatedCurrent(), 0.0);
    s.dcPlusVolts = 100.0f;
    s.vRegVolts = 90.0f;
    s.numElements = 2;
    const double expected = (6 * 0.0877 * 48 + 400) / 100.0 + 10.0 / 48.0 + 200.0 / 96.0;
    QVERIFY(std::fabs(s.estimatedCurrent() - expected) < 1e-9);
    QVERIFY(std::fabs(expected - 6.5442) < 1e-4);
    s.subState = 7;
    QVERIFY(std::fabs(s.estimatedCurrent() - (expected - 10.0 / 48.0 + 10.0 / 96.0)) < 1e-9);
    QVERIFY(std::fabs(s.estimatedCurrent() - 6.4401) < 1e-4);
    s.subState = 0;
    s.chargeParam.mode = 4;
    QVERIFY(std::fabs(s.estimatedCurrent() - (expected - 10.0 / 48.0 + 10.0 / 96.0)) < 1e-9);

    s.heaterFan1Rpm = 1000.0f;
    const double t1 = 2.06e-7 * 1e6 - 0.000301 * 1000.0 + 0.0877;
    QVERIFY(std::fabs(s.estimatedCurrent() - (expected - 10.0 / 48.0 + 10.0 / 96.0)
                      - (t1 - 0.0877) * 48.0 / 100.0) < 1e-9);
}

KELM_TEST_GUILESS_MAIN(TestDallixParts)
#include "tst_dallixparts.moc"
