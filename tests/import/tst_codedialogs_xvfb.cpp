#include "ImportTestDb.h"

#include "import/dialogs/u_Defaults.h"
#include "import/dialogs/u_HlnDefileUpdate.h"
#include "import/tables/HlnCodeFiles.h"
#include "import/tables/HlnCodeTable.h"
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/XvfbRun.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTabWidget>

namespace {

// Kept with the build as artefacts of the run.
QString screenshotPath(const QString& name)
{
    return TestScreenshots::path(QStringLiteral("") + name + ".png");
}

bool grabTo(QWidget& widget, const QString& name)
{
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget))
        return false;
    QDir().mkpath(QFileInfo(screenshotPath(name)).path());
    return widget.grab().toImage().save(screenshotPath(name));
}

} // namespace

// The meter-code dialogs on a real X server (Xvfb): the program starts
// itself again on Xvfb, where each dialog is shown with stored values
// and leaves a screenshot.
class TestCodeDialogsXvfb : public QObject
{
    Q_OBJECT

private slots:
    void screenshots()
    {
        const QStringList names{"u_Defaults", "u_Defaults_codes", "u_HlnDefileUpdate"};
        if (!XvfbRun::isInner()) {
            for (const QString& name : names)
                QFile::remove(screenshotPath(name));
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshots");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            for (const QString& name : names)
                QVERIFY2(!QImage(screenshotPath(name)).isNull(), qPrintable(name));
            QVERIFY(QImage(screenshotPath("u_Defaults")).width() >= 600);
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ImportTestDb db;
        QVERIFY(db.makeTemplate());
        QVERIFY(db.reset());
        MeterLibrary stored;
        stored.recordKey = DatabaseHandle::generateRecordKey();
        stored.meterVoltage = 208.0;
        QCOMPARE(DatabaseHandle(ImportTestDb::kelmDbPath()).saveMeterLibraryForm(stored).errorCode, 0);
        QFile custom(HlnCodeTable::customCodesPath());
        QVERIFY(custom.open(QIODevice::WriteOnly | QIODevice::Truncate));
        custom.write(QByteArray(HlnCodeFiles::customHeader())
                     + "\nQ1,9,S,1.800000,1.800000,2.500000,20,120.000000,0.500000,1,F7,M-7,Maker Q,1,0,1,0\n");
        custom.close();

        ScriptedPromptService prompts;
        u_Defaults defaults(KelmPreferences(), nullptr);
        auto* form = defaults.findChild<QComboBox*>(QStringLiteral("cmbFormDefaults"));
        form->setCurrentIndex(form->findText(QStringLiteral("9")));
        QVERIFY(grabTo(defaults, "u_Defaults"));
        defaults.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
        QVERIFY(grabTo(defaults, "u_Defaults_codes"));
        defaults.close();

        u_HlnDefileUpdate update(KelmPreferences(), nullptr);
        QVERIFY(grabTo(update, "u_HlnDefileUpdate"));
        QVERIFY(prompts.questions().isEmpty());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestCodeDialogsXvfb)
#include "tst_codedialogs_xvfb.moc"
