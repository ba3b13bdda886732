/*
 * Drives the custom-export editor through its widgets, mostly with key presses and clicks, and
 * checks labels, button states, popups and the resulting definition. The pages are the indexes of
 * one stacked widget: 0 name, 1 target and query, 2 rule rows, 3 file name, 4 output folder. The
 * helpers find widgets by object name and move on with Next, so a test passes the earlier pages'
 * checks before it reaches a later one. Where popups matter, a ScriptedPromptService is built
 * before the dialog and records what was asked. Leaving page 1 runs the query for real, which is
 * why the Item table has to exist first.
 */
#include "database/DatabaseHandle.h"
#include "exports/CustomExport.h"
#include "exports/dialogs/u_CustomExportsBuilder.h"
#include "exports/dialogs/u_ExportFieldsPage.h"
#include "exports/dialogs/u_RegExRow.h"
#include "support/BareUserDatabase.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTextEdit>
#include <QtTest>

namespace {

// Searches the whole widget tree below root. A missing name ends the test program through qFatal
// instead of giving null, so callers use the result unchecked; renaming a widget in the form means
// renaming it in these tests.
template <typename T>
T* child(QWidget* root, const char* name)
{
    T* w = root->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Replaces the content with key events, so the editor reacts as it does to a user. The old text is
// selected and deleted first; with an empty text keyClicks sends nothing, and the Delete alone
// leaves the field empty. Widgets that are neither a QLineEdit nor a QPlainTextEdit get no
// selection, so they would keep their old text.
void retype(QWidget* edit, const QString& text)
{
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        plain->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

int page(QWidget* dialog)
{
    return child<QStackedWidget>(dialog, "stackedWidget")->currentIndex();
}

// Presses Next once and returns when no query test is pending, so the caller can read page and
// popups at once. By default a timeout in QTRY_VERIFY leaves only this helper: the test is marked
// failed, but the caller's next line still runs.
void next(QWidget* dialog)
{
    QTest::mouseClick(child<QPushButton>(dialog, "btnNext"), Qt::LeftButton);
    // The query page's test run answers off the window's thread.
    if (auto* builder = qobject_cast<u_CustomExportsBuilder*>(dialog))
        QTRY_VERIFY(!builder->queryTestWaits());
}

// Picks the entry by its stored target value, so the order of the combo box does not matter. A
// target that the box does not hold gives index -1, which clears the selection.
void chooseTarget(QWidget* dialog, int target)
{
    auto* combo = child<QComboBox>(dialog, "cmbTarget");
    combo->setCurrentIndex(combo->findData(target));
}

// Names the export, takes the CT target and types the query.
void typeCtQuery(QWidget* dialog, const QString& query)
{
    retype(child<QLineEdit>(dialog, "txtCEName"), QStringLiteral("X"));
    next(dialog);
    chooseTarget(dialog, CustomExport::TargetCt);
    retype(child<QPlainTextEdit>(dialog, "txtQuery"), query);
}

// A complete definition that gets past every page without a prompt; fileNamePage and walkAndSave
// depend on that. Its rule has the pattern at index 0 and the format at index 1: for "M1,K" the
// captures are "M1" and "K", and the format turns them into "K;M1".
CustomExport storedExport(const QString& name)
{
    CustomExport e;
    e.name = name;
    e.target = CustomExport::TargetCt;
    e.query = QStringLiteral("SELECT serial, kind FROM Item WHERE serial IN ${serials}");
    e.processHeader = true;
    CustomExport::RegExDef rule;
    rule[0] = QStringLiteral("([^,]*),(.*)");
    rule[1] = QStringLiteral("${2};${1}");
    rule[2] = QStringLiteral("swap");
    e.regExDef.append(rule);
    e.fileNameFormat = QStringLiteral("Cts_<DateTimeStamp>");
    e.fileExt = QStringLiteral("txt");
    e.outputDir = QStringLiteral("/tmp/out");
    return e;
}

// Preferences that hold one full definition per name, in the given order. The editor compares a
// typed name with this list.
KelmPreferences prefsWith(const QStringList& names)
{
    KelmPreferences p;
    for (const QString& n : names)
        p.customExports.append(storedExport(n));
    return p;
}

} // namespace

class TestCustomExportsBuilder : public QObject
{
    Q_OBJECT

private slots:
    // Creates the table that the accepted queries read. It stays without rows, so a query passes
    // here because SQLite accepts it, not because it returns something; "nosuch" fails for its
    // column and not for a missing table.
    void initTestCase()
    {
        QVERIFY(makeBareUserDatabase(QStringLiteral("CREATE TABLE Item(serial TEXT, kind TEXT);")));
    }

    // An empty "opened" stands for a new export, otherwise the editor opens on the stored one of
    // that name. The rows fix two rules: the comparison is case-sensitive, so "alpha" may stand
    // beside "Alpha", and an edited export may keep its own name but not take that of another.
    void nameCheck_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("new, stored name") << "" << "Alpha" << "Name not unique";
        QTest::newRow("new, case differs") << "" << "alpha" << "";
        QTest::newRow("edit keeps its name") << "Alpha" << "Alpha" << "";
        QTest::newRow("edit takes another") << "Alpha" << "Beta" << "Name not unique";
        QTest::newRow("edit, fresh name") << "Alpha" << "Gamma" << "";
    }

    void nameCheck()
    {
        QFETCH(QString, opened);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        ScriptedPromptService prompts;
        // Both names are stored in every row, so the export being edited is itself in the list.
        // Without leaving it out of the comparison, "edit keeps its name" would report a
        // duplicate.
        const KelmPreferences prefs = prefsWith({QStringLiteral("Alpha"), QStringLiteral("Beta")});
        u_CustomExportsBuilder dialog(prefs, opened.isEmpty() ? CustomExport() : storedExport(opened), nullptr);
        retype(child<QLineEdit>(&dialog, "txtCEName"), typed);
        QCOMPARE(child<QLabel>(&dialog, "lblCENameStat")->text(), error);
        // The label reacts while typing; Next then has to refuse as well. With an error the page
        // stays 0 and one popup appears, without one the page becomes 1 and the list of popups
        // stays empty.
        next(&dialog);
        QCOMPARE(page(&dialog), error.isEmpty() ? 1 : 0);
        QCOMPARE(prompts.texts(),
                 error.isEmpty() ? QStringList() : QStringList{"Please fix Custom Export Name issue first!"});
    }

    // An empty status means a blank label and an enabled Next. The same ${serials} query passes
    // for TargetMeter and fails for TargetMeterSequenceResult, so the set of known parameters
    // depends on the target. An empty query is no live error; it is refused when Next is pressed,
    // as queryPageChecks shows.
    void liveQueryCheck_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("status");
        QTest::newRow("empty") << int(CustomExport::TargetMeter) << "" << "";
        QTest::newRow("serials on a record target")
            << int(CustomExport::TargetMeter) << "SELECT * FROM Item WHERE serial IN ${serials}" << "";
        QTest::newRow("serials on a result target")
            << int(CustomExport::TargetMeterSequenceResult) << "SELECT * FROM Item WHERE serial IN ${serials}"
            << "Query contains unknown/unsupported parameters: <b>${serials}</b>.<br/>";
        QTest::newRow("restricted") << int(CustomExport::TargetMeter) << "DELETE FROM Item"
                                    << "Query contains one or more restricted keywords!";
        QTest::newRow("two statements") << int(CustomExport::TargetMeter) << "SELECT 1; SELECT 2"
                                        << "Multi-query not allowed!";
        QTest::newRow("bad parameter") << int(CustomExport::TargetMeter) << "SELECT ${a-b}"
                                       << "Invalid parameter(s): <b>${a-b}</b>.<br/>";
    }

