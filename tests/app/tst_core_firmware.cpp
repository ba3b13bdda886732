#include "app/FirmwarePackageTable.h"
#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "bench/OldVrTcpBppController.h"
#include "firmware/FirmwareSettings.h"
#include "instruments/vorel/JsonVorel.h"
#include "instruments/trennic/JsonTrennic.h"
#include "instruments/quibex/JsonQuibex.h"
#include "support/LoopbackClaim.h"
#include "support/TestMain.h"
#include "support/FakeThread.h"
#include "support/app/FakeMainWindow.h"
#include "support/bench/FakeOldBoard.h"
#include "support/instrument/FakeVorel.h"
#include "support/ssh/SshdFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

// The firmware update requests: the checks, the identification of the
// second board of a three-phase test board (new and old software) and the
// update of both boards against sshd fixtures, with the device going away
// in the middle. Addresses 127.72.2.* to 127.72.9.* belong to this program.

struct KelmCoreTestAccess
{
    static void stopStateMachine(KelmCore& c) { c.stateMachineTimer.stop(); }

    template <typename Driver, typename Info>
    static DeviceId add(KelmCore& c, OrvaneDevice::ORVANE_DEVICE_TYPE type, const QString& ip, const QString& model,
                        const Version& rev, bool connect, const std::function<void(Info&)>& tweak = nullptr)
    {
        auto* unit = new Driver(ip, &c);
        if (connect && !unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        Info info;
        info.id = DeviceId(type, model, QStringLiteral("SN-") + ip, ip);
        info.softwareRev = rev;
        info.isConnected = true;
        info.updateRequired = false;
        if (tweak)
            tweak(info);
        c.scanAddMasterAndClient(unit, info);
        return info.id;
    }

    // The device leaves the registry without the checks of a forget.
    static void remove(KelmCore& c, const DeviceId& id)
    {
        c.status.vorelDevices.remove(id);
        JsonUnit* unit = c.vorelUnits.take(id);
        unit->failPendingRequests(ErrorCodeString(502, QStringLiteral("Device was removed")));
        delete unit;
    }

    static void clearPrompt(KelmCore& c)
    {
        c.status.promptKind = 0;
        c.status.promptText.clear();
    }
    static I_DeviceInfo info(KelmCore& c, const DeviceId& id) { return c.status.getDeviceInfo(id); }
    static KelmStatus status(KelmCore& c) { return c.status; }
    static bool updaterRunning(KelmCore& c, const QString& ip) { return !c.firmwareUpdaters.value(ip).isNull(); }
    static int connectionsOfChains(KelmCore& c)
    {
        // Drivers beyond the registered ones, and old-board controllers.
        int registered = c.vorelUnits.size() + c.trennicUnits.size() + c.quibexUnits.size();
        return c.findChildren<JsonUnit*>(QString(), Qt::FindDirectChildrenOnly).size() - registered
               + c.findChildren<OldVrTcpBppController*>(QString(), Qt::FindDirectChildrenOnly).size();
    }
};

using A = KelmCoreTestAccess;

namespace {

constexpr quint16 sshPort = 2272;
const QString promptHost = QStringLiteral("kelm-test-som");

struct Answer
{
    int calls = 0;
    ErrorCodeString result;
};

QString ip(int block, int n)
{
    return LoopbackClaim::claim(QStringLiteral("127.72.%1.%2").arg(block).arg(n));
}

// The file named in "<program> '/tmp/<name>'".
QString fileOf(const QString& command, const QString& program)
{
    const QRegularExpression pattern(QStringLiteral("^%1 '/tmp/([A-Za-z0-9._-]+)'$").arg(QRegularExpression::escape(program)));
    const QRegularExpressionMatch match = pattern.match(command);
    return match.hasMatch() ? match.captured(1) : QString();
}

// A board and its second board, both answering from one thread of their own.
struct VorelPair
{
    VorelPair(const QString& mainAddress, const QString& secondAddress)
        : main(mainAddress)
        , second(secondAddress)
    {
    }
    FakeVorel main;
    FakeVorel second;
};
using VorelBoards = FakeOnThread<VorelPair>;

// The old boards, with the second board's /tmp that the main board's K8800
// commands fill.
struct OldPair
{
    OldPair(const QString& mainAddress, const QString& secondAddress)
        : main(mainAddress)
        , second(secondAddress)
    {
    }
    QStringList secondTmp;
    FakeOldBoard main;
    FakeOldBoard second;
};

} // namespace

class TestCoreFirmware : public QObject
{
    Q_OBJECT

