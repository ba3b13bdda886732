/*
 * Checks the RD number format and the serial driver RDxxController. The number tests turn values
 * into four bytes and back without a port. Where the driver needs a peer, a FakeRdStandard is
 * opened first, a handler turns a request into reply bytes, and the controller is built on the
 * fake's port path. The tests then compare the returned ErrorCodeString, the destination buffer,
 * the log and the requests the fake recorded.
 */
#include "bench/RDxxController.h"
#include "bench/RdFloat.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/bench/FakeRdStandard.h"

#include <QElapsedTimer>
#include <QLockFile>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <pty.h>
#include <unistd.h>

// An RD standard on a pseudo-terminal; no network.
namespace {

QByteArray rd(double value)
{
    const RdFloat f(value);
    return QByteArray(reinterpret_cast<const char*>(f.bytes.data()), 4);
}

// Zero in RD format has exponent byte 0x80; four zero bytes would read as 1.0, as
// rdFloatVectors_data shows. zeros(16) gives 64 bytes.
QByteArray zeros(int values)
{
    QByteArray bytes;
    for (int i = 0; i < values; ++i)
        bytes += QByteArray::fromHex("80000000");
    return bytes;
}

using Operation = std::function<ErrorCodeString(RDxxController&)>;

} // namespace

// Lets a std::function travel in a Qt Test data column. The macro specialises a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Operation)

class TestRDxxController : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot once for each row of the slot with the same name plus _data, so the two
    // names must be changed together.
    void rdFloatVectors_data();
    void rdFloatVectors();
    void rdFloatDecodesExtremes_data();
    void rdFloatDecodesExtremes();
    void rdFloatRoundTrip();
    void replyJudgement_data();
    void replyJudgement();
    void requestPackets_data();
    void requestPackets();
    void waitReplyLeavesZeros();
    void instantMetricsTriesFiveTimes();
    void identification_data();
    void identification();
    void lateReplyIsNotTaken();
    void noiseFailsWithinDeadline();
    void portThatCannotOpen();
    void fakeBesideAnotherProgramsLock();
};

// The rows fit a signed exponent byte followed by a 24-bit two's complement mantissa with a hidden
// bit: a positive value is (1 + fraction) * 2^exponent, a negative one (-2 + fraction) *
// 2^exponent. So -1 is stored as -2 * 2^-1, which gives FF 800000, and -1.5 as (-2 + 0.5) * 2^0,
// which gives 00 C00000.
void TestRDxxController::rdFloatVectors_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<float>("decoded");

    QTest::newRow("1") << 1.0 << QByteArray::fromHex("00000000") << 1.0f;
    QTest::newRow("-1") << -1.0 << QByteArray::fromHex("FF800000") << -1.0f;
    QTest::newRow("2") << 2.0 << QByteArray::fromHex("01000000") << 2.0f;
    // Exponent 0xEF is -17, and 0.00001 / 2^-17 is 1.31072; the fraction 0.31072 * 2^23 rounds to
    // 0x27C5AC.
    QTest::newRow("0.00001") << 0.00001 << QByteArray::fromHex("EF27C5AC") << 0.00001f;
    QTest::newRow("0") << 0.0 << QByteArray::fromHex("80000000") << 0.0f;
    QTest::newRow("-0") << -0.0 << QByteArray::fromHex("80000000") << 0.0f;
    QTest::newRow("-1.5") << -1.5 << QByteArray::fromHex("00C00000") << -1.5f;
    QTest::newRow("+inf") << std::numeric_limits<double>::infinity() << QByteArray::fromHex("7F7FFFFF")
                          << std::numeric_limits<float>::max();
    // 7F 800000 stands for -2 * 2^127, just beyond the float range, so decoding has to clamp it
    // instead of returning -infinity.
    QTest::newRow("-inf") << -std::numeric_limits<double>::infinity() << QByteArray::fromHex("7F800000")
                          << -std::numeric_limits<float>::max();
    QTest::newRow("subnormal") << 1e-40 << QByteArray::fromHex("80000000") << 0.0f;
}

