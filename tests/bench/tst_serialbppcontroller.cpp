/*
 * Checks that SerialBppController opens its serial port on demand and reports a port it cannot
 * open. A FakePulseBoard answers over a pseudo-terminal from another thread, so it is reached
 * through board.call(), while the controller lives on the test's thread and delivers results there
 * through callbacks. The QTRY_ macros run the event loop until the expected number of callbacks
 * has come.
 */
#include "bench/SerialBppController.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/bench/BppWire.h"
#include "support/bench/FakePulseBoard.h"

#include <QSerialPort>

#include <memory>

// A pulse board on a pseudo-terminal; no network.
namespace {

QSerialPort* portOf(SerialBppController& controller)
{
    return qobject_cast<QSerialPort*>(controller.ioDevice());
}

struct Outcomes
{
    QVector<ErrorCodeString> results;
    QVector<QByteArray> data;

    // The callback holds a pointer to this object, so the Outcomes must stay in place until the
    // last reply. Entry i of both lists belongs to the same reply.
    BppCallback callback()
    {
        return [this](const ErrorCodeString& r, const QByteArray& d) {
            results.append(r);
            data.append(d);
        };
    }
};

} // namespace

class TestSerialBppController : public QObject
{
    Q_OBJECT

private slots:
    void firstRequestOpensThePort();
    void portThatCannotOpenFailsEachRequest_data();
    void portThatCannotOpenFailsEachRequest();
};

void TestSerialBppController::firstRequestOpensThePort()
{
    // The board answers from a thread of its own.
    FakeOnThread<FakePulseBoard> board;
    QVERIFY(board.call([&](FakePulseBoard& b) { return b.open(); }));
    // Command 0x64 answers four bytes of data, every other one an acknowledge.
    board.call([&](FakePulseBoard& b) {
        b.setHandler([](const FakePulseBoard::Frame& request) {
            QByteArray reply = BppWire::ack(request.header);
            if (request.command() == 0x64)
                reply += BppWire::frame(request.header, QByteArray("\x10\x20\x30\x40", 4));
            return reply;
        });
    });

    SerialBppController controller(board.call([&](FakePulseBoard& b) { return b.portPath(); }), 115200);
    QSerialPort* port = portOf(controller);
    QVERIFY(port);
    QVERIFY(!port->isOpen());
    QCOMPARE(controller.description(), QStringLiteral("SerialBppController - ") + port->portName());

    Outcomes outcomes;
    controller.asyncSendRecievePacket(0xBA, 0x6F, 0, QByteArray(), 0, 500, outcomes.callback());
    // The port is opened inside the call itself, before the event loop runs again; the result
    // comes later through the callback.
    QVERIFY(port->isOpen());
    QTRY_COMPARE(outcomes.results.size(), 1);
    QCOMPARE(outcomes.results[0], ErrorCodeString());
    QCOMPARE(port->baudRate(QSerialPort::Input), 115200);
    QCOMPARE(port->baudRate(QSerialPort::Output), 115200);
    QCOMPARE(port->dataBits(), QSerialPort::Data8);
    QCOMPARE(port->parity(), QSerialPort::NoParity);
    QCOMPARE(port->stopBits(), QSerialPort::OneStop);
    QCOMPARE(port->flowControl(), QSerialPort::NoFlowControl);

    controller.asyncSendRecievePacket(0xBA, 0x64, 0, QByteArray("\x01\x02\x03\x04", 4), 4, 500,
                                      outcomes.callback());
    QTRY_COMPARE(outcomes.results.size(), 2);
    QCOMPARE(outcomes.results[1], ErrorCodeString());
    QCOMPARE(outcomes.data[1], QByteArray("\x10\x20\x30\x40", 4));
    QVERIFY(port->isOpen());

    // The list is read on the board's thread and handed over as a copy, so it can be inspected
    // here without a lock.
    const auto requests = board.call([&](FakePulseBoard& b) { return b.requests(); });
    QCOMPARE(requests.size(), 2);
    // The header is made of the first three arguments of the request.
    QCOMPARE(requests[0].header, (BppWire::Header{{0xBA, 0x6F, 0x00}}));
    QCOMPARE(requests[1].data, QByteArray("\x01\x02\x03\x04", 4));
    QVERIFY(requests[1].crcOk && requests[1].etxOk);
}

void TestSerialBppController::portThatCannotOpenFailsEachRequest_data()
{
    QTest::addColumn<bool>("heldElsewhere");

    QTest::newRow("no such device") << false;
    QTest::newRow("held by another port") << true;
}

void TestSerialBppController::portThatCannotOpenFailsEachRequest()
{
    QFETCH(bool, heldElsewhere);

    // The board answers from a thread of its own.
    FakeOnThread<FakePulseBoard> board;
    QVERIFY(board.call([&](FakePulseBoard& b) { return b.open(); }));
    std::unique_ptr<QSerialPort> holder;
    QString path = QStringLiteral("/dev/kelm-no-such-port");
    if (heldElsewhere) {
        path = board.call([&](FakePulseBoard& b) { return b.portPath(); });
        // QSerialPort takes a port exclusively, so the controller cannot open the same path while
        // holder lives. holder is declared outside the if block to last until the end of the test.
        holder = std::make_unique<QSerialPort>(path);
        QVERIFY(holder->open(QIODevice::ReadWrite));
    }

    SerialBppController controller(path, 115200);
    Outcomes outcomes;
    controller.asyncSendRecievePacket(0xBA, 0x6F, 0, QByteArray(), 0, 100, outcomes.callback());
    // Two requests in a row, without running the event loop in between: each must get its own 401,
    // and neither may be lost with the first failure.
    controller.asyncSendRecievePacket(0xBA, 0x6F, 0, QByteArray(), 0, 100, outcomes.callback());
    QTRY_COMPARE(outcomes.results.size(), 2);
    const ErrorCodeString failed(401, QStringLiteral("Failed to open serial port"));
    QCOMPARE(outcomes.results, (QVector<ErrorCodeString>{failed, failed}));
    QVERIFY(!portOf(controller)->isOpen());
    // Nothing reached the board, even when its own port was the one held.
    QVERIFY(board.call([&](FakePulseBoard& b) { return b.requests().isEmpty(); }));
}

KELM_TEST_GUILESS_MAIN(TestSerialBppController)
#include "tst_serialbppcontroller.moc"
