#include "VorelWizardDriver.h"

#include "instruments/tables/Service.h"
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/XvfbRun.h"
#include "ui/wizards/u_VorelTestSetup.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

using namespace VorelWizardDriver;

namespace {

// Kept with the build as an artefact of the run.
QString screenshotPath()
{
    return TestScreenshots::path(QStringLiteral("u_VorelTestSetup-advanced.png"));
}

} // namespace

// The Vorel wizard's advanced page on a real X server (Xvfb): the program
// starts itself again on Xvfb, where the wizard walks to the page,
// picks a library waveform and leaves a screenshot with the live graphs.
class TestVorelTestSetupXvfb : public QObject
{
    Q_OBJECT

private slots:
    void screenshotOfAdvancedPage()
    {
        if (!XvfbRun::isInner()) {
            QFile::remove(screenshotPath());
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshotOfAdvancedPage", QStringLiteral("1600x1024x24"));
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            const QImage shot(screenshotPath());
            QVERIFY(!shot.isNull());
            QVERIFY(shot.width() >= 800 && shot.height() >= 500);
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(seedDatabase());
        ScriptedPromptService prompts;
        u_VorelTestSetup wizard(newEditorTest(), getService("4-Wire, Wye"), false, KelmPreferences(), nullptr);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        next(&wizard);
        QVERIFY(choose(&wizard, "cmbLoadType", "ADV"));
        next(&wizard);
        QCOMPARE(page(&wizard), 2);
        QVERIFY(choose(&wizard, "cmbHarmIb", "Peaked_I.ansi"));
        QVERIFY(choose(&wizard, "cmbHarmVa", "lib volt"));
        type(&wizard, "spnPhaseIa", "30");
        QTest::qWait(200);
        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath()).path()));
        QVERIFY(wizard.grab().toImage().save(screenshotPath()));
        QVERIFY(prompts.questions().isEmpty());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestVorelTestSetupXvfb)
#include "tst_voreltestsetup_xvfb.moc"
