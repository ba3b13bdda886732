#include "firmware/FirmwareKnownHosts.h"
#include "firmware/FirmwareSettings.h"
#include "firmware/HostKeyFingerprint.h"
#include "firmware/PrivateFile.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

// The settings, host keys and private files of the firmware update.
namespace {

const QString fpA = QStringLiteral("SHA256:f66SW1A2a3+Vx/8NrXxRJiwUu7LzNKH0bN8CtKkRpwk");
const QString fpB = QStringLiteral("SHA256:y7GioUwpAnrHbkceRGK5ClI7xUoaUrr758Sy/jRxDkM");
const QString fpC = QStringLiteral("SHA256:4+uqJF2yTysnWUl4AhijlOU3aZDHlIo23RjWFVERayg");

const QFileDevice::Permissions ownerReadWrite =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;

const char* const variables[] = {
    FirmwareSettings::plinkVariable,      FirmwareSettings::psftpVariable,      FirmwareSettings::keyFileVariable,
    FirmwareSettings::userVariable,       FirmwareSettings::portVariable,       FirmwareSettings::promptHostVariable,
    FirmwareSettings::packageFolderVariable, FirmwareSettings::knownHostsVariable, FirmwareSettings::passwordVariable,
};

} // namespace

class TestFirmwareSettings : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void defaultsHoldNoSecret();
    void environmentOverrides();
    void packageFiles_data();
    void packageFiles();
    void toolsAreFound();
    void hostKeysPerAddressAndSerial();
    void fingerprintFromPlink_data();
    void fingerprintFromPlink();
    void privateFiles();
};

void TestFirmwareSettings::cleanup()
{
    for (const char* name : variables)
        qunsetenv(name);
}

void TestFirmwareSettings::defaultsHoldNoSecret()
{
    const FirmwareSettings s = FirmwareSettings::fromEnvironment();
    QCOMPARE(s.sshUser, QStringLiteral("root"));
    QCOMPARE(s.sshPort, quint16(22));
    QCOMPARE(s.password, QString());
    QCOMPARE(s.keyFile, QString());
    QCOMPARE(s.rootPrompt(), QStringLiteral("root@kelm-som:"));
    QCOMPARE(s.knownHostsFile, QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                   .filePath(QStringLiteral("firmware_known_hosts")));
    QCOMPARE(s.packageFolder, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("firmware")));
}

void TestFirmwareSettings::environmentOverrides()
{
    qputenv(FirmwareSettings::userVariable, "service");
    qputenv(FirmwareSettings::portVariable, "2222");
    qputenv(FirmwareSettings::promptHostVariable, "board7");
    qputenv(FirmwareSettings::keyFileVariable, "/keys/update.ppk");
    qputenv(FirmwareSettings::packageFolderVariable, "/opt/kelm/firmware");
    qputenv(FirmwareSettings::knownHostsVariable, "/var/kelm/hosts");
    qputenv(FirmwareSettings::passwordVariable, "s3cr!");
    FirmwareSettings s = FirmwareSettings::fromEnvironment();
    QCOMPARE(s.rootPrompt(), QStringLiteral("service@board7:"));
    QCOMPARE(s.sshPort, quint16(2222));
    QCOMPARE(s.keyFile, QStringLiteral("/keys/update.ppk"));
    QCOMPARE(s.packageFolder, QStringLiteral("/opt/kelm/firmware"));
    QCOMPARE(s.knownHostsFile, QStringLiteral("/var/kelm/hosts"));
    QCOMPARE(s.password, QStringLiteral("s3cr!"));

    for (const char* bad : {"0", "70000", "22x"}) {
        qputenv(FirmwareSettings::portVariable, bad);
        QCOMPARE(FirmwareSettings::fromEnvironment().sshPort, quint16(22));
    }
}

void TestFirmwareSettings::packageFiles_data()
{
    QTest::addColumn<QString>("resource");
    QTest::addColumn<QString>("file");
    QTest::newRow("vorel") << ":/Vorel/build/release/VorelSomPackage.tar.gz" << "VorelSomPackage.tar.gz";
    QTest::newRow("externals") << ":/externals/LinuxPackage.tar.gz" << "LinuxPackage.tar.gz";
    QTest::newRow("dots stay inside") << ":/Vorel/.." << "_..";
    QTest::newRow("backslashes") << ":/x/..\\..\\evil.tar.gz" << "_.._.._evil.tar.gz";
}

void TestFirmwareSettings::packageFiles()
{
    QFETCH(QString, resource);
    QFETCH(QString, file);
    FirmwareSettings s;
    s.packageFolder = QStringLiteral("/srv/packages");
    QCOMPARE(s.packageFile(resource), QStringLiteral("/srv/packages/") + file);
}

