#include "instruments/tables/ComparatorDevInfo.h"
#include "instruments/tables/DallixModelInfo.h"
#include "instruments/tables/DeviceModelInfo.h"
#include "instruments/tables/EvseCableInfo.h"
#include "instruments/tables/OrvaneDevice.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QtTest>

using DevType = OrvaneDevice::ORVANE_DEVICE_TYPE;

class TestTablesDevices : public QObject
{
    Q_OBJECT

private slots:
    void deviceTypeJson_data();
    void deviceTypeJson();
    void deviceTypeReadMisses_data();
    void deviceTypeReadMisses();
    void deviceTypeLists();
    void deviceTypeKnown();

    void vorelModels_data();
    void vorelModels();
    void vorelModelMisses_data();
    void vorelModelMisses();
    void vorelModelList();

    void comparatorDefaults_data();
    void comparatorDefaults();
    void comparatorReading_data();
    void comparatorReading();
    void comparatorBuiltIns();
    void comparatorUnknownTypeWritten();

    void dallixModels();
    void evseCables();
};

void TestTablesDevices::deviceTypeJson_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "Vorel";
    QTest::newRow("1") << 1 << "Fennick";
    QTest::newRow("2") << 2 << "CAT7281";
    QTest::newRow("3") << 3 << "Dallix";
    QTest::newRow("4") << 4 << "Quibex";
    QTest::newRow("5") << 5 << "Ombrel3";
    QTest::newRow("6") << 6 << "QRWN";
}

void TestTablesDevices::deviceTypeJson()
{
    QFETCH(int, value);
    QFETCH(QString, name);
    const DevType type = static_cast<DevType>(value);
    QCOMPARE(deviceTypeToJson(type), QJsonValue(name));
    DevType back = OrvaneDevice::UNKNOWN_DEVICE;
    deviceTypeFromJson(QJsonValue(name), back);
    QCOMPARE(static_cast<int>(back), value);
}

void TestTablesDevices::deviceTypeReadMisses_data()
{
    QTest::addColumn<QJsonValue>("json");
    QTest::addColumn<int>("expected"); // starting value is 4
    QTest::newRow("Unknown") << QJsonValue("Unknown") << -1;
    QTest::newRow("other case") << QJsonValue("vorel") << -1;
    QTest::newRow("empty") << QJsonValue("") << -1;
    QTest::newRow("number") << QJsonValue(1) << 4;
    QTest::newRow("bool") << QJsonValue(true) << 4;
    QTest::newRow("null") << QJsonValue() << 4;
    QTest::newRow("array") << QJsonValue(QJsonArray{"Vorel"}) << 4;
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << 4;
}

void TestTablesDevices::deviceTypeReadMisses()
{
    QFETCH(QJsonValue, json);
    QFETCH(int, expected);
    DevType type = OrvaneDevice::QUIBEX;
    deviceTypeFromJson(json, type);
    QCOMPARE(static_cast<int>(type), expected);
}

void TestTablesDevices::deviceTypeLists()
{
    // Lists of device types are written and read by name.
    const QVector<DevType> types{OrvaneDevice::VOREL, OrvaneDevice::TRENNIC,
                                 OrvaneDevice::UNKNOWN_DEVICE, static_cast<DevType>(7)};
    const QJsonValue json = toJsonValue(types);
    QCOMPARE(json, QJsonValue(QJsonArray{"Vorel", "CAT7281", "Unknown", "Unknown"}));

    QVector<DevType> read;
    fromJsonValue(QJsonValue(QJsonArray{"Ombrel3", "Nope", 3, "Dallix"}), read);
    QCOMPARE(read, (QVector<DevType>{OrvaneDevice::OMBREL3, OrvaneDevice::UNKNOWN_DEVICE,
                                     OrvaneDevice::UNKNOWN_DEVICE, OrvaneDevice::DALLIX}));

    // A single value through the generic converters, too.
    QCOMPARE(toJsonValue(OrvaneDevice::FENNICK), QJsonValue("Fennick"));
    DevType one = OrvaneDevice::VOREL;
    fromJsonValue(QJsonValue("QRWN"), one);
    QCOMPARE(one, OrvaneDevice::QRWN);
}

