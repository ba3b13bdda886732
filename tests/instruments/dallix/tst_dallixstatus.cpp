#include "instruments/dallix/DallixDeviceInfo.h"
#include "instruments/dallix/DallixStatus.h"
#include "support/GoldenJson.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QtTest>

class TestDallixStatus : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void golden();
    void goldenRoundTrip();
    void partialWriters();
    void notAnObject_data();
    void notAnObject();
    void enumerations_data();
    void enumerations();
    void evseNames();
    void shapes();
    void lenientScalars();
    void copiesAreIndependent();
    void deviceInfo();
};

void TestDallixStatus::defaults()
{
    const QDateTime before = QDateTime::currentDateTime();
    const DallixStatus s;
    const QDateTime after = QDateTime::currentDateTime();
    QCOMPARE(s.operatingMode, DallixStatus::idle);
    QCOMPARE(s.userInputState, DallixStatus::none);
    QCOMPARE(s.evseState, EvseStateE);
    QCOMPARE(s.proxStatus, EvseProxLevelInvalid);
    QCOMPARE(s.lastUnitPriceUsed, 1.0);
    QCOMPARE(s.resultsSaved, true);
    QCOMPARE(s.battery.percentCharge, -1.0);
    QVERIFY(s.lastLoginDateTime >= before && s.lastLoginDateTime <= after);
    QVERIFY(s.currentDateTime >= before && s.currentDateTime <= after);
    QCOMPARE(s.temperatures.som, -300.0);
    QCOMPARE(s.gfciStatus.tempSensors[0], -300.0f);
    QCOMPARE(s.zq7kStatus.htrTemp, -300.0f);
    QCOMPARE(s.zq7260Status.htr1Temp, 0.0f);

    const QJsonObject json = s.toJson();
    QCOMPARE(json.size(), 32);
    QCOMPARE(json.value("operatingMode"), QJsonValue("idle"));
    QCOMPARE(json.value("userInputState"), QJsonValue("none"));
    QCOMPARE(json.value("evseState"), QJsonValue("STATE E"));
    QCOMPARE(json.value("proxStatus"), QJsonValue("LEVEL INVALID"));
    QCOMPARE(json.value("avgPowerResults").toArray().size(), 3);
    QCOMPARE(json.value("avgChanResults"), QJsonValue(QJsonArray()));
    QCOMPARE(json.value("zq7kTempCalData").toObject().value("rev"), QJsonValue("1.0.0r"));
}

void TestDallixStatus::golden()
{
    const QJsonObject golden = GOLDEN_JSON("status.json");
    const DallixStatus s(golden);
    QCOMPARE(s.operatingMode, DallixStatus::zq7kCalibration);
    QCOMPARE(int(s.userInputState), 10);
    QCOMPARE(s.userInputStateMsg, QStringLiteral("Connect the test vehicle"));
    QCOMPARE(s.boolReplyButtons[1], QStringLiteral("No"));
    QCOMPARE(s.lastLoginDateTime, QDateTime(QDate(2024, 3, 10), QTime(6, 59, 59, 500), Qt::UTC));
    QCOMPARE(s.currentDateTime.timeSpec(), Qt::LocalTime);
    QCOMPARE(s.latitude, 43.6532);
    QCOMPARE(s.battery.percentCharge, 82.5);
    QCOMPARE(ipToString(s.ethernet), QStringLiteral("192.168.7.21"));
    QCOMPARE(s.ethernet.DHCP, true);
    QCOMPARE(s.numOfJClients, 2);
    QCOMPARE(s.temperatures.zq7k[2], 52.0);
    QVERIFY(s.temperatures.isAnyAbove(50.0));
    QCOMPARE(s.unitTooHot, true);
    QCOMPARE(s.gfciStatus.gfciMode, quint32(2));
    QCOMPARE(s.gfciStatus.tempSensors[2], 31.5f);
    QCOMPARE(s.gfciStatus.tempSensors[3], -300.0f);
    QCOMPARE(s.evseState, EvseStateCDf);
    QCOMPARE(s.proxStatus, EvseProxButtonPressed);
    QCOMPARE(s.zq7kStatus.tickCnt, quint64(5000000000ULL));
    QCOMPARE(s.zq7kStatus.rly510Enabled, true);
    QCOMPARE(s.zq7260Status.selfTestErrSubSate, 3);
    QCOMPARE(s.mitmStatus.cableTypeName(), QStringLiteral("TESLA NACS CABLE"));
    QCOMPARE(s.chargerInfo.chargerSerial, QStringLiteral("CH-55102"));
    QCOMPARE(s.portInfo.portType, EvsePortCcs1Ac);
    QCOMPARE(s.activeTestResult.testIteration, 1);
    QCOMPARE(s.avgChanResults.size(), 2);
    QCOMPARE(s.avgChanResults[1].acRms, 32.25);
    QCOMPARE(s.lastUnitPriceUsed, 0.1375);
    QCOMPARE(s.lastMitmCarInfo.vehicleMake, QStringLiteral("Rivet"));
    QCOMPARE(s.resultsSaved, false);
    QCOMPARE(s.zq7kTempCalData.calDate, qint64(1700000000000LL));
    QCOMPARE(s.zq7kTempCalData.dpt1, quint8(128));
}

