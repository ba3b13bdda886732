/*
 * Starts a child program, ends it by a signal or a crash, and judges the result from its output,
 * its log file and its exit status. A separate process is needed because the signals under test
 * end the process that gets them. startChild() passes the mode and a temporary log folder, and
 * logOf() reads the log back once the child has finished. Termination signals must lead to a
 * normal exit, crashes to death by the signal itself.
 */
#include "support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

// The child's single log file.
QByteArray logOf(const QString& dir)
{
    const QStringList files = QDir(dir).entryList({QStringLiteral("Log_*.log")}, QDir::Files);
    // A wrong number of files gives a text instead of a log, so the caller's check fails and
    // prints the reason.
    if (files.size() != 1)
        return QByteArray("<expected one log file, found ") + QByteArray::number(files.size()) + ">";
    QFile f(QDir(dir).filePath(files.first()));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Returns without waiting, so callers check waitForStarted() themselves.
void startChild(QProcess& child, const QString& mode, const QString& logDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child ends through exit(): a leak report would change its status.
    env.insert(QStringLiteral("ASAN_OPTIONS"),
               env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(KELM_SIGACTION_CHILD), {mode, logDir});
}

} // namespace

class TestSigActionListener : public QObject
{
    Q_OBJECT

private slots:
    // The signal reaches the main thread's event loop: the line is logged,
    // the object of the main thread is deleted there, the one of the other
    // thread in its own thread before the process exits with the number.
    void terminationSignal_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void terminationSignal()
    {
        QFETCH(int, signalNumber);
        // Declared before the child and so destroyed after it: when a check fails early, ~QProcess
        // ends the process before the folder is removed.
        QTemporaryDir logDir;
        QProcess child;
        startChild(child, QStringLiteral("term"), logDir.path());
        QVERIFY(child.waitForStarted(5000));

        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        // READY may arrive in pieces, so the collected output is searched each time. The signal is
        // sent only after it was seen.
        while (!out.contains("READY\n") && clock.elapsed() < 8000) {
            child.waitForReadyRead(100);
            out += child.readAllStandardOutput();
        }
        QVERIFY2(out.contains("READY\n"), child.readAllStandardError().constData());
        QCOMPARE(::kill(static_cast<pid_t>(child.processId()), signalNumber), 0);
        QVERIFY(child.waitForFinished(5000));
        // Appended to the earlier output, so that the positions compared below refer to one
        // stream.
        out += child.readAllStandardOutput();
        const QByteArray err = child.readAllStandardError();

        // QProcess would report CrashExit here if the signal had killed the child directly.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), signalNumber);

        // Destroyed earlier: reported once, before the listener ran.
        QCOMPARE(out.count("destroyed early"), 1);
        QVERIFY(out.indexOf("destroyed early") < out.indexOf("READY"));
        const int logged = out.indexOf("SigActionListener - SIG:");
        QVERIFY2(logged > 0, out.constData());
        // A missing text has index -1, so this one comparison proves both that the line is there
        // and that it follows the log line.
        QVERIFY2(out.indexOf("destroyed local in KELM\n") > logged, out.constData());
        QVERIFY2(out.indexOf("destroyed worker in KelmCore\n") > logged, (out + err).constData());

        const QByteArray log = logOf(logDir.path());
        // The multiline option lets ^ and $ match at single lines of the log. The thread name is
        // followed by twelve padding spaces, then by the space before the colon.
        const QRegularExpression line(
            QStringLiteral("^Critical \\S+ \\S+ KELM {12} : SigActionListener - SIG: %1 Thread:  "
                           "QThread\\(0x[0-9a-f]+, name = \"KELM\"\\)$")
                .arg(signalNumber),
            QRegularExpression::MultilineOption);
        QVERIFY2(line.match(QString::fromUtf8(log)).hasMatch(), log.constData());
    }

    // A crash writes the fixed line to standard error and the log file and
    // then takes the default action.
    void crashSignal_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("raise SIGSEGV") << "raise-segv" << int(SIGSEGV);
        QTest::newRow("abort") << "abort" << int(SIGABRT);
        QTest::newRow("invalid access") << "bad-access" << int(SIGSEGV);
    }

    void crashSignal()
    {
        QFETCH(QString, how);
        QFETCH(int, signalNumber);
        QTemporaryDir logDir;
        QProcess child;
        startChild(child, how, logDir.path());
        QVERIFY(child.waitForStarted(5000));
        // No READY handshake here: the child brings about its own end.
        QVERIFY(child.waitForFinished(8000));
        const QByteArray err = child.readAllStandardError();

        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        // After a crash QProcess on Unix gives the signal number as exit code, so this shows which
        // signal ended the child.
        QCOMPARE(child.exitCode(), signalNumber);
        const QByteArray fixed = "SigActionListener - SIG: " + QByteArray::number(signalNumber)
                                 + " - fatal signal, process ends\n";
        QVERIFY2(err.contains(fixed), err.constData());
        // A second copy would mean that the handler was entered again before the process ended.
        QCOMPARE(err.count(fixed), 1);
        // endsWith() also proves that nothing was logged after the fixed line.
        QVERIFY2(logOf(logDir.path()).endsWith(fixed), logOf(logDir.path()).constData());
    }
};

KELM_TEST_GUILESS_MAIN(TestSigActionListener)
#include "tst_sigactionlistener.moc"
