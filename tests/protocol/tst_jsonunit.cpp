#include "protocol/JsonUnit.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrumentOnThread.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <memory>

#include <time.h>
#include <unistd.h>

// Addresses 127.20.1.* belong to this program.
namespace {

QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.20.1.%1").arg(++last));
}

QJsonObject get(const QString& type)
{
    return QJsonObject{{QStringLiteral("command"), QStringLiteral("get")},
                       {QStringLiteral("type"), type}};
}

QByteArray frameOf(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + QByteArray(1, '\0');
}

struct Calls
{
    int count = 0;
    ErrorCodeString result;
    QJsonObject reply;

    JsonUnit::ReplyCallback callback()
    {
        return [this](const ErrorCodeString& r, const QJsonObject& o) {
            ++count;
            result = r;
            reply = o;
        };
    }
};

struct Rig
{
    explicit Rig(const QString& address)
        : fake(address)
        , unit(address)
    {
    }
    FakeInstrumentOnThread fake;
    JsonUnit unit;
};

std::unique_ptr<Rig> makeRig()
{
    auto rig = std::make_unique<Rig>(nextAddress());
    if (!rig->fake.start() || !rig->unit.connectToUnit(2000) || !rig->fake.waitForConnections(1))
        return nullptr;
    rig->fake.setHandler(QStringLiteral("get"), QStringLiteral("echo"), [](const QJsonObject& r) {
        return QJsonObject{{QStringLiteral("echo"), r.value(QStringLiteral("n"))}};
    });
    rig->fake.setHandler(QStringLiteral("get"), QStringLiteral("silent"),
                         [](const QJsonObject&) { return FakeInstrument::noReply(); });
    return rig;
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// A unit fed bytes as if they came from its socket.
class FedUnit : public JsonUnit
{
public:
    explicit FedUnit(const QString& host = QStringLiteral("127.20.1.250"))
        : JsonUnit(host)
    {
    }
    using JsonUnit::receiveBytes;
};

// The receive limit of the core's connections.
constexpr int coreReceiveLimit = 16 * 1024 * 1024;

// A frame nobody asked for, of `size` bytes with its end, its uuid first or
// last.
QByteArray unaskedFrame(int size, bool uuidFirst)
{
    const QByteArray uuid = "\"uuid\":\"never-sent\"";
    const QByteArray head = uuidFirst ? "{" + uuid + ",\"pad\":\"" : QByteArray("{\"pad\":\"");
    const QByteArray tail = uuidFirst ? QByteArray("\"}") : "\"," + uuid + "}";
    return head + QByteArray(size - head.size() - tail.size() - 1, 'x') + tail + '\0';
}

// A reply to `uuid` of exactly `size` bytes without its end byte, the uuid
// before or after its padding.
QByteArray replyFrame(const QString& uuid, int size, bool uuidFirst)
{
    const QByteArray id = "\"uuid\":\"" + uuid.toUtf8() + "\"";
    const QByteArray head = uuidFirst ? "{" + id + ",\"errorCode\":0,\"pad\":\"" : QByteArray("{\"pad\":\"");
    const QByteArray tail = uuidFirst ? QByteArray("\"}") : "\",\"errorCode\":0," + id + "}";
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail + '\0';
}

// A thread that runs its body and never starts an event loop.
class BareThread : public QThread
{
public:
    explicit BareThread(std::function<void()> work)
        : body(std::move(work))
    {
    }

protected:
    void run() override { body(); }

private:
    std::function<void()> body;
};

} // namespace

class TestJsonUnit : public QObject
{
    Q_OBJECT

private slots:
    void replyReachesItsCallbackOnce();
    void failuresEndEachRequestOnce_data();
    void failuresEndEachRequestOnce();
    void notConnectedAnswersBeforeReturning();
    void shortWriteAnswersBeforeReturning();
    void outOfOrderRepliesReachTheirOwnCallbacks();
    void framesSplitOrCoalesced_data();
    void framesSplitOrCoalesced();
    void staleFrameIsDropped_data();
    void staleFrameIsDropped();
    void oversizedFrameIsDroppedAndSkipped();
    void replyWithRepeatedKeyIsDropped();
    void floodGuard_data();
    void floodGuard();
    void bigUnaskedFramesAreCutEarly_data();
    void bigUnaskedFramesAreCutEarly();
    void bigFramesFromAPeer_data();
    void bigFramesFromAPeer();
    void repliesOverTheirBoundAreRefusedAsRead_data();
    void repliesOverTheirBoundAreRefusedAsRead();
    void bigRepliesToAPoll_data();
    void bigRepliesToAPoll();
    void meteredRepliesSpendTheBudgetAndAreRead();
    void handOverCarriesTheBudget();
    void requestUuids();
    void requestWithoutCallbackIsNotTracked();
    void destroyedUnitAnswersNothing();
    void handOverMovesPendingRequests();
    void handOverInsideACallbackKeepsBufferedReplies();
    void blockingSendWithoutEventLoop();
    void asyncConnect();
    void refusalAtOnceAndFailAll();
    void parseReplyError_data();
    void parseReplyError();
};

void TestJsonUnit::replyReachesItsCallbackOnce()
{
    auto rig = makeRig();
    QVERIFY(rig);
    Calls calls;
    QJsonObject request = get(QStringLiteral("echo"));
    request.insert(QStringLiteral("n"), 7);
    const QString uuid = rig->unit.asyncSendRecievePacket(request, 2000, calls.callback());
    QCOMPARE(uuid.size(), 36);
    QCOMPARE(uuid, uuid.toLower());
    QVERIFY(!uuid.startsWith(QLatin1Char('{')));
    QTRY_COMPARE(calls.count, 1);
    QCOMPARE(calls.result, ErrorCodeString(0, QString()));
    QCOMPARE(calls.reply.value(QStringLiteral("echo")).toInt(), 7);
    QCOMPARE(calls.reply.value(QStringLiteral("uuid")).toString(), uuid);
    QCOMPARE(rig->unit.pendingRequestCount(), 0);

    // Compact JSON with the uuid added, one object a frame.
    const QByteArray raw = rig->fake.rawRequests().value(0);
    request.insert(QStringLiteral("uuid"), uuid);
    QCOMPARE(raw, QJsonDocument(request).toJson(QJsonDocument::Compact));

    QTest::qWait(50);
    QCOMPARE(calls.count, 1);
}

