#include "app/KelmCore.h"
#include "support/TestMain.h"
#include "support/instrument/FakeFennick.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/XvfbRun.h"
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

const QString comparatorAddress = QStringLiteral("127.122.1.1");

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
        MainWindowFixture fx(QStringLiteral("u_FennickTesting"), QStringLiteral("1600x1024x24"), QSize(1024, 700));
        if (!XvfbRun::isInner()) {
            fx.runUnderXvfb("comparatorOnPage");
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FakeInstrument::installTestSuffix();
        u_FennickTesting::registerPage();
        ScriptedPromptService prompts;

        FakeFennick comparator(comparatorAddress);
        comparator.setStatusValue("holdAndMeasureMode", "hamHolding");
        comparator.setStatusValue("ombrelSummaryAvg",
                                  QJsonObject{{"rmsRef", 5.0}, {"rmsTutComputed", 4.99875}, {"rcfComputed", 1.00025},
                                              {"phaseTutComputed", 0.0125}, {"accClassComputed", 0.3}});
        comparator.answerScan();
        QVERIFY(comparator.start());

        QVERIFY(fx.startLoggedIn(QSize(1600, 1000)));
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

        QVERIFY(fx.saveScreenshot(window));

        QVERIFY(fx.finish());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestFennickTestingXvfb)
#include "tst_fennicktesting_xvfb.moc"
