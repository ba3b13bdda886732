#include "bench/I_BppController.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/bench/BppWire.h"
#include "support/bench/ScriptedBppDevice.h"

#include <QElapsedTimer>

#include <memory>
#include <vector>

// The engine against a scripted byte stream; no network.
namespace {

const BppWire::Header kHeader{{0xAA, 0x10, 0x00}};

class ScriptedController : public I_BppController
{
public:
    explicit ScriptedController(QObject* parent = nullptr)
        : I_BppController(parent)
        , device(new ScriptedBppDevice(this))
    {
        attachIoDevice();
    }

    QIODevice* ioDevice() const override { return device; }
    QString description() const override { return QStringLiteral("ScriptedController"); }

    void send(int expectedLength, int timeoutMs, BppCallback callback,
              const QByteArray& data = QByteArray(), quint8 command = kHeader[1])
    {
        asyncSendRecievePacket(kHeader[0], command, kHeader[2], data, expectedLength, timeoutMs,
                               std::move(callback));
    }

    ScriptedBppDevice* device;
    int prepareFailures = 0;
    int dataPackets = 0;
    int idleRuns = 0;

protected:
    ErrorCodeString prepareIoDevice() override
    {
        if (prepareFailures > 0) {
            --prepareFailures;
            return ErrorCodeString(502, QStringLiteral("Not connected to a host"));
        }
        return ErrorCodeString();
    }
    void onDataPacket() override { ++dataPackets; }
    void onQueueIdle() override { ++idleRuns; }
};

struct Outcome
{
    ErrorCodeString result;
    QByteArray data;
};

struct Outcomes
{
    QVector<Outcome> list;

    BppCallback callback()
    {
        return [this](const ErrorCodeString& result, const QByteArray& data) {
            list.append({result, data});
        };
    }
};

QByteArray pattern(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 7 + 3);
    return bytes;
}

// The same frame with its CRC broken.
QByteArray corrupt(QByteArray frame)
{
    frame[frame.size() - 2] = static_cast<char>(frame.at(frame.size() - 2) ^ 0x5A);
    return frame;
}

BppWire::Header header(quint8 command)
{
    return {{kHeader[0], command, kHeader[2]}};
}

} // namespace

class TestBppController : public QObject
{
    Q_OBJECT

private slots:
    void frames_data();
    void frames();
    void sendLimits_data();
    void sendLimits();
    void replies_data();
    void replies();
    void stageTimeouts_data();
    void stageTimeouts();
    void timeoutMeasuresInactivity();
    void staleInputIsDiscardedBeforeSend();
    void bytesReadBeforeASendAreNotItsReply();
    void byteWithNothingInFlightIsLogged();
    void requestsRunOneAfterAnother();
    void failedPrepareEndsOnlyItsRequest();
    void blockingSilentDeviceTimesOut();
    void blockingCopiesTheReply_data();
    void blockingCopiesTheReply();
    void destroyedControllerCallsNothing();
};

void TestBppController::frames_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("frame");

    // CRC-16/CCITT-FALSE over the data only: 0x29B1 is its check value,
    // 0xFFFF the value of no data.
    QTest::newRow("check value") << BppWire::fromHex("010203") << QByteArray("123456789")
                                 << BppWire::fromHex("02010203000931323334353637383929B103");
    QTest::newRow("no data") << BppWire::fromHex("AAB900") << QByteArray()
                             << BppWire::fromHex("02AAB9000000FFFF03");
    QTest::newRow("K8800 inner frame") << BppWire::fromHex("AAC900") << QByteArray("ls")
                                       << BppWire::fromHex("02AAC90000026C731DBC03");
}

