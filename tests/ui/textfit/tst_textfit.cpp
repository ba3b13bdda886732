#include "support/TestMain.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/TextFit.h"
#include "ui/database/browser/u_DbImport.h"
#include "ui/database/browser/u_DbItems.h"
#include "ui/database/browser/u_DbSequence.h"
#include "ui/devices/u_Devices.h"
#include "ui/results/widgets/u_DbTestResults.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/FontSubstitutions.h"
#include "ui/shell/ShellPageTable.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/u_BulkMeterTesting.h"
#include "ui/testing/u_FennickTesting.h"
#include "ui/testing/u_ManualMeterTesting.h"
#include "ui/testing/u_Ombrel3Testing.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QFontInfo>
#include <QUiLoader>
#include <QtTest>

namespace {

const QSize kScreen(1280, 800);

QString sourceDir()
{
    return QStringLiteral(KELM_SOURCE_DIR);
}

// The class sets the common style sheet on its form, as most do.
bool usesCommonStyleSheet(const QString& formPath)
{
    const QFileInfo form(formPath);
    QDirIterator sources(form.absolutePath(), {form.completeBaseName() + QStringLiteral("*.cpp")}, QDir::Files);
    while (sources.hasNext()) {
        QFile file(sources.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains("CommonStyleSheet::text()"))
            return true;
    }
    return false;
}

bool within(const QSize& size, const QSize& bound)
{
    return size.width() <= bound.width() && size.height() <= bound.height();
}

} // namespace

// Every form and every page at 1280x800 with the fonts the program installs:
// no text is cut, no page widens the window and no dialog is too tall.
class TestTextFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        FontSubstitutions::install();
        u_Devices::registerPage();
        u_DbTestResults::registerPage();
        u_DbItems::registerPage();
        u_DbSequence::registerPage();
        u_DbImport::registerPage();
        u_ManualMeterTesting::registerPage();
        u_FennickTesting::registerPage();
        u_Ombrel3Testing::registerPage();
        u_BulkMeterTesting::registerPage();
    }

    void windowsFontsResolveToCloseFaces_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("face");
        QTest::newRow("MS Shell Dlg 2") << "MS Shell Dlg 2" << "Tahoma";
        QTest::newRow("misspelt") << "MS Shell DIg2" << "Tahoma";
        QTest::newRow("Tahoma") << "Tahoma" << "Tahoma";
        QTest::newRow("Segoe UI") << "Segoe UI" << "Open Sans";
        QTest::newRow("Segoe UI Semibold") << "Segoe UI Semibold" << "Open Sans Semibold";
        QTest::newRow("Calibri") << "Calibri" << "Carlito";
    }

    void windowsFontsResolveToCloseFaces()
    {
        QFETCH(QString, family);
        QFETCH(QString, face);
        QCOMPARE(QFontInfo(QFont(family, 12)).family(), face);
    }

    void shellDialogFontHasTahomaAdvances()
    {
        // Tahoma's digits and blank are 1118 and 640 units of 2048.
        QFont font(QStringLiteral("MS Shell DIg2"));
        font.setPixelSize(2048);
        const QFontMetricsF fm(font);
        QVERIFY2(qAbs(fm.horizontalAdvance(QLatin1Char('0')) - 1118) <= 2,
                 qPrintable(QString::number(fm.horizontalAdvance(QLatin1Char('0')))));
        QVERIFY2(qAbs(fm.horizontalAdvance(QLatin1Char(' ')) - 640) <= 2,
                 qPrintable(QString::number(fm.horizontalAdvance(QLatin1Char(' ')))));
    }

    void formsFitTheirTexts_data()
    {
        QTest::addColumn<QString>("path");
        QDirIterator forms(QDir(sourceDir()).filePath(QStringLiteral("src")), {QStringLiteral("*.ui")}, QDir::Files,
                           QDirIterator::Subdirectories);
        QStringList paths;
        while (forms.hasNext())
            paths << forms.next();
        paths.sort();
        QVERIFY(paths.size() > 50);
        const QDir root(sourceDir());
        for (const QString& path : qAsConst(paths)) {
            // Kelmremote is its own program with its own fonts.
            if (root.relativeFilePath(path).startsWith(QLatin1String("src/remote/")))
                continue;
            // The window and its pages are measured as the window shows them.
            const QString name = QFileInfo(path).completeBaseName();
            if (name == QLatin1String("u_MainWindow") || ShellPageTable::pageNames().contains(name))
                continue;
            QTest::newRow(qPrintable(root.relativeFilePath(path))) << path;
        }
    }

    void formsFitTheirTexts()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The sheet is in place before the widgets exist, as when a form's
        // class sets it on itself, so no size hint is left from other fonts.
        qApp->setStyleSheet(usesCommonStyleSheet(path) ? CommonStyleSheet::text() : QString());
        QUiLoader loader;
        std::unique_ptr<QWidget> form(loader.load(&file));
        QVERIFY2(form, qPrintable(loader.errorString()));
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();

        if (qobject_cast<QDialog*>(form.get())) {
            // Opened at its form's size, or shrunk no further than its layout allows.
            QVERIFY2(form->height() <= kScreen.height(), qPrintable(QString::number(form->height())));
            QVERIFY2(within(form->minimumSizeHint(), kScreen), qPrintable(QStringLiteral("%1x%2")
                         .arg(form->minimumSizeHint().width()).arg(form->minimumSizeHint().height())));
        }
        const QStringList cut = TextFit::cutTexts(form.get());
        form.reset();
        qApp->setStyleSheet(QString());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
    }

    void pagesKeepTheWindowOnTheScreen_data()
    {
        QTest::addColumn<QString>("page");
        for (const QString& name : ShellPageTable::pageNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void pagesKeepTheWindowOnTheScreen()
    {
        QFETCH(QString, page);
        ScriptedPromptService prompts;
        MainWindowFixture fx(QStringLiteral("textfit"));
        QVERIFY(fx.startLoggedIn(kScreen));
        QVERIFY(fx.window->showPage(page));
        QTest::qWait(50);
        const QSize size = fx.window->size();
        const QSize least = fx.window->minimumSizeHint();
        fx.window->resize(kScreen);
        QCoreApplication::processEvents();
        const QStringList cut = TextFit::cutTexts(fx.window);
        QVERIFY(fx.finish());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
        QVERIFY2(within(size, kScreen) && within(least, kScreen),
                 qPrintable(QStringLiteral("%1x%2, at least %3x%4")
                                .arg(size.width()).arg(size.height()).arg(least.width()).arg(least.height())));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestTextFit)
#include "tst_textfit.moc"
