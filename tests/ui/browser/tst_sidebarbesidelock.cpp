/*
 * Locks the database from a second process and then drives the main window through its pages,
 * popups and the full sync picker. Whatever needs the file for setup is done before the lock;
 * statement recording starts after it and stops before the lock is released. While the file is
 * held, the tests require that the window's thread ran no statement and its event loop kept
 * ticking. After the release they wait for the popup or list that was asked for. Each data row
 * gets a fresh copy of a seed file and a new window.
 */
#include "ItemsFixture.h"
#include "SequencePageFixture.h"

#include "support/OtherWriter.h"
#include "support/TestMain.h"
#include "support/ui/ModalCloser.h"
#include "support/ui/ResultsPageSeed.h"
#include "support/ui/ScriptedPromptService.h"
#include "support/ui/SearchWait.h"
#include "support/ui/WindowThreadStatements.h"
#include "support/ui/WindowTicks.h"
#include "app/KelmPreferences_1_0_3.h"
#include "sync/picker/u_FullSync.h"
#include "ui/database/browser/u_DbImport.h"
#include "ui/database/browser/u_DbItems.h"
#include "ui/database/browser/u_DbSequence.h"
#include "ui/database/u_DatabaseTable.h"
#include "ui/devices/u_Devices.h"
#include "ui/results/widgets/u_DbTestResults.h"
#include "ui/shell/u_MainWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QVector<int> allFamilies{0, 1, 2, 3, 4, 5};

// Twenty records per page is enough for the rows looked up by id to be on the first page; cellOf
// sees just what the table currently shows. The picker test lowers the number to force a second
// page.
KelmPreferences prefs()
{
    KelmPreferences p;
    p.supportedDevices = allFamilies;
    p.unsupportedDevices.clear();
    p.maxNumOfRecordsPerPage = 20;
    p.userName = QStringLiteral("Tester");
    return p;
}

// How long the other program holds the file once a row's state is reached
// (ms): 0 lets go at once; KELM_HOLD_MS=20000 gives the window's longest
// stall beside a 20 s hold.
int holdMs()
{
    // Gives 0 when the variable is unset or not a number, so an ordinary run adds no waiting.
    return qEnvironmentVariableIntValue("KELM_HOLD_MS");
}

} // namespace