void TestBppController::frames()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, frame);
    const auto h = [&](int i) { return static_cast<quint8>(header.at(i)); };
    QCOMPARE(I_BppController::buildFrame(h(0), h(1), h(2), data).toHex(), frame.toHex());

    // What goes on the wire, and a board echoing the frame back as its
    // acknowledge's data gets the frame's own bytes back.
    ScriptedController controller;
    controller.device->setResponder([](const QByteArray& written) {
        return BppWire::frame(
            {{static_cast<quint8>(written.at(1)), static_cast<quint8>(written.at(2)),
              static_cast<quint8>(written.at(3))}},
            BppWire::ackData(0)) +
            BppWire::frame({{static_cast<quint8>(written.at(1)), static_cast<quint8>(written.at(2)),
                             static_cast<quint8>(written.at(3))}},
                           written);
    });
    Outcomes outcomes;
    controller.asyncSendRecievePacket(h(0), h(1), h(2), data.constData(),
                                      static_cast<quint16>(data.size()), -1, 500,
                                      outcomes.callback());
    QTRY_COMPARE(outcomes.list.size(), 1);
    QCOMPARE(controller.device->writes(), QVector<QByteArray>{frame});
    QCOMPARE(outcomes.list[0].result, ErrorCodeString());
    QCOMPARE(outcomes.list[0].data.toHex(), frame.toHex());
}

void TestBppController::sendLimits_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("writeLimit");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("writes");

    QTest::newRow("4096 bytes") << 4096 << -1 << 0 << "" << 1;
    QTest::newRow("4097 bytes") << 4097 << -1 << 209 << "Packet is too large. SendPacket canceled" << 0;
    QTest::newRow("short write") << 10 << 5 << 200 << "Unknown send error! Packet size does not match"
                                 << 1;
}

void TestBppController::sendLimits()
{
    QFETCH(int, size);
    QFETCH(int, writeLimit);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(int, writes);

    ScriptedController controller;
    controller.device->setWriteLimit(writeLimit);
    // A cut frame gets no answer.
    controller.device->setResponder([](const QByteArray& written) {
        return written.endsWith('\x03') ? BppWire::ack(kHeader) : QByteArray();
    });
    Outcomes outcomes;
    controller.send(0, 200, outcomes.callback(), pattern(size));
    QTRY_COMPARE(outcomes.list.size(), 1);
    QCOMPARE(outcomes.list[0].result, ErrorCodeString(code, text));
    QCOMPARE(controller.device->writes().size(), writes);
    if (code == 0)
        QCOMPARE(controller.device->writes()[0], BppWire::frame(kHeader, pattern(size)));

    // The queue runs on after a failed send.
    controller.device->setWriteLimit(-1);
    controller.send(0, 200, outcomes.callback());
    QTRY_COMPARE(outcomes.list.size(), 2);
    QCOMPARE(outcomes.list[1].result, ErrorCodeString());
}

void TestBppController::replies_data()
{
    QTest::addColumn<int>("expectedLength");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("data");

    const QByteArray ack = BppWire::ack(kHeader);
    const QByteArray none;
    const QString ackStx = QStringLiteral("Ack / Nack packet STX timout");
    const QString dataStx = QStringLiteral("Data packet STX timout");

    QTest::newRow("ack only") << 0 << ack << 0 << "" << none;
    QTest::newRow("ack text up to NUL")
        << 0 << BppWire::frame(kHeader, BppWire::ackData(0, QStringLiteral("Dön")) + "junk") << 0
        << QStringLiteral("Dön") << none;
    QTest::newRow("ack text to the end")
        << 0 << BppWire::frame(kHeader, BppWire::ackData(0, QStringLiteral("Done"), false)) << 0
        << "Done" << none;
    QTest::newRow("nack awaits no data")
        << 12 << BppWire::ack(kHeader, -5, QStringLiteral("Busy")) << -5 << "Busy" << none;
    QTest::newRow("exact length") << 12 << ack + BppWire::frame(kHeader, pattern(12)) << 0 << ""
                                  << pattern(12);
    QTest::newRow("any length") << -1 << ack + BppWire::frame(kHeader, pattern(11)) << 0 << ""
                                << pattern(11);
    QTest::newRow("unexpected length") << 12 << ack + BppWire::frame(kHeader, pattern(11)) << 214
                                       << "Data packet unexpected length" << none;
    QTest::newRow("4096 data bytes, any length")
        << -1 << ack + BppWire::frame(kHeader, pattern(4096)) << 0 << "" << pattern(4096);
    QTest::newRow("4088 data bytes, exact")
        << 4088 << ack + BppWire::frame(kHeader, pattern(4088)) << 0 << "" << pattern(4088);
    QTest::newRow("empty data packet") << -1 << ack + BppWire::fromHex("02AA10000000FFFF03") << 0
                                       << "" << none;
    QTest::newRow("empty data packet, CRC 0") << -1 << ack + BppWire::fromHex("02AA10000000000003")
                                              << 205 << dataStx << none;
    QTest::newRow("junk before STX") << 0 << QByteArray("\x55\x66\xFF", 3) + ack << 0 << "" << none;
    QTest::newRow("bad frame, then a good one") << 0 << corrupt(ack) + ack << 0 << "" << none;
    QTest::newRow("ack of 3 bytes") << 0 << BppWire::frame(kHeader, QByteArray(3, '\0')) << 201
                                    << ackStx << none;
    QTest::newRow("ack with bad CRC") << 0 << corrupt(ack) << 201 << ackStx << none;
    QTest::newRow("ack of another command") << 0 << BppWire::ack(header(0x11)) << 201 << ackStx
                                            << none;
    QByteArray noEtx = ack;
    noEtx[noEtx.size() - 1] = '\x04';
    QTest::newRow("ack without ETX") << 0 << noEtx << 201 << ackStx << none;
    QTest::newRow("data with bad CRC") << -1 << ack + corrupt(BppWire::frame(kHeader, pattern(5)))
                                       << 205 << dataStx << none;
    QTest::newRow("data of another header")
        << -1 << ack + BppWire::frame({{0xAA, 0x10, 0x01}}, pattern(5)) << 205 << dataStx << none;
    QTest::newRow("length over 4096") << -1 << BppWire::fromHex("02AA10001001") << 209
                                      << "Got packet with invalid length" << none;
}

