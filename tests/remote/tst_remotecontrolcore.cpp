#include "remote/core/RemoteControlCore.h"
#include "support/LoopbackClaim.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/TestUserFolders.h"
#include "support/instrument/FakeInstrumentOnThread.h"
#include "support/instrument/FakeRemoteScreen.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTcpSocket>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

using namespace kelmremote;

// Addresses 127.50.2.* belong to this program.
namespace {

QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.50.2.%1").arg(++last));
}

struct Answers
{
    int count = 0;
    ErrorCodeString last;
    bool inCallerThread = true;

    cbLambda cb(QObject* context)
    {
        QThread* caller = QThread::currentThread();
        return cbLambda(context, [this, caller](ErrorCodeString result) {
            ++count;
            last = result;
            inCallerThread = inCallerThread && QThread::currentThread() == caller;
        });
    }
};

// A socket that listens with a queue of one and never accepts, holding one
// connection, so that the kernel drops the SYN of the next one.
struct FullListener
{
    ~FullListener()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool listen(const QString& ip)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(FakeInstrument::port);
        if (fd < 0 || ::inet_pton(AF_INET, ip.toLatin1().constData(), &address.sin_addr) != 1
            || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 0) != 0)
            return false;
        filler.connectToHost(ip, FakeInstrument::port);
        return filler.waitForConnected(2000);
    }
    int fd = -1;
    QTcpSocket filler;
};

struct Rig
{
    Rig()
        : fake(nextAddress())
    {
        fake.setHandshakeForm(FakeInstrument::HandshakeForm::Mapped);
        core.setTimeouts(400, 800);
    }

    bool start() { return fake.start(); }

    bool connect(QObject* context)
    {
        Answers answers;
        core.connectToDevice(fake.address(), answers.cb(context));
        return QTest::qWaitFor([&]() { return answers.count == 1; }, 5000)
               && answers.last.errorCode == 0 && core.isConnected();
    }

    // Answers from a thread of its own.
    FakeInstrumentOnThread fake;
    RemoteControlCore core;
};

} // namespace

class TestRemoteControlCore : public QObject
{
    Q_OBJECT

private slots:
    void init() { FakeInstrument::installTestSuffix(); }

