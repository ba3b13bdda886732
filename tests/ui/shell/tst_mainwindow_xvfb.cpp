#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "support/LoopbackClaim.h"
#include "support/TestScreenshots.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/XvfbRun.h"
#include "ui/shell/u_Login.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

namespace {

// Kept with the build as an artefact of the run.
QString screenshotPath()
{
    return TestScreenshots::path(QStringLiteral("u_MainWindow.png"));
}

} // namespace

// The main window on a real X server (Xvfb): the test program starts itself
// again on Xvfb, where the window logs in, finds a fake test board
// and leaves a screenshot.
class TestMainWindowXvfb : public QObject
{
    Q_OBJECT

private slots:
    void screenshotAfterLogin()
    {
        if (!XvfbRun::isInner()) {
            QFile::remove(screenshotPath());
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshotAfterLogin");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            const QImage shot(screenshotPath());
            QVERIFY(!shot.isNull());
            QVERIFY(shot.width() >= 1024 && shot.height() >= 700);
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FakeInstrument::installTestSuffix();
        registerKelmCoreMetaTypes();
        ScriptedPromptService prompts;
        // The board answers from a thread of its own while this one paints.
        const QString boardAddress = LoopbackClaim::claim(QStringLiteral("127.73.9.1"));
        FakeOnThread<FakeVorel> board(boardAddress);
        QVERIFY(board.call([](FakeVorel& fake) { return fake.start(); }));

        auto* window = new u_MainWindow;
        KelmCore* core = new KelmCore;
        wireCoreToMainWindow(core, window);
        connect(core, &ThreadedWorker::initialized, window, &u_MainWindow::initialize);
        QTimer poll;
        connect(&poll, &QTimer::timeout, &poll, [&poll]() {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* login = qobject_cast<u_Login*>(w);
                if (!login || !login->isVisible())
                    continue;
                poll.stop();
                auto* name = login->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
                name->selectAll();
                QTest::keyClick(name, Qt::Key_Delete);
                QTest::keyClicks(name, QStringLiteral("Ann Lee"));
                QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("btnLogin")), Qt::LeftButton);
            }
        });
        poll.start(20);
        core->startWorker(false);

        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 60000);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // No resolution warning on this screen.
        QVERIFY(prompts.questions().isEmpty());
        emit window->beginDeviceScan(QVector<QString>{boardAddress});
        QTRY_VERIFY_WITH_TIMEOUT(!window->getLastStatus().vorelDevices.isEmpty(), 30000);
        QCOMPARE(window->getLastStatus().vorelDevices.firstKey().deviceIp, boardAddress);
        QTRY_COMPARE(window->getPreferences().userName, QStringLiteral("Ann Lee"));

        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath()).path()));
        const QImage shot = window->grab().toImage();
        QVERIFY(shot.save(screenshotPath()));

        QVERIFY(KelmCore::shutDownAndWait(core, 15000));
        delete window;
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestMainWindowXvfb)
#include "tst_mainwindow_xvfb.moc"
