/*
 * Runs the export wizard against a small database and compares the written files, the progress
 * text and the questions asked. initTestCase prepares the table and one definition for meters,
 * which the wizard tests share; each export uses its own batch value, so its file name differs. A
 * click on Export goes on asynchronously: a timer started beforehand answers the file-name popup,
 * and the results are polled with QTRY macros. One test lets another process hold the database to
 * show that the window stays responsive while it waits.
 */
#include "database/DatabaseHandle.h"
#include "exports/CustomExportRun.h"
#include "exports/dialogs/u_CustomExportParam.h"
#include "exports/dialogs/u_CustomExportWizard.h"
#include "database/HeldFileWait.h"
#include "support/OtherWriter.h"
#include "support/TestScreenshots.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/WindowThreadStatements.h"
#include "support/ui/WindowTicks.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// The smallest row the wizard can work with: the serial under "Meter Serial" is all it has for
// filling ${serials}.
KeyValues meterRow(const QString& serial)
{
    KeyValues r;
    r.insert(QStringLiteral("Meter Serial"), serial);
    return r;
}

// A file that cannot be opened gives "<missing>", so it differs from an empty file and a failed
// comparison shows the reason. It can be polled before the file exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Answers the file-name popup once it is up (the export starts once the
// file answered a look): the value typed, then Proceed.
void answerCustomValues(const QString& value)
{
    // Call this before the click, because the popup is modal and is answered from within its own
    // event loop. Each call needs one popup to follow: without it the timer keeps polling and
    // would answer the popup of a later export.
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, value] {
        auto* popup = qobject_cast<u_CustomExportParam*>(QApplication::activeModalWidget());
        if (!popup)
            return;
        // The timer is stopped before the typing, so a tick that arrives while the popup is being
        // handled cannot answer it twice.
        poll->deleteLater();
        poll->stop();
        QCOMPARE(popup->windowTitle(), QStringLiteral("Custom Export File Name Custom Values"));
        auto* edit = popup->findChild<QLineEdit*>(QStringLiteral("txtField"));
        QTest::keyClicks(edit, value);
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(popup->grab().save(
            TestScreenshots::path(QStringLiteral("custom_export_params.png"))));
        QTest::mouseClick(popup->findChild<QPushButton*>(QStringLiteral("btnProceed")), Qt::LeftButton);
    });
    poll->start();
}

} // namespace

class TestCustomExportWizard : public QObject
{
    Q_OBJECT

    QTemporaryDir out;
    // Filled once in initTestCase and then only read; infoTextEscaped changes a copy. Its output
    // folder is the temporary directory above, which removes the exported files at the end.
    KelmPreferences prefs;

    QString progressOf(QDialog& dialog)
    {
        return dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtProgress"))->toPlainText();
    }

private slots:
    void initTestCase()
    {
        // The wizard is given no database path, so the table has to be created in the file it
        // looks for in the application data folder.
        const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(data));
        DatabaseHandle db(QDir(data).filePath(QStringLiteral("kelm.db")));
        QCOMPARE(db.initDatabase().errorCode, 0);
        // The doubled quote stores the serial B'2, which exportWritesFile uses to show that a
        // quote in a serial survives the filling of ${serials}.
        const ErrorCodeString made = db.querySqlite3(
            QStringLiteral("CREATE TABLE Fixture(meterSerial TEXT, form TEXT);"
                           "INSERT INTO Fixture VALUES('A1', '2S'), ('B''2', '9S'), ('C3', '12S');"),
            nullptr);
        QVERIFY2(made.errorCode == 0, qPrintable(made.toString()));

