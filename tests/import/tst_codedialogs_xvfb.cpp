#include "ImportTestDb.h"

#include "import/dialogs/u_Defaults.h"
#include "import/dialogs/u_HlnDefileUpdate.h"
#include "import/tables/HlnCodeFiles.h"
#include "import/tables/HlnCodeTable.h"
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/XvfbRun.h"
#include "ui/shell/FontSubstitutions.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTabWidget>

namespace {

// Kept with the build as artefacts of the run.
QString screenshotPath(const QString& name)
{
    return TestScreenshots::path(QStringLiteral("") + name + ".png");
}

// The spin boxes of the dialog's shown tab whose text it cuts: each is as
// wide as its longest value needs (its size hint), and its field shows the
// value it holds whole.
QStringList cutSpinBoxes(QWidget& dialog)
{
    QStringList cut;
    for (QAbstractSpinBox* spin : dialog.findChildren<QAbstractSpinBox*>()) {
        if (!spin->isVisible())
            continue;
        const QLineEdit* field = spin->findChild<QLineEdit*>();
        const int needed = spin->fontMetrics().horizontalAdvance(spin->text());
        // QLineEdit keeps two pixels free on each side of its text.
        const int shown = field->contentsRect().marginsRemoved(field->textMargins()).width() - 4;
        if (spin->width() < spin->sizeHint().width() || shown < needed)
            cut << QStringLiteral("%1 \"%2\": %3 wide (hint %4), text %5 in %6")
                       .arg(spin->objectName(), spin->text())
                       .arg(spin->width())
                       .arg(spin->sizeHint().width())
                       .arg(needed)
                       .arg(shown);
    }
    return cut;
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
            // The smallest screen the program is made for.
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshots", QStringLiteral("1280x800x24"));
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            for (const QString& name : names)
                QVERIFY2(!QImage(screenshotPath(name)).isNull(), qPrintable(name));
            QVERIFY(QImage(screenshotPath("u_Defaults")).width() >= 600);
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        FontSubstitutions::install();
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
        // Kh and Kt show their three decimals ("1.800"), on both tabs.
        QCOMPARE(defaults.findChild<QAbstractSpinBox*>(QStringLiteral("spnMtrKh"))->text(), QStringLiteral("1.800"));
        QStringList cut = cutSpinBoxes(defaults);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        defaults.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
        QVERIFY(grabTo(defaults, "u_Defaults_codes"));
        cut = cutSpinBoxes(defaults);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        defaults.close();

        u_HlnDefileUpdate update(KelmPreferences(), nullptr);
        QVERIFY(grabTo(update, "u_HlnDefileUpdate"));
        QVERIFY(prompts.questions().isEmpty());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestCodeDialogsXvfb)
#include "tst_codedialogs_xvfb.moc"
