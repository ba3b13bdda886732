/*
 * Puts three windows on an X server and saves a picture of each. The one test runs in two
 * processes: the outer one runs the same test again through XvfbRun, and the inner one opens the
 * windows and writes the files. Besides the outcome of that run, the files are all the outer
 * process gets to see, so it removes old ones first and loads the new ones afterwards.
 */
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/XvfbRun.h"
#include "ui/shell/PopupPromptService.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/DevicePrompt.h"
#include "ui/testing/u_MeterReadingsInput.h"
#include "ui/testing/u_SingleMeterTesting.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

// Kept with the build as artefacts of the run.
QString screenshotPath(const QString& name)
{
    return TestScreenshots::path(QStringLiteral("%1.png").arg(name));
}

// The inner run saves by index, 0 to 2, and the outer one checks by name, so a new picture needs
// an entry here and a save() call with its index.
const QStringList shots{QStringLiteral("u_SingleMeterTesting"), QStringLiteral("u_MeterReadingsInput"),
                        QStringLiteral("DevicePopup")};

// Returns false when the window is not exposed in time, the directory cannot be made or the file
// cannot be written.
bool save(QWidget* widget, const QString& name)
{
    if (!QTest::qWaitForWindowExposed(widget))
        return false;
    // Exposed does not yet mean fully laid out and painted; the wait lets pending events run
    // before the grab.
    QTest::qWait(100);
    return QDir().mkpath(QFileInfo(screenshotPath(name)).path()) && widget->grab().toImage().save(screenshotPath(name));
}

} // namespace

// The single meter testing page and the prompt popups of the manual page on
// a real X server (Xvfb), a screenshot each.
class TestSingleMeterTestingXvfb : public QObject
{
    Q_OBJECT

private slots:
    void formsOnScreen()
    {
        if (!XvfbRun::isInner()) {
            // A picture left by an earlier run would pass the checks below even if the inner run
            // had written nothing.
            for (const QString& name : shots)
                QFile::remove(screenshotPath(name));
            const XvfbRun::Outcome run = XvfbRun::runSelf("formsOnScreen");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            for (const QString& name : shots) {
                const QImage shot(screenshotPath(name));
                QVERIFY2(!shot.isNull(), qPrintable(name));
                QVERIFY(shot.width() >= 200 && shot.height() >= 100);
            }
            // The outer process ends here and opens no window itself.
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // The main window's own notices are answered here.
        ScriptedPromptService scripted;
        auto window = std::make_unique<u_MainWindow>();

        auto* page = new u_SingleMeterTesting(window.get());
        // A widget with a parent is normally embedded in it. The window flag makes the page
        // top-level, so it can be exposed although the main window is never shown.
        page->setWindowFlags(Qt::Window);
        page->show();
        QVERIFY(save(page, shots.at(0)));

        u_MeterReadingsInput readings(KelmPreferences(), nullptr);
        readings.show();
        QVERIFY(save(&readings, shots.at(1)));

        // The information popup of a board's prompt, as the program shows it.
        PopupPromptService popups;
        // The popup service is needed only for the prompt. It is destroyed before the scripted
        // one, so the scripted one is put back as the instance at the end.
        PromptService::setInstance(&popups);
        QWidget owner;
        owner.show();
        DevicePrompt prompt(
            &owner,
            []() {
                return DevicePrompt::Board{DeviceId(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"),
                                                    QStringLiteral("S1"), QStringLiteral("127.113.9.1")),
                                           DevicePromptRequest::fromWaitState(DevicePromptRequest::Family::Vorel, 3,
                                                                              QStringLiteral("Insert the <meter> & press OK"))};
            },
            [](const DeviceId&, const DevicePrompt::Answer&) {});
        QVERIFY(prompt.open(KelmPreferences()));
        QDialog* popup = prompt.popup();
        QVERIFY(popup);
        QVERIFY(popup->findChild<QLabel*>(QStringLiteral("lblMessage"))->text().contains(QStringLiteral("&lt;meter&gt;")));
        QVERIFY(save(popup, shots.at(2)));
        prompt.close();
        PromptService::setInstance(&scripted);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestSingleMeterTestingXvfb)
#include "tst_singlemetertesting_xvfb.moc"