void TestDallixStatus::goldenRoundTrip()
{
    const QJsonObject golden = GOLDEN_JSON("status.json");
    const DallixStatus s(golden);
    const QJsonObject written = s.toJson();
    // Scalars and names come back as they were sent.
    for (const char* key : {"operatingMode", "userInputState", "userInputStateMsg", "boolReplyButtons",
                            "lastLoginDateTime", "currentDateTime", "longitude", "latitude", "battery",
                            "ethernet", "numOfJClients", "numOfHClients", "temperatures", "unitTooHot",
                            "unitLowBat", "flashDriveAvailable", "evseState", "proxStatus",
                            "lastUnitPriceUsed", "resultsSaved"})
        QVERIFY2(written.value(key) == golden.value(key), key);
    // Records are written whole; what they were given survives a second pass.
    const DallixStatus again(written);
    QCOMPARE(again.toJson(), written);
}

void TestDallixStatus::partialWriters()
{
    const DallixStatus s(GOLDEN_JSON("status.json"));
    const QJsonObject whole = s.toJson();
    const QVector<QJsonObject> parts{s.commonToJson(),  s.chargerInterfaceToJson(), s.zq7kToJson(),
                                     s.zq7260ToJson(), s.mitmToJson(),             s.testToJson()};
    const QVector<int> sizes{16, 3, 2, 1, 1, 9};
    QJsonObject merged;
    for (int i = 0; i < parts.size(); ++i) {
        QCOMPARE(parts[i].size(), sizes[i]);
        for (auto it = parts[i].constBegin(); it != parts[i].constEnd(); ++it) {
            QVERIFY(!merged.contains(it.key()));
            merged.insert(it.key(), it.value());
        }
    }
    QCOMPARE(merged, whole);
    QVERIFY(s.zq7kToJson().contains("zq7kTempCalData"));
    QVERIFY(s.chargerInterfaceToJson().contains("proxStatus"));
}

void TestDallixStatus::notAnObject_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("array") << QJsonValue(QJsonArray{1});
    QTest::newRow("text") << QJsonValue("status");
    QTest::newRow("null") << QJsonValue();
}

void TestDallixStatus::notAnObject()
{
    QFETCH(QJsonValue, value);
    const DallixStatus s(value);
    QJsonObject a = s.toJson();
    QJsonObject b = DallixStatus().toJson();
    for (QJsonObject* o : {&a, &b}) {
        o->remove("lastLoginDateTime");
        o->remove("currentDateTime");
    }
    QCOMPARE(a, b);
}

