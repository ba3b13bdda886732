/*
 * Runs in two passes of one test executable. The outer pass deletes old images, starts the program
 * again through XvfbRun and then checks the images found on disk. The inner pass opens the popup
 * and the parameter editor on a freshly initialised database, clicks a table line and saves a grab
 * of each window. The passes meet only in the run's outcome and in the file paths built from the
 * shared list of shot names.
 */
#include "SequenceResultFixture.h"

#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/XvfbRun.h"
#include "ui/results/widgets/u_EditTestResultParams.h"
#include "ui/results/widgets/u_ViewSequenceResultPopup.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {

// Kept with the build as an artefact of the run.
QString screenshotPath(const QString& name)
{
    return TestScreenshots::path(QStringLiteral("%1.png").arg(name));
}

// The order counts: entry 0 is the popup, whose width is checked, and entry 1 is the parameter
// editor.
const QStringList shots{QStringLiteral("u_ViewSequenceResultPopup-site"), QStringLiteral("u_EditTestResultParams-meter")};

} // namespace

// The sequence result popup on a real X server (Xvfb): a meter-site result
// with a test line selected, and the parameter editor of that test.
class TestViewSequenceResultPopupXvfb : public QObject
{
    Q_OBJECT

private slots:
    void screenshots()
    {
        if (!XvfbRun::isInner()) {
            // An image left by an earlier run would otherwise satisfy the checks below even if the
            // inner pass saved nothing.
            for (const QString& shot : shots)
                QFile::remove(screenshotPath(shot));
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshots");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            for (const QString& shot : shots)
                QVERIFY2(!QImage(screenshotPath(shot)).isNull(), qPrintable(shot));
            // A null QImage has width 0, so this also fails if the file cannot be read.
            QVERIFY(QImage(screenshotPath(shots.first())).width() >= 800);
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        DatabaseHandle db(SequenceResultFixture::localDatabasePath());
        QCOMPARE(db.initDatabase().errorCode, 0);
        ScriptedPromptService prompts;
        KelmPreferences prefs;
        prefs.nomMeterSN = QStringLiteral("Meter Serial Number");
        prefs.nomSite = QStringLiteral("Site");
        const MeterStation station = SequenceResultFixture::station();
        const MeterStationSequenceResult visit = SequenceResultFixture::siteResult(station, QStringLiteral("TR-7281"));
        // QImage::save does not create directories, so the folder has to exist before the first
        // grab.
        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath(shots.first())).path()));

        u_ViewSequenceResultPopup popup(visit, station, prefs, nullptr);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        auto* table = popup.findChild<QTableWidget*>(QStringLiteral("tblTestResults"));
        // value(0) yields a null pointer on an empty list, which the next check reports instead of
        // crashing.
        QTableWidgetItem* line = table->findItems(QStringLiteral("2-1"), Qt::MatchExactly).value(0);
        QVERIFY(line);
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the table.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualItemRect(line).center());
        QVERIFY(popup.findChild<QPushButton*>(QStringLiteral("btnEdit"))->isVisible());
        // Lets the event loop handle pending repaints before the grab.
        QTest::qWait(50);
        QVERIFY(popup.grab().toImage().save(screenshotPath(shots.at(0))));

        u_EditTestResultParams editor(visit.meterSequenceResult.results.at(2), prefs, nullptr);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::qWait(50);
        QVERIFY(editor.grab().toImage().save(screenshotPath(shots.at(1))));
        QVERIFY(prompts.questions().isEmpty());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestViewSequenceResultPopupXvfb)
#include "tst_viewsequenceresultpopup_xvfb.moc"
