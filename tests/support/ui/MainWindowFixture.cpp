/*
 * Builds a main window and a core, wires them and waits in the test's event loop until the window
 * reaches the wanted state. startCore() waits for a status, startLoggedIn() for the window to show
 * after the login; both create a new pair, so a test calls one of them and then finish() to take
 * the pair down. runUnderXvfb() works in the outer process and judges the inner run by its outcome
 * and the screenshot it left.
 */
#include "support/TestScreenshots.h"
#include "support/ui/MainWindowFixture.h"

#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "support/ui/LoginScript.h"
#include "support/ui/XvfbRun.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

MainWindowFixture::MainWindowFixture(const QString& name, const QString& screen, const QSize& minShot)
    : name(name)
    , screen(screen)
    , minShot(minShot)
{
}

MainWindowFixture::~MainWindowFixture() = default;

QString MainWindowFixture::screenshotPath() const
{
    return TestScreenshots::path(QStringLiteral("%1.png").arg(name));
}

void MainWindowFixture::runUnderXvfb(const char* testFunction)
{
    // Without this, an image left by an earlier run could pass the checks below.
    QFile::remove(screenshotPath());
    const XvfbRun::Outcome run = XvfbRun::runSelf(testFunction, screen);
    if (run == XvfbRun::Outcome::NoXvfb)
        QSKIP("Xvfb is not installed");
    QCOMPARE(run, XvfbRun::Outcome::Passed);
    const QImage shot(screenshotPath());
    QVERIFY(!shot.isNull());
    // The default minShot is an invalid QSize of -1 by -1, so any image that loads passes.
    QVERIFY(shot.width() >= minShot.width() && shot.height() >= minShot.height());
}

void MainWindowFixture::createWindowAndCore()
{
    registerKelmCoreMetaTypes();
    window = new u_MainWindow;
    core = new KelmCore;
    if (slowStatusPeriodMs > 0)
        core->setSlowStatusPeriodMs(slowStatusPeriodMs);
    wireCoreToMainWindow(core, window);
}

bool MainWindowFixture::startCore(const std::function<void(KelmCore&)>& addDevices,
                                      const std::function<bool(const KelmStatus&)>& ready)
{
    createWindowAndCore();
    // The spy exists before the worker starts, so a quick start cannot be missed.
    QSignalSpy initialized(core, &ThreadedWorker::initialized);
    core->startWorker(false);
    if (!QTest::qVerify(initialized.wait(30000), "initialized.wait(30000)", "", __FILE__, __LINE__))
        return false;
    KelmCore* c = core;
    // Blocks until addDevices has run in the core's thread, which keeps the captured reference
    // valid; called from the core's own thread it would deadlock.
    QMetaObject::invokeMethod(
        core, [c, &addDevices]() { addDevices(*c); }, Qt::BlockingQueuedConnection);
    const bool shown = QTest::qWaitFor([this, &ready]() { return ready(window->getLastStatus()); }, 20000);
    return QTest::qVerify(shown, "ready(window->getLastStatus())", "", __FILE__, __LINE__);
}

bool MainWindowFixture::startLoggedIn(const QSize& size)
{
    createWindowAndCore();
    QObject::connect(core, &ThreadedWorker::initialized, window, &u_MainWindow::initialize);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, []() { LoginScript::logInShown(); });
    poll.start(20);
    core->startWorker(false);
    const bool shown = QTest::qWaitFor([this]() { return window->isVisible(); }, 60000);
    poll.stop();
    if (!QTest::qVerify(shown, "window->isVisible()", "", __FILE__, __LINE__))
        return false;
    openedFrame = window->frameGeometry();
    // `size` is the screen the window should fill: its frame, where a
    // window manager draws one, is part of it.
    const QRect client = window->geometry();
    const QRect frame = window->frameGeometry();
    // A frame of 1288 by 1054 round a client of 1280 by 1024 adds 8 by 30, so a size of 1280 by
    // 1024 makes the client 1272 by 994.
    window->resize(size - (frame.size() - client.size()));
    return QTest::qVerify(QTest::qWaitForWindowExposed(window), "qWaitForWindowExposed(window)", "", __FILE__,
                          __LINE__);
}

bool MainWindowFixture::saveScreenshot(QWidget* widget)
{
    if (!QDir().mkpath(QFileInfo(screenshotPath()).path()))
        return false;
    QTest::qWait(200);
    return widget->grab().toImage().save(screenshotPath());
}

bool MainWindowFixture::finish()
{
    if (!core)
        return true;
    // On a timeout both pointers stay set and the window is kept, as the core may still be using
    // it; a later call tries again.
    if (!KelmCore::shutDownAndWait(core, 15000))
        return false;
    core = nullptr;
    delete window;
    window = nullptr;
    return true;
}
