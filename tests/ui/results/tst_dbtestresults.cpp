/*
 * Drives the results page inside a real main window with mouse clicks, key presses and menu
 * choices, and checks what it shows, writes and deletes. One seed database is filled for the whole
 * run and copied afresh before each test or data row, so a test may delete results or add triggers
 * without touching the next one. Actions go through the page's own widgets, answers to its
 * questions are scripted beforehand in the prompt service, and the outcome is read back from the
 * table, the folder or a separate database handle. The lock tests have a second process hold the
 * database file, start an action, check that the window keeps running, and only then let the file
 * go.
 */
#include "reports/viewer/u_ReportViewer.h"
#include "support/LogCapture.h"
#include "support/OtherWriter.h"
#include "support/TestMain.h"
#include "support/ui/BrowserPageFixture.h"
#include "support/ui/ModalCloser.h"
#include "support/ui/ResultsPageSeed.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/WindowThreadStatements.h"
#include "support/ui/WindowTicks.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/results/widgets/ResultMenuGroups.h"
#include "ui/results/widgets/ResultPdfReports.h"
#include "ui/results/widgets/u_DbTestResults.h"
#include "ui/results/widgets/u_ViewSequenceResultPopup.h"
#include "ui/shell/u_MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Tests pass these indexes to prefsFor(). Their order counts: the kinds on offer follow the order
// in which the families are named.
const QVector<int> allFamilies{0, 1, 2, 3, 4, 5};

// Counts rows of the table; the dirty ones separately.
int rowCount(DatabaseHandle& db, const QString& table, bool dirty)
{
    // The table name is spliced into the SQL because SQLite can bind values but not identifiers,
    // while the dirty flag is bound as 0 or 1. A query that yields no row gives -1, so it cannot
    // pass for a count of zero in a check that nothing was marked.
    KeyValueArray rows;
    db.querySqlite3(SqlStatement(QStringLiteral("SELECT COUNT(1) AS n FROM \"%1\" WHERE \"dirty\" = ?").arg(table),
                                 {dirty ? 1 : 0}),
                    &rows);
    return rows.isEmpty() ? -1 : rows.first().value(QStringLiteral("n")).toInt();
}

} // namespace

// Qt Test runs each private slot as a test, once for every row of its _data slot, with init() and
// cleanup() around each run. QObject has to be the first base because moc requires it. The helpers
// above the slots are ordinary methods, so a failed QVERIFY inside one returns only from the
// helper, and the test goes on to its next line.
class TestDbTestResults : public QObject, public BrowserPageFixture<u_DbTestResults>
{
    Q_OBJECT

    QTemporaryDir dir;
    // Filled once and then only read: siteKey and the meterKeys are the record keys of seeded
    // rows. They hold in every test because each one works on a copy of the same filled file.
    ResultsPageSeed seed;
    QString seedCopy;
    // Made before the window opens and dropped after it closes, so it outlives everything the
    // window does with the database. It records only between arm() and disarm().
    std::unique_ptr<WindowThreadStatements> statements;

    // Used by init() once the window is open. The page has to be visible as well as selected,
    // since the tests send it real mouse and key events.
    void showPage(const KelmPreferences& prefs)
    {
        QVERIFY(jumpToPage(prefs));
        QVERIFY(page->isVisible());
    }

    // Another program holds every lock of kelm.db; false when python3
    // cannot.
    bool holdFile(QProcess& other)
    {
        // The caller owns the process and has to end it with OtherWriter::finish(), or the lock
        // stays. That is why the tests pair this call with a scope guard.
        OtherWriter::start(other, kelmDbPath(), "EXCLUSIVE", QStringLiteral("tool"));
        return OtherWriter::held(other);
    }

    // A folder of the running row, where the page writes its reports and
    // exports from now on.
    QString rowFolder()
    {
        // The data tag makes the folder name, so the row "csv" writes to "held-csv" and finds no
        // files of another row. The folder is only named here, not made, which is why callers
        // accept one that does not exist yet. Call this before selecting a kind: new preferences
        // set the page up again and would undo a search or a selection.
        const QString folder = dir.filePath(QStringLiteral("held-") + QString::fromLatin1(QTest::currentDataTag()));
        KelmPreferences prefs = prefsFor(allFamilies);
        prefs.exportPath = folder;
        prefs.datFileExportPath = folder;
        window->preferencesUpdated(prefs);
        return folder;
    }

    // The kind is found by its text, so one that the current families do not offer fails here with
    // its name. Choosing the kind already shown does nothing, as QComboBox reports no change for
    // an equal index, and the search and dates then stay as they are.
    void selectKind(const QString& kind)
    {
        auto* combo = child<QComboBox>("cmbItem");
        const int index = combo->findText(kind);
        QVERIFY2(index >= 0, qPrintable(kind));
        combo->setCurrentIndex(index);
        QCOMPARE(table()->getLastError().errorCode, 0);
    }

    // The texts of one query column on the shown page.
    QStringList column(const QString& name) const
    {
        // The position in the query's column list serves as the table column. A name the query
        // does not have gives -1 and an empty list, which looks the same as a table without rows.
        const int c = table()->currentQuery().queryColumns.indexOf(name);
        QStringList out;
        for (int r = 0; c >= 0 && r < table()->rowCount(); ++r)
            out << table()->item(r, c)->text();
        return out;
    }

    // Returns the first match from the top, or -1. A serial listed twice, such as CT-F1, is found
    // only once, so tests that need both rows walk the table themselves.
    int rowOf(const QString& firstColumnText) const
    {
        for (int r = 0; r < table()->rowCount(); ++r) {
            if (table()->item(r, 0)->text() == firstColumnText)
                return r;
        }
        return -1;
    }

    // Turns the -1 of rowOf() into a test failure instead of a click at a row that does not exist.
    void clickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QVERIFY(row >= 0);
        clickCell(row, 0, mods);
    }

    // The first click is plain and starts the selection, and the later ones hold Ctrl to add to
    // it. For {"M-1", "X_Y"} that is a plain click on M-1 and a Ctrl click on X_Y. Naming the same
    // row twice would take it out again, because a Ctrl click toggles.
    void selectRows(const QStringList& firstColumnTexts)
    {
        table()->clearSelection();
        for (int i = 0; i < firstColumnTexts.size(); ++i)
            clickRow(rowOf(firstColumnTexts.at(i)), i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }

    // The entries of the table's context menu, its separators as "|".
    QStringList openMenu()
    {
        // Where no menu comes up the list is empty, which is how a table without a selection is
        // recognised. The menu is closed before returning, so a later chooseFromMenu() starts
        // without one open.
        QMenu* menu = popUpMenu();
        QStringList out;
        if (!menu)
            return out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("|") : a->text());
        menu->close();
        return out;
    }

    // Runs `action`, closes the first modal dialog it opens (once the page
    // has read what it shows) and returns it through `inspect` before it
    // closes. The dialog is caught as it is shown, so one that closes itself
    // at once is seen too.
    template <typename F>
    QString closeModalOf(F action, std::function<void(QWidget*)> inspect = nullptr)
    {
        // The filter sits on the application object and therefore sees the events of every dialog,
        // whoever creates it. It has to be in place before the action, which may block inside a
        // dialog's own event loop until the catcher closes it. The result is the dialog's class
        // name, an empty string if none was shown, or a text that matches no class if the page did
        // not finish reading.
        ModalShowCatcher catcher(std::move(inspect));
        qApp->installEventFilter(&catcher);
        action();
        // The dialog may appear only after the page has read its data in the background, so the
        // filter stays installed during this wait. If the page is not waiting for the file,
        // qWaitFor() returns at once.
        const bool read = QTest::qWaitFor([this] { return !page->waitsForFile(); }, 15000);
        qApp->removeEventFilter(&catcher);
        if (!read)
            return QStringLiteral("(the page still reads)");
        return catcher.name;
    }

    // Needs no Q_OBJECT, which moc does not allow in a nested class anyway: it only overrides a
    // virtual method and has no signals or slots. One catcher serves for one dialog.
    class ModalShowCatcher : public QObject
    {
    public:
        explicit ModalShowCatcher(std::function<void(QWidget*)> inspect)
            : inspect(std::move(inspect))
        {
        }

        // Called for every event in the application, so it gives up early unless this is the first
        // modal dialog being shown. A filled name marks the catch as done, and later dialogs are
        // left alone. It returns false in all cases, so the dialog still receives its own Show
        // event.
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (event->type() != QEvent::Show || !name.isEmpty() || !dialog || !dialog->isModal())
                return false;
            // The meta object gives the class the dialog really has, not the QDialog it was cast
            // to, so callers can compare with names such as "u_ReportViewer".
            name = QString::fromLatin1(dialog->metaObject()->className());
            // Runs before the dialog handles its Show event, so inspect sees what was set up
            // before showing, and the dialog certainly still exists.
            if (inspect)
                inspect(dialog);
            // Rejecting right here would come before exec() has entered its event loop, and that
            // loop would then have nothing to end it. The zero timer fires once the loop runs. By
            // then the dialog may have closed or been deleted by itself, hence the QPointer and
            // the visibility check.
            QPointer<QDialog> shown(dialog);
            QTimer::singleShot(0, dialog, [shown] {
                if (shown && shown->isVisible())
                    shown->reject();
            });
            return false;
        }

        // Class name of the dialog that was caught, empty until then.
        QString name;

    private:
        std::function<void(QWidget*)> inspect;
    };