void TestRDxxController::rdFloatVectors()
{
    QFETCH(double, value);
    QFETCH(QByteArray, bytes);
    QFETCH(float, decoded);

    QCOMPARE(rd(value), bytes);
    // Decodes the expected bytes, not the encoder's output, so an error in one direction cannot
    // cancel an error in the other.
    const float back = RdFloat::fromBytes(reinterpret_cast<const quint8*>(bytes.constData())).toFloat();
    QCOMPARE(back, decoded);
}

void TestRDxxController::rdFloatDecodesExtremes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<float>("value");

    QTest::newRow("exponent 0x80") << QByteArray::fromHex("80123456") << 0.0f;
    QTest::newRow("exponent 0x81") << QByteArray::fromHex("81FFFFFF") << 0.0f;
    // -2^-126 is itself a normal float, but it is stored as -2 * 2^-127 and so needs exponent
    // 0x81, which reads back as zero.
    QTest::newRow("-2^-126 encodes to 0x81") << rd(-std::ldexp(1.0, -126)) << 0.0f;
    QTest::newRow("-2") << QByteArray::fromHex("00800000") << -2.0f;
}

void TestRDxxController::rdFloatDecodesExtremes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(float, value);
    QCOMPARE(RdFloat::fromBytes(reinterpret_cast<const quint8*>(bytes.constData())).toFloat(), value);
}

// Starts at exponent -125 because -2^-126 does not survive, as rdFloatDecodesExtremes_data shows.
// The step of 3 lands exactly on 127, since the span of 252 is a multiple of 3.
void TestRDxxController::rdFloatRoundTrip()
{
    // Normal singles of both signs across the range come back exactly.
    for (int exponent = -125; exponent <= 127; exponent += 3) {
        for (double fraction : {1.0, 1.000001, 1.25, 1.5, 1.7320508, 1.9999999}) {
            for (double sign : {1.0, -1.0}) {
                const float value = static_cast<float>(sign * std::ldexp(fraction, exponent));
                if (!std::isfinite(value))
                    continue;
                const float back = RdFloat(value).toFloat();
                if (back != value)
                    QFAIL(qPrintable(QStringLiteral("%1 came back as %2").arg(double(value)).arg(double(back))));
            }
        }
    }
}

