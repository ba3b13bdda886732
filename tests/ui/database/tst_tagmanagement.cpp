/*
 * Drives the tag dialog through its buttons, search field and page box against a real database
 * file, and compares the table's rows, the questions asked and the changed flag with expected
 * values. A test rebuilds the file with freshDatabase(), queues the answers to prompts, builds the
 * dialog and waits for its first search before it acts. click() then waits for the edit and the
 * search after it, so the checks that follow read settled rows. In the data tables an empty
 * warning means that none is expected. The last test reaches the dialog through the main window
 * instead.
 */
#include "support/TemplateDatabaseCopies.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/SearchWait.h"
#include "ui/database/TagEdits.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/database/u_TagManagement.h"
#include "ui/shell/PopupRegistry.h"
#include "ui/shell/u_MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>

namespace {
// writableLocation() merely names the folder, and QFile::copy() does not create missing ones, so
// the folder is made here. The dialog is handed no path; the tests depend on it opening this same
// file.
QString userDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("kelm.db"));
}

// Rows of the table: each row's texts joined by "|".
QStringList shownRows(const u_DatabaseTable& table)
{
    // An empty cell still leaves its separator: "beta|||||" is a row of six cells, the name and
    // five empty ones.
    QStringList rows;
    for (int r = 0; r < table.rowCount(); ++r)
        rows << table.getRowData(r).join('|');
    return rows;
}

// A failing QVERIFY in here returns from this helper alone: the failure is recorded, but the
// calling test runs on with its next line.
void click(QWidget& dialog, const char* button)
{
    QPushButton* b = dialog.findChild<QPushButton*>(QLatin1String(button));
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    // An edit runs off the window's thread; the table searches once it landed.
    if (auto* tags = qobject_cast<u_TagManagement*>(&dialog))
        QTRY_VERIFY(!tags->editWaits());
    // Has to come after the wait for the edit. Asked earlier, it could find no search running and
    // return before the edit had started one, and the caller would read the old rows.
    QVERIFY(waitForSearches());
}

// Looks through the rows of the page now shown, comparing with case, and selects the first match.
// The result must be checked: on false the selection is left as it was.
bool selectTag(u_DatabaseTable& table, const QString& name)
{
    for (int r = 0; r < table.rowCount(); ++r) {
        if (table.getRowData(r).value(0) == name) {
            table.selectRow(r);
            return true;
        }
    }
    return false;
}
} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot ending in _data
// supplies the rows for the slot of the same name without the suffix. The template copies are
// shared by the whole run, while the user's database is replaced by each test that calls
// freshDatabase().
class TestTagManagement : public QObject
{
    Q_OBJECT

    TemplateDatabaseCopies copies;

    // The user's database: the template with "alpha" on two meters (one link
    // removed again), one CT and one site, "beta" without links and "gone"
    // deleted.
    void freshDatabase(const QStringList& extraTags = QStringList())
    {
        const QString path = userDatabasePath();
        // QFile::copy() refuses to overwrite, so the file of the previous test has to go first.
        // The result needs no check: on the first run there may be nothing to remove, and a file
        // that stayed makes the copy below fail.
        QFile::remove(path);
        QVERIFY(QFile::copy(copies.nextCopy(), path));
        // Local to this function, so the handle is destroyed before the caller builds its dialog
        // on the same file.
        DatabaseHandle db(path);
        for (const QString& name : QStringList{"alpha", "beta", "gone"} + extraTags)
            QCOMPARE(db.createTag(name).errorCode, 0);
        QCOMPARE(db.addTagToItem(ItemTag::Meter, "M1", "alpha").errorCode, 0);
        QCOMPARE(db.addTagToItem(ItemTag::Meter, "M2", "alpha").errorCode, 0);
        // Makes the expected meter count 1 although two meters were linked. A listing that still
        // counted removed links would show 2.
        QCOMPARE(db.removeTagFromItem(ItemTag::Meter, "M2", "alpha").errorCode, 0);
        QCOMPARE(db.addTagToItem(ItemTag::Ct, "C1", "alpha").errorCode, 0);
        QCOMPARE(db.addTagToItem(ItemTag::MeterStation, "S1", "alpha").errorCode, 0);
        // Leaves a deleted tag behind, so a listing that overlooked deletions would show a third
        // row after "alpha" and "beta".
        QCOMPARE(db.deleteTagByName("gone").errorCode, 0);
    }

private slots:
    // Runs once before the tests, as nextCopy() needs the prepared template. If it fails, Qt Test
    // runs none of the test functions.
    void initTestCase()
    {
        QVERIFY(copies.prepare());
    }

