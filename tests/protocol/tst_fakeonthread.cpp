#include "support/FakeThread.h"
#include "support/LogCapture.h"
#include "support/LoopbackClaim.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrument.h"
#include "support/instrument/FakeInstrumentOnThread.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Addresses 127.20.7.* belong to this program.
namespace {

// Notes the threads it was made and destroyed in.
struct ThreadProbe
{
    ThreadProbe(QThread*& made, QThread*& ended, int value)
        : ended(ended)
        , value(value)
    {
        made = QThread::currentThread();
    }
    ~ThreadProbe() { ended = QThread::currentThread(); }

    int doubled() const { return 2 * value; }
    const QVector<int>& kept() const { return values; }

    QThread*& ended;
    int value;
    QVector<int> values{1, 2};
};

// A claim made as another suite makes one: port 1236 of the first free
// address from 127.20.7.`from` on. Its socket in *fd; empty when none.
QString holdAsAnotherSuite(int from, int* fd)
{
    for (int part = from; part < 255; ++part) {
        const QString address = QStringLiteral("127.20.7.%1").arg(part);
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_port = htons(LoopbackClaim::claimPort);
        ::inet_pton(AF_INET, address.toLatin1().constData(), &in.sin_addr);
        if (s >= 0 && ::bind(s, reinterpret_cast<const sockaddr*>(&in), sizeof in) == 0) {
            *fd = s;
            return address;
        }
        if (s >= 0)
            ::close(s);
    }
    return QString();
}

// Sends one request frame and reads the reply frame, blocking this thread.
QJsonObject ask(QTcpSocket& client, const QByteArray& request)
{
    client.write(request + '\0');
    QByteArray reply;
    while (!reply.contains('\0') && client.waitForReadyRead(5000))
        reply += client.readAll();
    reply.chop(1);
    return QJsonDocument::fromJson(reply).object();
}

} // namespace

