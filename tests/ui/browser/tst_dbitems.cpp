/*
 * Tests the page that lists stored items with their tags: the kinds it offers, searching, paging,
 * menus, deleting, tagging, and waiting while another process locks the database. A seed database
 * is filled once; init() copies it to the live path for each test, opens the test's own handle and
 * shows the page in a new window, and cleanup() undoes this in reverse. Tests act through widgets
 * and scripted prompts, then compare what the page shows with what their own handle reads. Prompt
 * answers are queued before the click that asks, and lock tests prepare the page before the other
 * process starts.
 */
#include "ItemsFixture.h"
#include "support/CountGate.h"
#include "support/LogCapture.h"
#include "support/OtherWriter.h"
#include "support/ui/PageWaits.h"
#include "support/TestMain.h"
#include "support/ui/BrowserPageFixture.h"
#include "support/ui/HeldSearchStatement.h"
#include "support/ui/ModalCloser.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/WindowTicks.h"
#include "database/search/LocalSearch.h"
#include "ui/database/browser/u_DbItems.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/results/widgets/u_DbTestResults.h"
#include "ui/shell/u_MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

// With these six families the kind box offers each kind used below; kindsFollowFamilies_data()
// shows what a family gives on its own.
const QVector<int> allFamilies{0, 1, 2, 3, 4, 5};

} // namespace

// QObject has to be the first base for moc. The fixture base supplies the window, the page, the
// scripted prompts, and helpers such as table(), child() and popUpMenu().
class TestDbItems : public QObject, public BrowserPageFixture<u_DbItems>
{
    Q_OBJECT

    QTemporaryDir dir;
    // Written once in initTestCase() and afterwards just copied, so changes made by one test do
    // not reach the next.
    QString seedPath;
    // The test's own connection beside the page's. It prepares rows and tags and reads back what
    // really reached the file, independent of what the page shows.
    std::unique_ptr<DatabaseHandle> db;

    // The id column follows the TAGS column.
    QStringList ids() const
    {
        QStringList out;
        for (int r = 0; r < table()->rowCount(); ++r)
            out << table()->item(r, 1)->text();
        return out;
    }
    // Gives -1 for an id that is not shown. selectRows() checks for that; tagCell() then gets a
    // null widget from the table.
    int rowOf(const QString& id) const { return ids().indexOf(id); }

    // The text is read back because a box that is not editable keeps its old entry when asked for
    // one it lacks, such as a kind the preferences hide. A failed check returns from this helper
    // alone: the test is marked failed, but its caller goes on.
    void selectKind(const QString& kind)
    {
        child<QComboBox>("cmbItem")->setCurrentText(kind);
        QCOMPARE(child<QComboBox>("cmbItem")->currentText(), kind);
        QCOMPARE(table()->getLastError().errorCode, 0);
    }

    // The first id is clicked plainly and the others with Ctrl, so M-1, M-3 and X_Y make one plain
    // click and two that add to it. An empty list leaves nothing selected.
    void selectRows(const QStringList& rowIds)
    {
        table()->clearSelection();
        for (int i = 0; i < rowIds.size(); ++i) {
            const int r = rowOf(rowIds.at(i));
            QVERIFY2(r >= 0, qPrintable(rowIds.at(i)));
            clickCell(r, 1, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        }
    }

    // Turns a menu into texts that can be compared, with "|" for a separator and hidden actions
    // left out. Add, |, Custom Export, | loses its last bar, while a list of just "Add New..." and
    // "|" keeps it, since bars are trimmed from lists longer than two.
    static QStringList entries(QMenu* menu)
    {
        QStringList out;
        for (QAction* a : menu->actions()) {
            if (a->isVisible())
                out << (a->isSeparator() ? QStringLiteral("|") : a->text());
        }
        // A separator follows every group; the menu does not show the last.
        if (!out.isEmpty() && out.last() == QLatin1String("|") && out.size() > 2)
            out.removeLast();
        return out;
    }

    // Sends aboutToShow by hand, so that what the page does just before showing the menu happens
    // without opening it. An entries() call made afterwards therefore reads the refreshed menu.
    // Gives null when no entry has this text.
    QAction* actionOf(QMenu* menu, const QString& text)
    {
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    }

    // Column 0 holds the tag widget of a row. The pointer belongs to the table, so fetch it again
    // after the rows were read anew.
    QWidget* tagCell(const QString& id) const { return table()->cellWidget(rowOf(id), 0); }

    // Names the chips in the order of the child widgets, which need not be the order getTags()
    // gives. Hidden chips are left out, since a removed chip may be hidden for a while before it
    // is deleted. isHidden() is asked instead of isVisible(), so a chip whose parent is not on
    // screen still counts.
    static QStringList chipsOf(QWidget* holder)
    {
        QStringList out;
        for (QGroupBox* chip : holder->findChildren<QGroupBox*>(QStringLiteral("grpTag"))) {
            if (!chip->isHidden())
                out << chip->property("tagName").toString();
        }
        return out;
    }

    // A mouse click needs the chip's final place, so pending layout events run first. A null chip
    // fails the test here instead of crashing in the search for its label.
    static void clickRemove(QGroupBox* chip)
    {
        QVERIFY(chip);
        QCoreApplication::processEvents();
        for (QLabel* l : chip->findChildren<QLabel*>()) {
            if (l->text() == QLatin1String("x"))
                QTest::mouseClick(l, Qt::LeftButton);
        }
    }

    // Passes over hidden chips as chipsOf() does, so a tag that was just removed is not found
    // again. Gives null when there is none.
    QGroupBox* chipNamed(QWidget* holder, const QString& name) const
    {
        for (QGroupBox* chip : holder->findChildren<QGroupBox*>(QStringLiteral("grpTag"))) {
            if (!chip->isHidden() && chip->property("tagName").toString() == name)
                return chip;
        }
        return nullptr;
    }

    // Opening for writing empties an existing file, so tests can reuse a name. The file closes on
    // return, before a caller can use the path; an empty path reports a failed open or a short
    // write.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QString();
        return path;
    }