void TestTablesDevices::deviceTypeKnown()
{
    for (int v = -2; v <= 8; ++v) {
        QCOMPARE(isKnownDeviceType(v), v >= 0 && v <= 6);
        QCOMPARE(isMeterTesterType(v), v == 0 || v == 2 || v == 4);
    }
    QCOMPARE(deviceTypeToJson(static_cast<DevType>(-1)), QJsonValue("Unknown"));
    QCOMPARE(deviceTypeNames().size(), 7);
}

void TestTablesDevices::vorelModels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("modelClass");
    QTest::addColumn<QString>("flags"); // K8800, capability 1..3, DC module
    QTest::addColumn<QVector<double>>("limits");
    QTest::newRow("RMP-5531") << "RMP-5531" << 1 << "00110" << QVector<double>{350, 50, 350, 50};
    QTest::newRow("RZL-4410") << "RZL-4410" << 2 << "01110" << QVector<double>{350, 50, 350, 50};
    QTest::newRow("VPA3") << "VPA3" << 3 << "10110" << QVector<double>{350, 50, 350, 50};
    QTest::newRow("VKB1") << "VKB1" << 3 << "11110" << QVector<double>{350, 100, 350, 100};
    QTest::newRow("VKB2") << "VKB2" << 3 << "11110" << QVector<double>{350, 200, 350, 200};
    QTest::newRow("KRBZ3") << "KRBZ3" << 3 << "10000" << QVector<double>{350, 50, 350, 50};
    QTest::newRow("SARN200") << "SARN200" << 0 << "01001" << QVector<double>{500, 200, 0, 0};
    QTest::newRow("SARN350") << "SARN350" << 0 << "01001" << QVector<double>{500, 600, 0, 0};
    QTest::newRow("ROLV100") << "ROLV100" << 3 << "11000" << QVector<double>{350, 100, 350, 100};
    QTest::newRow("RXL-4410") << "RXL-4410" << 2 << "01000" << QVector<double>{350, 50, 350, 50};
    QTest::newRow("RMP-6531") << "RMP-6531" << 3 << "10110" << QVector<double>{350, 50, 350, 50};
}

void TestTablesDevices::vorelModels()
{
    QFETCH(QString, name);
    QFETCH(int, modelClass);
    QFETCH(QString, flags);
    QFETCH(QVector<double>, limits);
    const DeviceModelInfo m = getDeviceModelInfo(name);
    QCOMPARE(m.name, name);
    QCOMPARE(m.modelClass, modelClass);
    const QString got = QString("%1%2%3%4%5")
                            .arg(int(m.hasK8800Board))
                            .arg(int(m.capability1))
                            .arg(int(m.capability2))
                            .arg(int(m.capability3))
                            .arg(int(m.isDcModule));
    QCOMPARE(got, flags);
    QCOMPARE((QVector<double>{m.voltageLimit1, m.currentLimit1, m.voltageLimit2, m.currentLimit2}),
             limits);
}

void TestTablesDevices::vorelModelMisses_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown") << "VKB3";
    QTest::newRow("empty") << "";
    QTest::newRow("lower case") << "vkb2";
}

void TestTablesDevices::vorelModelMisses()
{
    QFETCH(QString, name);
    const DeviceModelInfo m = getDeviceModelInfo(name);
    QCOMPARE(m, DeviceModelInfo());
    QVERIFY(m.name.isEmpty());
    QCOMPARE(m.modelClass, 0);
    QVERIFY(!m.hasK8800Board && !m.capability1 && !m.capability2 && !m.capability3
            && !m.isDcModule);
    QCOMPARE(m.voltageLimit1, 350.0);
    QCOMPARE(m.currentLimit1, 50.0);
    QCOMPARE(m.voltageLimit2, 350.0);
    QCOMPARE(m.currentLimit2, 50.0);
}

