/*
 * Runs firmware update jobs end to end and compares what they report with what they really did on
 * the far side. A test gets boards from board(), builds an updater with makeUpdater() or by hand,
 * and passes it to JobWatch::run(), which records its signals until the job ends. The checks then
 * look at the statuses, the error text, the commands the board's shell received and the files left
 * behind. Init() gives each test function its own temporary folder, so packages, known hosts and
 * work folder start empty of earlier results. Settings and timeouts have to be in place before
 * run(), because it starts the job.
 */
#include "firmware/FirmwareUpdater.h"
#include "firmware/FirmwareKnownHosts.h"
#include "firmware/FirmwareUpdater_VorelSsh.h"
#include "protocol/ShellQuote.h"
#include "support/LoopbackClaim.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ssh/SshdFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// The SSH update jobs against sshd instances of their own. Addresses
// 127.41.1.* to 127.41.9.* belong to this program.
namespace {

constexpr quint16 sshPort = 2241;
// Limit for a whole job in JobWatch::run(), not for one step.
constexpr int jobTimeoutMs = 120000;
// Goes both to the board's shell and to the updater's settings, so the two agree on the prompt.
// slowSlaveFailsTheStep() spells the name out in its strings and has to change along with it.
const QString promptHost = QStringLiteral("kelm-test-som");
const QString package = QStringLiteral("VorelSomPackage");
// Only the file name seems to matter to the lookup: missingPackageStartsNothing() passes a path of
// this form and gets an error naming that file in packageFolder.
const QString packageResource = QStringLiteral(":/Vorel/build/release/VorelSomPackage.tar.gz");
// Pasted between single quotes in the wrapper scripts of passwordUpdaterRunsItsSteps(), so it must
// not contain a single quote.
const QString testPassword = QStringLiteral("pQ7#z");

// One sendStatus emission. Equality covers all three fields, so a changed text or percentage fails
// a comparison just as a missing step does.
struct Status
{
    QString from;
    QString msg;
    int percent;
    bool operator==(const Status& o) const { return from == o.from && msg == o.msg && percent == o.percent; }
};

// Text for QVERIFY2 failures, one status per line, such as "(Updating | Syncing files | 55)".
QString describe(const QVector<Status>& statuses)
{
    QStringList lines;
    for (const Status& s : statuses)
        lines << QStringLiteral("(%1 | %2 | %3)").arg(s.from, s.msg).arg(s.percent);
    return lines.join(QLatin1Char('\n'));
}

Status updating(const QString& msg, int percent)
{
    return {QStringLiteral("Updating"), msg, percent};
}

// The clean-up command a board is expected to receive. It is compared as text with the recorded
// commands, so spacing and quoting count; one arg() call fills every %1.
QString removal(const QString& p)
{
    return QStringLiteral("if [[ -d '%1' ]]; then rm -rf '%1'; fi; if [[ -f '%1.tar.gz' ]]; then rm -rf '%1.tar.gz'; fi")
        .arg(p);
}

QFileDevice::Permissions modeOf(const QString& path)
{
    return QFileInfo(path).permissions();
}

// Sorted by name, so results can be compared with fixed lists. Hidden entries count as leftovers
// too. A folder that does not exist also gives an empty list.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

// Collects a job's signals in the test's thread.
class JobWatch : public QObject
{
    Q_OBJECT

public:
    QVector<Status> statuses;
    QStringList errors;
    int completions = 0;
    // Becomes null when the job is destroyed. No test deletes its updater, so waiting for null
    // shows that the job disposes of itself.
    QPointer<SshUpdateJob> job;

    // Starts the job and waits for its final signal; false on time-out.
    bool run(SshUpdateJob* worker)
    {
        job = worker;
        // Connected before startWorker(), or the first statuses could be lost. With this watch as
        // context object, a signal emitted in another thread is queued to the watch's thread, so
        // the members need no lock.
        connect(worker, &SshUpdateJob::sendStatus, this,
                [this](const QString& from, const QString& msg, int percent) { statuses.append({from, msg, percent}); });
        connect(worker, &SshUpdateJob::updateError, this, [this](const QString& e) { errors.append(e); });
        connect(worker, &SshUpdateJob::updateComplete, this, [this]() { ++completions; });
        worker->startWorker(false);
        QElapsedTimer timer;
        timer.start();
        // Queued signals are delivered only while events are processed, which qWait() does; a
        // plain sleep would never see the job end.
        while (completions + errors.size() == 0 && timer.elapsed() < jobTimeoutMs)
            QTest::qWait(20);
        // Exactly one final signal is demanded: a sum of 0 means time-out, and 2 would mean, for
        // instance, an error and a completion in the same 20 ms wait.
        return completions + errors.size() == 1;
    }
    // Empty when the job reported no error.
    QString error() const { return errors.value(0); }
};

class TestSshUpdate : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around each test function, and around each data row of
    // stagingFailures().
    void init();
    void cleanup();