private slots:
    // Runs once, before the first window. The page has to be registered before a window can jump
    // to it, and the seed file has to be complete before init() copies it. The data folder is made
    // by hand because QStandardPaths only names a location and does not create it.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        u_DbTestResults::registerPage();
        seedCopy = dir.filePath(QStringLiteral("seed.db"));
        QVERIFY(seed.fill(seedCopy));
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    }

    // The copy comes first, so that the window opens on untouched data. The prompts are cleared
    // last, so that questions counted by a test are its own and not ones from opening the window
    // or the page.
    void init()
    {
        QVERIFY(copySeed(seedCopy));
        statements = std::make_unique<WindowThreadStatements>(kelmDbPath());
        openWindow(1400, 900);
        showPage(prefsFor(allFamilies));
        prompts->clear();
    }

    // Runs after failed tests too, so a test may return at any check. The window goes before the
    // statement watcher that was made ahead of it.
    void cleanup()
    {
        closeWindow();
        statements.reset();
    }

    // "---" leads every list, even without families. Kinds offered by several families appear
    // once: 0 and 2 each bring Meters, yet "all" has it a single time. Order follows the families
    // given, so {4, 3} puts EVSE Chargers first, while the ascending list has them last.
    void kindsFollowFamilies_data()
    {
        QTest::addColumn<QVector<int>>("families");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("all") << allFamilies
                             << QStringList{"---", "Meters", "Cts", "Vts", "Meter Sites", "EVSE Chargers"};
        QTest::newRow("quibex+dallix") << QVector<int>{4, 3}
                                       << QStringList{"---", "EVSE Chargers", "Meters", "Meter Sites"};
        QTest::newRow("fennick") << QVector<int>{1} << QStringList{"---", "Cts", "Vts"};
        QTest::newRow("ombrel3") << QVector<int>{5} << QStringList{"---", "Cts", "Vts"};
        QTest::newRow("vorel") << QVector<int>{0} << QStringList{"---", "Meters"};
        QTest::newRow("trennic") << QVector<int>{2} << QStringList{"---", "Meters", "Cts", "Vts", "Meter Sites"};
        QTest::newRow("none") << QVector<int>{} << QStringList{"---"};
    }
    // Comparing the whole list checks the order and the absence of repeats along with the entries
    // themselves.
    void kindsFollowFamilies()
    {
        QFETCH(QVector<int>, families);
        QFETCH(QStringList, kinds);
        window->preferencesUpdated(prefsFor(families));
        auto* combo = child<QComboBox>("cmbItem");
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        QCOMPARE(shown, kinds);
    }

    // The identities are the texts of the first column from top to bottom. With family 1 alone the
    // Cts list has five rows, CT-F1 twice among them; with all families only the three CT-S
    // results remain. Vts expects an empty table, which has to work without an error. The DAT
    // button belongs to Meters and Meter Sites only.
    void kindListsItsResults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVector<int>>("families");
        QTest::addColumn<QStringList>("identities");
        QTest::addColumn<bool>("datButton");
        QTest::newRow("meters") << "Meters" << allFamilies
                                << QStringList{"ST-1-M", "M-2", "M-1", "O'Brien-7", "50%-A", "X_Y", "XzY"} << true;
        QTest::newRow("cts limited to site models") << "Cts" << allFamilies << QStringList{"CT-SA", "CT-SB", "CT-SC"}
                                                    << false;
        QTest::newRow("cts unlimited") << "Cts" << QVector<int>{1}
                                       << QStringList{"CT-SA", "CT-SB", "CT-SC", "CT-F1", "CT-F1"} << false;
        QTest::newRow("vts") << "Vts" << allFamilies << QStringList{} << false;
        QTest::newRow("sites") << "Meter Sites" << allFamilies << QStringList{"ST-1"} << true;
        QTest::newRow("evse") << "EVSE Chargers" << allFamilies << QStringList{"EV-1"} << false;
    }
    void kindListsItsResults()
    {
        QFETCH(QString, kind);
        QFETCH(QVector<int>, families);
        QFETCH(QStringList, identities);
        QFETCH(bool, datButton);
        window->preferencesUpdated(prefsFor(families));
        selectKind(kind);
        QStringList shown;
        for (int r = 0; r < table()->rowCount(); ++r)
            shown << table()->item(r, 0)->text();
        // The newest first; equal times in any order.
        if (kind == QLatin1String("Cts")) {
            shown.sort();
            identities.sort();
        }
        // For all kinds but Cts this compares the order as well, so it also checks that the newest
        // result comes first.
        QCOMPARE(shown, identities);
        // Page 0 of the stack is the one shown for kinds with a DAT export, page 1 the one for the
        // rest.
        QCOMPARE(child<QStackedWidget>("stkExportDat")->currentIndex(), datButton ? 0 : 1);
        // The last column is hidden from the user but still in the table, so code can go on
        // reading its cells.
        QVERIFY(table()->isColumnHidden(table()->columnCount() - 1));
        // column() uses a position in queryColumns as a table column, which is right only while
        // both have the same number of columns in the same order.
        QCOMPARE(table()->columnCount(), table()->currentQuery().queryColumns.size());
    }

    // Goes through three kinds, and takes the query columns anew after each change, because every
    // kind has its own set.
    void rowsCarryTheKindsColumns()
    {
        selectKind(QStringLiteral("Meter Sites"));
        QCOMPARE(column("Site Name"), QStringList{"Main Substation"});
        QCOMPARE(column("Location Code"), QStringList{"LC-9"});
        QCOMPARE(column("Meter Test Results"), QStringList{"x"});
        QCOMPARE(column("CT Test Results"), QStringList{"x"});
        QCOMPARE(column("Site Scan Test Results"), QStringList{"x"});
        QCOMPARE(column("meterStationSequenceResultKey"), QStringList{QString::number(seed.siteKey)});
        // The heading comes from a term in the preferences, so it is compared with that term and
        // not with a fixed text. Cells are still looked up by the query's column names.
        QCOMPARE(table()->horizontalHeaderItem(0)->text(), prefsFor({}).nomSite + QStringLiteral(" ID"));

        selectKind(QStringLiteral("EVSE Chargers"));
        QCOMPARE(column("AC / DC"), QStringList{"DC"});
        QCOMPARE(column("Port Name"), QStringList{"Left"});
        QCOMPARE(column("Test Device"), QStringList{"Dallix D1 - D-1"});

        // The CT-F1 results are listed only when the CTs are not limited to the site models, so
        // the families are cut down to 1 before they are looked up.
        window->preferencesUpdated(prefsFor({1}));
        selectKind(QStringLiteral("Cts"));
        const int row = rowOf(QStringLiteral("CT-F1"));
        QVERIFY(row >= 0);
        const QStringList cols = table()->currentQuery().queryColumns;
        // Reads one cell of the row found above by column name. The name has to be in cols,
        // because its index goes to item() unchecked.
        const auto cell = [&](const char* c) { return table()->item(row, cols.indexOf(QLatin1String(c)))->text(); };
        QCOMPARE(cell("Ratio"), QStringLiteral("200:5"));
        QCOMPARE(cell("Accuracy Class"), QStringLiteral("0.3"));
        QCOMPARE(cell("Ratio Test"), QStringLiteral("x"));
        // A null QString equals an empty one, so this accepts any blank cell: a test that was not
        // done has no "x".
        QCOMPARE(cell("Demag Test"), QString());
        QCOMPARE(cell("No. of Tests"), QStringLiteral("1"));

        window->preferencesUpdated(prefsFor(allFamilies));
        selectKind(QStringLiteral("Meters"));
        QCOMPARE(table()->horizontalHeaderItem(0)->text(), prefsFor({}).nomMeterSN);
        const int m1 = rowOf(QStringLiteral("M-1"));
        // These cells are read by position on purpose of the check: a shifted column would fail
        // here, while a lookup by name would not notice it.
        QCOMPARE(table()->item(m1, 5)->text(), QStringLiteral("0.5 %"));
        QCOMPARE(table()->item(m1, 6)->text(), QStringLiteral("0.12 %"));
        QCOMPARE(table()->item(m1, 7)->text(), QStringLiteral("Passed"));
        QCOMPARE(table()->item(rowOf(QStringLiteral("M-2")), 7)->text(), QStringLiteral("Failed"));
    }

    // The text acts as an SQL LIKE pattern, bare when exact and between two percent signs when
    // not. Exact "O'Brien" finds nothing, since it would have to cover all of "O'Brien-7". "M-_"
    // becomes "%M-_%" and wants a character after the hyphen, so it finds M-1 and M-2 but not
    // ST-1-M. "X_Y" also finds XzY, as the underscore stands for any one character. The quote rows
    // check that an apostrophe does not break the statement.
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("exact");
        QTest::addColumn<QStringList>("serials");
        QTest::newRow("quote, part") << "O'Brien" << false << QStringList{"O'Brien-7"};
        QTest::newRow("quote, exact part") << "O'Brien" << true << QStringList{};
        QTest::newRow("quote, exact, any case") << "o'brien-7" << true << QStringList{"O'Brien-7"};
        QTest::newRow("percent is a wildcard") << "%" << true
                                               << QStringList{"ST-1-M", "M-2", "M-1", "O'Brien-7", "50%-A", "X_Y",
                                                              "XzY"};
        QTest::newRow("percent in a serial") << "50%" << false << QStringList{"50%-A"};
        QTest::newRow("underscore is a wildcard") << "X_Y" << true << QStringList{"X_Y", "XzY"};
        QTest::newRow("underscore, part") << "M-_" << false << QStringList{"M-2", "M-1"};
        QTest::newRow("other column") << "Passed" << true << QStringList{"ST-1-M", "M-1", "O'Brien-7", "X_Y"};
        QTest::newRow("no match") << "nothing" << false << QStringList{};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(bool, exact);
        QFETCH(QStringList, serials);
        selectKind(QStringLiteral("Meters"));
        // The click goes near the left edge, onto the box itself. The middle of a wide check box
        // can lie beyond its label, where a click has no effect.
        if (exact)
            QTest::mouseClick(child<QCheckBox>("chkExact"), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(child<QCheckBox>("chkExact")->isChecked() == exact);
        QTest::keyClicks(child<QLineEdit>("txtSearch"), text);
        // The search string is checked apart from the rows: inexact "50%" has to give "%50%%",
        // with the user's own percent sign left as typed.
        QCOMPARE(table()->currentQuery().searchString, exact ? text : QLatin1Char('%') + text + QLatin1Char('%'));
        QCOMPARE(table()->getLastError().errorCode, 0);
        QCOMPARE(column(QStringLiteral("Meter Serial")), serials);

        // A new kind selection starts again with an empty, inexact search.
        selectKind(QStringLiteral("Cts"));
        QCOMPARE(child<QLineEdit>("txtSearch")->text(), QString());
        QVERIFY(!child<QCheckBox>("chkExact")->isChecked());
        // An empty text between its two percent signs, which matches every row.
        QCOMPARE(table()->currentQuery().searchString, QStringLiteral("%%"));
    }

    // Each keystroke searches anew; the page says so until the last one's
    // rows are shown, and only those are.
    void typingShowsSearchingUntilTheLastKeysRows()
    {
        selectKind(QStringLiteral("Meters"));
        auto* searching = child<QLabel>("lblSearching");
        auto* search = child<QLineEdit>("txtSearch");
        QVERIFY(searching->isHidden());
        QCOMPARE(searching->text(), QStringLiteral("Searching..."));
        // Made after the kind's own search has been checked, so that it counts only the searches
        // started by typing.
        QSignalSpy shown(page->table(), &u_DatabaseTable::dbSearchFinished);
        QTest::keyClicks(search, QStringLiteral("M-"));
        QVERIFY(!searching->isHidden());
        QTest::keyClick(search, Qt::Key_2);
        QVERIFY(!searching->isHidden());
        // Only this wait lets the last search finish. The two checks before it have to find the
        // label already shown right after the key press.
        QTRY_VERIFY(searching->isHidden());
        QCOMPARE(column(QStringLiteral("Meter Serial")), QStringList{"M-2"});
        // Gives results of the two earlier searches time to arrive late. Without the pause the
        // count of one could be read before a second signal came in. Three keys are typed, M,
        // hyphen and 2, but only the search for the last may report.
        QTest::qWait(50);
        QCOMPARE(shown.count(), 1);
    }

    void datesIncludeBothDays()
    {
        const QDate today(2024, 5, 2);
        // Replaces the page's idea of today with a fixed day, so the test gives the same result on
        // any date. It has to come before the kind is selected, because that is when the date
        // fields get their starting values.
        page->setToday([today] { return today; });
        selectKind(QStringLiteral("Meters"));
        auto* from = child<QDateEdit>("dateFrom");
        auto* to = child<QDateEdit>("dateTo");
        QCOMPARE(from->date(), QDate(2000, 1, 1));
        QCOMPARE(to->date(), today);

        // With "to" set first, the range runs from 2000-01-01 to 2024-05-01, and moving "from" to
        // the same day leaves one day. Neither step crosses the other date, so nothing is pushed
        // along yet.
        to->setDate(QDate(2024, 5, 1));
        from->setDate(QDate(2024, 5, 1));
        QCOMPARE(column(QStringLiteral("Meter Serial")), QStringList{"M-1"});
        // A "from" after "to" moves "to" along.
        from->setDate(QDate(2024, 5, 2));
        QCOMPARE(to->date(), QDate(2024, 5, 2));
        QCOMPARE(column(QStringLiteral("Meter Serial")), QStringList{"M-2"});
        // A "to" before "from" moves "from" along.
        to->setDate(QDate(2024, 4, 1));
        // "to" went to 1 April while "from" stood on 2 May, so "from" has to follow to 1 April.
        QCOMPARE(from->date(), QDate(2024, 4, 1));
        QCOMPARE(column(QStringLiteral("Meter Serial")), QStringList{"O'Brien-7"});
        // The range reaches the query as the first and the last millisecond of the chosen days. An
        // end at 0:00 would drop every result taken during the last day.
        QCOMPARE(table()->currentQuery().startDate, QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
        QCOMPARE(table()->currentQuery().endDate, QDateTime(QDate(2024, 4, 1), QTime(23, 59, 59, 999)));

        // Today's whole day, and only it.
        QTest::mouseClick(child<QPushButton>("btnToday"), Qt::LeftButton);
        QCOMPARE(from->date(), today);
        QCOMPARE(to->date(), today);
        QCOMPARE(column(QStringLiteral("Meter Serial")), QStringList{"M-2"});
    }

    void pagesThroughResults()
    {
        KelmPreferences prefs = prefsFor(allFamilies);
        // Seven meter results at three a page make three pages: 3, 3 and 1. The limit is set
        // before the kind is selected, so that the first search already uses it.
        prefs.maxNumOfRecordsPerPage = 3;
        window->preferencesUpdated(prefs);
        selectKind(QStringLiteral("Meters"));
        auto* info = child<QLabel>("lblPageInfo");
        auto* spin = child<QSpinBox>("spxPage");
        auto* next = child<QPushButton>("btnNext");
        auto* prev = child<QPushButton>("btnPrev");
        QCOMPARE(info->text(), QStringLiteral("of 3"));
        QCOMPARE(spin->value(), 1);
        QCOMPARE(spin->maximum(), 3);
        QCOMPARE(table()->rowCount(), 3);

        // Already on page 1, so the click must not move to page 0. The third click on "next"
        // further down checks the same at the other end.
        QTest::mouseClick(prev, Qt::LeftButton);
        QCOMPARE(table()->getCurrentPage(), 1);
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(table()->getCurrentPage(), 3);
        QCOMPARE(spin->value(), 3);
        // The seventh and oldest result stands alone on the last page.
        QCOMPARE(column(QStringLiteral("Meter Serial")), QStringList{"XzY"});
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(table()->getCurrentPage(), 3);

        // Typing a page number has to load that page as the buttons do. Page 2 holds the fourth to
        // sixth results, newest first.
        spin->setValue(2);
        QCOMPARE(table()->getCurrentPage(), 2);
        QCOMPARE(column(QStringLiteral("Meter Serial")), (QStringList{"O'Brien-7", "50%-A", "X_Y"}));

        // "---" empties the table and the pager.
        child<QComboBox>("cmbItem")->setCurrentIndex(0);
        QCOMPARE(table()->rowCount(), 0);
        QCOMPARE(table()->columnCount(), 0);
        // An empty table still counts as one page, so the pager never says "of 0".
        QCOMPARE(info->text(), QStringLiteral("of 1"));
        QVERIFY(!child<QPushButton>("btnDat")->isVisible());
    }

    void preferenceChangeRerunsTheKind()
    {
        selectKind(QStringLiteral("Cts"));
        // Search and date are moved off their starting values first, so that the checks below can
        // tell a fresh set-up from an untouched page.
        QTest::keyClicks(child<QLineEdit>("txtSearch"), QStringLiteral("CT-SA"));
        child<QDateEdit>("dateFrom")->setDate(QDate(2024, 1, 1));
        QCOMPARE(table()->rowCount(), 1);

        // Kept kind: its set-up runs again with the new preferences.
        window->preferencesUpdated(prefsFor({1, 2}));
        // The kind survives because {1, 2} still offers Cts, while the search text and the start
        // date go back to their defaults. The rows go from one to three, and with family 1 alone
        // to five, as the limit to the site models falls away.
        QCOMPARE(child<QComboBox>("cmbItem")->currentText(), QStringLiteral("Cts"));
        QCOMPARE(child<QLineEdit>("txtSearch")->text(), QString());
        QCOMPARE(child<QDateEdit>("dateFrom")->date(), QDate(2000, 1, 1));
        QCOMPARE(table()->rowCount(), 3);
        window->preferencesUpdated(prefsFor({1}));
        QCOMPARE(table()->rowCount(), 5);

        // Dropped kind: back to "---".
        window->preferencesUpdated(prefsFor({0}));
        // Family 0 offers no Cts, so the page cannot stay on that kind.
        QCOMPARE(child<QComboBox>("cmbItem")->currentText(), QStringLiteral("---"));
        QCOMPARE(table()->rowCount(), 0);
        QCOMPARE(child<QLabel>("lblPageInfo")->text(), QStringLiteral("of 1"));
    }

    void dirtyItems()
    {
        // A handle of its own changes the file behind the page's back, as another page of the
        // program would.
        DatabaseHandle db(kelmDbPath());
        // Two different things are marked: for M-2 the meter, for M-1 its result. Both rows leave
        // the default list, but only the first comes back when results of dirty items are
        // included.
        QCOMPARE(db.markAsDirty(db.getMeter(QStringLiteral("M-2"))).errorCode, 0);
        QCOMPARE(db.markAsDirty(db.getMeterSequenceResult(seed.meterKeys.value(QStringLiteral("M-1")))).errorCode, 0);

        selectKind(QStringLiteral("Meters"));
        QStringList serials = column(QStringLiteral("Meter Serial"));
        QVERIFY(!serials.contains(QStringLiteral("M-2")));
        QVERIFY(!serials.contains(QStringLiteral("M-1")));
        QVERIFY(serials.contains(QStringLiteral("X_Y")));

        // Results of deleted meters come back; deleted results do not.
        KelmPreferences prefs = prefsFor(allFamilies);
        prefs.includeResultsFromDirtyItems = true;
        window->preferencesUpdated(prefs);
        serials = column(QStringLiteral("Meter Serial"));
        QVERIFY(serials.contains(QStringLiteral("M-2")));
        QVERIFY(!serials.contains(QStringLiteral("M-1")));

        // The search reloads after a database update of another page.
        QCOMPARE(db.markAsDirty(db.getMeterSequenceResult(seed.meterKeys.value(QStringLiteral("X_Y")))).errorCode, 0);
        // The mark on X_Y was set through db, which the table knows nothing about, so the page is
        // told to read again. Even with dirty items included, a marked result has to go.
        page->refreshPage();
        QVERIFY(!column(QStringLiteral("Meter Serial")).contains(QStringLiteral("X_Y")));
    }

    void displayedRecord()
    {
        // Listens from the start, although only the last step is expected to log its message.
        LogCapture log;
        // The blanks around the serial are trimmed, and the search becomes exact so that only this
        // serial matches.
        page->setDisplayedRecord(QStringLiteral("Meters"), QStringLiteral("  O'Brien-7 "));
        QCOMPARE(child<QComboBox>("cmbItem")->currentText(), QStringLiteral("Meters"));
        QCOMPARE(child<QLineEdit>("txtSearch")->text(), QStringLiteral("O'Brien-7"));
        QVERIFY(child<QCheckBox>("chkExact")->isChecked());
        QCOMPARE(column(QStringLiteral("Meter Serial")), QStringList{"O'Brien-7"});

        // The serial stays in force for later kind selections.
        selectKind(QStringLiteral("Cts"));
        // Other than in search(), a change of kind keeps the text here. No CT has this serial, so
        // the table is empty.
        QCOMPARE(table()->currentQuery().searchString, QStringLiteral("O'Brien-7"));
        QCOMPARE(table()->rowCount(), 0);

        // Again on the kind shown; then a blank serial ends it.
        page->setDisplayedRecord(QStringLiteral("Cts"), QStringLiteral("CT-SB"));
        QCOMPARE(column(QStringLiteral("CT Serial")), QStringList{"CT-SB"});
        page->setDisplayedRecord(QStringLiteral("Meters"), QStringLiteral("  "));
        // A serial of blanks trims to nothing and puts the page back to an inexact search that
        // lists all seven meters.
        QCOMPARE(table()->currentQuery().searchString, QStringLiteral("%%"));
        QVERIFY(!child<QCheckBox>("chkExact")->isChecked());
        QCOMPARE(table()->rowCount(), 7);

        page->setDisplayedRecord(QStringLiteral("Pumps"), QStringLiteral("P-1"));
        // An unknown kind is only logged. The kind, and with it the table, stays as it was.
        QVERIFY(log.contains(QStringLiteral("Internal error! Item not supported: Pumps!")));
        QCOMPARE(child<QComboBox>("cmbItem")->currentText(), QStringLiteral("Meters"));
    }

    void headerClickOrders()
    {
        selectKind(QStringLiteral("Meters"));
        QHeaderView* header = table()->horizontalHeader();
        const int section = 0;
        // Mouse events of a header go to its viewport. The point lies 5 pixels inside the first
        // section, halfway down.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
        QCOMPARE(table()->currentQuery().orderColumn, QStringLiteral("Meter Serial"));
        QStringList serials = column(QStringLiteral("Meter Serial"));
        QStringList sorted = serials;
        std::sort(sorted.begin(), sorted.end());
        // The first click may sort either way, so the expected list takes its direction from the
        // query.
        if (table()->currentQuery().descending)
            std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(serials, sorted);
        QCOMPARE(serials.size(), 7);

        // A name that is not a column of the kind never reaches the query.
        table()->setOrderByColumn(QStringLiteral("recordKey\" DESC; DROP TABLE Meter; --"));
        // Had the name been used, it would show as an SQL error here or as a changed row count
        // below.
        QCOMPARE(table()->getLastError().errorCode, 0);
        QCOMPARE(table()->rowCount(), 7);
    }

    // groups() is asked directly, with the kind, the number of selected rows and whether they have
    // a common device. View needs exactly one row, the unified CSV several rows in common, and the
    // CSV by line Cts in common. DAT appears for Meters and Meter Sites. An empty selection has no
    // groups at all.
    void menuGroups_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("common");
        QTest::addColumn<QStringList>("entries");
        const QString view = ResultMenuGroups::view(), del = ResultMenuGroups::remove(),
                      pdf = ResultMenuGroups::pdf(), csv = ResultMenuGroups::csv(),
                      unified = ResultMenuGroups::csvUnified(), byLine = ResultMenuGroups::csvByLine(),
                      dat = ResultMenuGroups::dat(), custom = ResultMenuGroups::customExport(), sep = "|";
        QTest::newRow("none") << "Meters" << 0 << false << QStringList{};
        QTest::newRow("meters one") << "Meters" << 1 << false
                                    << QStringList{view, sep, del, sep, pdf, csv, dat, sep, custom, sep};
        QTest::newRow("meters common") << "Meters" << 2 << true
                                       << QStringList{del, sep, pdf, csv, unified, dat, sep, custom, sep};
        QTest::newRow("sites mixed") << "Meter Sites" << 3 << false
                                     << QStringList{del, sep, pdf, csv, dat, sep, custom, sep};
        QTest::newRow("cts common") << "Cts" << 2 << true
                                    << QStringList{del, sep, pdf, csv, unified, byLine, sep, custom, sep};
        QTest::newRow("vts mixed") << "Vts" << 2 << false << QStringList{del, sep, pdf, csv, sep, custom, sep};
        QTest::newRow("evse common") << "EVSE Chargers" << 2 << true
                                     << QStringList{del, sep, pdf, csv, unified, sep, custom, sep};
        QTest::newRow("evse one") << "EVSE Chargers" << 1 << false
                                  << QStringList{view, sep, del, sep, pdf, csv, sep, custom, sep};
    }
    void menuGroups()
    {
        QFETCH(QString, kind);
        QFETCH(int, rows);
        QFETCH(bool, common);
        QFETCH(QStringList, entries);
        QStringList flat;
        // Each group is followed by a separator, the last one too, which is why the expected lists
        // end in one. This shows where groups begin and end, not just the order of entries.
        for (const QStringList& group : ResultMenuGroups::groups(kind, rows, common))
            flat << group << QStringLiteral("|");
        QCOMPARE(flat, entries);
    }

    void menuOfTheSelection()
    {
        // The two CT-F1 rows needed below are listed only when family 1 stands alone.
        window->preferencesUpdated(prefsFor({1}));
        selectKind(QStringLiteral("Cts"));
        QVERIFY(openMenu().isEmpty());
        // Two results of one Fennick set share the test device.
        int first = -1, second = -1;
        for (int r = 0; r < table()->rowCount(); ++r) {
            // The first hit goes to first and the next to second. rowOf() would return the upper
            // row both times.
            if (table()->item(r, 0)->text() == QLatin1String("CT-F1"))
                (first < 0 ? first : second) = r;
        }
        clickRow(first);
        clickRow(second, Qt::ControlModifier);
        QStringList entries = openMenu();
        QVERIFY(entries.contains(ResultMenuGroups::csvByLine()));
        QVERIFY(!entries.contains(ResultMenuGroups::view()));
        // With a site instrument's result added they do not.
        clickRow(rowOf(QStringLiteral("CT-SA")), Qt::ControlModifier);
        entries = openMenu();
        // The mixed selection loses the unified CSV, while the entries that do not depend on a
        // common device stay.
        QVERIFY(!entries.contains(ResultMenuGroups::csvUnified()));
        QVERIFY(entries.contains(ResultMenuGroups::remove()));
        QVERIFY(entries.contains(ResultMenuGroups::customExport()));
    }

    // The mode is what the popup reports about itself. The rows ST-1-M and CT-SB belong to Meters
    // and Cts, yet expect mode 2 like the site row, because they open the whole visit.
    void viewOpensThePopup_data()
    {
        QTest::addColumn<QVector<int>>("families");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("mode");
        QTest::newRow("meter") << allFamilies << "Meters" << "M-1" << 0;
        QTest::newRow("site meter opens the visit") << allFamilies << "Meters" << "ST-1-M" << 2;
        QTest::newRow("fennick ct") << QVector<int>{1} << "Cts" << "CT-F1" << 1;
        QTest::newRow("site ct opens the visit") << allFamilies << "Cts" << "CT-SB" << 2;
        QTest::newRow("site") << allFamilies << "Meter Sites" << "ST-1" << 2;
        QTest::newRow("evse") << allFamilies << "EVSE Chargers" << "EV-1" << 3;
    }
    void viewOpensThePopup()
    {
        QFETCH(QVector<int>, families);
        QFETCH(QString, kind);
        QFETCH(QString, row);
        QFETCH(int, mode);
        window->preferencesUpdated(prefsFor(families));
        selectKind(kind);
        // No popup has mode -1, so the value staying there means that none was read. It is set
        // back before the second way of opening, or the first result would pass for both.
        int shownMode = -1;
        const auto modeOf = [&shownMode](QWidget* w) {
            if (auto* p = qobject_cast<u_ViewSequenceResultPopup*>(w))
                shownMode = p->reportMode();
        };
        // From the menu, and by a double-click on the row.
        selectRows({row});
        QCOMPARE(openMenu().first(), ResultMenuGroups::view());
        QCOMPARE(closeModalOf([this] { chooseFromMenu(ResultMenuGroups::view()); }, modeOf),
                 QStringLiteral("u_ViewSequenceResultPopup"));
        QCOMPARE(shownMode, mode);
        shownMode = -1;
        table()->clearSelection();
        // Taken in viewport coordinates, which is where the clicks are sent. Any cell of the row
        // will do, here the second.
        const QRect rect = table()->visualItemRect(table()->item(rowOf(row), 1));
        // The selection was cleared, so the single click picks the row again before the
        // double-click opens it.
        const auto doubleClick = [&] {
            QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, rect.center());
        };
        QCOMPARE(closeModalOf(doubleClick, modeOf),
                 QStringLiteral("u_ViewSequenceResultPopup"));
        QCOMPARE(shownMode, mode);
        QVERIFY(prompts->questions().isEmpty());
    }

    void viewSiteCtWithoutItsVisit()
    {
        // A site instrument's CT result that no visit holds opens by itself.
        DatabaseHandle db(kelmDbPath());
        const Ct ct = db.getCt(QStringLiteral("CT-F1"));
        // The result is saved without a visit that refers to it. Under all families the list
        // leaves out the two seeded CT-F1 results, so this new one is the only CT-F1 row and
        // selectRows() cannot pick a wrong one.
        CtSequenceResult lone = ResultsPageSeed::ctResult(ct, QStringLiteral("CAT. 7281"),
                                                          ResultsPageSeed::local(2024, 9, 1, 9, 0));
        QCOMPARE(db.saveCtSequenceResult(lone).errorCode, 0);
        selectKind(QStringLiteral("Cts"));
        selectRows({QStringLiteral("CT-F1")});
        LogCapture log;
        int shownMode = -1;
        QCOMPARE(closeModalOf([this] { chooseFromMenu(ResultMenuGroups::view()); },
                              [&shownMode](QWidget* w) {
                                  shownMode = qobject_cast<u_ViewSequenceResultPopup*>(w)->reportMode();
                              }),
                 QStringLiteral("u_ViewSequenceResultPopup"));
        QCOMPARE(shownMode, 1);
        // The popup opens in the CT mode instead of the visit's, and the log has to say why.
        QVERIFY(log.contains(QStringLiteral("Missing MeterStationSequenceResult linkage for CAT7281 CT result.")));

        // A site instrument's meter result without its visit cannot be shown.
        const Meter meter = db.getMeter(QStringLiteral("M-1"));
        QCOMPARE(db.saveMeterSequenceResult(ResultsPageSeed::meterResult(meter, QStringLiteral("CAT. 7281"),
                                                                         ResultsPageSeed::local(2024, 9, 2, 9, 0), true))
                     .errorCode,
                 0);
        selectKind(QStringLiteral("Meters"));
        // The new result is dated 2 September 2024, later than all the seeded ones, so it stands
        // in the top row, above the seeded M-1.
        clickRow(0);
        // An empty name means that no dialog was shown. The refusal comes as a prompt instead,
        // which is checked next.
        QCOMPARE(closeModalOf([this] { chooseFromMenu(ResultMenuGroups::view()); }), QString());
        QCOMPARE(prompts->texts(),
                 QStringList{"Failed to open sequence result.\nCould not resolve Meter Station Sequence Result for "
                             "this Meter Sequence Result."});
    }

    // Another program holds kelm.db when a result is opened, its report
    // made, its DAT file written or the result deleted: the window keeps
    // answering while the page says what it waits for, nothing opens or
    // changes and a second ask does nothing; once the other program has
    // committed, the result opens once (the file is written, the result
    // deleted).
    void readsWaitBesideAnotherProgramsLock_data()
    {
        // An empty "opens" means that no dialog is expected. The action then tells what to look
        // for: a file for "dat", a vanished row for "delete".
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("opens");
        QTest::newRow("meter popup") << "view" << "Meters" << "M-1" << "u_ViewSequenceResultPopup";
        QTest::newRow("site popup") << "view" << "Meter Sites" << "ST-1" << "u_ViewSequenceResultPopup";
        QTest::newRow("evse report") << "pdf" << "EVSE Chargers" << "EV-1" << "u_ReportViewer";
        QTest::newRow("dat file") << "dat" << "Meters" << "M-1" << "";
        QTest::newRow("deletion") << "delete" << "Meters" << "M-1" << "";
    }
    void readsWaitBesideAnotherProgramsLock()
    {
        QFETCH(QString, action);
        QFETCH(QString, kind);
        QFETCH(QString, row);
        QFETCH(QString, opens);
        // The folder, the selection and the row's position are all settled before the lock is
        // taken, since loading the table would itself have to wait for the file.
        const QString folder = rowFolder();
        selectKind(kind);
        selectRows({row});
        const QRect rect = table()->visualItemRect(table()->item(rowOf(row), 1));

        QProcess other;
        if (!holdFile(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // Lets the file go if a check below returns early. On the normal path finish() has already
        // run by then, so it is called twice.
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        // Closes the dialogs that open and notes their classes. A dialog left open would block the
        // test.
        ModalCloser closer;
        // Counts ticks on the window's thread. They go on only while its event loop runs, which is
        // how the test sees that the window still answers.
        const WindowTicks ticks;

        // One Yes is scripted ahead of the menu choice, because the deletion asks its question
        // before it goes to the database. The double-click uses the position stored earlier, so it
        // does not need the table to be searched again.
        const auto ask = [&] {
            if (action == QLatin1String("view")) {
                QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, rect.center());
                QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, rect.center());
            } else if (action == QLatin1String("pdf")) {
                chooseFromMenu(ResultMenuGroups::pdf());
            } else if (action == QLatin1String("delete")) {
                prompts->scriptYes();
                chooseFromMenu(ResultMenuGroups::remove());
            } else {
                QTest::mouseClick(child<QPushButton>("btnDat"), Qt::LeftButton);
            }
        };
        ask();
        // Read after the action has returned, so that ticks from during the call are not counted
        // as proof of a running window.
        const int ticksAsked = ticks.count();
        auto* said = child<QLabel>("lblSearching");
        QTRY_COMPARE_WITH_TIMEOUT(said->text(), u_DatabaseTable::lockWaitText(), 15000);
        QVERIFY(!said->isHidden());
        QVERIFY(page->waitsForFile());
        // A second double-click during the wait. If it were queued, two popups would open later
        // and the comparison with a single class would fail.
        if (action == QLatin1String("view"))
            ask();
        // More than twenty further ticks while the file is still held: the wait does not block the
        // window.
        QTRY_VERIFY(ticks.count() > ticksAsked + 20);
        QVERIFY(closer.classes().isEmpty());
        // Only the deletion's question is asked.
        const bool deletes = action == QLatin1String("delete");
        QCOMPARE(prompts->questions().size(), deletes ? 1 : 0);
        // The folder may not exist at all, since rowFolder() only names it.
        QVERIFY(!QDir(folder).exists() || QDir(folder).isEmpty());
        if (deletes)
            QVERIFY(column(QStringLiteral("Meter Serial")).contains(row));
        qInfo().noquote() << QTest::currentDataTag() << "longest stall of the window while held:" << ticks.longest()
                          << "ms";

        // Told before the lock is released. The other way round, a dialog that opens right after
        // the release could be counted as opened while the file was held.
        closer.fileLetGo();
        OtherWriter::finish(other);
        QTRY_VERIFY_WITH_TIMEOUT(!page->waitsForFile(), 15000);
        if (deletes) {
            QCOMPARE(prompts->texts().last(), QStringLiteral("Results deleted successfully!"));
            // The question from before the wait plus the message that it succeeded.
            QCOMPARE(prompts->questions().size(), 2);
            QVERIFY(!column(QStringLiteral("Meter Serial")).contains(row));
        } else if (opens.isEmpty()) {
            QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
            QCOMPARE(prompts->texts(), QStringList{QStringLiteral("1 sequence result exported to ") + folder});
        } else {
            // The dialog may open a little after the page has stopped waiting, so this tries again
            // for a while. The list has to hold exactly one class.
            QTRY_COMPARE(closer.classes(), QStringList{opens});
            QVERIFY(prompts->questions().isEmpty());
        }
        QVERIFY(!closer.openedWhileHeld());
        // The notice about waiting has to go away too, not just the waiting itself.
        QTRY_VERIFY(table()->searchNotice().isEmpty());
    }

    // Batch reports and CSV files start once the file answers, the page
    // saying that it waits; nothing is written meanwhile.
    void reportsWaitBesideAnotherProgramsLock_data()
    {
        // An empty "said" means that the action finishes without a message, as a PDF batch does
        // when every file is written. The CSV export names its count and folder.
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("said");
        QTest::newRow("pdf batch") << ResultMenuGroups::pdf() << ".pdf" << "";
        QTest::newRow("csv") << ResultMenuGroups::csv() << ".csv" << "2 sequence results exported to ";
    }
    void reportsWaitBesideAnotherProgramsLock()
    {
        QFETCH(QString, menu);
        QFETCH(QString, suffix);
        QFETCH(QString, said);
        const QString folder = rowFolder();
        selectKind(QStringLiteral("Meters"));
        selectRows({QStringLiteral("M-1"), QStringLiteral("X_Y")});

        QProcess other;
        if (!holdFile(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        // Armed once the lock is held and disarmed before it is released, so the search and the
        // selection do not count. In between, the window's thread must not run a single statement,
        // as each could block on the locked file.
        statements->arm();
        ModalCloser closer;
        const WindowTicks ticks;
        // Reports the longest stall even when a check fails and the test returns early.
        const auto stall = qScopeGuard([&ticks] {
            qInfo().noquote() << QTest::currentDataTag() << "longest stall of the window:" << ticks.longest() << "ms";
        });
        chooseFromMenu(menu);
        const int ticksAsked = ticks.count();
        auto* notice = child<QLabel>("lblSearching");
        QTRY_COMPARE_WITH_TIMEOUT(notice->text(), u_DatabaseTable::lockWaitText(), 15000);
        QVERIFY(!notice->isHidden());
        QVERIFY(page->waitsForFile());
        QTRY_VERIFY(ticks.count() > ticksAsked + 20);
        statements->disarm();
        // On failure the message lists the statements that ran on the window's thread.
        QVERIFY2(statements->ran().isEmpty(), qPrintable(statements->said()));
        QVERIFY(prompts->questions().isEmpty());
        QVERIFY(!QDir(folder).exists() || QDir(folder).isEmpty());

        closer.fileLetGo();
        OtherWriter::finish(other);
        QTRY_VERIFY_WITH_TIMEOUT(!page->waitsForFile(), 15000);
        const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 2);
        // Names begin with the serial and the day of the test. What follows differs from run to
        // run, so only the start and the suffix are compared. Sorted by name, M-1 comes before
        // X_Y.
        QVERIFY(files.at(0).startsWith(QLatin1String("M-1-2024-05-01-")) && files.at(0).endsWith(suffix));
        QVERIFY(files.at(1).startsWith(QLatin1String("X_Y-2024-02-01-")) && files.at(1).endsWith(suffix));
        QCOMPARE(prompts->texts(), said.isEmpty() ? QStringList() : QStringList{said + folder});
        // Two selected rows go straight to files, without a viewer.
        QVERIFY(closer.classes().isEmpty());
        QTRY_VERIFY(table()->searchNotice().isEmpty());
    }

    // A read held midway (another program took the file after the first
    // report) leaves no report; the next run writes them all.
    void pdfBatchHeldMidwayLeavesNoFile()
    {
        const QString folder = dir.filePath(QStringLiteral("midway"));
        KelmPreferences prefs = prefsFor(allFamilies);
        prefs.exportPath = folder;
        DatabaseHandle handle(kelmDbPath());
        handle.setWindowWaits(true);
        KeyValueArray rows;
        // The order by serial fixes which report comes first, so the lock always falls at the same
        // point of the batch.
        QCOMPARE(handle.querySqlite3(QStringLiteral("SELECT recordKey FROM MeterSequenceResult WHERE dirty = 0 "
                                                    "AND meterSerial IN ('M-1', 'X_Y') ORDER BY meterSerial"),
                                     &rows)
                     .errorCode,
                 0);
        QCOMPARE(rows.size(), 2);
        const QVector<qint64> keys{rows.at(0).value(QStringLiteral("recordKey")).toLongLong(),
                                   rows.at(1).value(QStringLiteral("recordKey")).toLongLong()};
        QProcess other;
        // Set before the process is started, because holdFile() runs later, from inside the clock.
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        bool held = false;
        qint64 ms = 1700000000000;
        ResultPdfReports batch(handle, prefs, page);
        // The clock serves as a hook into the middle of the batch. Its first call finds the
        // starting value and locks the file; ms++ then raises the value, so no later call locks
        // again, not even in the second run with the same object.
        batch.setClock([&] {
            if (ms == 1700000000000) {
                held = holdFile(other);
            }
            return ms++;
        });
        QVERIFY(batch.writeBatch(QStringLiteral("Meters"), keys));
        // Only known after the batch, since the attempt to lock was made inside it.
        if (!held)
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // writeBatch() returns true here as well, so heldRead() is what tells a batch that stopped
        // at the lock from a finished one. Its reports count neither as written nor as failed.
        QVERIFY(batch.heldRead());
        QVERIFY(batch.writtenFiles().isEmpty() && batch.failedFiles().isEmpty());
        QVERIFY(QDir(folder).entryList(QDir::Files).isEmpty());

        OtherWriter::finish(other);
        // The same object runs again with the same keys. The held state has to be cleared, and
        // both reports written, including the one that was under way before.
        QVERIFY(batch.writeBatch(QStringLiteral("Meters"), keys));
        QVERIFY(!batch.heldRead());
        QCOMPARE(batch.writtenFiles().size(), 2);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 2);
        QVERIFY(prompts->questions().isEmpty());
    }

    void customExportOpensTheWizard()
    {
        selectKind(QStringLiteral("Meters"));
        selectRows({QStringLiteral("M-1")});
        // Only the class matters here. The catcher rejects the wizard as soon as it is up, so
        // nothing is exported.
        const QString shown = closeModalOf([this] { chooseFromMenu(ResultMenuGroups::customExport()); });
        QCOMPARE(shown, QStringLiteral("u_CustomExportWizard"));
    }

    void deleteSiteFailureMarksNothing()
    {
        DatabaseHandle db(kelmDbPath());
        // Refuses one of the visit's three CT results when it is written with the dirty mark, so
        // the deletion fails partway. ABORT undoes only the failing statement in SQLite; marks set
        // earlier in the same deletion have to be rolled back by the program. The trigger lives in
        // this test's copy of the database.
        QCOMPARE(db.querySqlite3(QStringLiteral("CREATE TRIGGER refuseMark BEFORE INSERT ON \"CtSequenceResult\" "
                                                "WHEN NEW.\"dirty\" = 1 AND NEW.\"ctSerial\" = 'CT-SB' "
                                                "BEGIN SELECT RAISE(ABORT, 'refused'); END;"),
                                 nullptr)
                     .errorCode,
                 0);
        const QStringList tables{"MeterSequenceResult", "CtSequenceResult", "SiteScanTestResult", "SiteScanChanResult",
                                 "MeterStationSequenceResult"};
        selectKind(QStringLiteral("Meter Sites"));
        selectRows({QStringLiteral("ST-1")});

        // Cancel at the first box changes nothing; so does No at the second.
        prompts->scriptNo();
        chooseFromMenu(ResultMenuGroups::remove());
        prompts->scriptYes();
        prompts->scriptNo();
        chooseFromMenu(ResultMenuGroups::remove());
        // One question from the run that was cancelled at once, two from the run that got past the
        // first box. At index 2 is therefore the second box of the second run.
        QCOMPARE(prompts->questions().size(), 3);
        QVERIFY(prompts->questions().at(0).warningIcon);
        QCOMPARE(prompts->questions().at(0).yesText, QStringLiteral("OK"));
        QCOMPARE(prompts->questions().at(2).title, QStringLiteral("Confirm delete"));

        prompts->clear();
        // Two answers for the boxes and one for the warning that follows.
        prompts->scriptYes();
        prompts->scriptYes();
        prompts->scriptYes();
        chooseFromMenu(ResultMenuGroups::remove());
        QTRY_VERIFY(!page->waitsForFile());
        QCOMPARE(prompts->questions().size(), 3);
        QCOMPARE(prompts->questions().last().kind, PromptQuestion::Kind::Warning);
        QCOMPARE(prompts->questions().last().text, QStringLiteral("Failed to delete 1 sequence result(s)."));
        // All five tables are counted, since a mark left in any of them would show a visit deleted
        // in part. A count of -1 from a failed query fails the check too.
        for (const QString& t : tables)
            QVERIFY2(rowCount(db, t, true) == 0, qPrintable(t));
        QCOMPARE(column(QStringLiteral("Meter Station ID")), QStringList{"ST-1"});
    }

    void deleteSiteMarksEveryRevision()
    {
        DatabaseHandle db(kelmDbPath());
        const QStringList tables{"MeterSequenceResult", "CtSequenceResult", "SiteScanTestResult", "SiteScanChanResult",
                                 "MeterStationSequenceResult"};
        // The visit's meter result has two revisions; three CT results, one
        // scan with two channels, the visit itself.
        const QVector<int> expected{2, 3, 1, 2, 1};
        selectKind(QStringLiteral("Meter Sites"));
        selectRows({QStringLiteral("ST-1")});
        prompts->scriptYes();
        prompts->scriptYes();
        prompts->scriptYes();
        chooseFromMenu(ResultMenuGroups::remove());
        QTRY_VERIFY(!page->waitsForFile());
        QCOMPARE(prompts->texts().last(), QStringLiteral("Results deleted successfully!"));
        for (int i = 0; i < tables.size(); ++i)
            QVERIFY2(rowCount(db, tables[i], true) == expected[i], qPrintable(tables[i]));
        // Other meter results are untouched.
        QCOMPARE(rowCount(db, QStringLiteral("MeterSequenceResult"), false), 8);
        QCOMPARE(table()->rowCount(), 0);
        selectKind(QStringLiteral("Meters"));
        QVERIFY(!column(QStringLiteral("Meter Serial")).contains(QStringLiteral("ST-1-M")));
    }

    void deleteLeavesSiteInstrumentCts()
    {
        window->preferencesUpdated(prefsFor({1}));
        selectKind(QStringLiteral("Cts"));
        int first = -1, second = -1;
        for (int r = 0; r < table()->rowCount(); ++r) {
            // Finds both CT-F1 rows, which have the same text in the first column.
            if (table()->item(r, 0)->text() == QLatin1String("CT-F1"))
                (first < 0 ? first : second) = r;
        }
        clickRow(first);
        clickRow(second, Qt::ControlModifier);
        clickRow(rowOf(QStringLiteral("CT-SA")), Qt::ControlModifier);
        prompts->scriptYes();
        prompts->scriptYes();
        chooseFromMenu(ResultMenuGroups::remove());
        QTRY_VERIFY(!page->waitsForFile());
        // The two CT-F1 results are deleted and the CT-SA result is kept, because it comes from a
        // site instrument. This is told as a plain message, not as a warning.
        QCOMPARE(prompts->texts().last(), QStringLiteral("Deleted 2 of 3 results. Skipped CAT. 7281 results."));
        QCOMPARE(prompts->questions().last().kind, PromptQuestion::Kind::Message);
        QStringList left = column(QStringLiteral("CT Serial"));
        // Sorted because results with equal times may come in any order.
        left.sort();
        QCOMPARE(left, (QStringList{"CT-SA", "CT-SB", "CT-SC"}));
    }

    void pdfOneResultOpensTheViewer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("mode");
        // The cast matters: the column was declared as int, and Qt Test refuses a value of another
        // type, such as the enum.
        QTest::newRow("vorel meter") << "Meters" << "M-1" << int(u_ReportViewer::vorelMeterReport);
        QTest::newRow("site meter") << "Meters" << "ST-1-M" << int(u_ReportViewer::trennicStationReport);
        QTest::newRow("site") << "Meter Sites" << "ST-1" << int(u_ReportViewer::trennicStationReport);
        QTest::newRow("evse") << "EVSE Chargers" << "EV-1" << int(u_ReportViewer::dallixChargerReport);
    }
    void pdfOneResultOpensTheViewer()
    {
        QFETCH(QString, kind);
        QFETCH(QString, row);
        QFETCH(int, mode);
        selectKind(kind);
        selectRows({row});
        // Stays at -1 if the dialog that opens is not a report viewer. The mode has to be read
        // inside the callback, while the viewer still exists.
        int shownMode = -1;
        const QString shown = closeModalOf([this] { chooseFromMenu(ResultMenuGroups::pdf()); },
                                           [&shownMode](QWidget* w) {
                                               if (auto* v = qobject_cast<u_ReportViewer*>(w))
                                                   shownMode = v->mode();
                                           });
        QCOMPARE(shown, QStringLiteral("u_ReportViewer"));
        QCOMPARE(shownMode, mode);
    }

    void pdfBatchWritesEveryFile()
    {
        const QString folder = dir.filePath(QStringLiteral("reports"));
        KelmPreferences prefs = prefsFor(allFamilies);
        // The path ends in a slash here and has none in the lock tests, so both forms have to
        // work.
        prefs.exportPath = folder + QLatin1Char('/');
        window->preferencesUpdated(prefs);
        selectKind(QStringLiteral("Meters"));
        selectRows({QStringLiteral("M-1"), QStringLiteral("ST-1-M"), QStringLiteral("X_Y")});
        const QString shown = closeModalOf([this] { chooseFromMenu(ResultMenuGroups::pdf()); });
        // No viewer was shown: three selected rows are written straight to files.
        QCOMPARE(shown, QString());
        QVERIFY(prompts->questions().isEmpty());
        QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        QCOMPARE(files.size(), 3);
        QVERIFY(files.at(0).startsWith(QLatin1String("M-1-2024-05-01-")));
        // The result of ST-1-M is reported as its visit, so the file carries the site's ID and not
        // the meter's serial.
        QVERIFY(files.at(1).startsWith(QLatin1String("ST-1-2024-07-01-")));
        QVERIFY(files.at(2).startsWith(QLatin1String("X_Y-2024-02-01-")));
        for (const QString& f : files) {
            QProcess info;
            // An external tool reads each file back, so it has to be installed where the test
            // runs. Exit code 0 and a page count show that the file is a complete PDF, not merely
            // there.
            info.start(QStringLiteral("pdfinfo"), {QDir(folder).filePath(f)});
            QVERIFY(info.waitForFinished(30000));
            QVERIFY2(info.exitCode() == 0, qPrintable(f));
            QVERIFY(info.readAllStandardOutput().contains("Pages:"));
        }
    }

    void pdfBatchUnwritableFolderGivesOneSummary()
    {
        // A folder below a plain file cannot be made.
        const QString blocker = dir.filePath(QStringLiteral("blocker"));
        // Leaves an empty plain file behind. No directory can be made below it whatever rights the
        // test runs with, which a folder without write permission would not ensure.
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        KelmPreferences prefs = prefsFor(allFamilies);
        prefs.exportPath = blocker + QStringLiteral("/sub/");
        window->preferencesUpdated(prefs);
        selectKind(QStringLiteral("Meters"));
        selectRows({QStringLiteral("M-1"), QStringLiteral("ST-1-M")});
        chooseFromMenu(ResultMenuGroups::pdf());
        QTRY_VERIFY(!page->waitsForFile());
        // Both files fail, but the user gets one warning that names them all.
        QCOMPARE(prompts->questions().size(), 1);
        const PromptQuestion& q = prompts->questions().first();
        QCOMPARE(q.kind, PromptQuestion::Kind::Warning);
        QVERIFY(q.text.startsWith(QLatin1String("2 of 2 PDF reports could not be written:")));
        QVERIFY(q.text.contains(QLatin1String("M-1-2024-05-01-")));
        QVERIFY(q.text.contains(QLatin1String("ST-1-2024-07-01-")));
    }

    void noSelectionOnlyLogs()
    {
        LogCapture log;
        selectKind(QStringLiteral("Meters"));
        // Called directly, because the context menu has no entries without a selection. Each call
        // logs once and asks nothing, which makes two lines.
        page->createPdfReport();
        page->deleteSequenceResult();
        QCOMPARE(log.count(QStringLiteral("Failed to obtain recordKey")), 2);
        QVERIFY(prompts->questions().isEmpty());
    }

    void datExport()
    {
        const QString folder = dir.filePath(QStringLiteral("dat"));
        KelmPreferences prefs = prefsFor(allFamilies);
        prefs.datFileExportPath = folder;
        window->preferencesUpdated(prefs);
        selectKind(QStringLiteral("Meters"));
        // Without a selected row the button says what it needs.
        QTest::mouseClick(child<QPushButton>("btnDat"), Qt::LeftButton);
        // This check comes right after the click: without a row there is nothing to read and
        // nothing to wait for.
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("Select a row to export to DAT.")});
        QVERIFY(!QDir(folder).exists() || QDir(folder).isEmpty());
        prompts->clear();

        selectRows({QStringLiteral("M-1"), QStringLiteral("M-2")});
        QTest::mouseClick(child<QPushButton>("btnDat"), Qt::LeftButton);
        QTRY_VERIFY(!page->waitsForFile());
        const QStringList files = QDir(folder).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(files.first().endsWith(QLatin1String("-Ann-Meter.dat")));
        // Both results go into one file, 651 bytes each, so 1302 in all.
        QCOMPARE(QFileInfo(QDir(folder).filePath(files.first())).size(), 2 * 651);
        QCOMPARE(prompts->texts(), QStringList{QStringLiteral("2 sequence results exported to ") + folder});

        // Results of other kinds have no DAT export.
        prompts->clear();
        selectKind(QStringLiteral("Cts"));
        // Called directly because the button is not offered for Cts. Not even the request to
        // select a row may appear.
        page->createDATFile();
        QVERIFY(prompts->questions().isEmpty());
    }
};

// A full QApplication is needed because the tests open widgets. The moc output is included below
// since the class with Q_OBJECT is defined in this source and not in a header.
KELM_TEST_MAIN_IMPL(QApplication, TestDbTestResults)
#include "tst_dbtestresults.moc"
