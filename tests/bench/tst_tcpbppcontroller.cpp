/*
 * Checks how TcpBppController connects, reconnects, sends and lets go of its connection, over
 * loopback addresses. Where a peer is needed, a FakeOldBoard listens on another thread and is
 * queried through board.call() or board.waitFor(). Attempts and requests end in callbacks, and a
 * lost connection in the disconnected signal, while the QTRY_ macros run the event loop. The
 * connect tests count the callbacks, because one that comes twice is as wrong as one that is
 * missing.
 */
#include "bench/TcpBppController.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/bench/FakeOldBoard.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>

#include <memory>

// Addresses 127.40.2.* belong to this program.
namespace {

// Board and controller in a test ask for the same number separately, so repeated calls must give
// the same address. Each test uses numbers of its own.
QString address(int n)
{
    return LoopbackClaim::claim(QStringLiteral("127.40.2.%1").arg(n));
}

// A fresh result already equals success, so it says something only once calls has reached 1.
struct Replies
{
    int calls = 0;
    ErrorCodeString result;

    eLambda callback()
    {
        return [this](const ErrorCodeString& r) {
            ++calls;
            result = r;
        };
    }
};

QTcpSocket* socketOf(TcpBppController& controller)
{
    return qobject_cast<QTcpSocket*>(controller.ioDevice());
}

} // namespace

class TestTcpBppController : public QObject
{
    Q_OBJECT

private slots:
    void connectWhereNothingListens();
    void requestWithoutConnection();
    void secondConnectDropsTheFirst();
    void newerConnectEndsAPendingOne();
    void deletingClosesTheConnection();
    void peerDisconnectIsSignalled();
};

void TestTcpBppController::connectWhereNothingListens()
{
    // Another copy of the suite may hold the address: the next free one is ours.
    const QString claimed = address(1);
    TcpBppController controller(claimed);
    QCOMPARE(controller.description(), QStringLiteral("TcpBppController - ") + claimed);
    Replies replies;
    QElapsedTimer elapsed;
    elapsed.start();
    controller.asyncConnectToUnit(200, replies.callback());
    QCOMPARE(replies.calls, 0);
    QTRY_COMPARE_WITH_TIMEOUT(replies.calls, 1, 3000);
    // Loopback refuses a connection to a closed port at once, yet the failure has to come near the
    // 200 ms limit: a refusal must not end the attempt early. 20 ms are left for timer tolerance.
    QVERIFY(elapsed.elapsed() >= 180);
    QCOMPARE(replies.result, ErrorCodeString(501, QStringLiteral("Failed to connect")));
    QCOMPARE(socketOf(controller)->state(), QAbstractSocket::UnconnectedState);
    // Gives a mistaken second callback time to arrive.
    QTest::qWait(100);
    QCOMPARE(replies.calls, 1);
}

void TestTcpBppController::requestWithoutConnection()
{
    TcpBppController controller(address(2));
    QVector<ErrorCodeString> results;
    auto record = [&results](const ErrorCodeString& r, const QByteArray&) { results.append(r); };
    controller.asyncSendRecievePacket(0xAA, 0xB9, 0, QByteArray(), 12, 100, record);
    controller.asyncSendRecievePacket(0xAA, 0xB9, 0, QByteArray(), 12, 100, record);
    QTRY_COMPARE(results.size(), 2);
    const ErrorCodeString notConnected(502, QStringLiteral("Not connected to a host"));
    QCOMPARE(results, (QVector<ErrorCodeString>{notConnected, notConnected}));
    // The refused packets must not stay in the socket, where a later connection would send them.
    QCOMPARE(socketOf(controller)->bytesToWrite(), qint64(0));
}

void TestTcpBppController::secondConnectDropsTheFirst()
{
    // The board answers from a thread of its own.
    FakeOnThread<FakeOldBoard> board(address(3));
    QVERIFY(board.call([&](FakeOldBoard& b) { return b.start(); }));
    TcpBppController controller(address(3));
    Replies first;
    controller.asyncConnectToUnit(2000, first.callback());
    QCOMPARE(first.calls, 0);
    QTRY_COMPARE(first.calls, 1);
    QCOMPARE(first.result, ErrorCodeString());
    // A client can be connected before the server has accepted, so the test waits until the board
    // has counted the first connection.
    QVERIFY(board.waitFor([&](FakeOldBoard& b) { return b.connectionCount() >= 1; }));

    QSignalSpy dropped(&controller, &TcpBppController::disconnected);
    Replies second;
    controller.asyncConnectToUnit(2000, second.callback());
    QTRY_COMPARE(second.calls, 1);
    QCOMPARE(second.result, ErrorCodeString());
    QCOMPARE(dropped.count(), 1);
    // Two connections were accepted in all but one is left, so the first was really closed.
    QTRY_COMPARE(board.call([&](FakeOldBoard& b) { return b.acceptedConnections(); }), 2);
    QTRY_COMPARE(board.call([&](FakeOldBoard& b) { return b.connectionCount(); }), 1);

    // The new connection carries requests.
    ErrorCodeString result(-1, QString());
    QByteArray reply;
    controller.asyncSendRecievePacket(0xAA, 0xB9, 0, QByteArray(), 12, 1000,
                                      [&](const ErrorCodeString& r, const QByteArray& d) {
                                          result = r;
                                          reply = d;
                                      });
    QTRY_COMPARE(result, ErrorCodeString());
    QCOMPARE(reply.size(), 12);
    QCOMPARE(first.calls, 1);
}

