/*
 * Drives the sequences page inside a main window against a database file that is reset before each
 * test, and checks both what the page lists and what the database holds. Most tests store
 * sequences through their own database handle, open the page with showPage, pick a kind and then
 * act through clicks, keys and context menu entries. The page's questions are answered by scripted
 * prompts, so an answer has to be queued before the action that raises its question. Where a
 * separate process holds the database, a test checks the page during the hold, releases the file
 * and then waits for the postponed work to finish.
 */
#include "SequencePageFixture.h"
#include "support/OtherWriter.h"
#include "support/ui/PageWaits.h"

#include "support/TestMain.h"
#include "support/ui/BrowserPageFixture.h"
#include "support/ui/ModalCloser.h"
#include "support/ui/ModalDialogScript.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/WindowThreadStatements.h"
#include "support/ui/WindowTicks.h"
#include "ui/database/browser/SequencePageRules.h"
#include "ui/database/browser/u_DbSequence.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/sequences/u_EditTrennicSeq.h"
#include "ui/shell/u_MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

// QObject has to stay the first base, because moc requires it. The second base supplies what the
// tests use without declaring it here, such as page, window, prompts, table() and child().
class TestDbSequence : public QObject, public BrowserPageFixture<u_DbSequence>
{
    Q_OBJECT

    SequencePageFixture fixture;
    // The test's own connection, beside the page's, so that a test can change or read stored data
    // without going through the page.
    std::unique_ptr<DatabaseHandle> db;
    // Stays idle unless a test arms it; editorOpensOnceAnotherProgramsLockGoes() uses it to prove
    // that no statement ran on the window's thread while the file was held.
    std::unique_ptr<WindowThreadStatements> statements;

    // A failed check in a helper like this one returns from the helper only; the calling test runs
    // on unless it asks QTest::currentTestFailed().
    void showPage(const KelmPreferences& prefs)
    {
        QVERIFY(jumpToPage(prefs));
        // Drops whatever opening the page recorded, so that later checks on questions() see only
        // what the test's own actions raised.
        prompts->clear();
    }

    // Looks the kind up by its text because its index depends on the supported families: "Trennic"
    // is entry 1 when only family 2 is supported, but entry 3 when all six are. The final check
    // catches a query that failed for the newly chosen kind.
    void chooseKind(const QString& text)
    {
        auto* combo = child<QComboBox>("cmbDevice");
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
        QCOMPARE(table()->getLastError().errorCode, 0);
    }

    // Returns the names from top to bottom, for the current page only: with 45 stored sequences
    // and 20 to a page it gives at most 20.
    QStringList shownNames() const
    {
        QStringList out;
        for (int r = 0; r < table()->rowCount(); ++r)
            out << table()->item(r, 0)->text();
        return out;
    }