    void singleBoardRunsTheSteps();
    void changedHostKeyIsRefused();
    void twoBoardsRunTogether();
    void slowSlaveFailsTheStep();
    void missingPackageStartsNothing();
    void stagingFailures_data();
    void stagingFailures();
    void commandTimeOutStopsTheJob();
    void psftpExitCodeIsTheResult();
    void loginWithoutPrompt();
    void passwordUpdaterRunsItsSteps();
    void passwordUpdaterNeedsThePassword();

private:
    // An sshd playing an instrument on 127.41.<block>.<n>; null (and the
    // test skipped) where sshd cannot run.
    SshdFixture* board(int block, int n);
    // <packages>/<name>.tar.gz holding <name>/update.bash.
    void makePackage(const QString& name, const QString& updateScript);
    FirmwareSettings settingsFor(const SshdFixture& fixture) const;
    FirmwareTimeouts fastTimeouts() const;
    FirmwareUpdater* makeUpdater(const SshdFixture& master, const QString& slaveAddress = QString());
    // Only a path: init() does not create the folder.
    QString work() const { return folder->filePath(QStringLiteral("work")); }
    QString knownHosts() const { return folder->filePath(QStringLiteral("known_hosts")); }
    static QStringList jobCommands(const QString& p, const QStringList& finish);

    std::unique_ptr<QTemporaryDir> folder;
    // Owns the fixtures. Growing the vector moves the unique_ptrs but not the fixtures, so the
    // pointer from a first BOARD stays valid after a second one.
    std::vector<std::unique_ptr<SshdFixture>> boards;
    // Tells the two null results of board() apart: sshd unavailable here, or a start that failed.
    bool skipped = false;
};

void TestSshUpdate::init()
{
    folder = std::make_unique<QTemporaryDir>();
    QVERIFY(folder->isValid());
    QVERIFY(QDir(folder->path()).mkpath(QStringLiteral("packages")));
    // The script appends its working folder to a file on the board. That shows where it ran and
    // how often, since two runs would leave two lines.
    makePackage(package, QStringLiteral("echo \"$PWD\" >> /tmp/update.ran\n"));
}

void TestSshUpdate::cleanup()
{
    // Ends the life of every pointer that board() handed out.
    boards.clear();
    folder.reset();
}

SshdFixture* TestSshUpdate::board(int block, int n)
{
    // The next free address when another suite holds this one.
    const QString address = LoopbackClaim::claim(QStringLiteral("127.41.%1.%2").arg(block).arg(n));
    // The claimed address can differ from the one asked for, which is why tests read
    // fixture->host() instead of writing the address out.
    auto fixture = std::make_unique<SshdFixture>(address, sshPort);
    fixture->useInstrumentShell(promptHost);
    const SshdFixture::Start started = fixture->start();
    if (started == SshdFixture::Start::Unavailable) {
        skipped = true;
        return nullptr;
    }
    // Leaves `skipped` alone, so BOARD fails the test instead of skipping it.
    if (started != SshdFixture::Start::Started) {
        qWarning() << "sshd fixture:" << fixture->errorText();
        return nullptr;
    }
    boards.push_back(std::move(fixture));
    return boards.back().get();
}

// A macro because QSKIP and QVERIFY return from the function they stand in; inside board() they
// would not end the test. It expands to several statements, so it cannot be the body of an
// unbraced if.
#define BOARD(var, block, n)                                                                            \
    SshdFixture* var = board(block, n);                                                                 \
    if (!var && skipped)                                                                                \
        QSKIP("sshd cannot run here (missing program, address cannot be bound, or no mount namespace)"); \
    QVERIFY(var)