        CustomExport e;
        e.name = QStringLiteral("Forms");
        e.target = CustomExport::TargetMeter;
        e.query = QStringLiteral("SELECT meterSerial, form FROM Fixture WHERE meterSerial IN ${serials} "
                                 "ORDER BY meterSerial");
        e.processHeader = true;
        CustomExport::RegExDef rule;
        // The rule works on a line of joined fields: "C3,12S" gives the captures "C3" and "12S"
        // and becomes "C3 -> 12S".
        rule[0] = QStringLiteral("^(.*),(.*)$");
        rule[1] = QStringLiteral("${1} -> ${2}");
        e.regExDef = {rule};
        e.fileNameFormat = QStringLiteral("<Username>_<Custom:Batch>");
        e.fileExt = QStringLiteral("txt");
        e.outputDir = out.path();
        prefs.customExports = {e};
        // The slash must not act as a folder separator in the file name. <Username> yields "a_b",
        // so batch L1 gives "a_b_L1.txt" directly in the output folder.
        prefs.userName = QStringLiteral("a/b");
    }

    void noExportForTarget()
    {
        ScriptedPromptService prompts;
        // The only definition is for meters, so there is none for this target. exec() has to
        // return by itself after the message; a wizard that opened would keep the test waiting in
        // its event loop.
        u_CustomExportWizard wizard(CustomExport::TargetCt, {}, prefs, nullptr);
        wizard.exec();
        QCOMPARE(prompts.texts(),
                 QStringList{QStringLiteral("No Custom Export created for table yet! <br/>Please add one first by "
                                            "going to <b>Management > Custom Exports</b>.")});
        // The box draws the markup.
        QVERIFY(prompts.questions().first().richText);
        QVERIFY(!wizard.isVisible());
    }

    void exportWritesFile()
    {
        ScriptedPromptService prompts;
        // The serials are given as C3, B'2 and the file lists B'2 first, because the order comes
        // from the query's ORDER BY and not from the selection.
        u_CustomExportWizard wizard(CustomExport::TargetMeter, {meterRow(QStringLiteral("C3")),
                                                                meterRow(QStringLiteral("B'2"))},
                                    prefs, nullptr);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        auto* openFile = wizard.findChild<QCheckBox*>(QStringLiteral("chkOpenFile"));
        QVERIFY(!openFile->isVisible());
        QCOMPARE(wizard.findChild<QComboBox*>(QStringLiteral("cmbCExport"))->currentText(), QStringLiteral("Forms"));

        // The blanks around L1 are meant to be trimmed, as the expected file name contains none.
        answerCustomValues(QStringLiteral(" L1 "));
        auto* exportButton = wizard.findChild<QPushButton*>(QStringLiteral("btnExport"));
        QTest::mouseClick(exportButton, Qt::LeftButton);

        const QString path = QDir(out.path()).filePath(QStringLiteral("a_b_L1.txt"));
        // The header line holds the plain column names joined by a comma, without the rule
        // applied, and no line feed follows the last row. The success text is awaited separately,
        // since the file can be complete before the window reports it.
        QTRY_COMPARE(readAll(path), QByteArray("meterSerial,form\nB'2 -> 9S\nC3 -> 12S"));
        QTRY_VERIFY(progressOf(wizard).endsWith(QLatin1String("Export successful!")));
        QVERIFY(progressOf(wizard).endsWith(QLatin1String("Export successful!")));
        QVERIFY(!exportButton->isEnabled());
        QVERIFY(openFile->isVisible());
        QCOMPARE(prompts.questions().size(), 0);
        // A picture beside the test program for a look.
        QVERIFY(wizard.grab().save(
            TestScreenshots::path(QStringLiteral("custom_export_wizard.png"))));
    }

    void existingFileNotReplaced()
    {
        const QString path = QDir(out.path()).filePath(QStringLiteral("a_b_L2.txt"));
        {
            // The inner block closes the file, so "old" is on disk before the export looks for it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        ScriptedPromptService prompts;
        // Queues the refusal before the export starts. The question is asked after the custom
        // value is entered, because the file name is not known earlier.
        prompts.scriptNo();
        u_CustomExportWizard wizard(CustomExport::TargetMeter, {meterRow(QStringLiteral("A1"))}, prefs, nullptr);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        answerCustomValues(QStringLiteral("L2"));
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("btnExport")), Qt::LeftButton);

        QTRY_COMPARE(prompts.questions().size(), 1);
        QTRY_VERIFY(progressOf(wizard).endsWith(QLatin1String("User canceled.")));
        const PromptQuestion& q = prompts.questions().first();
        QCOMPARE(q.text, QStringLiteral("Custom Export file already exists. Overwrite file?"));
        QCOMPARE(q.yesText, QStringLiteral("Overwrite"));
        QCOMPARE(q.noText, QStringLiteral("Cancel Export"));
        QCOMPARE(readAll(path), QByteArray("old"));
        QVERIFY(progressOf(wizard).endsWith(QLatin1String("User canceled.")));
        QVERIFY(!wizard.findChild<QCheckBox*>(QStringLiteral("chkOpenFile"))->isVisible());
    }

    // EXPORT while another program holds kelm.db: nothing of the file is
    // read on the window's thread, the wizard says that it waits, and the
    // export is written once the other program lets go.
    void exportWaitsBesideAnotherProgramsLock()
    {
        const QString dbPath = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                   .filePath(QStringLiteral("kelm.db"));
        WindowThreadStatements statements(dbPath);
        ScriptedPromptService prompts;
        u_CustomExportWizard wizard(CustomExport::TargetMeter, {meterRow(QStringLiteral("A1"))}, prefs, nullptr);
        wizard.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wizard));
        QProcess other;
        // The lock is taken after the wizard is up, so only the export meets it and not the
        // opening of the window.
        OtherWriter::start(other, dbPath, "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // Lets go of the database when a failing check returns early. After the explicit call
        // further down it runs a second time, so finish() has to bear being called twice.
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        // Counting begins here, so statements from opening the wizard are left out. It ends before
        // the lock is released, so the check covers just the time of waiting.
        statements.arm();
        const WindowTicks ticks;
        answerCustomValues(QStringLiteral("L3"));
        QTest::mouseClick(wizard.findChild<QPushButton*>(QStringLiteral("btnExport")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(progressOf(wizard).contains(HeldFileWait::waitText()), 15000);
        // The count is taken while the lock is held and has to grow by more than 20: from 40, for
        // example, to at least 61. That shows the event loop still turns during the wait.
        const int ticked = ticks.count();
        QTRY_VERIFY(ticks.count() > ticked + 20);
        const QString path = QDir(out.path()).filePath(QStringLiteral("a_b_L3.txt"));
        QVERIFY(!QFileInfo::exists(path));
        qInfo().noquote() << "longest stall of the window while held:" << ticks.longest() << "ms";
        statements.disarm();
        QVERIFY2(statements.ran().isEmpty(), qPrintable(statements.said()));

        OtherWriter::finish(other);
        // The batch value was handed over before the lock was met; the polling timer answers the
        // popup once the wait is over, and the export then completes without another click.
        QTRY_COMPARE_WITH_TIMEOUT(readAll(path), QByteArray("meterSerial,form\nA1 -> 2S"), 15000);
        QTRY_VERIFY(progressOf(wizard).endsWith(QLatin1String("Export successful!")));
    }

    // Texts of the definition are escaped in the More Info tool tip.
    void infoTextEscaped()
    {
        CustomExport e = prefs.customExports.first();
        e.name = QStringLiteral("<img src=x>");
        e.fileExt = QStringLiteral("t&t");
        // With no folder in the definition, the text shows the one passed as second argument,
        // which has to be escaped like the other values.
        e.outputDir.clear();
        const QString text = CustomExportRun::infoText(e, QStringLiteral("/r/<b>"));
        QVERIFY(text.contains(QLatin1String("<b>Name:</b> &lt;img src=x&gt;</span>")));
        QVERIFY(text.contains(QLatin1String("<b>File extension:</b> t&amp;t</span>")));
        QVERIFY(text.contains(QLatin1String("<b>Output directory:</b> /r/&lt;b&gt;</span>")));
        QVERIFY(text.contains(QLatin1String("<pre>${1} -&gt; ${2}</pre>")));
        QVERIFY(text.contains(QLatin1String("<b>Filename format:</b> &lt;Username&gt;_&lt;Custom:Batch&gt;")));
        QVERIFY(!text.contains(QLatin1String("<img")));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestCustomExportWizard)
#include "tst_customexportwizard.moc"