void TestBppController::replies()
{
    QFETCH(int, expectedLength);
    QFETCH(QByteArray, reply);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QByteArray, data);

    ScriptedController controller;
    controller.device->setResponder([reply](const QByteArray&) { return reply; });
    Outcomes outcomes;
    controller.send(expectedLength, 80, outcomes.callback());
    QTRY_COMPARE(outcomes.list.size(), 1);
    QCOMPARE(outcomes.list[0].result, ErrorCodeString(code, text));
    QCOMPARE(outcomes.list[0].data, data);
    QCOMPARE(controller.dataPackets, code == 0 && expectedLength != 0 ? 1 : 0);
    QCOMPARE(controller.stage(), I_BppController::Idle);
    QTest::qWait(120);
    QCOMPARE(outcomes.list.size(), 1);
}

void TestBppController::stageTimeouts_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("stage");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    const QByteArray a = BppWire::ack(kHeader);
    const QByteArray d = BppWire::frame(kHeader, pattern(8));
    QTest::newRow("201") << QByteArray() << 1 << 201 << "Ack / Nack packet STX timout";
    QTest::newRow("202") << a.left(3) << 2 << 202 << "Ack / Nack packet header timout";
    QTest::newRow("203") << a.left(8) << 3 << 203 << "Ack / Nack packet data timout";
    QTest::newRow("204") << a.left(a.size() - 1) << 4 << 204 << "Ack / Nack packet tail timout";
    QTest::newRow("205") << a << 1 << 205 << "Data packet STX timout";
    QTest::newRow("206") << a + d.left(3) << 2 << 206 << "Data packet header timout";
    QTest::newRow("207") << a + d.left(8) << 3 << 207 << "Data packet data timout";
    QTest::newRow("208") << a + d.left(d.size() - 1) << 4 << 208 << "Data packet tail timout";
}

void TestBppController::stageTimeouts()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, stage);
    QFETCH(int, code);
    QFETCH(QString, text);

    LogCapture log;
    ScriptedController controller;
    controller.device->setResponder([reply](const QByteArray&) { return reply; });
    Outcomes outcomes;
    QElapsedTimer elapsed;
    elapsed.start();
    controller.send(-1, 60, outcomes.callback());
    QTRY_COMPARE(outcomes.list.size(), 1);
    QVERIFY(elapsed.elapsed() >= 50);
    QCOMPARE(outcomes.list[0].result, ErrorCodeString(code, text));
    QVERIFY(outcomes.list[0].data.isEmpty());
    QVERIFY2(log.contains(QStringLiteral("void I_BppController::dropPacket() ScriptedController stage %1 170 16 0")
                              .arg(stage)),
             qPrintable(log.messages().join(QLatin1Char('\n'))));
}

