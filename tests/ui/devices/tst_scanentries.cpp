/*
 * Checks the text rules for scan entries and the choice of default subnets as plain function
 * calls, with no dialog involved. Each test is fed by the _data() function that shares its name:
 * Qt Test runs that first to fill a table, then runs the test once per row. ScanEntryRules is
 * given whole entries, half-typed text and subnets to expand. HostSubnets is given made-up
 * interfaces, so the outcome does not hang on the network cards of the machine running the test.
 */
#include "support/TestMain.h"
#include "ui/devices/HostSubnets.h"
#include "ui/devices/ScanEntryRules.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
HostInterface::Address v4(const QString& ip, const QString& netmask = QStringLiteral("255.255.255.0"))
{
    // The middle flag marks the address as IPv4; the "::1" and "fe80::1" entries further down pass
    // false in its place.
    return HostInterface::Address{ip, true, netmask};
}

// Builds an interface that defaultSubnets() accepts, so a test can spoil one property and know
// that this alone caused the refusal. The loopback and point-to-point flags are left at the
// HostInterface defaults.
HostInterface up(const QString& name, QVector<HostInterface::Address> addresses)
{
    HostInterface i;
    i.name = name;
    i.humanReadableName = name;
    i.type = QNetworkInterface::Ethernet;
    i.running = true;
    i.addresses = std::move(addresses);
    return i;
}
} // namespace

// QTest::addColumn() and QFETCH need the type known to Qt's meta-type system. The macro has to
// stand outside the unnamed namespace and ahead of the first use.
Q_DECLARE_METATYPE(QVector<HostInterface>)

