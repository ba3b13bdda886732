#include "remote/core/JsonMaster.h"
#include "support/LoopbackClaim.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrumentOnThread.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QThread>

#include <memory>

using namespace kelmremote;

// Addresses 127.50.1.* belong to this program.
namespace {

QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.50.1.%1").arg(++last));
}

QJsonObject get(const QString& type)
{
    return QJsonObject{{QStringLiteral("command"), QStringLiteral("get")},
                       {QStringLiteral("type"), type}};
}

struct Rig
{
    Rig()
        : fake(nextAddress())
    {
        fake.setHandshakeForm(FakeInstrument::HandshakeForm::Mapped);
        fake.setHandler(QStringLiteral("get"), QStringLiteral("echo"), [](const QJsonObject& r) {
            return QJsonObject{{QStringLiteral("echo"), r.value(QStringLiteral("n"))}};
        });
        fake.setHandler(QStringLiteral("elevatedCommand"), QStringLiteral("remoteKeyPress"),
                        [](const QJsonObject&) { return QJsonObject(); });
    }
    bool start() { return fake.start() && client.connectToUnit(fake.address()); }

    // Answers from a thread of its own.
    FakeInstrumentOnThread fake;
    JsonMaster client;
};

struct Replies
{
    int count = 0;
    int timeouts = 0;
    QVector<QJsonObject> replies;
    jLambda reply()
    {
        return [this](QJsonObject r) {
            ++count;
            replies.append(r);
        };
    }
    nLambda timeout()
    {
        return [this]() { ++timeouts; };
    }
};

} // namespace

