/*
 * Shows the CSV import page inside the full main window on a virtual X server and keeps a picture
 * of each scenario. A test first runs as the outer process: it removes the old picture, has
 * XvfbRun run the same test again, then judges the outcome and the new picture. In that inner run,
 * told apart by isInner(), the test makes a database and a CSV file, drives the page through its
 * widgets and saves the picture. Both runs must work out the same picture path, since the file
 * links them.
 */
#include "SequencePageFixture.h"

#include "support/OtherWriterHold.h"
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/TextFit.h"
#include "support/ui/XvfbRun.h"
#include "ui/database/browser/ImportPreviewModel.h"
#include "ui/database/browser/u_DbImport.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>

#include <algorithm>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

namespace {

// Both runs of ctPreview() use this path: the outer one deletes and later loads the file, the
// inner one writes it.
QString screenshotPath()
{
    return TestScreenshots::path(QStringLiteral("u_DbImport.png"));
}

} // namespace

// The CSV import page in the main window on a real X server: a CT list
// previewed and ready to save.
class TestDbImportXvfb : public QObject
{
    Q_OBJECT

private slots:
    void ctPreview()
    {
        if (!XvfbRun::isInner()) {
            // Removing the old picture first means that the one loaded below was made by this run;
            // a leftover would hide an inner run that saved nothing.
            QFile::remove(screenshotPath());
            const XvfbRun::Outcome run = XvfbRun::runSelf("ctPreview");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            const QImage shot(screenshotPath());
            QVERIFY(!shot.isNull());
            // The inner run asks for 1280 x 900. The lower floor accepts a somewhat smaller window
            // but not a collapsed one.
            QVERIFY(shot.width() >= 1024 && shot.height() >= 700);
            return;
        }

        // On another platform plugin, such as offscreen, the picture would say nothing about
        // drawing under X.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        SequencePageFixture fixture;
        QVERIFY(fixture.makeTemplate());
        QVERIFY(fixture.reset());
        const QString csv = fixture.dir.filePath(QStringLiteral("cts.csv"));
        {
            // The block closes the file, so its bytes are on disk before the page reads it.
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("ctSerial,ctPriNoml,ctSecNoml,ctAccClass,ctBurdenClass,ctRatingFactor,ctMaxTestBurden,ctModel,"
                    "ctManufacturer,ctNotes,ctRetired\n");
            // Row 0 is CT-0 with primary 100, row 11 is CT-11 with 1200. The empty field is
            // ctNotes, which keeps eleven fields under the eleven headers.
            for (int i = 0; i < 12; ++i)
                f.write(QStringLiteral("CT-%1,%2,5,0.3,B-0.1,4,1,M1,Acme,,0\n").arg(i).arg(100 * (i + 1)).toLatin1());
        }
        u_DbImport::registerPage();
        ScriptedPromptService prompts;

        auto* window = new u_MainWindow;
        KelmPreferences prefs;
        prefs.supportedDevices = {0, 1, 2, 3};
        prefs.unsupportedDevices.clear();
        window->preferencesUpdated(prefs);
        window->resize(1280, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* page = qobject_cast<u_DbImport*>(window->jumpToPage(QStringLiteral("u_DbImport")));
        QVERIFY(page && page->isVisible());
        QTRY_VERIFY(!page->isSetUpPending()); // the set-up that follows new preferences
        page->findChild<QComboBox*>(QStringLiteral("cmbItemToImport"))->setCurrentText(QStringLiteral("Cts"));
        // The answer is queued before the click, because the click is what asks for the file.
        prompts.scriptValue(csv);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnSelectFileToImport")), Qt::LeftButton);
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(page->previewModel()->rowCount(), 12);
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("btnSave"))->isEnabled());

        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath()).path()));
        // Gives outstanding paint events time to run before the window is grabbed.
        QTest::qWait(100);
        QVERIFY(window->grab().toImage().save(screenshotPath()));
        // The window goes before the prompts and the fixture, which leave scope right after it.
        delete window;
    }

    // SAVE's Yes while another program holds kelm.db, on the smallest
    // screen: the wait shows in the window whole, readable on the page's
    // background, under the bar.
    void waitTextWhileHeld()
    {
        // A name of its own, so that this picture and ctPreview()'s do not overwrite each other.
        const QString shotPath = TestScreenshots::path(QStringLiteral("u_DbImport-waits.png"));
        if (!XvfbRun::isInner()) {
            QFile::remove(shotPath);
            const XvfbRun::Outcome run = XvfbRun::runSelf("waitTextWhileHeld", QStringLiteral("1280x800x24"));
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            QVERIFY(!QImage(shotPath).isNull());
            return;
        }
        SequencePageFixture fixture;
        QVERIFY(fixture.makeTemplate());
        QVERIFY(fixture.reset());
        const QString csv = fixture.dir.filePath(QStringLiteral("meters.csv"));
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("meterSerialNumber,meterForm\nM1,2S\nM2,2S\nM3,2S\n");
        }
        u_DbImport::registerPage();
        ScriptedPromptService prompts;
        auto* window = new u_MainWindow;
        // Declared after the fixture and the prompts, so the window is deleted before them, also
        // when a failed check or a skip returns early.
        const auto remove = qScopeGuard([window] { delete window; });
        KelmPreferences prefs;
        prefs.supportedDevices = {0, 1, 2, 3};
        prefs.unsupportedDevices.clear();
        window->preferencesUpdated(prefs);
        window->resize(1280, 760);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* page = qobject_cast<u_DbImport*>(window->jumpToPage(QStringLiteral("u_DbImport")));
        QVERIFY(page);
        QTRY_VERIFY(!page->isSetUpPending());
        page->findChild<QComboBox*>(QStringLiteral("cmbItemToImport"))->setCurrentText(QStringLiteral("Meters"));
        prompts.scriptValue(csv);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnSelectFileToImport")), Qt::LeftButton);
        QTRY_VERIFY(!page->isBusy());
        prompts.clear();

        // The lock is taken once the preview is ready, so the save is what has to wait and not the
        // reading of the file.
        OtherWriterHold other(SequencePageFixture::kelmDbPath(), "EXCLUSIVE");
        if (!other.holdNow())
            QSKIP("python3 with sqlite3 cannot hold the database here");
        prompts.scriptYes();
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
        auto* said = page->findChild<QLabel*>(QStringLiteral("lblImportWait"));
        QTRY_VERIFY(said->isVisible());
        // The layout settles before the grab and the measurements, so that both describe the same
        // state.
        TextFit::settle(window);
        QVERIFY(QDir().mkpath(QFileInfo(shotPath).path()));
        const QImage shot = window->grab().toImage();
        QVERIFY(shot.save(shotPath));

        // Whole inside the window, below the bar, and every line laid out.
        const QRect inWindow(said->mapTo(window, QPoint(0, 0)), said->size());
        // The label's rectangle in window coordinates must lie inside the window on all four
        // sides; a failure prints it as x,y width x height.
        QVERIFY2(window->rect().contains(inWindow), qPrintable(QStringLiteral("%1,%2 %3x%4")
                     .arg(inWindow.x()).arg(inWindow.y()).arg(inWindow.width()).arg(inWindow.height())));
        // For wrapped text, heightForWidth() is the height needed at the present width; a lower
        // label would lose its last line.
        QVERIFY(said->height() >= said->heightForWidth(said->width()));
        auto* bar = page->findChild<QProgressBar*>(QStringLiteral("barImport"));
        QVERIFY(bar->isVisible());
        // The point at the bar's own height is the first row below it, so the label may touch the
        // bar but not overlap it.
        QVERIFY(inWindow.top() >= bar->mapTo(window, QPoint(0, bar->height())).y());
        // The strip's other texts are whole (the wait's own ellipsis ends it,
        // which TextFit takes for a cut: it is measured above).
        QStringList cut = TextFit::cutTexts(page);
        // Drops every line except those about the bar and the cancel button. The space after each
        // name keeps longer names with the same beginning from matching.
        cut.erase(std::remove_if(cut.begin(), cut.end(),
                                 [](const QString& line) {
                                     return !line.startsWith(QLatin1String("barImport "))
                                            && !line.startsWith(QLatin1String("btnCancelImport "));
                                 }),
                  cut.end());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        // Its text's colour against the background it is drawn on.
        const QColor ink = said->palette().color(said->foregroundRole());
        // One pixel inside the label's corner, read from the grabbed picture, gives the background
        // as drawn, whatever the palette says.
        const QColor ground = shot.pixelColor(inWindow.topLeft() + QPoint(1, 1));
        // qGray() gives 0 to 255. Ink of 32 on a ground of 240 differs by 208 and passes; 128 on
        // 200 differs by 72 and fails.
        const int contrast = qAbs(qGray(ink.rgb()) - qGray(ground.rgb()));
        QVERIFY2(contrast > 100, qPrintable(QStringLiteral("%1 on %2").arg(ink.name(), ground.name())));
        other.finish();
        // The save gets up to 20 seconds to end after the lock goes, before the guard deletes the
        // window under it.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isBusy(), 20000);
    }
};

// A QApplication is needed because the tests build widgets. The moc include follows because the
// Q_OBJECT class is defined in this source file.
KELM_TEST_MAIN_IMPL(QApplication, TestDbImportXvfb)
#include "tst_dbimport_xvfb.moc"