// A packet is a start byte, a type, a two-byte length, the payload and a two-byte checksum. The
// destination column is what the buffer has to hold afterwards: the payload when data was
// accepted, otherwise the 0x55 filling, since a rejected reply must not leave part of its data
// behind.
void TestRDxxController::replyJudgement_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("expectedLength");
    QTest::addColumn<ErrorCodeString>("result");
    QTest::addColumn<QByteArray>("destination");

    const QByteArray payload = QByteArray::fromHex("0102030405");
    const QByteArray untouched(5, '\x55');
    // Bytes summing above 0xFFFF: only the low 16 bits travel.
    const QByteArray heavy(300, '\xFF');

    QTest::newRow("data after noise") << (QByteArray::fromHex("00115A7E") + FakeRdStandard::data(13, payload))
                                      << 5 << ErrorCodeString() << payload;
    // 300 bytes of 0xFF alone add up to 76500, or 0x12AD4, so the driver has to cut its sum to 16
    // bits too.
    QTest::newRow("checksum wraps") << FakeRdStandard::data(13, heavy) << 300 << ErrorCodeString() << heavy;
    QTest::newRow("type checked before checksum")
        << FakeRdStandard::data(14, payload) << 5
        << ErrorCodeString(402, "Invalid type. Sent: 0xd got: 0xe") << untouched;
    QByteArray badSum = FakeRdStandard::data(13, payload);
    const quint16 good = static_cast<quint16>((static_cast<quint8>(badSum[badSum.size() - 2]) << 8)
                                              | static_cast<quint8>(badSum[badSum.size() - 1]));
    // Flipping the lowest bit of both bytes gives a mismatch whatever sum the fake computed:
    // 0x00C7 would become 0x01C6.
    const quint16 bad = static_cast<quint16>(good ^ 0x0101);
    badSum[badSum.size() - 2] = static_cast<char>(bad >> 8);
    badSum[badSum.size() - 1] = static_cast<char>(bad & 0xFF);
    QTest::newRow("checksum")
        << badSum << 5
        << ErrorCodeString(402, QStringLiteral("Invalid checkSum - with packet 0xd expected: 0x%1 got: 0x%2")
                                    .arg(good, 0, 16)
                                    .arg(bad, 0, 16))
        << untouched;
    QTest::newRow("ack where nothing expected") << FakeRdStandard::ack(13) << 0 << ErrorCodeString() << untouched;
    QTest::newRow("ack of element B") << FakeRdStandard::ack(13, 0xB3) << 0 << ErrorCodeString() << untouched;
    QTest::newRow("ack where data expected")
        << FakeRdStandard::ack(13) << 5 << ErrorCodeString(402, "Ack with no length with packet 0xd. Expecting: 5")
        << untouched;
    QTest::newRow("data of empty length where nothing expected")
        << FakeRdStandard::data(13, QByteArray()) << 0 << ErrorCodeString() << untouched;
    QTest::newRow("data of another length")
        << FakeRdStandard::data(13, payload.left(4)) << 5
        << ErrorCodeString(402, "Unexpected packet length with packet 0xd. Expecting: 5 got: 4") << untouched;
    QTest::newRow("error") << FakeRdStandard::error(13, 0x01, 0x05) << 5
                           << ErrorCodeString(402, "Got RD Error with packet 0xd: 0x15") << untouched;
    QTest::newRow("error of wrong length")
        << FakeRdStandard::packet(0xA9, 13, QByteArray::fromHex("010203")) << 5
        << ErrorCodeString(402, "Got error packets with wrong packet length with packet 0xd") << untouched;
    QTest::newRow("header cut") << QByteArray::fromHex("A60D00") << 5
                                << ErrorCodeString(402, "Wait for header timeout with packet 0xd") << untouched;
    // Eight of eleven bytes: the header is complete, but one payload byte and the checksum are
    // missing.
    QTest::newRow("payload cut") << FakeRdStandard::data(13, payload).left(8) << 5
                                 << ErrorCodeString(402, "Wait for payload timeout with packet 0xd") << untouched;
    QTest::newRow("silence") << QByteArray() << 5 << ErrorCodeString(402, "Wait for start timeout for packet 0xd")
                             << untouched;
}

void TestRDxxController::replyJudgement()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, expectedLength);
    QFETCH(ErrorCodeString, result);
    QFETCH(QByteArray, destination);

    FakeRdStandard standard;
    QVERIFY(standard.open());
    standard.setHandler([reply](const FakeRdStandard::Request&) { return reply; });
    RDxxController rd(standard.portPath());

    // At least five bytes long, so that the untouched rows can be compared even when
    // expectedLength is 0. The filling differs from the payloads, so a stray write would show.
    QByteArray buffer(qMax(5, expectedLength), '\x55');
    LogCapture log;
    const ErrorCodeString got =
        rd.transact(0xA6, 13, nullptr, 0, reinterpret_cast<quint8*>(buffer.data()), expectedLength, 300, 1);
    QCOMPARE(got, result);
    QCOMPARE(buffer.left(destination.size()), destination);
    QVERIFY(rd.isOpen());
    // A failed exchange logs one line and a good one none. The d after the dash is packet type 13
    // in hex.
    QCOMPARE(log.count(QStringLiteral("RDxxController getPacket - d Error:")), result.isOk() ? 0 : 1);
}

