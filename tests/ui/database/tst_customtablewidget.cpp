/*
 * Drives u_CustomTableWidget directly, with texts in place of a database, and checks cells,
 * colours, flags and emitted signals. Each test builds its own table, sets the headers where it
 * needs rows, and then adds, replaces, edits or removes them. Lambdas connected to
 * getCustomColumnWidget and getContextMenu play the owner, which supplies cell contents and menu
 * entries when the table asks. The order of calls matters: customWidgetColumns is set before the
 * headers, and setEditable before the rows that are to be editable.
 */
#include "support/TestMain.h"
#include "ui/database/u_CustomTableWidget.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>

class TestCustomTableWidget : public QObject
{
    Q_OBJECT

private slots:
    // The table has two columns, so sizes 1 and 3 are the nearest wrong ones on either side, each
    // tried through addRow and insertRow.
    void rowsOfTheWrongSizeAreRefused_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("insert");
        QTest::newRow("add short") << 1 << false;
        QTest::newRow("add long") << 3 << false;
        QTest::newRow("insert short") << 1 << true;
        QTest::newRow("insert long") << 3 << true;
    }
    void rowsOfTheWrongSizeAreRefused()
    {
        QFETCH(int, size);
        QFETCH(bool, insert);
        u_CustomTableWidget table(QRect(0, 0, 300, 200), nullptr);
        table.setColumnHeaders({"A", "B"});
        // Cell changes are signalled while the table is editable, so without this the zero count
        // at the end would prove nothing about refused rows.
        table.setEditable(true);
        QSignalSpy changed(&table, &u_CustomTableWidget::onCustomTableWidgetCellChanged);
        QStringList texts;
        for (int i = 0; i < size; ++i)
            texts << QString::number(i);
        if (insert)
            table.insertRow(0, texts);
        else
            table.addRow(texts);
        QCOMPARE(table.rowCount(), 0);
        QCOMPARE(changed.count(), 0);
    }

    void customWidgetColumnsAskTheOwner()
    {
        u_CustomTableWidget table(QRect(0, 0, 300, 200), nullptr);
        // Widget columns go in front of the headers given next: one plus two makes three columns,
        // with TAGS at 0 and B at 2.
        table.customWidgetColumns = QStringList{"TAGS"};
        table.setColumnHeaders({"A", "B"});
        QCOMPARE(table.columnCount(), 3);
        QCOMPARE(table.horizontalHeaderItem(0)->text(), QString("TAGS"));
        QCOMPARE(table.horizontalHeaderItem(2)->text(), QString("B"));

        QList<QVariantList> asked;
        connect(&table, &u_CustomTableWidget::getCustomColumnWidget, this,
                [&asked](QString name, int32_t row, QStringList data, QWidget* cell) {
                    // The label is parented to the cell, so Qt deletes it along with the cell.
                    new QLabel(QStringLiteral("tag"), cell);
                    // The pointer is kept as void* so that it fits in a QVariant and can be
                    // compared by identity with the scroll area found in the cell.
                    asked.append({name, row, data, QVariant::fromValue(static_cast<void*>(cell))});
                });
        // A row carries a text for the widget column too, hence three texts. The owner is handed
        // only the other two, "x" and "y".
        table.addRow({" ", "x", "y"});
        QCOMPARE(asked.size(), 1);
        auto* area = qobject_cast<QScrollArea*>(table.cellWidget(0, 0));
        QVERIFY(area);
        QCOMPARE(area->objectName(), QString("cellWidget"));
        QCOMPARE(asked[0][0].toString(), QString("TAGS"));
        QCOMPARE(asked[0][1].toInt(), 0);
        QCOMPARE(asked[0][2].toStringList(), (QStringList{"x", "y"}));
        QCOMPARE(asked[0][3].value<void*>(), static_cast<void*>(area));
        // The widget cell reads as an empty text.
        QCOMPARE(table.getRowData(0), (QStringList{"", "x", "y"}));
        // A row index past the end gives an empty list, not a list of empty texts.
        QCOMPARE(table.getRowData(5), QStringList());
    }

    // A page goes in as one insertion, however many rows it has: rows put
    // in one at a time lay the whole table out again for each. The owner's
    // widget cells, which cost far more, are made for the rows in view.
    void setRowsReplacesThePageInOneStep()
    {
        u_CustomTableWidget table(QRect(0, 0, 300, 200), nullptr);
        table.customWidgetColumns = QStringList{"TAGS"};
        table.setColumnHeaders({"A", "B"});
        table.setEditable(true);
        // Added before the handler and the spies are connected, so it leaves no trace in them. It
        // must be gone after setRows, or the count would be 5001.
        table.addRow({" ", "old", "row"});
        QMap<int, QStringList> asked;
        connect(&table, &u_CustomTableWidget::getCustomColumnWidget, this,
                [&asked](QString, int row, QStringList data, QWidget* cell) {
                    // No row number may be asked for twice. QVERIFY only leaves the lambda here,
                    // but the failure is still recorded against the test.
                    QVERIFY(!asked.contains(row));
                    asked.insert(row, data);
                    new QLabel(data.value(0), cell);
                });
        QSignalSpy inserted(table.model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&table, &u_CustomTableWidget::onCustomTableWidgetCellChanged);

        QVector<QStringList> rows;
        for (int i = 0; i < 5000; ++i)
            rows.append({" ", QString("a%1").arg(i), QString("b%1").arg(i)});
        // Two texts where three columns are expected: the row is skipped and the later ones close
        // up. Of 5001 rows given 5000 stay, and "a2", at position 3 of the list, lands in row 2.
        rows.insert(2, {"too", "short"});
        table.setRows(rows);

        QCOMPARE(table.rowCount(), 5000);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(table.getRowData(0), (QStringList{"", "a0", "b0"}));
        QCOMPARE(table.getRowData(2), (QStringList{"", "a2", "b2"}));
        QCOMPARE(table.getRowData(4999), (QStringList{"", "a4999", "b4999"}));
        // Colours go by the row in the table, not the position in the list: "a2" is white in row 2
        // although it stood at the odd position 3.
        QCOMPARE(table.item(2, 1)->background().color(), QColor("#ffffff"));
        QCOMPARE(table.item(3, 1)->background().color(), QColor("#f6f6f6"));
        QVERIFY(table.item(3, 1)->flags() & Qt::ItemIsEditable);
        // Painting must be on again once setRows returns, or the table would stay frozen on
        // screen.
        QVERIFY(table.updatesEnabled());
        // A screenful from the top, not the page.
        QVERIFY(asked.contains(0) && asked.contains(3));
        QVERIFY(asked.size() < 50);
        QCOMPARE(asked.value(3), (QStringList{"a3", "b3"}));
        QVERIFY(qobject_cast<QScrollArea*>(table.cellWidget(3, 0)));
        QVERIFY(!table.cellWidget(4999, 0));

        // Rows scrolled into view get theirs, with their own texts, also
        // after a row above them went.
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // This leaves 4999 rows, so the last index is 4998 and holds "a4999". A widget made from
        // the old numbering would show "a4998".
        table.removeRow(0);
        table.scrollToBottom();
        // Polls while events run, since the cell may be made some time after the scroll call.
        QTRY_VERIFY(table.cellWidget(4998, 0));
        QCOMPARE(asked.value(4998), (QStringList{"a4999", "b4999"}));
        QCOMPARE(table.cellWidget(4998, 0)->findChild<QLabel*>()->text(), QString("a4999"));
        QVERIFY(asked.size() < 100);

        table.setRows({});
        QCOMPARE(table.rowCount(), 0);
        // Scrolling a table without rows only has to return.
        table.scrollToTop();
    }

    void rowColoursFollowTheIndexWhenMade()
    {
        u_CustomTableWidget table(QRect(0, 0, 300, 200), nullptr);
        table.setColumnHeaders({"A"});
        table.addRow({"0"});
        table.addRow({"1"});
        table.addRow({"2"});
        // A row is coloured for its index when made and keeps that colour when pushed down. Here
        // "1" moves from 1 to 2 and stays grey; the insertion at 3 then moves "2" to 4, still
        // white. Rows 1, 2 and 3 end up grey together.
        table.insertRow(1, {"inserted odd"});
        table.insertRow(3, {"inserted at 3"});
        QCOMPARE(table.item(0, 0)->background().color(), QColor("#ffffff"));
        QCOMPARE(table.item(1, 0)->background().color(), QColor("#f6f6f6"));
        QCOMPARE(table.item(2, 0)->text(), QString("1"));
        QCOMPARE(table.item(2, 0)->background().color(), QColor("#f6f6f6"));
        QCOMPARE(table.item(3, 0)->text(), QString("inserted at 3"));
        QCOMPARE(table.item(3, 0)->background().color(), QColor("#f6f6f6"));
        QCOMPARE(table.item(4, 0)->background().color(), QColor("#ffffff"));
        // A header nobody has changes nothing.
        table.setColumnBackgroundByName("Z", Qt::red);
        QCOMPARE(table.item(0, 0)->background().color(), QColor("#ffffff"));
        table.setColumnBackgroundByName("A", Qt::red);
        QCOMPARE(table.item(4, 0)->background().color(), QColor(Qt::red));
    }

    void editingDeleteKeyAndCellSignal()
    {
        u_CustomTableWidget table(QRect(0, 0, 300, 200), nullptr);
        table.setColumnHeaders({"A", "B"});
        table.addRow({"old", "1"});
        // Cells take their editable flag when their row is made, so "old" stays read-only and
        // "new" can be edited.
        table.setEditable(true);
        table.addRow({"new", "2"});
        QVERIFY(!(table.item(0, 0)->flags() & Qt::ItemIsEditable));
        QVERIFY(table.item(1, 0)->flags() & Qt::ItemIsEditable);

        QSignalSpy changed(&table, &u_CustomTableWidget::onCustomTableWidgetCellChanged);
        // The table's own setters are silent, while setText on an item counts as an edit, as
        // typing would.
        table.setCellText(1, 1, "3");
        table.setRowData(0, {"a", "b"});
        QCOMPARE(changed.count(), 0);
        table.item(1, 1)->setText("typed");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toInt(), 1);

        table.show();
        // Delete with no selection removes nothing; with one, its first row.
        table.clearSelection();
        QTest::keyClick(&table, Qt::Key_Delete);
        QCOMPARE(table.rowCount(), 2);
        table.selectOnlyRow(1);
        QTest::keyClick(&table, Qt::Key_Delete);
        QCOMPARE(table.rowCount(), 1);
        QCOMPARE(table.getRowData(0), (QStringList{"a", "b"}));

        // With editing off, Delete leaves the row and setText is not signalled, so the count stays
        // at the 1 reached earlier.
        table.setEditable(false);
        table.selectOnlyRow(0);
        QTest::keyClick(&table, Qt::Key_Delete);
        QCOMPARE(table.rowCount(), 1);
        table.item(0, 0)->setText("set by code");
        QCOMPARE(changed.count(), 1);
    }

    // A plain entry is reported by its own text, a sub-menu entry as parent, character 0x1D and
    // child, so the owner can tell which sub-menu it came from.
    void contextMenuComesFromTheOwner_data()
    {
        QTest::addColumn<QStringList>("group");
        QTest::addColumn<QStringList>("subMenu");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QString>("emitted");
        QTest::newRow("plain") << QStringList{"Add"} << QStringList() << "Add" << "Add";
        QTest::newRow("sub-menu") << QStringList{"Export"} << QStringList{"CSV", "PDF"} << "PDF"
                                  << QString("Export") + QChar(0x1D) + "PDF";
        QTest::newRow("none") << QStringList() << QStringList() << QString() << QString();
    }
    void contextMenuComesFromTheOwner()
    {
        QFETCH(QStringList, group);
        QFETCH(QStringList, subMenu);
        QFETCH(QString, choose);
        QFETCH(QString, emitted);
        u_CustomTableWidget table(QRect(0, 0, 300, 200), nullptr);
        table.setContextMenuPolicy(Qt::CustomContextMenu);
        connect(&table, &u_CustomTableWidget::getContextMenu, this,
                [&](QVector<QStringList>& groups, QMap<QString, QStringList>& subs) {
                    if (!group.isEmpty())
                        groups.append(group);
                    if (!subMenu.isEmpty())
                        subs.insert(group.first(), subMenu);
                });
        QSignalSpy selected(&table, &u_CustomTableWidget::contextMenuSelected);
        table.show();
        // Stands in for a right click. The menu has to open without blocking, because the next
        // line looks it up as soon as the emit returns.
        emit table.customContextMenuRequested(QPoint(10, 10));
        QMenu* menu = table.findChild<QMenu*>("customTableContextMenu");
        if (group.isEmpty()) {
            // An owner that offers nothing gets no menu at all, rather than an empty one.
            QVERIFY(!menu);
            return;
        }
        QVERIFY(menu);
        const QList<QAction*> actions = menu->actions();
        // One entry plus the separator that follows its group.
        QCOMPARE(actions.size(), 2);
        QVERIFY(actions.at(1)->isSeparator());
        QAction* chosen = nullptr;
        if (subMenu.isEmpty()) {
            chosen = actions.at(0);
        } else {
            QVERIFY(actions.at(0)->menu());
            for (QAction* a : actions.at(0)->menu()->actions()) {
                if (a->text() == choose)
                    chosen = a;
            }
        }
        // Stops the test before trigger() is called on a null pointer if no entry has the chosen
        // text.
        QVERIFY(chosen);
        chosen->trigger();
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).toString(), emitted);
        menu->close();
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestCustomTableWidget)
#include "tst_customtablewidget.moc"