// Each page of the side bar, and each popup of those pages that reads
// kelm.db, opened while another program holds the file: no statement on
// kelm.db runs on the window's thread while it is held, the window answers,
// a page that reads says that it waits, and a popup opens once the file is
// free.
class TestSideBarBesideLock : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Built once in initTestCase and copied for each data row, so what one row changes does not
    // reach the next.
    QString seed;
    // Results whose items and stations are whole, so a result opens.
    QString resultsSeed;
    // Made before the window and released after it, so prompts raised during its whole life are
    // caught. The texts it collects are printed when an expected popup does not open.
    std::unique_ptr<ScriptedPromptService> prompts;
    // Records statements between arm() and disarm(); outside that span the window may read as it
    // likes.
    std::unique_ptr<WindowThreadStatements> statements;
    // Owned by the test: init() creates it and cleanup() deletes it.
    u_MainWindow* window = nullptr;

    static QString kelmDbPath() { return SequencePageFixture::kelmDbPath(); }

    QWidget* page(const QString& name) const { return window->findChild<QWidget*>(name); }

    // The row of the page's table whose id (the column after the tags on
    // the items page, the first elsewhere) is `id`.
    static QRect cellOf(u_DatabaseTable* table, const QString& id)
    {
        for (int r = 0; r < table->rowCount(); ++r) {
            // The first match wins, and the second column is searched on every page. An id must
            // therefore not occur as second-column text in an earlier row.
            for (int c = 0; c < qMin(2, table->columnCount()); ++c) {
                if (table->item(r, c) && table->item(r, c)->text() == id)
                    return table->visualItemRect(table->item(r, c));
            }
        }
        // An empty rectangle is not valid, which lets a caller poll until the search has filled
        // the table. A found rectangle is in viewport coordinates, so clicks have to go to the
        // viewport.
        return QRect();
    }

    // Emits the table's signal in place of a right click. The menu is looked up without waiting,
    // so the slot must have built it by the time the emit returns.
    static void chooseFromMenu(u_DatabaseTable* table, const QString& entry)
    {
        emit table->customContextMenuRequested(QPoint(5, 5));
        // Menus from earlier requests can still be children of the table, so the last one is used.
        const QList<QMenu*> menus = table->findChildren<QMenu*>(QStringLiteral("customTableContextMenu"));
        QVERIFY(!menus.isEmpty());
        QAction* chosen = nullptr;
        for (QAction* a : menus.last()->actions()) {
            if (a->text() == entry)
                chosen = a;
        }
        QVERIFY2(chosen, qPrintable(entry));
        // The menu is closed first, so that a dialog opened by the action does not run its event
        // loop beneath an open popup menu. The action is used after the close and must outlive it.
        menus.last()->close();
        chosen->trigger();
    }

    // Every kind of the page's combo box in turn.
    static void everyKind(QWidget* shown, const char* comboName)
    {
        auto* combo = shown->findChild<QComboBox*>(QLatin1String(comboName));
        QVERIFY(combo);
        // Index 0 is not chosen here; the loop covers the entries after it.
        for (int i = 1; i < combo->count(); ++i) {
            combo->setCurrentIndex(i);
            // Lets the work queued by this choice start before the next choice follows, with the
            // file still held.
            QCoreApplication::processEvents();
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The pages are registered ahead of the first window, which is later asked for them by
        // these class names.
        u_Devices::registerPage();
        u_DbItems::registerPage();
        u_DbSequence::registerPage();
        u_DbTestResults::registerPage();
        u_DbImport::registerPage();
        seed = dir.filePath(QStringLiteral("seed.db"));
        // Local to this function, so the handle is gone before init() copies the seed as a plain
        // file.
        DatabaseHandle db(seed);
        QCOMPARE(db.initDatabase().errorCode, 0);
        QVERIFY(itemsfixture::fill(db));
        // Leaves Daily as the one sequence in the seed, the row that the sequence editor case
        // looks for.
        QVERIFY(SequencePageFixture::clearSequences(db));
        QCOMPARE(db.saveSequence(SequencePageFixture::trennicSequence(QStringLiteral("Daily"))).errorCode, 0);
        resultsSeed = dir.filePath(QStringLiteral("results.db"));
        ResultsPageSeed results;
        QVERIFY(results.fill(resultsSeed));
    }

    void init()
    {
        // QFile::copy does not overwrite, so the file left by the previous data row has to go
        // first.
        QFile::remove(kelmDbPath());
        // The colon matters: "Test Results: result" gets the file with whole results, while the
        // plain "Test Results" row uses the common seed.
        const bool results = QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("Test Results:"));
        QVERIFY(QFile::copy(results ? resultsSeed : seed, kelmDbPath()));
        // The copy takes over the permissions of its source; the application needs to be able to
        // write to it.
        QFile(kelmDbPath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        statements = std::make_unique<WindowThreadStatements>(kelmDbPath());
        prompts = std::make_unique<ScriptedPromptService>();
        window = new u_MainWindow;
        window->resize(1280, 800);
        window->show();
        window->preferencesUpdated(prefs());
    }

    // Runs after a failed or skipped row too. The window goes first, since closing it may still
    // prompt or touch the database.
    void cleanup()
    {
        delete window;
        window = nullptr;
        prompts.reset();
        statements.reset();
    }

    void opensBesideAHeldFile_data()
    {
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<QString>("combo");  // every kind chosen in turn while held
        QTest::addColumn<QString>("kind");   // chosen before the hold, for a popup
        QTest::addColumn<QString>("popup");  // how a popup is asked for; empty for the page alone
        QTest::addColumn<QString>("id");     // the row it is asked for
        QTest::addColumn<QString>("opens");  // the popup's class, once the file is free
        // Rows with an empty popup column open their page while the file is already held; a combo
        // name adds a pass over its kinds.
        QTest::newRow("Devices") << "u_Devices" << "" << "" << "" << "" << "";
        QTest::newRow("Items") << "u_DbItems" << "cmbItem" << "" << "" << "" << "";
        QTest::newRow("Sequences") << "u_DbSequence" << "cmbDevice" << "" << "" << "" << "";
        QTest::newRow("Test Results") << "u_DbTestResults" << "cmbItem" << "" << "" << "" << "";
        QTest::newRow("Import") << "u_DbImport" << "cmbItemToImport" << "" << "" << "" << "";
        // Rows with a popup load the page and kind before the hold, so the popup's own reading is
        // what meets the lock. "Edit" is the text of the menu entry, and the id must exist in the
        // seed.
        QTest::newRow("Items: meter editor") << "u_DbItems" << "" << "Meters" << "Edit" << "M-3" << "u_EditMeter";
        // "new" goes through the page's add button, so there is no row to select and the id stays
        // empty.
        QTest::newRow("Items: new meter") << "u_DbItems" << "" << "Meters" << "new" << "" << "u_EditMeter";
        QTest::newRow("Items: new ct") << "u_DbItems" << "" << "Cts" << "new" << "" << "u_EditCt";
        QTest::newRow("Items: new vt") << "u_DbItems" << "" << "Vts" << "new" << "" << "u_EditVt";
        QTest::newRow("Items: ct editor") << "u_DbItems" << "" << "Cts" << "Edit" << "CT-1" << "u_EditCt";
        QTest::newRow("Items: vt editor") << "u_DbItems" << "" << "Vts" << "Edit" << "VT-2" << "u_EditVt";
        QTest::newRow("Items: site editor")
            << "u_DbItems" << "" << "Meter Sites" << "Edit" << "ST-1" << "u_EditMeterSitePopup";
        QTest::newRow("Items: charger editor")
            << "u_DbItems" << "" << "EVSE Chargers" << "Edit" << "EV-1" << "u_EditEvseChargerPopup";
        // Leads to the results page and not to a dialog, so no class is named in the last column.
        QTest::newRow("Items: view results") << "u_DbItems" << "" << "Meters" << "View Results" << "M-1" << "";
        QTest::newRow("Sequences: editor")
            << "u_DbSequence" << "" << "Trennic" << "Edit" << "Daily" << "u_EditTrennicSeq";
        QTest::newRow("Sequences: new") << "u_DbSequence" << "" << "Trennic" << "new" << "" << "u_EditTrennicSeq";
        QTest::newRow("Test Results: result")
            << "u_DbTestResults" << "" << "Meters" << "double-click" << "M-1" << "u_ViewSequenceResultPopup";
        // Has no kind, so no table is looked up; the picker is requested from the page directly.
        QTest::newRow("Devices: full sync picker") << "u_Devices" << "" << "" << "full sync" << "" << "u_FullSync";
    }
    void opensBesideAHeldFile()
    {
        QFETCH(QString, pageName);
        QFETCH(QString, combo);
        QFETCH(QString, kind);
        QFETCH(QString, popup);
        QFETCH(QString, id);
        QFETCH(QString, opens);

        QWidget* shown = nullptr;
        u_DatabaseTable* table = nullptr;
        if (!popup.isEmpty()) {
            shown = window->jumpToPage(pageName);
            QVERIFY(shown);
            // A search still running would meet the lock later and be mistaken for the popup's
            // reading.
            QVERIFY(waitForSearches());
            if (!kind.isEmpty()) {
                auto* kinds = shown->findChild<QComboBox*>(
                    pageName == QLatin1String("u_DbSequence") ? QStringLiteral("cmbDevice") : QStringLiteral("cmbItem"));
                kinds->setCurrentText(kind);
                // Setting a text that the list does not contain leaves a combo box that is not
                // editable unchanged, so the choice is checked.
                QCOMPARE(kinds->currentText(), kind);
                QVERIFY(waitForSearches());
                table = shown->findChild<u_DatabaseTable*>();
                QVERIFY(table);
                if (!id.isEmpty()) {
                    // Rows can arrive after the search is reported done, so the cell is polled
                    // before it is clicked. The click selects the row that the menu entry will act
                    // on.
                    QTRY_VERIFY(cellOf(table, id).isValid());
                    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cellOf(table, id).center());
                }
            }
        }

        QProcess other;
        // The hold has to keep out readers as well: the pages are expected to wait for a mere
        // read, which a lock against writers alone would not cause.
        OtherWriter::start(other, kelmDbPath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        // A failed check returns early, and the guard ends the other process on that path too. On
        // a normal run finish() has already been called by then, so it is called twice for the
        // same process.
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        QElapsedTimer held;
        held.start();
        // Armed after the lock is in place, so the reads that prepared the page are not counted.
        statements->arm();
        QString opened;
        // Keeps the class name of the dialog seen last. The string is declared before the closer,
        // which refers to it, and so outlives it.
        ModalCloser closer([&](QDialog* dialog) { opened = QString::fromLatin1(dialog->metaObject()->className()); });
        const WindowTicks ticks;

        if (popup.isEmpty()) {
            shown = window->jumpToPage(pageName);
            QVERIFY(shown);
            if (!combo.isEmpty())
                everyKind(shown, combo.toLatin1().constData());
        } else if (popup == QLatin1String("new")) {
            QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("btnAddNew")), Qt::LeftButton);
        } else if (popup == QLatin1String("double-click")) {
            const QRect cell = cellOf(table, id);
            QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        } else if (popup == QLatin1String("full sync")) {
            // A device filled in by hand is enough for the picker, so the list on the Devices page
            // plays no part.
            I_DeviceInfo info;
            info.id.deviceType = OrvaneDevice::VOREL;
            info.id.deviceModel = QStringLiteral("Vorel");
            info.id.deviceSerial = QStringLiteral("V-1");
            auto* devicesPage = qobject_cast<u_Devices*>(shown);
            QVERIFY(devicesPage);
            devicesPage->showFullSyncPopup(info, Sequence::Cat7281);
        } else {
            chooseFromMenu(table, popup);
        }
        const int ticked = ticks.count();
        // Twenty further ticks can arrive only if the event loop keeps turning, so a window stuck
        // on the lock fails here.
        QTRY_VERIFY(ticks.count() > ticked + 20);
        const bool devices = pageName == QLatin1String("u_Devices");
        // View Results goes to the results page, which says that it waits.
        QWidget* now = popup == QLatin1String("View Results") ? window->currentPage() : shown;
        // May be null when a page has no such label; the checks on the text are then left out.
        auto* said = now->findChild<QLabel*>(devices ? QStringLiteral("lblFileWait") : QStringLiteral("lblSearching"));
        // True for all popup rows and for pages opened alone, except Devices and Import. "Items"
        // gives true, "Import" false and "Devices: full sync picker" true.
        const bool reads = !popup.isEmpty() || (!devices && pageName != QLatin1String("u_DbImport"));
        // Looks for the picker directly, because one shown without being modal would not reach the
        // closer.
        const auto pickerShown = [shown] {
            auto* picker = shown->findChild<u_FullSync*>();
            return picker && picker->isVisible();
        };
        // A popup's ask has met the hold: the page says it waits, or (a
        // fault) the popup opened or read on the window's thread.
        if (reads && said && !popup.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(said->text() == u_DatabaseTable::lockWaitText() || !opened.isEmpty()
                                         || !statements->ran().isEmpty(),
                                     5000);
        }
        // Waits for what is left of the hold: 20000 ms with 1500 already gone gives 18500. A
        // negative rest becomes 0.
        QTest::qWait(qMax<qint64>(0, holdMs() - held.elapsed()));
        const QStringList ran = statements->ran();
        qInfo().noquote() << QTest::currentDataTag() << "longest stall of the window while held:" << ticks.longest()
                          << "ms;" << ran.size() << "statement(s) on the window's thread";
        statements->disarm();
        QVERIFY2(ran.isEmpty(), qPrintable(statements->said()));
        if (reads && said && !popup.isEmpty()) {
            // Stricter than the wait above, which also ended on an opened popup or a recorded
            // statement; by now the label must show the lock text.
            QTRY_COMPARE_WITH_TIMEOUT(said->text(), u_DatabaseTable::lockWaitText(), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(said->isVisible(), 5000);
        }
        // The file is still held, so a popup on screen would have opened without the data it
        // needs.
        if (!popup.isEmpty())
            QVERIFY(!closer.openedWhileHeld() && !pickerShown());

        // The closer is told before the lock is really released. In the other order a popup
        // opening in between would be counted as opened during the hold.
        closer.fileLetGo();
        OtherWriter::finish(other);
        if (popup == QLatin1String("full sync")) {
            // A modal picker is closed by the closer, which notes it.
            QTRY_VERIFY_WITH_TIMEOUT(pickerShown() || !opened.isEmpty(), 15000);
            if (auto* picker = shown->findChild<u_FullSync*>(); picker && picker->isVisible()) {
                opened = QStringLiteral("u_FullSync");
                // Recorded and closed here, so a picker that is not modal goes through the same
                // class check as the dialogs and does not stay open.
                picker->reject();
            }
        }
        if (!opens.isEmpty()) {
            // The failure text shows the last dialog seen and the prompts raised, since an error
            // prompt may have come in place of the popup.
            QTRY_VERIFY2_WITH_TIMEOUT(opened == opens, qPrintable(opened + QLatin1Char('|')
                                                                    + prompts->texts().join(QLatin1Char('|'))),
                                      15000);
        }
        // Covers pages opened alone as well: whatever the label said during the hold, the lock
        // text must be gone once the file is free.
        if (said && reads)
            QTRY_VERIFY_WITH_TIMEOUT(said->isHidden() || said->text() != u_DatabaseTable::lockWaitText(), 15000);
    }

    // The full sync picker open, then held: a filter typed, a page turned or
    // a tag chosen reads off the window's thread, the picker says that it
    // waits and keeps what the user did, and its list follows once the file
    // is free (as a picker that read it then would show it).
    void pickerBesideAHeldFile_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Full sync picker: filter") << "filter";
        QTest::newRow("Full sync picker: page") << "page";
        QTest::newRow("Full sync picker: tag") << "tag";
    }
    void pickerBesideAHeldFile()
    {
        QFETCH(QString, action);
        // Two rows per page give the unfiltered list a second page, and match the two meters that
        // are tagged below.
        const int pageSize = 2;
        {
            // The inner scope ends the handle before the window reads the file and the other
            // process locks it.
            DatabaseHandle db(kelmDbPath());
            QCOMPARE(db.createTag(QStringLiteral("North")).errorCode, 0);
            QCOMPARE(db.addTagToItem(ItemTag::Meter, QStringLiteral("M-1"), QStringLiteral("North")).errorCode, 0);
            QCOMPARE(db.addTagToItem(ItemTag::Meter, QStringLiteral("M-3"), QStringLiteral("North")).errorCode, 0);
        }
        KelmPreferences p = prefs();
        p.maxNumOfRecordsPerPage = pageSize;
        // Sent before the picker is created, so that it starts with the small page size.
        window->preferencesUpdated(p);
        auto* devicesPage = qobject_cast<u_Devices*>(window->jumpToPage(QStringLiteral("u_Devices")));
        QVERIFY(devicesPage);
        I_DeviceInfo info;
        info.id.deviceType = OrvaneDevice::VOREL;
        info.id.deviceModel = QStringLiteral("Vorel");
        info.id.deviceSerial = QStringLiteral("V-1");
        devicesPage->showFullSyncPopup(info, Sequence::Cat7281);
        QTRY_VERIFY(devicesPage->findChild<u_FullSync*>());
        // Turns null if the picker is deleted during the hold; the later checks rely on that.
        QPointer<u_FullSync> picker = devicesPage->findChild<u_FullSync*>();
        // Fetched once and read until the end, so the picker has to refill this model and not put
        // another in its place.
        QAbstractItemModel* rows = picker->findChild<QListView*>(QStringLiteral("lstItems"))->model();
        auto* search = picker->findChild<QLineEdit*>(QStringLiteral("txtSearchItems"));
        auto* btnTag = picker->findChild<QPushButton*>(QStringLiteral("btnTag"));
        auto* pageBox = picker->findChild<QSpinBox*>(QStringLiteral("spxItemsPage"));
        // The first page and the tag menu must both be loaded before the hold, or the action would
        // have nothing to work on.
        QTRY_COMPARE(rows->rowCount(), pageSize);
        QTRY_VERIFY(btnTag->menu() && btnTag->menu()->actions().size() == 1);
        // Kept to show later that turning the page brought different rows.
        const QString firstPage = rows->index(0, 0).data().toString();

        QProcess other;
        OtherWriter::start(other, kelmDbPath(), "EXCLUSIVE", QStringLiteral("tool"));
        if (!OtherWriter::held(other))
            QSKIP("python3 with sqlite3 cannot hold the database here");
        const auto finish = qScopeGuard([&other] { OtherWriter::finish(other); });
        QElapsedTimer held;
        held.start();
        statements->arm();
        const WindowTicks ticks;

        if (action == QLatin1String("filter")) {
            QTest::keyClicks(search, QStringLiteral("M-"));
        } else if (action == QLatin1String("page")) {
            QTest::mouseClick(picker->findChild<QPushButton*>(QStringLiteral("btnItemsNext")), Qt::LeftButton);
        } else {
            // North is the sole tag in the menu, as checked before the hold.
            btnTag->menu()->actions().first()->trigger();
        }
        const int ticked = ticks.count();
        QTRY_VERIFY(ticks.count() > ticked + 20);
        // The picker may be gone or have no label. Both are checked further down, after the
        // recorded statements have been reported.
        auto* said = picker ? picker->findChild<QLabel*>(QStringLiteral("lblFileWait")) : nullptr;
        if (said)
            QTRY_VERIFY_WITH_TIMEOUT(said->isVisible(), 5000);
        QTest::qWait(qMax<qint64>(0, holdMs() - held.elapsed()));
        const QStringList ran = statements->ran();
        qInfo().noquote() << QTest::currentDataTag() << "longest stall of the window while held:" << ticks.longest()
                          << "ms;" << ran.size() << "statement(s) on the window's thread";
        statements->disarm();
        // Comes ahead of the checks on the picker, so that a read on the window's thread is
        // reported as the cause and not hidden by its effects.
        QVERIFY2(ran.isEmpty(), qPrintable(statements->said()));
        QVERIFY(picker);
        QVERIFY(said);
        QCOMPARE(said->text(), u_DatabaseTable::lockWaitText());
        QVERIFY(said->isVisible());
        // What the user did stands while the picker waits.
        if (action == QLatin1String("filter"))
            QCOMPARE(search->text(), QStringLiteral("M-"));
        else if (action == QLatin1String("page"))
            QCOMPARE(pageBox->value(), 2);
        else
            QCOMPARE(picker->findChildren<QGroupBox*>(QStringLiteral("grpTag")).size(), 1);

        OtherWriter::finish(other);
        // The list a picker reading the free file shows for the same filter.
        FullSyncPicker fresh(kelmDbPath(), OrvaneDevice::VOREL, Sequence::Cat7281, pageSize, FullSyncPicker::Names());
        fresh.init({}, {});
        if (action == QLatin1String("filter"))
            fresh.setItemsSearch(QStringLiteral("M-"));
        else if (action == QLatin1String("page"))
            fresh.items().setPage(2);
        else
            fresh.setItemFilters(QDate(1970, 1, 1), QDate::currentDate(), {QStringLiteral("North")});
        QStringList expected;
        for (const FullSyncPageModel::Row& row : fresh.items().model()->rows())
            expected << row.text;
        // An empty reference would also match a picker that shows nothing.
        QVERIFY(!expected.isEmpty());
        // If the second page still held the first row of page one, a page that never turned could
        // pass.
        QVERIFY(action != QLatin1String("page") || !expected.contains(firstPage));
        // Reads the model anew at each call, as the comparison below is repeated until the lists
        // agree or 15 seconds are over.
        const auto shown = [rows] {
            QStringList texts;
            for (int r = 0; r < rows->rowCount(); ++r)
                texts << rows->index(r, 0).data().toString();
            return texts;
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown(), expected, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(said->isHidden(), 15000);
        // The page total has to follow the filter too, not just the rows.
        QCOMPARE(picker->findChild<QLabel*>(QStringLiteral("lblItemsPageInfo"))->text(),
                 QStringLiteral("of %1").arg(fresh.items().pages()));
        // Checks the reference itself, as two pickers ignoring the filter in the same way would
        // agree with each other.
        if (action == QLatin1String("filter")) {
            for (const QString& text : expected)
                QVERIFY2(text.contains(QStringLiteral("M-")), qPrintable(text));
        } else if (action == QLatin1String("tag")) {
            // North was put on M-1 and M-3, so the filtered total is 2.
            QCOMPARE(fresh.items().count(), qint64(2));
        }
        picker->reject();
    }
};

// Widgets need a QApplication, unlike the sequence template test, which runs without a GUI.
KELM_TEST_MAIN_IMPL(QApplication, TestSideBarBesideLock)
#include "tst_sidebarbesidelock.moc"