    KelmCore* core = nullptr;
    FakeMainWindow window;
    std::unique_ptr<QTemporaryDir> folder;
    bool sshSkipped = false;
    int nextHost = 10;

    void onCore(const std::function<void()>& body)
    {
        QMetaObject::invokeMethod(core, body, Qt::BlockingQueuedConnection);
    }

    Answer update(const DeviceId& id, int waitMs = 10000)
    {
        auto answer = std::make_shared<Answer>();
        emit window.updateUnit(id, [answer](ErrorCodeString r) {
            ++answer->calls;
            answer->result = r;
        });
        QElapsedTimer timer;
        timer.start();
        while (answer->calls == 0 && timer.elapsed() < waitMs)
            QTest::qWait(5);
        QTest::qWait(30);
        return *answer;
    }

    I_DeviceInfo infoOf(const DeviceId& id)
    {
        I_DeviceInfo info;
        onCore([&]() { info = A::info(*core, id); });
        return info;
    }

    int chainConnections()
    {
        int n = 0;
        onCore([&]() { n = A::connectionsOfChains(*core); });
        return n;
    }

    bool updaterRunning(const QString& address)
    {
        bool running = false;
        onCore([&]() { running = A::updaterRunning(*core, address); });
        return running;
    }

    // A three-phase board with new software whose second board answers at
    // `second`: the main board's K8800 commands act on the second board's
    // /tmp folder (`tmp`), which the second board lists.
    DeviceId threePhaseBoard(VorelBoards& boards, const QString& tmp, const QString& ethernet2);
    // <folder>/packages/<name>.tar.gz holding <name>/update.bash.
    bool makePackage(const QString& name);
    std::unique_ptr<SshdFixture> board(const QString& address);

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init() { onCore([this]() { A::clearPrompt(*core); }); }
    void refusals_data();
    void refusals();
    void packageTable();
    void singleBoardStartsAtOnce();
    void twoBoardsAreIdentifiedAndUpdated();
    void deviceGoneInTheMiddleOfTheChain();
    void chainFailures_data();
    void chainFailures();
    void oldSoftwareChain_data();
    void oldSoftwareChain();
};

std::unique_ptr<SshdFixture> TestCoreFirmware::board(const QString& address)
{
    auto fixture = std::make_unique<SshdFixture>(address, sshPort);
    fixture->useInstrumentShell(promptHost);
    const SshdFixture::Start started = fixture->start();
    if (started == SshdFixture::Start::Unavailable)
        sshSkipped = true;
    if (started != SshdFixture::Start::Started) {
        qWarning() << "sshd fixture:" << fixture->errorText();
        return nullptr;
    }
    return fixture;
}

bool TestCoreFirmware::makePackage(const QString& name)
{
    const QDir staging(folder->filePath(QStringLiteral("staging")));
    if (!staging.mkpath(name))
        return false;
    QFile script(staging.filePath(name + QStringLiteral("/update.bash")));
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write("#!/bin/bash\necho \"$PWD\" >> /tmp/update.ran\n");
    script.close();
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"),
                                      folder->filePath(QStringLiteral("packages/%1.tar.gz").arg(name)),
                                      QStringLiteral("-C"), staging.path(), name});
    return tar.waitForFinished(30000) && tar.exitCode() == 0;
}

void TestCoreFirmware::initTestCase()
{
    FakeInstrument::installTestSuffix();
    registerKelmCoreMetaTypes();
    QDir(KelmCore::appDataPath()).removeRecursively();
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("packages")));
    QVERIFY(makePackage(QStringLiteral("VorelSomPackage")));
    qputenv(FirmwareSettings::packageFolderVariable, folder->filePath(QStringLiteral("packages")).toUtf8());
    qputenv(FirmwareSettings::knownHostsVariable, folder->filePath(QStringLiteral("known_hosts")).toUtf8());
    qputenv(FirmwareSettings::portVariable, QByteArray::number(sshPort));
    qputenv(FirmwareSettings::promptHostVariable, promptHost.toUtf8());

    core = new KelmCore();
    wireCoreToMainWindow(core, &window);
    QSignalSpy initialized(core, &ThreadedWorker::initialized);
    core->startWorker(false);
    QVERIFY(initialized.wait(20000));
    onCore([this]() { A::stopStateMachine(*core); });
}