void TestBppController::timeoutMeasuresInactivity()
{
    // Chunks 40 ms apart, 200 ms in all, under a 80 ms stage time-out.
    ScriptedController controller;
    const QByteArray reply = BppWire::ack(kHeader) + BppWire::frame(kHeader, pattern(40));
    Outcomes outcomes;
    controller.send(40, 80, outcomes.callback());
    const int chunks = 5;
    const int step = reply.size() / chunks + 1;
    for (int i = 0; i < chunks; ++i)
        controller.device->feed(reply.mid(i * step, step), 40 * (i + 1));
    QTRY_COMPARE(outcomes.list.size(), 1);
    QCOMPARE(outcomes.list[0].result, ErrorCodeString());
    QCOMPARE(outcomes.list[0].data, pattern(40));
}

void TestBppController::staleInputIsDiscardedBeforeSend()
{
    ScriptedController controller;
    controller.device->preload(BppWire::ack(kHeader));
    Outcomes outcomes;
    controller.send(0, 60, outcomes.callback());
    QTRY_COMPARE(outcomes.list.size(), 1);
    QCOMPARE(outcomes.list[0].result.errorCode, 201);
    QCOMPARE(controller.device->writes().size(), 1);
}

void TestBppController::bytesReadBeforeASendAreNotItsReply()
{
    // The board repeats its acknowledge in the same burst; the repeat was
    // read before the second request went out.
    ScriptedController controller;
    int replies = 0;
    controller.device->setResponder([&replies](const QByteArray&) {
        return replies++ == 0 ? BppWire::ack(kHeader) + BppWire::ack(kHeader) : QByteArray();
    });
    Outcomes outcomes;
    controller.send(0, 60, outcomes.callback());
    controller.send(0, 60, outcomes.callback());
    QTRY_COMPARE(outcomes.list.size(), 2);
    QCOMPARE(outcomes.list[0].result, ErrorCodeString());
    QCOMPARE(outcomes.list[1].result.errorCode, 201);
}

void TestBppController::byteWithNothingInFlightIsLogged()
{
    LogCapture log;
    ScriptedController controller;
    controller.device->setResponder([](const QByteArray&) { return BppWire::ack(kHeader); });
    Outcomes outcomes;
    controller.send(0, 500, outcomes.callback());
    QTRY_COMPARE(outcomes.list.size(), 1);

    controller.device->feed(QByteArray("\x02", 1));
    QTRY_VERIFY(log.contains(QStringLiteral("void I_BppController::processByte(uint8_t) Unknown BPP state")));
    QCOMPARE(outcomes.list.size(), 1);
    QCOMPARE(controller.stage(), I_BppController::Idle);

    // The controller still works afterwards.
    controller.send(0, 500, outcomes.callback());
    QTRY_COMPARE(outcomes.list.size(), 2);
    QCOMPARE(outcomes.list[1].result, ErrorCodeString());
}

void TestBppController::requestsRunOneAfterAnother()
{
    ScriptedController controller;
    // Each acknowledge repeats the request's header bytes.
    controller.device->setResponder([](const QByteArray& written) {
        return BppWire::ack(header(static_cast<quint8>(written.at(2))));
    });
    QVector<quint8> order;
    QVector<int> writesSeen;
    auto record = [&](quint8 command) {
        return [&, command](const ErrorCodeString& result, const QByteArray&) {
            QVERIFY(result.isOk());
            order.append(command);
            writesSeen.append(controller.device->writes().size());
        };
    };
    controller.send(0, 500, [&](const ErrorCodeString& result, const QByteArray& data) {
        record(0x21)(result, data);
        // Queued from a callback: it runs after those already waiting.
        controller.send(0, 500, record(0x24), QByteArray(), 0x24);
    }, QByteArray(), 0x21);
    controller.send(0, 500, record(0x22), QByteArray(), 0x22);
    controller.send(0, 500, record(0x23), QByteArray(), 0x23);
    QCOMPARE(controller.device->writes().size(), 1);
    QCOMPARE(controller.queuedCount(), 2);

    QTRY_COMPARE(order.size(), 4);
    QCOMPARE(order, (QVector<quint8>{0x21, 0x22, 0x23, 0x24}));
    QCOMPARE(writesSeen, (QVector<int>{1, 2, 3, 4}));
    QCOMPARE(controller.idleRuns, 1);
}