void TestTablesDevices::vorelModelList()
{
    const QStringList& names = deviceModelNames();
    QCOMPARE(names.size(), 16);
    QCOMPARE(names.first(), QStringLiteral("RMP-5531"));
    QCOMPARE(names.last(), QStringLiteral("RMP-6531"));
    QCOMPARE(names.indexOf("SARN200"), 11);
    QCOMPARE(deviceModelInfos().size(), 16);
    for (const QString& name : names) {
        QCOMPARE(deviceModelInfos().value(name).name, name);
        // capability3 equals capability2 in every built-in model
        QCOMPARE(deviceModelInfos().value(name).capability3,
                 deviceModelInfos().value(name).capability2);
    }
    QCOMPARE(getDeviceModelInfo("VKB"), DeviceModelInfo::VKB());
}

void TestTablesDevices::comparatorDefaults_data()
{
    QTest::addColumn<QJsonValue>("json");
    QTest::newRow("empty object") << QJsonValue(QJsonObject());
    QTest::newRow("array") << QJsonValue(QJsonArray{1, 2});
    QTest::newRow("string") << QJsonValue("OMBREL-C2");
    QTest::newRow("null") << QJsonValue();
}

void TestTablesDevices::comparatorDefaults()
{
    QFETCH(QJsonValue, json);
    const ComparatorDevInfo d(json);
    QCOMPARE(d, ComparatorDevInfo());
    QVERIFY(d.m_model.isEmpty());
    QCOMPARE(d.m_ombrelType, ComparatorDevInfo::CurrentComparator);
    QCOMPARE(d.m_refIndex, 0);
    QCOMPARE(d.m_errIndex, 1);
    QCOMPARE(d.m_tutIndex, 2);
    QCOMPARE(d.m_maxRefRms, 200.0);
    QCOMPARE(d.m_maxErrRms, 2.0);
    QCOMPARE(d.m_hamMinRef, 0.1);
    QCOMPARE(d.m_zeroPointRms, 0.001);
    QCOMPARE(d.m_fullScaleRms, 120.0);
    QVERIFY(d.m_hasAutoRundown);
    QVERIFY(!d.m_hasErrorSignal && !d.m_has5A1Arelay && !d.m_hasRatioMismatchRelay);
}

void TestTablesDevices::comparatorReading_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("refIndex");
    QTest::newRow("voltage type") << QJsonObject{{"ombrelType", "VoltageComparator"}} << 1 << 0;
    QTest::newRow("unknown type name") << QJsonObject{{"ombrelType", "voltage"}} << -1 << 0;
    QTest::newRow("type as number") << QJsonObject{{"ombrelType", 1}} << 0 << 0;
    QTest::newRow("index truncated") << QJsonObject{{"refIndex", 3.9}} << 0 << 3;
    QTest::newRow("index as text") << QJsonObject{{"refIndex", "3"}} << 0 << 0;
}

void TestTablesDevices::comparatorReading()
{
    QFETCH(QJsonObject, json);
    QFETCH(int, type);
    QFETCH(int, refIndex);
    const ComparatorDevInfo d(json);
    QCOMPARE(static_cast<int>(d.m_ombrelType), type);
    QCOMPARE(d.m_refIndex, refIndex);
}