    // The names must be on the page now shown. The first click is plain and replaces the
    // selection, the later ones hold Ctrl and add to it.
    void selectRows(const QStringList& names)
    {
        table()->clearSelection();
        for (int i = 0; i < names.size(); ++i) {
            const int row = shownNames().indexOf(names.at(i));
            QVERIFY2(row >= 0, qPrintable(names.at(i)));
            clickCell(row, 0, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        }
    }

    // Reads the entries without choosing one, then closes the menu so that it cannot stay open
    // over the next step. When no menu came up the result is empty, and the caller's comparison
    // fails instead of a null pointer being used.
    QStringList menuEntries()
    {
        QMenu* menu = popUpMenu();
        QStringList out;
        if (!menu)
            return out;
        for (QAction* a : menu->actions()) {
            if (!a->isSeparator())
                out << a->text();
        }
        menu->close();
        return out;
    }

    void save(const Sequence& s) { QCOMPARE(db->saveSequence(s).errorCode, 0); }

private slots:
    // Runs once, before the first init(): the template has to exist before reset() is called, and
    // the page has to be registered before a window is asked to jump to it.
    void initTestCase()
    {
        QVERIFY(fixture.makeTemplate());
        u_DbSequence::registerPage();
    }

    // The order matters: the database file is reset before a handle opens it, and the window comes
    // last so that it starts on the fresh file.
    void init()
    {
        QVERIFY(fixture.reset());
        statements = std::make_unique<WindowThreadStatements>(SequencePageFixture::kelmDbPath());
        db = std::make_unique<DatabaseHandle>(SequencePageFixture::kelmDbPath());
        openWindow(1300, 800);
    }

    void cleanup()
    {
        // cleanup() runs after a failed test too, so the clock that duplicate() freezes cannot
        // leak into the next test. The window is then closed before the handles are released, the
        // reverse of init().
        DatabaseHandle::setStampClock({});
        closeWindow();
        db.reset();
        statements.reset();
    }

    // Families and kinds do not map one to one: all six families give six kinds besides "---", yet
    // family 1 alone gives none.
    void kinds_data()
    {
        QTest::addColumn<QVector<int>>("families");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("all") << QVector<int>{0, 1, 2, 3, 4, 5}
                             << QStringList{"---", "Meter Test Boards - Series Parallel",
                                            "Meter Test Boards - Three Phase", "Trennic", "Dallix", "Quibex",
                                            "Ombrel3"};
        QTest::newRow("Dallix only") << QVector<int>{3} << QStringList{"---", "Dallix"};
        QTest::newRow("Fennick only") << QVector<int>{1} << QStringList{"---"};
        // The families are given as 5, 2 but Trennic still comes before Ombrel3: the list keeps
        // its own order, not that of the preferences.
        QTest::newRow("Ombrel3 and Trennic") << QVector<int>{5, 2} << QStringList{"---", "Trennic", "Ombrel3"};
    }
    void kinds()
    {
        QFETCH(QVector<int>, families);
        showPage(prefsFor(families));
        auto* combo = child<QComboBox>("cmbDevice");
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        QTEST(texts, "texts");
        if (texts.size() == 1) {
            // "---": no ADD NEW, an empty list and page 1 of 1.
            QCOMPARE(child<QStackedWidget>("stkAddNew")->currentIndex(), 1);
            QCOMPARE(table()->rowCount(), 0);
            QCOMPARE(child<QLabel>("lblPageInfo")->text(), QStringLiteral("of 1"));
        }
    }

    // The page opens on series-parallel sequences, by name from Z to A; a
    // kind that is no longer supported falls back to "---".
    void opensOnSeriesParallel()
    {
        Sequence a = SequencePageFixture::trennicSequence(QStringLiteral("Apple"));
        // The fixture builds a Trennic sequence, so the device type and service are changed to
        // make it one that the series-parallel kind lists.
        a.deviceType = Sequence::VorelSeriesParallel;
        a.service = QStringLiteral("Universal");
        Sequence b = a;
        // A plain copy would share its keys with the first sequence. It needs a new record key,
        // and each of its setups needs a key of its own and a link to the new sequence, or the two
        // saved sequences would collide.
        b.recordKey = DatabaseHandle::generateRecordKey();
        b.sequenceName = QStringLiteral("Zebra");
        for (TestSetup& t : b.setups) {
            t.recordKey = DatabaseHandle::generateRecordKey();
            t.sequenceKey = b.recordKey;
        }
        save(a);
        save(b);
        showPage(prefsFor({0, 2}));
        QCOMPARE(child<QComboBox>("cmbDevice")->currentText(), QStringLiteral("Meter Test Boards - Series Parallel"));
        QTRY_COMPARE(shownNames(), (QStringList{QStringLiteral("Zebra"), QStringLiteral("Apple")}));
        // Stack page 0 goes with a real kind; kinds() expects page 1 when only "---" is left.
        QCOMPARE(child<QStackedWidget>("stkAddNew")->currentIndex(), 0);

        // Family 0 is withdrawn while the page is open on one of its kinds, so the selection has
        // to move to entry 0, which is "---", and the list has to empty.
        window->preferencesUpdated(prefsFor({2}));
        QCOMPARE(child<QComboBox>("cmbDevice")->currentIndex(), 0);
        QTRY_COMPARE(table()->rowCount(), 0);
    }

    void paging()
    {
        // The numbers are padded to two digits so that text order equals number order. Without
        // that, "Seq 9" would sort above "Seq 44" in the Z to A list.
        for (int i = 0; i < 45; ++i)
            save(SequencePageFixture::trennicSequence(QStringLiteral("Seq %1").arg(i, 2, 10, QLatin1Char('0'))));
        showPage(prefsFor({2}));
        chooseKind(QStringLiteral("Trennic"));
        QCOMPARE(table()->getNumRecords(), 45);
        // 45 sequences at 20 to a page make three pages: Seq 44 to 25, Seq 24 to 05, and the last
        // five, Seq 04 to 00.
        QCOMPARE(child<QLabel>("lblPageInfo")->text(), QStringLiteral("of 3"));
        QCOMPARE(shownNames().first(), QStringLiteral("Seq 44"));

        auto* next = child<QPushButton>("btnNext");
        auto* prev = child<QPushButton>("btnPrev");
        QTest::mouseClick(next, Qt::LeftButton);
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(child<QSpinBox>("spxPage")->value(), 3);
        QCOMPARE(table()->rowCount(), 5);
        QCOMPARE(shownNames().last(), QStringLiteral("Seq 00"));
        // Already on the last page, so a further click must leave the page at 3. The same is
        // checked below for the previous button on page 1.
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(table()->getCurrentPage(), 3);
        QTest::mouseClick(prev, Qt::LeftButton);
        QCOMPARE(table()->getCurrentPage(), 2);
        QCOMPARE(shownNames().first(), QStringLiteral("Seq 24"));
        child<QSpinBox>("spxPage")->setValue(1);
        QCOMPARE(table()->getCurrentPage(), 1);
        QTest::mouseClick(prev, Qt::LeftButton);
        QCOMPARE(table()->getCurrentPage(), 1);

        // A database update reloads the same page.
        child<QSpinBox>("spxPage")->setValue(2);
        // With Seq 24 gone, Seq 44 to 25 still fill page 1, so page 2 now starts with Seq 23. The
        // 44 left still need three pages, which keeps page 2 valid.
        QVERIFY(db->markAsDirty(db->getSequence(QStringLiteral("Seq 24"), Sequence::Cat7281)).errorCode == 0);
        page->refreshPage();
        QCOMPARE(table()->getCurrentPage(), 2);
        QCOMPARE(shownNames().first(), QStringLiteral("Seq 23"));
    }

    // The query's pattern is checked beside the rows. Unchecked, "ail" becomes "%ail%" and finds
    // Daily but not Weekly; with the exact box checked it is passed bare and matches neither name.
    void search()
    {
        save(SequencePageFixture::trennicSequence(QStringLiteral("Daily")));
        save(SequencePageFixture::trennicSequence(QStringLiteral("Weekly")));
        showPage(prefsFor({2}));
        chooseKind(QStringLiteral("Trennic"));
        auto* search = child<QLineEdit>("txtSearch");
        QTest::keyClicks(search, QStringLiteral("ail"));
        QCOMPARE(table()->currentQuery().searchString, QStringLiteral("%ail%"));
        QCOMPARE(shownNames(), QStringList{QStringLiteral("Daily")});
        QTest::mouseClick(child<QCheckBox>("chkExact"), Qt::LeftButton);
        QCOMPARE(table()->currentQuery().searchString, QStringLiteral("ail"));
        QCOMPARE(table()->rowCount(), 0);
        search->clear();
        // The exact box is still checked here, yet text made only of blanks is wrapped in percent
        // signs, and the blanks themselves are kept.
        QTest::keyClicks(search, QStringLiteral("  "));
        QCOMPARE(table()->currentQuery().searchString, QStringLiteral("%  %"));

        // Past what LIKE takes: said beside the pager, no rows, no search.
        QTest::mouseClick(child<QCheckBox>("chkExact"), Qt::LeftButton);
        auto* searching = child<QLabel>("lblSearching");
        // SQLite limits a LIKE pattern to 50000 bytes by default, not characters. This character
        // takes two bytes in UTF-8, so 26000 of them make 52000 bytes although the character count
        // looks short enough.
        search->setText(QString(26000, QChar(0xe9)));
        QVERIFY(!table()->isSearching());
        QCOMPARE(table()->rowCount(), 0);
        QCOMPARE(searching->text(), QStringLiteral("Search text too long"));
        QVERIFY(searching->isVisible());
        // A shorter text has to recover fully: rows return, the notice is hidden, and the label
        // gets its usual wording back for the next real search.
        search->setText(QStringLiteral("ail"));
        QCOMPARE(shownNames(), QStringList{QStringLiteral("Daily")});
        QVERIFY(!searching->isVisible());
        QCOMPARE(searching->text(), QStringLiteral("Searching..."));
    }

    // Each row gives the source name, the names already in use and the copy's expected name.
    // Numbering starts at 2, because the first copy carries no number.
    void rules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QString>("copy");
        QTest::newRow("free") << "Daily" << QStringList() << "Daily - Copy";
        QTest::newRow("copy taken") << "Daily" << QStringList{"Daily - Copy"} << "Daily - Copy 2";
        QTest::newRow("copy 2 taken") << "Daily" << QStringList{"Daily - Copy", "Daily - Copy 2"} << "Daily - Copy 3";
        // The suffix is added to the whole source name and an existing " - Copy" is not stripped.
        // The first candidate is therefore "Daily - Copy - Copy", which is free.
        QTest::newRow("copy of a copy") << "Daily - Copy" << QStringList{"Daily - Copy"} << "Daily - Copy - Copy";
    }
    void rules()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, taken);
        // The lambda answers whether a name is in use, so the naming rule is tested without a
        // database or a window.
        QTEST(SequencePageRules::copyName(name, [&](const QString& n) { return taken.contains(n); }), "copy");
    }

    // The entries depend on how many rows are selected: none offers only Add, one offers the
    // actions on a single sequence, and several leave only Delete.
    void contextMenu()
    {
        save(SequencePageFixture::trennicSequence(QStringLiteral("A")));
        save(SequencePageFixture::trennicSequence(QStringLiteral("B")));
        showPage(prefsFor({2}));
        chooseKind(QStringLiteral("Trennic"));
        table()->clearSelection();
        QCOMPARE(menuEntries(), QStringList{QStringLiteral("Add")});
        selectRows({QStringLiteral("A")});
        QCOMPARE(menuEntries(), (QStringList{QStringLiteral("Edit"), QStringLiteral("Duplicate"), QStringLiteral("Delete")}));
        selectRows({QStringLiteral("A"), QStringLiteral("B")});
        QCOMPARE(menuEntries(), QStringList{QStringLiteral("Delete")});
    }

    // Copies are named " - Copy", then " - Copy 2"; their tests point at the
    // copy; a name whose newest revision is deleted is free again.
    void duplicate()
    {
        // Three setups, so that the check on the copy proves that all tests came along and not
        // just the sequence itself.
        const Sequence daily = SequencePageFixture::trennicSequence(QStringLiteral("Daily"), 3);
        save(daily);
        showPage(prefsFor({2}));
        chooseKind(QStringLiteral("Trennic"));

        selectRows({QStringLiteral("Daily")});
        chooseFromMenu(QStringLiteral("Duplicate"));
        QTRY_COMPARE(shownNames().size(), 2);
        // The list was reloaded after the first copy, so the source row is looked up and selected
        // again.
        selectRows({QStringLiteral("Daily")});
        chooseFromMenu(QStringLiteral("Duplicate"));
        QTRY_COMPARE(shownNames(), (QStringList{QStringLiteral("Daily - Copy 2"), QStringLiteral("Daily - Copy"),
                                            QStringLiteral("Daily")}));

        const Sequence copy = db->getSequence(QStringLiteral("Daily - Copy"), Sequence::Cat7281);
        QVERIFY(copy.recordKey != daily.recordKey);
        QCOMPARE(copy.insertedBy, QStringLiteral("Tester"));
        QCOMPARE(copy.setups.size(), 3);
        for (const TestSetup& t : copy.setups)
            QCOMPARE(t.sequenceKey, copy.recordKey);
        const Sequence source = db->getSequence(QStringLiteral("Daily"), Sequence::Cat7281);
        // Compares the whole stored source with the one first saved: duplicating must not touch
        // the original.
        QCOMPARE(source, daily);

        // Deleted and made again within one millisecond: the new copy is the
        // latest row of its name, never the deletion mark.
        const QDateTime frozen = DatabaseHandle::stampNow();
        // From here on every stamp taken from this clock is the same, so time alone cannot tell
        // the deletion from the copy that follows.
        DatabaseHandle::setStampClock([frozen] { return frozen; });
        QCOMPARE(db->markAsDirty(copy).errorCode, 0);
        // A record key of 0 means that no current sequence has this name; the tests use this
        // throughout to check for absence.
        QVERIFY(db->getSequence(QStringLiteral("Daily - Copy"), Sequence::Cat7281).recordKey == 0);
        page->duplicateItem(KeyValues{{QStringLiteral("Sequence Name"), QStringLiteral("Daily")}});
        QTRY_VERIFY(db->getSequence(QStringLiteral("Daily - Copy"), Sequence::Cat7281).recordKey != 0);
        // "Daily - Copy 2" is still stored, so a Copy 3 would turn up only if the freed name
        // "Daily - Copy" had been passed over.
        QVERIFY(db->getSequence(QStringLiteral("Daily - Copy 3"), Sequence::Cat7281).recordKey == 0);
        QCOMPARE(prompts->questions().size(), 0);
    }

    // Covers both answers to the question. After No all three rows remain; after Yes only the two
    // selected ones go.
    void deleteAsked()
    {
        save(SequencePageFixture::trennicSequence(QStringLiteral("A")));
        save(SequencePageFixture::trennicSequence(QStringLiteral("B")));
        save(SequencePageFixture::trennicSequence(QStringLiteral("C")));
        showPage(prefsFor({2}));
        chooseKind(QStringLiteral("Trennic"));

        selectRows({QStringLiteral("A"), QStringLiteral("C")});
        // Queued before the menu entry is chosen, since the page asks its question as part of that
        // action.
        prompts->scriptNo();
        chooseFromMenu(QStringLiteral("Delete"));
        QCOMPARE(table()->rowCount(), 3);
        QCOMPARE(prompts->questions().last().title, QStringLiteral("Confirm delete"));

        selectRows({QStringLiteral("A"), QStringLiteral("C")});
        prompts->scriptYes();
        chooseFromMenu(QStringLiteral("Delete"));
        QTRY_COMPARE(shownNames(), QStringList{QStringLiteral("B")});
        QCOMPARE(db->getSequence(QStringLiteral("A"), Sequence::Cat7281).recordKey, qint64(0));

        // A name that no longer exists stops the deletion with its error.
        prompts->scriptYes();
        // Calls the page directly because A is no longer listed and could not be selected. A comes
        // first in the list, so its failure has to end the run before B is reached, and B must
        // still be stored afterwards.
        page->deleteItems({KeyValues{{QStringLiteral("Sequence Name"), QStringLiteral("A")}},
                           KeyValues{{QStringLiteral("Sequence Name"), QStringLiteral("B")}}});
        QTRY_COMPARE(prompts->questions().last().title, QStringLiteral("Internal Error"));
        QVERIFY(prompts->questions().last().text.startsWith(QLatin1String("Failed to delete Sequence: ")));
        QVERIFY(db->getSequence(QStringLiteral("B"), Sequence::Cat7281).recordKey != 0);
    }

    // Both rows run the same steps; only Delete asks a question first, so only that one needs a
    // scripted answer.
    void writesWaitBesideAnotherProgramsLock_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("duplicated") << QStringLiteral("Duplicate");
        QTest::newRow("deleted") << QStringLiteral("Delete");
    }

    // Beside another program that holds the whole file the window keeps
    // answering, the page says that it waits, and the write lands once the
    // other program lets go.
    void writesWaitBesideAnotherProgramsLock()
    {
        QFETCH(QString, action);
        save(SequencePageFixture::trennicSequence(QStringLiteral("A"), 2));
        save(SequencePageFixture::trennicSequence(QStringLiteral("B")));
        showPage(prefsFor({2}));
        chooseKind(QStringLiteral("Trennic"));
        // Kept to show later that the list does not change while the write is pending.
        const QStringList before = shownNames();
        QCOMPARE(before.size(), 2);
        selectRows({QStringLiteral("A")});

        QProcess other;
        OtherWriter::start(other, SequencePageFixture::kelmDbPath(), "EXCLUSIVE", QStringLiteral("tool"));
        // Without the lock the test would prove nothing, so it is skipped where the helper process
        // cannot take it.
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // Lets the other program go on every early return as well. On the normal path finish() is
        // called below and then again by this guard, so it has to accept a process that has
        // already ended.
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        // Started only after the lock is held, so that the stall it reports belongs to the wait
        // and not to the setup.
        const WindowTicks ticks;

        if (action == QLatin1String("Delete"))
            prompts->scriptYes();
        chooseFromMenu(action);
        // The context menu is switched off while the write is pending, so a second action cannot
        // be started from it. The end of the test checks that it is back.
        QCOMPARE(table()->contextMenuPolicy(), Qt::NoContextMenu);
        pageSaysItWaits(child<QLabel>("lblSearching"), ticks);
        // A failed check inside pageSaysItWaits() returns from that helper only, so the test has
        // to stop itself here.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(shownNames(), before);
        qInfo().noquote() << action << "longest stall of the window while held:" << ticks.longest() << "ms";

        OtherWriter::finish(other);
        if (action == QLatin1String("Duplicate")) {
            // Allows 15 seconds instead of the usual 5, since the other process has to end and the
            // waiting write has to get its turn.
            QTRY_COMPARE_WITH_TIMEOUT(shownNames().size(), 3, 15000);
            QVERIFY(shownNames().contains(QStringLiteral("A - Copy")));
            const Sequence copy = db->getSequence(QStringLiteral("A - Copy"), Sequence::Cat7281);
            QCOMPARE(copy.setups.size(), 2);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(shownNames(), QStringList{QStringLiteral("B")}, 15000);
            QCOMPARE(db->getSequence(QStringLiteral("A"), Sequence::Cat7281).recordKey, qint64(0));
            // One question in all: the confirmation is not repeated after the wait, and no error
            // was reported.
            QCOMPARE(prompts->questions().size(), 1);
        }
        QCOMPARE(table()->contextMenuPolicy(), Qt::CustomContextMenu);
        QTRY_VERIFY(table()->searchNotice().isEmpty());
    }

    // A double-click opens the kind's editor on that sequence; ADD NEW
    // opens it empty; a cancelled editor changes nothing.
    void opensEditor()
    {
        save(SequencePageFixture::trennicSequence(QStringLiteral("Daily")));
        showPage(prefsFor({2}));
        chooseKind(QStringLiteral("Trennic"));

        // Neither a stored name nor an empty text, so the first comparison cannot pass unless the
        // editor's name field was really read.
        QString shownName = QStringLiteral("unset");
        {
            // Set up before the double-click, because a modal dialog stays open until something
            // closes it; reject() ends it as a cancel would.
            ModalDialogScript<u_EditTrennicSeq> script([&](u_EditTrennicSeq* editor) {
                shownName = editor->findChild<QLineEdit*>(QStringLiteral("txtSeqName"))->text();
                editor->reject();
            });
            const QRect rect = table()->visualItemRect(table()->item(0, 0));
            QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            QTest::mouseDClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            QTRY_VERIFY(script.ran());
        }
        QCOMPARE(shownName, QStringLiteral("Daily"));
        {
            ModalDialogScript<u_EditTrennicSeq> script([&](u_EditTrennicSeq* editor) {
                shownName = editor->findChild<QLineEdit*>(QStringLiteral("txtSeqName"))->text();
                editor->reject();
            });
            QTest::mouseClick(child<QPushButton>("btnAddNew"), Qt::LeftButton);
            QTRY_VERIFY(script.ran());
        }
        QVERIFY(shownName != QStringLiteral("Daily")); // a new sequence
        // Both editors were rejected, so the list must still hold the one sequence that the test
        // stored.
        QCOMPARE(shownNames(), QStringList{QStringLiteral("Daily")});
    }

    // Both ways into the editor must wait, also "add new", which opens no stored sequence.
    void editorOpensOnceAnotherProgramsLockGoes_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::newRow("edit") << true;
        QTest::newRow("add new") << false;
    }

    // Another program holds the whole file: the editor does not open while
    // it does (its form would show nothing stored), the window keeps
    // answering and the page says what it waits for; the editor opens on
    // the stored sequence once the other program lets go.
    void editorOpensOnceAnotherProgramsLockGoes()
    {
        QFETCH(bool, stored);
        save(SequencePageFixture::trennicSequence(QStringLiteral("Daily"), 2));
        showPage(prefsFor({2}));
        chooseKind(QStringLiteral("Trennic"));
        selectRows({QStringLiteral("Daily")});

        QProcess other;
        OtherWriter::start(other, SequencePageFixture::kelmDbPath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        // Armed once the other program has the file and disarmed before it lets go, so the record
        // covers just the wait. A statement on the window's thread in that time could block on the
        // lock and freeze the window.
        statements->arm();
        QString shown;
        // Starts at -1 so that an editor that was never read differs from one that holds no
        // setups.
        int rows = -1;
        // Takes any dialog, not just the expected editor. One without the name field still sets a
        // text, so the wait below ends and the comparison fails with a readable value.
        ModalCloser closer([&](QDialog* dialog) {
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("txtSeqName"));
            shown = name ? name->text() : QStringLiteral("(no name field)");
            if (auto* editor = qobject_cast<SequenceEditorBase*>(dialog))
                rows = editor->sequence().setups.size();
        });
        const WindowTicks ticks;

        if (stored)
            chooseFromMenu(QStringLiteral("Edit"));
        else
            QTest::mouseClick(child<QPushButton>("btnAddNew"), Qt::LeftButton);
        pageSaysItWaits(child<QLabel>("lblSearching"), ticks);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!closer.openedWhileHeld());
        QVERIFY(shown.isEmpty());
        qInfo().noquote() << QTest::currentDataTag()
                          << "editor: longest stall of the window while held:" << ticks.longest() << "ms";
        statements->disarm();
        QVERIFY2(statements->ran().isEmpty(), qPrintable(statements->said()));

        // Told before the lock is released: in the other order, an editor that opens right after
        // the release could count as opened while held.
        closer.fileLetGo();
        OtherWriter::finish(other);
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 15000);
        QVERIFY(!closer.openedWhileHeld());
        // Exactly one entry: the postponed request opened one editor, and no other dialog came up.
        QCOMPARE(closer.classes(), QStringList{QStringLiteral("u_EditTrennicSeq")});
        if (stored) {
            QCOMPARE(shown, QStringLiteral("Daily"));
            // Both setups are present, so the editor was filled from the stored sequence after the
            // wait and not only given its name.
            QCOMPARE(rows, 2);
        } else {
            // The name that a new sequence starts with, which shows that the editor did not take
            // over the selected "Daily".
            QCOMPARE(shown, QStringLiteral("SEQUENCE NAME"));
        }
        QTRY_VERIFY(table()->searchNotice().isEmpty());
    }
};

// Needs a QApplication because the tests create widgets. The .moc include that follows is required
// since a class with Q_OBJECT is defined in a .cpp file.
KELM_TEST_MAIN_IMPL(QApplication, TestDbSequence)
#include "tst_dbsequence.moc"
