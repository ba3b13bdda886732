/*
 * Drives RemoteControlCore through connecting, taking screenshots and sending keys, and through a
 * refused handshake, with a fleet of fake instruments at the other end. The fleet lives in its own
 * thread, so tests reach it through fleet->call, while results from the core arrive as callbacks
 * that Answers counts. The fleet is started in initTestCase, which Qt Test runs before the data
 * slots that ask for its members.
 */
#include "remote/core/RemoteControlCore.h"
#include "support/TestMain.h"
#include "support/FakeThread.h"
#include "support/instrument/FakeInstrumentFleet.h"
#include "support/instrument/FakeRemoteScreen.h"

#include <QImage>
#include <QKeyEvent>

using namespace kelmremote;

// Addresses 127.187.0.* belong to this program.
namespace {

// Counts the answers to one kind of request and keeps the latest result, overwriting the one
// before. The callbacks hold a pointer to this object, so it has to live until they have run.
struct Answers
{
    int count = 0;
    ErrorCodeString last;

    cbLambda cb(QObject* context)
    {
        return cbLambda(context, [this](ErrorCodeString result) {
            ++count;
            last = result;
        });
    }

    // The number is the running total, not the answers since the last wait, and must match
    // exactly: one answer too many fails after five seconds just as one too few does. Events are
    // processed while waiting, which lets the callbacks arrive.
    bool wait(int calls)
    {
        return QTest::qWaitFor([&] { return count == calls; }, 5000);
    }
};

} // namespace

// Kelmremote against the launcher's fleet: every fake takes the tool's
// handshake and elevation, shows its screen and takes key presses, while
// the fleet still takes Kelmworks' form of the handshake.
class TestRemoteFleet : public QObject
{
    Q_OBJECT

private:
    // The fleet answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeInstrumentFleet>> fleet;

    QVector<FakeInstrumentFleet::Member> members() { return fleet->call(&FakeInstrumentFleet::members); }
    // The keys a member's screen took, read in the fleet's thread.
    QStringList keysOf(int member)
    {
        return fleet->call([member](FakeInstrumentFleet& f) {
            const FakeRemoteScreen* screen = f.members().at(member).fake->findChild<FakeRemoteScreen*>();
            return screen ? screen->keys() : QStringList();
        });
    }

private slots:
    void initTestCase()
    {
        // The handshake suffix is put in place before the fleet is created and started.
        FakeInstrument::installTestSuffix();
        fleet = std::make_unique<FakeOnThread<FakeInstrumentFleet>>(QStringLiteral("127.187.0"));
        QString failed;
        QVERIFY2(fleet->call([&failed](FakeInstrumentFleet& f) { return f.start(&failed); }), qPrintable(failed));
    }
    void cleanupTestCase() { fleet.reset(); }

    void screenAndKeys_data()
    {
        QTest::addColumn<int>("member");
        // Rows are named after the family of each of the first six members, read from the running
        // fleet.
        for (int i = 0; i < 6; ++i)
            QTest::newRow(qPrintable(members().at(i).family)) << i;
    }
    void screenAndKeys()
    {
        QFETCH(int, member);
        const FakeInstrumentFleet::Member m = members().at(member);
        QVERIFY(fleet->call([member](FakeInstrumentFleet& f) {
            return f.members().at(member).fake->findChild<FakeRemoteScreen*>() != nullptr;
        }));
        RemoteControlCore core;
        core.setTimeouts(1000, 2000);

        Answers connected;
        core.connectToDevice(m.address, connected.cb(this));
        QVERIFY(connected.wait(1));
        QCOMPARE(connected.last.toString(), ErrorCodeString().toString());
        QVERIFY(core.isConnected());

        Answers shot;
        core.takeScreenShot(QStringLiteral("Current Page"), QString(), shot.cb(this));
        QVERIFY(shot.wait(1));
        QCOMPARE(shot.last.errorCode, 0);
        const QImage before = QImage::fromData(core.lastPicture(), "PNG");
        QCOMPARE(before.size(), QSize(800, 480));

        // A screen keeps the keys it took earlier, so the test notes how many there are and later
        // compares just those added after them.
        const int pressedBefore = keysOf(member).size();
        Answers keys;
        core.sendRemoteKeyPress(QKeyEvent(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5")),
                                keys.cb(this));
        core.sendRemoteKeyPress(QKeyEvent(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier), keys.cb(this));
        // Both presses share one counter, so the result checked next is that of the answer that
        // came last.
        QVERIFY(keys.wait(2));
        QCOMPARE(keys.last.errorCode, 0);
        // A key with text is recorded as that text, while Up has none and is recorded as its key
        // code in angle brackets.
        QCOMPARE(keysOf(member).mid(pressedBefore),
                 QStringList({QStringLiteral("5"), QStringLiteral("<%1>").arg(int(Qt::Key_Up))}));

        // The screen shows the presses.
        core.takeScreenShot(QStringLiteral("Current Page"), QString(), shot.cb(this));
        // The counter already stands at 1 from the first picture, so the second one brings it to
        // 2.
        QVERIFY(shot.wait(2));
        QCOMPARE(shot.last.errorCode, 0);
        const QImage after = QImage::fromData(core.lastPicture(), "PNG");
        QCOMPARE(after.size(), before.size());
        QVERIFY(after != before);
    }

    // A wrong suffix is refused by the fleet, and the tool says so.
    void wrongSuffixIsRefused()
    {
        const FakeInstrumentFleet::Member m = members().first();
        const auto accepted = [this]() {
            return fleet->call([](FakeInstrumentFleet& f) { return f.members().first().fake->handshakesAccepted(); });
        };
        // The member counts handshakes over its whole life, so a refusal shows as an unchanged
        // count, not as zero.
        const int acceptedBefore = accepted();
        qputenv("KELM_HANDSHAKE_SUFFIX", "wr0ng");
        RemoteControlCore core;
        core.setTimeouts(1000, 2000);
        Answers connected;
        core.connectToDevice(m.address, connected.cb(this));
        // The outcome is stored and checked only after the suffix is restored. A failing QVERIFY
        // returns at once, which would leave the wrong suffix in the environment for later tests.
        const bool answered = connected.wait(1);
        FakeInstrument::installTestSuffix();
        QVERIFY(answered);
        QCOMPARE(connected.last.errorCode, 5002);
        QCOMPARE(connected.last.errorString, QStringLiteral("The device refused the handshake."));
        QCOMPARE(accepted(), acceptedBefore);
    }
};

KELM_TEST_GUILESS_MAIN(TestRemoteFleet)
#include "tst_remotefleet.moc"
