/*
 * Opens the results page of the main window on a real X server and checks search, paging text and
 * row selection against a seeded database. The one test slot runs twice: the outer process starts
 * the test again through XvfbRun, and the inner process drives the widgets. The screenshot file
 * links the two, as the inner run saves it near its end and the outer run loads it to check its
 * size.
 */
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/ResultsPageSeed.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/SearchWait.h"
#include "support/ui/XvfbRun.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/results/widgets/u_DbTestResults.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Kept with the build as an artefact of the run.
QString screenshotPath()
{
    return TestScreenshots::path(QStringLiteral("u_DbTestResults.png"));
}

} // namespace

// The test results page in the main window on a real X server (Xvfb): the
// meter results of a seeded database, searched and one row selected.
class TestDbTestResultsXvfb : public QObject
{
    Q_OBJECT

private slots:
    void meterResults()
    {
        if (!XvfbRun::isInner()) {
            // A picture left by an earlier run would satisfy the checks below even if this run
            // saved none.
            QFile::remove(screenshotPath());
            const XvfbRun::Outcome run = XvfbRun::runSelf("meterResults");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            const QImage shot(screenshotPath());
            QVERIFY(!shot.isNull());
            // The inner run asks for 1280 by 900; any size from 1024 by 700 up passes.
            QVERIFY(shot.width() >= 1024 && shot.height() >= 700);
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        // writableLocation only names a directory, so it has to exist before the database file is
        // created in it.
        QVERIFY(QDir().mkpath(data));
        ResultsPageSeed seed;
        QVERIFY(seed.fill(QDir(data).filePath(QStringLiteral("kelm.db"))));
        u_DbTestResults::registerPage();
        ScriptedPromptService prompts;

        auto* window = new u_MainWindow;
        KelmPreferences prefs;
        prefs.supportedDevices = {0, 1, 2, 3, 4, 5};
        prefs.unsupportedDevices.clear();
        window->preferencesUpdated(prefs);
        window->resize(1280, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* page = qobject_cast<u_DbTestResults*>(window->jumpToPage(QStringLiteral("u_DbTestResults")));
        QVERIFY(page && page->isVisible());

        auto* combo = page->findChild<QComboBox*>(QStringLiteral("cmbItem"));
        combo->setCurrentText(QStringLiteral("Meters"));
        QVERIFY(waitForSearches());
        QCOMPARE(page->table()->rowCount(), 7);
        // The filter narrows the seven meter rows to two, which fit on one page.
        QTest::keyClicks(page->findChild<QLineEdit*>(QStringLiteral("txtSearch")), QStringLiteral("M-"));
        QVERIFY(waitForSearches());
        QCOMPARE(page->table()->rowCount(), 2);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblPageInfo"))->text(), QStringLiteral("of 1"));
        QTableWidgetItem* first = page->table()->item(0, 0);
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the table itself.
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          page->table()->visualItemRect(first).center());
        QCOMPARE(page->table()->selectedRanges().size(), 1);

        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath()).path()));
        // Keeps the event loop running for 100 ms so that pending repaints can happen before the
        // grab.
        QTest::qWait(100);
        QVERIFY(window->grab().toImage().save(screenshotPath()));
        QVERIFY(prompts.questions().isEmpty());
        delete window;
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestDbTestResultsXvfb)
#include "tst_dbtestresults_xvfb.moc"