void TestBppController::failedPrepareEndsOnlyItsRequest()
{
    ScriptedController controller;
    controller.device->setResponder([](const QByteArray&) { return BppWire::ack(kHeader); });
    controller.prepareFailures = 1;
    Outcomes first;
    Outcomes second;
    controller.send(0, 60, first.callback());
    controller.send(0, 60, second.callback());
    QTRY_COMPARE(second.list.size(), 1);
    QCOMPARE(first.list.size(), 1);
    QCOMPARE(first.list[0].result, ErrorCodeString(502, QStringLiteral("Not connected to a host")));
    QCOMPARE(second.list[0].result, ErrorCodeString());
    QCOMPARE(controller.device->writes().size(), 1);

    // A blocking request right behind a failed one runs without the event
    // loop, and the failed one is not ended a second time.
    controller.prepareFailures = 1;
    Outcomes third;
    controller.send(0, 60, third.callback());
    QCOMPARE(third.list.size(), 1);
    const ErrorCodeString blocking = controller.blockingSendRecievePacket(
        kHeader[0], kHeader[1], kHeader[2], QByteArray(), nullptr, 0, 60);
    QCOMPARE(blocking, ErrorCodeString());
    QTest::qWait(150);
    QCOMPARE(third.list.size(), 1);
    QCOMPARE(third.list[0].result.errorCode, 502);
}

void TestBppController::blockingSilentDeviceTimesOut()
{
    ScriptedController controller;
    QElapsedTimer elapsed;
    elapsed.start();
    const int timeoutMs = 150;
    char reply[12] = {};
    const ErrorCodeString result = controller.blockingSendRecievePacket(
        kHeader[0], kHeader[1], kHeader[2], QByteArray(), reply, 12, timeoutMs);
    const qint64 ms = elapsed.elapsed();
    QCOMPARE(result, ErrorCodeString(201, QStringLiteral("Ack / Nack packet STX timout")));
    // Not before the time-out (less the few percent a coarse timer may fire
    // early), and well before a wait that never ends: ten times the
    // time-out, the room a loaded machine needs.
    QVERIFY2(ms >= timeoutMs * 9 / 10 && ms < 10 * timeoutMs, qPrintable(QString::number(ms)));
    QCOMPARE(controller.stage(), I_BppController::Idle);
}

void TestBppController::blockingCopiesTheReply_data()
{
    QTest::addColumn<int>("expectedLength");
    QTest::addColumn<int>("room");
    QTest::addColumn<QByteArray>("data");

    QTest::newRow("exact") << 12 << 12 << pattern(12);
    QTest::newRow("any length, 4096 bytes") << -1 << 4096 << pattern(4096);
    QTest::newRow("any length, short") << -1 << 4096 << pattern(3);
}

void TestBppController::blockingCopiesTheReply()
{
    QFETCH(int, expectedLength);
    QFETCH(int, room);
    QFETCH(QByteArray, data);

    ScriptedController controller;
    controller.device->setResponder([data](const QByteArray&) {
        return BppWire::ack(kHeader) + BppWire::frame(kHeader, data);
    });
    // Exactly the room the caller promises, so that an overrun shows.
    std::vector<char> reply(static_cast<size_t>(room), '\0');
    const ErrorCodeString result = controller.blockingSendRecievePacket(
        kHeader[0], kHeader[1], kHeader[2], "xy", 2, reply.data(), expectedLength, 500);
    QCOMPARE(result, ErrorCodeString());
    QCOMPARE(QByteArray(reply.data(), data.size()), data);
    QCOMPARE(controller.device->writes().value(0), BppWire::frame(kHeader, "xy"));
    QCOMPARE(controller.dataPackets, 1);
}

void TestBppController::destroyedControllerCallsNothing()
{
    Outcomes outcomes;
    auto controller = std::make_unique<ScriptedController>();
    controller->send(0, 40, outcomes.callback());
    controller->send(0, 40, outcomes.callback());
    controller.reset();
    QTest::qWait(120);
    QVERIFY(outcomes.list.isEmpty());
}

KELM_TEST_GUILESS_MAIN(TestBppController)
#include "tst_bppcontroller.moc"