void TestJsonUnit::failuresEndEachRequestOnce_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    const QString timedOut = QStringLiteral("Request timed out");
    QTest::newRow("no reply") << int(FakeInstrument::Fault::NoReply) << "echo" << 307 << timedOut;
    QTest::newRow("unknown uuid") << int(FakeInstrument::Fault::UnknownUuid) << "echo" << 307
                                  << timedOut;
    QTest::newRow("dropped connection") << int(FakeInstrument::Fault::DropConnection) << "echo"
                                        << 307 << timedOut;
    QTest::newRow("missing errorCode") << int(FakeInstrument::Fault::MissingErrorCode) << "echo"
                                       << 305 << "Missing errorCode field";
    QTest::newRow("errorCode as text") << int(FakeInstrument::Fault::TextErrorCode) << "echo" << 4
                                       << "ErrorCode was not an integer";
    QTest::newRow("junk frames first") << int(FakeInstrument::Fault::JunkFramesFirst) << "echo"
                                       << 0 << "";
    QTest::newRow("instrument error") << int(FakeInstrument::Fault::None) << "busy" << 12
                                      << "Busy now";
}

void TestJsonUnit::failuresEndEachRequestOnce()
{
    QFETCH(int, fault);
    QFETCH(QString, type);
    QFETCH(int, code);
    QFETCH(QString, text);

    auto rig = makeRig();
    QVERIFY(rig);
    rig->fake.setHandler(QStringLiteral("get"), QStringLiteral("busy"), [](const QJsonObject&) {
        return QJsonObject{{QStringLiteral("errorCode"), 12},
                           {QStringLiteral("errorString"), QStringLiteral("Busy now")}};
    });
    rig->fake.setFault(static_cast<FakeInstrument::Fault>(fault));

    Calls calls;
    rig->unit.asyncSendRecievePacket(get(type), 100, calls.callback());
    QTRY_COMPARE(calls.count, 1);
    QCOMPARE(calls.result, ErrorCodeString(code, text));
    if (code == 307)
        QVERIFY(calls.reply.isEmpty());
    else
        QCOMPARE(calls.reply.value(QStringLiteral("uuid")).isUndefined(), false);
    QTest::qWait(150);
    QCOMPARE(calls.count, 1);
    QCOMPARE(rig->unit.pendingRequestCount(), 0);
}

void TestJsonUnit::notConnectedAnswersBeforeReturning()
{
    JsonUnit unit(nextAddress());
    Calls calls;
    const QString uuid = unit.asyncSendRecievePacket(get(QStringLiteral("echo")), 100, calls.callback());
    QVERIFY(uuid.isEmpty());
    QCOMPARE(calls.count, 1);
    QCOMPARE(calls.result, ErrorCodeString(502, QStringLiteral("Not connected to a host")));
    QCOMPARE(calls.reply.value(QStringLiteral("errorCode")).toInt(), 502);
    QCOMPARE(calls.reply.value(QStringLiteral("errorString")).toString(),
             QStringLiteral("Not connected to a host"));

    QJsonObject untouched{{QStringLiteral("keep"), 1}};
    QCOMPARE(unit.blockingSendRecievePacket(get(QStringLiteral("echo")), &untouched, 100),
             ErrorCodeString(502, QStringLiteral("Not connected to a host")));
    QCOMPARE(untouched, (QJsonObject{{QStringLiteral("keep"), 1}}));

    int results = 0;
    unit.asyncSendRecieveErrorOnly(get(QStringLiteral("echo")), 100, [&](ErrorCodeString r) {
        ++results;
        QCOMPARE(r.errorCode, 502);
    });
    QCOMPARE(results, 1);
    QTest::qWait(150);
    QCOMPARE(calls.count, 1);
    QCOMPARE(results, 1);
}

void TestJsonUnit::shortWriteAnswersBeforeReturning()
{
    const QString address = nextAddress();
    FakeInstrumentOnThread fake(address);
    QVERIFY(fake.start());
    QTcpSocket plain;
    plain.connectToHost(address, FakeInstrument::port);
    QVERIFY(plain.waitForConnected(2000));

    // A connected socket that refuses every write.
    JsonUnit unit(address);
    auto* socket = unit.findChild<QTcpSocket*>();
    QVERIFY(socket);
    QVERIFY(socket->setSocketDescriptor(::dup(int(plain.socketDescriptor())),
                                        QAbstractSocket::ConnectedState, QIODevice::ReadOnly));
    QVERIFY(unit.isConnected());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ReadOnly device")));
    Calls calls;
    const QString uuid = unit.asyncSendRecievePacket(get(QStringLiteral("echo")), 100, calls.callback());
    QCOMPARE(uuid.size(), 36);
    QCOMPARE(calls.count, 1);
    QCOMPARE(calls.result, ErrorCodeString(502, QStringLiteral("Request failed to send")));
    QVERIFY(calls.reply.isEmpty());
    QCOMPARE(unit.pendingRequestCount(), 0);
    QTest::qWait(150);
    QCOMPARE(calls.count, 1);
}

void TestJsonUnit::outOfOrderRepliesReachTheirOwnCallbacks()
{
    auto rig = makeRig();
    QVERIFY(rig);
    rig->fake.setCoalesceReplies(3, true); // all three in one read, last first

    QVector<int> order;
    QVector<Calls> calls(3);
    for (int n = 0; n < 3; ++n) {
        QJsonObject request = get(QStringLiteral("echo"));
        request.insert(QStringLiteral("n"), n);
        rig->unit.asyncSendRecievePacket(request, 2000,
                                         [&, n](const ErrorCodeString& r, const QJsonObject& o) {
                                             order.append(n);
                                             calls[n].callback()(r, o);
                                         });
    }
    QTRY_COMPARE(order.size(), 3);
    QCOMPARE(order, (QVector<int>{2, 1, 0}));
    for (int n = 0; n < 3; ++n) {
        QCOMPARE(calls[n].count, 1);
        QCOMPARE(calls[n].result.errorCode, 0);
        QCOMPARE(calls[n].reply.value(QStringLiteral("echo")).toInt(), n);
    }
}

void TestJsonUnit::framesSplitOrCoalesced_data()
{
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("coalesce");
    QTest::newRow("split in 5, 30 ms pauses") << 5 << 1;
    QTest::newRow("60 small reads") << 60 << 1;
    QTest::newRow("4 replies in one write") << 1 << 4;
    QTest::newRow("4 replies in one write, split in 3") << 3 << 4;
}

void TestJsonUnit::framesSplitOrCoalesced()
{
    QFETCH(int, pieces);
    QFETCH(int, coalesce);
    auto rig = makeRig();
    QVERIFY(rig);
    rig->fake.setSplitReplies(pieces, pieces > 10 ? 2 : 30);
    rig->fake.setCoalesceReplies(coalesce, false);

    QVector<Calls> calls(coalesce);
    const QString payload(300, QLatin1Char('p'));
    for (int n = 0; n < coalesce; ++n) {
        QJsonObject request = get(QStringLiteral("echo"));
        request.insert(QStringLiteral("n"), payload + QString::number(n));
        rig->unit.asyncSendRecievePacket(request, 4000, calls[n].callback());
    }
    for (int n = 0; n < coalesce; ++n) {
        QTRY_COMPARE(calls[n].count, 1);
        QCOMPARE(calls[n].result.errorCode, 0);
        QCOMPARE(calls[n].reply.value(QStringLiteral("echo")).toString(), payload + QString::number(n));
    }
}

