#include "SequencePageFixture.h"

#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/XvfbRun.h"
#include "ui/database/browser/ImportPreviewModel.h"
#include "ui/database/browser/u_DbImport.h"
#include "ui/database/u_CustomTableWidget.h"
#include "ui/shell/u_MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QtTest>

namespace {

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
            QFile::remove(screenshotPath());
            const XvfbRun::Outcome run = XvfbRun::runSelf("ctPreview");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            const QImage shot(screenshotPath());
            QVERIFY(!shot.isNull());
            QVERIFY(shot.width() >= 1024 && shot.height() >= 700);
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        SequencePageFixture fixture;
        QVERIFY(fixture.makeTemplate());
        QVERIFY(fixture.reset());
        const QString csv = fixture.dir.filePath(QStringLiteral("cts.csv"));
        {
            QFile f(csv);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("ctSerial,ctPriNoml,ctSecNoml,ctAccClass,ctBurdenClass,ctRatingFactor,ctMaxTestBurden,ctModel,"
                    "ctManufacturer,ctNotes,ctRetired\n");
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
        prompts.scriptValue(csv);
        QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("btnSelectFileToImport")), Qt::LeftButton);
        QTRY_VERIFY(!page->isBusy());
        QCOMPARE(page->previewModel()->rowCount(), 12);
        QVERIFY(page->findChild<QPushButton*>(QStringLiteral("btnSave"))->isEnabled());

        QVERIFY(QDir().mkpath(QFileInfo(screenshotPath()).path()));
        QTest::qWait(100);
        QVERIFY(window->grab().toImage().save(screenshotPath()));
        delete window;
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestDbImportXvfb)
#include "tst_dbimport_xvfb.moc"