void TestCoreFirmware::cleanupTestCase()
{
    QVERIFY(KelmCore::shutDownAndWait(core, 10000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

DeviceId TestCoreFirmware::threePhaseBoard(VorelBoards& boards, const QString& tmp, const QString& ethernet2)
{
    const QString mainAddress = boards.call([&tmp](VorelPair& b) {
        b.main.instrument().setHandler("elevated", "runK8800LunuxCommand", [tmp](const QJsonObject& r) {
            const QString command = r.value("linuxCommand").toString();
            if (!fileOf(command, QStringLiteral("touch")).isEmpty()) {
                QFile file(QDir(tmp).filePath(fileOf(command, QStringLiteral("touch"))));
                file.open(QIODevice::WriteOnly);
            } else if (!fileOf(command, QStringLiteral("rm -f")).isEmpty()) {
                QFile::remove(QDir(tmp).filePath(fileOf(command, QStringLiteral("rm -f"))));
            }
            return QJsonObject{{"retVal", 0}, {"response", ""}};
        });
        b.second.instrument().setHandler("elevated", "linuxCommand", [tmp](const QJsonObject& r) {
            const QString command = r.value("linuxCommand").toString();
            if (command == QLatin1String("ls /tmp/"))
                return QJsonObject{{"retVal", 0},
                                   {"response", QDir(tmp).entryList(QDir::Files, QDir::Name).join(QLatin1Char('\n'))}};
            if (!fileOf(command, QStringLiteral("rm -f")).isEmpty())
                QFile::remove(QDir(tmp).filePath(fileOf(command, QStringLiteral("rm -f"))));
            return QJsonObject{{"retVal", 0}, {"response", ""}};
        });
        return b.main.address();
    });
    DeviceId id;
    onCore([&]() {
        id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, mainAddress, QStringLiteral("RMP-6531"),
                                                Version(3, 1, 0, 'r'), true, [&](VorelDeviceInfo& info) {
                                                    info.fixedConfig.mainBoardSoftwareRev = Version(3, 1, 0, 'r');
                                                    info.fixedConfig.k8800BoardSoftwareRev = Version(3, 1, 0, 'r');
                                                    info.status.ethernet2 =
                                                        NetworkInfo(QHostAddress(ethernet2).toIPv4Address(), false);
                                                });
    });
    return id;
}

// ---- checks before anything starts --------------------------------------------

void TestCoreFirmware::refusals_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("rev");
    QTest::addColumn<QString>("mainRev");
    QTest::addColumn<QString>("secondRev");
    QTest::addColumn<QString>("ethernet2");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    const QString latest = QStringLiteral("Device already has the latest software");
    const QString higher = QStringLiteral("Device is already at a higher software version this application can provide");
    QTest::newRow("trennic at the carried version") << 2 << "T" << "1.4.10r" << "" << "" << "" << 3 << latest;
    QTest::newRow("quibex one patch newer") << 4 << "Q9" << "1.4.11r" << "" << "" << "" << 3 << higher;
    QTest::newRow("vorel newer by the letter only") << 0 << "RMP-5531" << "3.1.9s" << "" << "" << "" << 3 << higher;
    QTest::newRow("vorel of an unknown model") << 0 << "RMP-9999" << "3.1.0r" << "" << "" << "" << 4
                                               << "Unknown Vorel model";
    QTest::newRow("boards on both sides of 3.0.0A")
        << 0 << "RMP-6531" << "3.1.0r" << "3.1.0r" << "2.9.9r" << "127.72.2.9" << 4
        << "Unable to update old and new software";
    QTest::newRow("second board address not set")
        << 0 << "RMP-6531" << "3.1.0r" << "3.1.0r" << "3.1.0r" << "0.0.0.0" << 4 << "Set IP address of secondary board";
}

void TestCoreFirmware::refusals()
{
    QFETCH(int, type);
    QFETCH(QString, model);
    QFETCH(QString, rev);
    QFETCH(QString, mainRev);
    QFETCH(QString, secondRev);
    QFETCH(QString, ethernet2);
    QFETCH(int, code);
    QFETCH(QString, text);

    const QString address = ip(2, nextHost++);
    DeviceId id;
    onCore([&]() {
        const auto kind = OrvaneDevice::ORVANE_DEVICE_TYPE(type);
        const Version version = Version::fromString(rev);
        if (type == OrvaneDevice::VOREL)
            id = A::add<JsonVorel, VorelDeviceInfo>(*core, kind, address, model, version, false, [&](VorelDeviceInfo& i) {
                i.fixedConfig.mainBoardSoftwareRev = Version::fromString(mainRev);
                i.fixedConfig.k8800BoardSoftwareRev = Version::fromString(secondRev);
                i.status.ethernet2 = NetworkInfo(QHostAddress(ethernet2).toIPv4Address(), false);
            });
        else if (type == OrvaneDevice::TRENNIC)
            id = A::add<JsonTrennic, TrennicDeviceInfo>(*core, kind, address, model, version, false);
        else
            id = A::add<JsonQuibex, QuibexDeviceInfo>(*core, kind, address, model, version, false);
    });
    const Answer answer = update(id);
    QCOMPARE(answer.calls, 1);
    QCOMPARE(answer.result.errorCode, code);
    QCOMPARE(answer.result.errorString, text);
    // Nothing is left running or marked busy.
    const I_DeviceInfo info = infoOf(id);
    QCOMPARE(info.updateProgress, 0.0);
    QVERIFY(!updaterRunning(address));
    QTRY_COMPARE(chainConnections(), 0);
    onCore([&]() { core->forgetDevice(id, eLambda()); });
}

void TestCoreFirmware::packageTable()
{
    // A Trennic or Quibex at 1.4.9r can be updated; at 1.4.10r not.
    for (int type : {2, 4}) {
        QVERIFY(FirmwarePackageTable::isNewerThan(type, Version(1, 4, 9, 'r')));
        QVERIFY(!FirmwarePackageTable::isNewerThan(type, Version(1, 4, 10, 'r')));
    }
    const FirmwarePackageTable::Entry* ombrel3 = FirmwarePackageTable::forDeviceType(5);
    QVERIFY(ombrel3);
    QCOMPARE(ombrel3->resourcePath, QStringLiteral(":/Ombrel3/build/release/Ombrel3SomPackage.tar.gz"));
    QCOMPARE(ombrel3->packageName, QStringLiteral("Ombrel3SomPackage"));
    QCOMPARE(FirmwarePackageTable::latestVersion(0), Version(3, 1, 9, 'r'));
    QVERIFY(!FirmwarePackageTable::forDeviceType(6));
    QVERIFY(!FirmwarePackageTable::isNewerThan(-1, Version()));
}

void TestCoreFirmware::singleBoardStartsAtOnce()
{
    // A board without a second board, with an address set for one: it is
    // never contacted. The updater has no key here and ends with an error.
    qputenv(FirmwareSettings::keyFileVariable, folder->filePath(QStringLiteral("no-key.ppk")).toUtf8());
    FakeOnThread<FakeVorel> other(ip(7, 2));
    QVERIFY(other.call(&FakeVorel::start));
    DeviceId id;
    onCore([&]() {
        id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, ip(7, 1), QStringLiteral("RMP-5531"),
                                                Version(3, 1, 0, 'r'), false, [&](VorelDeviceInfo& info) {
                                                    info.status.ethernet2 =
                                                        NetworkInfo(QHostAddress(ip(7, 2)).toIPv4Address(), false);
                                                });
    });
    const Answer answer = update(id);
    QCOMPARE(answer.calls, 1);
    QCOMPARE(answer.result.errorCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!updaterRunning(id.deviceIp), 30000);
    QTRY_COMPARE(infoOf(id).updateProgress, 0.0);
    KelmStatus snapshot;
    onCore([&]() { snapshot = A::status(*core); });
    QCOMPARE(snapshot.promptKind, 4);
    QVERIFY2(snapshot.promptText.contains(QLatin1String("PPK")), qPrintable(snapshot.promptText));
    QCOMPARE(other.call([](FakeVorel& f) { return f.instrument().connectionCount(); }), 0);
    QCOMPARE(other.call([](FakeVorel& f) { return f.instrument().requestCount(); }), 0);
    onCore([&]() { core->forgetDevice(id, eLambda()); });
}

