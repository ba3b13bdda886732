/*
 * Checks how a NetworkInfo value is built, parsed, printed and carried through JSON. An address
 * and its DHCP flag go in as octets, a number, text or a JSON value, and the checks compare the
 * stored address, the flag and the written form. The table-driven tests take their rows from the
 * slot of the same name with the _data suffix, which Qt Test runs first. The last test puts the
 * type into a FieldTable, where it is read and written as one member of a larger object.
 */
#include "core/FieldTable.h"
#include "instruments/types/NetworkInfo.h"
#include "support/TestMain.h"

#include <QtTest>

#include <cstring>

class TestNetworkInfo : public QObject
{
    Q_OBJECT

private slots:
    void constructors();
    void fromString_data();
    void fromString();
    void json_data();
    void json();
    void write();
    void equality();
    void classConverter();
};

void TestNetworkInfo::constructors()
{
    const NetworkInfo none;
    QCOMPARE(none.toIPv4Address(), 0u);
    QVERIFY(!none.DHCP);
    const NetworkInfo octets(192, 168, 1, 20, true);
    // The first octet is the most significant byte: 192 * 2^24 + 168 * 2^16 + 1 * 2^8 + 20 =
    // 3232235796.
    QCOMPARE(octets.toIPv4Address(), 3232235796u);
    QVERIFY(octets.DHCP);
    QCOMPARE(NetworkInfo(3232235796u, true), octets);
    QCOMPARE(ipToString(octets), QStringLiteral("192.168.1.20"));
    QCOMPARE(ipToString(0xFFFFFFFFu), QStringLiteral("255.255.255.255"));

    // The bytes after the flag are zero, so values compare byte for byte.
    NetworkInfo a(10, 0, 0, 1, false);
    NetworkInfo b = ipFromString("10.0.0.1");
    QCOMPARE(std::memcmp(&a, &b, sizeof(NetworkInfo)), 0);
}

void TestNetworkInfo::fromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<QString>("printed");
    QTest::newRow("plain") << "192.168.1.20" << 3232235796u << "192.168.1.20";
    QTest::newRow("leading zeros") << "010.001.000.001" << 0x0A010001u << "10.1.0.1";
    QTest::newRow("max") << "255.255.255.255" << 0xFFFFFFFFu << "255.255.255.255";
    // A line feed at the very end is accepted, while a blank in the same place (see "trailing
    // blank") makes the text invalid.
    QTest::newRow("final line feed") << "10.0.0.5\n" << 0x0A000005u << "10.0.0.5";
    QTest::newRow("octet 256") << "256.1.1.1" << 0u << "0.0.0.0";
    QTest::newRow("last octet 999") << "1.1.1.999" << 0u << "0.0.0.0";
    QTest::newRow("three octets") << "1.2.3" << 0u << "0.0.0.0";
    QTest::newRow("trailing blank") << "1.2.3.4 " << 0u << "0.0.0.0";
    QTest::newRow("leading blank") << " 1.2.3.4" << 0u << "0.0.0.0";
    QTest::newRow("four digits") << "1.2.3.1234" << 0u << "0.0.0.0";
    QTest::newRow("host name") << "localhost" << 0u << "0.0.0.0";
    QTest::newRow("empty") << "" << 0u << "0.0.0.0";
}

void TestNetworkInfo::fromString()
{
    QFETCH(QString, text);
    QFETCH(quint32, address);
    QFETCH(QString, printed);
    // The flag passes through even when the text is rejected: bad text gives address 0 but leaves
    // the caller's DHCP choice as it was.
    for (bool dhcp : {false, true}) {
        const NetworkInfo info = ipFromString(text, dhcp);
        QCOMPARE(info.toIPv4Address(), address);
        QCOMPARE(info.DHCP, dhcp);
        QCOMPARE(ipToString(info), printed);
    }
}

