/*
 * Drives the full-sync dialog through real mouse and key events and checks what its lists,
 * counters and signals show. Each test opens its own dialog with open(), finds widgets by object
 * name and calls settled() after a step that reads the database, because the rows arrive later
 * through the event loop. All tests share one small database and a page size of four, both set up
 * in initTestCase(), so the expected counts and keys depend on that data. Tests that close the
 * dialog wait for it to delete itself; the others delete it.
 */
#include "support/TestMain.h"
#include "support/sync/PickerDatabase.h"
#include "sync/picker/u_FullSync.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>

#include <functional>

namespace {
// The lookup goes by object name and type together and gives null when either differs, so renaming
// a widget in the dialog breaks the tests that use it.
template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}

// The row's key at `row` of a list view.
qint64 keyAt(QListView* view, int row)
{
    // The key travels in the model's user role; a row outside the model reads as 0.
    return view->model()->index(row, 0).data(Qt::UserRole).toLongLong();
}

bool isChecked(QListView* view, int row)
{
    return view->model()->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// Searches only the page now loaded. A key on another page gives -1, for which isChecked() answers
// false.
int rowOf(QListView* view, qint64 key)
{
    for (int i = 0; i < view->model()->rowCount(); ++i) {
        if (keyAt(view, i) == key)
            return i;
    }
    return -1;
}

// A click on the row's text, away from its check box.
void clickText(QListView* view, int row)
{
    // Half-way along the row is well clear of the check box at its edge. The row must be scrolled
    // into view, as the click goes to a position and not to an index.
    const QRect r = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(r.left() + r.width() / 2, r.top() + 5));
}