// ---- the two-board chain ----------------------------------------------------------

void TestCoreFirmware::twoBoardsAreIdentifiedAndUpdated()
{
    std::unique_ptr<SshdFixture> mainSsh = board(ip(3, 1));
    std::unique_ptr<SshdFixture> secondSsh = board(ip(3, 2));
    if (sshSkipped)
        QSKIP("sshd cannot run here (missing program, address cannot be bound, or no mount namespace)");
    QVERIFY(mainSsh && secondSsh);
    QVERIFY(secondSsh->authorizeKey(mainSsh->clientPublicKey()));
    qputenv(FirmwareSettings::keyFileVariable, mainSsh->clientPpkPath().toUtf8());
    qputenv(FirmwareSettings::userVariable, mainSsh->user().toUtf8());

    VorelBoards boards(ip(3, 1), ip(3, 2));
    QVERIFY(boards.call([](VorelPair& b) { return b.main.start() && b.second.start(); }));
    const QString tmp = secondSsh->instrumentPath(QStringLiteral("/tmp"));
    const DeviceId id = threePhaseBoard(boards, tmp, ip(3, 2));

    const Answer answer = update(id);
    QCOMPARE(answer.calls, 1);
    QCOMPARE(answer.result.errorCode, 0);
    // The file proved the second board and is gone from it.
    QCOMPARE(QDir(tmp).entryList({QStringLiteral("VrMsTest-*")}, QDir::Files), QStringList());
    QVERIFY(updaterRunning(id.deviceIp));
    QVERIFY(infoOf(id).updateProgress > 0.0);
    QTRY_COMPARE(chainConnections(), 0);

    // Busy until the updater ends.
    const Answer again = update(id);
    QCOMPARE(again.result.errorCode, 7);
    QCOMPARE(again.result.errorString, QStringLiteral("Device is currently updating"));

    QTRY_VERIFY_WITH_TIMEOUT(!updaterRunning(id.deviceIp), 120000);
    const I_DeviceInfo info = infoOf(id);
    QCOMPARE(info.updateProgress, 0.0);
    QCOMPARE(info.updateMsg, QString());
    KelmStatus snapshot;
    onCore([&]() { snapshot = A::status(*core); });
    QVERIFY2(snapshot.promptKind != 4, qPrintable(snapshot.promptText));
    // Both boards ran the package's script.
    for (SshdFixture* b : {mainSsh.get(), secondSsh.get()})
        QVERIFY(QFileInfo::exists(b->instrumentPath(QStringLiteral("/tmp/update.ran"))));
    onCore([&]() { core->forgetDevice(id, eLambda()); });
}

