/*
 * Drives the custom query dialog through its child widgets, looked up by object name, with QtTest
 * key presses and mouse clicks against a small bare user database. A typical test builds a new
 * dialog, types a query, clicks Run, waits until runWaits() turns false and then compares labels,
 * table cells and button states. Parameter values come from a scripted asker and message or file
 * prompts from a scripted prompt service, so nothing blocks on a person. The tests share table t,
 * which is filled once before the first of them and afterwards read by the SELECT statements they
 * run.
 */
#include "database/DatabaseHandle.h"
#include "exports/CustomQueryItem.h"
#include "exports/QueryEditorText.h"
#include "exports/dialogs/u_CustomQueryBuilder.h"
#include "support/BareUserDatabase.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Searches the whole widget tree below root, so nested group boxes don't matter. The result is
// null when no child has both that name and type T, and the callers use it unchecked: renaming a
// widget or changing its class ends in a crash here, not in a failed comparison.
template <typename T>
T* child(QWidget* root, const char* name)
{
    return root->findChild<T*>(QLatin1String(name));
}

QLabel* label(QWidget* root, const char* name)
{
    return child<QLabel>(root, name);
}

QPushButton* button(QWidget* root, const char* name)
{
    return child<QPushButton>(root, name);
}

// Replaces the text by simulated keys instead of setPlainText, so the dialog sees each edit as it
// would from a user. Select all plus Delete clears any earlier query first; with an empty text
// only that deletion happens.
void typeQuery(QWidget* dialog, const QString& text)
{
    auto* edit = child<QPlainTextEdit>(dialog, "txtQuery");
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Reads column c of the rows now in the table, which is the visible page and not the full result.
// A cell without an item becomes an empty string, so list index and table row stay in step.
QStringList column(QWidget* dialog, int c)
{
    auto* table = child<QTableWidget>(dialog, "tblOutput");
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        out.append(table->item(r, c) ? table->item(r, c)->text() : QString());
    return out;
}

// Expected cell texts for a run of integers, both ends included: numbers(41, 45) gives "41" to
// "45", five entries. The list is empty if last is below first.
QStringList numbers(int first, int last)
{
    QStringList out;
    for (int i = first; i <= last; ++i)
        out.append(QString::number(i));
    return out;
}

// Answers the parameter dialog with fixed values and counts its uses.
struct ParamAnswers
{
    QMap<QString, QString> answer;
    // The values handed in at each call, stored before they are overwritten. The size is therefore
    // the number of times the dialog asked, and each entry shows what it had filled in beforehand.
    QVector<QMap<QString, QString>> presets;
    bool proceed = true;
    // The returned function captures this, so the struct must stay alive and in place for as long
    // as the dialog may ask. With proceed false it returns false and leaves values as they came,
    // which stands for a cancelled dialog.
    u_CustomQueryBuilder::ParamAsker asker()
    {
        return [this](QWidget*, const QStringList&, QMap<QString, QString>& values) {
            presets.append(values);
            if (proceed)
                values = answer;
            return proceed;
        };
    }
};

} // namespace

