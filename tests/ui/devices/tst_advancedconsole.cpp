/*
 * Types commands into the console with simulated keys and compares its whole text with the
 * expected transcript. enter() types a line and returns the text as it stands right after Return,
 * which is enough for commands that answer at once. Generation answers later, so those tests poll
 * the text instead. They write to kelm.db in the application's data folder, and one of them lets a
 * second process lock that file to see that the window stays alive and nothing is stored twice.
 */
#include "support/OtherWriter.h"
#include "support/TestMain.h"
#include "support/ui/WindowTicks.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/devices/ConsoleDataGenerator.h"
#include "ui/devices/u_AdvancedConsole.h"

#include "database/DatabaseHandle.h"
#include "import/dialogs/u_HlnDefileUpdate.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>

namespace {
// A QVERIFY cannot stand in a function that returns a value, so a missing field ends the process.
// Callers may therefore use the result without a check.
QTextEdit* area(u_AdvancedConsole& console)
{
    auto* edit = console.findChild<QTextEdit*>(QStringLiteral("txtConsole"));
    if (!edit)
        qFatal("missing txtConsole");
    return edit;
}

// Types the text at the end and presses Return.
QString enter(u_AdvancedConsole& console, const QString& typed)
{
    QTextEdit* edit = area(console);
    // Needed because keys typed on an earlier line are ignored, as lastLineOnlyIsEditable() shows.
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    return edit->toPlainText();
}
} // namespace

