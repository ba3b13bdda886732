/*
 * Drives LambdaPowerSupply and its Sarn200 and Sarn350 counterparts against a FakeLambdaBus on a
 * pseudo-terminal. The supplies share one line, so an ADR command selects one and the commands
 * after it go to that supply; the fake records each line with its address, and most tests compare
 * that record with a list built by the helpers below. Reply judging, number format and current
 * shares are checked without a port. The rest covers time-outs, stale or endless input, the order
 * of supplies and the stop at the first failure.
 */
#include "bench/LambdaCommandExchange.h"
#include "bench/LambdaPowerSupply.h"
#include "bench/LambdaPowerSupplySarn200.h"
#include "bench/LambdaPowerSupplySarn350.h"
#include "support/TestMain.h"
#include "support/bench/FakeLambdaBus.h"

#include <QElapsedTimer>

#include <numeric>

// Lambda supplies on a pseudo-terminal; no network.
namespace {

// Handed to setWaitScale in each test that opens a bus. openFailure does without it, as it never
// gets as far as waiting for a reply.
constexpr double scale = 0.1;

using Entries = QVector<FakeLambdaBus::Entry>;

// The QByteArray copies the text. That is needed because callers pass qPrintable results, whose
// buffer is gone at the end of the calling expression.
FakeLambdaBus::Entry e(int address, const char* line)
{
    return qMakePair(address, QByteArray(line));
}

// The commands one supply gets from programSupply.
Entries programmed(int address, const char* program, const QByteArray& value, bool on)
{
    // The program argument brings its own trailing space: address 1 with "PV " and "12.5" gives
    // ADR 1, PV 12.5 and OUT 1. The ADR line is already recorded under the address it selects.
    return {e(address, qPrintable(QStringLiteral("ADR %1").arg(address))),
            qMakePair(address, QByteArray(program) + value), e(address, on ? "OUT 1" : "OUT 0")};
}

// The switch-off of the Sarn classes: address and OUT 0, with no value programmed.
// LambdaPowerSupply also programs 0, so its test builds the list from programmed instead.
Entries switchedOff(const QVector<int>& addresses)
{
    Entries list;
    for (int a : addresses)
        list << e(a, qPrintable(QStringLiteral("ADR %1").arg(a))) << e(a, "OUT 0");
    return list;
}

// What connectSupplies puts on the line: each supply is addressed and its reply awaited, but no
// output is changed.
Entries addressed(const QVector<int>& addresses)
{
    Entries list;
    for (int a : addresses)
        list << e(a, qPrintable(QStringLiteral("ADR %1").arg(a)));
    return list;
}

} // namespace

// The rows of a _data slot belong to the slot of the same name. Each test or row that needs a bus
// creates its own, so recorded entries start empty.
class TestLambdaPowerSupply : public QObject
{
    Q_OBJECT

private slots:
    void replyJudgement_data();
    void replyJudgement();
    void numberFormat_data();
    void numberFormat();
    void exchangeOnTheLine_data();
    void exchangeOnTheLine();
    void queryReturnsRawLine();
    void lateOkIsNotTaken();
    void noiseFailsWithinDeadline();
    void openFailure();
    void setVoltageAndCurrent();
    void shares_data();
    void shares();
    void setOutputDefaultLayout();
    void countsBeyondAGroupAreRefused();
    void supplyOrderAndFirstFailure();
    void sarn350Currents_data();
    void sarn350Currents();
    void sarn350VoltagesAndFailure();
    void sarn200SetOutput();
    void sarnOutputsOffAndConnect();
};