void TestTablesDevices::comparatorBuiltIns()
{
    const ComparatorDevInfo& c2 = ComparatorDevInfo::OMBREL_C2();
    const ComparatorDevInfo& v2 = ComparatorDevInfo::OMBREL_V2();

    QCOMPARE(c2.toJson(),
             (QJsonObject{{"model", "OMBREL-C2"},     {"ombrelType", "CurrentComparator"},
                          {"refIndex", 3},            {"errIndex", 4},
                          {"tutIndex", 5},            {"maxRefRms", 21.0},
                          {"maxErrRms", 2.0},         {"hamMinRef", 0.025},
                          {"zeroPointRms", 0.0005},   {"fullScaleRms", 5.0},
                          {"hasAutoRundown", true},   {"hasErrorSignal", true},
                          {"has5A1Arelay", false},    {"hasRatioMismatchRelay", false}}));
    QCOMPARE(v2.toJson(),
             (QJsonObject{{"model", "OMBREL-V2"},     {"ombrelType", "VoltageComparator"},
                          {"refIndex", 0},            {"errIndex", 1},
                          {"tutIndex", 2},            {"maxRefRms", 140.0},
                          {"maxErrRms", 2.0},         {"hamMinRef", 0.1},
                          {"zeroPointRms", 0.001},    {"fullScaleRms", 120.0},
                          {"hasAutoRundown", false},  {"hasErrorSignal", true},
                          {"has5A1Arelay", false},    {"hasRatioMismatchRelay", true}}));

    ComparatorDevInfo x = ComparatorDevInfo::OMBREL_C2X();
    QCOMPARE(x.m_maxErrRms, 0.25);
    x.m_maxErrRms = c2.m_maxErrRms;
    x.m_model = c2.m_model;
    QCOMPARE(x, c2);
    ComparatorDevInfo one = ComparatorDevInfo::OMBREL_C2_1();
    QVERIFY(one.m_has5A1Arelay);
    one.m_has5A1Arelay = false;
    one.m_model = c2.m_model;
    QCOMPARE(one, c2);

    QCOMPARE(comparatorDevInfos().size(), 4);
    for (const ComparatorDevInfo& d : comparatorDevInfos()) {
        QCOMPARE(ComparatorDevInfo(d.toJson()), d);
        QCOMPARE(getComparatorDevInfo(d.m_model), d);
    }
    QCOMPARE(getComparatorDevInfo("OMBREL-C3"), c2);
    QCOMPARE(getComparatorDevInfo("ombrel-v2").m_model, QStringLiteral("OMBREL-C2"));
}

void TestTablesDevices::comparatorUnknownTypeWritten()
{
    ComparatorDevInfo d;
    d.m_ombrelType = static_cast<ComparatorDevInfo::COMPARATOR_TYPE>(5);
    const QJsonObject json = d.toJson();
    QCOMPARE(json.value("ombrelType"), QJsonValue("UnknownComparator"));
    QCOMPARE(ComparatorDevInfo(json).m_ombrelType, ComparatorDevInfo::UnknownComparator);
    QCOMPARE(comparatorTypeNames().size(), 3);
}

void TestTablesDevices::dallixModels()
{
    const DallixModelInfo w7460 = getDallixModelInfo("W7460");
    QCOMPARE(w7460, DallixModelInfo("W7460", true, 600, 100, 100, 1100, 700, 350));
    const DallixModelInfo w7180("W7180", true, 600, 100, 100, 1100, 220, 220);
    QCOMPARE(getDallixModelInfo("W7180"), w7180);
    QCOMPARE(getDallixModelInfo("w7460"), w7180);
    QCOMPARE(getDallixModelInfo(""), w7180);
    QCOMPARE(dallixModelInfos().size(), 2);
    const DallixModelInfo d;
    QCOMPARE(d, DallixModelInfo("", false, 600, 100, 100, 1100, 220, 220));
}

void TestTablesDevices::evseCables()
{
    QCOMPARE(getEvseCableInfo("Tesla_DC_Cable"), EvseCableInfo("Tesla_DC_Cable", 1, 0, 400, 200, 80));
    QCOMPARE(getEvseCableInfo("CCS1_DC_Cable"), EvseCableInfo("CCS1_DC_Cable", 1, 0, 350, 350, 80));
    QCOMPARE(getEvseCableInfo("CCS1_AC_Cable"), EvseCableInfo("CCS1_AC_Cable", 0, 0, 80, 80, 80));
    QCOMPARE(getEvseCableInfo("Tesla_AC_Cable"), EvseCableInfo("Tesla_AC_Cable", 0, 0, 80, 80, 80));
    QCOMPARE(getEvseCableInfo("tesla_dc_cable"), EvseCableInfo("", 0, 0, 80, 80, 80));
    QCOMPARE(evseCableInfos().size(), 4);
}

KELM_TEST_GUILESS_MAIN(TestTablesDevices)
#include "tst_tables_devices.moc"