void TestDallixStatus::enumerations_data()
{
    QTest::addColumn<QJsonValue>("mode");
    QTest::addColumn<QJsonValue>("wait");
    QTest::addColumn<int>("modeRead");
    QTest::addColumn<int>("waitRead");
    QTest::newRow("zq7kCalibration") << QJsonValue("zq7kCalibration") << QJsonValue("waitForTestVehicle") << 4 << 10;
    QTest::newRow("case differs") << QJsonValue("PowerSave") << QJsonValue("WaitForBool") << 0 << 0;
    QTest::newRow("numbers ignored") << QJsonValue(2) << QJsonValue(5) << 0 << 0;
    QTest::newRow("extCalibration") << QJsonValue("extCalibration") << QJsonValue("waitForDouble") << 3 << 7;
}

void TestDallixStatus::enumerations()
{
    QFETCH(QJsonValue, mode);
    QFETCH(QJsonValue, wait);
    QFETCH(int, modeRead);
    QFETCH(int, waitRead);
    const DallixStatus s(QJsonObject{{"operatingMode", mode}, {"userInputState", wait}});
    QCOMPARE(int(s.operatingMode), modeRead);
    QCOMPARE(int(s.userInputState), waitRead);

    DallixStatus out;
    out.operatingMode = static_cast<DallixStatus::DALLIX_OPERATING_MODE>(5);
    out.userInputState = static_cast<DallixStatus::DALLIX_USER_WAIT_STATE>(11);
    QCOMPARE(out.toJson().value("operatingMode"), QJsonValue("idle"));
    QCOMPARE(out.toJson().value("userInputState"), QJsonValue("none"));
    QCOMPARE(dallixOperatingModeNames().size(), 5);
    QCOMPARE(dallixUserWaitStateNames().value(9), QStringLiteral("waitForTestResult"));
}

void TestDallixStatus::evseNames()
{
    const DallixStatus unknown(QJsonObject{{"evseState", "STATE Z"}, {"proxStatus", "LOOSE"}});
    QCOMPARE(unknown.evseState, EvseStateUnknown);
    QCOMPARE(unknown.toJson().value("evseState"), QJsonValue("UNKNOWN"));
    QCOMPARE(unknown.proxStatus, EvseProxLevelInvalid);
    const DallixStatus number(QJsonObject{{"evseState", 3}, {"proxStatus", 1}});
    QCOMPARE(number.evseState, EvseStateE);
    QCOMPARE(number.proxStatus, EvseProxLevelInvalid);
    const DallixStatus named(QJsonObject{{"evseState", "STATE B2 DF"}, {"proxStatus", "NOT CONNECTED"}});
    QCOMPARE(named.evseState, EvseStateB2Df);
    QCOMPARE(named.proxStatus, EvseProxNotConnected);
}

void TestDallixStatus::shapes()
{
    const DallixStatus three(QJsonObject{{"boolReplyButtons", QJsonArray{"a", "b", "c"}},
                                         {"avgPowerResults", QJsonArray{QJsonObject(), QJsonObject()}},
                                         {"avgChanResults", QJsonObject()}});
    QCOMPARE(three.boolReplyButtons[0], QString());
    QCOMPARE(three.boolReplyButtons[1], QString());
    for (const MetFdPowerStat& p : three.avgPowerResults)
        QCOMPARE(p, MetFdPowerStat());
    QVERIFY(three.avgChanResults.isEmpty());

    const DallixStatus two(QJsonObject{{"boolReplyButtons", QJsonArray{"Yes", 1}},
                                       {"avgChanResults", QJsonArray{QJsonObject(), 5, QJsonObject(),
                                                                     QJsonObject(), QJsonObject()}}});
    QCOMPARE(two.boolReplyButtons[0], QStringLiteral("Yes"));
    QCOMPARE(two.boolReplyButtons[1], QString());
    QCOMPARE(two.avgChanResults.size(), 5);
    QCOMPARE(DallixStatus(QJsonObject{{"avgChanResults", QJsonArray()}}).avgChanResults.size(), 0);

    const DallixStatus badParts(QJsonObject{{"battery", "full"},
                                            {"temperatures", 3},
                                            {"ethernet", "10.0.0.9"},
                                            {"gfciStatus", QJsonArray()}});
    QCOMPARE(badParts.battery.percentCharge, -1.0);
    QVERIFY(badParts.battery.percentCharge < 10.0);
    QCOMPARE(badParts.temperatures, DallixTemperatures());
    QCOMPARE(ipToString(badParts.ethernet), QStringLiteral("10.0.0.9"));
    QCOMPARE(badParts.gfciStatus, DallixGfciStatus());
}