void TestLambdaPowerSupply::replyJudgement_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<ErrorCodeString>("result");

    // The reply is searched without regard to case, and the trailing CR is optional here.
    QTest::newRow("OK") << "OK\r" << ErrorCodeString();
    QTest::newRow("ok") << "ok\r" << ErrorCodeString();
    QTest::newRow("E01") << "E01\r" << ErrorCodeString(3, "Voltage programmed above acceptable range");
    QTest::newRow("e02") << "e02\r" << ErrorCodeString(3, "Voltage programmed below UVL setting");
    QTest::newRow("E04") << "E04" << ErrorCodeString(3, "OVP programmed below acceptable range");
    QTest::newRow("E06") << "E06" << ErrorCodeString(3, "UVL is programmed above programmed output voltage");
    QTest::newRow("E07") << "E07" << ErrorCodeString(3, "Programmed Output to ON during fault shutdown");
    QTest::newRow("C01") << "C01" << ErrorCodeString(3, "Illegal command or query");
    QTest::newRow("C02") << "C02" << ErrorCodeString(3, "Missing parameter");
    QTest::newRow("C03") << "C03\r" << ErrorCodeString(3, "Illegal parameter");
    QTest::newRow("C04") << "C04" << ErrorCodeString(3, "Checksum error");
    QTest::newRow("C05") << "C05" << ErrorCodeString(3, "Setting out of range");
    // An unlisted code is still an error, reported as unknown with the same code 3 as the listed
    // ones.
    QTest::newRow("E03 not in table") << "E03\r" << ErrorCodeString(3, "Unknown lambda error");
    // OK is looked for before the error codes, anywhere in the reply.
    QTest::newRow("OK wins over E01") << "E01 OK\r" << ErrorCodeString();
    // With two codes in one reply the order of the table decides, not the order in the text: E02
    // stands before C05.
    QTest::newRow("table order") << "c05 e02\r" << ErrorCodeString(3, "Voltage programmed below UVL setting");
    // Only a reply with no characters at all counts as no response; a lone CR is a reply that
    // cannot be understood.
    QTest::newRow("empty") << "" << ErrorCodeString(1, "No response from Lambda");
    QTest::newRow("CR alone") << "\r" << ErrorCodeString(3, "Unknown lambda error");
}

void TestLambdaPowerSupply::replyJudgement()
{
    QFETCH(QString, reply);
    QFETCH(ErrorCodeString, result);
    // The three classes must judge a reply alike, so each row runs through all of them.
    QCOMPARE(LambdaPowerSupply::checkReply(reply), result);
    QCOMPARE(LambdaPowerSupplySarn200::checkReply(reply), result);
    QCOMPARE(LambdaPowerSupplySarn350::checkReply(reply), result);
}

void TestLambdaPowerSupply::numberFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("0") << 0.0 << "0";
    QTest::newRow("3") << 3.0 << "3";
    QTest::newRow("12.5") << 12.5 << "12.5";
    // Numbers carry six significant digits and change to exponent form when very large or very
    // small, so 1234567 loses its last digit on the way to the supply.
    QTest::newRow("1234567") << 1234567.0 << "1.23457e+06";
    QTest::newRow("0.00001") << 0.00001 << "1e-05";
}

void TestLambdaPowerSupply::numberFormat()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(LambdaCommandExchange::number(value), text);
}

void TestLambdaPowerSupply::exchangeOnTheLine_data()
{
    QTest::addColumn<QVector<QByteArray>>("pieces");
    QTest::addColumn<ErrorCodeString>("result");

    QTest::newRow("in pieces") << QVector<QByteArray>{"O", "K", "\r"} << ErrorCodeString();
    QTest::newRow("error in pieces") << QVector<QByteArray>{"E", "01\r"}
                                     << ErrorCodeString(3, "Voltage programmed above acceptable range");
    // The length is given because the plain constructor would stop at the NUL. The text taken from
    // this reply ends there too, so it is judged as empty: code 1, not the 402 of a time-out.
    QTest::newRow("NUL first") << QVector<QByteArray>{QByteArray("\0OK\r", 4)}
                               << ErrorCodeString(1, "No response from Lambda");
    QTest::newRow("silence") << QVector<QByteArray>{} << ErrorCodeString(402, "No response from Lambda");
    // Without the CR the reply is never complete, so even a correct OK ends in the time-out.
    QTest::newRow("no CR") << QVector<QByteArray>{"OK"} << ErrorCodeString(402, "No response from Lambda");
}

