/*
 * Opens the report dialog for a made-up site visit and checks it from inside and through the
 * picture it leaves. The one slot runs in two processes: the outer one starts the program again
 * and judges it by its outcome and the saved image, while the inner one builds the dialog and
 * grabs it. The screenshot file is what they share, so both reach it through screenshotPath().
 */
#include "reports/viewer/u_ReportViewer.h"
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/XvfbRun.h"
#include "ui/devices/CheckBoxListModel.h"
#include "ui/devices/u_CheckBoxListPicker.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Kept with the build as an artefact of the run.
QString screenshotPath()
{
    return TestScreenshots::path(QStringLiteral("u_ReportViewer.png"));
}

// Six results with four distinct test indexes: meter tests 0, 1 and 2, and three CT results that
// share index 3. The meter test at 2 and the CT result at position 1 fail, so the dialog gets
// passed and failed entries of both kinds.
MeterStationSequenceResult visit()
{
    MeterStationSequenceResult v;
    v.deviceModel = QStringLiteral("Trennic T3");
    v.startTime = QDateTime(QDate(2026, 5, 3), QTime(10, 30));
    v.endTime = QDateTime(QDate(2026, 5, 3), QTime(11, 45));
    v.insertedDateTime = v.startTime;
    for (int i = 0; i < 3; ++i) {
        MeterTestResult t;
        t.recordKey = 10 + i;
        t.testType = i == 1 ? TestSetup::MeterDemand : TestSetup::MeterAccuracy;
        t.testIndex = i;
        t.passed = i != 2;
        v.meterSequenceResult.results << t;
    }
    for (int p = 0; p < 3; ++p) {
        CtTestResult c;
        c.recordKey = 20 + p;
        c.testType = TestSetup::CtRatio;
        c.testIndex = 3;
        c.passed = p != 1;
        v.ctSequenceResult[p].results << c;
    }
    return v;
}

} // namespace

// The report dialog on a real X server (Xvfb): the test program starts
// itself again on Xvfb, where the dialog opens for a Trennic site
// visit without a site scan and leaves a screenshot.
class TestReportViewerXvfb : public QObject
{
    Q_OBJECT

private slots:
    void screenshotOfSiteVisit()
    {
        if (!XvfbRun::isInner()) {
            // Without this, a picture from an earlier run could satisfy the checks below.
            QFile::remove(screenshotPath());
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshotOfSiteVisit");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            const QImage shot(screenshotPath());
            QVERIFY(!shot.isNull());
            QVERIFY(shot.width() >= 800 && shot.height() >= 660);
            return;
        }

        // Fails if the inner run ended up on another platform plugin, such as offscreen.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ScriptedPromptService prompts;
        KelmPreferences prefs;
        MeterStation station;
        station.meterStationId = QStringLiteral("ST-9");
        u_ReportViewer dialog(visit(), station, prefs, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* picker = dialog.findChild<u_CheckBoxListPicker*>();
        // Four keys match the distinct test indexes 0 to 3, not the six results.
        QCOMPARE(picker->model()->keys().size(), 4);
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("lblWarning"))->isVisible());

        // QImage::save does not create missing directories.
        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath()).path()));
        const QImage shot = dialog.grab().toImage();
        QVERIFY(shot.save(screenshotPath()));
        QVERIFY(prompts.questions().isEmpty());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestReportViewerXvfb)
#include "tst_reportviewer_xvfb.moc"