    void listsCurrentTagsWithCounts()
    {
        freshDatabase();
        u_TagManagement dialog(KelmPreferences(), nullptr);
        QVERIFY(waitForSearches());
        QCOMPARE(dialog.windowTitle(), QString("Tag Management"));
        // The three links left on "alpha" show as three ones. A count of zero is an empty cell,
        // not "0", which is why "beta" shows nothing after its name.
        QCOMPARE(shownRows(*dialog.table()), (QStringList{"alpha|1|1||1|", "beta|||||"}));
        QCOMPARE(dialog.findChild<QLabel*>("lblPageInfo")->text(), QString("of 1"));
        QVERIFY(!dialog.tagsChanged());
    }

    void searchMatchesTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        // Found in the middle of "alpha" and in the other case: the search is by part of the name
        // and ignores case.
        QTest::newRow("part") << "LPH" << QStringList{"alpha"};
        // The percent sign works as a wildcard for any run of characters: "a_c" and "abc" both
        // have an a with a c after it, while "alpha" has no c.
        QTest::newRow("percent") << "a%c" << QStringList{"a_c", "abc"};
        // The underscore stands for any one character, so "abc" is found as well as the literal
        // "a_c".
        QTest::newRow("underscore") << "a_c" << QStringList{"a_c", "abc"};
        QTest::newRow("single quote") << "o'b" << QStringList{"o'brien"};
        QTest::newRow("double quote") << "\"" << QStringList{"say\"so"};
        // The quotes count as typed characters, and no tag contains this text. Were it read as
        // part of the condition, the list would not be empty.
        QTest::newRow("no match") << "') OR ('1'='1" << QStringList();
    }
    void searchMatchesTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        // Tags from other sources are not held to the letters-and-digits rule.
        freshDatabase({"a_c", "abc", "o'brien", "say\"so"});
        u_TagManagement dialog(KelmPreferences(), nullptr);
        QVERIFY(waitForSearches());
        QTest::keyClicks(dialog.findChild<QLineEdit*>("txtSearch"), typed);
        QVERIFY(waitForSearches());
        // An empty list could also come from a query that failed, so the error is ruled out before
        // the names are compared.
        QCOMPARE(dialog.table()->getLastError().errorCode, 0);
        QStringList shown;
        for (int r = 0; r < dialog.table()->rowCount(); ++r)
            shown << dialog.table()->getRowData(r).value(0);
        // The order counts too: the underscore sorts before the letter b, so "a_c" precedes "abc".
        QCOMPARE(shown, names);
    }

    void addTag_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("new") << "delta" << QString() << QStringList{"alpha", "beta", "delta"};
        QTest::newRow("existing") << "alpha" << TagEdits::existsWarning() << QStringList{"alpha", "beta"};
        // Tag names differ by case, unlike the search, so this is a new tag without a warning.
        // Capitals sort before small letters, which puts it ahead of "alpha".
        QTest::newRow("other case") << "ALPHA" << QString() << QStringList{"ALPHA", "alpha", "beta"};
        // The prompt's pattern ends in a star and so accepts an empty text. The refusal comes
        // afterwards, as a warning.
        QTest::newRow("empty") << "" << "Failed to save tag: Tag Name is empty" << QStringList{"alpha", "beta"};
    }
    void addTag()
    {
        QFETCH(QString, name);
        QFETCH(QString, warning);
        QFETCH(QStringList, names);
        freshDatabase();
        ScriptedPromptService prompts;
        // Queued before the click, because the prompt is asked and answered while click() runs.
        prompts.scriptValue(name);
        u_TagManagement dialog(KelmPreferences(), nullptr);
        QVERIFY(waitForSearches());
        click(dialog, "btnAddTag");
        const PromptQuestion asked = prompts.questions().first();
        QCOMPARE(asked.kind, PromptQuestion::Kind::TextValue);
        QCOMPARE(asked.text, QString("Enter tag name"));
        QCOMPARE(asked.validator.pattern(), QString("^[a-zA-Z0-9]*$"));
        QStringList shown;
        for (int r = 0; r < dialog.table()->rowCount(); ++r)
            shown << dialog.table()->getRowData(r).value(0);
        QCOMPARE(shown, names);
        // The flag must be set exactly when the tag was stored. In these rows a warning goes with
        // an unchanged database.
        QCOMPARE(dialog.tagsChanged(), warning.isEmpty());
        if (!warning.isEmpty()) {
            // Two questions: the name prompt at index 0 and the warning at index 1.
            QCOMPARE(prompts.questions().size(), 2);
            QCOMPARE(prompts.questions().at(1).title, QString("Tag Management"));
            QCOMPARE(prompts.questions().at(1).text, warning);
        }
    }

    void cancelledPromptsChangeNothing()
    {
        freshDatabase();
        // No answer is scripted, and the test counts on the service then acting as if the user had
        // cancelled.
        ScriptedPromptService prompts;
        u_TagManagement dialog(KelmPreferences(), nullptr);
        QVERIFY(waitForSearches());
        click(dialog, "btnAddTag");
        click(dialog, "btnRenameTag");
        click(dialog, "btnDeleteTag");
        // One question for each of the three buttons. A warning after a cancelled prompt would
        // make it more than three.
        QCOMPARE(prompts.questions().size(), 3);
        QCOMPARE(shownRows(*dialog.table()).size(), 2);
        QVERIFY(!dialog.tagsChanged());
    }

    void renameTag_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("rows");
        // The links follow the tag to its new name. Its row also moves from first to second, as
        // "gamma" sorts after "beta"; renameTag() relies on that to tell whether a change is
        // expected.
        QTest::newRow("renamed with links") << "alpha" << "gamma" << QString()
                                            << QStringList{"beta|||||", "gamma|1|1||1|"};
        // Keeping the name is treated like taking one that exists: a warning and no change.
        QTest::newRow("own name") << "alpha" << "alpha" << TagEdits::existsWarning()
                                  << QStringList{"alpha|1|1||1|", "beta|||||"};
        QTest::newRow("to another tag") << "alpha" << "beta" << TagEdits::existsWarning()
                                        << QStringList{"alpha|1|1||1|", "beta|||||"};
        // With both names empty nothing happens, not even a warning. With just the old name empty,
        // as in the next row, a warning is shown.
        QTest::newRow("nothing selected, empty") << "" << "" << QString()
                                                 << QStringList{"alpha|1|1||1|", "beta|||||"};
        QTest::newRow("nothing selected") << "" << "x" << "Failed to save tag: Old Tag Name is empty"
                                          << QStringList{"alpha|1|1||1|", "beta|||||"};
    }
    void renameTag()
    {
        QFETCH(QString, selected);
        QFETCH(QString, newName);
        QFETCH(QString, warning);
        QFETCH(QStringList, rows);
        freshDatabase();
        ScriptedPromptService prompts;
        prompts.scriptValue(newName);
        u_TagManagement dialog(KelmPreferences(), nullptr);
        QVERIFY(waitForSearches());
        if (!selected.isEmpty())
            QVERIFY(selectTag(*dialog.table(), selected));
        click(dialog, "btnRenameTag");
        // The prompt offers the selected tag as its placeholder, which is an empty text when no
        // row is selected.
        QCOMPARE(prompts.questions().first().placeholder, selected);
        QCOMPARE(shownRows(*dialog.table()), rows);
        // Whether a change is expected is read from the rows: "beta" comes first in the successful
        // rename and "alpha" in the other four cases. A new data row has to fit this, or it needs
        // a column of its own.
        QCOMPARE(dialog.tagsChanged(), rows.first().startsWith("beta"));
        QCOMPARE(prompts.questions().size(), warning.isEmpty() ? 1 : 2);
        if (!warning.isEmpty())
            QCOMPARE(prompts.questions().last().text, warning);
    }

    void deleteTag_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("linked tag")
            << "alpha" << "Are you sure you want to delete \"alpha\"? This will dissociate items tagged with \"alpha\"."
            << QString() << QStringList{"beta|||||"};
        // The question is asked even without a selection, with an empty name between the quotes.
        // Answering Yes then ends in the warning and leaves both tags in place.
        QTest::newRow("nothing selected")
            << "" << "Are you sure you want to delete \"\"? This will dissociate items tagged with \"\"."
            << "Failed to delete tag: Empty SQL string" << QStringList{"alpha|1|1||1|", "beta|||||"};
    }
    void deleteTag()
    {
        QFETCH(QString, selected);
        QFETCH(QString, question);
        QFETCH(QString, warning);
        QFETCH(QStringList, rows);
        freshDatabase();
        ScriptedPromptService prompts;
        // Yes has to be scripted, since an unanswered question counts as a cancel, as
        // cancelledPromptsChangeNothing() shows.
        prompts.scriptYes();
        u_TagManagement dialog(KelmPreferences(), nullptr);
        QVERIFY(waitForSearches());
        if (!selected.isEmpty())
            QVERIFY(selectTag(*dialog.table(), selected));
        click(dialog, "btnDeleteTag");
        QCOMPARE(prompts.questions().first().title, QString("Delete Tag"));
        QCOMPARE(prompts.questions().first().text, question);
        QCOMPARE(prompts.questions().first().yesText, QString("Yes"));
        QCOMPARE(prompts.questions().first().noText, QString("Cancel"));
        QCOMPARE(shownRows(*dialog.table()), rows);
        QCOMPARE(dialog.tagsChanged(), warning.isEmpty());
        if (!warning.isEmpty())
            QCOMPARE(prompts.questions().last().text, warning);
        // The links of a deleted tag are gone too.
        if (selected == "alpha")
            QVERIFY(DatabaseHandle(userDatabasePath()).getAllItemIds(ItemTag::NoTagType, "alpha").isEmpty());
    }

    void pagesThroughTags()
    {
        QStringList many;
        // The numbers are padded to two digits, t00 to t22, so that their order as text is their
        // order as numbers.
        for (int i = 0; i < 23; ++i)
            many << QString("t%1").arg(i, 2, 10, QChar('0'));
        freshDatabase(many);
        KelmPreferences prefs;
        // 23 tags plus "alpha" and "beta" make 25, so the pages hold 10, 10 and 5 rows. The first
        // has "alpha", "beta" and t00 to t07, and the second therefore begins with t08.
        prefs.maxNumOfRecordsPerPage = 10;
        u_TagManagement dialog(prefs, nullptr);
        QVERIFY(waitForSearches());
        auto* page = dialog.findChild<QSpinBox*>("spxPage");
        auto* info = dialog.findChild<QLabel*>("lblPageInfo");
        QCOMPARE(info->text(), QString("of 3"));
        QCOMPARE(page->maximum(), 3);
        // Going back from the first page must stay on it.
        click(dialog, "btnPrev");
        QCOMPARE(dialog.table()->getCurrentPage(), 1);
        click(dialog, "btnNext");
        click(dialog, "btnNext");
        // One step more than there are pages: the third click must leave the table on page 3.
        click(dialog, "btnNext");
        QCOMPARE(dialog.table()->getCurrentPage(), 3);
        QCOMPARE(page->value(), 3);
        QCOMPARE(dialog.table()->rowCount(), 5);
        click(dialog, "btnPrev");
        QCOMPARE(dialog.table()->getRowData(0).value(0), QString("t08"));
        // Setting the number in the page box is the other way to change pages, and it must start a
        // search just as the buttons do.
        page->setValue(1);
        QVERIFY(waitForSearches());
        QCOMPARE(dialog.table()->getRowData(0).value(0), QString("alpha"));
    }

    void mainWindowOpensThePopup()
    {
        freshDatabase();
        ScriptedPromptService prompts;
        u_TagManagement::registerWithMainWindow();
        u_MainWindow window;
        QAction* tags = window.findChild<QAction*>("actTags");
        QVERIFY(tags);
        QVERIFY(tags->isEnabled());
        QSignalSpy refreshed(&window, &u_MainWindow::refreshDB);
        bool seen = false;
        // trigger() does not return while the modal dialog is open, so the call that closes it is
        // queued beforehand and fires inside the dialog's own event loop. The captured reference
        // stays valid because "seen" outlives that loop.
        QTimer::singleShot(0, this, [&seen] {
            auto* dialog = qobject_cast<u_TagManagement*>(QApplication::activeModalWidget());
            seen = dialog != nullptr;
            if (dialog)
                dialog->reject();
        });
        tags->trigger();
        QVERIFY(seen);
        // The dialog was closed without an edit, so the window has no reason to reload.
        QCOMPARE(refreshed.count(), 0);

        // A popup that changed the database makes the pages reload.
        PopupRegistry::registerPopup("u_TagManagement", [](const KelmPreferences&, QWidget*) { return true; });
        tags->trigger();
        QCOMPARE(refreshed.count(), 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the generated .moc has to be included
// after it. Without that the meta-object is missing at link time.
KELM_TEST_MAIN_IMPL(QApplication, TestTagManagement)
#include "tst_tagmanagement.moc"
