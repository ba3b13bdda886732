/*
 * Pins down how DeviceId is read from and written to JSON, compared, ordered and carried by Qt's
 * meta types, and what a new I_DeviceInfo holds. Two rules run through the tests: equality looks
 * at more than the address, while the order looks at the IPv4 value alone. Maps keyed by DeviceId
 * depend on that difference. Text that is no address counts as 0, and ipv4Value is held against
 * ipFromString as its reference.
 */
#include "app/DeviceId.h"
#include "app/I_DeviceInfo.h"
#include "instruments/types/NetworkInfo.h"
#include "support/JsonCompare.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QMap>
#include <QRandomGenerator>

// Identity of instruments: JSON form, equality and the address order.
class TestDeviceId : public QObject
{
    Q_OBJECT

private slots:
    void blankIdentity();
    void jsonForm();
    // A slot ending in _data supplies the rows for the slot of the same name without the ending,
    // which Qt Test then runs once per row.
    void jsonReading_data();
    void jsonReading();
    void order_data();
    void order();
    void sameAddressIsOneMapKey();
    void parseMatchesThePattern();
    void travelsInQueuedSignals();
    void deviceInfoDefaults();
};

void TestDeviceId::blankIdentity()
{
    const DeviceId a, b;
    QCOMPARE(a, b);
    QVERIFY(!(a < b) && !(b < a));
    QVERIFY(a.isBlank());
    QCOMPARE(int(a.deviceType), -1);
    // A known type is enough to make an identity non-blank, even with three empty texts. VOREL has
    // the value 0, so blankness cannot be tested by comparing the type with zero; the blank type
    // is -1.
    QVERIFY(!DeviceId(OrvaneDevice::VOREL, QString(), QString(), QString()).isBlank());
}

void TestDeviceId::jsonForm()
{
    const DeviceId id(OrvaneDevice::OMBREL3, QStringLiteral("OMB-3"), QStringLiteral("12345-01-0001"),
                      QStringLiteral("10.1.2.3"));
    const QJsonObject expected{{QStringLiteral("deviceType"), QStringLiteral("Ombrel3")},
                               {QStringLiteral("deviceModel"), QStringLiteral("OMB-3")},
                               {QStringLiteral("deviceSerial"), QStringLiteral("12345-01-0001")},
                               {QStringLiteral("deviceIp"), QStringLiteral("10.1.2.3")}};
    KELM_COMPARE_JSON(id.toJson(), expected);
    QCOMPARE(DeviceId(id.toJsonValue()), id);

    // The JSON form writes the type as a name. The value 7 has none and becomes "Unknown", just
    // like the blank -1, so the original number cannot be read back.
    DeviceId odd = id;
    odd.deviceType = static_cast<OrvaneDevice::ORVANE_DEVICE_TYPE>(7);
    QCOMPARE(odd.toJson().value(QStringLiteral("deviceType")), QJsonValue(QStringLiteral("Unknown")));
    QCOMPARE(DeviceId().toJson().value(QStringLiteral("deviceType")), QJsonValue(QStringLiteral("Unknown")));

    // A list of identities reads element by element.
    QVector<DeviceId> list;
    // The 5 is not an object, yet it keeps its place as a blank identity. Positions in the list
    // therefore still match those in the array.
    fromJsonValue(QJsonValue(QJsonArray{expected, 5}), list);
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0], id);
    QVERIFY(list[1].isBlank());
}