void TestSshUpdate::makePackage(const QString& name, const QString& updateScript)
{
    const QDir staging(folder->filePath(QStringLiteral("staging")));
    QVERIFY(staging.mkpath(name));
    QFile script(staging.filePath(name + QStringLiteral("/update.bash")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/bash\n" + updateScript.toUtf8());
    // Closing flushes the script to disk before tar reads it. The file gets no execute permission
    // here; the job's own "chmod 755 update.bash" supplies that.
    script.close();
    QProcess tar;
    // With -C the archive holds relative names such as VorelSomPackage/update.bash, so unpacking
    // in /tmp creates the folder the job then enters.
    tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"),
                                      folder->filePath(QStringLiteral("packages/%1.tar.gz").arg(name)),
                                      QStringLiteral("-C"), staging.path(), name});
    QVERIFY(tar.waitForFinished(30000));
    QCOMPARE(tar.exitCode(), 0);
}

FirmwareSettings TestSshUpdate::settingsFor(const SshdFixture& fixture) const
{
    FirmwareSettings s;
    s.keyFile = fixture.clientPpkPath();
    s.sshUser = fixture.user();
    s.sshPort = fixture.port();
    s.promptHost = promptHost;
    s.packageFolder = folder->filePath(QStringLiteral("packages"));
    // All jobs of one test share this file, so a second job finds the key that the first one
    // recorded.
    s.knownHostsFile = knownHosts();
    return s;
}

FirmwareTimeouts TestSshUpdate::fastTimeouts() const
{
    // Generous for the login on a busy machine, short for the long steps.
    FirmwareTimeouts t;
    // Fields not set here keep their FirmwareTimeouts defaults.
    t.loginPromptMs = 20000;
    t.verifyConnectionMs = 20000;
    t.extractMs = 20000;
    t.syncMs = 60000;
    t.updateScriptMs = 20000;
    return t;
}

FirmwareUpdater* TestSshUpdate::makeUpdater(const SshdFixture& master, const QString& slaveAddress)
{
    // Created without a parent and handed to JobWatch::run(). An empty slave address means a
    // single board. A test that needs other values reads settings() or timeouts() back, changes a
    // field and sets them again before run().
    auto* updater = new FirmwareUpdater(master.host(), slaveAddress, packageResource, package, work());
    updater->setSettings(settingsFor(master));
    updater->setTimeouts(fastTimeouts());
    // Host keys are looked up by address and serial, so the tests' fingerprint() calls have to
    // name this same serial.
    updater->setSerial(QStringLiteral("VR-1001"));
    return updater;
}

QStringList TestSshUpdate::jobCommands(const QString& p, const QStringList& finish)
{
    // The full shell dialogue in order; `finish` is what follows the second removal. The upload
    // falls between the first removal and the tar command and is absent because it goes through
    // psftp. With just "exit" as finish, the list has eight entries.
    return QStringList{QStringLiteral("cd /tmp"),
                       removal(p),
                       QStringLiteral("tar -xf '%1.tar.gz'").arg(p),
                       QStringLiteral("rm -rf '%1.tar.gz'; cd '%1'; sync").arg(p),
                       QStringLiteral("chmod 755 update.bash; ./update.bash"),
                       QStringLiteral("cd /tmp"),
                       removal(p)}
           + finish;
}