void TestCoreFirmware::deviceGoneInTheMiddleOfTheChain()
{
    // Set by the boards' thread; made first, so it outlives them.
    std::atomic<bool> listed{false};
    VorelBoards boards(ip(4, 1), ip(4, 2));
    QVERIFY(boards.call([](VorelPair& b) { return b.main.start() && b.second.start(); }));
    QTemporaryDir tmp;
    const DeviceId id = threePhaseBoard(boards, tmp.path(), ip(4, 2));
    // The second board holds its listing back.
    boards.call([&listed](VorelPair& b) {
        b.second.instrument().setHandler("elevated", "linuxCommand", [&listed](const QJsonObject& r) {
            if (r.value("linuxCommand").toString() == QLatin1String("ls /tmp/")) {
                listed = true;
                return FakeInstrument::noReply();
            }
            return QJsonObject();
        });
    });

    auto answer = std::make_shared<Answer>();
    emit window.updateUnit(id, [answer](ErrorCodeString r) {
        ++answer->calls;
        answer->result = r;
    });
    QTRY_VERIFY(listed.load());
    QCOMPARE(answer->calls, 0);
    QVERIFY(infoOf(id).updateProgress > 0.0);

    // While the chain runs the device is busy: a forget and a command are refused.
    ErrorCodeString forgot(-1, QString());
    emit window.forgetDevice(id, [&forgot](ErrorCodeString r) { forgot = r; });
    QTRY_COMPARE(forgot.errorCode, 7);
    QCOMPARE(forgot.errorString, QStringLiteral("Device is currently updating"));
    ErrorCodeString idle(-1, QString());
    emit window.vorelGotoIdleMode(id, [&idle](ErrorCodeString r) { idle = r; });
    QTRY_COMPARE(idle.errorCode, 7);

    // The device goes anyway: the chain finds no driver at its next step.
    onCore([&]() { A::remove(*core, id); });
    QTRY_VERIFY_WITH_TIMEOUT(answer->calls == 1, 6000);
    QCOMPARE(answer->result.errorCode, 4);
    QCOMPARE(answer->result.errorString, QStringLiteral("Unknown devId"));
    QTest::qWait(100);
    QCOMPARE(answer->calls, 1);
    QVERIFY(!updaterRunning(id.deviceIp));
    QTRY_COMPARE(chainConnections(), 0);
}