void TestLambdaPowerSupply::exchangeOnTheLine()
{
    QFETCH(QVector<QByteArray>, pieces);
    QFETCH(ErrorCodeString, result);

    FakeLambdaBus bus;
    QVERIFY(bus.open());
    bus.setHandler([pieces](int, const QByteArray&, PtyPeer& peer) {
        int delay = 0;
        for (const QByteArray& piece : pieces) {
            peer.send(piece, delay);
            // The pieces go out with delays of 0, 40 and 80 ms, so the exchange has to put the
            // reply together from several reads.
            delay += 40;
        }
        return true;
    });
    LambdaPowerSupply supply(bus.portPath());
    supply.setWaitScale(scale);
    // The caller supplies the CR; the fake records the line without it.
    QCOMPARE(supply.sendCommand(QStringLiteral("OUT 1\r")), result);
    QCOMPARE(bus.lines(), QVector<QByteArray>{"OUT 1"});
    QCOMPARE(supply.baudRate(QSerialPort::Input), 19200);
    QCOMPARE(supply.baudRate(QSerialPort::Output), 19200);
    QCOMPARE(supply.dataBits(), QSerialPort::Data8);
    QCOMPARE(supply.parity(), QSerialPort::NoParity);
    QCOMPARE(supply.stopBits(), QSerialPort::OneStop);
    QCOMPARE(supply.flowControl(), QSerialPort::NoFlowControl);
    // Holds for the time-out rows as well: a failed exchange does not close this port.
    QVERIFY(supply.isOpen());
}

void TestLambdaPowerSupply::queryReturnsRawLine()
{
    FakeLambdaBus bus;
    QVERIFY(bus.open());
    bus.setReply(-1, "IDN?", "LAMBDA,GEN60-25\r");
    LambdaPowerSupplySarn350 supply(bus.portPath());
    supply.setWaitScale(scale);
    // Filled beforehand to show that the old text is replaced, not added to.
    QString reply = QStringLiteral("old");
    // query does not judge the reply. This text has neither an OK nor a listed code, so checkReply
    // would turn it into an unknown error.
    QCOMPARE(supply.query(QStringLiteral("IDN?\r"), reply), ErrorCodeString());
    QCOMPARE(reply, QStringLiteral("LAMBDA,GEN60-25\r"));
}

void TestLambdaPowerSupply::lateOkIsNotTaken()
{
    FakeLambdaBus bus;
    QVERIFY(bus.open());
    // The first command is answered after its time-out; the second one gets
    // an error at once. The late "OK" must not pass for the second answer.
    bus.setHandler([](int, const QByteArray& line, PtyPeer& peer) {
        if (line != "PV 5")
            peer.send("E01\r");
        return true;
    });
    LambdaPowerSupplySarn200 supply(bus.portPath());
    supply.setWaitScale(scale);
    QCOMPARE(supply.sendCommand(QStringLiteral("PV 5\r")).errorCode, 402);
    bus.peer().send("OK\r");
    // The late OK has to be on the line before the second command starts; otherwise the test could
    // pass without any stale input to drop.
    QVERIFY(bus.peer().waitForSent());
    QCOMPARE(supply.sendCommand(QStringLiteral("PV 6\r")),
             ErrorCodeString(3, QStringLiteral("Voltage programmed above acceptable range")));
    // Each command is there once, so a time-out does not lead to a repeat.
    QCOMPARE(bus.lines(), (QVector<QByteArray>{"PV 5", "PV 6"}));
}

void TestLambdaPowerSupply::noiseFailsWithinDeadline()
{
    FakeLambdaBus bus;
    QVERIFY(bus.open());
    bus.setHandler([](int, const QByteArray&, PtyPeer& peer) {
        // The stream has no CR, so no reply is ever complete, although bytes keep coming.
        peer.setStream("noise ");
        return true;
    });
    LambdaPowerSupply supply(bus.portPath());
    supply.setWaitScale(scale);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(supply.sendCommand(QStringLiteral("OUT 1\r")), ErrorCodeString(402, "No response from Lambda"));
    // Ten stage waits of 300 ms at most. Without the deadline the noise keeps it
    // reading for ever, so any finite bound shows it; 10x room for a loaded machine.
    QVERIFY2(clock.elapsed() < 10 * 3000, qPrintable(QString::number(clock.elapsed())));
    bus.peer().setStream(QByteArray());
}