    void liveQueryCheck()
    {
        QFETCH(int, target);
        QFETCH(QString, query);
        QFETCH(QString, status);
        ScriptedPromptService prompts;
        u_CustomExportsBuilder dialog(KelmPreferences(), CustomExport(), nullptr);
        retype(child<QLineEdit>(&dialog, "txtCEName"), QStringLiteral("X"));
        next(&dialog);
        // The target is set before the typing, so the text is judged by that target's parameters.
        // The check follows each change, and the label read below reflects the complete text.
        chooseTarget(&dialog, target);
        retype(child<QPlainTextEdit>(&dialog, "txtQuery"), query);
        const QString shown = child<QLabel>(&dialog, "lblQueryStat")->text();
        // A problem is shown as red rich text. Only the opening span and the expected part are
        // compared, so further text around the message does not fail the row.
        if (status.isEmpty())
            QCOMPARE(shown, QString());
        else
            QVERIFY2(shown.startsWith("<span style=\"color:red\">") && shown.contains(status), qPrintable(shown));
        QCOMPARE(child<QPushButton>(&dialog, "btnNext")->isEnabled(), status.isEmpty());
        // Live problems appear in the label alone; a popup for every keystroke would show up here.
        QVERIFY(prompts.questions().isEmpty());
    }

    // Works on widgets of page 1 while page 0 is current, as they exist from construction on. The
    // text stops where a parameter belongs and the link supplies ${serials}, which has to raise an
    // error for the first target. Switching to TargetVt must check the unchanged text again, clear
    // the label and enable Next.
    void targetChangeClearsLiveError()
    {
        u_CustomExportsBuilder dialog(KelmPreferences(), CustomExport(), nullptr);
        chooseTarget(&dialog, CustomExport::TargetVtSequenceResult);
        QVERIFY(child<QLabel>(&dialog, "lblParamsInfo")->text().contains("${resultKeys}"));
        retype(child<QPlainTextEdit>(&dialog, "txtQuery"), QStringLiteral("SELECT * FROM Item WHERE serial IN "));
        // The signal is emitted directly, so the test does not need to know where the link is
        // drawn inside the label.
        emit child<QLabel>(&dialog, "lblParamsInfo")->linkActivated(QStringLiteral("${serials}"));
        QVERIFY(!child<QLabel>(&dialog, "lblQueryStat")->text().isEmpty());
        chooseTarget(&dialog, CustomExport::TargetVt);
        QCOMPARE(child<QLabel>(&dialog, "lblQueryStat")->text(), QString());
        QVERIFY(child<QPushButton>(&dialog, "btnNext")->isEnabled());
    }