void TestCoreFirmware::chainFailures_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("file not listed") << "not listed" << 10003 << "Failed to identify secondary board";
    QTest::newRow("touch fails") << "touch fails" << 9 << "K8800 unreachable";
    QTest::newRow("second board absent") << "absent" << 501 << "Failed to connect to secondary board";
    QTest::newRow("second board refuses elevation") << "elevation" << 403 << "Access denied";
}

void TestCoreFirmware::chainFailures()
{
    QFETCH(QString, fault);
    QFETCH(int, code);
    QFETCH(QString, text);

    VorelBoards boards(ip(5, 1), ip(5, 2));
    QVERIFY(boards.call([&fault](VorelPair& b) {
        return b.main.start() && (fault == QLatin1String("absent") || b.second.start());
    }));
    QTemporaryDir tmp;
    const DeviceId id = threePhaseBoard(boards, tmp.path(), ip(5, 2));
    // Filled in the boards' thread, read there.
    auto k8800 = std::make_shared<QStringList>();
    boards.call([&](VorelPair& b) {
        b.main.instrument().setHandler("elevated", "runK8800LunuxCommand", [k8800, fault](const QJsonObject& r) {
            const QString command = r.value("linuxCommand").toString();
            *k8800 << command;
            if (fault == QLatin1String("touch fails") && command.startsWith(QLatin1String("touch ")))
                return QJsonObject{{"errorCode", 9}, {"errorString", "K8800 unreachable"}};
            return QJsonObject{{"retVal", 0}, {"response", ""}};
        });
        if (fault == QLatin1String("not listed"))
            b.second.instrument().setHandler("elevated", "linuxCommand", [](const QJsonObject&) {
                return QJsonObject{{"retVal", 0}, {"response", "VrMsTest-1.txt.old\nother"}};
            });
        if (fault == QLatin1String("elevation"))
            b.second.instrument().setSuffix("not the instruments' suffix");
    });

    const Answer answer = update(id);
    QCOMPARE(answer.calls, 1);
    QCOMPARE(answer.result.errorCode, code);
    QCOMPARE(answer.result.errorString, text);
    // Once the file was made, it is removed again by its full path.
    const QStringList sent = boards.call([k8800](VorelPair&) { return *k8800; });
    if (code == 10003 || code == 9) {
        QCOMPARE(sent.size(), 2);
        const QString file = fileOf(sent.first(), QStringLiteral("touch"));
        QVERIFY2(file.startsWith(QLatin1String("VrMsTest-")), qPrintable(sent.first()));
        QCOMPARE(sent.last(), QStringLiteral("rm -f '/tmp/%1'").arg(file));
    } else {
        QCOMPARE(sent.size(), 0);
    }
    QCOMPARE(infoOf(id).updateProgress, 0.0);
    QVERIFY(!updaterRunning(id.deviceIp));
    QTRY_COMPARE(chainConnections(), 0);
    onCore([&]() { core->forgetDevice(id, eLambda()); });
}

// ---- boards with old software -----------------------------------------------------

void TestCoreFirmware::oldSoftwareChain_data()
{
    QTest::addColumn<QString>("secondAddress");
    QTest::addColumn<QString>("versionText");
    QTest::addColumn<bool>("secondIsThere");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("identified") << ip(6, 2) << "1.3.0" << true << 0 << "";
    QTest::newRow("file not on the second board") << ip(6, 2) << "1.3.0" << false << 5 << "No such file";
    QTest::newRow("too old") << ip(6, 2) << "1.2.9" << true << 3 << "Device is too old to upgrade";
    QTest::newRow("version text with a letter") << ip(6, 2) << "1.3.0r" << true << 3
                                                << "Device is too old to upgrade";
    QTest::newRow("no second address") << "0.0.0.0" << "1.3.0" << true << 4 << "Set IP address of secondary board";
    QTest::newRow("address out of range") << "300.72.6.2" << "1.3.0" << true << 4
                                          << "Set IP address of secondary board";
    QTest::newRow("address with a command") << ip(6, 2) + ";reboot" << "1.3.0" << true << 4
                                            << "Set IP address of secondary board";
}

