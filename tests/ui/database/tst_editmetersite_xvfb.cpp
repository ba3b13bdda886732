/*
 * Walks the meter-site editor through its pages under a real window system and checks that a
 * usable picture comes out of each. One slot plays two parts. The outer process launches the same
 * slot again and judges the pictures; the inner one creates the database, types, clicks and saves
 * them. Apart from the run's outcome, the two meet only in the picture files, whose names both
 * derive from the same page list.
 */
#include "database/DatabaseHandle.h"
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/XvfbRun.h"
#include "ui/database/u_EditMeterSitePopup.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Kept with the build as an artefact of the run.
QString screenshotPath(const QString& page)
{
    return TestScreenshots::path(QStringLiteral("u_EditMeterSitePopup-%1.png").arg(page));
}

// The order counts: entry i names the picture taken after entry i of the button list in the test
// has been clicked, so a new page needs its button at the same position there.
const QStringList pages{QStringLiteral("site"), QStringLiteral("meter"), QStringLiteral("ct"), QStringLiteral("vt")};

} // namespace

// The meter-site editor on a real X server (Xvfb): the test program starts
// itself again on Xvfb, where the editor opens a new site, shows each
// page with the mouse and leaves a screenshot of each.
class TestEditMeterSiteXvfb : public QObject
{
    Q_OBJECT

private slots:
    void screenshotOfEachPage()
    {
        if (!XvfbRun::isInner()) {
            // Pictures from an earlier run go first, or the checks below could pass on old files.
            for (const QString& page : pages)
                QFile::remove(screenshotPath(page));
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshotOfEachPage", QStringLiteral("1600x1024x24"));
            // This comes before the comparison with Passed, which would turn a machine without
            // Xvfb into a failure instead of a skip.
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            for (const QString& page : pages) {
                const QImage shot(screenshotPath(page));
                // QImage is null for a missing file as well as for an unreadable one, so one check
                // covers both.
                QVERIFY2(!shot.isNull(), qPrintable(page));
                QVERIFY(shot.width() >= 800 && shot.height() >= 400);
            }
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QString dbPath =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kelm.db"));
        // SQLite creates a database file but not its folder, so the folder has to be there first.
        QVERIFY(QDir().mkpath(QFileInfo(dbPath).path()));
        QCOMPARE(DatabaseHandle(dbPath).initDatabase().errorCode, 0);
        ScriptedPromptService prompts;

        u_EditMeterSitePopup editor(KelmPreferences(), QString(), nullptr);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("txtSiteID")), QStringLiteral("ST-1"));
        QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("txtSiteName")), QStringLiteral("North yard"));
        const QStringList buttons{QStringLiteral("btnSiteInfo"), QStringLiteral("btnMeterInfo"),
                                  QStringLiteral("btnCtInfo"), QStringLiteral("btnVtInfo")};
        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath(pages.first())).path()));
        for (int i = 0; i < pages.size(); ++i) {
            auto* button = editor.findChild<QPushButton*>(buttons.at(i));
            QTest::mouseClick(button, Qt::LeftButton);
            // The selected style shows that the click reached the button before its page is
            // pictured.
            QCOMPARE(button->styleSheet(), QStringLiteral("sideButtonSelected"));
            // Runs the event loop for a moment, so that pending layout and paint events are
            // handled before the grab.
            QTest::qWait(50);
            QVERIFY(editor.grab().toImage().save(screenshotPath(pages.at(i))));
        }
        QVERIFY(prompts.questions().isEmpty());
    }
};

// The class with Q_OBJECT sits in a .cpp file, so its moc output has to be included after it.
KELM_TEST_MAIN_IMPL(QApplication, TestEditMeterSiteXvfb)
#include "tst_editmetersite_xvfb.moc"
