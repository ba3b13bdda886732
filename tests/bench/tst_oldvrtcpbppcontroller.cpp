#include "bench/OldVrTcpBppController.h"
#include "support/LoopbackClaim.h"
#include "support/CallbackReply.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/ThreadRunner.h"
#include "support/bench/BppWire.h"
#include "support/bench/FakeOldBoard.h"

#include <QtEndian>

#include <memory>

// Addresses 127.40.3.* belong to this program.
namespace {

QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.40.3.%1").arg(++last));
}

struct Rig
{
    explicit Rig(const QString& address)
        : board(address)
        , unit(address)
    {
    }
    // The board answers from a thread of its own.
    FakeOnThread<FakeOldBoard> board;
    OldVrTcpBppController unit;
};

std::unique_ptr<Rig> makeRig()
{
    auto rig = std::make_unique<Rig>(nextAddress());
    if (!rig->board.call([&](FakeOldBoard& b) { return b.start(); }) || !rig->unit.connectToUnit(2000)
        || !rig->board.waitFor([&](FakeOldBoard& b) { return b.connectionCount() >= 1; }))
        return nullptr;
    return rig;
}


quint32 u32At(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

} // namespace

class TestOldVrTcpBppController : public QObject
{
    Q_OBJECT

private slots:
    void softwareVersion_data();
    void softwareVersion();
    void softwareVersionFailures_data();
    void softwareVersionFailures();
    void blockingSoftwareVersion();
    void defaultRecord();
    void unitInfo();
    void unitInfoOfWrongLength();
    void linuxCommands();
    void k8800CommandLimit_data();
    void k8800CommandLimit();
};

void TestOldVrTcpBppController::softwareVersion_data()
{
    QTest::addColumn<quint32>("major");
    QTest::addColumn<quint32>("minor");
    QTest::addColumn<quint32>("patch");
    QTest::addColumn<QString>("version");

    QTest::newRow("1.3.0") << 1u << 3u << 0u << "1.3.0r";
    QTest::newRow("low bytes only") << 259u << 0x1FFu << 0x7010Au << "3.255.10r";
}

void TestOldVrTcpBppController::softwareVersion()
{
    QFETCH(quint32, major);
    QFETCH(quint32, minor);
    QFETCH(quint32, patch);
    QFETCH(QString, version);

    auto rig = makeRig();
    QVERIFY(rig);
    rig->board.call([&](FakeOldBoard& b) { b.setVersion(major, minor, patch); });
    Reply<Version> reply;
    rig->unit.asyncOldVrGetSoftwareVersion(reply.callback());
    QTRY_COMPARE(reply.calls, 1);
    QCOMPARE(reply.result, ErrorCodeString());
    QCOMPARE(reply.payload.toString(), version);

    const auto request = rig->board.call([&](FakeOldBoard& b) { return b.requests().value(0); });
    QCOMPARE(request.raw.toHex(), QByteArray("02aab9000000ffff03"));
}

void TestOldVrTcpBppController::softwareVersionFailures_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("nack") << int(FakeOldBoard::Fault::Nack) << 12 << "Board busy";
    QTest::newRow("wrong length") << int(FakeOldBoard::Fault::WrongLength) << 214
                                  << "Data packet unexpected length";
    QTest::newRow("silence") << int(FakeOldBoard::Fault::Silence) << 201
                             << "Ack / Nack packet STX timout";
}

void TestOldVrTcpBppController::softwareVersionFailures()
{
    QFETCH(int, fault);
    QFETCH(int, code);
    QFETCH(QString, text);

    auto rig = makeRig();
    QVERIFY(rig);
    rig->board.call([&](FakeOldBoard& b) { b.setVersion(2, 1, 7); });
    rig->board.call([&](FakeOldBoard& b) { b.setNack(12, QStringLiteral("Board busy")); });
    rig->board.call([&](FakeOldBoard& b) { b.setFault(static_cast<FakeOldBoard::Fault>(fault)); });
    Reply<Version> reply;
    reply.payload = Version(9, 9, 9, 'x');
    rig->unit.asyncOldVrGetSoftwareVersion(reply.callback());
    QTRY_COMPARE_WITH_TIMEOUT(reply.calls, 1, 10000);
    QCOMPARE(reply.result, ErrorCodeString(code, text));
    QCOMPARE(reply.payload, Version());
}