void TestDeviceId::jsonReading_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("ip");
    const auto object = [](const QJsonValue& type) {
        return QJsonValue(QJsonObject{{QStringLiteral("deviceType"), type},
                                      {QStringLiteral("deviceIp"), QStringLiteral("1.2.3.4")}});
    };
    QTest::newRow("CAT7281") << object(QStringLiteral("CAT7281")) << 2 << "1.2.3.4";
    QTest::newRow("Vorel") << object(QStringLiteral("Vorel")) << 0 << "1.2.3.4";
    QTest::newRow("Unknown") << object(QStringLiteral("Unknown")) << -1 << "1.2.3.4";
    // Type names match exactly: neither a trailing blank nor a different case is forgiven.
    QTest::newRow("trailing blank") << object(QStringLiteral("Vorel ")) << -1 << "1.2.3.4";
    QTest::newRow("case") << object(QStringLiteral("vorel")) << -1 << "1.2.3.4";
    // The number 0 equals the value of VOREL but is still refused, since the type is read from its
    // name only.
    QTest::newRow("number") << object(0) << -1 << "1.2.3.4";
    QTest::newRow("array") << QJsonValue(QJsonArray{QStringLiteral("Vorel")}) << -1 << "";
    QTest::newRow("string") << QJsonValue(QStringLiteral("Vorel")) << -1 << "";
    QTest::newRow("ip as number")
        << QJsonValue(QJsonObject{{QStringLiteral("deviceType"), QStringLiteral("Dallix")},
                                  {QStringLiteral("deviceIp"), 16909060}})
        << 3 << "";
}

void TestDeviceId::jsonReading()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, type);
    QFETCH(QString, ip);
    const DeviceId id(value);
    QCOMPARE(int(id.deviceType), type);
    QCOMPARE(id.deviceIp, ip);
    QVERIFY(id.deviceModel.isEmpty() && id.deviceSerial.isEmpty());
}

void TestDeviceId::order_data()
{
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("higher");
    QTest::newRow("numeric, not textual") << "9.0.0.1" << "10.0.0.2";
    QTest::newRow("third octet") << "192.168.1.10" << "192.168.2.5";
    QTest::newRow("last octet") << "10.0.0.2" << "10.0.0.10";
    QTest::newRow("unsigned top") << "127.255.255.255" << "128.0.0.0";
    QTest::newRow("highest") << "255.255.255.254" << "255.255.255.255";
    // 256 does not fit an octet, so the whole text counts as 0, which is below the 1 of 0.0.0.1.
    QTest::newRow("invalid is zero") << "256.1.1.1" << "0.0.0.1";
    QTest::newRow("leading zeros") << "001.002.003.004" << "1.2.3.5";
}

void TestDeviceId::order()
{
    QFETCH(QString, lower);
    QFETCH(QString, higher);
    // Model and serial are set against the address: "z" on the lower side and "a" on the higher.
    // An order that looked at them first would come out reversed.
    const DeviceId a(OrvaneDevice::FENNICK, QStringLiteral("z"), QStringLiteral("z"), lower);
    const DeviceId b(OrvaneDevice::VOREL, QStringLiteral("a"), QStringLiteral("a"), higher);
    QVERIFY(a < b);
    QVERIFY(!(b < a));
}

void TestDeviceId::sameAddressIsOneMapKey()
{
    // Every text that is no address orders as 0.0.0.0.
    const QStringList zeroes{"256.1.1.1", "1.2.3", " 1.2.3.4", "", "0.0.0.0", "1.2.3.4.5", "1..2.3",
                             "1.2.3.1000", "a.b.c.d", "1.2.3.4 "};
    const DeviceId zero(OrvaneDevice::VOREL, QString(), QString(), QStringLiteral("0.0.0.0"));
    for (const QString& text : zeroes) {
        const DeviceId other(OrvaneDevice::QUIBEX, QStringLiteral("m"), QStringLiteral("s"), text);
        // Neither being less is how QMap decides that two keys are the same, so identities with
        // unreadable addresses would share one entry, whatever their type, model or serial.
        QVERIFY2(!(other < zero) && !(zero < other), qPrintable(text));
        QCOMPARE(DeviceId::ipv4Value(text), 0u);
    }

    const DeviceId first(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), QStringLiteral("A"),
                         QStringLiteral("192.168.1.20"));
    const DeviceId second(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), QStringLiteral("B"),
                          QStringLiteral("192.168.1.20"));
    QVERIFY(first != second);
    QVERIFY(!(first < second) && !(second < first));
    QMap<DeviceId, int> map;
    map.insert(first, 1);
    // Replaces the value but not the key, so the entry then pairs serial A with the value set for
    // serial B. Code that keys a map by DeviceId holds one entry per address and cannot rely on
    // the key for the latest serial.
    map.insert(second, 2);
    QCOMPARE(map.size(), 1);
    QCOMPARE(map.firstKey().deviceSerial, QStringLiteral("A")); // the key first inserted stays
    QCOMPARE(map.value(second), 2);
}