void TestLambdaPowerSupply::openFailure()
{
    // The path does not exist, so connectSupplies, which opens the port itself, fails before any
    // command.
    LambdaPowerSupplySarn350 supply(QStringLiteral("/dev/kelm-no-such-port"));
    QCOMPARE(supply.connectSupplies(), ErrorCodeString(401, "Failed to open serial port"));
}

void TestLambdaPowerSupply::setVoltageAndCurrent()
{
    FakeLambdaBus bus;
    QVERIFY(bus.open());
    LambdaPowerSupply supply(bus.portPath());
    supply.setWaitScale(scale);
    // The second argument is the bus address, not a channel. A value of 0 is programmed and then
    // switched off with OUT 0; other values end with OUT 1.
    QCOMPARE(supply.setVoltage(12.5, 1), ErrorCodeString());
    QCOMPARE(supply.setVoltage(0.0, 1), ErrorCodeString());
    QCOMPARE(supply.setCurrent(2.5, 7), ErrorCodeString());
    QCOMPARE(bus.entries(), programmed(1, "PV ", "12.5", true) + programmed(1, "PV ", "0", false)
                                + programmed(7, "PC ", "2.5", true));

    // An error to the address command: nothing more for that supply.
    bus.setReply(9, "ADR", "C03\r");
    QCOMPARE(supply.setVoltage(3.0, 9), ErrorCodeString(3, "Illegal parameter"));
    QCOMPARE(bus.entries().last(), e(9, "ADR 9"));
}

void TestLambdaPowerSupply::shares_data()
{
    QTest::addColumn<double>("amperes");
    QTest::addColumn<int>("supplies");
    QTest::addColumn<QVector<double>>("shares");

    // Whole amperes are dealt out evenly, with the surplus going to the first supplies, and the
    // fraction goes to the last one. For 7.6 over 3 the 7 splits into 3, 2, 2 and the last gets
    // 0.6 more, which makes 2.6.
    QTest::newRow("10 over 3") << 10.0 << 3 << QVector<double>{4, 3, 3};
    QTest::newRow("2 over 3") << 2.0 << 3 << QVector<double>{1, 1, 0};
    QTest::newRow("7.6 over 3 keeps the fraction") << 7.6 << 3 << QVector<double>{3, 2, 2.6};
    QTest::newRow("0.5 over 2") << 0.5 << 2 << QVector<double>{0, 0.5};
    QTest::newRow("no supplies") << 10.0 << 0 << QVector<double>{};
}

void TestLambdaPowerSupply::shares()
{
    QFETCH(double, amperes);
    QFETCH(int, supplies);
    QFETCH(QVector<double>, shares);

    const QVector<double> got = LambdaPowerSupply::currentShares(amperes, supplies);
    QCOMPARE(got.size(), shares.size());
    // qFuzzyCompare is relative and useless around 0, so both sides are moved up by 1; some shares
    // are 0.
    for (int i = 0; i < got.size(); ++i)
        QVERIFY(qFuzzyCompare(1.0 + got[i], 1.0 + shares[i]));
    // The shares have to add up to the request. With no supplies there is nothing to add, so that
    // row is left out.
    if (supplies > 0)
        QVERIFY(qFuzzyCompare(std::accumulate(got.begin(), got.end(), 0.0), amperes));
}