void TestOldVrTcpBppController::blockingSoftwareVersion()
{
    // The blocking form runs in a worker thread; the board answers from a
    // thread of its own.
    FakeOnThread<FakeOldBoard> board(nextAddress());
    QVERIFY(board.call([&](FakeOldBoard& b) { return b.start(); }));
    board.call([&](FakeOldBoard& b) { b.setVersion(1, 4, 2); });
    const QString address = board.call([&](FakeOldBoard& b) { return b.hostAddress(); });
    // One connection per run; the fault is switched here, between the runs.
    auto fetch = [&address](Version& target, ErrorCodeString& result) {
        return ThreadRunner::run(
            [&]() {
                OldVrTcpBppController unit(address);
                if (unit.connectToUnit(2000))
                    result = unit.oldVrGetSoftwareVersion(target);
            },
            10000);
    };
    ErrorCodeString ok(-1, QString());
    ErrorCodeString refused(-1, QString());
    Version version;
    Version untouched(5, 5, 5, 'r');
    QVERIFY(fetch(version, ok));
    board.call([&](FakeOldBoard& b) { b.setFault(FakeOldBoard::Fault::Nack); });
    QVERIFY(fetch(untouched, refused));
    QCOMPARE(ok, ErrorCodeString());
    QCOMPARE(version, Version(1, 4, 2, 'r'));
    QCOMPARE(refused.errorCode, 7);
    QCOMPARE(untouched, Version(5, 5, 5, 'r'));
}

void TestOldVrTcpBppController::defaultRecord()
{
    const QByteArray bytes = OLD_VR_MasterInfo().bytes();
    QCOMPARE(bytes.size(), 1608);
    QCOMPARE(u32At(bytes, 0), 1u);
    QCOMPARE(u32At(bytes, 8), 1u);
    QCOMPARE(u32At(bytes, 1260), 1u);
    QCOMPARE(u32At(bytes, 1344), 1u);
    QCOMPARE(u32At(bytes, 1332), 2u);
    QCOMPARE(bytes.count('\0'), 1608 - 5);
    QCOMPARE(OLD_VR_MasterInfo::fromBytes(QByteArray(1607, 'x')), OLD_VR_MasterInfo());
}

void TestOldVrTcpBppController::unitInfo()
{
    auto rig = makeRig();
    QVERIFY(rig);
    OLD_VR_MasterInfo info = FakeOldBoard::makeMasterInfo(QStringLiteral("VR-3P"),
                                                          QStringLiteral("SN-0042"));
    QByteArray bytes = info.bytes();
    // A secondary address with garbage after its NUL, a model filling its
    // whole field, two version texts and bytes that are carried unchanged.
    bytes.replace(272, 16, QByteArray("0.0.0.0\0garbage!", 16));
    bytes.replace(16, 64, QByteArray(64, 'M'));
    bytes.replace(612, 6, QByteArray("1.3.1\0", 6));
    bytes.replace(996, 6, QByteArray("1.2.9\0", 6));
    bytes[1500] = '\x7F';
    rig->board.call([&](FakeOldBoard& b) { b.setMasterInfoBytes(bytes); });

    Reply<OLD_VR_MasterInfo> reply;
    rig->unit.asyncOldVrGetUnitInfo(reply.callback());
    QTRY_COMPARE(reply.calls, 1);
    QCOMPARE(reply.result, ErrorCodeString());
    QCOMPARE(reply.payload.bytes(), bytes);
    QCOMPARE(reply.payload.model(), QString(64, QLatin1Char('M')));
    QCOMPARE(reply.payload.serialNumber(), QStringLiteral("SN-0042"));
    QCOMPARE(reply.payload.secondaryAddress(), QStringLiteral("0.0.0.0"));
    QCOMPARE(reply.payload.firstVersionText(), QStringLiteral("1.3.1"));
    QCOMPARE(reply.payload.secondVersionText(), QStringLiteral("1.2.9"));
    QCOMPARE(rig->board.call([&](FakeOldBoard& b) { return b.requests().value(0); }).header,
             (BppWire::Header{{0xAA, 0xC7, 0x00}}));
}

void TestOldVrTcpBppController::unitInfoOfWrongLength()
{
    auto rig = makeRig();
    QVERIFY(rig);
    rig->board.call([&](FakeOldBoard& b) {
        b.setMasterInfo(FakeOldBoard::makeMasterInfo(QStringLiteral("VR-3P"), QStringLiteral("SN-0042")));
    });
    rig->board.call([&](FakeOldBoard& b) { b.setFault(FakeOldBoard::Fault::WrongLength); });
    Reply<OLD_VR_MasterInfo> reply;
    rig->unit.asyncOldVrGetUnitInfo(reply.callback());
    QTRY_COMPARE(reply.calls, 1);
    QCOMPARE(reply.result, ErrorCodeString(214, QStringLiteral("Data packet unexpected length")));
    QCOMPARE(reply.payload, OLD_VR_MasterInfo());
}