    // Next on the query page runs the query once against the database.
    void queryPageChecks_data()
    {
        // The messages column also sets the number of presses in queryPageChecks: one popup is
        // expected for each, in this order.
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("messages"); // one per press of Next
        QTest::addColumn<int>("finalPage");
        QTest::newRow("empty") << "" << QStringList{"Query cannot be empty!"} << 1;
        QTest::newRow("no parameter")
            << "SELECT * FROM Item"
            << QStringList{"<span style=\"color:red\">Query should use one or more query parameters!<br/>See "
                           "<b>Available Inputs</b> for more info.</span>"}
            << 1;
        // The first press reports SQLite's error. The second press, with the text unchanged, gets
        // the shorter message instead, and the page stays 1.
        QTest::newRow("rejected by SQLite, then Next again")
            << "SELECT nosuch FROM Item WHERE serial IN ${serials}"
            << QStringList{"<span style=\"color:red\">Query test error: no such column: nosuch</span>",
                           "Please input a valid query first!"}
            << 1;
        // ${notused} stands in a comment and must not count as a parameter; the query then runs
        // with ${serials} alone and page 2 opens.
        QTest::newRow("runs") << "SELECT * FROM Item WHERE serial IN ${serials} -- ${notused}" << QStringList()
                              << 2;
    }

