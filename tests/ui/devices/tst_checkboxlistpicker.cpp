/*
 * Tests a searchable list of tick boxes in two layers: the model by itself, then the picker widget
 * driven with mouse and keys. The model reveals its rows in batches while ticks are kept by key,
 * so much of the checking is about which operations reach the rows now revealed and which reach
 * items not yet shown. numberedItems() supplies items whose key order equals their numbers, which
 * lets a row number stand for a key in the expected values.
 */
#include "support/TestMain.h"
#include "ui/devices/CheckBoxListModel.h"
#include "ui/devices/u_CheckBoxListPicker.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionViewItem>

namespace {
// Items "item00".."itemNN" with a serial, an address and a numeric field.
QJsonArray numberedItems(int count)
{
    QJsonArray array;
    for (int i = 0; i < count; ++i) {
        const QString key = QStringLiteral("item%1").arg(i, 2, 10, QLatin1Char('0'));
        // Each element is an object with a single key whose value holds the fields. "count" is a
        // number and is not among fields(), so it is never part of a displayed text.
        array.append(QJsonObject{{key, QJsonObject{{"serial", QStringLiteral("SN-%1").arg(i)},
                                                   {"ip", QStringLiteral("10.0.0.%1").arg(i)},
                                                   {"count", i}}}});
    }
    return array;
}

// The fields to display. The search looks at others too, as the "field not displayed" row shows.
QStringList fields()
{
    return {QStringLiteral("serial"), QStringLiteral("ip")};
}

// Clicks the check indicator of a row as the user would.
void clickIndicator(QListView* view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    // visualRect() gives an empty rectangle for a row outside the viewport, so the row is brought
    // into view before it is measured.
    view->scrollTo(index);
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    // Without the check indicator feature the style would reserve no room for a box, and the click
    // would miss it.
    option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = index.data().toString();
    option.checkState = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    // An item view takes its mouse events on the viewport, and visualRect() is in viewport
    // coordinates, so the click goes there and not to the view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

template <typename T>
T* child(QWidget* w, const char* name)
{
    return w->findChild<T*>(QLatin1String(name));
}
} // namespace

class TestCheckBoxListPicker : public QObject
{
    Q_OBJECT

private slots:
    void revealsInBatches_data()
    {
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("afterOneFetch");
        // The first batch is 15 rows and a fetch adds up to 5: 40 items go from 15 to 20, and 17
        // go from 15 to 17.
        QTest::newRow("40 items") << 40 << 15 << 20;
        QTest::newRow("17 items") << 17 << 15 << 17;
        QTest::newRow("3 items") << 3 << 3 << 3;
        QTest::newRow("none") << 0 << 0 << 0;
    }

    void revealsInBatches()
    {
        QFETCH(int, items);
        QFETCH(int, first);
        QFETCH(int, afterOneFetch);
        CheckBoxListModel model;
        model.setItems(numberedItems(items), fields(), false);
        QCOMPARE(model.rowCount(), first);
        QCOMPARE(model.canFetchMore(QModelIndex()), items > first);
        // Called even when nothing is left to fetch, as with 3 items or none; the row count must
        // then stay as it is.
        model.fetchMore(QModelIndex());
        QCOMPARE(model.rowCount(), afterOneFetch);
        QCOMPARE(model.keys().size(), items);
    }

    void checkedFromStartIncludesUnrevealed()
    {
        CheckBoxListModel model;
        model.setItems(numberedItems(40), fields(), true);
        QCOMPARE(model.rowCount(), 15);
        // The initial tick goes to the 25 items not yet revealed as well.
        QCOMPARE(model.checkedKeys().size(), 40);
        QCOMPARE(model.checkedKeys(), model.keys());
    }

