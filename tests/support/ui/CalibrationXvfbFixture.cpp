#include "support/ui/CalibrationXvfbFixture.h"

#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "support/ui/XvfbRun.h"
#include "ui/shell/u_MainWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

CalibrationXvfbFixture::CalibrationXvfbFixture(const QString& dialogName)
    : name(dialogName)
{
}

QString CalibrationXvfbFixture::screenshotPath() const
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots/%1.png").arg(name));
}

void CalibrationXvfbFixture::runUnderXvfb(const char* testFunction)
{
    QFile::remove(screenshotPath());
    const XvfbRun::Outcome run = XvfbRun::runSelf(testFunction);
    if (run == XvfbRun::Outcome::NoXvfb)
        QSKIP("xvfb-run is not installed");
    QCOMPARE(run, XvfbRun::Outcome::Passed);
    QVERIFY(!QImage(screenshotPath()).isNull());
}

bool CalibrationXvfbFixture::startCore(const std::function<void(KelmCore&)>& addDevices,
                                       const std::function<bool(const KelmStatus&)>& ready)
{
    registerKelmCoreMetaTypes();
    window = new u_MainWindow;
    core = new KelmCore;
    wireCoreToMainWindow(core, window);
    QSignalSpy initialized(core, &ThreadedWorker::initialized);
    core->startWorker(false);
    if (!QTest::qVerify(initialized.wait(30000), "initialized.wait(30000)", "", __FILE__, __LINE__))
        return false;
    KelmCore* c = core;
    QMetaObject::invokeMethod(
        core, [c, &addDevices]() { addDevices(*c); }, Qt::BlockingQueuedConnection);
    const bool shown = QTest::qWaitFor([this, &ready]() { return ready(window->getLastStatus()); }, 15000);
    return QTest::qVerify(shown, "ready(window->getLastStatus())", "", __FILE__, __LINE__);
}

KelmPreferences CalibrationXvfbFixture::prefs() const
{
    KelmPreferences p;
    p.userName = QStringLiteral("Ann Lee");
    p.exportPath = out.path();
    return p;
}

void CalibrationXvfbFixture::answerYes()
{
    QObject::connect(&answering, &QTimer::timeout, &answering, [this]() {
        while (prompts.answerPending(PromptAnswer::yes())) {
        }
    });
    answering.start(20);
}

bool CalibrationXvfbFixture::saveScreenshot(QWidget* dialog)
{
    return QDir().mkpath(QFileInfo(screenshotPath()).path()) && dialog->grab().toImage().save(screenshotPath());
}

bool CalibrationXvfbFixture::finish()
{
    if (!KelmCore::shutDownAndWait(core, 15000))
        return false;
    core = nullptr;
    delete window;
    window = nullptr;
    return true;
}
