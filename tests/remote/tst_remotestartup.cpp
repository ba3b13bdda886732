/*
 * Exercises RemoteStartup::run inside the test's own process, with a lambda as the body of the
 * run, and checks how a lock file limits the program to one instance. The tests share the path
 * from RemoteStartup::lockPath(), so a lock left held by one would change the result of the next.
 * RemotePrompt collects message boxes as text, which lets a test compare them or require that none
 * appeared.
 */
#include "remote/RemotePrompt.h"
#include "remote/ui/MainWindow.h"
#include "remote/ui/RemoteStartup.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QFile>
#include <QLockFile>

#include <sys/wait.h>
#include <unistd.h>

using namespace kelmremote;

class TestRemoteStartup : public QObject
{
    Q_OBJECT

private slots:
    void runsTheWindowUnderTheLock()
    {
        RemotePrompt prompt;
        bool windowShown = false;
        // The window is looked for from inside the callback, while the run is still going on. The
        // 7 only has to come back unchanged.
        const int result = RemoteStartup::run(*qApp, [&windowShown]() {
            for (QWidget* widget : QApplication::topLevelWidgets())
                windowShown |= qobject_cast<MainWindow*>(widget) && widget->isVisible();
            return 7;
        });
        QCOMPARE(result, 7);
        QVERIFY(windowShown);
        QVERIFY(prompt.boxes.isEmpty());
        // The lock is released at the end of the run.
        QLockFile again(RemoteStartup::lockPath());
        QVERIFY(again.tryLock(10));
    }

    void secondInstanceReportsAndReturnsZero()
    {
        // QLockFile unlocks in its destructor, so held has to stay in scope until run has
        // returned.
        QLockFile held(RemoteStartup::lockPath());
        QVERIFY(held.tryLock(10));
        RemotePrompt prompt;
        LogCapture log;
        bool ran = false;
        const int result = RemoteStartup::run(*qApp, [&ran]() {
            ran = true;
            return 7;
        });
        QCOMPARE(result, 0);
        QVERIFY(!ran);
        QCOMPARE(prompt.boxes,
                 QStringList{QStringLiteral("warning|Kelmremote Already Running|An instance of Kelmremote "
                                            "is already active.\nOnly one instance is allowed.")});
        QCOMPARE(log.count(QStringLiteral("Kelmremote launch aborted: another instance is already running.")), 1);
    }

    void staleLockDoesNotBlock()
    {
        const QString path = RemoteStartup::lockPath();
        QFile::remove(path);
        // A process that takes the lock and ends without releasing it.
        const pid_t child = fork();
        if (child == 0) {
            QLockFile lock(path);
            lock.tryLock(10);
            // _exit skips the destructors, so the lock file stays behind with the id of an ended
            // process.
            _exit(lock.isLocked() ? 0 : 1);
        }
        int status = 0;
        // Waiting also reaps the child; until then its process id still exists and the lock would
        // look live.
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QVERIFY(QFile::exists(path));

        RemotePrompt prompt;
        const int result = RemoteStartup::run(*qApp, []() { return 3; });
        QCOMPARE(result, 3);
        QVERIFY(prompt.boxes.isEmpty());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestRemoteStartup)
#include "tst_remotestartup.moc"