void TestJsonUnit::staleFrameIsDropped_data()
{
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("dropMs");
    QTest::addColumn<bool>("dropped");
    // Pauses far within the drop interval, so a loaded machine's stall
    // between the pieces cannot outlast it.
    QTest::newRow("30 ms pauses: assembled") << 30 << 1000 << false;
    QTest::newRow("250 ms pauses: dropped") << 250 << JsonUnit::dropIntervalMs << true;
}

void TestJsonUnit::staleFrameIsDropped()
{
    QFETCH(int, pauseMs);
    QFETCH(int, dropMs);
    QFETCH(bool, dropped);
    auto rig = makeRig();
    QVERIFY(rig);
    rig->unit.setDropInterval(dropMs);
    LogCapture log;

    Calls calls;
    const QString uuid = rig->unit.asyncSendRecievePacket(get(QStringLiteral("silent")), 800,
                                                          calls.callback());
    QVERIFY(rig->fake.waitForRequests(1));
    const QByteArray frame = frameOf(QJsonObject{{QStringLiteral("uuid"), uuid},
                                                 {QStringLiteral("errorCode"), 0},
                                                 {QStringLiteral("value"), QString(200, 'v')}});
    const int third = frame.size() / 3;
    rig->fake.sendRaw(frame.left(third));
    QTest::qWait(pauseMs);
    rig->fake.sendRaw(frame.mid(third, third));
    QTest::qWait(pauseMs);
    rig->fake.sendRaw(frame.mid(2 * third));

    QTRY_COMPARE(calls.count, 1);
    if (dropped) {
        QCOMPARE(calls.result.errorCode, 307);
        QVERIFY(log.count(QStringLiteral("JSON packet dropped ") + rig->unit.host()) >= 1);
    } else {
        QCOMPARE(calls.result.errorCode, 0);
        QCOMPARE(calls.reply.value(QStringLiteral("value")).toString(), QString(200, 'v'));
        QVERIFY(!log.contains(QStringLiteral("JSON packet dropped")));
    }
    QTest::qWait(100);
    QCOMPARE(calls.count, 1);
}

void TestJsonUnit::oversizedFrameIsDroppedAndSkipped()
{
    auto rig = makeRig();
    QVERIFY(rig);
    rig->unit.setReceiveLimit(4096);
    LogCapture log;

    Calls lost;
    const QString lostUuid = rig->unit.asyncSendRecievePacket(get(QStringLiteral("silent")), 600,
                                                              lost.callback());
    QVERIFY(rig->fake.waitForRequests(1));
    // A reply that grows past the limit without its end: its whole text,
    // including the part after the drop, is discarded.
    const QByteArray big = frameOf(QJsonObject{{QStringLiteral("uuid"), lostUuid},
                                               {QStringLiteral("errorCode"), 0},
                                               {QStringLiteral("pad"), QString(6000, 'x')}});
    rig->fake.sendRaw(big.left(5000));
    QTRY_VERIFY(log.contains(QStringLiteral("JSON packet dropped")));
    rig->fake.sendRaw(big.mid(5000));

    Calls next;
    rig->unit.asyncSendRecievePacket(get(QStringLiteral("echo")), 2000, next.callback());
    QTRY_COMPARE(next.count, 1);
    QCOMPARE(next.result.errorCode, 0);
    QTRY_COMPARE(lost.count, 1);
    QCOMPARE(lost.result.errorCode, 307);
}

void TestJsonUnit::replyWithRepeatedKeyIsDropped()
{
    auto rig = makeRig();
    QVERIFY(rig);
    LogCapture log;

    Calls calls;
    // A time-out far past the drop, which ends nothing by itself.
    const QString uuid = rig->unit.asyncSendRecievePacket(get(QStringLiteral("silent")), 3000,
                                                          calls.callback());
    QVERIFY(rig->fake.waitForRequests(1));
    rig->fake.sendRaw("{\"uuid\":\"" + uuid.toUtf8()
                      + "\",\"errorCode\":0,\"pad\":{\"x\":[1]},\"p\\u0061d\":1}"
                      + QByteArray(1, '\0'));
    QTRY_VERIFY(log.contains(QStringLiteral("JSON packet dropped ") + rig->unit.host()
                             + QStringLiteral(" (repeated key)")));
    QCOMPARE(calls.count, 0);
    QCOMPARE(rig->unit.pendingRequestCount(), 1);

    QTRY_COMPARE_WITH_TIMEOUT(calls.count, 1, 10000);
    QCOMPARE(calls.result.errorCode, 307);

    Calls next;
    rig->unit.asyncSendRecievePacket(get(QStringLiteral("echo")), 2000, next.callback());
    QTRY_COMPARE(next.count, 1);
    QCOMPARE(next.result.errorCode, 0);
}

void TestJsonUnit::floodGuard_data()
{
    QTest::addColumn<bool>("guard");
    QTest::addColumn<int>("unasked");   // frames before each reply
    QTest::addColumn<int>("oversized"); // reply padded to this (limit 64 KiB)
    QTest::addColumn<int>("delayMs");   // reply delay; the requests wait 50 ms
    QTest::addColumn<int>("requests");
    QTest::addColumn<bool>("cut");
    // Every late reply answers a request that timed out: far more of them
    // than the burst allowed for unasked frames, yet no flood; nor when
    // each is as big as the instruments' largest replies (under 10 KB).
    QTest::newRow("late replies") << true << 0 << 0 << 300 << 200 << false;
    QTest::newRow("late replies of real size") << true << 0 << 10000 << 300 << 200 << false;
    QTest::newRow("unasked flood") << true << 2000 << 0 << 0 << 1 << true;
    QTest::newRow("frame over the limit") << true << 0 << 128 * 1024 << 0 << 1 << true;
    QTest::newRow("unasked flood, no guard") << false << 2000 << 0 << 0 << 1 << false;
}