// A click on the row's check box, located as the view's style draws it.
void clickCheckBox(QListView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    // The style computes the box from this option, so it must describe the row as the view does.
    // Without HasCheckIndicator no box is laid out, and the click would miss it.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.state |= QStyle::State_Enabled;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

// Turns the event loop until the dialog's reads are answered.
bool settled(u_FullSync* dialog)
{
    // Polls for at most 20 seconds and gives false when reads are still pending then. A null
    // dialog counts as settled.
    QDeadlineTimer deadline(20000);
    while (dialog && dialog->readsPending()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(1);
    }
    return true;
}

// Needs a button that has a menu; null when no action has exactly this text. Hidden actions are
// found too, which the tag test relies on.
QAction* menuAction(QPushButton* button, const QString& text)
{
    for (QAction* a : button->menu()->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}
} // namespace

class TestFullSyncDialog : public QObject
{
    Q_OBJECT

    KelmPreferences prefs;

    // Shows the dialog, starts it with init() and returns once its first reads are answered; null
    // when the window does not appear or the reads take too long, so callers check the result
    // first. The QPointer turns null when the dialog deletes itself on closing. An empty `today`
    // leaves the date to the dialog, a given one makes date tests independent of the clock.
    QPointer<u_FullSync> open(int deviceType, const QVector<qint64>& items, const QVector<qint64>& sequences,
                              Sequence::SEQUENCE_DEVICE_TYPE seqType = Sequence::VorelSeriesParallel,
                              std::function<QDate()> today = {})
    {
        I_DeviceInfo info;
        info.id.deviceType = OrvaneDevice::ORVANE_DEVICE_TYPE(deviceType);
        info.id.deviceModel = QStringLiteral("Model-X");
        info.id.deviceSerial = QStringLiteral("SN42");
        info.id.deviceIp = QStringLiteral("127.84.0.1");
        info.itemKeysOnDevice = items;
        info.sequenceKeysOnDevice = sequences;
        // Made without a parent, so nothing else deletes it: a test that does not close the dialog
        // has to.
        QPointer<u_FullSync> dialog = new u_FullSync(info, seqType, prefs, nullptr, std::move(today));
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        dialog->init();
        if (!settled(dialog))
            return nullptr;
        return dialog;
    }

private slots:
    void initTestCase()
    {
        // The dialog is handed no database path, so the test database is put in the application's
        // data folder before the first dialog opens.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(PickerDatabase::small(QDir(folder).filePath(QStringLiteral("kelm.db"))));
        // Four rows a page spread the 12 items over three pages, which the paging tests count on.
        prefs.maxNumOfRecordsPerPage = 4;
        // QSignalSpy can record the arguments of beginDataUpload only when their type is
        // registered under this name.
        qRegisterMetaType<QVector<int64_t>>("QVector<int64_t>");
    }

    void showsTheInstrumentAndItsKeys()
    {
        QPointer<u_FullSync> d = open(0, {101, 999}, {702});
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Full Sync with Model-X SN42"));
        QCOMPARE(child<QLabel>(d, "lblSystemName")->text(), QStringLiteral("Model-X"));
        QCOMPARE(child<QLabel>(d, "lblSerialNumber")->text(), QStringLiteral("SN42"));
        auto* tabs = child<QTabWidget>(d, "tabWidget");
        QCOMPARE(tabs->tabText(0), QStringLiteral("Meters"));
        // Both keys from the instrument count as selected, 101 and 999, against the 12 items of
        // the database.
        QCOMPARE(child<QLabel>(d, "lblSelectionInfoItems")->text(), QStringLiteral("Selected: 2/12"));
        // 12 items at four a page make three pages.
        QCOMPARE(child<QLabel>(d, "lblItemsPageInfo")->text(), QStringLiteral("of 3"));
        QCOMPARE(child<QSpinBox>(d, "spxItemsPage")->maximum(), 3);
        auto* items = child<QListView>(d, "lstItems");
        QCOMPARE(items->model()->rowCount(), 4);
        QVERIFY(isChecked(items, rowOf(items, 101)));
        QVERIFY(!isChecked(items, rowOf(items, 102)));
        QVERIFY(child<QGroupBox>(d, "grpTags")->isVisible());
        QVERIFY(!child<QPushButton>(d, "btnBack")->isVisible());
        // The database's built-in sequences count as well.
        QCOMPARE(child<QLabel>(d, "lblSelectionInfoSequences")->text(),
                 QStringLiteral("Selected: 1/%1").arg(d->picker().sequencesTotal()));
        delete d;
    }

    void rowsToggleByTextAndByCheckBox()
    {
        QPointer<u_FullSync> d = open(0, {}, {});
        QVERIFY(d);
        auto* items = child<QListView>(d, "lstItems");
        auto* counter = child<QLabel>(d, "lblSelectionInfoItems");
        // The first click checks the row and the second unchecks it, with the counter following at
        // once; no database read is waited for.
        clickText(items, 0);
        QVERIFY(isChecked(items, 0));
        QCOMPARE(counter->text(), QStringLiteral("Selected: 1/12"));
        clickText(items, 0);
        QVERIFY(!isChecked(items, 0));
        // If the click were handled both as a check-box click and as a row click, the two toggles
        // would cancel out and leave the row unchecked.
        clickCheckBox(items, 1);
        QVERIFY(isChecked(items, 1)); // once, not twice
        QCOMPARE(d->picker().items().selection().keys(), (QVector<qint64>{keyAt(items, 1)}));
        QCOMPARE(counter->text(), QStringLiteral("Selected: 1/12"));
        delete d;
    }

    void selectionSurvivesPagingAndSearch()
    {
        // 999 comes from the instrument and is not clicked here; it has to stay in the selection
        // through all the paging and searching below.
        QPointer<u_FullSync> d = open(0, {999}, {});
        QVERIFY(d);
        auto* items = child<QListView>(d, "lstItems");
        const qint64 first = keyAt(items, 0);
        clickText(items, 0);
        QTest::mouseClick(child<QPushButton>(d, "btnItemsNext"), Qt::LeftButton);
        QVERIFY(settled(d));
        QCOMPARE(child<QSpinBox>(d, "spxItemsPage")->value(), 2);
        QCOMPARE(keyAt(items, 0), qint64(103));
        QTest::mouseClick(child<QPushButton>(d, "btnItemsNext"), Qt::LeftButton);
        QVERIFY(settled(d));
        // Goes from page 1 to 2 to 3, and this third click must leave the page at 3.
        QTest::mouseClick(child<QPushButton>(d, "btnItemsNext"), Qt::LeftButton); // held at the last page
        QVERIFY(settled(d));
        QCOMPARE(child<QSpinBox>(d, "spxItemsPage")->value(), 3);
        // Three steps back from page 3 give 2, 1 and again 1, so the lower end is held as well.
        QTest::mouseClick(child<QPushButton>(d, "btnItemsPrev"), Qt::LeftButton);
        QVERIFY(settled(d));
        QTest::mouseClick(child<QPushButton>(d, "btnItemsPrev"), Qt::LeftButton);
        QVERIFY(settled(d));
        QTest::mouseClick(child<QPushButton>(d, "btnItemsPrev"), Qt::LeftButton);
        QVERIFY(settled(d));
        QCOMPARE(child<QSpinBox>(d, "spxItemsPage")->value(), 1);
        // The row was checked before its page was left and read again, so its mark must come from
        // the kept selection and not from the old rows.
        QVERIFY(isChecked(items, 0));

        auto* search = child<QLineEdit>(d, "txtSearchItems");
        // In an SQL LIKE pattern an underscore stands for any character; here the search is
        // expected to find the single row 109.
        QTest::keyClicks(search, QStringLiteral("b_c"));
        QVERIFY(settled(d));
        QCOMPARE(items->model()->rowCount(), 1);
        QCOMPARE(keyAt(items, 0), qint64(109));
        QCOMPARE(child<QLabel>(d, "lblItemsPageInfo")->text(), QStringLiteral("of 1"));
        search->clear();
        QVERIFY(settled(d));
        QCOMPARE(items->model()->rowCount(), 4);
        QVERIFY(isChecked(items, rowOf(items, first)));
        // Keys keep the order in which they were selected: the instrument's first, then the
        // clicked one.
        QCOMPARE(d->picker().items().selection().keys(), (QVector<qint64>{999, first}));
        delete d;
    }

    void selectButtons()
    {
        QPointer<u_FullSync> d = open(0, {101}, {});
        QVERIFY(d);
        auto* items = child<QListView>(d, "lstItems");
        auto* counter = child<QLabel>(d, "lblSelectionInfoItems");
        // 101 is already selected and lies on this page, so the four visible rows make 4 and not
        // 5.
        QTest::mouseClick(child<QPushButton>(d, "btnSelectVisibleItems"), Qt::LeftButton);
        for (int i = 0; i < items->model()->rowCount(); ++i)
            QVERIFY(isChecked(items, i));
        QCOMPARE(counter->text(), QStringLiteral("Selected: 4/12"));
        // With every visible row checked, the same button unchecks them all, including the one
        // that came from the instrument.
        QTest::mouseClick(child<QPushButton>(d, "btnSelectVisibleItems"), Qt::LeftButton);
        QCOMPARE(counter->text(), QStringLiteral("Selected: 0/12"));

        // Covers the pages that are not loaded too, 12 keys with only four rows in the view, so
        // the reads have to be answered before the counter is compared.
        QTest::mouseClick(child<QPushButton>(d, "btnSelectAllItems"), Qt::LeftButton);
        QVERIFY(settled(d));
        QCOMPARE(counter->text(), QStringLiteral("Selected: 12/12"));
        QVERIFY(isChecked(items, 3));
        QTest::mouseClick(child<QPushButton>(d, "btnSelectAllItems"), Qt::LeftButton);
        QVERIFY(settled(d));
        QCOMPARE(counter->text(), QStringLiteral("Selected: 0/12"));
        QVERIFY(!isChecked(items, 3));

        QTest::mouseClick(child<QPushButton>(d, "btnSelectAllSequences"), Qt::LeftButton);
        QVERIFY(settled(d));
        const qint64 total = d->picker().sequencesTotal();
        // Both places take the one argument, so the selected count must equal the total whatever
        // number of sequences the database has.
        QCOMPARE(child<QLabel>(d, "lblSelectionInfoSequences")->text(), QStringLiteral("Selected: %1/%1").arg(total));
        delete d;
    }

    void tagChipsFilterTheItems()
    {
        QPointer<u_FullSync> d = open(0, {}, {});
        QVERIFY(d);
        auto* btnTag = child<QPushButton>(d, "btnTag");
        QVERIFY(btnTag->menu());
        QCOMPARE(btnTag->menu()->actions().size(), 2);
        auto* items = child<QListView>(d, "lstItems");
        // Choosing a tag narrows the list to its items, and a second tag widens it again: North
        // gives 2, North or South 3, and South alone 1 after North is removed below.
        menuAction(btnTag, QStringLiteral("North"))->trigger();
        QVERIFY(settled(d));
        QCOMPARE(items->model()->rowCount(), 2);
        // A chosen tag's action is hidden and not removed from the menu, so it can be shown again
        // when its chip goes.
        QVERIFY(!menuAction(btnTag, QStringLiteral("North"))->isVisible());
        QVERIFY(btnTag->isEnabled());
        menuAction(btnTag, QStringLiteral("South"))->trigger();
        QVERIFY(settled(d));
        QCOMPARE(items->model()->rowCount(), 3);
        QVERIFY(!btnTag->isEnabled()); // the last tag was chosen

        auto* container = child<QGroupBox>(d, "grpTagContainer");
        const QList<QGroupBox*> chips = container->findChildren<QGroupBox*>(QStringLiteral("grpTag"));
        QCOMPARE(chips.size(), 2);
        // The chip is picked by its tagName property, so the test does not depend on the order in
        // which findChildren() lists the two.
        QGroupBox* north = chips.first()->property("tagName").toString() == QLatin1String("North") ? chips.first()
                                                                                                   : chips.last();
        QCOMPARE(north->findChild<QLabel*>(QStringLiteral("lblTag"))->text(), QStringLiteral("North"));
        QTest::mouseClick(north->findChild<QLabel*>(QStringLiteral("lblTagRemove")), Qt::LeftButton);
        // Waits for the rows, as the list is read again after the chip's click.
        QTRY_COMPARE(items->model()->rowCount(), 1);
        QCOMPARE(keyAt(items, 0), qint64(103));
        QVERIFY(menuAction(btnTag, QStringLiteral("North"))->isVisible());
        QVERIFY(btnTag->isEnabled());
        // The chip itself may be deleted in a later turn of the event loop, so its disappearance
        // is waited for.
        QTRY_COMPARE(container->findChildren<QGroupBox*>(QStringLiteral("grpTag")).size(), 1);
        delete d;
    }

    void datesFilterTheItems()
    {
        // A fixed day keeps the expected dates and row counts the same whenever the test runs.
        const QDate today(2025, 7, 15);
        QPointer<u_FullSync> d = open(0, {}, {}, Sequence::VorelSeriesParallel, [today] { return today; });
        QVERIFY(d);
        auto* items = child<QListView>(d, "lstItems");
        auto* from = child<QDateEdit>(d, "dateFromItems");
        auto* to = child<QDateEdit>(d, "dateToItems");
        QCOMPARE(from->date(), QDate(1970, 1, 1));
        QCOMPARE(to->date(), today);
        QCOMPARE(to->maximumDate(), today);
        from->setDate(QDate(2025, 6, 1));
        QVERIFY(settled(d));
        // Each date bounds the other: the start becomes the earliest end, and below the end
        // becomes the latest start, so the range cannot be turned round.
        QCOMPARE(to->minimumDate(), QDate(2025, 6, 1));
        to->setDate(QDate(2025, 6, 30));
        QVERIFY(settled(d));
        QCOMPARE(from->maximumDate(), QDate(2025, 6, 30));
        QCOMPARE(child<QLabel>(d, "lblItemsPageInfo")->text(), QStringLiteral("of 1"));
        QCOMPARE(items->model()->rowCount(), 3);
        QTest::mouseClick(child<QPushButton>(d, "btnToday"), Qt::LeftButton);
        QVERIFY(settled(d));
        // The start date is held below the end date's earlier day.
        QCOMPARE(to->date(), today);
        // The start was 1 June; the button moved it forward, but only to 30 June, the latest start
        // the old end date allowed.
        QCOMPARE(from->date(), QDate(2025, 6, 30));
        QCOMPARE(items->model()->rowCount(), 0); // nothing updated since
        // An empty result still counts as one page, not zero.
        QCOMPARE(child<QLabel>(d, "lblItemsPageInfo")->text(), QStringLiteral("of 1"));
        delete d;
    }

    void beginUploadEmitsTheChosenKeys()
    {
        // 105 and 999 are selected from the start, as is sequence 702; the clicks below add item
        // 101, remove 702 and add 704.
        QPointer<u_FullSync> d = open(0, {105, 999}, {702});
        QVERIFY(d);
        QSignalSpy upload(d.data(), &u_FullSync::beginDataUpload);
        QSignalSpy finished(d.data(), &QDialog::finished);
        auto* items = child<QListView>(d, "lstItems");
        clickText(items, rowOf(items, 101));
        auto* next = child<QPushButton>(d, "btnNext");
        // On the first tab this button only moves on to the second; the same button then sends the
        // upload.
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(child<QTabWidget>(d, "tabWidget")->currentIndex(), 1);
        QCOMPARE(next->text(), QStringLiteral("BEGIN UPLOAD"));
        QVERIFY(child<QPushButton>(d, "btnBack")->isVisible());
        auto* sequences = child<QListView>(d, "lstSequences");
        auto* search = child<QLineEdit>(d, "txtSearchSequences");
        // The list holds just one page of four rows, so the search brings the wanted sequence into
        // view before it is clicked.
        QTest::keyClicks(search, QStringLiteral("Seq B"));
        QVERIFY(settled(d));
        QCOMPARE(sequences->model()->rowCount(), 1);
        clickText(sequences, rowOf(sequences, 702)); // unchecks
        // Typed keys are added to what the field holds; without clearing, the next search would be
        // for "Seq BSeq D".
        search->clear();
        QVERIFY(settled(d));
        QTest::keyClicks(search, QStringLiteral("Seq D"));
        QVERIFY(settled(d));
        clickText(sequences, rowOf(sequences, 704));
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(upload.size(), 1);
        // The instrument's items come first in their given order, then the clicked one. 999 is
        // sent along although no row was clicked for it.
        QCOMPARE(upload.at(0).at(0).value<QVector<int64_t>>(), (QVector<int64_t>{105, 999, 101}));
        QCOMPARE(upload.at(0).at(1).value<QVector<int64_t>>(), (QVector<int64_t>{704}));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
        // The dialog deletes itself after closing, in a later turn of the event loop, so the test
        // waits for the pointer to become null and must not delete it.
        QTRY_VERIFY(!d); // deleted on close
    }

    void tabBarAndBackButton()
    {
        QPointer<u_FullSync> d = open(0, {}, {});
        QVERIFY(d);
        auto* tabs = child<QTabWidget>(d, "tabWidget");
        // Switches the tab without the Next button, to show that the button texts follow the
        // current tab and not the way it was reached.
        tabs->setCurrentIndex(1);
        QCOMPARE(child<QPushButton>(d, "btnNext")->text(), QStringLiteral("BEGIN UPLOAD"));
        QTest::mouseClick(child<QPushButton>(d, "btnBack"), Qt::LeftButton);
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(child<QPushButton>(d, "btnNext")->text(), QStringLiteral("NEXT"));
        QVERIFY(!child<QPushButton>(d, "btnBack")->isVisible());
        delete d;
    }

    void rejectingEmitsNothing()
    {
        QPointer<u_FullSync> d = open(0, {101}, {});
        QVERIFY(d);
        QSignalSpy upload(d.data(), &u_FullSync::beginDataUpload);
        QSignalSpy finished(d.data(), &QDialog::finished);
        // Escape is the key on which a QDialog rejects itself; the dialog must finish once with
        // that result and send no keys, even though 101 is selected.
        QTest::keyClick(d.data(), Qt::Key_Escape);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.at(0).at(0).toInt(), int(QDialog::Rejected));
        QCOMPARE(upload.size(), 0);
        QTRY_VERIFY(!d);
    }

    void ombrel3ShowsItsNote()
    {
        // Two keys are handed in but the counter below shows one selected of four, unlike the
        // first test, where both given keys count.
        QPointer<u_FullSync> d = open(5, {601, 602}, {}, Sequence::Ombrel3);
        QVERIFY(d);
        QCOMPARE(child<QTabWidget>(d, "tabWidget")->tabText(0), QStringLiteral("CT's "));
        QCOMPARE(child<QLabel>(d, "lblTitleNote")->text(), FullSyncPicker::itemsNoteText());
        QCOMPARE(child<QLabel>(d, "lblSelectionInfoItems")->text(), QStringLiteral("Selected: 1/4"));
        QVERIFY(!child<QGroupBox>(d, "grpTags")->isVisible()); // no CT carries a tag
        // The note belongs to the items tab, so its label must be empty on the sequences tab.
        child<QTabWidget>(d, "tabWidget")->setCurrentIndex(1);
        QCOMPARE(child<QLabel>(d, "lblTitleNote")->text(), QString());
        delete d;
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestFullSyncDialog)
#include "tst_fullsyncdialog.moc"
