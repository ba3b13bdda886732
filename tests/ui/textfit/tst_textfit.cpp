#include "support/TestMain.h"
#include "support/TestScreenshots.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/EditorSaveBesideLock.h"
#include "support/ui/PromptsWithHook.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/TextFit.h"
#include "ui/database/browser/u_DbImport.h"
#include "ui/database/browser/u_DbItems.h"
#include "ui/database/browser/u_DbSequence.h"
#include "ui/database/u_EditCt.h"
#include "ui/database/u_EditMeter.h"
#include "ui/database/u_EditVt.h"
#include "database/DatabaseHandle.h"
#include "database/HeldFileWait.h"
#include "ui/devices/u_DeviceCell.h"
#include "ui/devices/u_Devices.h"
#include "ui/devices/u_SeqTestItem.h"
#include "ui/results/widgets/u_DbTestResults.h"
#include "ui/shell/CommonStyleSheet.h"
#include "ui/shell/FontSubstitutions.h"
#include "ui/shell/ShellPageTable.h"
#include "ui/sequences/u_EditOmbrel3Seq.h"
#include "ui/sequences/u_EditVorelSeq.h"
#include "ui/shell/u_MainWindow.h"
#include "ui/testing/u_BulkMeterTesting.h"
#include "ui/testing/u_FennickTesting.h"
#include "ui/testing/u_ManualMeterTesting.h"
#include "ui/testing/u_Ombrel3Testing.h"

#include <QApplication>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDirIterator>
#include <QFontInfo>
#include <QScreen>
#include <QStandardPaths>
#include <QUiLoader>
#include <QtTest>