void TestLambdaPowerSupply::setOutputDefaultLayout()
{
    FakeLambdaBus bus;
    QVERIFY(bus.open());
    LambdaPowerSupply supply(bus.portPath());
    supply.setWaitScale(scale);
    QCOMPARE(supply.voltageSupplyCount(), 1);
    QCOMPARE(supply.currentSupplyCount(), 3);

    // One value per group, voltages first. The second group is disabled by default, so its 99 must
    // not show up on the line.
    QCOMPARE(supply.setOutput({{12.0, 99.0, 0.0}}, {{10.0, 99.0, 7.6}}), ErrorCodeString());
    // Group by group, the voltage supply comes before its current supplies. Group 1 has addresses
    // 1 and 3 to 5, group 3 has 10 and 13 to 15. The 7.6 A arrive as 3, 2 and 2.6.
    const Entries expected = programmed(1, "PV ", "12", true) + programmed(3, "PC ", "4", true)
                             + programmed(4, "PC ", "3", true) + programmed(5, "PC ", "3", true)
                             + programmed(10, "PV ", "0", false) + programmed(13, "PC ", "3", true)
                             + programmed(14, "PC ", "2", true) + programmed(15, "PC ", "2.6", true);
    QCOMPARE(bus.entries(), expected);

    // No current supplies: voltages only, no failure.
    supply.setCurrentSupplyCount(0);
    supply.setGroupsEnabled(true, false, false);
    const int before = bus.entries().size();
    QCOMPARE(supply.setOutput({{1.0, 0.0, 0.0}}, {{5.0, 0.0, 0.0}}), ErrorCodeString());
    QCOMPARE(bus.entries().mid(before), programmed(1, "PV ", "1", true));
}

void TestLambdaPowerSupply::countsBeyondAGroupAreRefused()
{
    FakeLambdaBus bus;
    QVERIFY(bus.open());
    LambdaPowerSupply supply(bus.portPath());
    supply.setWaitScale(scale);
    // The layout is checked by each operation, before anything is sent, and refused with code 4.
    supply.setCurrentSupplyCount(4);
    QCOMPARE(supply.setOutput({{1, 1, 1}}, {{1, 1, 1}}).errorCode, 4);
    QCOMPARE(supply.outputsOff().errorCode, 4);
    QCOMPARE(supply.connectSupplies().errorCode, 4);
    // Group 2 is disabled and empty; enabling it breaks the layout too.
    supply.setCurrentSupplyCount(3);
    supply.setGroupsEnabled(true, true, true);
    QCOMPARE(supply.connectSupplies().errorCode, 4);
    // Gives stray bytes time to reach the fake; checked at once, the list could be empty just
    // because they were still on the way.
    QThread::msleep(50);
    QVERIFY(bus.lines().isEmpty());
}

void TestLambdaPowerSupply::supplyOrderAndFirstFailure()
{
    FakeLambdaBus bus;
    QVERIFY(bus.open());
    LambdaPowerSupply supply(bus.portPath());
    supply.setWaitScale(scale);
    QCOMPARE(supply.connectSupplies(), ErrorCodeString());
    QCOMPARE(bus.entries(), addressed({1, 3, 4, 5, 10, 13, 14, 15}));

    const int before = bus.entries().size();
    QCOMPARE(supply.outputsOff(), ErrorCodeString());
    Entries off;
    // Addresses 1 and 10 are voltage supplies and get PV; the others get PC.
    for (int a : {1, 3, 4, 5, 10, 13, 14, 15})
        off += programmed(a, a == 1 || a == 10 ? "PV " : "PC ", "0", false);
    QCOMPARE(bus.entries().mid(before), off);

    // Supply 4 is addressed but does not answer, so 5 and the whole third group are not addressed
    // any more.
    bus.setSilent(4);
    const int second = bus.entries().size();
    QCOMPARE(supply.connectSupplies(), ErrorCodeString(402, "No response from Lambda"));
    QCOMPARE(bus.entries().mid(second), addressed({1, 3, 4}));
}

void TestLambdaPowerSupply::sarn350Currents_data()
{
    QTest::addColumn<double>("channel1");
    QTest::addColumn<QVector<QByteArray>>("shares");

    // The first two supplies get a third of the total rounded to whole amperes and the last gets
    // the rest, unlike currentShares. For 10.5 the third is 3.5, rounded to 4, which leaves 2.5.
    QTest::newRow("10") << 10.0 << QVector<QByteArray>{"3", "3", "4"};
    QTest::newRow("11") << 11.0 << QVector<QByteArray>{"4", "4", "3"};
    QTest::newRow("10.5") << 10.5 << QVector<QByteArray>{"4", "4", "2.5"};
    // A third of 1 A rounds to 0, so two supplies are switched off and the last carries it all.
    QTest::newRow("1") << 1.0 << QVector<QByteArray>{"0", "0", "1"};
}