// QtTest calls initTestCase once before the tests. A slot with a matching _data slot runs once per
// row of it, and a new dialog is built for each row, so no state carries over between rows.
class TestCustomQueryBuilder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The recursion adds i + 1 while i < 45, so n runs from 1 to 45. At 20 rows a page that
        // gives two full pages and one of five. The comma in s, as in "v,1", is there to force
        // quoting in the CSV export.
        QVERIFY(makeBareUserDatabase(QStringLiteral("CREATE TABLE t(n INTEGER, s TEXT); "
                                                    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                                    "WHERE i < 45) INSERT INTO t SELECT i, 'v,' || i FROM c;")));
    }

    void liveCheck_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("runEnabled");
        QTest::addColumn<QString>("status");
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("select") << "SELECT * FROM t" << true << "";
        QTest::newRow("delete") << "DELETE FROM t" << false << "restricted keywords!</span>(<a href=\"invKeyword\">";
        QTest::newRow("two statements") << "SELECT 1; SELECT 2" << false << "Multi-query not allowed!";
        // A hyphen or a dot makes a parameter name invalid, while plain names such as ${Max} pass
        // in other tests. Both bad names must be listed in one message.
        QTest::newRow("bad parameters") << "SELECT ${a-b}, ${my.name}" << false
                                        << "Invalid parameter(s): <b>${a-b}</b>, <b>${my.name}</b>.<br/>";
    }

    void liveCheck()
    {
        QFETCH(QString, query);
        QFETCH(bool, runEnabled);
        QFETCH(QString, status);
        u_CustomQueryBuilder dialog(KelmPreferences(), nullptr);
        // Run has to be disabled before anything is typed, since the dialog starts without a
        // query.
        QVERIFY(!button(&dialog, "btnRun")->isEnabled());
        typeQuery(&dialog, query);
        QCOMPARE(button(&dialog, "btnRun")->isEnabled(), runEnabled);
        const QString shown = label(&dialog, "lblQureyStat")->text();
        // An empty expectation needs its own branch: contains() with an empty string is true for
        // any text, so an unexpected message would slip through.
        QVERIFY2(status.isEmpty() ? shown.isEmpty() : shown.contains(status), qPrintable(shown));
    }

    void pagesThroughRows()
    {
        u_CustomQueryBuilder dialog(KelmPreferences(), nullptr);
        // isVisible() is false for every child of a window that isn't shown, so tests that check
        // visibility must show the dialog first.
        dialog.show();
        typeQuery(&dialog, QStringLiteral("SELECT n, s FROM t ORDER BY n"));
        QTest::mouseClick(button(&dialog, "btnRun"), Qt::LeftButton);
        // The result arrives through the event loop. QTRY_VERIFY keeps processing events until the
        // condition holds or its timeout ends; reading the table right after the click could see
        // it before the run is done.
        QTRY_VERIFY(!dialog.runWaits());
        QCOMPARE(label(&dialog, "lblOutput")->text(), QStringLiteral("Output: <b>45</b> record(s)."));
        QVERIFY(child<QGroupBox>(&dialog, "grpPagination")->isVisible());
        QCOMPARE(label(&dialog, "lblPageInfo")->text(), QStringLiteral("of 3"));
        QCOMPARE(column(&dialog, 0), numbers(1, 20));
        QCOMPARE(column(&dialog, 1).first(), QStringLiteral("v,1"));

        QPushButton* next = button(&dialog, "btnNext");
        QPushButton* prev = button(&dialog, "btnPrev");
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(column(&dialog, 0), numbers(21, 40));
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(column(&dialog, 0), numbers(41, 45));
        // Already on page 3 of 3, so this click must change nothing.
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(child<QSpinBox>(&dialog, "spxPage")->value(), 3);
        QCOMPARE(column(&dialog, 0), numbers(41, 45));
        QTest::mouseClick(prev, Qt::LeftButton);
        QTest::mouseClick(prev, Qt::LeftButton);
        // Three clicks from page 3 go 3, 2, 1 and then stay at 1, which checks the lower bound as
        // well.
        QTest::mouseClick(prev, Qt::LeftButton);
        QCOMPARE(child<QSpinBox>(&dialog, "spxPage")->value(), 1);
        QCOMPARE(column(&dialog, 0), numbers(1, 20));

        // A changed text keeps the last run's rows for the export.
        typeQuery(&dialog, QStringLiteral("SELECT 1"));
        // The label loses its count because it no longer matches the typed text, yet the export
        // button stays.
        QCOMPARE(label(&dialog, "lblOutput")->text(), QStringLiteral("Output:"));
        QVERIFY(button(&dialog, "btnExport")->isVisible());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rows.csv"));
        QVERIFY(dialog.saveAsCsv(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // The table shows just rows 1 to 20 at this point, so 45 data lines prove that the export
        // writes the full result and not the visible page.
        QCOMPARE(lines.size(), 47); // header, 45 rows, the empty text after the last line feed
        QCOMPARE(lines.at(0), QByteArray("n,s"));
        QCOMPARE(lines.at(45), QByteArray("45,\"v,45\""));
    }

    void exportButton_data()
    {
        QTest::addColumn<QString>("choice"); // relative to a fresh folder; empty cancels
        QTest::addColumn<QStringList>("popups");
        QTest::newRow("written") << "out.csv" << QStringList{"Export Query Results", "Export successful!"};
        QTest::newRow("folder is a file") << "blocker/out.csv" << QStringList{"Export Query Results", "Export failed!"};
        QTest::newRow("cancelled") << "" << QStringList{"Export Query Results"};
    }

    void exportButton()
    {
        QFETCH(QString, choice);
        QFETCH(QStringList, popups);
        QTemporaryDir dir;
        // A regular file named like a folder makes "blocker/out.csv" impossible to create, which
        // forces a write failure without relying on permissions. It exists for the other rows too,
        // where it is not in the way.
        QFile blocker(dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        ScriptedPromptService prompts;
        // The answer to the file prompt is scripted before the click that leads to it. A scripted
        // no plays the cancelled file choice, after which no second popup may follow.
        if (choice.isEmpty())
            prompts.scriptNo();
        else
            prompts.scriptValue(dir.filePath(choice));
        u_CustomQueryBuilder dialog(KelmPreferences(), nullptr);
        dialog.show();
        typeQuery(&dialog, QStringLiteral("SELECT n FROM t WHERE n <= 2"));
        QTest::mouseClick(button(&dialog, "btnRun"), Qt::LeftButton);
        QTRY_VERIFY(!dialog.runWaits());
        QTest::mouseClick(button(&dialog, "btnExport"), Qt::LeftButton);
        QStringList seen;
        // The file prompt is identified by its title, the result messages by their text. Order
        // counts in the comparison, so the file prompt must come before the outcome message.
        for (const PromptQuestion& q : prompts.questions())
            seen.append(q.kind == PromptQuestion::Kind::SaveFile ? q.title : q.text);
        QCOMPARE(seen, popups);
        if (choice == QLatin1String("out.csv")) {
            QFile f(dir.filePath(choice));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("n\n1\n2\n"));
        }
    }

    void runOutcomes_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("tableRows");
        // The page size itself is the boundary: 20 rows fill one page and pagination must stay
        // hidden, whereas the 45 rows of pagesThroughRows need it.
        QTest::newRow("one page exactly") << "SELECT n FROM t WHERE n <= 20" << "Success!"
                                          << "Output: <b>20</b> record(s)." << 20;
        QTest::newRow("no rows") << "SELECT n FROM t WHERE n > 100" << "Success!" << "Output: <b>0</b> record(s)."
                                 << 0;
        QTest::newRow("error") << "SELECT * FROM missing" << "Error: " << "Output: <b>0</b> record(s)." << 0;
    }

    void runOutcomes()
    {
        QFETCH(QString, query);
        QFETCH(QString, status);
        QFETCH(QString, output);
        QFETCH(int, tableRows);
        u_CustomQueryBuilder dialog(KelmPreferences(), nullptr);
        dialog.show();
        typeQuery(&dialog, query);
        QTest::mouseClick(button(&dialog, "btnRun"), Qt::LeftButton);
        QTRY_VERIFY(!dialog.runWaits());
        // Only a part of the status is compared, because the text after "Error: " depends on the
        // database.
        QVERIFY(label(&dialog, "lblQureyStat")->text().contains(status));
        QCOMPARE(label(&dialog, "lblOutput")->text(), output);
        QCOMPARE(child<QTableWidget>(&dialog, "tblOutput")->rowCount(), tableRows);
        QVERIFY(!child<QGroupBox>(&dialog, "grpPagination")->isVisible());
        QCOMPARE(button(&dialog, "btnExport")->isVisible(), tableRows > 0);
        // None of these queries has a ${...} parameter, so there is no separate final query to
        // switch to.
        QVERIFY(!button(&dialog, "btnViewQuery")->isVisible());
        if (tableRows == 0) {
            QTemporaryDir dir;
            // With no rows saveAsCsv must return false and also leave no file behind, not even one
            // with just a header.
            QVERIFY(!dialog.saveAsCsv(dir.filePath(QStringLiteral("none.csv"))));
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.csv"))));
        }
    }

    void parametersAndFinalView()
    {
        ScriptedPromptService prompts;
        u_CustomQueryBuilder dialog(KelmPreferences(), nullptr);
        // The slot answers through a reference, so it has to run before the emit returns. That
        // holds here because sender and receiver live in the same thread, which makes the
        // connection direct.
        connect(&dialog, &u_CustomQueryBuilder::validateQueryName, this, [](QString, bool& isOk) { isOk = true; });
        ParamAnswers params;
        params.answer = {{QStringLiteral("Max"), QStringLiteral("3")}};
        dialog.setParamAsker(params.asker());
        dialog.show();
        const QString query = QStringLiteral("SELECT n FROM t WHERE n <= ${Max} ORDER BY n");
        typeQuery(&dialog, query);
        QTest::mouseClick(button(&dialog, "btnRun"), Qt::LeftButton);
        QTRY_VERIFY(!dialog.runWaits());
        QCOMPARE(column(&dialog, 0), numbers(1, 3));
        QCOMPARE(button(&dialog, "btnViewQuery")->text(), QStringLiteral("EDIT Template Query"));
        auto* edit = child<QPlainTextEdit>(&dialog, "txtQuery");
        QVERIFY(edit->isReadOnly());
        // After the run the editor shows the final query, with ${Max} replaced by 3. It is
        // read-only and Run is hidden, so the substituted text can't be edited or run in place of
        // the template.
        QVERIFY(edit->toPlainText().contains(QStringLiteral("n <= 3")));
        QVERIFY(!button(&dialog, "btnRun")->isVisible());

        // Back to the template; running the same text again presets the values.
        QTest::mouseClick(button(&dialog, "btnViewQuery"), Qt::LeftButton);
        QCOMPARE(edit->toPlainText(), query);
        QVERIFY(!edit->isReadOnly());
        QTest::mouseClick(button(&dialog, "btnRun"), Qt::LeftButton);
        QTRY_VERIFY(!dialog.runWaits());
        QCOMPARE(params.presets.size(), 2);
        // The first run had nothing to preset. The second gets {Max: 3}, the answer given to the
        // first, because the template text is unchanged.
        QVERIFY(params.presets.at(0).isEmpty());
        QCOMPARE(params.presets.at(1), params.answer);

        // Save from the final view stores the template text.
        child<QLineEdit>(&dialog, "txtName")->setText(QStringLiteral("  Small  "));
        QTest::mouseClick(button(&dialog, "btnSave"), Qt::LeftButton);
        QCOMPARE(prompts.texts(), QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(dialog.itemData.value<CustomQueryItem>() == CustomQueryItem(QStringLiteral("Small"), query));
    }

    void nameAndSaveChecks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("nameStatus");
        QTest::addColumn<QString>("refusal");
        // The validator below rejects "A" as well as "B". This row passes only if the dialog
        // accepts the name it was loaded with, and does so after trimming the typed blanks.
        QTest::newRow("own name with blanks") << " A " << "SELECT 1" << "" << "";
        QTest::newRow("taken") << "B" << "SELECT 1" << "Query name not unique"
                               << "Please fix error in Query Name first!";
        QTest::newRow("free") << "C" << "SELECT 1" << "" << "";
        QTest::newRow("empty name") << "" << "SELECT 1" << "" << "Please input a name first!";
        // Two blanks count as an empty query.
        QTest::newRow("empty query") << "C" << "  " << "" << "Cannot save an <i>empty</i> query!";
        QTest::newRow("bad query") << "C" << "DROP TABLE t" << ""
                                   << "Query error:<br/><br/><span style=\"color:red;\">Query contains one or more "
                                      "restricted keywords!</span><br/><br/>Fix error first before saving!";
    }

    void nameAndSaveChecks()
    {
        QFETCH(QString, name);
        QFETCH(QString, query);
        QFETCH(QString, nameStatus);
        QFETCH(QString, refusal);
        ScriptedPromptService prompts;
        u_CustomQueryBuilder dialog(KelmPreferences(), nullptr);
        connect(&dialog, &u_CustomQueryBuilder::validateQueryName, this,
                [](QString n, bool& isOk) { isOk = n != QLatin1String("A") && n != QLatin1String("B"); });
        // Loads an existing item, which makes "A" the dialog's own name for the checks that
        // follow.
        dialog.setData(QVariant::fromValue(CustomQueryItem(QStringLiteral("A"), QStringLiteral("SELECT 0"))));
        dialog.show();
        auto* txtName = child<QLineEdit>(&dialog, "txtName");
        // Clears the name so that the field holds exactly the typed text; for the "empty name" row
        // it stays empty.
        txtName->clear();
        QTest::keyClicks(txtName, name);
        typeQuery(&dialog, query);
        QCOMPARE(label(&dialog, "lblNameStat")->text(), nameStatus);
        QTest::mouseClick(button(&dialog, "btnSave"), Qt::LeftButton);
        if (refusal.isEmpty()) {
            QVERIFY(prompts.texts().isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QCOMPARE(dialog.itemData.value<CustomQueryItem>().name, name.trimmed());
        } else {
            QCOMPARE(prompts.texts(), QStringList{refusal});
            QVERIFY(prompts.questions().first().richText);
            QVERIFY(dialog.isVisible());
            // A refused save must leave the dialog open and the loaded item unchanged, so the
            // caller can't pick up a half-edited one.
            QCOMPARE(dialog.itemData.value<CustomQueryItem>().name, QStringLiteral("A"));
        }
    }

    void restrictedMode()
    {
        u_CustomQueryBuilder dialog(KelmPreferences(), nullptr);
        ParamAnswers params;
        params.answer = {{QStringLiteral("Max"), QStringLiteral("2")}};
        dialog.setParamAsker(params.asker());
        dialog.setData(QVariant::fromValue(
            CustomQueryItem(QStringLiteral("A"), QStringLiteral("SELECT n FROM t WHERE n <= ${Max}"))));
        auto* edit = child<QPlainTextEdit>(&dialog, "txtQuery");
        bool editableBeforeRun = false;
        // Failures are collected and checked after the dialog closes. A QVERIFY inside the timer
        // lambda would return from the lambda alone, skip reject() and leave execRunOnly()
        // waiting.
        QStringList failures;
        auto expect = [&](bool ok, const char* what) {
            if (!ok)
                failures.append(QLatin1String(what));
        };
        // execRunOnly() blocks until the dialog closes, so the checks are queued beforehand and
        // run inside its event loop. At 20 ms the run must not have started: the template is still
        // editable and no parameters were asked for. By 400 ms it must be finished, so a change to
        // the start delay has to stay between these two times.
        QTimer::singleShot(20, &dialog, [&]() { editableBeforeRun = !edit->isReadOnly() && params.presets.isEmpty(); });
        QTimer::singleShot(400, &dialog, [&]() {
            expect(params.presets.size() == 1, "parameters asked once");
            expect(column(&dialog, 0) == numbers(1, 2), "rows of the run");
            expect(child<QGroupBox>(&dialog, "grpRunMode")->isVisible(), "run mode shown");
            expect(child<QLineEdit>(&dialog, "txtName")->isReadOnly(), "name read-only");
            expect(edit->isReadOnly(), "query read-only");
            expect(!button(&dialog, "btnSave")->isVisible(), "save hidden");
            expect(!label(&dialog, "lblQueryParam")->isVisible(), "help hidden");
            expect(button(&dialog, "btnViewQuery")->text() == QLatin1String("VIEW Template Query"), "view text");
            // Switches from the final view to the template, which restricted mode keeps read-only.
            // The second click returns to the final view, the state in which Enable EDIT is tried
            // next.
            QTest::mouseClick(button(&dialog, "btnViewQuery"), Qt::LeftButton);
            expect(edit->isReadOnly(), "template read-only in restricted mode");
            QTest::mouseClick(button(&dialog, "btnViewQuery"), Qt::LeftButton);

            // Unlocking affects the name, the Save button and the template. The final view on
            // screen stays read-only until the user switches to the template.
            QTest::mouseClick(button(&dialog, "btnEnaEdit"), Qt::LeftButton);
            expect(button(&dialog, "btnViewQuery")->text() == QLatin1String("EDIT Template Query"), "edit text");
            expect(edit->isReadOnly(), "final view stays read-only");
            expect(button(&dialog, "btnSave")->isVisible(), "save shown");
            expect(!child<QLineEdit>(&dialog, "txtName")->isReadOnly(), "name editable");
            QTest::mouseClick(button(&dialog, "btnViewQuery"), Qt::LeftButton);
            expect(!edit->isReadOnly(), "template editable after Enable EDIT");
            // Ends the event loop of execRunOnly(), which then returns Rejected.
            dialog.reject();
        });
        QCOMPARE(dialog.execRunOnly(), int(QDialog::Rejected));
        // The flag starts as false, so the test also fails if the early timer never ran.
        QVERIFY(editableBeforeRun);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral(", "))));
    }

    void cancelledParametersRunNothing()
    {
        u_CustomQueryBuilder dialog(KelmPreferences(), nullptr);
        ParamAnswers params;
        params.proceed = false;
        dialog.setParamAsker(params.asker());
        dialog.show();
        typeQuery(&dialog, QStringLiteral("SELECT n FROM t WHERE n <= ${Max}"));
        QTest::mouseClick(button(&dialog, "btnRun"), Qt::LeftButton);
        QTRY_VERIFY(!dialog.runWaits());
        // A cancelled run must look as if none took place: no status, and "Output:" without a
        // count. A run that finds no rows would show "Success!" and a count of 0.
        QVERIFY(label(&dialog, "lblQureyStat")->text().isEmpty());
        QCOMPARE(label(&dialog, "lblOutput")->text(), QStringLiteral("Output:"));
        QCOMPARE(child<QTableWidget>(&dialog, "tblOutput")->rowCount(), 0);
    }

    void finalQueryHtmlEscapes()
    {
        // Both the query text and the inserted value must be escaped. The "<" of the query becomes
        // "&lt;", and the value "<b>x</b>" appears as literal text instead of turning bold. The
        // placeholder survives in the title, so the reader can still see which parameter a value
        // came from.
        const QString html = QueryEditorText::finalQueryHtml(QStringLiteral("SELECT * FROM t WHERE s < '${V}'"),
                                                             {{QStringLiteral("V"), QStringLiteral("<b>x</b>")}});
        QVERIFY(html.contains(QStringLiteral("s &lt; '<span title=\"${V}\" style=\"color:green; text-decoration: "
                                             "underline;\">&lt;b&gt;x&lt;/b&gt;</span>'")));
    }
};

// The dialog uses widgets, so the application object must be a QApplication. The .moc include has
// to follow the class: Q_OBJECT in a .cpp file needs its generated meta-object code compiled into
// the same unit.
KELM_TEST_MAIN_IMPL(QApplication, TestCustomQueryBuilder)
#include "tst_customquerybuilder.moc"