void TestDeviceId::parseMatchesThePattern()
{
    // The hand parser gives what the address pattern gives.
    const QStringList fixed{"1.2.3.4", "1.2.3.4\n", "1.2.3.4\n\n", "\n1.2.3.4", "01.02.03.004",
                            "0001.2.3.4", "1.2.3.-4", "1.2.3.+4", "1.2.3.4\r", "255.255.255.255",
                            "255.255.255.256", QString::fromUtf8("1.2.3.\u0664"), "...", "1.2.3.", ".1.2.3"};
    for (const QString& text : fixed)
        QCOMPARE(DeviceId::ipv4Value(text), ipFromString(text).toIPv4Address());

    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    QRandomGenerator random(20240305);
    // The dot and the 5 appear twice to be drawn more often. Lengths run from 0 to 17, a little
    // past the 15 characters of the longest plain address.
    const QString alphabet = QStringLiteral("0123456789..\n a5");
    for (int i = 0; i < 20000; ++i) {
        QString text;
        const int length = int(random.bounded(18));
        for (int j = 0; j < length; ++j)
            text.append(alphabet.at(int(random.bounded(alphabet.size()))));
        QCOMPARE(DeviceId::ipv4Value(text), ipFromString(text).toIPv4Address());
    }
    // Random characters seldom form four parts, so this loop builds the shape and varies the
    // numbers. bounded(300) gives 0 to 299; all four parts are within 255 in about 53 % of the
    // texts, so accepted and refused addresses are both well covered.
    for (int i = 0; i < 5000; ++i) {
        QString text = QStringLiteral("%1.%2.%3.%4")
                           .arg(random.bounded(300))
                           .arg(random.bounded(300))
                           .arg(random.bounded(300))
                           .arg(random.bounded(300));
        QCOMPARE(DeviceId::ipv4Value(text), ipFromString(text).toIPv4Address());
    }
}

void TestDeviceId::travelsInQueuedSignals()
{
    // Comes before the lookup by name, which finds registered types only.
    DeviceId::registerMetaType();
    QVERIFY(QMetaType::type("DeviceId") != QMetaType::UnknownType);
    const DeviceId id(OrvaneDevice::DALLIX, QStringLiteral("W7180"), QStringLiteral("S"),
                      QStringLiteral("10.0.0.9"));
    // The variant copies the identity through its meta type, as a queued signal does with its
    // arguments.
    const QVariant v = QVariant::fromValue(id);
    QCOMPARE(v.value<DeviceId>(), id);
}

void TestDeviceId::deviceInfoDefaults()
{
    const I_DeviceInfo info;
    // Unlike the other flags, this one starts true: a new entry counts as needing an update until
    // something clears it.
    QVERIFY(info.updateRequired);
    QVERIFY(!info.isConnected && !info.fullSyncPopup && !info.softwareOutdated);
    QCOMPARE(info.syncProgress, 0.0);
    QCOMPARE(info.updateProgress, 0.0);
    QCOMPARE(info.softwareRev, Version(0, 0, 0, 'A'));
    QVERIFY(info.id.isBlank());

    I_DeviceInfo filled;
    filled.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("m"), QStringLiteral("s"), QStringLiteral("1.1.1.1"));
    // 5000000000 is above 4294967295, the largest unsigned 32-bit number, so a key cut to 32 bits
    // would show in the comparison below.
    filled.itemKeysOnDevice = {1, 2, 5000000000LL};
    filled.updateRequired = false;
    I_DeviceInfo copy(filled);
    QCOMPARE(copy.id, filled.id);
    QCOMPARE(copy.itemKeysOnDevice, filled.itemKeysOnDevice);
    // Changing the copy must leave the original at three keys; the two share no visible state
    // after copying.
    copy.itemKeysOnDevice.append(9);
    QCOMPARE(filled.itemKeysOnDevice.size(), 3);
    QVERIFY(!copy.updateRequired);
}

KELM_TEST_GUILESS_MAIN(TestDeviceId)
#include "tst_deviceid.moc"
