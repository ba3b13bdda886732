#include "support/FakeThread.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrument.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpSocket>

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

    QThread*& ended;
    int value;
};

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

            client.connectToHost(QHostAddress(QStringLiteral("127.20.7.1")), FakeInstrument::port);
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
};

KELM_TEST_GUILESS_MAIN(TestFakeOnThread)
#include "tst_fakeonthread.moc"