// A row pairs a call with the exact bytes it has to send and a reply that lets it succeed. fromHex
// skips the spaces in some of the strings.
void TestRDxxController::requestPackets_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("connection check") << Operation([](RDxxController& r) {
        return r.transact(0xA6, 0, nullptr, 0, nullptr, 0, 1000, 1);
    }) << QByteArray::fromHex("A600000000A6") << FakeRdStandard::ack(0);
    // The argument chooses the command: 0 sends 01 and a zero word, while 0x1234 in the next row
    // sends 06 and the value, high byte first.
    QTest::newRow("start accumulating")
        << Operation([](RDxxController& r) { return r.controlAccumulation(0); })
        << FakeRdStandard::packet(0xA6, 8, QByteArray::fromHex("010000")) << FakeRdStandard::ack(8);
    QTest::newRow("accumulation value")
        << Operation([](RDxxController& r) { return r.controlAccumulation(0x1234); })
        << FakeRdStandard::packet(0xA6, 8, QByteArray::fromHex("061234")) << FakeRdStandard::ack(8);
    // The buffer must hold 16 values of four bytes. It ends with the lambda, so the data is
    // dropped here and the request is what counts.
    QTest::newRow("instant metrics, full") << Operation([](RDxxController& r) {
        quint8 buffer[64];
        return r.readInstantMetrics(0xC6, buffer);
    }) << FakeRdStandard::packet(0xC6, 13, QByteArray::fromHex("0040000000 14FFFD"))
       << FakeRdStandard::data(13, zeros(16), 0xC6);
    // Passing false changes the first word from 0x0040 to 0x0024; the reply is 64 bytes long in
    // both rows.
    QTest::newRow("instant metrics, short") << Operation([](RDxxController& r) {
        quint8 buffer[64];
        return r.readInstantMetrics(0xB6, buffer, false);
    }) << FakeRdStandard::packet(0xB6, 13, QByteArray::fromHex("002400000014FFFD"))
       << FakeRdStandard::data(13, zeros(16), 0xB6);
    QTest::newRow("block 22") << Operation([](RDxxController& r) {
        quint8 buffer[104];
        return r.readBlock22(0xD6, buffer);
    }) << FakeRdStandard::packet(0xD6, 22, QByteArray::fromHex("006800000000"))
       << FakeRdStandard::data(22, QByteArray(104, '\0'));
    QTest::newRow("accumulated 46") << Operation([](RDxxController& r) {
        quint8 buffer[20];
        return r.readAccumulated46(7, buffer);
    }) << FakeRdStandard::packet(0xA6, 46, QByteArray::fromHex("0007FFFD")) << FakeRdStandard::data(46, zeros(5));
    QTest::newRow("accumulated 47") << Operation([](RDxxController& r) {
        quint8 buffer[20];
        return r.readAccumulated47(3, buffer);
    }) << FakeRdStandard::packet(0xA6, 47, QByteArray::fromHex("0003")) << FakeRdStandard::data(47, zeros(5));
    QTest::newRow("Kh") << Operation([](RDxxController& r) { return r.setKh(0.00001, 1); })
                        << FakeRdStandard::packet(0xA6, 50, QByteArray::fromHex("000100EF27C5AC"))
                        << FakeRdStandard::ack(50);
    QTest::newRow("57 sub 1") << Operation([](RDxxController& r) { return r.command57Sub1(2.0, 0x0102); })
                              << FakeRdStandard::packet(0xA6, 57, QByteArray::fromHex("00010100000001000000010102010100"))
                              << FakeRdStandard::ack(57);
    // 0x0A0B0C0D goes out high byte first, and its low half 0C0D appears again near the end; 1.0
    // is four zero bytes.
    QTest::newRow("57 sub 9") << Operation([](RDxxController& r) { return r.command57Sub9(1.0, 0x0A0B0C0D, 0x33); })
                              << FakeRdStandard::packet(0xA6, 57, QByteArray::fromHex("00090A0B0C0D00000000030033 0C0D0001"))
                              << FakeRdStandard::ack(57);
}