void TestJsonUnit::floodGuard()
{
    QFETCH(bool, guard);
    QFETCH(int, unasked);
    QFETCH(int, oversized);
    QFETCH(int, delayMs);
    QFETCH(int, requests);
    QFETCH(bool, cut);
    auto rig = makeRig();
    QVERIFY(rig);
    rig->unit.setFloodGuard(guard);
    rig->unit.setReceiveLimit(64 * 1024);
    QSignalSpy floods(&rig->unit, &JsonUnit::floodDetected);
    LogCapture log;
    rig->fake.setUnaskedFlood(unasked);
    rig->fake.setOversizedReplies(oversized);
    rig->fake.setReplyDelay(delayMs);

    const int timeoutMs = delayMs > 0 ? 50 : 5000;
    std::vector<Calls> calls(static_cast<size_t>(requests));
    for (Calls& c : calls)
        rig->unit.asyncSendRecievePacket(get(QStringLiteral("echo")), timeoutMs, c.callback());
    QVERIFY(rig->fake.waitForRequests(requests));
    const QString cutText = rig->unit.host() + QStringLiteral(" disconnected: it sent");
    if (cut) {
        QTRY_VERIFY(!rig->unit.isConnected());
        QCOMPARE(floods.count(), 1);
        QCOMPARE(log.count(cutText), 1);
        QTRY_COMPARE(rig->fake.connectionCount(), 0);
        return;
    }
    for (const Calls& c : calls)
        QTRY_COMPARE_WITH_TIMEOUT(c.count, 1, 10000);
    if (delayMs == 0)
        QCOMPARE(calls.front().result.errorCode, 0);
    // The fake answers in order: this reply comes after all the others.
    Calls next;
    rig->unit.asyncSendRecievePacket(get(QStringLiteral("echo")), 10000, next.callback());
    QTRY_COMPARE_WITH_TIMEOUT(next.count, 1, 10000);
    QCOMPARE(next.result.errorCode, 0);
    QVERIFY(rig->unit.isConnected());
    QCOMPARE(floods.count(), 0);
    QVERIFY(!log.contains(cutText));
}

void TestJsonUnit::bigUnaskedFramesAreCutEarly_data()
{
    QTest::addColumn<bool>("uuidFirst");
    QTest::addColumn<qint64>("mostBytes"); // read before the cut
    const qint64 frame = coreReceiveLimit - 1024;
    // Skipped unread once its uuid is in: cut when the allowance (4 MiB,
    // refilled at 2 MiB a second) runs out, well inside the first frame;
    // half a frame leaves seconds of refill, far more than feeding takes.
    // With the uuid last, cut at that frame's end.
    QTest::newRow("uuid first") << true << frame / 2;
    QTest::newRow("uuid last") << false << frame;
}

void TestJsonUnit::bigUnaskedFramesAreCutEarly()
{
    QFETCH(bool, uuidFirst);
    QFETCH(qint64, mostBytes);
    FedUnit unit;
    unit.setFloodGuard(true);
    unit.setReceiveLimit(coreReceiveLimit);
    QSignalSpy floods(&unit, &JsonUnit::floodDetected);
    LogCapture log;
    const QByteArray frame = unaskedFrame(coreReceiveLimit - 1024, uuidFirst);
    // Read as a socket hands them over, 64 KiB at a time; twenty frames
    // are far fewer than the frame allowance, so the bytes decide.
    constexpr int piece = 64 * 1024;
    qint64 fed = 0;
    for (int i = 0; i < 20 && floods.isEmpty(); ++i) {
        for (int at = 0; at < frame.size() && floods.isEmpty(); at += piece) {
            const QByteArray bytes = frame.mid(at, piece);
            unit.receiveBytes(bytes);
            fed += bytes.size();
        }
    }
    QCOMPARE(floods.count(), 1);
    QVERIFY2(floods.first().first().toString().startsWith(
                 QStringLiteral("more than %1 bytes nobody asked for").arg(JsonUnit::unaskedBurstBytes)),
             qPrintable(floods.first().first().toString()));
    QVERIFY2(fed <= mostBytes, qPrintable(QString::number(fed)));
    QCOMPARE(log.count(QStringLiteral("disconnected: it sent")), 1);
}

void TestJsonUnit::bigFramesFromAPeer_data()
{
    QTest::addColumn<int>("intervalMs"); // between unasked frames; 0: back to back
    QTest::addColumn<bool>("asked");     // a reply as big instead
    QTest::newRow("unasked, back to back") << 0 << false;
    QTest::newRow("unasked, 31 a second") << 32 << false;
    QTest::newRow("asked for as a download") << 0 << true;
}

// A peer on its own thread sends frames of nearly the core's receive limit.
void TestJsonUnit::bigFramesFromAPeer()
{
    QFETCH(int, intervalMs);
    QFETCH(bool, asked);
    const QString address = nextAddress();
    FakeOnThread<FakeInstrument> fake(address);
    QVERIFY(fake.call([](FakeInstrument& f) { return f.start(); }));
    JsonUnit unit(address);
    unit.setFloodGuard(true);
    unit.setReceiveLimit(coreReceiveLimit);
    QSignalSpy floods(&unit, &JsonUnit::floodDetected);
    QVERIFY(unit.connectToUnit(5000));
    const auto connections = [&fake]() {
        return fake.call([](FakeInstrument& f) { return f.connectionCount(); });
    };
    QTRY_COMPARE(connections(), 1);
    const int size = coreReceiveLimit - 1024;

    if (asked) {
        fake.call([size](FakeInstrument& f) { f.setOversizedReplies(size); });
        Calls calls;
        unit.asyncSendRecievePacket(get(QStringLiteral("status")), 30000, calls.callback(),
                                    JsonUnit::bulkReplyBytes);
        QTRY_COMPARE_WITH_TIMEOUT(calls.count, 1, 30000);
        QCOMPARE(calls.result.errorCode, 0);
        QCOMPARE(calls.reply.value(QStringLiteral("pad")).toString().size(), size);
        QVERIFY(unit.isConnected());
        QCOMPARE(floods.count(), 0);
        return;
    }
    fake.call([size, intervalMs](FakeInstrument& f) { f.setBigUnaskedFlood(size, intervalMs); });
    QTRY_COMPARE_WITH_TIMEOUT(floods.count(), 1, 30000);
    QVERIFY(!unit.isConnected());
    QVERIFY(floods.first().first().toString().contains(QStringLiteral("bytes nobody asked for")));
    QTRY_COMPARE(connections(), 0);
    // Cut inside the first frame: what the connection holds on the way is
    // less than a frame, so the peer never got a second one out.
    QVERIFY(fake.call([](FakeInstrument& f) { return f.bigFloodFramesWritten(); }) <= 1);
}