namespace {

const QSize kScreen(1280, 800);
// The form's width, and the screen's height less a title bar: the window as
// it opens on that screen.
const QSize kOpened(1100, 780);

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
        const QRect available = fx.window->screen()->availableGeometry();
        QVERIFY2(available.contains(fx.openedFrame), qPrintable(QStringLiteral("%1x%2+%3+%4")
                     .arg(fx.openedFrame.width()).arg(fx.openedFrame.height())
                     .arg(fx.openedFrame.x()).arg(fx.openedFrame.y())));
        // The layout's minimum, as on a screen the window fits (the
        // offscreen one is smaller than 1280x800).
        fx.window->setMinimumSize(0, 0);
        QVERIFY(fx.window->showPage(page));
        TextFit::settle(fx.window);
        const QSize size = fx.window->frameGeometry().size();
        const QSize least = fx.window->minimumSizeHint();
        // As opened, where a page may widen the window, and on the whole screen.
        fx.window->resize(kOpened);
        TextFit::settle(fx.window);
        QStringList cut = TextFit::cutTexts(fx.window);
        fx.window->resize(kScreen);
        TextFit::settle(fx.window);
        for (const QString& text : TextFit::cutTexts(fx.window)) {
            if (!cut.contains(text))
                cut << text;
        }
        QVERIFY(fx.finish());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
        QVERIFY2(within(size, kScreen) && within(least, kScreen),
                 qPrintable(QStringLiteral("%1x%2, at least %3x%4")
                                .arg(size.width()).arg(size.height()).arg(least.width()).arg(least.height())));
    }

    // A page that needs more room than the screen has widens the window up
    // to the screen and no further, and the frame stays on the screen.
    void widePageKeepsTheFrameOnTheScreen()
    {
        ScriptedPromptService prompts;
        MainWindowFixture fx(QStringLiteral("textfit"));
        QVERIFY(fx.startLoggedIn(kScreen));
        const QRect available = fx.window->screen()->availableGeometry();
        fx.window->setMinimumSize(0, 0);
        fx.window->resize(available.width() - 200, available.height() - 200);
        fx.window->move(available.topLeft() + QPoint(150, 100));
        QVERIFY(fx.window->showPage(QStringLiteral("u_FennickTesting")));
        QVERIFY(fx.window->minimumSizeHint().width() > available.width());
        QTRY_VERIFY2(available.contains(fx.window->frameGeometry()),
                     qPrintable(QStringLiteral("%1x%2+%3+%4").arg(fx.window->frameGeometry().width())
                                    .arg(fx.window->frameGeometry().height()).arg(fx.window->x())
                                    .arg(fx.window->y())));
        QCOMPARE(fx.window->frameGeometry().width(), available.width());
        QVERIFY(fx.finish());
    }

    // The Sequences page's device box is as wide as its longest entry.
    void sequencesPageDeviceBoxShowsEveryEntry()
    {
        ScriptedPromptService prompts;
        MainWindowFixture fx(QStringLiteral("textfit"));
        QVERIFY(fx.startLoggedIn(kScreen));
        fx.window->setMinimumSize(0, 0);
        QVERIFY(fx.window->showPage(QStringLiteral("u_DbSequence")));
        fx.window->resize(kOpened);
        QCoreApplication::processEvents();
        auto* box = fx.window->findChild<QComboBox*>(QStringLiteral("cmbDevice"));
        QVERIFY(box && box->isVisible() && box->count() > 1);
        QStyleOptionComboBox opt;
        opt.initFrom(box);
        opt.frame = box->hasFrame();
        opt.subControls = QStyle::SC_All;
        const int room = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width();
        QStringList cut;
        for (int i = 0; i < box->count(); ++i) {
            if (box->fontMetrics().horizontalAdvance(box->itemText(i)) > room)
                cut << box->itemText(i);
        }
        QVERIFY(fx.finish());
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1 px: ").arg(room) + cut.join(QLatin1Char('|'))));
    }

    // The sequence builders show their tests' descriptions whole at the
    // size they open with, the longest of them included.
    void sequenceBuildersShowWholeDescriptions_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::newRow("meter") << "u_EditVorelSeq";
        QTest::newRow("transformer") << "u_EditOmbrel3Seq";
    }

    void sequenceBuildersShowWholeDescriptions()
    {
        QFETCH(QString, editor);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(DatabaseHandle(QDir(folder).filePath(QStringLiteral("kelm.db"))).initDatabase().errorCode, 0);
        std::unique_ptr<QDialog> dialog;
        if (editor == QLatin1String("u_EditVorelSeq"))
            dialog = std::make_unique<u_EditVorelSeq>(KelmPreferences(), QString(), 1, nullptr);
        else
            dialog = std::make_unique<u_EditOmbrel3Seq>(KelmPreferences(), QString(), nullptr);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        TextFit::settle(dialog.get());
        QVERIFY(within(dialog->frameGeometry().size(), kScreen));
        QStringList descriptions;
        for (const u_SeqTestItem* row : dialog->findChildren<u_SeqTestItem*>())
            descriptions << row->getTestSetup().getDescription();
        QVERIFY(!descriptions.isEmpty());
        const QStringList cut = TextFit::cutTexts(dialog.get());
        QVERIFY2(cut.isEmpty(), qPrintable(descriptions.join(QLatin1Char('|')) + QLatin1Char('\n')
                                           + cut.join(QLatin1Char('\n'))));
    }

    // An editor's save beside another program that holds the file: the
    // notice that it waits shows whole, and so do the editor's buttons.
    void editorsWaitNoticesWhole_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("serial");
        QTest::newRow("meter") << "u_EditMeter" << "btnContinue" << "txtMtrSerial";
        QTest::newRow("VT") << "u_EditVt" << "btnSave" << "txtVTSerial";
        QTest::newRow("CT") << "u_EditCt" << "btnSave" << "txtCTSerial";
    }

    void editorsWaitNoticesWhole()
    {
        QFETCH(QString, editor);
        QFETCH(QString, ok);
        QFETCH(QString, serial);
        const QString dbPath =
            QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("kelm.db"));
        QVERIFY(QDir().mkpath(QFileInfo(dbPath).path()));
        // A new file for each: the other program's write lands in it.
        QFile::remove(dbPath);
        QCOMPARE(DatabaseHandle(dbPath).initDatabase().errorCode, 0);
        PromptsWithHook prompts;
        std::unique_ptr<QDialog> dialog;
        if (editor == "u_EditMeter")
            dialog = std::make_unique<u_EditMeter>(KelmPreferences(), Meter(), false, nullptr);
        else if (editor == "u_EditVt")
            dialog = std::make_unique<u_EditVt>(KelmPreferences(), Vt(), nullptr);
        else
            dialog = std::make_unique<u_EditCt>(KelmPreferences(), Ct(), nullptr);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QTest::keyClicks(dialog->findChild<QLineEdit*>(serial), QStringLiteral("WAIT-1"));
        EditorSaveBesideLock lock(prompts, dbPath, QByteArrayLiteral("EXCLUSIVE"), EditorSaveBesideLock::Pick());
        lock.press(*dialog, dialog->findChild<QPushButton*>(ok), dialog->findChild<QLabel*>(QStringLiteral("lblFileWait")));
        if (QTest::currentTestFailed())
            return;
        if (!lock.held())
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // The notice has every line it wraps to, once laid out (its own
        // ellipsis ends it: TextFit would take it for a cut, so it is
        // measured here).
        auto* notice = dialog->findChild<QLabel*>(QStringLiteral("lblFileWait"));
        QTRY_VERIFY2(notice->height() >= notice->heightForWidth(notice->width()),
                 qPrintable(QStringLiteral("%1 px of %2 at %3").arg(notice->height())
                                .arg(notice->heightForWidth(notice->width())).arg(notice->width())));
        QVERIFY(within(dialog->frameGeometry().size(), kScreen));
        QStringList cut = TextFit::cutTexts(dialog.get());
        cut.erase(std::remove_if(cut.begin(), cut.end(),
                                 [](const QString& line) { return line.startsWith(QLatin1String("lblFileWait ")); }),
                  cut.end());
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // A quick sync that waits for another program's hold: the tile's word
    // shows whole inside the tile, readable on the strip it is drawn on.
    void syncTileWaitWhole_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("Quibex tile") << "quibex";
        QTest::newRow("Vorel tile") << "vorel";
    }
    void syncTileWaitWhole()
    {
        QFETCH(QString, family);
        I_DeviceInfo info;
        info.id.deviceType = family == QLatin1String("quibex") ? OrvaneDevice::QUIBEX : OrvaneDevice::VOREL;
        info.id.deviceModel = family;
        info.id.deviceSerial = QStringLiteral("S-1");
        info.isConnected = true;
        info.syncProgress = 0.001;
        info.syncWaitsForDatabase = true;
        u_DeviceCell tile(info, DatabaseHandle::CURRENT_SCHEMA_VERSION, nullptr);
        tile.updateInfo(info, DatabaseHandle::CURRENT_SCHEMA_VERSION, {});
        tile.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tile));
        tile.layout()->activate();
        QCoreApplication::processEvents();
        auto* said = tile.findChild<QLabel*>(QStringLiteral("lblSyncSummary"));
        QVERIFY(said && said->isVisible());
        QCOMPARE(said->text(), HeldFileWait::waitText());
        const QRect inTile(said->mapTo(&tile, QPoint(0, 0)), said->size());
        QVERIFY(tile.rect().contains(inTile));
        QVERIFY2(said->height() >= said->heightForWidth(said->width()),
                 qPrintable(QStringLiteral("%1 px of %2").arg(said->height()).arg(said->heightForWidth(said->width()))));
        QVERIFY(within(tile.frameGeometry().size(), kScreen));
        // The word's ink against the strip under it (its own pale ground).
        const QImage shot = tile.grab().toImage();
        shot.save(TestScreenshots::path(QStringLiteral("u_DeviceCell-waits-%1.png").arg(family)));
        const QColor ink = said->palette().color(said->foregroundRole());
        const QColor ground = shot.pixelColor(inTile.topLeft() + QPoint(inTile.width() / 2, 1));
        QVERIFY2(qAbs(qGray(ink.rgb()) - qGray(ground.rgb())) > 100,
                 qPrintable(QStringLiteral("%1 on %2").arg(ink.name(), ground.name())));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestTextFit)
#include "tst_textfit.moc"
