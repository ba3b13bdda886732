/*
 * Runs real CSV exports with an SFTP push against an sshd on a loopback address and checks the
 * uploaded bytes, the local CSV, the host key questions and the texts shown. A test builds an
 * Export, changes its record, then calls run(), which saves the settings, loads the rows, exports
 * and gathers the emitted signals. The server starts once and is shared, while init() gives each
 * test and data row new folders, prompts and a new known-hosts path. init() also exports once
 * without a push, and that CSV is what later uploads and kept files are compared with.
 */
#include "FakePrompts.h"
#include "plugins/csv-exporter/ExporterSettings.h"
#include "plugins/csv-exporter/PasswordSeal.h"
#include "plugins/csv-exporter/PelloryPlugin.h"
#include "support/LoopbackClaim.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/ssh/SshdFixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <sys/stat.h>

using pellory::ExporterSettings;

namespace {

// The next free address when another program or suite holds this one.
const QString address = LoopbackClaim::claim(QStringLiteral("127.101.0.1"));
const quint16 port = 22101;
const QString account = QStringLiteral("kelmpell");
const QString password = QStringLiteral("Pell-Secret-7q!");
// run() seals the password with this key and Export hands the plug-in the same one; with two
// different keys the plug-in could not open the stored password.
const QByteArray sealKey(32, 'k');
// The time part follows the clock pinned in Export: 31 January 2024, 14:05:09 becomes
// 20240131_14.05.09. Change both together.
const QString fileName = QStringLiteral("MTU-20240131_14.05.09.csv");

// A missing or unreadable file reads as empty, which can never equal expectedCsv because init()
// requires that to be over 40000 bytes.
QByteArray readFile(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Only the permission bits are kept, so a regular file's 0100600 becomes 0600. A failed stat gives
// -1, which matches no mode, so a missing file fails the comparison.
int posixMode(const QString& path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// One export of many meters (about 60 kB, several writes) by a plug-in set
// up for the test server.
struct Export
{
    Export(const QString& folder, FakePrompts& prompts, const QString& knownHosts)
    {
        plugin.setSealKey(sealKey);
        plugin.setClock([] { return QDateTime(QDate(2024, 1, 31), QTime(14, 5, 9)); });
        plugin.setPrompts(&prompts);
        plugin.setKnownHostsPath(knownHosts);
        plugin.setSftpTimeouts(10000, 5000);
        // localFile() joins the path and the name without a separator, so the slash has to be
        // here.
        record.exportPath = folder + QLatin1Char('/');
        record.pushMethod = QStringLiteral("sftp");
        // The empty fourth value is the remote folder, meaning the login folder; tests overwrite
        // it through record.sftp.remoteDir.
        record.sftp = {true, address, port, QString(), account, password};
    }

    // Returns what exportCsv() returns, or false early when the settings cannot be written; in
    // that early case error and statusLines are not updated.
    bool run()
    {
        // As the host does: the settings file is read on every use.
        plugin.setSettings(record.toJson(pellory::PasswordSeal(sealKey)));
        if (!plugin.writeSettings().isEmpty())
            return false;
        plugin.initExporter();
        QStringList serials;
        QVector<QMap<QString, QString>> rows;
        for (int i = 0; i < 400; ++i) {
            // Pads the number to five digits, so i = 7 gives M00007 and the last serial is M00399.
            const QString serial = QStringLiteral("M%1").arg(i, 5, 10, QLatin1Char('0'));
            serials << serial;
            rows.append({{"Meter Number", serial}, {"Remarks", QStringLiteral("row %1").arg(i)}});
        }
        plugin.setData(serials, rows);
        // Both spies must exist before exportCsv() and are read right after it with no event loop
        // in between, so they hold just the signals emitted during that call.
        QSignalSpy status(&plugin, &I_Pellory::updateStatus);
        QSignalSpy finished(&plugin, &I_Pellory::exportFinished);
        const bool ok = plugin.exportCsv();
        statusLines.clear();
        for (const auto& args : qAsConst(status))
            statusLines << args.at(0).toString();
        // value() gives an empty default when no signal came, so a missing exportFinished reads as
        // an empty error instead of an index out of range.
        error = finished.value(0).value(0).toString();
        return ok;
    }

    QString localFile() const { return record.exportPath + fileName; }

    PelloryPlugin plugin;
    // Tests change this after construction; run() turns it into the stored settings, so later
    // changes have no effect on that run.
    ExporterSettings record;
    QStringList statusLines;
    QString error;
};

} // namespace

class TestPellorySftp : public QObject
{
    Q_OBJECT

    SshdFixture sshd{address, port};
    // Replacing the pointer in init() deletes the previous folder, and with it the old CSV files
    // and known hosts.
    std::unique_ptr<QTemporaryDir> work;
    FakePrompts prompts;
    QString knownHosts;
    QByteArray expectedCsv;
    std::unique_ptr<LogCapture> log;

    QString folder(const QString& name) const
    {
        const QString path = work->filePath(name);
        QDir().mkpath(path);
        return path;
    }

    // Looks for the correct password only; a test that logs in with another one has to check that
    // itself. It needs the log capture, so it must run before cleanup(). A failed check here
    // leaves only this helper, but the test is still recorded as failed.
    void verifyNoPasswordShown(const Export& run)
    {
        QVERIFY(!run.error.contains(password));
        QVERIFY(!run.statusLines.join(QLatin1Char('\n')).contains(password));
        QVERIFY(!log->messages().join(QLatin1Char('\n')).contains(password));
    }

private slots:
    void initTestCase()
    {
        // The account is set before the server starts, and a skip here skips every test in the
        // class.
        sshd.usePasswordAccount(account, password);
        const SshdFixture::Start started = sshd.start();
        if (started == SshdFixture::Start::Unavailable)
            QSKIP(qPrintable(sshd.errorText()));
        QVERIFY2(started == SshdFixture::Start::Started, qPrintable(sshd.errorText()));
        QVERIFY(QDir(sshd.accountHome()).mkpath(QStringLiteral("inbox")));
    }

    void init()
    {
        // The settings path is the same for all exports, so a file left by an earlier test would
        // otherwise still be there.
        QFile::remove(I_Pellory::settingsPath());
        work = std::make_unique<QTemporaryDir>();
        // Nothing here creates the keys folder, so storing the first accepted key also depends on
        // the missing parent folder being made.
        knownHosts = work->filePath(QStringLiteral("keys/known_hosts"));
        prompts = FakePrompts();
        // The server outlives each test: this lifts the limit set by cutUploadFails(), and the
        // next lines remove earlier uploads that could pass for new ones.
        sshd.setSftpFileSizeLimit(0);
        QFile::remove(QDir(sshd.accountHome()).filePath(fileName));
        QFile::remove(QDir(sshd.accountHome()).filePath(QStringLiteral("inbox/") + fileName));
        log = std::make_unique<LogCapture>();
        // The same export without a push: the bytes the server must get.
        Export plain(folder(QStringLiteral("plain")), prompts, knownHosts);
        plain.record.pushMethod = QStringLiteral("none");
        QVERIFY(plain.run());
        expectedCsv = readFile(plain.localFile());
        // Guards the reference itself: an empty or short CSV could match on both sides and prove
        // nothing.
        QVERIFY(expectedCsv.size() > 40000);
    }

    void cleanup() { log.reset(); }

    void upload_data()
    {
        QTest::addColumn<QString>("remoteDir");
        QTest::addColumn<bool>("keepCopy");
        QTest::newRow("login folder, CSV removed") << QString() << false;
        QTest::newRow("remote folder, copy kept") << QStringLiteral("inbox") << true;
    }

    void upload()
    {
        QFETCH(QString, remoteDir);
        QFETCH(bool, keepCopy);
        // A different folder from the reference export's "plain", so the file found or missing
        // here can only come from this run.
        Export run(folder(QStringLiteral("out")), prompts, knownHosts);
        run.record.sftp.remoteDir = remoteDir;
        run.record.createCsvCopy = keepCopy;
        QVERIFY2(run.run(), qPrintable(run.error));
        QCOMPARE(run.error, QString());

        // An empty remoteDir leaves the account's home as it is, so the file is expected directly
        // there; "inbox" adds one level.
        const QString remote = QDir(QDir(sshd.accountHome()).filePath(remoteDir)).filePath(fileName);
        QCOMPARE(readFile(remote), expectedCsv);
        QCOMPARE(QFile::exists(run.localFile()), keepCopy);
        QCOMPARE(run.statusLines.last().startsWith(QLatin1String("Export file created:")), keepCopy);
        if (!keepCopy)
            QVERIFY(run.statusLines.contains(QStringLiteral("Removing CSV file after SFTP push...")));
        // The unknown key was shown once with its fingerprint and kept
        // privately.
        QCOMPARE(prompts.hostKeyQuestions,
                 QStringList{QStringLiteral("%1 %2 %3").arg(address).arg(port).arg(sshd.hostKeyFingerprint())});
        QCOMPARE(posixMode(knownHosts), 0600);
        verifyNoPasswordShown(run);
    }

    // The first row fails at login; the second logs in with the right password and fails on the
    // folder, which is never created. An empty wrongPassword means the correct one stays.
    void failuresKeepTheCsv_data()
    {
        QTest::addColumn<QString>("wrongPassword");
        QTest::addColumn<QString>("remoteDir");
        QTest::newRow("wrong password") << QStringLiteral("not-the-password") << QString();
        QTest::newRow("missing remote folder") << QString() << QStringLiteral("absent");
    }

    void failuresKeepTheCsv()
    {
        QFETCH(QString, wrongPassword);
        QFETCH(QString, remoteDir);
        Export run(folder(QStringLiteral("out")), prompts, knownHosts);
        if (!wrongPassword.isEmpty())
            run.record.sftp.password = wrongPassword;
        run.record.sftp.remoteDir = remoteDir;
        QVERIFY(!run.run());
        QVERIFY2(run.error.startsWith(QLatin1String("Unable to connect to SFTP server (2): ")), qPrintable(run.error));
        QCOMPARE(readFile(run.localFile()), expectedCsv);
        // Checks the password this run really used, which verifyNoPasswordShown() does not cover
        // for the first row.
        QVERIFY(!run.error.contains(wrongPassword.isEmpty() ? password : wrongPassword));
        verifyNoPasswordShown(run);
    }

    // Three exports share one known-hosts file and one prompt log: the refused key is asked about,
    // asked again because it was not stored, then accepted silently. The question count therefore
    // goes 1, 2, 2.
    void unknownKeyNoThenYes()
    {
        prompts.acceptKeys = false;
        Export refused(folder(QStringLiteral("out")), prompts, knownHosts);
        QVERIFY(!refused.run());
        QVERIFY(refused.error.contains(QLatin1String("not accepted")));
        QVERIFY(QFile::exists(refused.localFile()));
        QCOMPARE(prompts.hostKeyQuestions.size(), 1);
        // Holds both when no known-hosts file was written and when one exists without the key.
        QVERIFY(!readFile(knownHosts).contains("ssh-ed25519"));

        prompts.acceptKeys = true;
        Export accepted(folder(QStringLiteral("out")), prompts, knownHosts);
        QVERIFY2(accepted.run(), qPrintable(accepted.error));
        QCOMPARE(prompts.hostKeyQuestions.size(), 2);

        Export known(folder(QStringLiteral("out")), prompts, knownHosts);
        QVERIFY2(known.run(), qPrintable(known.error));
        QCOMPARE(prompts.hostKeyQuestions.size(), 2);
    }

    void changedKeyRefused()
    {
        Export first(folder(QStringLiteral("out")), prompts, knownHosts);
        QVERIFY2(first.run(), qPrintable(first.error));
        // The new key stays for the rest of the suite; later tests are unaffected because each
        // begins with an empty known-hosts path.
        QVERIFY(sshd.regenerateHostKey());

        Export second(folder(QStringLiteral("out")), prompts, knownHosts);
        QVERIFY(!second.run());
        QVERIFY2(second.error.contains(QLatin1String("has changed")), qPrintable(second.error));
        // Still the one question from the first export: a changed key is refused outright and the
        // user is not offered a choice.
        QCOMPARE(prompts.hostKeyQuestions.size(), 1);
        QVERIFY(QFile::exists(second.localFile()));
    }

    // The server's file-size limit ends the sftp server halfway: the export
    // fails, the CSV stays and no partial file is left on the server.
    void cutUploadFails()
    {
        sshd.setSftpFileSizeLimit(40);
        Export run(folder(QStringLiteral("out")), prompts, knownHosts);
        // With no copy wanted, a successful push would delete the CSV, so finding it afterwards
        // shows that the failure stopped the removal.
        run.record.createCsvCopy = false;
        QVERIFY(!run.run());
        QVERIFY2(run.error.startsWith(QLatin1String("Unable to connect to SFTP server (2): ")), qPrintable(run.error));
        QCOMPARE(readFile(run.localFile()), expectedCsv);
        QVERIFY(!run.statusLines.contains(QStringLiteral("Removing CSV file after SFTP push...")));
        QVERIFY(!QFile::exists(QDir(sshd.accountHome()).filePath(fileName)));
        verifyNoPasswordShown(run);
    }
};

KELM_TEST_GUILESS_MAIN(TestPellorySftp)
#include "tst_pellorysftp.moc"