void TestRDxxController::requestPackets()
{
    QFETCH(Operation, operation);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);

    FakeRdStandard standard;
    QVERIFY(standard.open());
    standard.setHandler([reply](const FakeRdStandard::Request&) { return reply; });
    RDxxController rd(standard.portPath());
    QCOMPARE(operation(rd), ErrorCodeString());
    QCOMPARE(standard.peer().received(), request);
    // A pseudo-terminal passes bytes whatever rate is set, so wrong line settings would not
    // disturb the exchange and have to be checked on the port itself.
    QCOMPARE(rd.baudRate(QSerialPort::Input), 57600);
    QCOMPARE(rd.baudRate(QSerialPort::Output), 57600);
    QCOMPARE(rd.dataBits(), QSerialPort::Data8);
    QCOMPARE(rd.parity(), QSerialPort::NoParity);
    QCOMPARE(rd.stopBits(), QSerialPort::OneStop);
    QCOMPARE(rd.flowControl(), QSerialPort::NoFlowControl);
}

// A wait reply ends the call as a success, without data and without another request. 0x01F4 is
// 500, and the call has to last at least 510 ms, so it sits the wait out before it returns. The
// buffer goes in as sixteen RD zeros and must come out the same.
void TestRDxxController::waitReplyLeavesZeros()
{
    FakeRdStandard standard;
    QVERIFY(standard.open());
    standard.setHandler([](const FakeRdStandard::Request& r) { return FakeRdStandard::wait(r.type, 0x01F4); });
    RDxxController rd(standard.portPath());

    QByteArray buffer = zeros(16);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(rd.readInstantMetrics(0xB6, reinterpret_cast<quint8*>(buffer.data())), ErrorCodeString());
    QVERIFY(clock.elapsed() >= 510);
    QCOMPARE(buffer, zeros(16));
    QCOMPARE(standard.requests().size(), 1);
}

void TestRDxxController::instantMetricsTriesFiveTimes()
{
    FakeRdStandard standard;
    QVERIFY(standard.open());
    standard.setHandler([](const FakeRdStandard::Request&) { return QByteArray(); });
    RDxxController rd(standard.portPath());
    rd.setWaitScale(0.5);

    LogCapture log;
    quint8 buffer[64];
    QCOMPARE(rd.readInstantMetrics(0xB6, buffer),
             ErrorCodeString(402, QStringLiteral("Wait for start timeout for packet 0xd")));
    QCOMPARE(standard.requests().size(), 5);
    QCOMPARE(log.count(QStringLiteral("RDxxController getPacket - d Error: 402: Wait for start timeout")), 5);

    // An error reply is final for its try only.
    int calls = 0;
    // The new handler serves the same controller: requests 1 and 2 get an error, request 3 gets
    // data, and the call then stops. It counts for itself because the fake's own list already
    // holds five requests.
    standard.setHandler([&calls](const FakeRdStandard::Request& r) {
        return ++calls < 3 ? FakeRdStandard::error(r.type, 0, 1) : FakeRdStandard::data(r.type, zeros(16), 0xB6);
    });
    QCOMPARE(rd.readInstantMetrics(0xB6, buffer), ErrorCodeString());
    QCOMPARE(calls, 3);
}

void TestRDxxController::identification_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("four fields") << QByteArray("RD-33,123456,X,4.2.1") << QStringList{"RD-33", "123456", "X", "4.2.1"};
    QTest::newRow("two fields") << QByteArray("RD-21,987") << QStringList{"RD-21", "987", "", ""};
}

void TestRDxxController::identification()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, fields);

    FakeRdStandard standard;
    QVERIFY(standard.open());
    QByteArray reply = text;
    // Pads the text with zero bytes to 45: the 20 characters of the first row get 25. The driver
    // has to drop the padding, or the last field would not match.
    reply.append(QByteArray(45 - text.size(), '\0'));
    standard.setHandler([reply](const FakeRdStandard::Request& r) { return FakeRdStandard::data(r.type, reply); });
    RDxxController rd(standard.portPath());

    QString model = "m", serial = "s", third = "t", software = "v";
    QCOMPARE(rd.checkComPort(&model, &serial, &third, &software), ErrorCodeString());
    QCOMPARE((QStringList{model, serial, third, software}), fields);
    // A null pointer means that the caller does not want that field. This call asks the standard
    // again, hence two requests.
    QCOMPARE(rd.checkComPort(nullptr, &serial, nullptr, nullptr), ErrorCodeString());
    QCOMPARE(standard.requests().size(), 2);
    QCOMPARE(standard.requests()[0].type, quint8(2));
}

