/*
 * Drives the custom export list, its modal editor and the matching main window actions with
 * simulated clicks and keys, then compares what the rows show with the preferences held and sent.
 * In the tests on a bare list, FakeCore stands at the other end of the request signal: it keeps
 * every request with its reply callback until the test answers with success or an error. A click
 * that opens the editor returns only once the editor has closed, so whatever works the editor must
 * be armed before that click. Message texts are read back from a ScriptedPromptService created
 * ahead of the list.
 */
#include "core/Callbacks.h"
#include "database/DatabaseHandle.h"
#include "exports/CustomExport.h"
#include "exports/dialogs/CustomExportsMenu.h"
#include "exports/dialogs/u_CustomExportItem.h"
#include "exports/dialogs/u_CustomExports.h"
#include "exports/dialogs/u_CustomExportsBuilder.h"
#include "exports/dialogs/u_ExportFieldsPage.h"
#include "exports/dialogs/u_ListPresenter.h"
#include "exports/dialogs/u_RegExRow.h"
#include "support/TestScreenshots.h"
#include "support/BareUserDatabase.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/XvfbRun.h"
#include "ui/shell/u_MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Searches the whole tree below root by object name and type, so a widget of another type under
// that name counts as missing. A miss aborts the entire run through qFatal, which is why callers
// use the result without a null check.
template <typename T>
T* child(QObject* root, const char* name)
{
    T* w = root->findChild<T*>(QLatin1String(name));
    if (!w)
        qFatal("no child %s", name);
    return w;
}

// Waits only when root is the editor: there the event loop is spun until no query test is pending,
// so the next step of a script starts from a settled page. For other roots it returns right after
// the click.
void click(QObject* root, const char* name)
{
    QTest::mouseClick(child<QPushButton>(root, name), Qt::LeftButton);
    // The query page's test run answers off the window's thread.
    if (auto* builder = qobject_cast<u_CustomExportsBuilder*>(root))
        QTRY_VERIFY(!builder->queryTestWaits());
}

// The preferences requests the list sends; the test answers them.
struct FakeCore
{
    // Keeps every request for the whole test, while replies shrinks as answers are given, so
    // sent.size() counts all requests ever made.
    QVector<KelmPreferences> sent;
    QVector<eLambda> replies;

    // The list is the context object, so the connection ends with it. Callbacks already stored in
    // replies stay here after the list is gone, which lateReplyDropped depends on.
    void attach(u_CustomExports& list)
    {
        QObject::connect(&list, &u_CustomExports::updatePreferences, &list,
                         [this](KelmPreferences prefs, eLambda reply) {
                             sent.append(prefs);
                             replies.append(reply);
                         });
    }
    // Answers the oldest request as the core does: later, from the event loop.
    void answer(const ErrorCodeString& result)
    {
        QVERIFY(!replies.isEmpty());
        eLambda reply = replies.takeFirst();
        // The lambda holds its own copies of the callback and the result, as both locals are gone
        // if it runs later. The wait below spins the event loop, so the reply has been delivered
        // by the time answer returns and tests can check state at once.
        QTimer::singleShot(0, [reply, result] { reply(result); });
        QTest::qWait(20);
    }
};

// One complete definition in which only the name varies. nameAndSave types the name, query, rule,
// file name format and extension from here but never sets the target, so the comparison in add()
// also needs a new editor to start with TargetMeter.
CustomExport definition(const QString& name)
{
    CustomExport e;
    e.name = name;
    e.target = CustomExport::TargetMeter;
    e.query = QStringLiteral("SELECT serial FROM Item WHERE serial IN ${serials}");
    CustomExport::RegExDef rule;
    rule[0] = QStringLiteral("(.*)");
    rule[1] = QStringLiteral("${1}");
    e.regExDef.append(rule);
    e.fileNameFormat = QStringLiteral("Out_<GUID>");
    e.fileExt = QStringLiteral("txt");
    return e;
}

// Keeps order and duplicates: X, A, A gives three entries, the last two equal. An empty list gives
// preferences without exports.
KelmPreferences prefsWith(const QStringList& names)
{
    KelmPreferences p;
    for (const QString& n : names)
        p.customExports.append(definition(n));
    return p;
}

// Reads the names from the rows on screen; the overload below reads them from stored or sent
// preferences. Comparing the two shows whether display and data agree.
QStringList names(const u_CustomExports& list)
{
    QStringList out;
    for (u_CustomExportItem* row : list.rows())
        out.append(row->getCustomExport().name);
    return out;
}