void TestTcpBppController::newerConnectEndsAPendingOne()
{
    // The board answers from a thread of its own.
    FakeOnThread<FakeOldBoard> board(address(4));
    QVERIFY(board.call([&](FakeOldBoard& b) { return b.start(); }));
    // Nothing listens at the first host: its attempt is still pending when
    // the controller turns to the board.
    TcpBppController controller(address(5));
    const int firstTimeoutMs = 3000;
    Replies first;
    Replies second;
    QElapsedTimer elapsed;
    elapsed.start();
    qint64 firstEndedMs = -1;
    eLambda firstReply = first.callback();
    controller.asyncConnectToUnit(firstTimeoutMs, [&](const ErrorCodeString& r) {
        firstEndedMs = elapsed.elapsed();
        firstReply(r);
    });
    // The host changes while the first attempt is pending. It applies to the next connect call,
    // and the older attempt ends with 501.
    controller.setHost(address(4));
    controller.asyncConnectToUnit(10000, second.callback());
    QTRY_VERIFY_WITH_TIMEOUT(first.calls == 1 && second.calls == 1, 10000);
    // Ended by the newer attempt, not by its own time-out.
    QVERIFY2(firstEndedMs < firstTimeoutMs / 2, qPrintable(QString::number(firstEndedMs)));
    QCOMPARE(first.result, ErrorCodeString(501, QStringLiteral("Failed to connect")));
    QCOMPARE(second.result, ErrorCodeString());

    // The first attempt's time-out passes and leaves the connection alone.
    QTest::qWait(int(qMax<qint64>(0, firstTimeoutMs + 200 - elapsed.elapsed())));
    // By now 3200 ms have passed since the first attempt began, so its timer would have fired; if
    // it were still active it could close the board's connection.
    QVERIFY(controller.isConnected());
    QCOMPARE(first.calls, 1);
    QCOMPARE(second.calls, 1);
    QCOMPARE(board.call([&](FakeOldBoard& b) { return b.connectionCount(); }), 1);
}

void TestTcpBppController::deletingClosesTheConnection()
{
    // The board answers from a thread of its own.
    FakeOnThread<FakeOldBoard> board(address(6));
    QVERIFY(board.call([&](FakeOldBoard& b) { return b.start(); }));
    // Held by pointer so that the destructor can run in the middle of the test.
    auto controller = std::make_unique<TcpBppController>(address(6));
    QVERIFY(controller->connectToUnit(2000));
    // Without this wait the count could still be 0 because the board had not accepted yet, and the
    // last check would pass too early.
    QVERIFY(board.waitFor([&](FakeOldBoard& b) { return b.connectionCount() >= 1; }));
    controller.reset();
    QTRY_COMPARE(board.call([&](FakeOldBoard& b) { return b.connectionCount(); }), 0);
}

void TestTcpBppController::peerDisconnectIsSignalled()
{
    // The board answers from a thread of its own.
    FakeOnThread<FakeOldBoard> board(address(7));
    QVERIFY(board.call([&](FakeOldBoard& b) { return b.start(); }));
    TcpBppController controller(address(7));
    QVERIFY(controller.connectToUnit(2000));
    QVERIFY(board.waitFor([&](FakeOldBoard& b) { return b.connectionCount() >= 1; }));
    QSignalSpy dropped(&controller, &TcpBppController::disconnected);
    board.call([&](FakeOldBoard& b) { b.dropConnections(); });
    QTRY_COMPARE(dropped.count(), 1);

    ErrorCodeString result;
    controller.asyncSendRecievePacket(0xAA, 0xB9, 0, QByteArray(), 12, 100,
                                      [&](const ErrorCodeString& r, const QByteArray&) { result = r; });
    // After the board has hung up, a request gets the same 502 as on a controller that was never
    // connected.
    QTRY_COMPARE(result.errorCode, 502);
}

KELM_TEST_GUILESS_MAIN(TestTcpBppController)
#include "tst_tcpbppcontroller.moc"