    void invalidAddresses_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::newRow("two parts") << "10.1";
        QTest::newRow("trailing dot") << "1.2.3.4.";
        QTest::newRow("octet above 255") << "256.1.1.1";
        QTest::newRow("empty") << "";
        QTest::newRow("IPv6") << "::1";
    }
    void invalidAddresses()
    {
        QFETCH(QString, ip);
        QVERIFY(!isValidIpAddress(ip));
        RemoteControlCore core;
        Answers answers;
        core.connectToDevice(ip, answers.cb(this));
        QTRY_COMPARE(answers.count, 1);
        QCOMPARE(answers.last.errorCode, 7000);
        QCOMPARE(answers.last.errorString, QStringLiteral("Invalid IP Address!"));
        QVERIFY(answers.inCallerThread);
        QVERIFY(isValidIpAddress(QStringLiteral("127.50.2.1")));
    }

    void connectsWithHandshakeAndElevation()
    {
        Rig rig;
        QVERIFY(rig.start());
        QSignalSpy connected(&rig.core, &RemoteControlCore::rccConnected);
        Answers answers;
        rig.core.connectToDevice(rig.fake.address(), answers.cb(this));
        QTRY_COMPARE(answers.count, 1);
        QCOMPARE(answers.last.errorCode, 0);
        QVERIFY(answers.inCallerThread);
        QVERIFY(rig.core.isConnected());
        QCOMPARE(connected.count(), 1);
        QCOMPARE(rig.fake.handshakesAccepted(), 1);
        QCOMPARE(rig.fake.elevationsAccepted(), 1);

        // A second connect closes the first connection first.
        QSignalSpy disconnected(&rig.core, &RemoteControlCore::rccDisconnected);
        QVERIFY(rig.connect(this));
        QVERIFY(disconnected.count() >= 1);
        QCOMPARE(rig.fake.elevationsAccepted(), 2);
    }

    void connectFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("nobody listens") << "noServer" << 5001 << "The device refused the connection.";
        QTest::newRow("connection unanswered") << "backlogFull" << 5001 << "The device did not answer.";
        QTest::newRow("wrong token") << "wrongToken" << 5002 << "The device refused the handshake.";
        QTest::newRow("unset token") << "unsetToken" << 5002
                                     << "Failed to handshake with the device!";
        QTest::newRow("handshake unanswered") << "noHandshake" << 5002
                                              << "The device did not answer the handshake.";
        QTest::newRow("elevation unanswered") << "noElevation" << 5000 << "Timeout occurs!";
        QTest::newRow("elevation refused") << "elevationRefused" << 403 << "Access denied";
    }
    void connectFailures()
    {
        QFETCH(QString, setup);
        Rig rig;
        if (setup != QLatin1String("noServer") && setup != QLatin1String("backlogFull"))
            QVERIFY(rig.start());
        // A listener that never accepts, its queue full: the next SYN is dropped.
        FullListener full;
        if (setup == QLatin1String("backlogFull"))
            QVERIFY(full.listen(rig.fake.address()));
        if (setup == QLatin1String("wrongToken"))
            qputenv("KELM_HANDSHAKE_SUFFIX", "wr0ng");
        if (setup == QLatin1String("unsetToken"))
            qunsetenv("KELM_HANDSHAKE_SUFFIX");
        if (setup == QLatin1String("noHandshake"))
            rig.fake.setHandler(QStringLiteral("handshake"), QString(),
                                [](const QJsonObject&) { return FakeInstrument::noReply(); });
        if (setup == QLatin1String("noElevation"))
            rig.fake.setHandler(QStringLiteral("elevateAccess"), QStringLiteral("start"),
                                [](const QJsonObject&) { return FakeInstrument::noReply(); });
        if (setup == QLatin1String("elevationRefused"))
            rig.fake.setHandler(QStringLiteral("elevateAccess"), QStringLiteral("response"),
                                [](const QJsonObject&) {
                                    return QJsonObject{{"errorCode", 403},
                                                       {"errorString", "Access denied"}};
                                });
        QSignalSpy connected(&rig.core, &RemoteControlCore::rccConnected);
        LogCapture log;
        Answers answers;
        rig.core.connectToDevice(rig.fake.address(), answers.cb(this));
        QTRY_COMPARE_WITH_TIMEOUT(answers.count, 1, 8000);
        QTEST(answers.last.errorCode, "code");
        QTEST(answers.last.errorString, "text");
        QVERIFY(!rig.core.isConnected());
        QCOMPARE(connected.count(), 0);
        if (setup == QLatin1String("unsetToken")) {
            QCOMPARE(log.count(QStringLiteral("KELM_HANDSHAKE_SUFFIX")), 1);
            QCOMPARE(rig.fake.requestCount(), 0);
        }
    }

    void disconnectDuringHandshakeAnswers5001()
    {
        Rig rig;
        QVERIFY(rig.start());
        rig.fake.setReplyDelay(200);
        Answers connecting;
        Answers disconnecting;
        rig.core.connectToDevice(rig.fake.address(), connecting.cb(this));
        QVERIFY(rig.fake.waitForRequests(1));
        rig.core.disconnectFromDevice(disconnecting.cb(this));
        QTRY_COMPARE(connecting.count, 1);
        QTRY_COMPARE(disconnecting.count, 1);
        QCOMPARE(connecting.last.errorCode, 5001);
        QCOMPARE(disconnecting.last.errorCode, 0);
        QVERIFY(!rig.core.isConnected());
        QTest::qWait(100);
        QCOMPARE(rig.fake.elevationsAccepted(), 0);
    }

    void softwareName()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connect(this));
        rig.fake.setHandler(QStringLiteral("get"), QStringLiteral("softwareName"),
                            [](const QJsonObject&) {
                                return QJsonObject{{"softwareName", "Trennic 4.2"},
                                                   {"errorCode", 7},
                                                   {"errorString", "odd"}};
                            });
        QSignalSpy names(&rig.core, &RemoteControlCore::rccSoftwareName);
        Answers answers;
        rig.core.getSoftwareName(answers.cb(this));
        QTRY_COMPARE(answers.count, 1);
        QCOMPARE(answers.last.errorCode, 7);
        QCOMPARE(answers.last.errorString, QStringLiteral("odd"));
        QTRY_COMPARE(names.count(), 1);
        QCOMPARE(names.first().first().toString(), QStringLiteral("Trennic 4.2"));

        // Without "errorCode" and "softwareName": success and an empty name.
        rig.fake.setHandler(QStringLiteral("get"), QStringLiteral("softwareName"),
                            [](const QJsonObject&) { return QJsonObject(); });
        rig.fake.setFault(FakeInstrument::Fault::MissingErrorCode);
        rig.core.getSoftwareName(answers.cb(this));
        QTRY_COMPARE(answers.count, 2);
        QCOMPARE(answers.last.errorCode, 0);
        QTRY_COMPARE(names.count(), 2);
        QVERIFY(names.last().first().toString().isEmpty());

        // Unanswered: 5000 in place of silence.
        rig.fake.setFault(FakeInstrument::Fault::NoReply);
        rig.core.getSoftwareName(answers.cb(this));
        QTRY_COMPARE(answers.count, 3);
        QCOMPARE(answers.last.errorCode, 5000);
        QCOMPARE(answers.last.errorString, QStringLiteral("Timeout occurs!"));
    }

    void mouseAndKeyAnswers()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connect(this));
        rig.fake.setHandler(QStringLiteral("elevatedCommand"), QStringLiteral("remoteMouseReq"),
                            [](const QJsonObject&) { return QJsonObject{{"errorCode", 9}}; });
        Answers answers;
        rig.core.sendRemoteMouseReq(400, 240, 1, 3, answers.cb(this));
        QTRY_COMPARE(answers.count, 1);
        QCOMPARE(answers.last.errorCode, 0);
        const QJsonObject mouse = rig.fake.lastRequest();
        QCOMPARE(mouse.value(QStringLiteral("type")).toString(), QStringLiteral("remoteMouseReq"));
        QCOMPARE(mouse.value(QStringLiteral("locX")).toInt(), 400);
        QCOMPARE(mouse.value(QStringLiteral("locY")).toInt(), 240);
        QCOMPARE(mouse.value(QStringLiteral("button")).toInt(), 1);
        QCOMPARE(mouse.value(QStringLiteral("event")).toInt(), 3);

        const QKeyEvent key(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier, QString());
        rig.fake.setFault(FakeInstrument::Fault::NoReply);
        rig.core.sendRemoteKeyPress(key, answers.cb(this));
        QTRY_COMPARE(answers.count, 2);
        QCOMPARE(answers.last.errorCode, 5000);
        QCOMPARE(rig.fake.lastRequest().value(QStringLiteral("key")).toInt(), int(Qt::Key_PageUp));
    }

    void operationsWithoutClientAnswer5000()
    {
        RemoteControlCore core;
        Answers answers;
        const QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        core.getSoftwareName(answers.cb(this));
        core.sendRemoteMouseReq(1, 1, 1, 2, answers.cb(this));
        core.sendRemoteKeyPress(key, answers.cb(this));
        core.takeScreenShot(QStringLiteral("Current Page"), QString(), answers.cb(this));
        QTRY_COMPARE(answers.count, 4);
        QCOMPARE(answers.last.errorCode, 5000);
        QTest::qWait(20);
        QCOMPARE(answers.count, 4);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("newImage");
        QTest::newRow("picture") << "good" << 0 << "" << true;
        QTest::newRow("no pixmap") << "none" << 6000 << "Failed to capture image!" << false;
        QTest::newRow("blank pixmap") << "blank" << 5000 << "Data is blank!" << false;
        QTest::newRow("not compressed") << "junk" << 0 << "" << true;
        QTest::newRow("declares too much") << "huge" << 0 << "" << true;
        QTest::newRow("unanswered") << "silent" << 5000 << "Timeout occurs!" << false;
    }
    void pictures()
    {
        QFETCH(QString, reply);
        QFETCH(bool, newImage);
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connect(this));
        const QByteArray png = FakeRemoteScreen::pngPicture(800, 480);
        rig.fake.setHandler(
            QStringLiteral("elevatedCommand"), QStringLiteral("takeScreenShot"),
            [reply, png](const QJsonObject&) {
                if (reply == QLatin1String("good"))
                    return QJsonObject{{"pixmap", FakeRemoteScreen::pixmapText(png)}};
                if (reply == QLatin1String("blank"))
                    return QJsonObject{{"pixmap", ""}};
                if (reply == QLatin1String("junk"))
                    return QJsonObject{{"pixmap", QString::fromLatin1(QByteArray("no zlib").toBase64())}};
                if (reply == QLatin1String("huge")) {
                    QByteArray bad("\x7f\xff\xff\xff", 4);
                    bad.append(qCompress(QByteArray("x")).mid(4));
                    return QJsonObject{{"pixmap", QString::fromLatin1(bad.toBase64())}};
                }
                if (reply == QLatin1String("silent"))
                    return FakeInstrument::noReply();
                return QJsonObject();
            });
        QTemporaryDir folder;
        const QString savePath = folder.filePath(QStringLiteral("shots"));
        QSignalSpy images(&rig.core, &RemoteControlCore::rccNewImage);
        Answers answers;
        rig.core.takeScreenShot(QStringLiteral("Current Page"), savePath, answers.cb(this));
        QTRY_COMPARE_WITH_TIMEOUT(answers.count, 1, 5000);
        QTEST(answers.last.errorCode, "code");
        QTEST(answers.last.errorString, "text");
        QCOMPARE(images.count(), newImage ? 1 : 0);
        QCOMPARE(rig.fake.lastRequest().value(QStringLiteral("pageName")).toString(),
                 QStringLiteral("Current Page"));
        if (reply == QLatin1String("good")) {
            QCOMPARE(images.first().first().toByteArray(), png);
            QCOMPARE(rig.core.lastPicture(), png);
            QFile saved(QDir(savePath).filePath(QStringLiteral("Current Page.png")));
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), png);
        } else if (newImage) {
            QVERIFY(images.first().first().toByteArray().isEmpty());
        }
    }

    void emptyPageNameSendsNothing()
    {
        Rig rig;
        QVERIFY(rig.start());
        QVERIFY(rig.connect(this));
        const int before = rig.fake.requestCount();
        Answers answers;
        rig.core.takeScreenShot(QString(), QString(), answers.cb(this));
        QTRY_COMPARE(answers.count, 1);
        QCOMPARE(answers.last.errorCode, 6000);
        QCOMPARE(answers.last.errorString, QStringLiteral("Page name is blank, please provide page name!"));
        QTest::qWait(50);
        QCOMPARE(rig.fake.requestCount(), before);
    }

    void uniqueFileNamesAndFailedSave()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Current Page.png"));
        QCOMPARE(RemoteControlCore::uniquePngPath(path), path);
        QFile(path).open(QIODevice::WriteOnly);
        QCOMPARE(RemoteControlCore::uniquePngPath(path), folder.filePath(QStringLiteral("Current Page_1.png")));
        QFile(folder.filePath(QStringLiteral("Current Page_1.png"))).open(QIODevice::WriteOnly);
        QCOMPARE(RemoteControlCore::uniquePngPath(path), folder.filePath(QStringLiteral("Current Page_2.png")));

        RemoteControlCore core;
        Answers answers;
        core.saveLastPicture(QStringLiteral("page"), folder.path(), answers.cb(this));
        QTRY_COMPARE(answers.count, 1);
        QCOMPARE(answers.last.errorCode, 0);
        QVERIFY(QFile::exists(folder.filePath(QStringLiteral("page.png"))));
        // A file where the folder should be: nothing can be written.
        core.saveLastPicture(QStringLiteral("page"), path, answers.cb(this));
        QTRY_COMPARE(answers.count, 2);
        QCOMPARE(answers.last.errorCode, 6000);
        QVERIFY(!answers.last.errorString.isEmpty());
    }

    void deadContextGetsNoAnswer()
    {
        RemoteControlCore core;
        int calls = 0;
        auto context = std::make_unique<QObject>();
        core.connectToDevice(QStringLiteral("10.1"),
                             cbLambda(context.get(), [&calls](ErrorCodeString) { ++calls; }));
        context.reset();
        QTest::qWait(100);
        QCOMPARE(calls, 0);
        // A context that dies after the answer was posted.
        auto late = std::make_unique<QObject>();
        postResult(cbLambda(late.get(), [&calls](ErrorCodeString) { ++calls; }), ErrorCodeString());
        late.reset();
        QTest::qWait(50);
        QCOMPARE(calls, 0);
    }

    void destroyedWhileConnectedOrConnecting()
    {
        {
            Rig rig;
            QVERIFY(rig.start());
            QVERIFY(rig.connect(this));
        }
        auto fake = std::make_unique<FakeInstrument>(nextAddress());
        fake->setReplyDelay(300);
        QVERIFY(fake->start());
        {
            RemoteControlCore core;
            core.connectToDevice(fake->address(), cbLambda());
            QVERIFY(fake->waitForRequests(1));
        }
        QTest::qWait(400);
    }
};

KELM_TEST_GUILESS_MAIN(TestRemoteControlCore)
#include "tst_remotecontrolcore.moc"