QStringList names(const QVector<CustomExport>& list)
{
    QStringList out;
    for (const CustomExport& e : list)
        out.append(e.name);
    return out;
}

// Runs `action` on the export editor once it is up (it runs modally).
void whenEditorOpens(std::function<void(u_CustomExportsBuilder*)> action)
{
    // On the heap because this function returns before the editor exists. The timer keeps ticking
    // inside the modal dialog's own event loop, which is where the editor gets found.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        auto* editor = qobject_cast<u_CustomExportsBuilder*>(QApplication::activeModalWidget());
        // Another modal window, or an editor not yet shown, just means trying again at the next
        // tick.
        if (!editor || !editor->isVisible())
            return;
        // Stopped before the action runs, since the action spins the event loop itself and a
        // further tick would start it a second time on the same editor.
        poll->stop();
        poll->deleteLater();
        action(editor);
    });
    poll->start();
}

// Types a name over the editor's first page and saves from the last page;
// a new definition gets the fields of definition() on the way.
void nameAndSave(u_CustomExportsBuilder* editor, const QString& name, bool fillRest)
{
    auto* field = child<QLineEdit>(editor, "txtCEName");
    // Selecting first makes the typed text replace the old name; otherwise editing A would add to
    // it instead of giving Renamed.
    field->selectAll();
    QTest::keyClicks(field, name);
    click(editor, "btnNext");
    if (fillRest) {
        const CustomExport e = definition(name);
        QTest::keyClicks(child<QPlainTextEdit>(editor, "txtQuery"), e.query);
        click(editor, "btnNext");
        click(editor, "btnAddRegEx");
        // The row exists only after the btnAddRegEx click, so it is fetched here and not earlier.
        u_RegExRow* row = editor->fieldsPage()->rows().value(0);
        QTest::keyClicks(row->regExEdit(), e.regExDef[0][0]);
        row->formatEdit()->setPlainText(e.regExDef[0][1]);
        click(editor, "btnNext");
        QTest::keyClicks(child<QLineEdit>(editor, "txtFNFormat"), e.fileNameFormat);
        QTest::keyClicks(child<QLineEdit>(editor, "txtFNExtension"), e.fileExt);
        click(editor, "btnNext");
    } else {
        // The later pages already hold the stored values. With the Next click above this makes
        // four, the same number as the filling branch, and ends on the page with btnSave.
        for (int i = 0; i < 3; ++i)
            click(editor, "btnNext");
    }
    click(editor, "btnSave");
}

void cancelEditor(u_CustomExportsBuilder* editor)
{
    QTest::keyClick(editor, Qt::Key_Escape);
}

} // namespace

