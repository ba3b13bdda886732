/*
 * Takes a picture of both wizard pages in a run of this same test under Xvfb. The outer run
 * deletes old pictures, starts the inner run and then loads and measures what it saved. The inner
 * run shows the wizard, grabs the first page, clicks NEXT and grabs the second. The two runs share
 * only the picture files, so both must build the same paths.
 */
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/XvfbRun.h"
#include "ui/shell/FontSubstitutions.h"
#include "ui/wizards/u_EvseTestSetup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QtTest>

namespace {

// Kept with the build as an artefact of the run.
QString screenshotPath(const QString& page)
{
    return TestScreenshots::path(QStringLiteral("u_EvseTestSetup-%1.png").arg(page));
}

const QStringList pages{QStringLiteral("tests"), QStringLiteral("setup")};

} // namespace

// The EVSE wizard on a real X server (Xvfb): an ADV test in percent, so the
// set-up page shows every row; one screenshot per page.
class TestEvseTestSetupXvfb : public QObject
{
    Q_OBJECT

private slots:
    void screenshotOfEachPage()
    {
        if (!XvfbRun::isInner()) {
            // Without this, pictures from an earlier run could satisfy the checks below even if
            // the inner run saved none.
            for (const QString& page : pages)
                QFile::remove(screenshotPath(page));
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshotOfEachPage");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            for (const QString& page : pages) {
                const QImage shot(screenshotPath(page));
                QVERIFY2(!shot.isNull(), qPrintable(page));
                QCOMPARE(shot.size(), QSize(633, 273));
            }
            // The outer run ends here; everything below runs only inside Xvfb.
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FontSubstitutions::install();
        TestSetup adv;
        adv.testType = TestSetup::EvseSimulation;
        adv.evseSimTestName = QStringLiteral("ADV");
        adv.evseSimTargetCurrent = -40.0;
        adv.evseSimTargetSeconds = 5400.0;
        adv.evseSimTargetEnergy = 2500.0;
        u_EvseTestSetup wizard(adv, QStringLiteral("AC"), false, nullptr);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath(pages.first())).path()));

        // Gives the event loop time to finish painting before the grab.
        QTest::qWait(50);
        QVERIFY(wizard.grab().toImage().save(screenshotPath(pages.at(0))));
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("btnNext")), Qt::LeftButton);
        QCOMPARE(wizard.windowTitle(), QStringLiteral("Setup Advance Load Test"));
        QTest::qWait(50);
        QVERIFY(wizard.grab().toImage().save(screenshotPath(pages.at(1))));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestEvseTestSetupXvfb)
#include "tst_evsetestsetup_xvfb.moc"