void TestFirmwareSettings::toolsAreFound()
{
    QTemporaryDir dir;
    const QString tool = dir.filePath(QStringLiteral("tool"));
    QFile file(tool);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(FirmwareSettings::findTool(tool, QStringLiteral("plink")), QString());
    QVERIFY(QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(FirmwareSettings::findTool(tool, QStringLiteral("plink")), tool);
    QCOMPARE(FirmwareSettings::findTool(QString(), QStringLiteral("sh")), QStandardPaths::findExecutable(QStringLiteral("sh")));
    QCOMPARE(FirmwareSettings::findTool(QStringLiteral("no-such-tool-here"), QStringLiteral("sh")), QString());
}

void TestFirmwareSettings::hostKeysPerAddressAndSerial()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/known_hosts"));
    FirmwareKnownHosts hosts(path);
    QCOMPARE(hosts.fingerprint(QStringLiteral("10.0.0.5"), QStringLiteral("VR1")), QString());

    QCOMPARE(hosts.record(QStringLiteral("10.0.0.5"), QStringLiteral("VR1"), fpA), ErrorCodeString());
    QCOMPARE(hosts.record(QStringLiteral("10.0.0.5"), QStringLiteral("VR 2\nx"), fpB), ErrorCodeString());
    QCOMPARE(hosts.record(QStringLiteral("10.0.0.6"), QString(), fpC), ErrorCodeString());
    QCOMPARE(hosts.record(QStringLiteral("10.0.0.6"), QStringLiteral("-"), fpA), ErrorCodeString());
    QCOMPARE(hosts.fingerprint(QStringLiteral("10.0.0.5"), QStringLiteral("VR1")), fpA);
    QCOMPARE(hosts.fingerprint(QStringLiteral("10.0.0.5"), QStringLiteral("VR 2\nx")), fpB);
    QCOMPARE(hosts.fingerprint(QStringLiteral("10.0.0.6"), QString()), fpC);
    QCOMPARE(hosts.fingerprint(QStringLiteral("10.0.0.6"), QStringLiteral("-")), fpA);
    QCOMPARE(hosts.fingerprint(QStringLiteral("10.0.0.6"), QStringLiteral("VR1")), QString());
    QCOMPARE(QFileInfo(path).permissions(), ownerReadWrite);

    // One entry per address and serial; others stay.
    QCOMPARE(hosts.record(QStringLiteral("10.0.0.5"), QStringLiteral("VR1"), fpC), ErrorCodeString());
    QCOMPARE(hosts.forget(QStringLiteral("10.0.0.6"), QString()), ErrorCodeString());
    QCOMPARE(hosts.fingerprint(QStringLiteral("10.0.0.5"), QStringLiteral("VR1")), fpC);
    QCOMPARE(hosts.fingerprint(QStringLiteral("10.0.0.6"), QString()), QString());
    QCOMPARE(hosts.fingerprint(QStringLiteral("10.0.0.5"), QStringLiteral("VR 2\nx")), fpB);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().count('\n'), 4);
    QCOMPARE(QFileInfo(path).permissions(), ownerReadWrite);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files),
             (QStringList{QStringLiteral("known_hosts")}));

    QCOMPARE(hosts.record(QStringLiteral("10.0.0.7"), QString(), QStringLiteral("SHA256:short")).errorCode, 104);
}

void TestFirmwareSettings::fingerprintFromPlink_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("fingerprint");
    QTest::newRow("verbose refusal") << QByteArray("Connected to 127.41.200.1\r\n"
                                                   "Doing NTRU Prime / Curve25519 hybrid key exchange\r\n"
                                                   "Host key fingerprint is:\r\n"
                                                   "ssh-ed25519 255 SHA256:f66SW1A2a3+Vx/8NrXxRJiwUu7LzNKH0bN8CtKkRpwk\r\n"
                                                   "Host key not in manually configured list\r\n"
                                                   "FATAL ERROR: Host key not in manually configured list\r\n")
                                     << fpA;
    QTest::newRow("no connection") << QByteArray("Looking up host \"127.41.9.9\"\r\nFATAL ERROR: Network error: "
                                                 "Connection refused\r\n")
                                   << QString();
    QTest::newRow("fingerprint elsewhere") << QByteArray("SHA256:f66SW1A2a3+Vx/8NrXxRJiwUu7LzNKH0bN8CtKkRpwk\r\n")
                                           << QString();
    QTest::newRow("too long") << QByteArray("Host key fingerprint is:\r\nssh-rsa 2048 SHA256:"
                                            "f66SW1A2a3+Vx/8NrXxRJiwUu7LzNKH0bN8CtKkRpwkXX\r\n")
                              << QString();
}

void TestFirmwareSettings::fingerprintFromPlink()
{
    QFETCH(QByteArray, output);
    QFETCH(QString, fingerprint);
    QCOMPARE(HostKeyFingerprint::fromPlinkOutput(output), fingerprint);
    QVERIFY(HostKeyFingerprint::isValid(HostKeyFingerprint::neverMatching()));
    QVERIFY(!HostKeyFingerprint::isValid(fpA + QLatin1Char('A')));
}

void TestFirmwareSettings::privateFiles()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("a/b/work"));
    QVERIFY(PrivateFile::makeFolder(folder + QLatin1Char('/')));
    QCOMPARE(QFileInfo(folder).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const QString path = QDir(folder).filePath(QStringLiteral("staged"));
    QVERIFY(PrivateFile::write(path, "one"));
    QCOMPARE(QFileInfo(path).permissions(), ownerReadWrite);
    // Never over something that is there.
    QVERIFY(!PrivateFile::write(path, "two"));
    QFile::link(dir.filePath(QStringLiteral("elsewhere")), QDir(folder).filePath(QStringLiteral("link")));
    QVERIFY(!PrivateFile::write(QDir(folder).filePath(QStringLiteral("link")), "three"));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere"))));

    QVERIFY(PrivateFile::replace(path, "four"));
    QFile in(path);
    QVERIFY(in.open(QIODevice::ReadOnly));
    QCOMPARE(in.readAll(), QByteArray("four"));
    QCOMPARE(QFileInfo(path).permissions(), ownerReadWrite);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System).size(), 2);
}

KELM_TEST_GUILESS_MAIN(TestFirmwareSettings)
#include "tst_firmwaresettings.moc"