void TestOldVrTcpBppController::linuxCommands()
{
    auto rig = makeRig();
    QVERIFY(rig);
    rig->board.call([&](FakeOldBoard& b) {
        b.setLinuxHandler([](const QByteArray& command, bool viaK8800) {
            if (command.startsWith("rm /tmp/"))
                return ErrorCodeString(2, viaK8800 ? QStringLiteral("K8800: no file") : QStringLiteral("No such file"));
            return ErrorCodeString();
        });
    });

    // Given back to back, the commands reach the board in order.
    QVector<int> order;
    Reply<Version> version;
    ErrorReply plain;
    ErrorReply k8800;
    ErrorReply refused;
    rig->unit.asyncOldVrGetSoftwareVersion([&](ErrorCodeString r, Version v) {
        order.append(1);
        version.callback()(r, v);
    });
    rig->unit.asyncOldVrRunLinuxCommand("touch /tmp/mark", [&](ErrorCodeString r) {
        order.append(2);
        plain.callback()(r);
    });
    rig->unit.asyncOldVrRunK8800LinuxCommand("ls", [&](ErrorCodeString r) {
        order.append(3);
        k8800.callback()(r);
    });
    rig->unit.asyncOldVrRunLinuxCommand("rm /tmp/mark", [&](ErrorCodeString r) {
        order.append(4);
        refused.callback()(r);
    });
    QTRY_COMPARE(order.size(), 4);
    QCOMPARE(order, (QVector<int>{1, 2, 3, 4}));
    QCOMPARE(version.result, ErrorCodeString());
    QCOMPARE(plain.result, ErrorCodeString());
    QCOMPARE(k8800.result, ErrorCodeString());
    QCOMPARE(refused.result, ErrorCodeString(2, QStringLiteral("No such file")));

    QCOMPARE(rig->board.call([&](FakeOldBoard& b) { return b.commands(); }), (QVector<quint8>{0xB9, 0xC9, 0xB4, 0xC9}));
    QCOMPARE(rig->board.call([&](FakeOldBoard& b) { return b.linuxCommands(); }),
             (QVector<QByteArray>{"touch /tmp/mark", "rm /tmp/mark"}));
    QCOMPARE(rig->board.call([&](FakeOldBoard& b) { return b.k8800Frames().value(0).toHex(); }),
             QByteArray("02aac90000026c731dbc03"));
    QCOMPARE(rig->board.call([&](FakeOldBoard& b) { return b.k8800Commands(); }), QVector<QByteArray>{"ls"});
    QCOMPARE(OldVrTcpBppController::k8800Frame("ls").toHex(), QByteArray("02aac90000026c731dbc03"));

    // A refusal through the K8800 path comes back with the board's text.
    ErrorReply k8800Refused;
    rig->unit.asyncOldVrRunK8800LinuxCommand("rm /tmp/mark", k8800Refused.callback());
    QTRY_COMPARE(k8800Refused.calls, 1);
    QCOMPARE(k8800Refused.result, ErrorCodeString(2, QStringLiteral("K8800: no file")));
}

void TestOldVrTcpBppController::k8800CommandLimit_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("code");

    QTest::newRow("4087 bytes") << 4087 << 0;
    QTest::newRow("4088 bytes") << 4088 << 209;
}

void TestOldVrTcpBppController::k8800CommandLimit()
{
    QFETCH(int, length);
    QFETCH(int, code);

    auto rig = makeRig();
    QVERIFY(rig);
    ErrorReply reply;
    rig->unit.asyncOldVrRunK8800LinuxCommand(QByteArray(length, 'e'), reply.callback());
    QTRY_COMPARE(reply.calls, 1);
    QCOMPARE(reply.result.errorCode, code);
    QCOMPARE(rig->board.call([&](FakeOldBoard& b) { return b.k8800Commands().size(); }), code == 0 ? 1 : 0);
    if (code == 0)
        QCOMPARE(rig->board.call([&](FakeOldBoard& b) { return b.k8800Commands().value(0); }), QByteArray(length, 'e'));
}

KELM_TEST_GUILESS_MAIN(TestOldVrTcpBppController)
#include "tst_oldvrtcpbppcontroller.moc"