void TestDallixStatus::lenientScalars()
{
    const DallixStatus s(QJsonObject{{"numOfJClients", 3.9},
                                     {"numOfHClients", -3.9},
                                     {"unitTooHot", 1},
                                     {"resultsSaved", false},
                                     {"longitude", "west"},
                                     {"lastLoginDateTime", "yesterday"}});
    QCOMPARE(s.numOfJClients, 3);
    QCOMPARE(s.numOfHClients, -3);
    QCOMPARE(s.unitTooHot, false);
    QCOMPARE(s.resultsSaved, false);
    QCOMPARE(s.longitude, 0.0);
    QVERIFY(!s.lastLoginDateTime.isValid());
    QCOMPARE(s.toJson().value("lastLoginDateTime"), QJsonValue(""));
}

void TestDallixStatus::copiesAreIndependent()
{
    const DallixStatus source(GOLDEN_JSON("status.json"));
    DallixStatus copy = source;
    copy.temperatures.som = 99.0;
    copy.avgChanResults.clear();
    QCOMPARE(source.temperatures.som, 45.5);
    QCOMPARE(source.avgChanResults.size(), 2);

    DallixStatus moved;
    moved = DallixStatus(GOLDEN_JSON("status.json"));
    QCOMPARE(moved.toJson(), source.toJson());
    DallixStatus target;
    target = source;
    QCOMPARE(target.toJson(), source.toJson());
}

void TestDallixStatus::deviceInfo()
{
    const DallixDeviceInfo defaults;
    QCOMPARE(defaults.config.rev, Version(1, 0, 0, 'r'));
    QVERIFY(defaults.config.availableChargerTypes.isEmpty());
    QCOMPARE(defaults.preferences, DallixPreferences());
    QCOMPARE(defaults.isConnected, false);

    DallixDeviceInfo source;
    source.isConnected = true;
    source.softwareRev = Version(1, 3, 0, 'A');
    source.status = DallixStatus(GOLDEN_JSON("status.json"));
    source.config.availableChargerTypes = {EvsePortCcs1Ac, EvsePortTeslaDc};
    DallixDeviceInfo copy(source);
    copy.status.operatingMode = DallixStatus::idle;
    QCOMPARE(source.status.operatingMode, DallixStatus::zq7kCalibration);

    DallixDeviceInfo target;
    target.config.availableChargerTypes = {EvsePortChademo};
    target.fixedConfig.deviceSerial = QStringLiteral("other");
    target = source;
    QCOMPARE(target.config.availableChargerTypes, source.config.availableChargerTypes);
    QCOMPARE(target.fixedConfig, source.fixedConfig);
    QCOMPARE(target.isConnected, true);
    QCOMPARE(target.softwareRev, Version(1, 3, 0, 'A'));
    QCOMPARE(target.status.toJson(), source.status.toJson());

    // Through the base, as the core keeps them.
    I_DeviceInfo& base = target;
    base = I_DeviceInfo();
    QCOMPARE(target.isConnected, false);
    QCOMPARE(target.config.availableChargerTypes.size(), 2);
}

KELM_TEST_GUILESS_MAIN(TestDallixStatus)
#include "tst_dallixstatus.moc"