    // CT-1 and ST-1 tagged "old", the kind shown, and the path of a tag file
    // of these bytes (empty when any of it failed).
    QString oldTagsAndFile(const QString& kind, const QByteArray& file)
    {
        // The tags go in before the kind is selected, so that the list is read with them in place.
        if (db->addTagToItem(ItemTag::Ct, "CT-1", "old").errorCode != 0
            || db->addTagToItem(ItemTag::MeterStation, "ST-1", "old").errorCode != 0)
            return QString();
        selectKind(kind);
        return writeFile(QStringLiteral("tags.csv"), file);
    }

    // The page's answer to tags from the file at `path`, once it came.
    ErrorCodeString tagsFromFile(const QString& path, bool clear)
    {
        // The callback holds shared copies because it may still come after the wait below has
        // given up and this function has returned; references to locals would dangle then. Without
        // an answer the result stays -1, which fails a caller's comparison with 0.
        auto answer = std::make_shared<ErrorCodeString>(-1, QStringLiteral("no answer"));
        auto answered = std::make_shared<bool>(false);
        page->setTagsFromImportedFile(path, clear, [answer, answered](const ErrorCodeString& e) {
            *answer = e;
            *answered = true;
        });
        // Waits with the event loop running, which lets an answer that comes through it arrive.
        if (!QTest::qWaitFor([answered] { return *answered; }, 15000))
            qWarning("the page did not answer the tags from a file");
        return *answer;
    }

private slots:
    // Pages are registered before a window is opened, because jumps look them up. The results page
    // is needed too: "View Results" leads to it.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        u_DbItems::registerPage();
        u_DbTestResults::registerPage();
        seedPath = dir.filePath(QStringLiteral("seed.db"));
        {
            // The inner block closes the seed's handle, so the file is complete and no longer open
            // when init() makes the first copy.
            DatabaseHandle seed(seedPath);
            QCOMPARE(seed.initDatabase().errorCode, 0);
            QVERIFY(itemsfixture::fill(seed));
        }
        // The application's data directory may not exist yet in a fresh environment; mkpath() also
        // succeeds when it does.
        QVERIFY(QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    }

    // The order matters: the copy replaces the live file first, then the test's handle opens it,
    // then the window. The short wait lets work queued by the jump run, and the prompts are
    // cleared last, so tests that count questions start from zero.
    void init()
    {
        QVERIFY(copySeed(seedPath));
        db = std::make_unique<DatabaseHandle>(kelmDbPath());
        openWindow(1400, 900);
        QVERIFY(jumpToPage(prefsFor(allFamilies)));
        QVERIFY(page->isVisible());
        QTest::qWait(5);
        prompts->clear();
    }

    // The window closes before the test's handle does, so both are done with the file when the
    // next init() copies the seed over it.
    void cleanup()
    {
        closeWindow();
        db.reset();
    }

    // A kind that several families share is listed once: Cts comes with families 1, 2 and 5 but
    // appears a single time under "all". Family 4 alone leaves just the "---" entry.
    void kindsFollowFamilies_data()
    {
        QTest::addColumn<QVector<int>>("families");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("all") << allFamilies
                             << QStringList{"---", "Meters", "Cts", "Vts", "Meter Sites", "EVSE Chargers"};
        QTest::newRow("vorel") << QVector<int>{0} << QStringList{"---", "Meters"};
        QTest::newRow("fennick") << QVector<int>{1} << QStringList{"---", "Cts", "Vts"};
        QTest::newRow("ombrel3") << QVector<int>{5} << QStringList{"---", "Cts", "Vts"};
        QTest::newRow("trennic") << QVector<int>{2} << QStringList{"---", "Meters", "Cts", "Vts", "Meter Sites"};
        QTest::newRow("dallix") << QVector<int>{3} << QStringList{"---", "EVSE Chargers"};
        QTest::newRow("quibex") << QVector<int>{4} << QStringList{"---"};
    }
    // init() has already shown the page with all families, so a row here tests a change of
    // preferences on a living page. Comparing the whole list also checks the order of the entries.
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

    // A kind chosen, from the search file: while its first search runs,
    // before any row comes, every header is whole and the pager says the
    // pages are not counted yet; so it does beside the rows shown before
    // their count. Once the count is in, the headers stay whole and the
    // pages show.
    void searchShowsWholeHeadersAndUncountedPages()
    {
        // Made before the kind is chosen, so that the page's first search can already use the
        // search file.
        QCOMPARE(db->createLocalSearch().errorCode, 0);
        auto* combo = child<QComboBox>("cmbItem");
        auto* pages = child<QLabel>("lblPageInfo");
        auto* pageBox = child<QSpinBox>("spxPage");
        auto* searching = child<QLabel>("lblSearching");
        u_DatabaseTable* items = table();
        CountGate gate;
        // Holding the count keeps open the short moment in which rows are shown but their number
        // is not known, for as long as the checks need.
        items->setCountGate(gate.hold());
        // Declared after the gate, so it runs before the gate is destroyed. It hands out more
        // permits than the test can have counts waiting and takes the gate off the table, also
        // after a failed check.
        auto letGo = qScopeGuard([&] {
            gate.go.release(100);
            items->setCountGate(nullptr);
        });
        // Compares the width a header's text needs in its own font with the width of its section.
        // A text needing 80 pixels in a section of 70 is listed as "text (70 < 80)", so a failure
        // names the columns; an empty list means that nothing is cut.
        const auto cutHeaders = [items] {
            QStringList cut;
            for (int c = 0; c < items->columnCount(); ++c) {
                const QTableWidgetItem* header = items->horizontalHeaderItem(c);
                const int needed = QFontMetrics(header->font()).horizontalAdvance(header->text());
                const int given = items->horizontalHeader()->sectionSize(c);
                if (given < needed)
                    cut << QStringLiteral("%1 (%2 < %3)").arg(header->text()).arg(given).arg(needed);
            }
            return cut;
        };
        combo->setFocus();
        // One press of Down moves from "---" to the next entry, Meters. The checks after it do not
        // wait, so they see the columns set up but no rows yet.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), QStringLiteral("Meters"));
        QVERIFY(items->isSearching());
        QCOMPARE(items->rowCount(), 0);
        QCOMPARE(items->columnCount(), 13);
        QCOMPARE(cutHeaders(), QStringList());
        QCOMPARE(pageBox->value(), 1);
        QCOMPARE(pages->text(), QString::fromUtf8("of \u2026"));

        // One count held and rows present is exactly the state between the two answers, so the
        // texts below cannot belong to an earlier or a later moment.
        QTRY_VERIFY_WITH_TIMEOUT(gate.held.load() == 1 && items->rowCount() > 0, 20000);
        QCOMPARE(searching->text(), QStringLiteral("Searching..."));
        QVERIFY(searching->isVisible());
        QCOMPARE(pageBox->value(), 1);
        QCOMPARE(pages->text(), QString::fromUtf8("of \u2026"));
        QCOMPARE(cutHeaders(), QStringList());

        // One permit lets the one held count finish. The meters fit on a single page, hence "of
        // 1".
        gate.go.release();
        settle();
        QVERIFY(!searching->isVisible());
        QCOMPARE(cutHeaders(), QStringList());
        QCOMPARE(pages->text(), QStringLiteral("of 1"));
    }