void TestCoreFirmware::oldSoftwareChain()
{
    QFETCH(QString, secondAddress);
    QFETCH(QString, versionText);
    QFETCH(bool, secondIsThere);
    QFETCH(int, code);
    QFETCH(QString, text);

    // An sshd-less address: the updater, once started, fails at its first
    // contact and must still end cleanly.
    qputenv(FirmwareSettings::keyFileVariable, folder->filePath(QStringLiteral("no-key.ppk")).toUtf8());
    FakeOnThread<OldPair> boards(ip(6, 1), ip(6, 2));
    QVERIFY(boards.call([&](OldPair& b) {
        b.main.setMasterInfo(FakeOldBoard::makeMasterInfo(QStringLiteral("RMP-6531"), QStringLiteral("OLD-1"),
                                                          secondAddress, versionText));
        QStringList& secondTmp = b.secondTmp;
        b.main.setLinuxHandler([&secondTmp, secondIsThere](const QByteArray& command, bool viaK8800) {
            const QString name = fileOf(QString::fromUtf8(command), QStringLiteral("touch"));
            if (viaK8800 && !name.isEmpty() && secondIsThere)
                secondTmp << name;
            return ErrorCodeString();
        });
        b.second.setLinuxHandler([&secondTmp](const QByteArray& command, bool) {
            const QString name = fileOf(QString::fromUtf8(command), QStringLiteral("rm"));
            if (!name.isEmpty() && secondTmp.removeAll(name) == 0)
                return ErrorCodeString(5, QStringLiteral("No such file"));
            return ErrorCodeString();
        });
        return b.main.start() && b.second.start();
    }));

    DeviceId id;
    onCore([&]() {
        id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, ip(6, 1), QStringLiteral("RMP-6531"),
                                                Version(2, 9, 0, 'r'), false, [](VorelDeviceInfo& info) {
                                                    info.fixedConfig.mainBoardSoftwareRev = Version(2, 9, 0, 'r');
                                                    info.fixedConfig.k8800BoardSoftwareRev = Version(2, 9, 0, 'r');
                                                });
    });
    const Answer answer = update(id);
    QCOMPARE(answer.calls, 1);
    QCOMPARE(answer.result.errorCode, code);
    QCOMPARE(answer.result.errorString, text);
    if (code == 0) {
        // Identified: the test file was removed again through the main board.
        const QVector<QByteArray> k8800 = boards.call([](OldPair& b) { return b.main.k8800Commands(); });
        QVERIFY(k8800.size() >= 2);
        QVERIFY(fileOf(QString::fromUtf8(k8800.last()), QStringLiteral("rm -f")).startsWith(QLatin1String("VrMsTest-")));
        // The updater ends with an error, reported through the error prompt,
        // and is gone.
        QTRY_VERIFY_WITH_TIMEOUT(!updaterRunning(id.deviceIp), 30000);
        KelmStatus snapshot;
        onCore([&]() { snapshot = A::status(*core); });
        QCOMPARE(snapshot.promptKind, 4);
        QVERIFY2(snapshot.promptText.startsWith(QLatin1String("3: Error ")), qPrintable(snapshot.promptText));
    } else {
        QVERIFY(!updaterRunning(id.deviceIp));
    }
    QTRY_COMPARE(infoOf(id).updateProgress, 0.0);
    QTRY_COMPARE(chainConnections(), 0);
    // Nothing but the main board's own address was contacted for an address
    // that was refused.
    if (code == 4)
        QCOMPARE(boards.call([](OldPair& b) { return b.second.acceptedConnections(); }), 0);
    onCore([&]() { core->forgetDevice(id, eLambda()); });
}

KELM_TEST_GUILESS_MAIN(TestCoreFirmware)
#include "tst_core_firmware.moc"
