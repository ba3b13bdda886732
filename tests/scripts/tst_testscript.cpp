/*
 * Runs a shell script in a throwaway folder where stubs replace the programs around it, then
 * compares its exit code, its standard error and a marker file with what the row expects. Each row
 * gets a new folder, so a marker left by one row cannot be seen by the next.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool writeScript(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // The stubs have no interpreter line, and bash runs such a file as a shell script itself; to
    // be started by name through PATH, ctest still needs the execute bit.
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size()
           && file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

} // namespace

// scripts/test.sh, run from a copy whose dependencies, build and memory
// checks are stubs and whose ctest ends as a row asks: what it says and
// how it ends.
class TestTestScript : public QObject
{
    Q_OBJECT

private slots:
    void suiteResult_data()
    {
        QTest::addColumn<int>("ctestStatus");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("sanitized"); // KELM_SANITIZED
        QTest::addColumn<bool>("memoryChecksRun");
        QTest::addColumn<bool>("leftOutSaid");
        QTest::newRow("suite passes") << 0 << QStringList() << "1" << true << false;
        // The one row that expects the notice: a full run fails with the memory checks turned on,
        // so they are skipped and the script has to say so.
        QTest::newRow("suite fails") << 8 << QStringList() << "1" << false << true;
        QTest::newRow("chosen tests fail") << 8 << QStringList{"-R", "x"} << "1" << false << false;
        QTest::newRow("memory checks turned off, suite fails") << 8 << QStringList() << "0" << false << false;
    }
    void suiteResult()
    {
        QFETCH(int, ctestStatus);
        QFETCH(QStringList, arguments);
        QFETCH(QString, sanitized);
        QFETCH(bool, memoryChecksRun);
        QFETCH(bool, leftOutSaid);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir dir(root.path());
        QVERIFY(dir.mkpath(QStringLiteral("scripts")) && dir.mkpath(QStringLiteral("bin")));
        const QString script = dir.filePath(QStringLiteral("scripts/test.sh"));
        QVERIFY(QFile::copy(QStringLiteral(KELM_SCRIPTS_DIR "/test.sh"), script));
        QVERIFY(writeScript(dir.filePath(QStringLiteral("scripts/deps.sh")), "exit 0\n"));
        QVERIFY(writeScript(dir.filePath(QStringLiteral("scripts/build.sh")), "mkdir -p \"$1\"\n"));
        // The marker's name is relative, so it lands in the folder the stub runs from; the check
        // below looks for it in root.
        QVERIFY(writeScript(dir.filePath(QStringLiteral("scripts/test-sanitized.sh")), "touch memory-checks-ran\n"));
        QVERIFY(writeScript(dir.filePath(QStringLiteral("bin/ctest")), "exit \"$FAKE_CTEST_STATUS\"\n"));

        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // In front, so the stub is found before an installed ctest, while bash and the basic tools
        // still come from the rest.
        env.insert(QStringLiteral("PATH"), dir.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value("PATH"));
        env.insert(QStringLiteral("FAKE_CTEST_STATUS"), QString::number(ctestStatus));
        env.insert(QStringLiteral("KELM_SANITIZED"), sanitized);
        // Values set by whoever runs this test would otherwise reach the script and change the
        // outcome of a row.
        env.remove(QStringLiteral("KELM_SANITIZE"));
        env.remove(QStringLiteral("KELM_TEST_BUILD_DIR"));
        run.setProcessEnvironment(env);
        run.setWorkingDirectory(root.path());
        run.start(QStringLiteral("bash"), QStringList{script} + arguments);
        QVERIFY(run.waitForFinished(30000));
        const QString said = QString::fromUtf8(run.readAllStandardError());
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        // The status has to come through unchanged: 8 from the stub means 8 from the script.
        QCOMPARE(run.exitCode(), ctestStatus);
        QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("memory-checks-ran"))), memoryChecksRun);
        QCOMPARE(said.contains(QStringLiteral("Tests failed: the memory checks (scripts/test-sanitized.sh) were left out.")),
                 leftOutSaid);
    }
};

QTEST_GUILESS_MAIN(TestTestScript)
#include "tst_testscript.moc"