void TestJsonUnit::repliesOverTheirBoundAreRefusedAsRead_data()
{
    QTest::addColumn<qint64>("bound");
    QTest::addColumn<int>("size"); // of the reply, without its end byte
    QTest::addColumn<bool>("uuidFirst");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("cut");
    const qint64 small = JsonUnit::defaultReplyBytes;
    const int big = coreReceiveLimit - 1024;
    QTest::newRow("at the bound") << small << int(small) << true << true << false;
    QTest::newRow("a byte over it") << small << int(small) + 1 << true << false << false;
    QTest::newRow("16 MiB, uuid first") << small << big << true << false << true;
    // Before its uuid is in, no pending request allows more than the bound.
    QTest::newRow("16 MiB, uuid last") << small << big << false << false << true;
    QTest::newRow("16 MiB to a download") << JsonUnit::bulkReplyBytes << big << true << true << false;
}

// Fed 64 KiB at a time, as a socket hands them over, to a unit guarded as
// the core's are, with one request pending.
void TestJsonUnit::repliesOverTheirBoundAreRefusedAsRead()
{
    QFETCH(qint64, bound);
    QFETCH(int, size);
    QFETCH(bool, uuidFirst);
    QFETCH(bool, answered);
    QFETCH(bool, cut);
    const QString address = nextAddress();
    FakeInstrumentOnThread fake(address);
    fake.setFault(FakeInstrument::Fault::NoReply);
    QVERIFY(fake.start());
    FedUnit unit(address);
    QVERIFY(unit.connectToUnit(2000));
    unit.setFloodGuard(true);
    unit.setReceiveLimit(coreReceiveLimit);
    QSignalSpy floods(&unit, &JsonUnit::floodDetected);
    LogCapture log;
    Calls calls;
    const QString uuid = unit.asyncSendRecievePacket(get(QStringLiteral("status")), 30000, calls.callback(), bound);
    QVERIFY(!uuid.isEmpty());

    const QByteArray frame = replyFrame(uuid, size, uuidFirst);
    constexpr int piece = 64 * 1024;
    qint64 fed = 0;
    for (int at = 0; at < frame.size() && floods.isEmpty(); at += piece) {
        const QByteArray bytes = frame.mid(at, piece);
        unit.receiveBytes(bytes);
        fed += bytes.size();
    }
    QCOMPARE(calls.count, answered ? 1 : 0);
    if (answered) {
        QCOMPARE(calls.result.errorCode, 0);
        QCOMPARE(calls.reply.value(QStringLiteral("pad")).toString().size(), int(frame.count('x')));
    } else {
        QCOMPARE(unit.pendingRequestCount(), 1); // it ends by its time-out
    }
    QCOMPARE(floods.count(), cut ? 1 : 0);
    QCOMPARE(unit.isConnected(), !cut);
    // Refused while it is read: cut far inside the frame.
    if (cut)
        QVERIFY2(fed <= frame.size() / 2, qPrintable(QString::number(fed)));
    // Only a reply whose uuid came first is known to be one.
    QCOMPARE(log.count(QStringLiteral("(a reply of more than %1 bytes)").arg(bound)), !answered && uuidFirst ? 1 : 0);
}

void TestJsonUnit::bigRepliesToAPoll_data()
{
    QTest::addColumn<int>("padding"); // added to every reply
    QTest::addColumn<bool>("uuidFirst");
    QTest::addColumn<bool>("cut");
    QTest::newRow("16 MiB, uuid first") << coreReceiveLimit - 1024 << true << true;
    QTest::newRow("16 MiB, uuid last") << coreReceiveLimit - 1024 << false << true;
    // The instruments' replies are under 10 KB.
    QTest::newRow("of real size") << 10000 << true << false;
    QTest::newRow("just under the bound") << int(JsonUnit::defaultReplyBytes) - 200 << true << false;
}