class TestJsonMaster : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FakeInstrument::installTestSuffix(); }
    void init() { FakeInstrument::installTestSuffix(); }

    void blockingRequestGetsItsReply()
    {
        Rig rig;
        QVERIFY(rig.start());
        QJsonObject request = get(QStringLiteral("echo"));
        request.insert(QStringLiteral("n"), 7);
        const QJsonObject reply = rig.client.sendJsonMessage(request, 2000, jLambda(), nLambda());
        QCOMPARE(reply.value(QStringLiteral("echo")).toInt(), 7);
        QCOMPARE(JsonMaster::parseReplyError(reply).errorCode, 0);
        const QString uuid = request.value(QStringLiteral("uuid")).toString();
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(uuid)
                    .hasMatch());
        QCOMPARE(reply.value(QStringLiteral("uuid")).toString(), uuid);
        // The frame is the indented form.
        QVERIFY(rig.fake.rawRequests().last().contains("{\n    \""));
    }

    void callbackRequestReturnsAtOnce()
    {
        Rig rig;
        QVERIFY(rig.start());
        Replies r;
        QJsonObject request = get(QStringLiteral("echo"));
        request.insert(QStringLiteral("n"), 3);
        const QJsonObject immediate = rig.client.sendJsonMessage(request, 2000, r.reply(), r.timeout());
        QVERIFY(immediate.isEmpty());
        QCOMPARE(r.count, 0);
        QTRY_COMPARE(r.count, 1);
        QCOMPARE(r.replies.first().value(QStringLiteral("echo")).toInt(), 3);
        QTest::qWait(50);
        QCOMPARE(r.timeouts, 0);
    }

    void uuidRules()
    {
        Rig rig;
        QVERIFY(rig.start());
        Replies r;
        QJsonObject kept = get(QStringLiteral("echo"));
        kept.insert(QStringLiteral("uuid"), QStringLiteral("my-own"));
        rig.client.sendJsonMessage(kept, 2000, r.reply(), r.timeout());
        QCOMPARE(kept.value(QStringLiteral("uuid")).toString(), QStringLiteral("my-own"));
        QJsonObject numeric = get(QStringLiteral("echo"));
        numeric.insert(QStringLiteral("uuid"), 5);
        rig.client.sendJsonMessage(numeric, 2000, r.reply(), r.timeout());
        QCOMPARE(numeric.value(QStringLiteral("uuid")).toString().size(), 36);
        QTRY_COMPARE(r.count, 2);
        // An empty text uuid cannot be matched: the request ends by its time-out.
        QJsonObject empty = get(QStringLiteral("echo"));
        empty.insert(QStringLiteral("uuid"), QString());
        rig.client.sendJsonMessage(empty, 100, r.reply(), r.timeout());
        QTRY_COMPARE(r.timeouts, 1);
        QCOMPARE(r.count, 2);
    }

    void splitAndCoalescedFrames_data()
    {
        QTest::addColumn<int>("pieces");
        QTest::addColumn<int>("coalesce");
        QTest::addColumn<bool>("reversed");
        QTest::newRow("split in five") << 5 << 1 << false;
        QTest::newRow("two in one write") << 1 << 2 << false;
        QTest::newRow("two in one write, reversed") << 1 << 2 << true;
        QTest::newRow("junk frames first") << 1 << 1 << false;
    }
    void splitAndCoalescedFrames()
    {
        QFETCH(int, pieces);
        QFETCH(int, coalesce);
        QFETCH(bool, reversed);
        Rig rig;
        QVERIFY(rig.start());
        rig.fake.setSplitReplies(pieces, 10);
        rig.fake.setCoalesceReplies(coalesce, reversed);
        if (QByteArray(QTest::currentDataTag()).startsWith("junk"))
            rig.fake.setFault(FakeInstrument::Fault::JunkFramesFirst);
        Replies a;
        Replies b;
        QJsonObject first = get(QStringLiteral("echo"));
        first.insert(QStringLiteral("n"), 1);
        QJsonObject second = get(QStringLiteral("echo"));
        second.insert(QStringLiteral("n"), 2);
        rig.client.sendRequest(first, a.reply(), a.timeout());
        rig.client.sendRequest(second, b.reply(), b.timeout());
        QTRY_COMPARE(a.count + b.count, 2);
        QCOMPARE(a.replies.first().value(QStringLiteral("echo")).toInt(), 1);
        QCOMPARE(b.replies.first().value(QStringLiteral("echo")).toInt(), 2);
        QCOMPARE(a.timeouts + b.timeouts, 0);
    }

    void replyErrors_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("success") << int(FakeInstrument::Fault::None) << 0 << "";
        QTest::newRow("missing") << int(FakeInstrument::Fault::MissingErrorCode) << 400
                                 << "Missing errorCode field";
        QTest::newRow("text code") << int(FakeInstrument::Fault::TextErrorCode) << 403
                                   << "ErrorCode was not an integer";
        QTest::newRow("no reply") << int(FakeInstrument::Fault::NoReply) << 400
                                  << "Missing errorCode field";
    }
    void replyErrors()
    {
        QFETCH(int, fault);
        Rig rig;
        QVERIFY(rig.start());
        rig.client.setTimeout(300);
        rig.fake.setFault(FakeInstrument::Fault(fault));
        const QKeyEvent key(QEvent::KeyPress, Qt::Key_F7, Qt::ShiftModifier, QStringLiteral("x"));
        const ErrorCodeString result = rig.client.remoteKeyPress(key);
        QTEST(result.errorCode, "code");
        QTEST(result.errorString, "text");
        QVERIFY(rig.fake.waitForRequests(1));
        const QJsonObject sent = rig.fake.lastRequest();
        QCOMPARE(sent.value(QStringLiteral("command")).toString(), QStringLiteral("elevatedCommand"));
        QCOMPARE(sent.value(QStringLiteral("type")).toString(), QStringLiteral("remoteKeyPress"));
        QCOMPARE(sent.value(QStringLiteral("key")).toInt(), int(Qt::Key_F7));
        QCOMPARE(sent.value(QStringLiteral("modifiers")).toInt(), int(Qt::ShiftModifier));
        QCOMPARE(sent.value(QStringLiteral("text")).toString(), QStringLiteral("x"));
    }

    void parseReplyErrorFields()
    {
        QCOMPARE(JsonMaster::parseReplyError(QJsonObject{{"errorCode", 0}}).errorCode, 0);
        QVERIFY(JsonMaster::parseReplyError(QJsonObject{{"errorCode", 0}}).errorString.isEmpty());
        const ErrorCodeString e = JsonMaster::parseReplyError(
            QJsonObject{{"errorCode", 12}, {"errorString", "busy"}});
        QCOMPARE(e.errorCode, 12);
        QCOMPARE(e.errorString, QStringLiteral("busy"));
        QCOMPARE(JsonMaster::parseReplyError(QJsonObject{{"errorCode", "0"}}).errorCode, 403);
    }

    void lateReplyIsDropped()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.fake.setReplyDelay(300);
        Replies r;
        QJsonObject request = get(QStringLiteral("echo"));
        rig.client.sendJsonMessage(request, 50, r.reply(), r.timeout());
        QTRY_COMPARE(r.timeouts, 1);
        QVERIFY(rig.fake.waitForRequests(1));
        QTest::qWait(500);
        QCOMPARE(r.count, 0);
        QCOMPARE(r.timeouts, 1);
    }

    void replyWithRepeatedKeyIsDropped()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.fake.setFault(FakeInstrument::Fault::NoReply);
        LogCapture log;
        Replies r;
        QJsonObject request = get(QStringLiteral("echo"));
        request.insert(QStringLiteral("uuid"), QStringLiteral("dup-1"));
        // A time-out far past the drop, which ends nothing by itself.
        rig.client.sendJsonMessage(request, 3000, r.reply(), r.timeout());
        QVERIFY(rig.fake.waitForRequests(1));
        rig.fake.sendRaw(QByteArray("{\"uuid\":\"dup-1\",\"errorCode\":0,\"data\":{\"x\":[1]},"
                                    "\"d\\u0061ta\":1}")
                         + QByteArray(1, '\0'));
        QTRY_COMPARE(log.count(QStringLiteral("JSON packet dropped (repeated key)")), 1);
        QCOMPARE(r.count, 0);
        QCOMPARE(r.timeouts, 0);
        QTRY_COMPARE_WITH_TIMEOUT(r.timeouts, 1, 10000);
        QCOMPARE(r.count, 0);
        QCOMPARE(rig.client.state(), QAbstractSocket::ConnectedState);
    }

    void blockingSendFromAnotherThread()
    {
        Rig rig;
        QVERIFY(rig.start());
        QJsonObject reply;
        QJsonObject request = get(QStringLiteral("echo"));
        request.insert(QStringLiteral("n"), 11);
        std::unique_ptr<QThread> thread(QThread::create([&]() {
            reply = rig.client.sendJsonMessage(request, 2000, jLambda(), nLambda());
        }));
        thread->start();
        QTRY_VERIFY(thread->isFinished());
        QCOMPARE(reply.value(QStringLiteral("echo")).toInt(), 11);
        QCOMPARE(request.value(QStringLiteral("uuid")).toString().size(), 36);
    }

    void handshakeAndElevation()
    {
        Rig rig;
        rig.fake.setChallenge(QStringLiteral("c4a11e"));
        QVERIFY(rig.start());
        LogCapture log;
        QCOMPARE(rig.client.handshake().errorCode, 0);
        QCOMPARE(rig.fake.handshakesAccepted(), 1);
        Replies r;
        rig.client.jc_requestElevatedAccess(r.reply(), r.timeout());
        QTRY_COMPARE(r.count, 1);
        QCOMPARE(JsonMaster::parseReplyError(r.replies.first()).errorCode, 0);
        QCOMPARE(rig.fake.elevationsAccepted(), 1);
        // Neither the token nor a digest appears in the log.
        const QString all = log.messages().join(QLatin1Char('\n'));
        QVERIFY(!all.contains(QString::fromLatin1(FakeInstrument::testSuffix())));
        for (const QJsonObject& sent : rig.fake.requests()) {
            const QString data = sent.value(QStringLiteral("data")).toString();
            if (!data.isEmpty())
                QVERIFY(!all.contains(data));
        }
    }

    void wrongTokenIsRefused()
    {
        Rig rig;
        QVERIFY(rig.start());
        qputenv("KELM_HANDSHAKE_SUFFIX", "wr0ng");
        QVERIFY(rig.client.handshake().errorCode != 0);
        QCOMPARE(rig.fake.handshakesAccepted(), 0);
        Replies r;
        rig.client.jc_requestElevatedAccess(r.reply(), r.timeout());
        QTRY_COMPARE(r.count, 1);
        QVERIFY(JsonMaster::parseReplyError(r.replies.first()).errorCode != 0);
        QCOMPARE(rig.fake.elevationsAccepted(), 0);
    }

    void unsetTokenSendsNothing()
    {
        Rig rig;
        QVERIFY(rig.start());
        qunsetenv("KELM_HANDSHAKE_SUFFIX");
        LogCapture log;
        const ErrorCodeString result = rig.client.handshake();
        QCOMPARE(result.errorCode, 5002);
        rig.client.handshake();
        QCOMPARE(log.count(QStringLiteral("KELM_HANDSHAKE_SUFFIX")), 1);
        QTest::qWait(50);
        QCOMPARE(rig.fake.requestCount(), 0);
    }

    void mappedAddressIsDotted()
    {
        QCOMPARE(JsonMaster::mappedAddress(QHostAddress(QStringLiteral("192.168.1.20"))),
                 QStringLiteral("::ffff:192.168.1.20"));
        QCOMPARE(JsonMaster::mappedAddress(QHostAddress(QStringLiteral("::ffff:192.168.1.20"))),
                 QStringLiteral("::ffff:192.168.1.20"));
    }

    void oversizedFrameWithoutEndIsDropped()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.fake.waitForConnections(1));
        LogCapture log;
        rig.fake.sendRaw(QByteArray(JsonMaster::maxBufferBytes + 1024, 'x'));
        QTRY_COMPARE_WITH_TIMEOUT(rig.client.state(), QAbstractSocket::UnconnectedState, 20000);
        QCOMPARE(log.count(QStringLiteral("without a frame end")), 1);
    }
};

KELM_TEST_GUILESS_MAIN(TestJsonMaster)
#include "tst_jsonmaster.moc"
