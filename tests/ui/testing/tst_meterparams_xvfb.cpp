/*
 * Runs one test twice: the outer pass deletes the old screenshot, starts the same test under Xvfb
 * and then checks the saved image, while the inner pass builds the popup on a fresh database and
 * saves that image. The screenshot path is the only thing handed back besides the run's outcome,
 * so both passes must compute the same one.
 */
#include "database/DatabaseHandle.h"
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/XvfbRun.h"
#include "ui/testing/u_MeterParams.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Kept with the build as an artefact of the run.
QString screenshotPath()
{
    return TestScreenshots::path(QStringLiteral("u_MeterParams.png"));
}

} // namespace

// The meter parameters popup on a real X server (Xvfb), with its style sheet
// and a screenshot.
class TestMeterParamsXvfb : public QObject
{
    Q_OBJECT

private slots:
    void popupOnScreen()
    {
        if (!XvfbRun::isInner()) {
            // Removed first, so that an image left from an earlier run cannot satisfy the size
            // check below.
            QFile::remove(screenshotPath());
            const XvfbRun::Outcome run = XvfbRun::runSelf("popupOnScreen");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            const QImage shot(screenshotPath());
            QVERIFY(!shot.isNull());
            QVERIFY(shot.width() >= 500 && shot.height() >= 300);
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(folder));
        DatabaseHandle db(QDir(folder).filePath(QStringLiteral("kelm.db")));
        QCOMPARE(db.initDatabase().errorCode, 0);

        // Form 9 set here is what the form combo box must show as "9" further down.
        Meter meter(9);
        meter.meterManufacturer = QStringLiteral("Acme");
        meter.meterModel = QStringLiteral("A1");
        u_MeterParams popup(meter, getService(QStringLiteral("SP 4-Wire, Wye")), getService(QStringLiteral("4-Wire, Wye")),
                            Sequence(), Sequence(), KelmPreferences(), nullptr);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        QTest::qWait(100);
        QCOMPARE(popup.findChild<QComboBox*>(QStringLiteral("cmbForm"))->currentText(), QStringLiteral("9"));
        // QImage::save does not create missing folders, so the path is made before the grab is
        // written.
        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath()).path()));
        QVERIFY(popup.grab().toImage().save(screenshotPath()));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestMeterParamsXvfb)
#include "tst_meterparams_xvfb.moc"