void TestNetworkInfo::json_data()
{
    QTest::addColumn<QJsonValue>("json");
    QTest::addColumn<NetworkInfo>("expected");
    QTest::newRow("string") << QJsonValue("10.0.0.5") << NetworkInfo(10, 0, 0, 5, false);
    QTest::newRow("bad string") << QJsonValue("10.0.0") << NetworkInfo();
    QTest::newRow("object")
        << QJsonValue(QJsonObject{{"ipAddress", "10.0.0.5"}, {"DHCP", true}})
        << NetworkInfo(10, 0, 0, 5, true);
    QTest::newRow("object without DHCP")
        << QJsonValue(QJsonObject{{"ipAddress", "10.0.0.5"}}) << NetworkInfo(10, 0, 0, 5, false);
    QTest::newRow("DHCP as number") << QJsonValue(QJsonObject{{"DHCP", 1}}) << NetworkInfo();
    QTest::newRow("address as number")
        << QJsonValue(QJsonObject{{"ipAddress", 167772165}, {"DHCP", true}})
        << NetworkInfo(0u, true);
    QTest::newRow("number") << QJsonValue(167772165) << NetworkInfo();
    QTest::newRow("array") << QJsonValue(QJsonArray{"10.0.0.5"}) << NetworkInfo();
    QTest::newRow("null") << QJsonValue() << NetworkInfo();
}

void TestNetworkInfo::json()
{
    QFETCH(QJsonValue, json);
    QFETCH(NetworkInfo, expected);
    QCOMPARE(NetworkInfo::fromJson(json), expected);
    QCOMPARE(NetworkInfo(json), expected);
}

void TestNetworkInfo::write()
{
    const QJsonObject golden = QJsonDocument::fromJson(R"({"ipAddress":"172.16.254.3","DHCP":true})")
                                   .object();
    const NetworkInfo info(golden);
    QCOMPARE(info, NetworkInfo(172, 16, 254, 3, true));
    const QJsonObject written = info.toJsonValue().toObject();
    QCOMPARE(written, golden);
    // QJsonObject returns its keys sorted, so the uppercase DHCP comes before ipAddress whatever
    // the order of insertion.
    QCOMPARE(written.keys(), (QStringList{"DHCP", "ipAddress"}));
    QCOMPARE(NetworkInfo().toJsonValue().toObject(),
             (QJsonObject{{"ipAddress", "0.0.0.0"}, {"DHCP", false}}));
}

void TestNetworkInfo::equality()
{
    QVERIFY(NetworkInfo(1, 2, 3, 4, true) == NetworkInfo(1, 2, 3, 4, true));
    QVERIFY(NetworkInfo(1, 2, 3, 4, true) != NetworkInfo(1, 2, 3, 4, false));
    QVERIFY(NetworkInfo(1, 2, 3, 4, true) != NetworkInfo(1, 2, 3, 5, true));
}

namespace {
struct Status
{
    int pulses = 0;
    NetworkInfo ethernet{10, 1, 1, 1, true};
};
const FieldTable<Status>& statusTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // usable.
    static const FieldTable<Status> t =
        FieldTable<Status>().add("pulses", &Status::pulses).add("ethernet", &Status::ethernet);
    return t;
}
} // namespace

void TestNetworkInfo::classConverter()
{
    Status s;
    const QJsonObject json = statusTable().toJson(s);
    QCOMPARE(json.value("ethernet").toObject(),
             (QJsonObject{{"ipAddress", "10.1.1.1"}, {"DHCP", true}}));
    Status back;
    back.ethernet = NetworkInfo();
    statusTable().read(json, back);
    QCOMPARE(back.ethernet, s.ethernet);
    // A present value of the wrong type resets the member.
    statusTable().read(QJsonObject{{"ethernet", 7}}, back);
    QCOMPARE(back.ethernet, NetworkInfo());
}

KELM_TEST_GUILESS_MAIN(TestNetworkInfo)
#include "tst_networkinfo.moc"
