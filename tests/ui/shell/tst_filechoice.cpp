/*
 * Checks how a chosen file name becomes a path, how script bytes become text, and how the two file
 * popups use such values. The data-driven cases call the FileChoiceNames functions directly. The
 * popup cases press the real buttons, while a ScriptedPromptService stands in for the file dialogs
 * and message boxes. An answer has to be scripted before the click that asks for it. The popups
 * report through signals, so a QSignalSpy is set up before the closing click and its recorded
 * arguments are compared.
 */
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/shell/FileChoiceNames.h"
#include "ui/shell/u_ExportCsvCustomPopup.h"
#include "ui/shell/u_FilePathPromptPopup.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
// Type and object name must both match, or findChild() gives null. Renaming a control in a popup's
// form therefore means renaming it here too.
template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

// Sends a real press and release, so the popup has to be on screen first. Going through the button
// also covers its connection, which calling a slot directly would not.
void click(QWidget* w, const char* name)
{
    QTest::mouseClick(child<QPushButton>(w, name), Qt::LeftButton);
}
} // namespace

class TestFileChoice : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin a case-sensitive rule: .sql and .SQL both count as an extension already there,
    // but .Sql does not, so a.Sql becomes a.Sql.sql. The match is not tied to the end of the path:
    // /q/x.sql.d/a stays as it is because its folder name contains .sql.
    void scriptPath_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("path");
        QTest::newRow("lower case kept") << "/q/a.sql" << "/q/a.sql";
        QTest::newRow("upper case kept") << "/q/a.SQL" << "/q/a.SQL";
        QTest::newRow("other extension") << "/q/a.txt" << "/q/a.txt.sql";
        QTest::newRow("mixed case gets one") << "/q/a.Sql" << "/q/a.Sql.sql";
        QTest::newRow("anywhere in the path") << "/q/x.sql.d/a" << "/q/x.sql.d/a";
        QTest::newRow("none") << "/q/a" << "/q/a.sql";
    }

    void scriptPath()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, path);
        QCOMPARE(FileChoiceNames::sqlScriptPath(chosen), path);
    }

    // Stricter than the script rule: capitals do not count here, so out.CSV becomes out.CSV.csv
    // where a.SQL would have been kept.
    void exportPath_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("path");
        QTest::newRow("kept") << "/q/out.csv" << "/q/out.csv";
        QTest::newRow("none") << "/q/out" << "/q/out.csv";
        QTest::newRow("capitals get one") << "/q/out.CSV" << "/q/out.CSV.csv";
    }

    void exportPath()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, path);
        QCOMPARE(FileChoiceNames::csvExportPath(chosen), path);
    }

    void scriptText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QByteArray("SELECT 1;") << "SELECT 1;";
        // The explicit length keeps the bytes after the NUL: 9 for the statement, 1 for the NUL
        // and 4 for DROP make 14. Without it the array would end at the NUL and this row would
        // repeat the plain one.
        QTest::newRow("stops at NUL") << QByteArray("SELECT 1;\0DROP", 14) << "SELECT 1;";
        QTest::newRow("UTF-8") << QByteArray("SELECT '\xc3\xa9';") << QString::fromUtf8("SELECT '\xc3\xa9';");
        QTest::newRow("empty") << QByteArray() << "";
    }

    void scriptText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(FileChoiceNames::scriptText(bytes), text);
    }

    void exportPopupRequestsExport()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString script = dir.filePath("query.sql");
        {
            // The inner block closes the file, and so flushes it, before the popup reads it.
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 20 characters of SQL, the NUL and 4 more make 25. The bytes after the NUL must not
            // turn up in the exported statement.
            f.write(QByteArray("SELECT * FROM Meter;\0junk", 25));
        }
        ScriptedPromptService prompts;
        u_ExportCsvCustomPopup popup(nullptr);
        QCOMPARE(popup.windowTitle(), QStringLiteral("Export to CSV (Advanced)"));
        popup.setStartFolder(dir.path());
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        prompts.scriptValue(script);
        click(&popup, "btnBrowseSqlScript");
        // Given without an extension on purpose: the popup has to add .csv before it shows the
        // path, as csvExportPath() does.
        prompts.scriptValue(dir.filePath("report"));
        click(&popup, "btnBrowseExportPath");
        QCOMPARE(prompts.questions().size(), 2);
        QCOMPARE(prompts.questions().at(0).kind, PromptQuestion::Kind::OpenFile);
        QCOMPARE(prompts.questions().at(0).directory, dir.path());
        QCOMPARE(prompts.questions().at(1).kind, PromptQuestion::Kind::SaveFile);
        QCOMPARE(child<QLineEdit>(&popup, "txtFilePath")->text(), script);
        QCOMPARE(child<QLineEdit>(&popup, "txtExportPath")->text(), dir.filePath("report.csv"));
        QSignalSpy requested(&popup, &u_ExportCsvCustomPopup::requestExportCsvCustom);
        click(&popup, "btnExport");
        QCOMPARE(requested.count(), 1);
        // The signal carries the script's text, not its path, cut at the NUL.
        QCOMPARE(requested.at(0).at(0).toString(), QStringLiteral("SELECT * FROM Meter;"));
        QCOMPARE(requested.at(0).at(1).toString(), dir.filePath("report.csv"));
        QVERIFY(!popup.isVisible());
    }

    // A cancelled choice leaves the typed path alone. Export with a script that cannot be opened
    // still emits its signal once, with empty text and an empty target path, so a receiver has to
    // cope with both.
    void exportPopupCancelledChoicesAndMissingScript()
    {
        ScriptedPromptService prompts;
        u_ExportCsvCustomPopup popup(nullptr);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        child<QLineEdit>(&popup, "txtFilePath")->setText("/no/such/file.sql");
        prompts.scriptNo();
        click(&popup, "btnBrowseSqlScript");
        QCOMPARE(child<QLineEdit>(&popup, "txtFilePath")->text(), QStringLiteral("/no/such/file.sql"));
        QSignalSpy requested(&popup, &u_ExportCsvCustomPopup::requestExportCsvCustom);
        click(&popup, "btnExport");
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.at(0).at(0).toString(), QString());
        QCOMPARE(requested.at(0).at(1).toString(), QString());

        u_ExportCsvCustomPopup other(nullptr);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        // Watches from before the click, so a count of 0 shows that Cancel closes the popup
        // without requesting an export.
        QSignalSpy none(&other, &u_ExportCsvCustomPopup::requestExportCsvCustom);
        click(&other, "btnCancel");
        QVERIFY(!other.isVisible());
        QCOMPARE(none.count(), 0);
    }

    void folderPrompt()
    {
        ScriptedPromptService prompts;
        // The third argument is both the path first shown and the folder where browsing starts.
        u_FilePathPromptPopup popup(KelmPreferences_1_0_3(), "Where to?", "/start", nullptr);
        QCOMPARE(child<QLabel>(&popup, "lblPrompt")->text(), QStringLiteral("Where to?"));
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        // A cancelled choice keeps the path; a chosen one replaces it.
        prompts.scriptNo();
        click(&popup, "btnBrowse");
        QCOMPARE(prompts.questions().last().kind, PromptQuestion::Kind::Folder);
        QCOMPARE(prompts.questions().last().directory, QStringLiteral("/start"));
        QCOMPARE(child<QLineEdit>(&popup, "txtFilePath")->text(), QStringLiteral("/start"));
        prompts.scriptValue(QStringLiteral("/chosen"));
        click(&popup, "btnBrowse");
        QCOMPARE(child<QLineEdit>(&popup, "txtFilePath")->text(), QStringLiteral("/chosen"));
        QSignalSpy confirmed(&popup, &u_FilePathPromptPopup::filePathConfirmed);
        click(&popup, "btnConfirmPath");
        QCOMPARE(confirmed.count(), 1);
        QCOMPARE(confirmed.at(0).at(0).toString(), QStringLiteral("/chosen"));
        QVERIFY(!popup.isVisible());
    }

    void folderPromptRefusesEmptyPath()
    {
        ScriptedPromptService prompts;
        u_FilePathPromptPopup popup(KelmPreferences_1_0_3(), "Where to?", QString(), nullptr);
        popup.show();
        QVERIFY(QTest::qWaitForWindowExposed(&popup));
        // One spy covers both confirm clicks: 0 after the refused one and 1 after the accepted
        // one, so the refusal emitted nothing late either.
        QSignalSpy confirmed(&popup, &u_FilePathPromptPopup::filePathConfirmed);
        prompts.scriptYes();
        click(&popup, "btnConfirmPath");
        QCOMPARE(confirmed.count(), 0);
        QVERIFY(popup.isVisible());
        QCOMPARE(prompts.questions().size(), 1);
        QCOMPARE(prompts.questions().at(0).kind, PromptQuestion::Kind::Warning);
        QCOMPARE(prompts.questions().at(0).title, QStringLiteral("Input Error"));
        QCOMPARE(prompts.questions().at(0).text, QStringLiteral("No file path has been specified."));
        // Typed by hand; the folder need not exist.
        QTest::keyClicks(child<QLineEdit>(&popup, "txtFilePath"), "/typed/here");
        click(&popup, "btnConfirmPath");
        QCOMPARE(confirmed.count(), 1);
        QCOMPARE(confirmed.at(0).at(0).toString(), QStringLiteral("/typed/here"));
    }
};

// The widgets need a QApplication. The Q_OBJECT class is defined in this source file, so its
// generated moc code has to be included after it.
KELM_TEST_MAIN_IMPL(QApplication, TestFileChoice)
#include "tst_filechoice.moc"