// Qt Test runs each private slot as a test, except initTestCase, which runs once beforehand, and
// the slots ending in _data, which supply the rows for the test of the same name.
class TestCustomExports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The table and column must match the query in definition(), which the editor tries out on
        // its query page.
        QVERIFY(makeBareUserDatabase(QStringLiteral("CREATE TABLE Item(serial TEXT);")));
    }

    void opening_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("empty") << QStringList();
        // Deliberately out of alphabetical order, so a list that sorted its rows would fail the
        // name comparison.
        QTest::newRow("two") << QStringList{"B", "A"};
    }

    void opening()
    {
        QFETCH(QStringList, stored);
        u_CustomExports list(prefsWith(stored), nullptr);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTest::qWait(20);
        QCOMPARE(names(list), stored);
        QCOMPARE(child<QLabel>(&list, "lblEmptyText")->isVisible(), stored.isEmpty());
        auto* labels = child<QGroupBox>(&list, "grpLabels");
        QCOMPARE(labels->isVisible(), !stored.isEmpty());
        // With nothing stored there is no first row to take column widths from.
        if (stored.isEmpty())
            return;
        // Maps a column title to its width in a row. A header whose text is not a key looks up 0
        // and so fails the width check below.
        const QMap<QString, int> dims = list.rows().first()->getWidgetElemDimensions();
        const QList<QLabel*> columns = labels->findChildren<QLabel*>();
        QCOMPARE(columns.size(), 6);
        for (QLabel* label : columns)
            QCOMPARE(label->width(), dims.value(label->text()));
        // Equal widths line up with the rows only if both layouts also start at the same left
        // margin.
        QCOMPARE(labels->layout()->contentsMargins().left(),
                 child<QWidget>(&list, "scrollAreaWidgetContents")->layout()->contentsMargins().left());
    }

    void add_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("code");
        // Code 0 makes the test answer with a default ErrorCodeString, meaning success; any other
        // value is sent as a refusal.
        QTest::newRow("first, accepted") << QStringList() << 0;
        QTest::newRow("second, accepted") << QStringList{"A"} << 0;
        QTest::newRow("refused") << QStringList{"A"} << 10004;
    }

    void add()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, code);
        ScriptedPromptService prompts;
        u_CustomExports list(prefsWith(stored), nullptr);
        FakeCore core;
        core.attach(list);
        list.show();

        whenEditorOpens([](u_CustomExportsBuilder* editor) { nameAndSave(editor, QStringLiteral("New"), true); });
        click(&list, "btnAdd");
        QCOMPARE(core.sent.size(), 1);
        // A request carries the complete list, not just the change: with A stored, it holds A,
        // New.
        QCOMPARE(names(core.sent.first().customExports), stored + QStringList{"New"});
        QVERIFY(core.sent.first().customExports.last() == definition(QStringLiteral("New")));
        // The new export is still unconfirmed here, and Add stays disabled until the reply so that
        // no second request can start from the old list.
        QVERIFY(list.isWaitingForReply());
        QVERIFY(!child<QPushButton>(&list, "btnAdd")->isEnabled());

        core.answer(code == 0 ? ErrorCodeString() : ErrorCodeString(code, QStringLiteral("Custom Export [New] bad")));
        QVERIFY(child<QPushButton>(&list, "btnAdd")->isEnabled());
        if (code == 0) {
            QCOMPARE(prompts.texts(), QStringList{"Successfully saved Custom Export!"});
            QCOMPARE(names(list), stored + QStringList{"New"});
            QCOMPARE(names(list.workingPreferences().customExports), stored + QStringList{"New"});
            QTest::qWait(10);
            QVERIFY(!child<QLabel>(&list, "lblEmptyText")->isVisible());
            // Starting from an empty list, the first row must bring up one set of six headers;
            // starting from A, the second row must not add another set.
            QCOMPARE(child<QGroupBox>(&list, "grpLabels")->findChildren<QLabel*>().size(), 6);
        } else {
            // The message is a fixed prefix followed by the text of the reply, and both the rows
            // and the working preferences stay as they were.
            QCOMPARE(prompts.texts(), QStringList{"Failed to save Custom Export: Custom Export [New] bad"});
            QCOMPARE(names(list), stored);
            QCOMPARE(names(list.workingPreferences().customExports), stored);
        }
    }

    void cancelledOrUnchangedSendsNothing()
    {
        ScriptedPromptService prompts;
        u_CustomExports list(prefsWith({QStringLiteral("A")}), nullptr);
        FakeCore core;
        core.attach(list);
        list.show();
        whenEditorOpens(cancelEditor);
        click(&list, "btnAdd");
        whenEditorOpens(cancelEditor);
        click(list.rows().first(), "btnEdit");
        // Types A over A, so the saved definition equals the stored one and no request goes out,
        // just as with the two cancelled editors above.
        whenEditorOpens([](u_CustomExportsBuilder* editor) { nameAndSave(editor, QStringLiteral("A"), false); });
        click(list.rows().first(), "btnEdit");
        QVERIFY(core.sent.isEmpty());
        QVERIFY(prompts.questions().isEmpty());
        QVERIFY(!list.isWaitingForReply());
    }

    // Two definitions share the name "A": the edit replaces the first.
    void edit_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("accepted") << 0;
        QTest::newRow("refused") << 10004;
    }

    void edit()
    {
        QFETCH(int, code);
        ScriptedPromptService prompts;
        u_CustomExports list(prefsWith({QStringLiteral("X"), QStringLiteral("A"), QStringLiteral("A")}), nullptr);
        FakeCore core;
        core.attach(list);
        list.show();
        u_CustomExportItem* third = list.rows().at(2);
        whenEditorOpens([](u_CustomExportsBuilder* editor) { nameAndSave(editor, QStringLiteral("Renamed"), false); });
        click(third, "btnEdit");
        QCOMPARE(core.sent.size(), 1);
        // The editor was opened from index 2, yet index 1 changes, because the first entry named A
        // is the one replaced.
        QCOMPARE(names(core.sent.first().customExports), (QStringList{"X", "Renamed", "A"}));
        QVERIFY(!third->isEnabled());

        core.answer(code == 0 ? ErrorCodeString() : ErrorCodeString(code, QStringLiteral("no")));
        const QStringList expected = code == 0 ? QStringList{"X", "Renamed", "A"} : QStringList{"X", "A", "A"};
        QCOMPARE(names(list.workingPreferences().customExports), expected);
        // The clicked row itself takes the new name once accepted and keeps A when refused.
        QCOMPARE(third->getCustomExport().name, code == 0 ? QStringLiteral("Renamed") : QStringLiteral("A"));
        QCOMPARE(child<QLineEdit>(third, "txtName")->property("ValueBuffer").toString(),
                 third->getCustomExport().name);
        QCOMPARE(prompts.texts(), QStringList{code == 0 ? QStringLiteral("Successfully saved Custom Export!")
                                                        : QStringLiteral("Failed to save Custom Export: no")});
    }

    void remove_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("code");
        QTest::newRow("one of two") << QStringList{"A", "B"} << 0;
        QTest::newRow("the last") << QStringList{"A"} << 0;
        QTest::newRow("refused") << QStringList{"A"} << 10004;
    }

    void remove()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, code);
        ScriptedPromptService prompts;
        u_CustomExports list(prefsWith(stored), nullptr);
        FakeCore core;
        core.attach(list);
        list.show();
        // A QPointer turns null when the row is deleted, so the checks below can tell whether it
        // still exists without touching freed memory.
        QPointer<u_CustomExportItem> first = list.rows().first();
        click(first, "btnRemove");
        QCOMPARE(core.sent.size(), 1);
        // Removing the first of A, B sends just B; removing a sole A sends an empty list.
        QCOMPARE(names(core.sent.first().customExports), stored.mid(1));
        QVERIFY(prompts.questions().isEmpty()); // no question asked
        // A second click while the reply is pending does nothing.
        click(list.rows().last(), "btnRemove");
        // With two rows the second click hits the other row, with one row the same one, so a
        // pending reply blocks removal across the list.
        QCOMPARE(core.sent.size(), 1);

        core.answer(code == 0 ? ErrorCodeString() : ErrorCodeString(code, QStringLiteral("no")));
        if (code == 0) {
            QTRY_COMPARE(prompts.texts(), QStringList{"Successfully removed Custom Export!"});
            QVERIFY(!first);
            QCOMPARE(names(list), stored.mid(1));
            QCOMPARE(names(list.workingPreferences().customExports), stored.mid(1));
            QCOMPARE(prompts.texts(), QStringList{"Successfully removed Custom Export!"});
            // The placeholder text returns only when the removed row was the last one; otherwise
            // the headers stay.
            QCOMPARE(child<QLabel>(&list, "lblEmptyText")->isVisible(), stored.size() == 1);
            QCOMPARE(child<QGroupBox>(&list, "grpLabels")->isVisible(), stored.size() > 1);
        } else {
            QTest::qWait(10);
            QVERIFY(first);
            QCOMPARE(names(list), stored);
            QCOMPARE(names(list.workingPreferences().customExports), stored);
            QCOMPARE(prompts.texts(), QStringList{"Failed to remove Custom Export: no"});
        }
    }

    // A reply that comes after the list was closed, or destroyed, is dropped.
    void lateReplyDropped()
    {
        ScriptedPromptService prompts;
        // Declared outside both blocks so that a pending callback can outlive its list.
        FakeCore core;
        {
            auto list = std::make_unique<u_CustomExports>(prefsWith({QStringLiteral("A")}), nullptr);
            core.attach(*list);
            list->show();
            click(list->rows().first(), "btnRemove");
            click(list.get(), "btnClose");
            QVERIFY(!list->isVisible());
            // Even a success reply changes nothing once the list is closed: A stays in the rows
            // and in the working preferences.
            core.answer(ErrorCodeString());
            QCOMPARE(names(*list), QStringList{"A"});
            QCOMPARE(names(list->workingPreferences().customExports), QStringList{"A"});
        }
        {
            auto list = std::make_unique<u_CustomExports>(prefsWith({QStringLiteral("A")}), nullptr);
            core.attach(*list);
            list->show();
            click(list->rows().first(), "btnRemove");
        }
        // The list was destroyed at the end of the block with its request still open, so the
        // callback now runs without one. The first block used up its own reply, so this answers
        // the second request.
        core.answer(ErrorCodeString());
        QVERIFY(prompts.questions().isEmpty());
    }

    // The Management actions open the two lists, whose requests reach the
    // main window's setNewPreferences.
    void mainWindowActions()
    {
        ScriptedPromptService prompts;
        // Done before the window is built, which is then expected to carry both actions.
        CustomExportsMenu::registerWithMainWindow();
        u_MainWindow w;
        KelmPreferences prefs = prefsWith({QStringLiteral("A"), QStringLiteral("B")});
        prefs.customQueries.insert(QStringLiteral("Q1"), QStringLiteral("SELECT 1"));
        w.preferencesUpdated(prefs);
        QVector<KelmPreferences> sent;
        connect(&w, &u_MainWindow::setNewPreferences, this, [&sent](KelmPreferences p, eLambda reply) {
            sent.append(p);
            // Accepts every request, but from the event loop, so the list goes through its waiting
            // state as in the other tests.
            QTimer::singleShot(0, [reply] { reply(ErrorCodeString()); });
        });
        auto* exportsAction = w.findChild<QAction*>(QStringLiteral("actCustomExports"));
        auto* queriesAction = w.findChild<QAction*>(QStringLiteral("actCustomQuery"));
        QVERIFY(exportsAction && exportsAction->isEnabled());
        QVERIFY(queriesAction && queriesAction->isEnabled());

        bool seen = false;
        auto poll = std::make_unique<QTimer>();
        poll->setInterval(5);
        connect(poll.get(), &QTimer::timeout, this, [&seen] {
            auto* list = qobject_cast<u_CustomExports*>(QApplication::activeModalWidget());
            // The wait for the reply spins the event loop while the list is still open, so the
            // timer ticks again; the flag keeps the steps from running twice.
            if (!list || seen)
                return;
            seen = true;
            QCOMPARE(names(*list), (QStringList{"A", "B"}));
            click(list->rows().first(), "btnRemove");
            // Closing earlier would drop the reply, as lateReplyDropped shows.
            QTRY_VERIFY(!list->isWaitingForReply());
            click(list, "btnClose");
        });
        poll->start();
        exportsAction->trigger();
        // trigger() returns after the dialog has closed. The flag proves that the dialog came up
        // at all, since otherwise none of the checks in the handler would have run.
        QVERIFY(seen);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(names(sent.first().customExports), QStringList{"B"});

        seen = false;
        // Assigning a new timer destroys the first one together with its handler, so only the new
        // handler watches for the second dialog.
        poll = std::make_unique<QTimer>();
        poll->setInterval(5);
        connect(poll.get(), &QTimer::timeout, this, [&seen] {
            auto* list = qobject_cast<u_ListPresenter*>(QApplication::activeModalWidget());
            if (!list || seen)
                return;
            seen = true;
            QCOMPARE(list->windowTitle(), QStringLiteral("KELM Custom Queries"));
            QCOMPARE(list->rows().size(), 1);
            // Closes the dialog so that trigger() can return.
            list->reject();
        });
        poll->start();
        queriesAction->trigger();
        QVERIFY(seen);
    }

    void screenshotUnderXvfb()
    {
        const QString path = TestScreenshots::path(QStringLiteral("u_CustomExports.png"));
        // This test runs in two processes. The outer one starts itself again under Xvfb and checks
        // the picture; the inner one skips this block and takes it.
        if (!XvfbRun::isInner()) {
            // An image left from an earlier run must not pass for a new one.
            QFile::remove(path);
            const XvfbRun::Outcome run = XvfbRun::runSelf("screenshotUnderXvfb");
            if (run == XvfbRun::Outcome::NoXvfb)
                QSKIP("Xvfb is not installed");
            QCOMPARE(run, XvfbRun::Outcome::Passed);
            const QImage shot(path);
            QVERIFY(!shot.isNull());
            QVERIFY(shot.width() >= 1000);
            return;
        }

        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        KelmPreferences prefs = prefsWith({QStringLiteral("Meter serials"), QStringLiteral("CT list")});
        // The second export gets another target and an output directory, so the picture shows two
        // differing rows.
        prefs.customExports[1].target = CustomExport::TargetCt;
        prefs.customExports[1].outputDir = QStringLiteral("/srv/exports/ct");
        u_CustomExports list(prefs, nullptr);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QTest::qWait(200);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(list.grab().save(path));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestCustomExports)

#include "tst_customexports.moc"
