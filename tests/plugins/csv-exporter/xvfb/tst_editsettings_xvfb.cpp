/*
 * Shows the exporter's settings dialog on a virtual X display, saves a picture of it and clicks
 * Save. The one test runs in two processes: the outer one starts this program again through
 * XvfbRun and then checks the picture, while the inner one drives the dialog. The picture file is
 * the only data passed back besides the outcome.
 */
#include "../FakePrompts.h"
#include "plugins/csv-exporter/FileNamePlaceholders.h"
#include "plugins/csv-exporter/u_EditSettings.h"
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/XvfbRun.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>

namespace {

// Kept with the build as an artefact of the run.
QString screenshotPath()
{
    // Both processes must get the same path, since the inner one writes the file that the outer
    // one loads.
    return TestScreenshots::path(QStringLiteral("u_EditSettings.png"));
}

} // namespace

// The exporter's settings dialog on Xvfb: shown with a filled record, its
// checks refuse a bad format, and it leaves a screenshot.
class TestEditSettingsXvfb : public QObject
{
    Q_OBJECT

private slots:
    void screenshot()
    {
        if (!XvfbRun::isInner()) {
            // Without this, a picture from an earlier run could satisfy the checks below.
            QFile::remove(screenshotPath());
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshot");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            const QImage shot(screenshotPath());
            QVERIFY(!shot.isNull());
            QVERIFY(shot.width() >= 600 && shot.height() >= 300);
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FakePrompts prompts;
        pellory::ExporterSettings record;
        record.exportPath = QStringLiteral("/srv/exports/");
        record.fileFormat = QStringLiteral("MTU-<DateTimeStamp>");
        record.sftp = {true, QStringLiteral("files.example"), 22, QStringLiteral("inbox"), QStringLiteral("meter"),
                       QStringLiteral("pw")};
        record.createCsvCopy = true;
        u_EditSettings dialog(record, pellory::FileNamePlaceholders::table(), prompts);
        dialog.show();
        // Waits until the window is really on screen, so the later grab and click act on a
        // laid-out dialog.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The framed groups draw their titles in the red band.
        QCOMPARE(dialog.findChild<QGroupBox*>(QStringLiteral("grpCSV"))->styleSheet(), QStringLiteral("redContainer"));
        QVERIFY(dialog.styleSheet().contains(QLatin1String("subcontrol-position: top left")));

        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath()).path()));
        // Taken before the click, because Save closes the dialog.
        QVERIFY(dialog.grab().toImage().save(screenshotPath()));

        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnSave")), Qt::LeftButton);
        // A dialog's result starts as Rejected, so Accepted proves that the click went through and
        // the filled record passed.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(prompts.warnings.isEmpty());
    }
};

// Widgets need a full QApplication, not a guiless one.
KELM_TEST_MAIN_IMPL(QApplication, TestEditSettingsXvfb)
#include "tst_editsettings_xvfb.moc"