class TestFakeOnThread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FakeInstrument::installTestSuffix(); }

    void madeUsedAndDestroyedOnItsThread()
    {
        QThread* made = nullptr;
        QThread* ended = nullptr;
        QThread* used = nullptr;
        {
            FakeOnThread<ThreadProbe> probe(made, ended, 41);
            QCOMPARE(probe.call([&used](ThreadProbe& p) {
                used = QThread::currentThread();
                return ++p.value;
            }),
                     42);
            // A call without a value waits as well.
            probe.call([](ThreadProbe& p) { p.value = 7; });
            QCOMPARE(probe.call([](ThreadProbe& p) { return p.value; }), 7);
            QVERIFY(!ended);
        }
        QVERIFY(made && made != QThread::currentThread());
        QCOMPARE(used, made);
        QCOMPARE(ended, made);
    }

    // The caller's thread blocks on the socket: a fake living on it could
    // not answer.
    void answersWhileTheCallerBlocks()
    {
        LogCapture log;
        QTcpSocket client;
        {
            FakeOnThread<FakeInstrument> fake(QStringLiteral("127.20.7.1"));
            QVERIFY(fake.call([](FakeInstrument& f) {
                f.setHandler(QStringLiteral("ping"), QString(),
                             [](const QJsonObject&) { return QJsonObject{{"pong", true}}; });
                return f.start();
            }));

            const QString address = fake.call([](FakeInstrument& f) { return f.address(); });
            client.connectToHost(QHostAddress(address), FakeInstrument::port);
            QVERIFY(client.waitForConnected(5000));
            client.write(QByteArrayLiteral("{\"command\":\"ping\",\"uuid\":\"u-1\"}") + '\0');
            QByteArray reply;
            while (!reply.contains('\0') && client.waitForReadyRead(5000))
                reply += client.readAll();
            QVERIFY2(reply.endsWith('\0'), reply.constData());
            reply.chop(1);
            const QJsonObject answer = QJsonDocument::fromJson(reply).object();
            QCOMPARE(answer.value("pong").toBool(), true);
            QCOMPARE(answer.value("uuid").toString(), QStringLiteral("u-1"));

            QCOMPARE(fake.call([](FakeInstrument& f) { return f.lastRequest(); }).value("command").toString(),
                     QStringLiteral("ping"));
            QCOMPARE(fake.call([](FakeInstrument& f) { return f.connectionCount(); }), 1);
            // Destroyed with the client still connected.
        }
        // Sockets used across threads would say so.
        QVERIFY2(!log.contains(QStringLiteral("thread")), qPrintable(log.messages().join('\n')));
    }

    // A member function is called on the fake's thread; what a reference
    // names comes back as a copy; waitFor() checks there until it holds.
    void membersReferencesAndWaits()
    {
        QThread* made = nullptr;
        QThread* ended = nullptr;
        FakeOnThread<ThreadProbe> probe(made, ended, 21);
        QCOMPARE(probe.call(&ThreadProbe::doubled), 42);
        const QVector<int> copy = probe.call(&ThreadProbe::kept);
        probe.call([](ThreadProbe& p) { p.values.append(3); });
        QCOMPARE(copy, (QVector<int>{1, 2}));
        QCOMPARE(probe.call(&ThreadProbe::kept), (QVector<int>{1, 2, 3}));

        // Set later by a timer of the fake's thread.
        probe.call([](ThreadProbe& p) { QTimer::singleShot(20, [&p]() { p.value = 1; }); });
        QVERIFY(probe.waitFor([](ThreadProbe& p) { return p.value == 1; }));
        QVERIFY(!probe.waitFor([](ThreadProbe& p) { return p.value == 2; }, 100));
    }

    // The fake's own calls, each run in its thread, while the caller's
    // thread blocks on its socket.
    void instrumentOnThreadKeepsTheFakesCalls()
    {
        FakeInstrumentOnThread fake(QStringLiteral("127.20.7.2"));
        fake.setHandler(QStringLiteral("ping"), QString(), [](const QJsonObject& r) {
            return QJsonObject{{"pong", r.value(QStringLiteral("n"))}};
        });
        QVERIFY(fake.start());
        // 127.20.7.2, or the next free address when another suite holds it.
        QVERIFY2(fake.address().startsWith(QLatin1String("127.20.7.")), qPrintable(fake.address()));
        QTcpSocket client;
        client.connectToHost(QHostAddress(fake.address()), FakeInstrument::port);
        QVERIFY(client.waitForConnected(5000));
        QVERIFY(fake.waitForConnections(1));

        QCOMPARE(
            ask(client, QByteArrayLiteral("{\"command\":\"ping\",\"n\":3,\"uuid\":\"u-1\"}")).value("pong").toInt(), 3);
        QVERIFY(fake.waitForRequests(1));
        QCOMPARE(fake.requestCount(), 1);
        QCOMPARE(fake.lastRequest().value("n").toInt(), 3);

        fake.setFault(FakeInstrument::Fault::MissingErrorCode);
        QVERIFY(!ask(client, QByteArrayLiteral("{\"command\":\"ping\",\"n\":4,\"uuid\":\"u-2\"}"))
                     .contains(QStringLiteral("errorCode")));
        fake.clearRequests();
        QCOMPARE(fake.requests(), QVector<QJsonObject>());
        fake.dropConnections();
        QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(fake.connectionCount(), 0);
    }

    // Suites side by side in one network namespace: an address another
    // holds gives way to the next free one of its /24, where the fake
    // listens and which it reports; the same wish gives the same address;
    // a claimed address where nothing listens refuses.
    void heldAddressGivesWayToTheNextFree()
    {
        int other = -1;
        const QString held = holdAsAnotherSuite(100, &other);
        QVERIFY2(!held.isEmpty(), "no address to hold");
        const QString claimed = LoopbackClaim::claim(held);
        ::close(other);
        QVERIFY2(!claimed.isEmpty() && claimed != held, qPrintable(claimed));
        QVERIFY2(claimed.startsWith(QLatin1String("127.20.7.")), qPrintable(claimed));
        QCOMPARE(LoopbackClaim::claim(held), claimed);
        // Held by this process now: another suite's claim of it fails.
        int again = -1;
        QVERIFY(holdAsAnotherSuite(claimed.section(QLatin1Char('.'), 3).toInt(), &again) != claimed);
        if (again >= 0)
            ::close(again);

        FakeInstrumentOnThread fake(held);
        QVERIFY(fake.start());
        QCOMPARE(fake.address(), claimed);
        QTcpSocket client;
        client.connectToHost(QHostAddress(fake.address()), FakeInstrument::port);
        QVERIFY(client.waitForConnected(5000));
        QVERIFY(fake.waitForConnections(1));
        // Stopped and started again, it keeps its address.
        fake.stop();
        QVERIFY(fake.start());
        QCOMPARE(fake.address(), claimed);

        const QString silent = LoopbackClaim::claim(QStringLiteral("127.20.7.150"));
        QVERIFY(!silent.isEmpty());
        QTcpSocket refused;
        refused.connectToHost(QHostAddress(silent), FakeInstrument::port);
        QVERIFY(!refused.waitForConnected(5000));
        QCOMPARE(refused.error(), QAbstractSocket::ConnectionRefusedError);

        QVERIFY(LoopbackClaim::claim(QStringLiteral("10.0.0.1")).isEmpty());
    }
};

KELM_TEST_GUILESS_MAIN(TestFakeOnThread)
#include "tst_fakeonthread.moc"