// A peer on its own thread answers each status request of a connection set
// up as the core's; the requests go one at a time, each as soon as the one
// before has ended.
void TestJsonUnit::bigRepliesToAPoll()
{
    QFETCH(int, padding);
    QFETCH(bool, uuidFirst);
    QFETCH(bool, cut);
    const QString address = nextAddress();
    FakeOnThread<FakeInstrument> fake(address);
    QVERIFY(fake.call([](FakeInstrument& f) { return f.start(); }));
    fake.call([padding, uuidFirst](FakeInstrument& f) {
        if (uuidFirst) {
            f.setOversizedReplies(padding);
            return;
        }
        // Keys are written in order: "aPad" comes before "uuid".
        const QString pad(padding, QLatin1Char('x'));
        f.setHandler(QStringLiteral("get"), QStringLiteral("systemStatus"),
                     [pad](const QJsonObject&) { return QJsonObject{{QStringLiteral("aPad"), pad}}; });
    });
    JsonUnit unit(address);
    unit.setFloodGuard(true);
    unit.setReceiveLimit(coreReceiveLimit);
    QSignalSpy floods(&unit, &JsonUnit::floodDetected);
    QVERIFY(unit.connectToUnit(5000));

    int answered = 0;
    int failed = 0;
    const int wanted = cut ? 5 : 100;
    std::function<void()> ask = [&]() {
        unit.asyncSendRecievePacket(get(QStringLiteral("systemStatus")), 3000,
                                    [&](const ErrorCodeString& result, const QJsonObject&) {
                                        ++(result.errorCode == 0 ? answered : failed);
                                        if (answered + failed < wanted && unit.isConnected())
                                            QTimer::singleShot(0, &unit, ask);
                                    });
    };
    ask();
    if (cut) {
        QTRY_COMPARE_WITH_TIMEOUT(floods.count(), 1, 20000);
        QVERIFY(!unit.isConnected());
        QCOMPARE(answered, 0);
        QTRY_COMPARE(fake.call([](FakeInstrument& f) { return f.connectionCount(); }), 0);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(answered + failed, wanted, 30000);
    QCOMPARE(answered, wanted);
    QVERIFY(unit.isConnected());
    QCOMPARE(floods.count(), 0);
}

namespace {

// Sends a request through `unit`, metered when `metered`, bounded as the
// sequence documents are, and feeds it a reply of exactly that bound 64 KiB
// at a time; true once its callback ran with code 0.
bool answerSequenceRequest(FedUnit& unit, bool metered)
{
    Calls calls;
    QString uuid;
    {
        std::unique_ptr<JsonUnit::MeteredSends> scope;
        if (metered)
            scope = std::make_unique<JsonUnit::MeteredSends>(unit);
        uuid = unit.asyncSendRecievePacket(get(QStringLiteral("sequenceResults")), 30000, calls.callback(),
                                           JsonUnit::getReplyBytes(QStringLiteral("sequenceResults")));
    }
    if (uuid.isEmpty())
        return false;
    const QByteArray frame = replyFrame(uuid, int(JsonUnit::sequenceReplyBytes), true);
    constexpr int piece = 64 * 1024;
    for (int at = 0; at < frame.size() && unit.isConnected(); at += piece)
        unit.receiveBytes(frame.mid(at, piece));
    return calls.count == 1 && calls.result.errorCode == 0;
}

} // namespace

// A unit guarded as the core's are, its budget's clock standing still until
// the test moves it: metered replies within their bound are all read, past
// the burst too, and what they took comes back at the rate.
void TestJsonUnit::meteredRepliesSpendTheBudgetAndAreRead()
{
    const QString address = nextAddress();
    FakeInstrumentOnThread fake(address);
    fake.setFault(FakeInstrument::Fault::NoReply);
    QVERIFY(fake.start());
    FedUnit unit(address);
    QVERIFY(unit.connectToUnit(2000));
    unit.setFloodGuard(true);
    unit.setReceiveLimit(coreReceiveLimit);
    qint64 now = 0;
    unit.setClock([&now]() { return now; });
    QSignalSpy floods(&unit, &JsonUnit::floodDetected);
    const qint64 reply = JsonUnit::sequenceReplyBytes + 1; // with its end byte
    const int replies = int(JsonUnit::meteredBurstBytes / JsonUnit::sequenceReplyBytes) + 1;
    QVERIFY(unit.meteredBudgetHolds(JsonUnit::meteredBurstBytes));
    for (int i = 0; i < replies; ++i)
        QVERIFY2(answerSequenceRequest(unit, true), qPrintable(QString::number(i)));
    QCOMPARE(floods.count(), 0);
    QVERIFY(unit.isConnected());
    QVERIFY(!unit.meteredBudgetHolds(0)); // spent past zero
    // Replies to requests sent outside a MeteredSends take nothing from it.
    QVERIFY(answerSequenceRequest(unit, false));

    const qint64 left = JsonUnit::meteredBurstBytes - replies * reply;
    const qint64 gain = 6 * JsonUnit::meteredBytesPerSecond;
    now += qint64(6) * 1000 * 1000 * 1000;
    QVERIFY(unit.meteredBudgetHolds(left + gain));
    QVERIFY(!unit.meteredBudgetHolds(left + gain + 1));
    // Refilled up to the burst and no further.
    now += qint64(3600) * 1000 * 1000 * 1000;
    QVERIFY(unit.meteredBudgetHolds(JsonUnit::meteredBurstBytes));
    QVERIFY(!unit.meteredBudgetHolds(JsonUnit::meteredBurstBytes + 1));
}

// The budget moves with its connection: its tokens, the time they were last
// refilled and its clock. A MeteredSends stays with the object it was opened
// on.
void TestJsonUnit::handOverCarriesTheBudget()
{
    const QString address = nextAddress();
    FakeInstrumentOnThread fake(address);
    fake.setFault(FakeInstrument::Fault::NoReply);
    QVERIFY(fake.start());
    FedUnit spent(address);
    FedUnit full(address);
    QVERIFY(spent.connectToUnit(2000));
    QVERIFY(full.connectToUnit(2000));
    qint64 now = 0;
    spent.setClock([&now]() { return now; });
    full.setClock([&now]() { return now; });
    const int replies = int(JsonUnit::meteredBurstBytes / JsonUnit::sequenceReplyBytes);
    for (int i = 0; i < replies; ++i)
        QVERIFY(answerSequenceRequest(spent, true));
    QVERIFY(!spent.meteredBudgetHolds(0)); // spent at 0 s
    now = qint64(10) * 1000 * 1000 * 1000; // time enough to refill it whole
    QVERIFY(full.meteredBudgetHolds(JsonUnit::meteredBurstBytes)); // refilled at 10 s

    {
        const JsonUnit::MeteredSends metered(full);
        static_cast<JsonUnit&>(full) = spent;
        // The spent budget, now full's, refills from the time it was spent.
        QVERIFY(full.meteredBudgetHolds(JsonUnit::meteredBurstBytes));
        QVERIFY(spent.meteredBudgetHolds(JsonUnit::meteredBurstBytes));
        // Sent through the object the scope was opened on: metered.
        QVERIFY(answerSequenceRequest(full, false));
        QVERIFY(!full.meteredBudgetHolds(JsonUnit::meteredBurstBytes));
        QVERIFY(spent.meteredBudgetHolds(JsonUnit::meteredBurstBytes));
    }
    // With the scope closed, neither meters.
    QVERIFY(answerSequenceRequest(spent, false));
    QVERIFY(spent.meteredBudgetHolds(JsonUnit::meteredBurstBytes));
    QVERIFY(full.meteredBudgetHolds(JsonUnit::meteredBurstBytes - JsonUnit::sequenceReplyBytes - 1));
    QVERIFY(answerSequenceRequest(full, false));
    QVERIFY(full.meteredBudgetHolds(JsonUnit::meteredBurstBytes - JsonUnit::sequenceReplyBytes - 1));
}

void TestJsonUnit::requestUuids()
{
    auto rig = makeRig();
    QVERIFY(rig);

    QJsonObject own = get(QStringLiteral("echo"));
    own.insert(QStringLiteral("uuid"), QStringLiteral("my-own-id"));
    Calls first;
    QCOMPARE(rig->unit.asyncSendRecievePacket(own, 2000, first.callback()), QStringLiteral("my-own-id"));
    QTRY_COMPARE(first.count, 1);
    QCOMPARE(rig->fake.lastRequest().value(QStringLiteral("uuid")).toString(),
             QStringLiteral("my-own-id"));

    QJsonObject numeric = get(QStringLiteral("echo"));
    numeric.insert(QStringLiteral("uuid"), 5);
    Calls second;
    const QString fresh = rig->unit.asyncSendRecievePacket(numeric, 2000, second.callback());
    QCOMPARE(fresh.size(), 36);
    QTRY_COMPARE(second.count, 1);
    QCOMPARE(rig->fake.lastRequest().value(QStringLiteral("uuid")).toString(), fresh);

    // Reusing a pending uuid replaces that request; the old timer must not
    // end the new one early.
    QJsonObject reused = get(QStringLiteral("silent"));
    reused.insert(QStringLiteral("uuid"), QStringLiteral("again"));
    Calls early;
    Calls late;
    rig->unit.asyncSendRecievePacket(reused, 100, early.callback());
    QElapsedTimer clock;
    clock.start();
    qint64 endedAfter = -1;
    const JsonUnit::ReplyCallback lateEnd = late.callback();
    rig->unit.asyncSendRecievePacket(reused, 400,
                                     [&](const ErrorCodeString& r, const QJsonObject& o) {
                                         endedAfter = clock.elapsed();
                                         lateEnd(r, o);
                                     });
    QTRY_COMPARE(late.count, 1);
    // A coarse timer may end up to 5 % early; the old one would at 100 ms.
    QVERIFY2(endedAfter >= 350, qPrintable(QString::number(endedAfter)));
    QCOMPARE(late.result.errorCode, 307);
    QCOMPARE(early.count, 0);
}

void TestJsonUnit::requestWithoutCallbackIsNotTracked()
{
    auto rig = makeRig();
    QVERIFY(rig);
    const int timersBefore = rig->unit.findChildren<QTimer*>().size();
    const QString uuid = rig->unit.asyncSendRecievePacket(get(QStringLiteral("echo")), 100,
                                                          JsonUnit::ReplyCallback());
    QCOMPARE(uuid.size(), 36);
    QCOMPARE(rig->unit.pendingRequestCount(), 0);
    QCOMPARE(rig->unit.findChildren<QTimer*>().size(), timersBefore);
    QVERIFY(rig->fake.waitForRequests(1));
    QCOMPARE(rig->fake.lastRequest().value(QStringLiteral("uuid")).toString(), uuid);

    // The result-only form always tracks, even without a callback.
    rig->unit.asyncSendRecieveErrorOnly(get(QStringLiteral("silent")), 100, eLambda());
    QCOMPARE(rig->unit.pendingRequestCount(), 1);
    QTRY_COMPARE(rig->unit.pendingRequestCount(), 0);
}

void TestJsonUnit::destroyedUnitAnswersNothing()
{
    auto rig = makeRig();
    QVERIFY(rig);
    int calls = 0;
    auto* unit = new JsonUnit(rig->fake.address());
    QVERIFY(unit->connectToUnit(2000));
    unit->asyncSendRecievePacket(get(QStringLiteral("silent")), 50,
                                 [&calls](const ErrorCodeString&, const QJsonObject&) { ++calls; });
    unit->asyncSendRecievePacket(get(QStringLiteral("echo")), 2000,
                                 [&calls](const ErrorCodeString&, const QJsonObject&) { ++calls; });
    delete unit;
    QTest::qWait(200);
    QCOMPARE(calls, 0);
}

void TestJsonUnit::handOverMovesPendingRequests()
{
    auto rig = makeRig();
    QVERIFY(rig);
    const QString address = rig->fake.address();

    auto* probe = new JsonUnit(address);
    QVERIFY(probe->connectToUnit(2000));
    Calls answered;
    Calls timedOut;
    const QString answeredUuid = probe->asyncSendRecievePacket(get(QStringLiteral("silent")), 3000,
                                                               answered.callback());
    probe->asyncSendRecievePacket(get(QStringLiteral("silent")), 200, timedOut.callback());
    QVERIFY(rig->fake.waitForRequests(2));

    JsonUnit driver(QStringLiteral("127.20.1.254"));
    QSignalSpy driverDisconnected(&driver, &JsonUnit::disconnected);
    driver = *probe;
    QVERIFY(driver.isConnected());
    QVERIFY(!probe->isConnected());
    QCOMPARE(driver.host(), address);
    QCOMPARE(probe->host(), QStringLiteral("127.20.1.254"));
    QCOMPARE(driver.pendingRequestCount(), 2);
    QCOMPARE(probe->pendingRequestCount(), 0);
    delete probe; // releasing the probe closes nothing the driver uses

    rig->fake.sendRaw(frameOf(QJsonObject{{QStringLiteral("uuid"), answeredUuid},
                                          {QStringLiteral("errorCode"), 0},
                                          {QStringLiteral("late"), true}}));
    QTRY_COMPARE(answered.count, 1);
    QCOMPARE(answered.result.errorCode, 0);
    QCOMPARE(answered.reply.value(QStringLiteral("late")).toBool(), true);
    QTRY_COMPARE(timedOut.count, 1);
    QCOMPARE(timedOut.result.errorCode, 307);

    Calls after;
    driver.asyncSendRecievePacket(get(QStringLiteral("echo")), 2000, after.callback());
    QTRY_COMPARE(after.count, 1);
    QCOMPARE(after.result.errorCode, 0);
    QTest::qWait(250);
    QCOMPARE(answered.count, 1);
    QCOMPARE(timedOut.count, 1);

    rig->fake.dropConnections();
    QTRY_COMPARE(driverDisconnected.count(), 1);
}

void TestJsonUnit::handOverInsideACallbackKeepsBufferedReplies()
{
    auto rig = makeRig();
    QVERIFY(rig);
    rig->fake.setCoalesceReplies(2, false);

    auto* probe = new JsonUnit(rig->fake.address());
    QVERIFY(probe->connectToUnit(2000));
    JsonUnit driver(rig->fake.address());
    Calls second;
    bool handedOver = false;
    probe->asyncSendRecievePacket(get(QStringLiteral("echo")), 2000,
                                  [&](const ErrorCodeString&, const QJsonObject&) {
                                      driver = *probe;
                                      probe->deleteLater();
                                      handedOver = true;
                                  });
    probe->asyncSendRecievePacket(get(QStringLiteral("echo")), 2000, second.callback());
    QTRY_VERIFY(handedOver);
    QTRY_COMPARE(second.count, 1);
    QCOMPARE(second.result.errorCode, 0);
}

void TestJsonUnit::blockingSendWithoutEventLoop()
{
    auto rig = makeRig();
    QVERIFY(rig);
    const QString address = rig->fake.address();
    rig->fake.call([](FakeInstrument& f) {
        FakeInstrument* fake = &f;
        f.setHandler(QStringLiteral("get"), QStringLiteral("hangUp"), [fake](const QJsonObject&) {
            QTimer::singleShot(0, fake, [fake]() { fake->dropConnections(); });
            return FakeInstrument::noReply();
        });
    });

    ErrorCodeString echoed, silent, dropped;
    QJsonObject echoReply;
    QJsonObject silentReply{{QStringLiteral("stale"), 1}};
    qint64 silentMs = 0, droppedMs = 0;
    double droppedCpuMs = 0;
    int pipelined = 0;
    bool connected = false;

    BareThread worker([&]() {
        JsonUnit unit(address);
        connected = unit.connectToUnit(2000);
        if (!connected)
            return;
        // A reply to an earlier asynchronous request is dispatched inside the wait.
        QJsonObject first = get(QStringLiteral("echo"));
        first.insert(QStringLiteral("n"), 1);
        unit.asyncSendRecievePacket(first, 2000, [&](const ErrorCodeString& r, const QJsonObject&) {
            if (r.errorCode == 0)
                ++pipelined;
        });
        QJsonObject request = get(QStringLiteral("echo"));
        request.insert(QStringLiteral("n"), 2);
        echoed = unit.blockingSendRecievePacket(request, &echoReply, 2000);

        QElapsedTimer clock;
        clock.start();
        silent = unit.blockingSendRecievePacket(get(QStringLiteral("silent")), &silentReply, 200);
        silentMs = clock.elapsed();

        clock.restart();
        const double cpuBefore = threadCpuMs();
        dropped = unit.blockingSendRecievePacket(get(QStringLiteral("hangUp")), nullptr, 400);
        droppedCpuMs = threadCpuMs() - cpuBefore;
        droppedMs = clock.elapsed();
    });
    worker.start();
    QVERIFY(QTest::qWaitFor([&]() { return worker.isFinished(); }, 10000));

    QVERIFY(connected);
    QCOMPARE(pipelined, 1);
    QCOMPARE(echoed.errorCode, 0);
    QCOMPARE(echoReply.value(QStringLiteral("echo")).toInt(), 2);
    QCOMPARE(silent, ErrorCodeString(307, QStringLiteral("Request timed out")));
    QVERIFY(silentReply.isEmpty());
    // Its own 200 ms, not a longer default: the bound gives a loaded machine
    // ten times the wait.
    QVERIFY2(silentMs >= 190 && silentMs < 2000, qPrintable(QString::number(silentMs)));
    // A dropped connection ends the wait only at the time-out, without
    // spinning a core meanwhile.
    QCOMPARE(dropped, ErrorCodeString(307, QStringLiteral("Request timed out")));
    QVERIFY2(droppedMs >= 390, qPrintable(QString::number(droppedMs)));
    QVERIFY2(droppedCpuMs < droppedMs * 0.5,
             qPrintable(QStringLiteral("%1 ms CPU in %2 ms").arg(droppedCpuMs).arg(droppedMs)));
}

void TestJsonUnit::asyncConnect()
{
    // Nobody listens here: refused at once, reported only after the time-out.
    JsonUnit refused(nextAddress());
    int refusedCalls = 0;
    ErrorCodeString refusedResult;
    QElapsedTimer clock;
    clock.start();
    qint64 reportedAt = -1;
    refused.asyncConnectToUnit(150, [&](ErrorCodeString r) {
        ++refusedCalls;
        refusedResult = r;
        reportedAt = clock.elapsed();
    });
    QCOMPARE(refusedCalls, 0);
    QTRY_COMPARE(refusedCalls, 1);
    QCOMPARE(refusedResult, ErrorCodeString(501, QStringLiteral("Failed to connect")));
    QVERIFY2(reportedAt >= 130, qPrintable(QString::number(reportedAt)));

    const QString address = nextAddress();
    FakeInstrumentOnThread fake(address);
    QVERIFY(fake.start());
    JsonUnit unit(address);
    QSignalSpy connectedSpy(&unit, &JsonUnit::connected);
    int calls = 0;
    ErrorCodeString result(-1, QString());
    unit.asyncConnectToUnit(300, [&](ErrorCodeString r) {
        ++calls;
        result = r;
    });
    QCOMPARE(calls, 0);
    QTRY_COMPARE(calls, 1);
    QCOMPARE(result, ErrorCodeString());
    QVERIFY(unit.isConnected());
    QCOMPARE(connectedSpy.count(), 1);
    QTest::qWait(400); // past the time-out: still one report
    QCOMPARE(calls, 1);
    QCOMPARE(refusedCalls, 1);
}

void TestJsonUnit::refusalAtOnceAndFailAll()
{
    // Opted in: a refused connection is reported at once, still once.
    JsonUnit refused(nextAddress());
    refused.setReportRefusalAtOnce(true);
    int refusedCalls = 0;
    ErrorCodeString refusedResult;
    QElapsedTimer clock;
    clock.start();
    qint64 reportedAt = -1;
    refused.asyncConnectToUnit(3000, [&](ErrorCodeString r) {
        ++refusedCalls;
        refusedResult = r;
        reportedAt = clock.elapsed();
    });
    QTRY_COMPARE(refusedCalls, 1);
    QCOMPARE(refusedResult, ErrorCodeString(501, QStringLiteral("Failed to connect")));
    QVERIFY2(reportedAt < 1000, qPrintable(QString::number(reportedAt)));

    // Every pending request is answered with the given result, once.
    const QString address = nextAddress();
    FakeInstrumentOnThread fake(address);
    fake.setFault(FakeInstrument::Fault::NoReply);
    QVERIFY(fake.start());
    JsonUnit unit(address);
    QVERIFY(unit.connectToUnit(2000));
    QVector<ErrorCodeString> results;
    for (int i = 0; i < 3; ++i)
        unit.asyncSendRecieveErrorOnly(QJsonObject{{"command", "get"}, {"type", "x"}}, 300,
                                       [&](ErrorCodeString r) { results.append(r); });
    QCOMPARE(unit.pendingRequestCount(), 3);
    unit.failPendingRequests(ErrorCodeString(502, QStringLiteral("Device was removed")));
    QCOMPARE(results.size(), 3);
    for (const ErrorCodeString& r : qAsConst(results))
        QCOMPARE(r, ErrorCodeString(502, QStringLiteral("Device was removed")));
    QCOMPARE(unit.pendingRequestCount(), 0);
    QTest::qWait(400); // past the time-outs: no second answer
    QCOMPARE(results.size(), 3);
}

void TestJsonUnit::parseReplyError_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("success") << QByteArray(R"({"errorCode":0,"errorString":""})") << 0 << "";
    QTest::newRow("no errorString") << QByteArray(R"({"errorCode":0})") << 0 << "";
    QTest::newRow("instrument error") << QByteArray(R"({"errorCode":7,"errorString":"Busy"})") << 7
                                      << "Busy";
    QTest::newRow("errorString not text") << QByteArray(R"({"errorCode":9,"errorString":3})") << 9
                                          << "";
    QTest::newRow("missing") << QByteArray(R"({"errorString":"x"})") << 305
                             << "Missing errorCode field";
    QTest::newRow("text") << QByteArray(R"({"errorCode":"0"})") << 4 << "ErrorCode was not an integer";
    QTest::newRow("null") << QByteArray(R"({"errorCode":null})") << 4 << "ErrorCode was not an integer";
    QTest::newRow("fraction") << QByteArray(R"({"errorCode":0.5})") << 4
                              << "ErrorCode was not an integer";
    QTest::newRow("beyond int") << QByteArray(R"({"errorCode":1e12})") << 4
                                << "ErrorCode was not an integer";
}

void TestJsonUnit::parseReplyError()
{
    QFETCH(QByteArray, json);
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(JsonUnit::parseReplyError(QJsonDocument::fromJson(json).object()),
             ErrorCodeString(code, text));
}

KELM_TEST_GUILESS_MAIN(TestJsonUnit)
#include "tst_jsonunit.moc"
