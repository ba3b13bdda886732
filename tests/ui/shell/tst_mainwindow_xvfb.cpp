#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "support/LoopbackClaim.h"
#include "support/TestScreenshots.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeVorel.h"
#include "support/ui/LoginScript.h"
#include "support/ui/TextFit.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/XvfbRun.h"
#include "ui/shell/FontSubstitutions.h"
#include "ui/shell/u_Login.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/u_ManualMeterTesting.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QThread>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTimer>
#include <QScopeGuard>
#include <QtTest>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <sys/types.h>

namespace {

// Kept with the build as an artefact of the run.
QString screenshotPath(const QString& name = QStringLiteral("u_MainWindow"))
{
    return TestScreenshots::path(name + QStringLiteral(".png"));
}

QString rectText(const QRect& r)
{
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Waits, without running the event loop, until the X server has the window
// at `size`: what the window manager made of the window's request.
bool serverHasSize(WId window, const QSize& size, int timeoutMs)
{
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    bool reached = false;
    QElapsedTimer clock;
    clock.start();
    while (!xcb_connection_has_error(x) && !reached && clock.elapsed() < timeoutMs) {
        if (xcb_get_geometry_reply_t* geometry =
                xcb_get_geometry_reply(x, xcb_get_geometry(x, static_cast<xcb_window_t>(window)), nullptr)) {
            reached = geometry->width == size.width() && geometry->height == size.height();
            free(geometry);
        }
        if (!reached)
            QThread::msleep(5);
    }
    xcb_disconnect(x);
    return reached;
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

    void opensInsideTheScreenUnderAWindowManager_data()
    {
        QTest::addColumn<bool>("programFonts");
        // Manual Test wider than the screen: the window as wide as the room.
        QTest::newRow("default fonts") << false;
        // As the program shows it: narrower than the screen, taller than
        // the room.
        QTest::newRow("the program's fonts") << true;
    }

    // Under a window manager (openbox) on the smallest screen the window
    // opens inside the screen's available area, its frame included, as wide
    // as its form; Manual Test with a board, the page that asks for the most
    // room, keeps it there.
    void opensInsideTheScreenUnderAWindowManager()
    {
        QFETCH(bool, programFonts);
        const QString shot = screenshotPath(programFonts ? QStringLiteral("u_MainWindow-window-manager")
                                                         : QStringLiteral("u_MainWindow-window-manager-default-fonts"));
        if (!XvfbRun::isInner()) {
            if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
                QSKIP("openbox is not installed");
            QFile::remove(shot);
            const QByteArray function =
                QByteArrayLiteral("opensInsideTheScreenUnderAWindowManager:") + QTest::currentDataTag();
            const XvfbRun::Outcome run = XvfbRun::runSelf(function.constData(), QStringLiteral("1280x800x24"));
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            QVERIFY(!QImage(shot).isNull());
            return;
        }
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        if (programFonts)
            FontSubstitutions::install();
        // It places a new window that asks for no place of its own at
        // (40, 40), as a cascading manager places a second window.
        QTemporaryDir config;
        QVERIFY(config.isValid());
        QFile rc(config.filePath(QStringLiteral("rc.xml")));
        QVERIFY(rc.open(QIODevice::WriteOnly));
        rc.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<openbox_config xmlns=\"http://openbox.org/3.4/rc\"><applications>"
                 "<application class=\"*\" type=\"normal\">"
                 "<position force=\"no\"><x>40</x><y>40</y></position>"
                 "</application></applications></openbox_config>\n");
        rc.close();
        QProcess manager;
        manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        manager.start(QStringLiteral("openbox"),
                      {QStringLiteral("--sm-disable"), QStringLiteral("--config-file"), rc.fileName()});
        QVERIFY(manager.waitForStarted(10000));
        const auto stopManager = qScopeGuard([&manager] {
            ::kill(static_cast<pid_t>(manager.processId()), SIGCONT);
            manager.terminate();
            if (!manager.waitForFinished(5000))
                manager.kill();
            manager.waitForFinished(5000);
        });
        // The manager is there once it frames a window mapped anew.
        const auto framed = [] {
            QWidget probe;
            probe.resize(200, 100);
            probe.show();
            return QTest::qWaitFor([&probe] { return probe.frameGeometry() != probe.geometry(); }, 1000);
        };
        bool managed = false;
        for (int i = 0; i < 20 && !managed; ++i)
            managed = framed();
        QVERIFY(managed);

        FakeInstrument::installTestSuffix();
        registerKelmCoreMetaTypes();
        ScriptedPromptService prompts;
        auto* window = new u_MainWindow;
        KelmCore* core = new KelmCore;
        wireCoreToMainWindow(core, window);
        connect(core, &ThreadedWorker::initialized, window, &u_MainWindow::initialize);
        QTimer poll;
        connect(&poll, &QTimer::timeout, &poll, [] { LoginScript::logInShown(); });
        poll.start(20);
        core->startWorker(false);
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 60000);
        poll.stop();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect available = window->screen()->availableGeometry();
        // Once the manager has framed and placed it.
        QTRY_VERIFY_WITH_TIMEOUT(window->frameGeometry() != window->geometry(), 10000);
        TextFit::settle(window);
        QVERIFY2(available.contains(window->frameGeometry()),
                 qPrintable(rectText(window->frameGeometry()) + QStringLiteral(" in ") + rectText(available)));
        QCOMPARE(window->width(), 1100);
        // Where the window asked to be: in the middle.
        const int offCentre = window->frameGeometry().center().x() - available.center().x();
        QVERIFY2(qAbs(offCentre) <= 1, qPrintable(rectText(window->frameGeometry())));

        const QString boardAddress = LoopbackClaim::claim(QStringLiteral("127.73.9.2"));
        FakeOnThread<FakeVorel> board(boardAddress);
        QVERIFY(board.call([](FakeVorel& fake) { return fake.start(); }));
        emit window->beginDeviceScan(QVector<QString>{boardAddress});
        QTRY_VERIFY_WITH_TIMEOUT(!window->getLastStatus().vorelDevices.isEmpty(), 30000);
        // Opened from the side bar, as a user does: its Vorel entries unfold.
        u_ManualMeterTesting::registerPage();
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btnVorelTesting")), Qt::LeftButton);
        auto* entry = window->findChild<QPushButton*>(QStringLiteral("btnManualMeterTesting"));
        QTRY_VERIFY(entry->isVisible());
        QTest::mouseClick(entry, Qt::LeftButton);
        // The manager answers the page's growth while the window is busy,
        // as the program is while it makes the page, and (stopped) holds
        // back what the fit then asks until the window has read that late
        // answer.
        const QSize grown = window->size();
        QCursor::pos(); // asks the X server, which takes the window's requests first
        QVERIFY2(serverHasSize(window->winId(), grown, 10000),
                 qPrintable(QStringLiteral("%1x%2").arg(grown.width()).arg(grown.height())));
        ::kill(static_cast<pid_t>(manager.processId()), SIGSTOP);
        QCoreApplication::sendPostedEvents();
        QVERIFY(window->size() != grown);
        QTRY_COMPARE(window->size(), grown);
        QCoreApplication::sendPostedEvents(); // what the window does with the late answer
        ::kill(static_cast<pid_t>(manager.processId()), SIGCONT);
        QTRY_VERIFY(window->findChild<u_ManualMeterTesting*>() && window->findChild<u_ManualMeterTesting*>()->isVisible());
        auto* manual = window->findChild<u_ManualMeterTesting*>();
        manual->setSelectedDevice(window->getLastStatus().vorelDevices.firstKey());
        QTRY_VERIFY_WITH_TIMEOUT(window->getLastStatus().vorelDevices.first().isConnected, 30000);
        TextFit::settle(window);
        // Once the manager has done what the window asked.
        QTRY_VERIFY2(available.contains(window->frameGeometry()),
                     qPrintable(QStringLiteral("Manual Test: ") + rectText(window->frameGeometry())
                                + QStringLiteral(" in ") + rectText(available)));
        qInfo().noquote() << "Manual Test's frame" << rectText(window->frameGeometry()) << "in" << rectText(available);
        QVERIFY(window->grab().save(shot));

        QVERIFY(KelmCore::shutDownAndWait(core, 15000));
        delete window;
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestMainWindowXvfb)
#include "tst_mainwindow_xvfb.moc"