class TestAdvancedConsole : public QObject
{
    Q_OBJECT

private slots:
    void commands_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The answer names the first word, here an empty one, hence the leading blank. It also
        // lands on the command line itself, with no line break before it.
        QTest::newRow("empty line") << "" << " is not a valid command\n";
        QTest::newRow("versions") << "versions" << "versions\nTrennic: 1.4.10r\nDallix: 1.4.11r\n";
        QTest::newRow("unknown") << "reboot now" << "reboot now\nreboot is not a valid command\n";
        QTest::newRow("database is no command") << "database a b" << "database a b\ndatabase is not a valid command\n";
        // The typed command disappears with the rest, and a single line break is left.
        QTest::newRow("clear") << "clear" << "\n";
        QTest::newRow("clear upper case, more words") << "CLEAR all of it" << "\n";
        // The text before the first blank is the command. With a blank in front that is an empty
        // word, so nothing is cleared.
        QTest::newRow("blank before clear") << " clear" << " clear\n is not a valid command\n";
        QTest::newRow("generate in a release") << "Generate meter 2"
                                               << "Generate meter 2\nGenerate cannot be done in release version of the app\n";
    }

    void commands()
    {
        QFETCH(QString, typed);
        u_AdvancedConsole console(KelmPreferences(), nullptr);
        // The letter decides about "generate": with 'r' it is refused as a release, with 'b', as
        // in the generation tests below, it runs.
        console.setAppVersion(Version(2, 1, 3, 'r'));
        // QTEST compares with the "shown" column of the current data row directly, so that column
        // needs no QFETCH.
        QTEST(enter(console, typed), "shown");
    }

    void lastLineOnlyIsEditable()
    {
        u_AdvancedConsole console(KelmPreferences(), nullptr);
        QTextEdit* edit = area(console);
        // Leaves the typed line, two answers and an empty command line, so the text kept in
        // "before" ends in a line break.
        enter(console, QStringLiteral("versions"));
        const QString before = edit->toPlainText();

        // Backspace cannot remove the line break before the empty line.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->toPlainText(), before);

        // On an earlier line: keys and Return do nothing, arrows move.
        edit->moveCursor(QTextCursor::Start);
        QTest::keyClicks(edit, QStringLiteral("xy"));
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Delete);
        // The keys must be dropped, not passed on to the command line, so the whole text is
        // compared and not just the first line.
        QCOMPARE(edit->toPlainText(), before);
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(edit->textCursor().blockNumber(), 1);

        // Back on the last line typing and Backspace work as usual.
        edit->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->toPlainText(), before + QStringLiteral("ab"));

        // A command typed before any line break is read from the whole text.
        u_AdvancedConsole fresh(KelmPreferences(), nullptr);
        // There is nothing to delete and no earlier line yet. The key must leave the text empty
        // and the console ready for the command below.
        QTest::keyClick(area(fresh), Qt::Key_Backspace);
        QVERIFY(area(fresh)->toPlainText().isEmpty());
        QCOMPARE(enter(fresh, QStringLiteral("versions")), QStringLiteral("versions\nTrennic: 1.4.10r\nDallix: 1.4.11r\n"));
    }

    void logsCommand_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QStringList>("emitted");
        // The two blanks after "correct" belong to the expected message, as the text is compared
        // exactly.
        const QString syntax = QStringLiteral("The correct  syntax is: logs [masterSerialNumber] [localFilePath]");
        // The line is taken in lower case: a folder whose lower-case name
        // exists wherever the test runs.
        QTest::newRow("directory, upper case") << "logs VKB-7 /TMP" << QStringList{"executing logs command..."}
                                               << QStringList{"vkb-7", "/tmp"};
        // The folder check warns without stopping the command: the message is printed, and the
        // signal still goes out with both arguments. The same holds for a path that is a file.
        QTest::newRow("missing directory") << "LOGS sn /no/such/folder"
                                           << QStringList{"The specified localFilePath does not exists",
                                                          "executing logs command..."}
                                           << QStringList{"sn", "/no/such/folder"};
        QTest::newRow("a file") << "logs sn /proc/version"
                                << QStringList{"The specified localFilePath is not a directory", "executing logs command..."}
                                << QStringList{"sn", "/proc/version"};
        QTest::newRow("one argument") << "logs sn" << QStringList{syntax} << QStringList();
        QTest::newRow("three arguments") << "logs a b c" << QStringList{syntax} << QStringList();
        // The second blank yields an empty word between a and b, so this counts as three arguments
        // and gets the syntax message.
        QTest::newRow("two blanks") << "logs a  b" << QStringList{syntax} << QStringList();
    }

    void logsCommand()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, emitted);
        u_AdvancedConsole console(KelmPreferences(), nullptr);
        QSignalSpy spy(&console, &u_AdvancedConsole::executeLogsCommand);
        const QString shown = enter(console, typed);
        // The typed line keeps its case although the arguments are sent in lower case. The last
        // line break opens the next command line.
        QCOMPARE(shown, typed + QLatin1Char('\n') + printed.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // With wrong arguments the signal must not be sent at all; otherwise it is sent once.
        QCOMPARE(spy.count(), emitted.isEmpty() ? 0 : 1);
        if (!emitted.isEmpty())
            QCOMPARE((QStringList{spy.first().at(0).toString(), spy.first().at(1).toString()}), emitted);
    }

    void commandResultLines()
    {
        u_AdvancedConsole console(KelmPreferences(), nullptr);
        console.commandResult(QStringLiteral("logs"), ErrorCodeString());
        console.commandResult(QStringLiteral("logs"), ErrorCodeString(3, QStringLiteral("No answer")));
        // The first result goes into the empty area without a line break before it, and the second
        // starts a new line. A failure shows its text but not its code, here 3.
        QCOMPARE(area(console)->toPlainText(),
                 QStringLiteral("logs done.\nFailed in executing logs command: No answer"));
    }

    void generateOutsideARelease()
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("kelm.db"));
        QCOMPARE(DatabaseHandle(path).initDatabase().errorCode, 0);

        u_AdvancedConsole console(KelmPreferences(), nullptr);
        console.setAppVersion(Version(2, 1, 3, 'b'));
        enter(console, QStringLiteral("GENERATE METER 2"));
        // Made off the window's thread: the answer lands above the command line.
        QTRY_COMPARE(area(console)->toPlainText(), QStringLiteral("GENERATE METER 2\nDone.\n"));
        // The text ends in a line break, so the last section is the empty command line and section
        // -2 is the answer above it.
        QCOMPARE(enter(console, QStringLiteral("generate meters 5")).section(QLatin1Char('\n'), -2, -2),
                 QStringLiteral("meters: not a generatable item"));
        // The refused command must store nothing: 2 meters, not 7. As this is a total and not a
        // difference, tests that add meters to the same file have to run later, as
        // generateLandsOnceFileIsFree() does.
        QCOMPARE(DatabaseHandle(path).getAllMeterSerials().size(), 2);
    }

    // Another program holds the file as a generation is asked: the window
    // keeps answering, the console says that it waits, what is typed on
    // the command line stays, and the whole set lands once the file is
    // free, once.
    void generateLandsOnceFileIsFree_data()
    {
        // "item" is the word typed in the command and "table" is where its rows are counted; the
        // two can differ, as "metersequence" fills Sequence. "begin" is the kind of SQLite
        // transaction the other process opens: IMMEDIATE takes the write lock and lets others
        // read, EXCLUSIVE also shuts out readers unless the database is in WAL mode.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("begin");
        QTest::newRow("meters") << "meter" << "Meter" << QByteArray("EXCLUSIVE");
        QTest::newRow("sites") << "meterstation" << "MeterStation" << QByteArray("EXCLUSIVE");
        QTest::newRow("chargers") << "evsecharger" << "EvseCharger" << QByteArray("EXCLUSIVE");
        QTest::newRow("sequences") << "metersequence" << "Sequence" << QByteArray("EXCLUSIVE");
        // Reads the stored serials first.
        QTest::newRow("meter results") << "metersequenceresult" << "MeterSequenceResult" << QByteArray("EXCLUSIVE");
        // The reads answer, the writes meet the lock.
        QTest::newRow("sites beside a writer") << "meterstation" << "MeterStation" << QByteArray("IMMEDIATE");
        QTest::newRow("meter results beside a writer")
            << "metersequenceresult" << "MeterSequenceResult" << QByteArray("IMMEDIATE");
    }

    void generateLandsOnceFileIsFree()
    {
        QFETCH(QString, item);
        QFETCH(QString, table);
        QFETCH(QByteArray, begin);
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(QStringLiteral("kelm.db"));
        {
            // The block ends this handle's life before the other process asks for its lock.
            DatabaseHandle db(path);
            QCOMPARE(db.initDatabase().errorCode, 0);
            // The other program's row of the row before.
            QCOMPARE(db.querySqlite3(QStringLiteral("DELETE FROM Tag WHERE recordKey = 555"), nullptr).errorCode, 0);
            // Gives the meter results a stored serial to refer to. Called directly, the generator
            // returns its answer lines at once, with no console to wait for.
            QCOMPARE(ConsoleDataGenerator(db).run(QStringLiteral("generate meter 1")), QStringList{"Done."});
        }
        // Read before the lock is taken, as an exclusive one could stop this query too. The meter
        // made above is already included.
        const int before = DatabaseHandle(path).getNumTableRecords(table);

        u_AdvancedConsole console(KelmPreferences(), nullptr);
        console.setAppVersion(Version(2, 1, 3, 'b'));
        // isVisible() is false for a label in a window that is not shown, so the wait for the
        // notice would never end well without this.
        console.show();
        QProcess other;
        OtherWriter::start(other, path, begin.constData(), QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // Frees the file even when a failing check leaves the test early. On the normal path
        // finish() runs twice, below and here, so it has to bear a second call.
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        const WindowTicks ticks;
        const QString command = QStringLiteral("generate %1 12").arg(item);
        enter(console, command);
        auto* notice = console.findChild<QLabel*>(QStringLiteral("lblDbWait"));
        QVERIFY(notice);
        QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), 15000);
        QCOMPARE(notice->text(), u_DatabaseTable::lockWaitText());
        const int ticksAsked = ticks.count();
        // More than 20 further ticks while the file is still locked show that the event loop is
        // turning. A window blocked by the wait would leave the count where it was.
        QTRY_VERIFY(ticks.count() > ticksAsked + 20);
        // Typed without Return, so that an unfinished line is on the command line when the answer
        // arrives.
        QTest::keyClicks(area(console), QStringLiteral("vers"));
        QCOMPARE(area(console)->toPlainText(), command + QStringLiteral("\nvers"));

        OtherWriter::finish(other);
        QTRY_COMPARE_WITH_TIMEOUT(area(console)->toPlainText(), command + QStringLiteral("\nDone.\nvers"), 15000);
        QTRY_VERIFY(notice->isHidden());
        // Exactly the 12 asked for: a retry that repeated rows already stored would give more, a
        // partly stored set fewer.
        QCOMPARE(DatabaseHandle(path).getNumTableRecords(table) - before, 12);
    }

    // "hlnupdate" runs the default-code update dialog over the console.
    void hlnupdateOpensTheCodeUpdate()
    {
        u_AdvancedConsole console(KelmPreferences(), nullptr);
        QWidget* opened = nullptr;
        QWidget* parent = nullptr;
        // The command blocks in the modal dialog until it is closed, so the closing is queued
        // first. The parent is read here, while the dialog surely exists; after enter() the
        // pointers are merely compared, never followed.
        QTimer::singleShot(0, this, [&opened, &parent] {
            opened = qobject_cast<u_HlnDefileUpdate*>(QApplication::activeModalWidget());
            if (opened) {
                parent = opened->parentWidget();
                // "opened" is a plain QWidget pointer, which has no reject(), hence the cast.
                static_cast<QDialog*>(opened)->reject();
            }
        });
        QCOMPARE(enter(console, QStringLiteral("HlnUpdate")), QStringLiteral("HlnUpdate\n"));
        QVERIFY(opened);
        QCOMPARE(parent, &console);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestAdvancedConsole)
#include "tst_advancedconsole.moc"
