#include "app/KelmCore.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeFennick.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/TextFit.h"
#include "support/ui/XvfbRun.h"
#include "ui/shell/FontSubstitutions.h"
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

const QString comparatorAddress = LoopbackClaim::claim(QStringLiteral("127.122.1.1"));

// The smallest screen the program is made for.
const QSize screen(1280, 800);

} // namespace

// The Fennick page on a real X server (Xvfb) with the real core and a fake
// current comparator: the program starts itself again on Xvfb, where
// the core finds the comparator, the page follows it and leaves a screenshot.
class TestFennickTestingXvfb : public QObject
{
    Q_OBJECT

private slots:
    void comparatorOnPage()
    {
        MainWindowFixture fx(QStringLiteral("u_FennickTesting"), QStringLiteral("1600x1024x24"), QSize(1024, 700));
        if (!XvfbRun::isInner()) {
            fx.runUnderXvfb("comparatorOnPage");
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FontSubstitutions::install();
        FakeInstrument::installTestSuffix();
        u_FennickTesting::registerPage();
        ScriptedPromptService prompts;

        // The comparator answers from a thread of its own while this one paints.
        FakeOnThread<FakeFennick> comparator(comparatorAddress);
        QVERIFY(comparator.call([](FakeFennick& c) {
            c.setStatusValue("holdAndMeasureMode", "hamHolding");
            c.setStatusValue("ombrelSummaryAvg",
                             QJsonObject{{"rmsRef", 5.0}, {"rmsTutComputed", 4.99875}, {"rcfComputed", 1.00025},
                                         {"phaseTutComputed", 0.0125}, {"accClassComputed", 0.3}});
            c.answerScan();
            return c.start();
        }));

        QVERIFY(fx.startLoggedIn(screen));
        u_MainWindow* window = fx.window;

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

        // On the smallest screen the page keeps the window's size and shows
        // its texts whole (the screenshot is of this state), in its
        // engineering view too.
        const auto fits = [&](const char* state) {
            const QStringList misfits = TextFit::misfits(window, screen);
            if (!misfits.isEmpty())
                qWarning().noquote() << state << misfits.join(QLatin1Char('\n'));
            return misfits.isEmpty();
        };
        QVERIFY(fits("main"));
        QVERIFY(fx.saveScreenshot(window));
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnEngineering")), Qt::LeftButton);
        QVERIFY(fits("engineering"));

        QVERIFY(fx.finish());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestFennickTestingXvfb)
#include "tst_fennicktesting_xvfb.moc"