void TestLambdaPowerSupply::sarn350Currents()
{
    QFETCH(double, channel1);
    QFETCH(QVector<QByteArray>, shares);

    FakeLambdaBus bus;
    QVERIFY(bus.open());
    LambdaPowerSupplySarn350 supply(bus.portPath());
    supply.setWaitScale(scale);
    // The arguments are the totals of two channels, not a value and an address as in
    // LambdaPowerSupply. The second channel at 0 still has its three supplies programmed and
    // switched off.
    QCOMPARE(supply.setCurrent(channel1, 0.0), ErrorCodeString());
    Entries expected;
    const int addresses[] = {3, 4, 5};
    for (int i = 0; i < 3; ++i)
        expected += programmed(addresses[i], "PC ", shares[i], shares[i] != "0");
    for (int a : {13, 14, 15})
        expected += programmed(a, "PC ", "0", false);
    QCOMPARE(bus.entries(), expected);
}

void TestLambdaPowerSupply::sarn350VoltagesAndFailure()
{
    FakeLambdaBus bus;
    QVERIFY(bus.open());
    LambdaPowerSupplySarn350 supply(bus.portPath());
    supply.setWaitScale(scale);
    QCOMPARE(supply.setVoltage(0.0, 500.0), ErrorCodeString());
    // The second voltage supply has address 11 here, where LambdaPowerSupply uses 10.
    QCOMPARE(bus.entries(), programmed(1, "PV ", "0", false) + programmed(11, "PV ", "500", true));

    // Supply 11 silent: supply 1 keeps its voltage, no current is programmed.
    bus.setSilent(11);
    const int before = bus.entries().size();
    // Voltages come before currents, so the failure at supply 11 ends the call before any PC line.
    QCOMPARE(supply.setOutput(10.0, 20.0, 3.0, 3.0), ErrorCodeString(402, "No response from Lambda"));
    QCOMPARE(bus.entries().mid(before), programmed(1, "PV ", "10", true) + addressed({11}));
}

void TestLambdaPowerSupply::sarn200SetOutput()
{
    FakeLambdaBus bus;
    QVERIFY(bus.open());
    LambdaPowerSupplySarn200 supply(bus.portPath());
    supply.setWaitScale(scale);
    QCOMPARE(supply.setOutput(100.0, 20.0), ErrorCodeString());
    // Both voltage supplies get the full 100 and both current supplies the full 20; nothing is
    // shared out.
    QCOMPARE(bus.entries(), programmed(1, "PV ", "100", true) + programmed(2, "PV ", "100", true)
                                + programmed(3, "PC ", "20", true) + programmed(4, "PC ", "20", true));
}

void TestLambdaPowerSupply::sarnOutputsOffAndConnect()
{
    FakeLambdaBus bus;
    QVERIFY(bus.open());
    LambdaPowerSupplySarn350 sarn350(bus.portPath());
    sarn350.setWaitScale(scale);
    QCOMPARE(sarn350.outputsOff(), ErrorCodeString());
    QCOMPARE(bus.entries(), switchedOff({1, 3, 4, 5, 11, 13, 14, 15}));
    // QSerialPort opens its device for exclusive use, so the first object has to let go of the
    // port before the second one can open it.
    sarn350.close();

    LambdaPowerSupplySarn200 sarn200(bus.portPath());
    sarn200.setWaitScale(scale);
    int before = bus.entries().size();
    QCOMPARE(sarn200.outputsOff(), ErrorCodeString());
    QCOMPARE(bus.entries().mid(before), switchedOff({1, 2, 3, 4}));

    // The first supply that does not answer ends the run.
    bus.setSilent(3);
    before = bus.entries().size();
    QCOMPARE(sarn200.connectSupplies(), ErrorCodeString(402, "No response from Lambda"));
    QCOMPARE(bus.entries().mid(before), addressed({1, 2, 3}));
}

// The moc include below belongs to the Q_OBJECT class defined in this source file and has to come
// after it.
KELM_TEST_GUILESS_MAIN(TestLambdaPowerSupply)
#include "tst_lambdapowersupply.moc"