    // A typed text past what LIKE takes (a paste, say) is not searched for:
    // the page says so beside its pager, shows no rows, and nothing asks
    // the search file. The longest it takes is searched for as any other.
    void overlongSearchSaysSo()
    {
        QCOMPARE(db->createLocalSearch().errorCode, 0);
        selectKind(QStringLiteral("Meters"));
        QVERIFY(!ids().isEmpty());
        const QString searchFile = LocalSearch::searchFileOf(kelmDbPath());
        // The file's identity before the long text. A search file that was made again and moved
        // into place would have another inode, which the comparison further down would notice.
        struct stat before;
        QCOMPARE(::lstat(QFile::encodeName(searchFile).constData(), &before), 0);
        auto* searching = child<QLabel>("lblSearching");
        auto* search = child<QLineEdit>("txtSearch");
        // Capturing starts after the first normal search, so the counts below concern the typed
        // texts alone.
        LogCapture log;
        // "%" + 26,000 x "é" + "_%": 52,003 bytes.
        search->setText(QString(26000, QChar(0xe9)) + QLatin1Char('_'));
        QCOMPARE(table()->currentQuery().searchString.toUtf8().size(), 52003);
        // Checked without waiting: the refusal comes within setText() itself, and no search is
        // left running.
        QVERIFY(!table()->isSearching());
        QCOMPARE(table()->rowCount(), 0);
        QCOMPARE(searching->text(), QStringLiteral("Search text too long"));
        QVERIFY(searching->isVisible());
        QCOMPARE(log.count(QStringLiteral("queryError")), 0);
        QCOMPARE(log.count(QStringLiteral("Search file")), 0);
        struct stat after;
        QCOMPARE(::lstat(QFile::encodeName(searchFile).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);

        // 50,000 bytes, LIKE's longest: searched for, nothing found.
        search->setText(QString(24999, QChar(0xe9)));
        // 24,999 letters of two bytes each plus the two percent signs around them make 50,000. The
        // list is empty here too, but with no error and no label, which tells a search without
        // matches from a refusal.
        QCOMPARE(ids(), QStringList());
        QCOMPARE(table()->getLastError().toString(), ErrorCodeString().toString());
        QVERIFY(!searching->isVisible());
        QCOMPARE(log.count(QStringLiteral("queryError")), 0);
        search->clear();
        // Emptying the text brings the rows back, so a refused text does not leave the page stuck.
        QVERIFY(!ids().isEmpty());
        QCOMPARE(log.count(QStringLiteral("Search file")), 0);
    }

    // While a typed serial's search is on its way (held here, as the search
    // file's making holds it for seconds on a large file), the whole list's
    // rows stand under the text greyed, beside "Searching..."; the text's
    // rows come unmarked with its answer.
    void typedSerialGreysTheRowsShownUntilItsAnswer()
    {
        // init() has already opened a window, and its connection would not be watched. It is
        // closed so that the hold is in place before the page connects anew.
        closeWindow();
        // Watched from the page's first connection on.
        auto hold = std::make_unique<HeldSearchStatement>(
            [](const QStringList&, const QString& sql) { return sql.contains(QLatin1String("'%M-1%'")); });
        openWindow(1400, 900);
        QVERIFY(jumpToPage(prefsFor(allFamilies)));
        selectKind(QStringLiteral("Meters"));
        const QStringList whole = ids();
        // More than one row is needed, or narrowing to M-1 would change nothing that could be
        // seen.
        QVERIFY(whole.size() > 1);
        // The page's widgets, read without waiting for its searches.
        u_DatabaseTable* items = table();
        auto* search = child<QLineEdit>("txtSearch");
        auto* searching = child<QLabel>("lblSearching");
        // Reads the ids through the pointer taken above, as ids() would ask for the table again
        // and could wait for the very search that is held.
        const auto shown = [items] {
            QStringList out;
            for (int r = 0; r < items->rowCount(); ++r)
                out << items->item(r, 1)->text();
            return out;
        };
        QVERIFY(!items->rowsStale());
        // Typing passes through "M" and "M-" first. The hold matches the full '%M-1%' pattern, so
        // searches for the shorter texts are not stopped.
        QTest::keyClicks(search, QStringLiteral("M-1"));
        QVERIFY(hold->waitUntilHeld());
        QTRY_VERIFY(items->rowsStale());
        QCOMPARE(shown(), whole);
        for (int r = 0; r < items->rowCount(); ++r)
            QCOMPARE(items->item(r, 1)->foreground().color(), u_DatabaseTable::staleRowColour());
        QVERIFY(searching->isVisible());
        QCOMPARE(searching->text(), QStringLiteral("Searching..."));
        // The statement is let go and its search awaited before the hold is destroyed; the rows
        // are read after that.
        hold->go();
        QVERIFY(waitForSearches());
        hold.reset();
        QCOMPARE(shown(), QStringList{"M-1"});
        QVERIFY(!items->rowsStale());
        // The cell's colour is checked as well as the flag, since the new row must really be drawn
        // without the grey.
        QVERIFY(items->item(0, 1)->foreground().color() != u_DatabaseTable::staleRowColour());
    }

    // Meter Sites is not among the kinds of family 0, so the chosen kind disappears under the
    // page. Table, pager and the add area must all return to their state for "---", where the add
    // area shows its page 1 instead of 0.
    void droppedKindFallsBackToNothing()
    {
        selectKind(QStringLiteral("Meter Sites"));
        QCOMPARE(ids(), QStringList{"ST-1"});
        QCOMPARE(child<QStackedWidget>("stkAddNew")->currentIndex(), 0);
        window->preferencesUpdated(prefsFor({0}));
        QCOMPARE(child<QComboBox>("cmbItem")->currentText(), QStringLiteral("---"));
        QCOMPARE(table()->rowCount(), 0);
        QCOMPARE(table()->columnCount(), 0);
        QCOMPARE(child<QSpinBox>("spxPage")->value(), 1);
        QCOMPARE(child<QLabel>("lblPageInfo")->text(), QStringLiteral("of 1"));
        QCOMPARE(child<QStackedWidget>("stkAddNew")->currentIndex(), 1);
    }

    void paging()
    {
        selectKind(QStringLiteral("Meters"));
        // Four rows to a page split the six meters into pages of 4 and 2, hence "of 2".
        window->preferencesUpdated(prefsFor(allFamilies, 4));
        // The page searches again 50 ms after new preferences; that search
        // must not land in the middle of the paging below.
        QTest::qWait(60);
        QCoreApplication::processEvents();
        QTRY_COMPARE(ids(), (QStringList{"XzY", "X_Y", "O'Brien", "M-3"}));
        QCOMPARE(child<QLabel>("lblPageInfo")->text(), QStringLiteral("of 2"));
        QTest::mouseClick(child<QPushButton>("btnNext"), Qt::LeftButton);
        QCOMPARE(ids(), (QStringList{"M-1", "50%-A"}));
        QCOMPARE(child<QSpinBox>("spxPage")->value(), 2);
        // A further step on the last page leaves it at 2, though no third page exists.
        QTest::mouseClick(child<QPushButton>("btnNext"), Qt::LeftButton);
        QCOMPARE(child<QSpinBox>("spxPage")->value(), 2);
        QTest::mouseClick(child<QPushButton>("btnPrev"), Qt::LeftButton);
        QCOMPARE(ids().first(), QStringLiteral("XzY"));
        // Typing a page number has to bring the same rows as the button did.
        child<QSpinBox>("spxPage")->setValue(2);
        QCOMPARE(ids(), (QStringList{"M-1", "50%-A"}));

        // Typing searches at once; "WITH RESULTS" searches again from page 1.
        QTest::keyClicks(child<QLineEdit>("txtSearch"), QStringLiteral("o'b"));
        // The lower-case text finds O'Brien, so case does not matter, and its apostrophe reaches
        // the search as an ordinary character.
        QCOMPARE(ids(), QStringList{"O'Brien"});
        child<QLineEdit>("txtSearch")->clear();
        QTest::mouseClick(child<QCheckBox>("chkWResults"), Qt::LeftButton);
        // Two meters have results. They fit on one page, so the pager falls from 2 pages to 1.
        QCOMPARE(ids(), (QStringList{"O'Brien", "M-1"}));
        QCOMPARE(child<QLabel>("lblPageInfo")->text(), QStringLiteral("of 1"));
    }

    // The rows pin down how the selection shapes the menu: Edit needs exactly one item, View
    // Results one item that has results, and Delete at least one. The meters' result export stays
    // for several meters, while the chargers' report is offered for a single charger.
    void contextMenus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("nothing selected") << "Meters" << QStringList{}
                                          << QStringList{"Add", "|", "Custom Export"};
        QTest::newRow("untested meter") << "Meters" << QStringList{"M-3"}
                                        << QStringList{"Edit", "Delete", "|", "Custom Export", "|",
                                                       "Export Result (VESK)"};
        QTest::newRow("tested meter") << "Meters" << QStringList{"M-1"}
                                      << QStringList{"Edit", "Delete", "View Results", "|", "Custom Export", "|",
                                                     "Export Result (VESK)"};
        QTest::newRow("three meters") << "Meters" << QStringList{"M-1", "M-3", "X_Y"}
                                      << QStringList{"Delete", "|", "Custom Export", "|", "Export Result (VESK)"};
        QTest::newRow("one charger") << "EVSE Chargers" << QStringList{"EV-1"}
                                     << QStringList{"Edit", "Delete", "View Results", "|", "Custom Export", "|",
                                                    "* [Inspection Report]"};
        QTest::newRow("two chargers") << "EVSE Chargers" << QStringList{"EV-1", "EV-2"}
                                      << QStringList{"Delete", "|", "Custom Export"};
    }
    // The menu is compared whole, so an extra or misplaced entry fails as well as a missing one.
    // It is closed at the end, because an open popup would take the input of whatever follows.
    void contextMenus()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, menu);
        selectKind(kind);
        selectRows(selected);
        QMenu* shown = popUpMenu();
        QVERIFY(shown);
        QCOMPARE(entries(shown), menu);
        shown->close();
    }

    // The menu opens even without a kind. Each of the two choices then has to answer with one
    // message, and the texts are compared in the order of the choices.
    void nothingSelectedRefuses()
    {
        // "---": no editor and no export target.
        QMenu* menu = popUpMenu();
        QVERIFY(menu);
        menu->close();
        chooseFromMenu(QStringLiteral("Add"));
        chooseFromMenu(QStringLiteral("Custom Export"));
        QCOMPARE(prompts->texts(), (QStringList{"Implement me!", "Unsupported table!"}));
    }

    void viewResultsJumpsToTheResults()
    {
        selectKind(QStringLiteral("Meters"));
        selectRows({QStringLiteral("M-1")});
        chooseFromMenu(QStringLiteral("View Results"));
        // The results page is another page of the same window, so its widgets are found through it
        // and not with child(), which serves the page under test.
        auto* results = qobject_cast<u_DbTestResults*>(window->currentPage());
        QVERIFY(results);
        QCOMPARE(results->findChild<QLineEdit*>(QStringLiteral("txtSearch"))->text(), QStringLiteral("M-1"));
        QCOMPARE(results->findChild<QComboBox*>(QStringLiteral("cmbItem"))->currentText(), QStringLiteral("Meters"));
    }

    void deletingKeepsTheTagsOfUsedItems()
    {
        // Both meters carry the same tag, so what differs afterwards comes from M-1 being used by
        // a station.
        QCOMPARE(db->addTagToItem(ItemTag::Meter, "M-1", "red").errorCode, 0);
        QCOMPARE(db->addTagToItem(ItemTag::Meter, "M-3", "red").errorCode, 0);
        selectKind(QStringLiteral("Meters"));
        selectRows({QStringLiteral("M-1"), QStringLiteral("M-3")});
        // A single Yes is enough: the second prompt just tells which items were kept.
        prompts->scriptYes();
        chooseFromMenu(QStringLiteral("Delete"));

        // M-1 belongs to ST-1: kept with its tag; M-3 is gone with its tag.
        QTRY_COMPARE(ids(), (QStringList{"XzY", "X_Y", "O'Brien", "M-1", "50%-A"}));
        QCOMPARE(db->getTags(ItemTag::Meter, "M-1"), QStringList{"red"});
        QCOMPARE(db->getTags(ItemTag::Meter, "M-3"), QStringList{});
        QCOMPARE(prompts->questions().size(), 2);
        QCOMPARE(prompts->questions().at(0).text,
                 QStringLiteral("Are you sure you want to delete the following Meter(s)?"));
        QCOMPARE(prompts->questions().at(1).text,
                 QStringLiteral("The following Meters were not deleted since they are used in one or more stations: "
                                "<p><b>M-1</b></p>"));
        QVERIFY(prompts->questions().at(1).richText);

        // "No" changes nothing.
        selectRows({QStringLiteral("X_Y")});
        // After No the list is checked at once, with X_Y still in it.
        prompts->scriptNo();
        chooseFromMenu(QStringLiteral("Delete"));
        QVERIFY(ids().contains(QStringLiteral("X_Y")));
    }

    // A CT whose id looks like markup is made part of a station, so deleting it is refused and the
    // id comes back in a rich-text message. Unescaped, "<b>" would be read as a tag and drop out
    // of the text; escaped, it arrives as &lt;b&gt;CT.
    void keptIdsAreEscaped()
    {
        QVariantMap s = itemsfixture::stamp(9001, itemsfixture::at(2024, 1, 6), false);
        // ctSerialA repeats the serial of the Ct row written below; this use by a station is what
        // makes the page keep the CT.
        s.insert({{"meterStationId", "ST-2"}, {"siteKey", 1}, {"siteName", "Main"}, {"meterKey", 1},
                  {"meterSerial", "X_Y"}, {"ctKeyA", 1}, {"ctSerialA", "<b>CT"}, {"stationService", "Universal"}});
        QVERIFY(itemsfixture::put(*db, "MeterStation", s));
        QVariantMap c = itemsfixture::stamp(9002, itemsfixture::at(2024, 1, 6), false);
        c.insert({{"ctSerial", "<b>CT"}, {"ctDefaultRatioIndex", 0}});
        QVERIFY(itemsfixture::put(*db, "Ct", c));
        selectKind(QStringLiteral("Cts"));
        selectRows({QStringLiteral("<b>CT")});
        prompts->scriptYes();
        chooseFromMenu(QStringLiteral("Delete"));
        QTRY_VERIFY(prompts->texts().last().endsWith(QStringLiteral("<p><b>&lt;b&gt;CT</b></p>")));
    }

    void tagCellsAndMenus()
    {
        QCOMPARE(db->addTagToItem(ItemTag::Meter, "M-1", "red").errorCode, 0);
        // "blue" belongs to a CT alone, which lets the test see that a meter is offered the tags
        // of other kinds.
        QCOMPARE(db->addTagToItem(ItemTag::Ct, "CT-1", "blue").errorCode, 0);
        selectKind(QStringLiteral("Meters"));
        QWidget* cell = tagCell(QStringLiteral("M-1"));
        QVERIFY(cell);
        QCOMPARE(chipsOf(cell), QStringList{"red"});
        QCOMPARE(chipsOf(tagCell(QStringLiteral("M-3"))), QStringList{});

        // The cell menu offers every tag the item lacks, of any kind.
        QMenu* menu = page->cellMenu(cell);
        QVERIFY(menu);
        // actionOf() refreshes the menu, so it has to come before the entries are compared.
        QAction* blue = actionOf(menu, QStringLiteral("blue"));
        QCOMPARE(entries(menu), (QStringList{"Add New...", "|", "blue"}));
        blue->trigger();
        // The chip appears in the same cell without a new search. No other tag exists then, so the
        // menu shrinks to "Add New..." and its separator.
        QTRY_COMPARE(chipsOf(cell), (QStringList{"red", "blue"}));
        QCOMPARE(entries(menu), (QStringList{"Add New...", "|"}));
        QCOMPARE(db->getTags(ItemTag::Meter, "M-1").size(), 2);

        // A new tag through "Add New...".
        prompts->scriptValue(QStringLiteral("green"));
        // The first entry is "Add New...", which asks for a name; "green" was queued for it on the
        // line above.
        menu->actions().first()->trigger();
        QTRY_COMPARE(chipsOf(cell).size(), 3);
        QVERIFY(db->getTags(ItemTag::Meter, "M-1").contains(QStringLiteral("green")));

        // Filter on "red": only M-1; the "x" of the filter chip widens the list again.
        QVERIFY(child<QPushButton>("btnSearchBarSelectTag")->isEnabled());
        QAction* red = actionOf(page->filterMenu(), QStringLiteral("red"));
        QVERIFY(red);
        QCOMPARE(entries(page->filterMenu()), (QStringList{"blue", "green", "red"}));
        red->trigger();
        QCOMPARE(ids(), QStringList{"M-1"});
        QCOMPARE(page->filters(), QStringList{"red"});
        QGroupBox* filterChip = chipNamed(child<QGroupBox>("grpTagContainer"), QStringLiteral("red"));
        QVERIFY(filterChip);
        clickRemove(filterChip);
        // With the filter gone, the six meters are listed again.
        QTRY_COMPARE(ids().size(), 6);
        QCOMPARE(page->filters(), QStringList{});

        // Removing a cell chip that is a filter searches again: the item drops out.
        actionOf(page->filterMenu(), QStringLiteral("blue"))->trigger();
        QCOMPARE(ids(), QStringList{"M-1"});
        // M-1 carries red, blue and green at this point, and the filter is "blue". Taking blue off
        // leaves no meter that matches: CT-1 still has the tag but is of another kind. The tag has
        // to go from the file and the row from the list.
        clickRemove(chipNamed(tagCell(QStringLiteral("M-1")), QStringLiteral("blue")));
        QTRY_COMPARE(db->getTags(ItemTag::Meter, "M-1"), (QStringList{"green", "red"}));
        QTRY_COMPARE(ids(), QStringList{});
    }

    // Another program holds kelm.db when the page reads again (after a
    // save elsewhere): the page says what it waits for; once the other
    // program has committed, the rows and their tags are shown again, the
    // other program's tag is offered in the cell menu, and the text goes.
    void tagsReadAgainOnceAnotherProgramLetsGo()
    {
        QCOMPARE(db->addTagToItem(ItemTag::Meter, "M-1", "red").errorCode, 0);
        selectKind(QStringLiteral("Meters"));
        QCOMPARE(chipsOf(tagCell(QStringLiteral("M-1"))), QStringList{"red"});
        QProcess other;
        // The other process takes an exclusive lock and adds the tag "tool", which others can see
        // once it commits. The tag is looked for at the end as proof that the page read the file
        // again after the commit.
        OtherWriter::start(other, kelmDbPath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // Covers a check that fails while the lock is held. After a normal run finish() is thus
        // called twice, so it has to accept a second call.
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        page->dbUpdated();
        auto* said = child<QLabel>("lblSearching");
        QTRY_COMPARE(said->text(), u_DatabaseTable::lockWaitText());
        QVERIFY(!said->isHidden());
        OtherWriter::finish(other);
        QVERIFY(table()->searchNotice().isEmpty());
        QCOMPARE(table()->getLastError().errorCode, 0);
        // Six rows without an error show that the wait ended in a complete read and not in an
        // attempt given up.
        QCOMPARE(table()->rowCount(), 6);
        // The cell is fetched again, because the new read may have replaced the tag widgets of the
        // rows.
        QWidget* cell = tagCell(QStringLiteral("M-1"));
        QCOMPARE(chipsOf(cell), QStringList{"red"});
        QVERIFY(actionOf(page->cellMenu(cell), QStringLiteral("tool")));
    }

    // Another program holds kelm.db when the user tags, untags or deletes:
    // the window keeps answering (a timer of its thread ticks) while the
    // page says what it waits for and the control waits; once the other
    // program has committed, the change the user asked for lands.
    void writesWaitBesideAnotherProgramsLock_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("tag added") << QStringLiteral("add");
        QTest::newRow("tag removed") << QStringLiteral("remove");
        QTest::newRow("item deleted") << QStringLiteral("delete");
    }

    void writesWaitBesideAnotherProgramsLock()
    {
        QFETCH(QString, action);
        // M-3 gets a tag that can be removed, and CT-1 one that the cell menu can offer to M-3, so
        // one set-up serves the three actions.
        QCOMPARE(db->addTagToItem(ItemTag::Meter, "M-3", "red").errorCode, 0);
        QCOMPARE(db->addTagToItem(ItemTag::Ct, "CT-1", "blue").errorCode, 0);
        selectKind(QStringLiteral("Meters"));
        QWidget* cell = tagCell(QStringLiteral("M-3"));
        QTRY_COMPARE(chipsOf(cell), QStringList{"red"});
        // The menu entry, and for a deletion the selected row, are made ready before the lock is
        // taken, so the write itself is what meets it.
        QAction* blue = actionOf(page->cellMenu(cell), QStringLiteral("blue"));
        QVERIFY(blue);
        if (action == QLatin1String("delete"))
            selectRows({QStringLiteral("M-3")});

        QProcess other;
        OtherWriter::start(other, kelmDbPath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        // Started once the lock is held, so the longest stall reported below was measured from
        // then on.
        const WindowTicks ticks;

        auto* plus = cell->findChild<QPushButton*>(QStringLiteral("btnAddTag"));
        // The chip may be deleted when the removal lands. A QPointer turns null then, and the
        // check after the lock accepts either a null or a hidden chip.
        QPointer<QGroupBox> red = chipNamed(cell, QStringLiteral("red"));
        if (action == QLatin1String("add")) {
            blue->trigger();
            // The control has to be off as soon as the click returns, so that a second click
            // cannot ask for the same change while the first one waits.
            QVERIFY(!plus->isEnabled());
        } else if (action == QLatin1String("remove")) {
            clickRemove(red);
            QVERIFY(!red->isEnabled());
        } else {
            prompts->scriptYes();
            chooseFromMenu(QStringLiteral("Delete"));
            // For a deletion the table's own context menu is switched off, which keeps a second
            // Delete from being chosen meanwhile.
            QCOMPARE(table()->contextMenuPolicy(), Qt::NoContextMenu);
        }
        pageSaysItWaits(child<QLabel>("lblSearching"), ticks);
        // A check that fails inside the helper returns from the helper alone, so the test has to
        // stop itself here.
        if (QTest::currentTestFailed())
            return;
        // Nothing may look done before it is: the six meters and the single red chip still stand
        // while the write waits.
        QCOMPARE(ids().size(), 6);
        QCOMPARE(chipsOf(cell), QStringList{"red"});
        qInfo().noquote() << action << "longest stall of the window while held:" << ticks.longest() << "ms";

        OtherWriter::finish(other);
        if (action == QLatin1String("add")) {
            // The cell appends the new chip after red, while getTags() names blue first, so the
            // two expected lists differ in order.
            QTRY_COMPARE_WITH_TIMEOUT(chipsOf(cell), (QStringList{"red", "blue"}), 15000);
            QVERIFY(plus->isEnabled());
            QCOMPARE(db->getTags(ItemTag::Meter, "M-3"), (QStringList{"blue", "red"}));
        } else if (action == QLatin1String("remove")) {
            QTRY_VERIFY_WITH_TIMEOUT(!red || red->isHidden(), 15000);
            QCOMPARE(db->getTags(ItemTag::Meter, "M-3"), QStringList{});
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!ids().contains(QStringLiteral("M-3")), 15000);
            QCOMPARE(ids().size(), 5);
            QCOMPARE(db->getTags(ItemTag::Meter, "M-3"), QStringList{});
            QCOMPARE(table()->contextMenuPolicy(), Qt::CustomContextMenu);
            // M-3 belongs to no station, so no notice about kept items follows the question.
            QCOMPARE(prompts->questions().size(), 1);
        }
        QTRY_VERIFY(table()->searchNotice().isEmpty());
    }

    // An empty id stands for the "Add New" button instead of "Edit" on a selected row. shownId is
    // the text expected in the editor's serial field, and it is empty where a new form opens.
    void editorOpensOnceAnotherProgramsLockGoes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("serialField");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("shownId");
        QTest::newRow("meter") << "Meters" << "M-3" << "txtMtrSerial" << "u_EditMeter" << "M-3";
        QTest::newRow("ct") << "Cts" << "CT-1" << "txtCTSerial" << "u_EditCt" << "CT-1";
        // Add New: the editor's own reads as it opens find the file held.
        QTest::newRow("new meter") << "Meters" << "" << "txtMtrSerial" << "u_EditMeter" << "";
        // The fixture's station names parts it does not store: a new form.
        QTest::newRow("meter site") << "Meter Sites" << "ST-1" << "txtSiteID" << "u_EditMeterSitePopup" << "";
        QTest::newRow("charger") << "EVSE Chargers" << "EV-1" << "txtChargerSerial" << "u_EditEvseChargerPopup"
                                 << "EV-1";
    }

    void editorOpensOnceAnotherProgramsLockGoes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, id);
        QFETCH(QString, serialField);
        QFETCH(QString, editor);
        QFETCH(QString, shownId);
        selectKind(kind);
        // The row is selected before the lock is taken, because the list could not be read
        // afterwards.
        if (!id.isEmpty()) {
            QTRY_VERIFY(rowOf(id) >= 0);
            selectRows({id});
        }

        QProcess other;
        OtherWriter::start(other, kelmDbPath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        // Notes the editor that opens (whether the file was still held then
        // and the serial it shows) and closes it.
        QString opened;
        // Both strings are declared before the closer, whose callback writes to them by reference,
        // so they outlive it.
        QString shown;
        ModalCloser closer([&](QDialog* dialog) {
            opened = QString::fromLatin1(dialog->metaObject()->className());
            auto* serial = dialog->findChild<QLineEdit*>(serialField);
            // The two rows that expect an empty serial would also pass if the field were missing;
            // this text makes a missing field stand out.
            shown = serial ? serial->text() : QStringLiteral("(no serial field)");
        });
        const WindowTicks ticks;

        if (id.isEmpty())
            QTest::mouseClick(child<QPushButton>("btnAddNew"), Qt::LeftButton);
        else
            chooseFromMenu(QStringLiteral("Edit"));
        pageSaysItWaits(child<QLabel>("lblSearching"), ticks);
        if (QTest::currentTestFailed())
            return;
        // While the lock is held no editor may have opened, not even briefly: the closer would
        // have noted it and filled in its class name.
        QVERIFY(!closer.openedWhileHeld());
        QVERIFY(opened.isEmpty());
        qInfo().noquote() << kind << "editor: longest stall of the window while held:" << ticks.longest() << "ms";

        // Told before the lock really goes, because the editor may open as soon as it does. In the
        // other order a correct opening could be counted as one while the file was held.
        closer.fileLetGo();
        OtherWriter::finish(other);
        QTRY_COMPARE_WITH_TIMEOUT(opened, editor, 15000);
        QCOMPARE(shown, shownId);
        QVERIFY(!closer.openedWhileHeld());
        QTRY_VERIFY(table()->searchNotice().isEmpty());
    }

    // Another program holds kelm.db when tags are set from a file: the
    // window keeps answering while the page says what it waits for and the
    // button waits; once the other program has committed, the file's tags
    // land whole (after the kind's old tags went, when asked).
    void tagsFromFileLandOnceAnotherProgramsLockGoes_data()
    {
        // A station can be named by the serial of a meter it contains: M-1 leads to ST-1. With
        // clearing, ST-1 ends with "site" alone; without it, "old" stays beside it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("taggedId");
        QTest::addColumn<QStringList>("tags");
        QTest::newRow("sites by meter serial, cleared")
            << "Meter Sites" << QByteArray("tag,meterSerial\nsite,M-1\n") << true << "ST-1" << QStringList{"site"};
        QTest::newRow("sites by meter serial, kept")
            << "Meter Sites" << QByteArray("tag,meterSerial\nsite,M-1\n") << false << "ST-1"
            << QStringList{"old", "site"};
        QTest::newRow("cts, cleared") << "Cts" << QByteArray("ctSerial,tag\nCT-NEW,new\n") << true << "CT-NEW"
                                      << QStringList{"new"};
    }

    void tagsFromFileLandOnceAnotherProgramsLockGoes()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, file);
        QFETCH(bool, clear);
        QFETCH(QString, taggedId);
        QFETCH(QStringList, tags);
        const QString path = oldTagsAndFile(kind, file);
        QVERIFY(!path.isEmpty());
        auto* button = child<QPushButton>("btnTagFromFile");

        QProcess other;
        OtherWriter::start(other, kelmDbPath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        const WindowTicks ticks;

        // The button asks for the file first and then whether to clear the old tags, so the
        // answers are queued in that order.
        prompts->scriptValue(path);
        if (clear)
            prompts->scriptYes();
        else
            prompts->scriptNo();
        QTest::mouseClick(button, Qt::LeftButton);
        // Set before the click returns: the page counts as waiting and the button is off, so a
        // second file cannot be started on top of the first.
        QVERIFY(page->tagsFromFileWait());
        QVERIFY(!button->isEnabled());
        pageSaysItWaits(child<QLabel>("lblSearching"), ticks);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(page->tagsFromFileWait());
        QCOMPARE(prompts->questions().size(), 2);
        qInfo().noquote() << QTest::currentDataTag() << "longest stall of the window while held:" << ticks.longest()
                          << "ms";

        OtherWriter::finish(other);
        QTRY_VERIFY_WITH_TIMEOUT(!page->tagsFromFileWait(), 15000);
        QVERIFY(button->isEnabled());
        // Still two questions: a third would be the notice of a failure, as setFromFile() shows.
        QCOMPARE(prompts->questions().size(), 2);
        const ItemTag::TagType type = kind == QLatin1String("Meter Sites") ? ItemTag::MeterStation : ItemTag::Ct;
        QCOMPARE(db->getTags(type, taggedId), tags);
        // In the CT row the file tags CT-NEW, so the old tag of CT-1 shows whether the whole kind
        // was cleared or just the items named in the file.
        if (type == ItemTag::Ct)
            QCOMPARE(db->getTags(ItemTag::Ct, "CT-1"), QStringList{});
        QTRY_VERIFY(table()->searchNotice().isEmpty());
    }

    // The button is on while there is a tag left to filter by: off with no tags, on once "only"
    // exists, and off again when this sole tag is already a filter.
    void selectIsDisabledWithoutFreeTags()
    {
        selectKind(QStringLiteral("Meters"));
        QVERIFY(!child<QPushButton>("btnSearchBarSelectTag")->isEnabled());
        QCOMPARE(db->addTagToItem(ItemTag::Meter, "M-3", "only").errorCode, 0);
        // The tag was written through the test's own handle, so the page has to be told to read
        // again.
        page->dbUpdated();
        QTRY_VERIFY(child<QPushButton>("btnSearchBarSelectTag")->isEnabled());
        actionOf(page->filterMenu(), QStringLiteral("only"))->trigger();
        QCOMPARE(ids(), QStringList{"M-3"});
        QVERIFY(!child<QPushButton>("btnSearchBarSelectTag")->isEnabled());
    }

    void setFromFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("taggedId");
        QTest::addColumn<QStringList>("tags");
        // The columns stand in a different order with one extra, and the lines end in CR LF.
        // CT-NEW occurs twice, once with an empty tag that is skipped, and ends with the single
        // tag "new".
        QTest::newRow("good, extra columns, empty tag skipped")
            << "Cts" << QByteArray("note,tag,ctSerial\r\nx,new,CT-1\r\ny,,CT-NEW\r\nz,new,CT-NEW\r\n") << QString()
            << "CT-NEW" << QStringList{"new"};
        // The first data row is good and the second lacks a field. CT-1 still has just "old", so
        // the good row was not applied either: a file lands whole or not at all.
        QTest::newRow("short row") << "Cts" << QByteArray("ctSerial,tag\nCT-1,new\nCT-NEW\n")
                                   << "4: CSV file does not match expected format.  A row column size is less than "
                                      "the header column size."
                                   << "CT-1" << QStringList{"old"};
        QTest::newRow("missing header") << "Cts" << QByteArray("meterSerial,tag\nCT-1,new\n")
                                        << "4: CSV file does not include required headers" << "CT-1"
                                        << QStringList{"old"};
        QTest::newRow("sites by meter serial") << "Meter Sites" << QByteArray("tag,meterSerial\nsite,M-1\n")
                                               << QString() << "ST-1" << QStringList{"site"};
        QTest::newRow("no kind") << "---" << QByteArray("ctSerial,tag\nCT-1,new\n")
                                 << "4: Invalid operation: Cannot set tags to an unknown item." << "CT-1"
                                 << QStringList{"old"};
    }
    void setFromFile()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        QFETCH(QString, taggedId);
        QFETCH(QStringList, tags);
        const QString path = oldTagsAndFile(kind, file);
        QVERIFY(!path.isEmpty());
        prompts->scriptValue(path);
        prompts->scriptYes(); // clear the kind's tags
        QTest::mouseClick(child<QPushButton>("btnTagFromFile"), Qt::LeftButton);
        QTRY_VERIFY(!page->tagsFromFileWait());
        const ItemTag::TagType type = kind == QLatin1String("Meter Sites") ? ItemTag::MeterStation : ItemTag::Ct;
        if (error.isEmpty()) {
            // Two prompts, the file and the clearing, and no message after a success.
            QCOMPARE(prompts->questions().size(), 2);
            QCOMPARE(db->getTags(type, taggedId), tags);
            QCOMPARE(db->getTags(type, "CT-1").contains(QStringLiteral("old")), false);
        } else {
            // Refused before anything is cleared.
            QCOMPARE(prompts->questions().size(), 3);
            QCOMPARE(prompts->questions().last().title, QStringLiteral("Failed to set tags from file"));
            QCOMPARE(prompts->questions().last().text, error);
            QCOMPARE(db->getTags(type, taggedId), tags);
        }
    }

    // Importing the same pair again has to succeed and leave the number of stored tags as it was.
    // The count is compared with the one taken after the first import, so the test does not depend
    // on what the seed holds.
    void sameFileTwiceChangesNothing()
    {
        selectKind(QStringLiteral("Cts"));
        const QString path = writeFile(QStringLiteral("again.csv"), "ctSerial,tag\nCT-1,a\n");
        QCOMPARE(tagsFromFile(path, false).errorCode, 0);
        KeyValueArray before;
        QCOMPARE(db->querySqlite3(QStringLiteral("SELECT COUNT(1) AS n FROM ItemTag"), &before).errorCode, 0);
        QCOMPARE(tagsFromFile(path, false).errorCode, 0);
        KeyValueArray after;
        QCOMPARE(db->querySqlite3(QStringLiteral("SELECT COUNT(1) AS n FROM ItemTag"), &after).errorCode, 0);
        QCOMPARE(after.first().value("n"), before.first().value("n"));
        // A missing file is reported through the same answer callback, with a text and not with
        // silence.
        QCOMPARE(tagsFromFile(dir.filePath("missing.csv"), false).errorString,
                 QStringLiteral("File not found."));
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestDbItems)
#include "tst_dbitems.moc"
