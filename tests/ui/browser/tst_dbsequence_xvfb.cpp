/*
 * Takes a screenshot of the sequences page under Xvfb and checks that a picture of sensible size
 * came out. The single test runs in two roles: the outer run starts the same program again under
 * Xvfb and waits for its outcome, while the inner run fills a database, opens the window and saves
 * the picture. The two meet only in that outcome and in the file at screenshotPath().
 */
#include "SequencePageFixture.h"

#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/SearchWait.h"
#include "support/ui/XvfbRun.h"
#include "ui/database/browser/u_DbSequence.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QtTest>

namespace {

QString screenshotPath()
{
    return TestScreenshots::path(QStringLiteral("u_DbSequence.png"));
}

} // namespace

// The sequences page in the main window on a real X server: 25 Trennic
// sequences, the second page shown.
class TestDbSequenceXvfb : public QObject
{
    Q_OBJECT

private slots:
    void trennicSequences()
    {
        if (!XvfbRun::isInner()) {
            // Removes an earlier picture, so that a leftover cannot pass for the result of this
            // run.
            QFile::remove(screenshotPath());
            const XvfbRun::Outcome run = XvfbRun::runSelf("trennicSequences");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            const QImage shot(screenshotPath());
            QVERIFY(!shot.isNull());
            QVERIFY(shot.width() >= 1024 && shot.height() >= 700);
            return;
        }

        // Makes sure that the inner run really talks to an X server and did not fall back to
        // another platform plugin.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        SequencePageFixture fixture;
        QVERIFY(fixture.makeTemplate());
        QVERIFY(fixture.reset());
        {
            // The inner scope closes this handle before the window is opened.
            DatabaseHandle db(SequencePageFixture::kelmDbPath());
            // Gives the sequences one to four setups in turn. At the 20 records per page set
            // below, 25 sequences make two pages.
            for (int i = 0; i < 25; ++i)
                QCOMPARE(db.saveSequence(SequencePageFixture::trennicSequence(
                                             QStringLiteral("Meter shop %1").arg(i, 2, 10, QLatin1Char('0')), 1 + i % 4))
                             .errorCode,
                         0);
        }
        u_DbSequence::registerPage();
        ScriptedPromptService prompts;

        auto* window = new u_MainWindow;
        KelmPreferences prefs;
        prefs.supportedDevices = {2, 3, 5};
        prefs.unsupportedDevices.clear();
        prefs.maxNumOfRecordsPerPage = 20;
        window->preferencesUpdated(prefs);
        window->resize(1280, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* page = qobject_cast<u_DbSequence*>(window->jumpToPage(QStringLiteral("u_DbSequence")));
        QVERIFY(page && page->isVisible());
        page->findChild<QComboBox*>(QStringLiteral("cmbDevice"))->setCurrentText(QStringLiteral("Trennic"));
        QVERIFY(waitForSearches());
        QCOMPARE(page->table()->getNumRecords(), 25);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblPageInfo"))->text(), QStringLiteral("of 2"));

        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath()).path()));
        // Leaves the event loop time for outstanding repaints before the window is grabbed.
        QTest::qWait(100);
        QVERIFY(window->grab().toImage().save(screenshotPath()));
        QVERIFY(prompts.questions().isEmpty());
        // The window has no parent to delete it, and it goes here while the prompts and the
        // database fixture still exist.
        delete window;
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestDbSequenceXvfb)
#include "tst_dbsequence_xvfb.moc"
