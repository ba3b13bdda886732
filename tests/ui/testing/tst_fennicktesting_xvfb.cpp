#include "app/KelmCore.h"
#include "app/KelmCoreWiring.h"
#include "support/TestMain.h"
#include "support/instrument/FakeFennick.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/XvfbRun.h"
#include "ui/shell/u_Login.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/u_FennickTesting.h"

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

// Kept with the build as an artefact of the run.
QString screenshotPath()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots/u_FennickTesting.png"));
}

const QString comparatorAddress = QStringLiteral("127.122.1.1");

void logIn()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* login = qobject_cast<u_Login*>(w);
        if (!login || !login->isVisible())
            continue;
        auto* name = login->findChild<QLineEdit*>(QStringLiteral("txtUserName"));
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Delete);
        QTest::keyClicks(name, QStringLiteral("Ann Lee"));
        QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("btnLogin")), Qt::LeftButton);
    }
}

} // namespace

// The Fennick page on a real X server (Xvfb) with the real core and a fake
// current comparator: the program starts itself again under xvfb-run, where
// the core finds the comparator, the page follows it and leaves a screenshot.
class TestFennickTestingXvfb : public QObject
{
    Q_OBJECT

private slots:
    void comparatorOnPage()
    {
        if (!XvfbRun::isInner()) {
            QFile::remove(screenshotPath());
            const XvfbRun::Outcome run = XvfbRun::runSelf("comparatorOnPage", QStringLiteral("1600x1024x24"));
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("xvfb-run is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            const QImage shot(screenshotPath());
            QVERIFY(!shot.isNull());
            QVERIFY(shot.width() >= 1024 && shot.height() >= 700);
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FakeInstrument::installTestSuffix();
        registerKelmCoreMetaTypes();
        u_FennickTesting::registerPage();
        ScriptedPromptService prompts;

        FakeFennick comparator(comparatorAddress);
        comparator.setStatusValue("holdAndMeasureMode", "hamHolding");
        comparator.setStatusValue("ombrelSummaryAvg",
                                  QJsonObject{{"rmsRef", 5.0}, {"rmsTutComputed", 4.99875}, {"rcfComputed", 1.00025},
                                              {"phaseTutComputed", 0.0125}, {"accClassComputed", 0.3}});
        comparator.answerScan();
        QVERIFY(comparator.start());

        auto* window = new u_MainWindow;
        KelmCore* core = new KelmCore;
        wireCoreToMainWindow(core, window);
        connect(core, &ThreadedWorker::initialized, window, &u_MainWindow::initialize);
        QTimer poll;
        connect(&poll, &QTimer::timeout, &poll, &logIn);
        poll.start(20);
        core->startWorker(false);
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 60000);
        poll.stop();
        window->resize(1600, 1000);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        emit window->beginDeviceScan({comparatorAddress});
        DeviceId id;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&]() {
                for (const FennickDeviceInfo& info : window->getLastStatus().fennickDevices) {
                    if (info.isConnected && info.id.deviceIp == comparatorAddress) {
                        id = info.id;
                        return true;
                    }
                }
                return false;
            }(),
            60000);

        auto* page = qobject_cast<u_FennickTesting*>(window->jumpToPage(QStringLiteral("u_FennickTesting")));
        QVERIFY(page && page->isVisible());
        QVERIFY(QMetaObject::invokeMethod(page, "setSelectedDevice", Q_ARG(DeviceId, id)));
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblDevSerial"))->text(), id.deviceSerial);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblXfrmType"))->text(), QStringLiteral("Current Comparator"));
        QTRY_COMPARE(page->findChild<QLabel*>(QStringLiteral("lblHAMMode"))->text(), QStringLiteral("HOLDING DATA"));
        QTRY_COMPARE(page->findChild<QLabel*>(QStringLiteral("lblRCF"))->text(), QStringLiteral("1.0002500"));
        QCOMPARE(page->findChild<QDoubleSpinBox*>(QStringLiteral("spnRef"))->value(), 5.0);
        QVERIFY(prompts.questions().isEmpty());

        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath()).path()));
        QTest::qWait(200);
        const QImage shot = window->grab().toImage();
        QVERIFY(shot.save(screenshotPath()));

        QVERIFY(KelmCore::shutDownAndWait(core, 15000));
        delete window;
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestFennickTestingXvfb)
#include "tst_fennicktesting_xvfb.moc"
