/*
 * One slot runs in two processes. The outer run deletes old screenshots, starts the inner run and
 * then judges the image files it finds on disk; the inner run prepares a database, shows the
 * wizard and saves one image before each click on NEXT. The two share nothing but the pages list
 * and screenshotPath(), so a page name changed there changes both the walk and the files looked
 * for.
 */
#include "database/DatabaseHandle.h"
#include "instruments/tables/Service.h"
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/XvfbRun.h"
#include "ui/shell/FontSubstitutions.h"
#include "ui/wizards/u_TrennicTestSetup.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Kept with the build as an artefact of the run.
QString screenshotPath(const QString& page)
{
    return TestScreenshots::path(QStringLiteral("u_TrennicTestSetup-%1.png").arg(page));
}

// In the order of the walk. Each name serves twice, as the object name the stacked widget must
// show at that step and as part of the image's file name.
const QStringList pages{QStringLiteral("wdTestCategory"), QStringLiteral("wdMeterTestType"),
                        QStringLiteral("wdLoadType"), QStringLiteral("wdAdvancedLoad"),
                        QStringLiteral("wdMeterDemandTest")};

} // namespace

// The Trennic wizard on a real X server (Xvfb): the test program starts
// itself again on Xvfb, where a new demand test on an advance load is
// walked with the mouse and keyboard, leaving a screenshot of each page.
class TestTrennicTestSetupXvfb : public QObject
{
    Q_OBJECT

private slots:
    void screenshotOfEachPage()
    {
        if (!XvfbRun::isInner()) {
            // Old images go first, so that one found after the run must come from this run.
            for (const QString& page : pages)
                QFile::remove(screenshotPath(page));
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshotOfEachPage");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            for (const QString& page : pages) {
                // A file that is missing or can't be decoded gives a null image, which fails with
                // the page's name.
                const QImage shot(screenshotPath(page));
                QVERIFY2(!shot.isNull(), qPrintable(page));
                QVERIFY(shot.width() >= 400 && shot.height() >= 200);
            }
            return;
        }

        // Other platform plugins could also grab images, so the inner run first proves that it
        // really talks to an X server.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FontSubstitutions::install();
        const QString dbPath =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kelm.db"));
        QVERIFY(QDir().mkpath(QFileInfo(dbPath).path()));
        QCOMPARE(DatabaseHandle(dbPath).initDatabase().errorCode, 0);

        u_TrennicTestSetup wizard(TestSetup(), getService(QStringLiteral("4-Wire, Wye")), false, KelmPreferences(),
                                  nullptr);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        auto* stack = wizard.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        auto* next = wizard.findChild<QPushButton*>(QStringLiteral("btnNext"));
        auto* meterType = wizard.findChild<QComboBox*>(QStringLiteral("cmbMeterTestType"));
        auto* load = wizard.findChild<QComboBox*>(QStringLiteral("cmbLoadType"));
        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath(pages.first())).path()));
        for (const QString& page : pages) {
            QCOMPARE(stack->currentWidget()->objectName(), page);
            if (page == QLatin1String("wdMeterTestType")) {
                meterType->setFocus();
                while (meterType->currentText() != QLatin1String("Demand"))
                    QTest::keyClick(meterType, Qt::Key_Down);
            } else if (page == QLatin1String("wdLoadType")) {
                load->setFocus();
                // The index bound stops at the last item, so a list without ADV fails in the
                // comparison below instead of looping for ever.
                while (load->currentText() != QLatin1String("ADV") && load->currentIndex() < load->count() - 1)
                    QTest::keyClick(load, Qt::Key_Down);
                QCOMPARE(load->currentText(), QStringLiteral("ADV"));
            }
            // Lets pending layout and paint events run before the grab.
            QTest::qWait(50);
            QVERIFY(wizard.grab().toImage().save(screenshotPath(page)));
            QTest::mouseClick(next, Qt::LeftButton);
        }
        // Five pages take five clicks: four move on and the fifth, on wdMeterDemandTest, accepts
        // the dialog.
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(wizard.testSetup().testType, TestSetup::MeterDemand);
        QCOMPARE(wizard.testSetup().wfgSetupName, QStringLiteral("ADV"));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestTrennicTestSetupXvfb)
#include "tst_trennictestsetup_xvfb.moc"
