#include "core/JsonConverters.h"
#include "instruments/types/SerialMcDeviceInfo.h"
#include "support/TestMain.h"

#include <QtTest>

class TestSerialMcDeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    void goldenRoundTrip();
    void emptyObject();
    void wrongTypes();
    void notAnObject();
    void equality_data();
    void equality();
    void addressConstructor();
    void listOfBoards();
};

namespace {
const QByteArray kGolden = R"({
    "addr": 17,
    "bootLoaderVersion": "1.2.0r",
    "bootLoaderSwName": "VRM boot",
    "mainAppVersion": "2.0.1r",
    "mainAppSwName": "VRM main",
    "partNumber": "123-4567-8901-AB12",
    "serialNumber": "12345-67-8901",
    "runningAppVersion": "2.0.1r",
    "runningAppSwName": "VRM main"
})";
}

void TestSerialMcDeviceInfo::goldenRoundTrip()
{
    const QJsonObject object = QJsonDocument::fromJson(kGolden).object();
    const SerialMcDeviceInfo info(object);
    QCOMPARE(info.addr, quint8(17));
    QCOMPARE(info.bootLoaderVersion, Version(1, 2, 0, 'r'));
    QCOMPARE(info.bootLoaderSwName, QStringLiteral("VRM boot"));
    QCOMPARE(info.mainAppVersion, Version(2, 0, 1, 'r'));
    QCOMPARE(info.partNumber.toString(), QStringLiteral("123-4567-8901-AB12"));
    QCOMPARE(info.serialNumber.toString(), QStringLiteral("12345-67-8901"));
    QCOMPARE(info.runningAppVersion, Version(2, 0, 1, 'r'));
    QCOMPARE(info.runningAppSwName, QStringLiteral("VRM main"));
    QCOMPARE(info.toJson(), object);
    QCOMPARE(SerialMcDeviceInfo(info.toJsonValue()), info);
}

void TestSerialMcDeviceInfo::emptyObject()
{
    const SerialMcDeviceInfo info{QJsonValue(QJsonObject())};
    QCOMPARE(info, SerialMcDeviceInfo());
    QCOMPARE(info.toJson(), (QJsonObject{{"addr", 0},
                                         {"bootLoaderVersion", "0.0.0A"},
                                         {"bootLoaderSwName", ""},
                                         {"mainAppVersion", "0.0.0A"},
                                         {"mainAppSwName", ""},
                                         {"partNumber", ""},
                                         {"serialNumber", ""},
                                         {"runningAppVersion", "0.0.0A"},
                                         {"runningAppSwName", ""}}));
}

void TestSerialMcDeviceInfo::wrongTypes()
{
    QJsonObject object = QJsonDocument::fromJson(kGolden).object();
    object["partNumber"] = "123-4567-8901-Ab12";
    object["mainAppVersion"] = "2.0.1";
    object["bootLoaderVersion"] = 3;
    object["bootLoaderSwName"] = 5;
    object["serialNumber"] = QJsonArray{"12345-67-8901"};
    const SerialMcDeviceInfo info(object);
    QVERIFY(info.partNumber.isBlank());
    QCOMPARE(info.toJson().value("partNumber"), QJsonValue(""));
    QCOMPARE(info.mainAppVersion, Version());
    QCOMPARE(info.bootLoaderVersion, Version());
    QCOMPARE(info.bootLoaderSwName, QString());
    QVERIFY(info.serialNumber.isBlank());
    QCOMPARE(info.addr, quint8(17));
    QCOMPARE(info.runningAppSwName, QStringLiteral("VRM main"));

    const SerialMcDeviceInfo fraction(QJsonObject{{"addr", 12.9}});
    QCOMPARE(fraction.addr, quint8(12));
}

void TestSerialMcDeviceInfo::notAnObject()
{
    QCOMPARE(SerialMcDeviceInfo(QJsonValue(QJsonArray{1})), SerialMcDeviceInfo());
    QCOMPARE(SerialMcDeviceInfo(QJsonValue("x")), SerialMcDeviceInfo());
    QCOMPARE(SerialMcDeviceInfo(QJsonValue()), SerialMcDeviceInfo());
}

void TestSerialMcDeviceInfo::equality_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("other");
    QTest::newRow("addr") << "addr" << QJsonValue(18);
    QTest::newRow("boot letter") << "bootLoaderVersion" << QJsonValue("1.2.0A");
    QTest::newRow("boot name") << "bootLoaderSwName" << QJsonValue("x");
    QTest::newRow("main version") << "mainAppVersion" << QJsonValue("2.0.2r");
    QTest::newRow("main name") << "mainAppSwName" << QJsonValue("x");
    QTest::newRow("part") << "partNumber" << QJsonValue("123-4567-8901-AB13");
    QTest::newRow("serial") << "serialNumber" << QJsonValue("12345-67-8902");
    QTest::newRow("running version") << "runningAppVersion" << QJsonValue("1.2.0r");
    QTest::newRow("running name") << "runningAppSwName" << QJsonValue("VRM boot");
}

void TestSerialMcDeviceInfo::equality()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, other);
    const QJsonObject object = QJsonDocument::fromJson(kGolden).object();
    QJsonObject changed = object;
    changed[key] = other;
    const SerialMcDeviceInfo a(object);
    const SerialMcDeviceInfo b(changed);
    QVERIFY(a != b);
    QVERIFY(!(a == b));
    SerialMcDeviceInfo copy;
    copy = b;
    QVERIFY(copy == b);
}

void TestSerialMcDeviceInfo::addressConstructor()
{
    const SerialMcDeviceInfo info(quint8(9));
    QCOMPARE(info.addr, quint8(9));
    SerialMcDeviceInfo expected;
    expected.addr = 9;
    QCOMPARE(info, expected);
}

void TestSerialMcDeviceInfo::listOfBoards()
{
    QVector<SerialMcDeviceInfo> boards{SerialMcDeviceInfo(quint8(3))};
    const QJsonObject board = QJsonDocument::fromJson(kGolden).object();
    fromJsonValue(QJsonValue(QJsonArray{board, 5}), boards);
    QCOMPARE(boards.size(), 2);
    QCOMPARE(boards[0], SerialMcDeviceInfo(board));
    QCOMPARE(boards[1], SerialMcDeviceInfo());
    QCOMPARE(toJsonValue(boards).toArray().at(0).toObject(), board);
}

KELM_TEST_GUILESS_MAIN(TestSerialMcDeviceInfo)
#include "tst_serialmcdeviceinfo.moc"