    void elementsAndTexts()
    {
        CheckBoxListModel model;
        QJsonArray array;
        // A text, an empty object and a number yield no key. They are passed over, and the
        // elements after them are still read.
        array.append(QStringLiteral("not an object"));
        array.append(QJsonObject());
        array.append(42);
        array.append(QJsonObject{{"b", QJsonObject{{"serial", "S&P"}, {"ip", 7}}}});
        array.append(QJsonObject{{"a", QJsonObject{{"serial", "first"}}}});
        // Replaces the element before it as a whole. It has no "ip", so that line of the text
        // stays empty, just as for the numeric "ip" of "b".
        array.append(QJsonObject{{"a", QJsonObject{{"serial", "later"}}}});
        model.setItems(array, fields(), false);
        QCOMPARE(model.keys(), (QStringList{"a", "b"}));
        // Key order, the later of a repeated key, a non-string value empty, "&" kept.
        QCOMPARE(model.shownKeys(), (QStringList{"a", "b"}));
        QCOMPARE(model.itemText("a"), QStringLiteral("     serial: later\n             ip: "));
        QCOMPARE(model.index(1).data().toString(), QStringLiteral("     serial: S&P\n             ip: "));
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("lower case finds upper") << "sn-3" << QStringList{"item03"};
        QTest::newRow("upper case finds lower") << "ABC" << QStringList{"item01"};
        QTest::newRow("field not displayed") << "hidden" << QStringList{"item02"};
        // Just text values are searched: item03 holds 99 as a number and is not found.
        QTest::newRow("number value never matches") << "99" << QStringList{};
        QTest::newRow("common substring") << "10.0.0." << QStringList{"item01", "item02", "item03"};
    }

    void search()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        QJsonArray array;
        array.append(QJsonObject{{"item01", QJsonObject{{"serial", "xabcx"}, {"ip", "10.0.0.1"}}}});
        array.append(QJsonObject{{"item02", QJsonObject{{"serial", "q"}, {"ip", "10.0.0.2"}, {"note", "HIDDEN"}}}});
        array.append(QJsonObject{{"item03", QJsonObject{{"serial", "SN-3"}, {"ip", "10.0.0.3"}, {"n", 99}}}});
        CheckBoxListModel model;
        model.setItems(array, fields(), false);
        model.setSearchText(text);
        QCOMPARE(model.shownKeys(), shown);
    }

    void searchKeepsChecks()
    {
        CheckBoxListModel model;
        model.setItems(numberedItems(40), fields(), false);
        // Ticks by key, so item39 is reached although only 15 rows are revealed. The unknown key
        // is ignored and does not turn up among the checked ones.
        model.checkItems({"item03", "item39", "nothing"});
        // The match lies beyond the first batch, so the search has to go through the items
        // themselves and not the revealed rows.
        model.setSearchText("SN-39");
        QCOMPARE(model.shownKeys(), QStringList{"item39"});
        QCOMPARE(model.checkedKeys(), (QStringList{"item03", "item39"}));
        model.setSearchText(QString());
        // Clearing the search starts again with a first batch, item00 to item14, and the ticks
        // made before it are still there.
        QCOMPARE(model.rowCount(), 15);
        QCOMPARE(model.shownKeys().first(), QStringLiteral("item00"));
        QCOMPARE(model.shownKeys().last(), QStringLiteral("item14"));
        QCOMPARE(model.checkedKeys(), (QStringList{"item03", "item39"}));
    }