void TestRDxxController::lateReplyIsNotTaken()
{
    FakeRdStandard standard;
    QVERIFY(standard.open());
    // The first request is answered after its time-out, the second at once:
    // the late packet waits on the line when the second request goes out.
    int calls = 0;
    standard.setHandler([&](const FakeRdStandard::Request& r) {
        if (++calls == 1)
            return QByteArray();
        return FakeRdStandard::data(r.type, QByteArray("fresh"));
    });
    RDxxController rd(standard.portPath());

    char buffer[5] = {};
    QCOMPARE(rd.transact(0xA6, 40, nullptr, 0, reinterpret_cast<quint8*>(buffer), 5, 50, 1).errorCode, 402);
    // The late packet has the same type and length as the fresh one, so checks on the packet
    // cannot reject it. The driver has to discard waiting input before it sends.
    standard.peer().send(FakeRdStandard::data(40, QByteArray("late!")));
    QVERIFY(standard.peer().waitForSent());
    QCOMPARE(rd.transact(0xA6, 40, nullptr, 0, reinterpret_cast<quint8*>(buffer), 5, 200, 1), ErrorCodeString());
    QCOMPARE(calls, 2);
    QCOMPARE(QByteArray(buffer, 5), QByteArray("fresh"));
}

void TestRDxxController::noiseFailsWithinDeadline()
{
    FakeRdStandard standard;
    QVERIFY(standard.open());
    // From the request on, the line carries 0x11 bytes, which do not start a packet. The time-out
    // must cover the whole search for a start byte; a timer restarted by incoming bytes would not
    // run out.
    standard.setHandler([&](const FakeRdStandard::Request&) {
        standard.peer().setStream(QByteArray(64, '\x11'));
        return QByteArray();
    });
    RDxxController rd(standard.portPath());

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(rd.transact(0xA6, 13, nullptr, 0, nullptr, 0, 100, 1),
             ErrorCodeString(402, QStringLiteral("Wait for start timeout for packet 0xd")));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    standard.peer().setStream(QByteArray());
}

void TestRDxxController::portThatCannotOpen()
{
    RDxxController rd(QStringLiteral("/dev/kelm-no-such-port"));
    QCOMPARE(rd.setKh(1.0, 0), ErrorCodeString(401, QStringLiteral("Failed to open serial port")));
}

// A program that closed its pseudo-terminal before its port still holds
// the port's lock a moment: the fake standard opened then passes over that
// number, so the driver's port opens (beside a second copy of the suite it
// had failed "Failed to open serial port").
void TestRDxxController::fakeBesideAnotherProgramsLock()
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    QCOMPARE(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    // /dev/pts/7 becomes pts/7 and then pts_7, so the lock file is LCK..pts_7, the name
    // QSerialPort uses for that port.
    QString lockName = QString::fromLocal8Bit(name).mid(5);
    lockName.replace(QLatin1Char('/'), QLatin1Char('_'));
    QLockFile held(QStringLiteral("/var/lock/LCK..") + lockName);
    // Taken while the pair is still open, so that no other program can be given the same number in
    // between.
    if (!held.tryLock(0))
        QSKIP("no serial port lock can be taken here");
    ::close(slave);
    ::close(master);
    // The terminal number is free again, but its lock is held until the test returns. If the fake
    // is given that number it has to move on to another, or setKh below would fail with 401.
    FakeRdStandard standard;
    QVERIFY(standard.open());
    standard.setHandler([](const FakeRdStandard::Request& r) { return FakeRdStandard::ack(r.type); });
    RDxxController rd(standard.portPath());
    QCOMPARE(rd.setKh(1.0, 0), ErrorCodeString());
}

KELM_TEST_GUILESS_MAIN(TestRDxxController)
#include "tst_rdxxcontroller.moc"