class TestScanEntries : public QObject
{
    Q_OBJECT

private slots:
    void finishedEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("ip");
        QTest::addColumn<bool>("subnet");
        QTest::newRow("address") << "127.90.1.123" << true << false;
        QTest::newRow("address .255") << "127.90.1.255" << true << false;
        QTest::newRow("address of zeros") << "0.0.0.0" << true << false;
        QTest::newRow("octet 256") << "127.90.1.256" << false << false;
        QTest::newRow("trailing dot") << "127.90.1." << false << false;
        QTest::newRow("five parts") << "127.90.1.2.3" << false << false;
        QTest::newRow("letters") << "127.90.a.1" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("subnet") << "127.90.200" << false << true;
        QTest::newRow("subnet of zeros") << "10.0.0" << false << true;
        QTest::newRow("subnet part 255") << "127.90.255" << false << false;
        QTest::newRow("subnet part 254") << "127.254.254" << false << true;
        QTest::newRow("two parts") << "127.90" << false << false;
        QTest::newRow("subnet empty part") << "127..1" << false << false;
        QTest::newRow("subnet sign") << "127.+9.1" << false << false;
        QTest::newRow("subnet blank") << "127. 9.1" << false << false;
    }
    void finishedEntries()
    {
        QFETCH(QString, entry);
        QFETCH(bool, ip);
        QFETCH(bool, subnet);
        // Both checks see each entry, so a three-part text must also fail as an address and a
        // four-part one as a subnet.
        QCOMPARE(ScanEntryRules::isValidIp(entry), ip);
        QCOMPARE(ScanEntryRules::isValidSubnet(entry), subnet);
    }

    // What the entry field lets the user type: an entry or the start of one.
    void typedText_data()
    {
        QTest::addColumn<bool>("ipMode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("state");
        const int ok = QValidator::Acceptable, partial = QValidator::Intermediate, no = QValidator::Invalid;
        QTest::newRow("ip whole") << true << "127.90.1.255" << ok;
        QTest::newRow("ip leading zeros") << true << "127.090.001.007" << ok;
        QTest::newRow("ip unfinished") << true << "127.90.1." << partial;
        QTest::newRow("ip fifth octet") << true << "127.90.1.2.3" << no;
        QTest::newRow("ip 256") << true << "127.90.1.256" << no;
        QTest::newRow("ip letter") << true << "127.90.x" << no;
        QTest::newRow("ip blank") << true << "127. 90" << no;
        // Typing is judged more loosely than the finished entry: "127.90.255" is acceptable here
        // although isValidSubnet() refuses it, so the pattern cannot replace the final check.
        QTest::newRow("subnet whole") << false << "127.90.255" << ok;
        QTest::newRow("subnet fourth octet") << false << "127.90.1.2" << no;
        QTest::newRow("subnet unfinished") << false << "127.90" << partial;
    }
    void typedText()
    {
        QFETCH(bool, ipMode);
        QFETCH(QString, text);
        QFETCH(int, state);
        QRegularExpressionValidator validator(
            QRegularExpression(ipMode ? ScanEntryRules::ipPattern() : ScanEntryRules::subnetPattern()));
        // validate() takes the text and the cursor position by reference, so both have to be
        // variables.
        int pos = text.size();
        QCOMPARE(int(validator.validate(text, pos)), state);
    }

    void subnetExpansion_data()
    {
        QTest::addColumn<QStringList>("subnets");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("firstAndLast");
        QTest::newRow("none") << QStringList{} << 0 << QStringList{};
        // One subnet yields .0 to .254, which makes 255 addresses; two yield 510, in the order
        // given and not sorted.
        QTest::newRow("one") << QStringList{"127.90.2"} << 255 << QStringList{"127.90.2.0", "127.90.2.254"};
        QTest::newRow("two, in list order") << QStringList{"127.91.9", "127.90.2"} << 510
                                            << QStringList{"127.91.9.0", "127.90.2.254"};
    }
    void subnetExpansion()
    {
        QFETCH(QStringList, subnets);
        QFETCH(int, count);
        QFETCH(QStringList, firstAndLast);
        const QStringList addresses = ScanEntryRules::expandSubnets(subnets);
        QCOMPARE(addresses.size(), count);
        // first() and last() need a non-empty list, so the "none" row ends here.
        if (count == 0)
            return;
        QCOMPARE(addresses.first(), firstAndLast.first());
        QCOMPARE(addresses.last(), firstAndLast.last());
        for (int s = 0; s < subnets.size(); ++s) {
            // Subnet s fills the slots from s * 255 on: for the second subnet n = 254 lands on 255
            // + 254 = 509, the last of 510.
            for (int n = 0; n < 255; ++n)
                QCOMPARE(addresses.at(s * 255 + n), subnets.at(s) + '.' + QString::number(n));
        }
        QVERIFY(!addresses.contains(subnets.first() + ".255"));
    }

    void defaultSubnets_data()
    {
        QTest::addColumn<QVector<HostInterface>>("interfaces");
        QTest::addColumn<QStringList>("subnets");

        // The first five interfaces each differ from the result of up() in one property, so a
        // filter that stops working shows up as the subnet of its interface.
        HostInterface down = up("eth1", {v4("127.90.3.4")});
        down.running = false;
        HostInterface loop = up("eth2", {v4("127.90.4.4")});
        loop.loopback = true;
        HostInterface p2p = up("ppp0", {v4("127.90.5.4")});
        p2p.pointToPoint = true;
        // The plain name "eth3" gives nothing away here; the human-readable name has to be looked
        // at as well.
        HostInterface vmnet = up("eth3", {v4("127.90.6.4")});
        vmnet.humanReadableName = "VMware Network Adapter VMnet8";
        HostInterface virtualType = up("eth4", {v4("127.90.7.4")});
        virtualType.type = QNetworkInterface::Virtual;
        HostInterface v6only = up("eth5", {HostInterface::Address{"::1", false, "ffff::"}});
        QTest::newRow("only unusable interfaces")
            << QVector<HostInterface>{down, loop, p2p, vmnet, virtualType, v6only} << QStringList{};
        // The type and running state are ordinary, so the names have to rule these out. That
        // includes "lo", for which up() sets no loopback flag.
        QTest::newRow("virtual by name")
            << QVector<HostInterface>{up("docker0", {v4("127.90.8.1")}), up("virbr0", {v4("127.90.9.1")}),
                                      up("vmnet1", {v4("127.90.10.1")}), up("veth12ab", {v4("127.90.11.1")}),
                                      up("lo", {v4("127.90.12.1")}), up("enp3s0", {v4("127.90.13.1")})}
            << QStringList{"127.90.13"};
        QTest::newRow("same /24 once")
            << QVector<HostInterface>{up("eth0", {v4("127.90.1.10")}), up("wlan0", {v4("127.90.1.20")})}
            << QStringList{"127.90.1"};
        QTest::newRow("wider netmask still /24")
            << QVector<HostInterface>{up("eth0", {v4("127.91.5.9", "255.255.0.0")})} << QStringList{"127.91.5"};
        QTest::newRow("skipped addresses")
            << QVector<HostInterface>{up("eth0", {v4("127.0.0.1"), v4("127.90.14.2", QString()),
                                                  HostInterface::Address{"fe80::1", false, "ffff::"},
                                                  v4("127.90.15.2")})}
            << QStringList{"127.90.15"};
        // The third octets fall from 21 to 19, so a sorted result would fail.
        QTest::newRow("interface and address order")
            << QVector<HostInterface>{up("eth0", {v4("127.90.21.1"), v4("127.90.20.1")}),
                                      up("eth1", {v4("127.90.19.1")})}
            << QStringList{"127.90.21", "127.90.20", "127.90.19"};
    }
    void defaultSubnets()
    {
        QFETCH(QVector<HostInterface>, interfaces);
        QFETCH(QStringList, subnets);
        QCOMPARE(HostSubnets::defaultSubnets(interfaces), subnets);
    }
};

KELM_TEST_GUILESS_MAIN(TestScanEntries)
#include "tst_scanentries.moc"