    void selectAndDeselectShown()
    {
        CheckBoxListModel model;
        model.setItems(numberedItems(40), fields(), false);
        // item02 becomes the one disabled row; the unknown key has no effect.
        model.setItemsEnabled({"item02", "unknown"}, false);
        QSignalSpy changed(&model, &CheckBoxListModel::checkboxStateChanged);
        model.checkShown();
        // One signal for each revealed row, the disabled one included: disabling stops the user's
        // tick, not checkShown().
        QCOMPARE(changed.count(), 15);
        QCOMPARE(model.checkedKeys().size(), 15);
        QVERIFY(model.isChecked("item02"));
        QVERIFY(!model.isChecked("item15"));
        model.uncheckShownEnabled();
        // The counterpart does respect the disabled state: 14 of the 15 ticks go and that of
        // item02 stays.
        QCOMPARE(model.checkedKeys(), QStringList{"item02"});
        // A disabled row cannot be ticked by the user.
        QVERIFY(!model.setData(model.index(2), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(!(model.flags(model.index(2)) & Qt::ItemIsEnabled));
        model.enableAllItems();
        QVERIFY(model.flags(model.index(2)) & Qt::ItemIsEnabled);
    }

    void singleSelectionRule()
    {
        CheckBoxListModel model;
        model.setItems(numberedItems(5), fields(), false);
        model.setSingleSelection(true);
        QSignalSpy changed(&model, &CheckBoxListModel::checkboxStateChanged);
        QVERIFY(model.setData(model.index(1), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.setData(model.index(3), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(model.checkedKeys(), QStringList{"item03"});
        // The second tick silently removes the first. Two ticks give two signals, with none for
        // the row that lost its mark.
        QCOMPARE(changed.count(), 2);
        // The ticked row may be unticked again, so single selection allows having none.
        QVERIFY(model.setData(model.index(3), Qt::Unchecked, Qt::CheckStateRole));
        QVERIFY(model.checkedKeys().isEmpty());
        QCOMPARE(changed.count(), 3);
    }

    // The widget, driven as the user drives it.

    void selectAllButtonChecksRevealedRowsOnly()
    {
        u_CheckBoxListPicker picker;
        picker.setItems(numberedItems(40), fields(), false);
        // Keeps the view too small for 40 rows. Otherwise it would go on fetching until everything
        // was revealed, and the check for fewer than 40 would fail.
        picker.resize(500, 400);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QListView* view = picker.listView();
        // The view reveals batches while its last row is on screen.
        QTRY_VERIFY(!view->model()->canFetchMore(QModelIndex())
                    || view->verticalScrollBar()->maximum() > 0);
        // Taken once fetching has settled, since how many batches are revealed depends on the row
        // height of the style in use.
        const int shown = view->model()->rowCount();
        QVERIFY(shown >= 15);
        QVERIFY(shown < 40);
        QSignalSpy changed(&picker, &u_CheckBoxListPicker::checkboxStateChanged);
        QTest::mouseClick(child<QPushButton>(&picker, "btnSelectAll"), Qt::LeftButton);
        QCOMPARE(picker.getCheckedItems().size(), shown);
        QCOMPARE(changed.count(), shown);
        // Scrolling to the bottom reveals five more.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QTRY_VERIFY(view->model()->rowCount() >= shown + CheckBoxListModel::BatchSize);
        // Rows revealed after the button was pressed come unticked, so the number of checked items
        // does not grow.
        QCOMPARE(picker.getCheckedItems().size(), shown);
        QTest::mouseClick(child<QPushButton>(&picker, "btnDeselectAll"), Qt::LeftButton);
        QVERIFY(picker.getCheckedItems().isEmpty());
    }

    void notOnScreenSelectsNothing()
    {
        u_CheckBoxListPicker picker;
        picker.setItems(numberedItems(4), fields(), false);
        // The picker was never shown. Both buttons' actions work on rows on screen and so do
        // nothing here, while checkItems() goes by key and works regardless.
        picker.selectAll();
        QVERIFY(picker.getCheckedItems().isEmpty());
        picker.checkItems({"item01"});
        picker.deselectAll();
        QCOMPARE(picker.getCheckedItems(), QStringList{"item01"});
    }

    void userTicksAndSearches()
    {
        u_CheckBoxListPicker picker;
        picker.setTitle("Pick:");
        picker.setItems(numberedItems(12), fields(), false);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QListView* view = picker.listView();
        QSignalSpy changed(&picker, &u_CheckBoxListPicker::checkboxStateChanged);
        clickIndicator(view, 2);
        QCOMPARE(picker.getCheckedItems(), QStringList{"item02"});
        QCOMPARE(changed.count(), 1);
        QTest::keyClicks(child<QLineEdit>(&picker, "txtSearch"), "sn-1");
        // The part "sn-1" also fits the two-digit serials. Row 1 of this filtered list is
        // therefore item10, which the space key ticks below.
        QCOMPARE(view->model()->rowCount(), 3); // SN-1, SN-10, SN-11
        // Space ticks the current row.
        view->setFocus();
        view->setCurrentIndex(view->model()->index(1, 0));
        QTest::keyClick(view, Qt::Key_Space);
        // The tick on item02, which the search now hides, is kept and reported.
        QCOMPARE(picker.getCheckedItems(), (QStringList{"item02", "item10"}));
    }

    void singleSelectionWidget()
    {
        u_CheckBoxListPicker picker;
        picker.setSingleSelection(true);
        picker.setItems(numberedItems(6), fields(), false);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // Checked after show(), as a child of a hidden window is never visible and the test would
        // pass for the wrong reason.
        QVERIFY(!child<QPushButton>(&picker, "btnSelectAll")->isVisible());
        QVERIFY(!child<QPushButton>(&picker, "btnDeselectAll")->isVisible());
        QSignalSpy changed(&picker, &u_CheckBoxListPicker::checkboxStateChanged);
        clickIndicator(picker.listView(), 0);
        clickIndicator(picker.listView(), 4);
        // The second click moved the tick from item00 to item04, with one signal for each click.
        QCOMPARE(picker.getCheckedItems(), QStringList{"item04"});
        QCOMPARE(changed.count(), 2);
        // Leaving single selection must bring the button back at once, without showing the picker
        // again.
        picker.setSingleSelection(false);
        QVERIFY(child<QPushButton>(&picker, "btnSelectAll")->isVisible());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestCheckBoxListPicker)
#include "tst_checkboxlistpicker.moc"
