/*
 * Checks the items page by running one test in two roles. The outer pass launches the test again
 * through XvfbRun and then judges the outcome and the image left on disk; the inner pass fills a
 * database, drives the real main window and saves that image. The two passes share the file at
 * screenshotPath(), so both must compute the same path.
 */
#include "ItemsFixture.h"
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/SearchWait.h"
#include "support/ui/XvfbRun.h"
#include "ui/database/browser/u_DbItems.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Kept with the build as an artefact of the run.
QString screenshotPath()
{
    return TestScreenshots::path(QStringLiteral("u_DbItems.png"));
}

} // namespace

// The items page in the main window on a real X server (Xvfb): the meters of
// a small database with tags in their cells and one row selected.
class TestDbItemsXvfb : public QObject
{
    Q_OBJECT

private slots:
    void taggedMeters()
    {
        if (!XvfbRun::isInner()) {
            // An image left by an earlier run would otherwise satisfy the checks below even if the
            // inner pass saved nothing.
            QFile::remove(screenshotPath());
            // The string has to stay equal to this slot's name.
            const XvfbRun::Outcome run = XvfbRun::runSelf("taggedMeters");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            const QImage shot(screenshotPath());
            QVERIFY(!shot.isNull());
            // The inner pass sizes the window to 1280 x 900, so these lower bounds leave some
            // slack.
            QVERIFY(shot.width() >= 1024 && shot.height() >= 700);
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(data));
        {
            // The block ends this handle's life before the window is created.
            DatabaseHandle db(QDir(data).filePath(QStringLiteral("kelm.db")));
            QCOMPARE(db.initDatabase().errorCode, 0);
            QVERIFY(itemsfixture::fill(db));
            // Three links from two tag names: M-1 gets two, X_Y gets one, and "north" is used
            // twice.
            QCOMPARE(db.addTagToItem(ItemTag::Meter, QStringLiteral("M-1"), QStringLiteral("north")).errorCode, 0);
            QCOMPARE(db.addTagToItem(ItemTag::Meter, QStringLiteral("M-1"), QStringLiteral("audit")).errorCode, 0);
            QCOMPARE(db.addTagToItem(ItemTag::Meter, QStringLiteral("X_Y"), QStringLiteral("north")).errorCode, 0);
        }
        u_DbItems::registerPage();
        ScriptedPromptService prompts;

        auto* window = new u_MainWindow;
        KelmPreferences prefs;
        prefs.supportedDevices = {0, 1, 2, 3, 4, 5};
        prefs.unsupportedDevices.clear();
        window->preferencesUpdated(prefs);
        window->resize(1280, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* page = qobject_cast<u_DbItems*>(window->jumpToPage(QStringLiteral("u_DbItems")));
        QVERIFY(page && page->isVisible());

        // On a combo box that isn't editable, text matching no entry leaves the selection
        // unchanged.
        page->findChild<QComboBox*>(QStringLiteral("cmbItem"))->setCurrentText(QStringLiteral("Meters"));
        QVERIFY(waitForSearches());
        QCOMPARE(page->table()->rowCount(), 6);
        QCOMPARE(page->findChild<QLabel*>(QStringLiteral("lblPageInfo"))->text(), QStringLiteral("of 1"));
        int tagged = 0;
        for (int r = 0; r < page->table()->rowCount(); ++r) {
            QWidget* cell = page->table()->cellWidget(r, 0);
            QVERIFY(cell);
            // The search is recursive, so nesting inside the cell doesn't matter. Links are
            // counted, not distinct names: 2 for M-1 plus 1 for X_Y gives 3.
            tagged += cell->findChildren<QGroupBox*>(QStringLiteral("grpTag")).size();
        }
        QCOMPARE(tagged, 3);
        QTableWidgetItem* first = page->table()->item(0, 1);
        // visualItemRect() answers in viewport coordinates, so the click goes to the viewport
        // rather than the table.
        QTest::mouseClick(page->table()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          page->table()->visualItemRect(first).center());
        QCOMPARE(page->table()->selectedRanges().size(), 1);

        // QImage::save() doesn't create missing directories.
        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath()).path()));
        // Keeps the event loop running so that pending repaints, such as the new selection, can
        // land before the grab.
        QTest::qWait(100);
        QVERIFY(window->grab().toImage().save(screenshotPath()));
        QVERIFY(prompts.questions().isEmpty());
        delete window;
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestDbItemsXvfb)
#include "tst_dbitems_xvfb.moc"