void TestSshUpdate::singleBoardRunsTheSteps()
{
    BOARD(fixture, 1, 1);
    const QString key = fixture->clientPpkPath();
    // Taken before the job runs, to show afterwards that staging did not touch the original key
    // file.
    const QFileDevice::Permissions keyMode = modeOf(key);
    const QString address = fixture->host();
    const QString fingerprint = fixture->hostKeyFingerprint();
    // Guards the later comparisons, which two empty fingerprints would also pass.
    QVERIFY(fingerprint.startsWith(QLatin1String("SHA256:")));

    JobWatch first;
    QVERIFY(first.run(makeUpdater(*fixture)));
    QCOMPARE(first.errors, QStringList());
    QCOMPARE(first.completions, 1);
    // The whole list in order. The host key line shares 30 with the login because it belongs to
    // that step; it stands at index 2, where the second job is checked below.
    const QVector<Status> expected{
        updating(QStringLiteral("Extracting local files"), 25),
        updating(QStringLiteral("Logging in to device"), 30),
        updating(QStringLiteral("First contact with %1: recorded its host key %2").arg(address, fingerprint), 30),
        updating(QStringLiteral("Verifying connection"), 35),
        updating(QStringLiteral("Removing old package"), 40),
        updating(QStringLiteral("Uploading new software"), 45),
        updating(QStringLiteral("Extracting update files"), 50),
        updating(QStringLiteral("Syncing files"), 55),
        updating(QStringLiteral("Running update script"), 60),
        updating(QStringLiteral("Cleaning up session"), 65),
        updating(QStringLiteral("Update Complete"), 70),
        {QStringLiteral("Update Finished"), QString(), 100},
    };
    QVERIFY2(first.statuses == expected, qPrintable(describe(first.statuses)));
    QCOMPARE(fixture->shellCommands(), jobCommands(package, {QStringLiteral("exit")}));

    // update.bash ran in the unpacked folder, and only its mark is left.
    QFile ran(fixture->instrumentPath(QStringLiteral("/tmp/update.ran")));
    QVERIFY(ran.open(QIODevice::ReadOnly));
    QCOMPARE(ran.readAll(), QByteArray("/tmp/VorelSomPackage\n"));
    // The removal after the script has taken away both the unpacked folder and the archive.
    QCOMPARE(entriesOf(fixture->instrumentPath(QStringLiteral("/tmp"))), QStringList{QStringLiteral("update.ran")});

    // Nothing staged is left; the key is where it was, as it was.
    QCOMPARE(entriesOf(work()), QStringList());
    // In Qt's flags 0x0070 covers the group and 0x0007 everyone else, so the work folder must be
    // closed to both.
    QCOMPARE(QFileInfo(work()).permissions() & 0x0077, QFileDevice::Permissions());
    QVERIFY(QFileInfo::exists(key));
    QCOMPARE(modeOf(key), keyMode);
    // Retried, because the job may be destroyed only after its final signal has arrived.
    QTRY_VERIFY(first.job.isNull());

    // The first contact recorded the key, privately.
    QCOMPARE(FirmwareKnownHosts(knownHosts()).fingerprint(address, QStringLiteral("VR-1001")), fingerprint);
    // Qt reports the owner's rights and the current user's rights as separate flags. The test owns
    // the file, so plain mode 600 shows up as these four.
    QCOMPARE(modeOf(knownHosts()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                       | QFileDevice::WriteUser);

    // The next update checks the key instead.
    JobWatch second;
    QVERIFY(second.run(makeUpdater(*fixture)));
    QCOMPARE(second.completions, 1);
    // value() gives an empty Status when the list is too short, so the comparison fails instead of
    // the access.
    QCOMPARE(second.statuses.value(2),
             updating(QStringLiteral("Host key of %1 verified: %2").arg(address, fingerprint), 30));
}

void TestSshUpdate::changedHostKeyIsRefused()
{
    BOARD(fixture, 2, 1);
    JobWatch first;
    QVERIFY(first.run(makeUpdater(*fixture)));
    QCOMPARE(first.completions, 1);
    const QString recorded = fixture->hostKeyFingerprint();
    // The first job left its commands in the record; only growth beyond this count would mean that
    // the second job got a shell.
    const int commandsBefore = fixture->shellCommands().size();

    // Same address and serial but a new key, the case that must be refused and not recorded as
    // another first contact.
    QVERIFY(fixture->regenerateHostKey());
    const QString offered = fixture->hostKeyFingerprint();
    QVERIFY(offered != recorded);

    JobWatch second;
    QVERIFY(second.run(makeUpdater(*fixture)));
    QCOMPARE(second.completions, 0);
    const QString error = second.error();
    QVERIFY2(error.startsWith(QStringLiteral("Error 502: Unable to connect via SSH: the host key of %1 has changed")
                                  .arg(fixture->host())),
             qPrintable(error));
    // The message names both fingerprints, so a user can compare the old key with the new one.
    QVERIFY2(error.contains(recorded) && error.contains(offered), qPrintable(error));
    QCOMPARE(second.statuses.last(), updating(QStringLiteral("Logging in to device"), 30));
    // No session reached the shell, and the recorded key stays.
    QCOMPARE(fixture->shellCommands().size(), commandsBefore);
    QCOMPARE(FirmwareKnownHosts(knownHosts()).fingerprint(fixture->host(), QStringLiteral("VR-1001")), recorded);
    QCOMPARE(entriesOf(work()), QStringList());
}

void TestSshUpdate::twoBoardsRunTogether()
{
    BOARD(master, 3, 1);
    BOARD(slave, 3, 2);
    // The settings carry one key file, the master's, for both boards. Without this the slave would
    // turn the login down.
    QVERIFY(slave->authorizeKey(master->clientPublicKey()));
    JobWatch watch;
    QVERIFY(watch.run(makeUpdater(*master, slave->host())));
    QCOMPARE(watch.errors, QStringList());
    QCOMPARE(watch.completions, 1);
    const QStringList expected = jobCommands(package, {QStringLiteral("exit")});
    QCOMPARE(master->shellCommands(), expected);
    QCOMPARE(slave->shellCommands(), expected);
    for (SshdFixture* b : {master, slave}) {
        QCOMPARE(entriesOf(b->instrumentPath(QStringLiteral("/tmp"))), QStringList{QStringLiteral("update.ran")});
    }
    // Both boards' keys are recorded; each board logs in once.
    const FirmwareKnownHosts hosts(knownHosts());
    QCOMPARE(hosts.fingerprint(master->host(), QStringLiteral("VR-1001")), master->hostKeyFingerprint());
    QCOMPARE(hosts.fingerprint(slave->host(), QStringLiteral("VR-1001")), slave->hostKeyFingerprint());
    // Counted rather than compared as a list, so the test does not depend on which board reports
    // first.
    int firstContacts = 0;
    for (const Status& s : watch.statuses)
        firstContacts += s.msg.startsWith(QLatin1String("First contact with")) ? 1 : 0;
    QCOMPARE(firstContacts, 2);
    QCOMPARE(entriesOf(work()), QStringList());
}

void TestSshUpdate::slowSlaveFailsTheStep()
{
    BOARD(master, 4, 1);
    BOARD(slave, 4, 2);
    QVERIFY(slave->authorizeKey(master->clientPublicKey()));
    // 30 s against the 2 s limit set below, so the slave cannot answer in time while the master
    // can.
    slave->setCommandDelay(QStringLiteral("update.bash"), 30000);
    FirmwareUpdater* updater = makeUpdater(*master, slave->host());
    // Starts from the limits makeUpdater() set, so only the script step becomes short and the
    // login keeps its 20 s.
    FirmwareTimeouts t = updater->timeouts();
    t.updateScriptMs = 2000;
    updater->setTimeouts(t);
    JobWatch watch;
    QVERIFY(watch.run(updater));
    const QString error = watch.error();
    // The master answered, the slave did not: both outputs are shown.
    QVERIFY2(error.startsWith(QLatin1String("Error 502: M: ")), qPrintable(error));
    // indexOf() gives -1 when the slave's part is missing, so > 0 demands that it is there and
    // follows the master's.
    const int slaveText = error.indexOf(QLatin1String("\nS: "));
    QVERIFY2(slaveText > 0, qPrintable(error));
    // The prompt reappears once a command has returned. The master's part has it, in the package
    // folder; the slave's part must hold no prompt at all.
    QVERIFY2(error.left(slaveText).contains(QLatin1String("kelm-test-som:/tmp/VorelSomPackage#")), qPrintable(error));
    QVERIFY2(!error.mid(slaveText).contains(QLatin1String("kelm-test-som:")), qPrintable(error));
    QCOMPARE(watch.statuses.last(), updating(QStringLiteral("Running update script"), 60));
    // The job stopped there: no clean-up or logout was sent.
    QCOMPARE(master->shellCommands().last(), QStringLiteral("chmod 755 update.bash; ./update.bash"));
    QCOMPARE(entriesOf(work()), QStringList());
}

void TestSshUpdate::missingPackageStartsNothing()
{
    // No sshd: nothing may try to reach one.
    FirmwareSettings s;
    s.keyFile = folder->filePath(QStringLiteral("key.ppk"));
    // The key file has to exist, so that the absent package is what stops the job. It can stay
    // empty because no login is reached.
    QFile key(s.keyFile);
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.close();
    s.packageFolder = folder->filePath(QStringLiteral("packages"));
    s.knownHostsFile = knownHosts();
    // init() packs only VorelSomPackage, so this name has no archive in the package folder.
    auto* updater = new FirmwareUpdater(QStringLiteral("127.41.5.1"), QString(),
                                        QStringLiteral(":/Quibex/build/release/QuibexSomPackage.tar.gz"),
                                        QStringLiteral("QuibexSomPackage"), work());
    updater->setSettings(s);
    JobWatch watch;
    QVERIFY(watch.run(updater));
    QCOMPARE(watch.error(), QStringLiteral("Error 101: Firmware resource missing: ")
                                + folder->filePath(QStringLiteral("packages/QuibexSomPackage.tar.gz")));
    QCOMPARE(watch.statuses, (QVector<Status>{updating(QStringLiteral("Extracting local files"), 25)}));
    // No known hosts file means that no host key was ever recorded.
    QVERIFY(!QFileInfo::exists(knownHosts()));
    QCOMPARE(entriesOf(work()), QStringList());
    QTRY_VERIFY(watch.job.isNull());
}

void TestSshUpdate::stagingFailures_data()
{
    // `what` picks the one thing that stagingFailures() breaks and `error` is the start of the
    // expected message. A value that matches no branch there falls through to the package name
    // case.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("error");
    QTest::newRow("no plink") << "plink" << "Error 101: Failed to stage PLINK -> plink not found";
    QTest::newRow("no psftp") << "psftp" << "Error 101: Failed to stage PSFTP -> psftp not found";
    QTest::newRow("no key file set") << "key" << "Error 101: Failed to stage PPK -> no SSH key file set (KELM_FW_KEY_FILE)";
    QTest::newRow("unreadable key") << "missing key" << "Error 101: Failed to stage PPK -> ";
    QTest::newRow("unsafe package name") << "name" << "Error 101: Invalid firmware package name: ";
}

void TestSshUpdate::stagingFailures()
{
    QFETCH(QString, what);
    QFETCH(QString, error);
    FirmwareSettings s;
    // Every row starts from a set-up with key and package present and then spoils a single item,
    // so the error can be traced to that item.
    s.keyFile = folder->filePath(QStringLiteral("key.ppk"));
    QFile key(s.keyFile);
    QVERIFY(key.open(QIODevice::WriteOnly));
    key.close();
    s.packageFolder = folder->filePath(QStringLiteral("packages"));
    s.knownHostsFile = knownHosts();
    QString name = package;
    // plink is given as a full path and psftp as a bare name, which covers both ways to name a
    // missing program. The last branch uses a name with a shell separator, since package names end
    // up in the commands sent to the board.
    if (what == QLatin1String("plink"))
        s.plinkProgram = folder->filePath(QStringLiteral("no-such-plink"));
    else if (what == QLatin1String("psftp"))
        s.psftpProgram = QStringLiteral("no-such-psftp-program");
    else if (what == QLatin1String("key"))
        s.keyFile.clear();
    else if (what == QLatin1String("missing key"))
        s.keyFile = folder->filePath(QStringLiteral("gone.ppk"));
    else
        name = QStringLiteral("x; reboot");
    auto* updater = new FirmwareUpdater(QStringLiteral("127.41.5.2"), QString(), packageResource, name, work());
    updater->setSettings(s);
    JobWatch watch;
    QVERIFY(watch.run(updater));
    QVERIFY2(watch.error().startsWith(error), qPrintable(watch.error()));
    // The job gave up in its first step, before any login status.
    QCOMPARE(watch.statuses.size(), 1);
    QVERIFY(!QFileInfo::exists(knownHosts()));
    QCOMPARE(entriesOf(work()), QStringList());
}

void TestSshUpdate::commandTimeOutStopsTheJob()
{
    BOARD(fixture, 6, 1);
    fixture->setCommandDelay(QStringLiteral("./update.bash"), 30000);
    FirmwareUpdater* updater = makeUpdater(*fixture);
    FirmwareTimeouts t = updater->timeouts();
    t.updateScriptMs = 1500;
    updater->setTimeouts(t);
    JobWatch watch;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(watch.run(updater));
    QVERIFY2(watch.error().startsWith(QLatin1String("Error 502: M: ")), qPrintable(watch.error()));
    // With one board the error has no slave part.
    QVERIFY(!watch.error().contains(QLatin1String("\nS: ")));
    QCOMPARE(watch.statuses.last(), updating(QStringLiteral("Running update script"), 60));
    QCOMPARE(fixture->shellCommands().last(), QStringLiteral("chmod 755 update.bash; ./update.bash"));
    // Less than the script's 30 s delay, so passing means the job gave up at its own limit and did
    // not wait for the command to end.
    QVERIFY(timer.elapsed() < 25000);
    QCOMPARE(entriesOf(work()), QStringList());
    QTRY_VERIFY(watch.job.isNull());
}

void TestSshUpdate::psftpExitCodeIsTheResult()
{
    BOARD(fixture, 7, 1);
    const QString fake = folder->filePath(QStringLiteral("psftp-fails"));
    QFile script(fake);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Stands in for psftp: it ignores its arguments, writes to stderr and exits with 7.
    script.write("#!/bin/sh\necho 'remote disk full' >&2\nexit 7\n");
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    FirmwareUpdater* updater = makeUpdater(*fixture);
    FirmwareSettings s = updater->settings();
    s.psftpProgram = fake;
    updater->setSettings(s);
    JobWatch watch;
    QVERIFY(watch.run(updater));
    // The exit code becomes the error number and the stderr text follows unchanged, line end
    // included.
    QCOMPARE(watch.error(), QStringLiteral("Error 7: remote disk full\n"));
    QCOMPARE(watch.statuses.last(), updating(QStringLiteral("Uploading new software"), 45));
    QCOMPARE(entriesOf(work()), QStringList());
}

void TestSshUpdate::loginWithoutPrompt()
{
    BOARD(fixture, 8, 1);
    fixture->setLoginHang(true);
    FirmwareUpdater* updater = makeUpdater(*fixture);
    FirmwareTimeouts t = updater->timeouts();
    // The login never yields a prompt, so this limit decides how long the job waits.
    t.loginPromptMs = 1500;
    updater->setTimeouts(t);
    JobWatch watch;
    QVERIFY(watch.run(updater));
    QVERIFY2(watch.error().startsWith(QLatin1String("Error 502: Unable to connect via SSH: ")), qPrintable(watch.error()));
    // A refused host key gives an error with the same beginning; this rules that cause out.
    QVERIFY(!watch.error().contains(QLatin1String("has changed")));
    QCOMPARE(fixture->shellCommands(), QStringList());
}

void TestSshUpdate::passwordUpdaterRunsItsSteps()
{
    BOARD(fixture, 9, 1);
    makePackage(FirmwareUpdater_VorelSsh::packageName(), QStringLiteral("echo \"$PWD\" >> /tmp/update.ran\n"));
    for (const char* listener : {"powerButton", "watchdog"}) {
        const QString path = fixture->instrumentPath(QStringLiteral("/opt/bin/%1.bash").arg(QLatin1String(listener)));
        QFile script(path);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/bash\necho started > /tmp/") + listener + ".ran\n");
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    // The instruments check the password; this sshd takes keys only. The
    // tools are wrapped: each wrapper records how the password reached it
    // and then runs the real tool with the test key.
    const QString record = folder->filePath(QStringLiteral("password-check"));
    FirmwareSettings s = settingsFor(*fixture);
    s.password = testPassword;
    // No key file for the updater, so the password is all it has; the wrappers add the test key
    // themselves.
    s.keyFile.clear();
    for (const char* tool : {"plink", "psftp"}) {
        const QString wrapper = folder->filePath(QStringLiteral("wrap-%1").arg(QLatin1String(tool)));
        QFile script(wrapper);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The loop finds -pwfile and takes the argument after it: for "-ssh -pwfile /x/pw host" i
        // is 2, j is 3 and file is /x/pw. The script then logs the file's mode, whether its
        // content equals the password ($(cat) drops a final line end) and whether the password
        // appears among the arguments. A call without -pwfile logs nothing. Finally exec replaces
        // the shell, so input, output and exit code are those of the real tool. The ${!i} form
        // needs bash.
        script.write(QStringLiteral(
                         "#!/bin/bash\n"
                         "argv=\"$*\"; file=\n"
                         "for ((i = 1; i <= $#; i++)); do [ \"${!i}\" = -pwfile ] && { j=$((i + 1)); file=${!j}; }; done\n"
                         "if [ -n \"$file\" ]; then\n"
                         "  same=no; [ \"$(cat \"$file\")\" = '%1' ] && same=yes\n"
                         "  clean=yes; case \"$argv\" in *'%1'*) clean=no;; esac\n"
                         "  echo \"%2 mode=$(stat -c %a \"$file\") same=$same argv-clean=$clean\" >> %3\n"
                         "fi\n"
                         "exec %2 -i %4 \"$@\"\n")
                         .arg(testPassword, QLatin1String(tool), ShellQuote::quote(record),
                              ShellQuote::quote(fixture->clientPpkPath()))
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        (QLatin1String(tool) == QLatin1String("plink") ? s.plinkProgram : s.psftpProgram) = wrapper;
    }

    // Created ahead of the updater, so the check for the password below covers the whole job.
    LogCapture log;
    auto* updater = new FirmwareUpdater_VorelSsh(fixture->host());
    updater->setSettings(s);
    FirmwareTimeouts t = updater->timeouts();
    // Pins this updater's own default of three minutes for the script; only the login limit is
    // changed.
    QCOMPARE(t.updateScriptMs, 180000);
    t.loginPromptMs = 20000;
    updater->setTimeouts(t);
    const QString workFolder = SshUpdateJob::defaultWorkingDir();
    // This updater gets no work folder of its own and uses the default one. An earlier test that
    // ran a job there would break this check.
    QVERIFY(!QFileInfo::exists(workFolder));

    JobWatch watch;
    QVERIFY(watch.run(updater));
    QCOMPARE(watch.errors, QStringList());
    QCOMPARE(watch.completions, 1);
    // Only the end of the list is compared, where this updater differs: one restart status per
    // listener, both at 70, which moves "Update Complete" to 75.
    const QVector<Status> tail{
        updating(QStringLiteral("Cleaning up session"), 65),  updating(QStringLiteral("Restarting listener"), 70),
        updating(QStringLiteral("Restarting listener"), 70),  updating(QStringLiteral("Update Complete"), 75),
        {QStringLiteral("Update Finished"), QString(), 100},
    };
    QVERIFY2(watch.statuses.mid(watch.statuses.size() - tail.size()) == tail, qPrintable(describe(watch.statuses)));
    const QString p = FirmwareUpdater_VorelSsh::packageName();
    QCOMPARE(fixture->shellCommands(),
             jobCommands(p, {QStringLiteral("/opt/bin/powerButton.bash &"), QStringLiteral("/opt/bin/watchdog.bash &"),
                             QStringLiteral("exit")}));
    // The listeners are started with "&", so their marks may appear after the job has finished.
    QTRY_COMPARE(entriesOf(fixture->instrumentPath(QStringLiteral("/tmp"))).join(QLatin1Char(' ')),
                 QStringLiteral("powerButton.ran update.ran watchdog.ran"));

    // The password went through a private file to the login and the upload,
    // never through a command line; the file is gone and nothing logged it.
    QFile checks(record);
    QVERIFY(checks.open(QIODevice::ReadOnly));
    // trimmed() removes the last line end, which would otherwise give an empty third entry. Two
    // lines mean one login and one upload.
    const QList<QByteArray> lines = checks.readAll().trimmed().split('\n');
    QCOMPARE(lines, (QList<QByteArray>{"plink mode=600 same=yes argv-clean=yes", "psftp mode=600 same=yes argv-clean=yes"}));
    // The folder itself stays; its contents, the password file among them, do not.
    QVERIFY(QFileInfo(workFolder).isDir());
    QCOMPARE(entriesOf(workFolder), QStringList());
    for (const QString& line : log.messages())
        QVERIFY2(!line.contains(testPassword), qPrintable(line));
    // Shows that the capture received the job's messages; with an empty log the loop above would
    // pass without checking anything.
    QVERIFY(log.contains(QStringLiteral("Writing:")));
}

void TestSshUpdate::passwordUpdaterNeedsThePassword()
{
    // No built-in password: without the setting nothing starts.
    FirmwareSettings s;
    s.packageFolder = folder->filePath(QStringLiteral("packages"));
    s.knownHostsFile = knownHosts();
    // No sshd is started for this address, as the job has to stop before it connects.
    auto* updater = new FirmwareUpdater_VorelSsh(QStringLiteral("127.41.9.9"));
    updater->setSettings(s);
    JobWatch watch;
    QVERIFY(watch.run(updater));
    QCOMPARE(watch.error(), QStringLiteral("Error 101: The SSH password is not set (KELM_FW_PASSWORD)"));
    QVERIFY(!QFileInfo::exists(knownHosts()));
    QCOMPARE(entriesOf(SshUpdateJob::defaultWorkingDir()), QStringList());
}

// The .moc include has to come after the Q_OBJECT classes, since they are defined in this source
// file and the generated code needs their full definitions.
KELM_TEST_GUILESS_MAIN(TestSshUpdate)
#include "tst_sshupdate.moc"