    void queryPageChecks()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, messages);
        QFETCH(int, finalPage);
        ScriptedPromptService prompts;
        u_CustomExportsBuilder dialog(KelmPreferences(), CustomExport(), nullptr);
        typeCtQuery(&dialog, query);
        // An empty message list still needs one press to reach page 2, hence the lower bound of 1.
        // Two messages give two presses.
        for (int i = 0; i < qMax(1, messages.size()); ++i)
            next(&dialog);
        QCOMPARE(prompts.texts(), messages);
        // Drawn as the status label draws them, not as markup.
        for (const PromptQuestion& q : prompts.questions())
            QVERIFY(q.richText);
        QCOMPARE(page(&dialog), finalPage);
        // Messages that start with markup are shown in the status label too. After a second press
        // the label still holds the first message, so it is compared with first() and not with
        // last().
        if (!messages.isEmpty() && messages.first().startsWith('<'))
            QCOMPARE(child<QLabel>(&dialog, "lblQueryStat")->text(), messages.first());
    }

    // Names and SQLite's text reach the rich-text status and popups as text.
    void markupInQueryMessagesShowsAsText_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("shown");
        // The name between the braces is "<i>x</i>", which is invalid. Its angle brackets must
        // arrive escaped, while the <b> around the placeholder is the editor's own markup and
        // stays.
        QTest::newRow("invalid parameter")
            << "SELECT * FROM Item WHERE serial IN ${<i>x</i>}" << "<b>${&lt;i&gt;x&lt;/i&gt;}</b>";
        QTest::newRow("SQLite error") << "SELECT * FROM \"<i>T</i>\" WHERE serial IN ${serials}"
                                      << "no such table: &lt;i&gt;T&lt;/i&gt;";
    }

    void markupInQueryMessagesShowsAsText()
    {
        QFETCH(QString, query);
        QFETCH(QString, shown);
        ScriptedPromptService prompts;
        u_CustomExportsBuilder dialog(KelmPreferences(), CustomExport(), nullptr);
        typeCtQuery(&dialog, query);
        next(&dialog);
        // Label and popup texts are joined so that one search covers both places. The escaped form
        // has to occur somewhere, and a raw <i> must not occur in either.
        const QString texts = child<QLabel>(&dialog, "lblQueryStat")->text() + prompts.texts().join('|');
        QVERIFY2(texts.contains(shown), qPrintable(texts));
        QVERIFY2(!texts.contains(QStringLiteral("<i>")), qPrintable(texts));
        QCOMPARE(page(&dialog), 1);
    }

    // Page 2 is the embedded rows page: its check and its capture menu.
    void rowsPageInsideTheEditor()
    {
        ScriptedPromptService prompts;
        u_CustomExportsBuilder dialog(KelmPreferences(), CustomExport(), nullptr);
        dialog.show();
        retype(child<QLineEdit>(&dialog, "txtCEName"), QStringLiteral("X"));
        next(&dialog);
        // No target is chosen in this test, so the query has to suit the one the combo box starts
        // with.
        retype(child<QPlainTextEdit>(&dialog, "txtQuery"), QStringLiteral("SELECT * FROM Item WHERE serial IN ${serials}"));
        next(&dialog);
        QCOMPARE(page(&dialog), 2);
        // Without a row Next must ask for one and stay on page 2; the row is added from there.
        next(&dialog);
        QCOMPARE(prompts.texts(), QStringList{"Please ADD at one least RegEx!"});

        QTest::mouseClick(child<QPushButton>(&dialog, "btnAddRegEx"), Qt::LeftButton);
        u_RegExRow* row = dialog.fieldsPage()->rows().value(0);
        QVERIFY(row);
        QTest::keyClicks(row->regExEdit(), QStringLiteral("(a)(b)(c)"));
        // The "$" at the end is what opens the capture menu. It offers one entry for each group of
        // the pattern, so "(a)(b)(c)" gives three.
        QTest::keyClicks(row->formatEdit(), QStringLiteral("x-$"));
        auto* menu = dialog.findChild<QMenu*>(QStringLiteral("capturesMenu"));
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 3);
        // The first Down highlights the first entry and the second Down the second, which Return
        // then takes. The "$" already typed must become part of the placeholder: the result is
        // "x-${2}", not "x-$${2}".
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        QCOMPARE(row->formatEdit()->toPlainText(), QStringLiteral("x-${2}"));
        next(&dialog);
        QCOMPARE(page(&dialog), 3);
        // Reads the definition back from the dialog, which shows that the embedded page's rows
        // reach the result and not just the screen.
        QCOMPARE(dialog.getCustomExportFromUI().regExDef.value(0)[1], QStringLiteral("x-${2}"));
    }

    void fileNamePage_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("message");
        QTest::newRow("no extension") << "Out_<GUID>" << ""
                                      << "Make sure Filename Format and Extension fields are filled up!";
        // Two blanks count as not filled in. The unknown <Nope> below has both fields filled, so
        // it gets the other message.
        QTest::newRow("blank format") << "  " << "txt"
                                      << "Make sure Filename Format and Extension fields are filled up!";
        QTest::newRow("unknown placeholder") << "Out_<Nope>" << "txt"
                                             << "Make sure Filename Format and Extesion values are valid!";
        QTest::newRow("fine") << "Out_<GUID>" << "txt" << "";
    }

    void fileNamePage()
    {
        QFETCH(QString, format);
        QFETCH(QString, ext);
        QFETCH(QString, message);
        ScriptedPromptService prompts;
        // Starts from a stored definition because its first three pages pass as they are; three
        // presses reach page 3, including a real run of the query.
        u_CustomExportsBuilder dialog(KelmPreferences(), storedExport(QStringLiteral("A")), nullptr);
        next(&dialog);
        next(&dialog);
        next(&dialog);
        QCOMPARE(page(&dialog), 3);
        retype(child<QLineEdit>(&dialog, "txtFNFormat"), format);
        retype(child<QLineEdit>(&dialog, "txtFNExtension"), ext);
        next(&dialog);
        QCOMPARE(prompts.texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(page(&dialog), message.isEmpty() ? 4 : 3);
    }

    void placeholderLinks()
    {
        u_CustomExportsBuilder dialog(KelmPreferences(), CustomExport(), nullptr);
        auto* format = child<QLineEdit>(&dialog, "txtFNFormat");
        auto* info = child<QLabel>(&dialog, "lblFNInfo");
        // The link target carries markup around the part that the user is to replace. The handler
        // has to drop the tags and use them to find what to select.
        QVERIFY(info->text().contains("href=\"Custom:<i>Value</i>\""));
        format->setText(QStringLiteral("A_B"));
        format->setCursorPosition(2);
        // With the cursor at 2, "A_B" becomes "A_<Custom:Value>B". "Value" is left selected, so
        // typing replaces it.
        emit info->linkActivated(QStringLiteral("Custom:<i>Value</i>"));
        QCOMPARE(format->text(), QStringLiteral("A_<Custom:Value>B"));
        QCOMPARE(format->selectedText(), QStringLiteral("Value"));
        // Moving the cursor to the end drops the selection and sets the place for the next
        // placeholder. DateTimeStamp has no part to replace, so nothing is selected afterwards.
        format->setCursorPosition(format->text().size());
        emit info->linkActivated(QStringLiteral("DateTimeStamp"));
        QCOMPARE(format->text(), QStringLiteral("A_<Custom:Value>B<DateTimeStamp>"));
        QVERIFY(!format->hasSelectedText());
    }

    // A stored definition walks through every page unchanged; the buttons
    // follow the page.
    void walkAndSave()
    {
        ScriptedPromptService prompts;
        const CustomExport stored = storedExport(QStringLiteral("Alpha"));
        u_CustomExportsBuilder dialog(prefsWith({QStringLiteral("Alpha")}), stored, nullptr);
        // Child widgets report isVisible() as false until their window is shown, so the Save and
        // Next checks below need this call.
        dialog.show();
        auto* back = child<QPushButton>(&dialog, "btnBack");
        auto* nextButton = child<QPushButton>(&dialog, "btnNext");
        auto* save = child<QPushButton>(&dialog, "btnSave");
        QVERIFY(!back->isEnabled());
        next(&dialog);
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(page(&dialog), 0);
        QVERIFY(!back->isEnabled());
        // i is the page expected after the press. Save has to be hidden on pages 0 to 3 and
        // appears on page 4, where Next disappears.
        for (int i = 1; i <= 4; ++i) {
            QVERIFY(!save->isVisible());
            next(&dialog);
            QCOMPARE(page(&dialog), i);
        }
        QVERIFY(save->isVisible());
        QVERIFY(!nextButton->isVisible());
        QCOMPARE(child<QLineEdit>(&dialog, "txtOutputDir")->text(), QStringLiteral("/tmp/out"));
        QVERIFY(prompts.questions().isEmpty());

        // The answer is queued before the click that asks for the folder. The check for no
        // questions has to come earlier, because Browse adds one.
        prompts.scriptValue(QStringLiteral("/tmp/elsewhere"));
        QTest::mouseClick(child<QPushButton>(&dialog, "btnBrowse"), Qt::LeftButton);
        QCOMPARE(prompts.questions().last().kind, PromptQuestion::Kind::Folder);
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Only the folder was changed, so the whole definition is compared: a page that drops or
        // rewrites another field on the way fails here.
        CustomExport expected = stored;
        expected.outputDir = QStringLiteral("/tmp/elsewhere");
        QVERIFY(dialog.getCustomExportFromUI() == expected);
    }
};

// The tests build widgets and so need a QApplication. The .moc include has to follow the class,
// because Q_OBJECT is used in a source file.
KELM_TEST_MAIN_IMPL(QApplication, TestCustomExportsBuilder)

#include "tst_customexportsbuilder.moc"
