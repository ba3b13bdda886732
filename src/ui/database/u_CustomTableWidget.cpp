/*
 * Fills a QTableWidget from lists of texts and gives its rows and headers one look. addRow and
 * setRows hand each row to fillRow, which makes the text items and either asks the owner for the
 * widget cells at once or parks the row in pendingWidgetRows. Parked rows get their widgets from
 * makeWidgetCellsInView, which runs on scrolling, resizing, showing and at the end of setRows,
 * while the model's row signals keep the parked indexes in step. The flag `filling` is up while
 * the class writes texts itself, so these writes are not reported as edits. setColumnHeaders has
 * to run before rows go in, since a row whose size differs from the column count is dropped.
 */
#include "ui/database/u_CustomTableWidget.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QResizeEvent>
#include <QShowEvent>
#include <QScrollArea>
#include <QScrollBar>

namespace {
const QString kBodyFamily = QStringLiteral("Noto Sans");
// Joins a submenu's title and the chosen entry in contextMenuSelected: entry "Export" with text
// "CSV" arrives as "Export", U+001D, "CSV". Receivers split on this character, so menu texts must
// not contain it.
const QChar kGroupSeparator(0x1D);

QFont bodyFont()
{
    // The selected-item rule in tableStyleSheet repeats this family, size and weight; change both
    // together, or the text of a row changes its shape when selected.
    QFont font(kBodyFamily, 14, 75, false);
    return font;
}
} // namespace

u_CustomTableWidget::u_CustomTableWidget(QRect geometry, QWidget* parent)
    : QTableWidget(parent)
{
    setGeometry(geometry);
    // Tab leaves the table for the next widget instead of walking through the cells.
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Rows are addressed by index here, parked widget rows included. Qt's own sorting would move a
    // row as soon as fillRow set an item in the sorted column, and the remaining texts would land
    // in another row.
    setSortingEnabled(false);
    setStyleSheet(tableStyleSheet());
    horizontalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar { min-height: 20px; }"));
    verticalScrollBar()->setStyleSheet(QStringLiteral("QScrollBar { min-width:  20px; }"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt emits this signal only under the policy Qt::CustomContextMenu, which is not set here: a
    // subclass or the owner turns it on, as u_DatabaseTable does.
    connect(this, &QWidget::customContextMenuRequested, this, &u_CustomTableWidget::processContextMenu);
    connect(this, &QTableWidget::cellChanged, this, &u_CustomTableWidget::customTableWidgetCellChanged);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { makeWidgetCellsInView(); });
    // Parked rows are keyed by row index, so they must follow each insertion and removal,
    // whichever method causes it. Inserting 2 rows at 5 moves the key 5 to 7 and leaves 4 alone.
    connect(model(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { shiftPendingRows(first, last - first + 1); });
    // Removing rows 2 to 4 drops the keys 2, 3 and 4, then moves the keys from 5 on by 2 - 4 - 1 =
    // -3, so 5 becomes 2. Dropping comes first, or the moved keys would collide with those of the
    // removed rows.
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        for (int r = first; r <= last; ++r)
            pendingWidgetRows.remove(r);
        shiftPendingRows(last + 1, first - last - 1);
    });
}

QString u_CustomTableWidget::tableStyleSheet()
{
    return QStringLiteral("QTableWidget:focus, QTableWidget:hover { border:4px solid red }"
                          "QTableWidget { border: 4px double #ccc; border-radius: 8px; border-right: 4px solid #ddd; "
                          "border-left: 4px solid #ddd }"
                          "QTableWidget::item:selected { background-color: #5b84fe; color: white; }"
                          "QTableWidget::item:focus { background-color: #1e3d98; color: white; }"
                          "QTableWidget::item::selected, QTableWidget QLineEdit { font: bold 14pt \"Noto Sans\"; }");
}

QColor u_CustomTableWidget::rowColour(int row)
{
    return QColor(row % 2 ? QStringLiteral("#f6f6f6") : QStringLiteral("#ffffff"));
}

// The returned item has no owner until setItem gives it to the table. Its flags follow `editable`
// at this moment; a later setEditable does not reach items already made.
QTableWidgetItem* u_CustomTableWidget::createItem(const QString& text, const QColor& background) const
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    item->setData(Qt::DisplayRole, text);
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (editable)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    item->setFont(bodyFont());
    item->setBackground(background);
    return item;
}

void u_CustomTableWidget::styleHeaderItem(QTableWidgetItem* item) const
{
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    item->setFont(QFont(kBodyFamily, 16, 75, false));
    item->setBackground(QColor(255, 230, 153));
}

// Drops all items and parked rows, then puts the widget columns in front of the given headers. The
// resulting column count is the size each row list must have: one widget column and four headers
// make rows of five texts.
void u_CustomTableWidget::setColumnHeaders(const QStringList& headers)
{
    clear();
    pendingWidgetRows.clear();
    const QStringList labels = customWidgetColumns + headers;
    setColumnCount(labels.size());
    setHorizontalHeaderLabels(labels);
    for (int i = 0; i < columnCount(); ++i) {
        if (QTableWidgetItem* item = horizontalHeaderItem(i))
            styleHeaderItem(item);
    }
}

// Expects rowTexts to hold one text for each column, which the callers check. The first
// customCount texts are only placeholders: those columns get no item, so item() returns null for
// them and the other methods have to test for it.
void u_CustomTableWidget::fillRow(int r, const QStringList& rowTexts, bool widgetsNow)
{
    const QColor colour = rowColour(r);
    const int customCount = customWidgetColumns.size();
    for (int i = customCount; i < columnCount(); ++i)
        setItem(r, i, createItem(rowTexts.at(i), colour));
    if (customCount == 0)
        return;
    if (widgetsNow)
        makeWidgetCells(r, rowTexts);
    else
        pendingWidgetRows.insert(r, rowTexts);
}

// Puts an empty scroll area into each leading cell and lets the owner fill it. The owner receives
// the texts without the placeholders, so index 0 of rowData is the first text column.
void u_CustomTableWidget::makeWidgetCells(int r, const QStringList& rowTexts)
{
    const int customCount = customWidgetColumns.size();
    for (int i = 0; i < customCount && i < columnCount(); ++i) {
        auto* area = new QScrollArea(this);
        area->setObjectName(QStringLiteral("cellWidget"));
        // The table takes ownership of the area here, before the owner is asked, so the slot finds
        // it already in its cell.
        setCellWidget(r, i, area);
        emit getCustomColumnWidget(customWidgetColumns.at(i), r, rowTexts.mid(customCount), area);
    }
}

void u_CustomTableWidget::makeWidgetCellsInView()
{
    if (pendingWidgetRows.isEmpty() || rowCount() == 0)
        return;
    // rowAt gives -1 where no row lies. Three rows of 30 pixels in a viewport of 400 make
    // rowAt(399) return -1, and the last row, 2, is taken instead.
    int first = rowAt(0);
    int last = rowAt(viewport()->height() - 1);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = rowCount() - 1;
    for (int r = first; r <= last && !pendingWidgetRows.isEmpty(); ++r) {
        const auto it = pendingWidgetRows.find(r);
        if (it == pendingWidgetRows.end())
            continue;
        // The texts are copied and the entry removed before the owner is asked: its slot may cause
        // a scroll or a resize that comes back here, which must neither make the same cells twice
        // nor leave an iterator in use.
        const QStringList texts = it.value();
        pendingWidgetRows.erase(it);
        makeWidgetCells(r, texts);
    }
}

// Moves the keys from `first` on by `count`, which is negative after a removal. A new hash is
// built because moving keys in place could overwrite an entry not yet visited.
void u_CustomTableWidget::shiftPendingRows(int first, int count)
{
    if (pendingWidgetRows.isEmpty() || count == 0)
        return;
    QHash<int, QStringList> shifted;
    for (auto it = pendingWidgetRows.constBegin(); it != pendingWidgetRows.constEnd(); ++it)
        shifted.insert(it.key() >= first ? it.key() + count : it.key(), it.value());
    pendingWidgetRows = shifted;
}

// Appends one row and makes its widget cells at once. A list of the wrong size is ignored without
// a message.
void u_CustomTableWidget::addRow(const QStringList& rowTexts)
{
    if (rowTexts.size() != columnCount())
        return;
    filling = true;
    const int r = rowCount();
    // The qualified call is needed: the two-argument insertRow of this class hides the base
    // method.
    QTableWidget::insertRow(r);
    fillRow(r, rowTexts);
    filling = false;
    if (scrollToNewRow && columnCount() > 0) {
        scrollToLastRow();
        setCurrentCell(r, 0);
    }
}

void u_CustomTableWidget::setRows(const QVector<QStringList>& rows)
{
    // Points into the caller's vector rather than copying the texts, so `rows` must stay unchanged
    // until the call ends.
    QVector<const QStringList*> kept;
    kept.reserve(rows.size());
    for (const QStringList& row : rows) {
        if (row.size() == columnCount())
            kept.append(&row);
    }
    // One row count and no painting while filling: inserting rows one at a
    // time lays the whole table out again for each.
    const bool repaint = updatesEnabled();
    // Updates are switched back on only if they were on at entry, so a caller that had switched
    // them off keeps control of the repaint.
    if (repaint)
        setUpdatesEnabled(false);
    filling = true;
    clearContents();
    pendingWidgetRows.clear();
    setRowCount(kept.size());
    // Widget cells cost far more than texts: a screenful of rows at once,
    // the rest as they come into view.
    const int screenful = qMax(viewport()->height(), height()) / qMax(1, verticalHeader()->defaultSectionSize()) + 1;
    // With a height of 400 and sections of 30 pixels, screenful is 400 / 30 + 1 = 14: rows 0 to 13
    // get their widgets now, the others are parked.
    for (int r = 0; r < kept.size(); ++r)
        fillRow(r, *kept.at(r), r < screenful);
    filling = false;
    if (repaint)
        setUpdatesEnabled(true);
    // The view may stand further down than the first screenful, so rows in sight that were parked
    // are served now.
    makeWidgetCellsInView();
    if (scrollToNewRow && rowCount() > 0 && columnCount() > 0) {
        scrollToLastRow();
        setCurrentCell(rowCount() - 1, 0);
    }
}

// Writes a text into the leading columns too and asks for no widgets, unlike addRow. Rows below
// keep the background they were made with, so the alternation is not renewed.
void u_CustomTableWidget::insertRow(int index, const QStringList& rowTexts)
{
    if (index < 0 || rowTexts.size() != columnCount())
        return;
    filling = true;
    QTableWidget::insertRow(index);
    const QColor colour = rowColour(index);
    for (int i = 0; i < columnCount(); ++i)
        setItem(index, i, createItem(rowTexts.at(i), colour));
    filling = false;
}

// Gives one text per column, so the result has the size setRowData expects. A cell without an
// item, such as a widget cell, counts as an empty text; a row out of range gives an empty list.
QStringList u_CustomTableWidget::getRowData(int row) const
{
    QStringList texts;
    if (row < 0 || row >= rowCount())
        return texts;
    for (int i = 0; i < columnCount(); ++i) {
        const QTableWidgetItem* cell = item(row, i);
        texts.append(cell ? cell->data(Qt::DisplayRole).toString() : QString());
    }
    return texts;
}

// Changes texts only, so fonts, colours and flags stay. The list must cover the leading columns as
// well, though their texts are skipped where the cell has no item.
void u_CustomTableWidget::setRowData(int row, const QStringList& texts)
{
    if (row < 0 || row >= rowCount() || texts.size() != columnCount())
        return;
    filling = true;
    for (int i = 0; i < columnCount(); ++i) {
        if (QTableWidgetItem* cell = item(row, i))
            cell->setData(Qt::DisplayRole, texts.at(i));
    }
    filling = false;
}

void u_CustomTableWidget::setCellText(int row, int column, const QString& text)
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return;
    filling = true;
    if (QTableWidgetItem* cell = item(row, column))
        cell->setData(Qt::DisplayRole, text);
    filling = false;
}

// Setting the row count to 0 raises rowsRemoved, whose handler also empties the parked rows.
void u_CustomTableWidget::clearRows()
{
    clearContents();
    setRowCount(0);
}

void u_CustomTableWidget::clearTable()
{
    clear();
    setRowCount(0);
    setColumnCount(0);
}

void u_CustomTableWidget::removeRow(int row)
{
    QTableWidget::removeRow(row);
}

// Governs three things: the ways to start an edit, the flags of items made from now on, and the
// Delete key. Call it before filling the table if its cells are to be editable.
void u_CustomTableWidget::setEditable(bool on)
{
    editable = on;
    setEditTriggers(on ? (QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed)
                       : QAbstractItemView::NoEditTriggers);
}

void u_CustomTableWidget::setColumnWidth(int column, int width)
{
    if (columnCount() > 0 && column >= 0 && column < columnCount())
        horizontalHeader()->resizeSection(column, width);
}

// Sets the width of every column with this header text, whereas setColumnBackgroundByName stops at
// the first match.
void u_CustomTableWidget::setColumnWidthByName(const QString& headerText, int width)
{
    for (int i = 0; i < columnCount(); ++i) {
        const QTableWidgetItem* header = horizontalHeaderItem(i);
        if (header && header->text() == headerText)
            horizontalHeader()->resizeSection(i, width);
    }
}

// Replaces the flags as a whole: leaving out Qt::ItemIsEditable makes the row read-only even on an
// editable table.
void u_CustomTableWidget::setRowStyle(int row, const QFont& font, const QColor& textColour, int alignment,
                                      int itemFlags)
{
    if (row < 0 || row >= rowCount())
        return;
    for (int i = 0; i < columnCount(); ++i) {
        if (QTableWidgetItem* cell = item(row, i)) {
            cell->setFont(font);
            cell->setForeground(textColour);
            cell->setTextAlignment(alignment);
            cell->setFlags(Qt::ItemFlags(itemFlags));
        }
    }
}

void u_CustomTableWidget::setRowBackground(int row, const QColor& colour)
{
    if (row < 0 || row >= rowCount())
        return;
    for (int i = 0; i < columnCount(); ++i) {
        if (QTableWidgetItem* cell = item(row, i))
            cell->setBackground(colour);
    }
}

// Colours the items present now; rows filled later start again with the colour from rowColour.
void u_CustomTableWidget::setColumnBackground(int column, const QColor& colour)
{
    if (column < 0 || column >= columnCount())
        return;
    for (int r = 0; r < rowCount(); ++r) {
        if (QTableWidgetItem* cell = item(r, column))
            cell->setBackground(colour);
    }
}

void u_CustomTableWidget::setColumnBackgroundByName(const QString& headerText, const QColor& colour)
{
    for (int i = 0; i < columnCount(); ++i) {
        const QTableWidgetItem* header = horizontalHeaderItem(i);
        if (header && header->text() == headerText) {
            setColumnBackground(i, colour);
            return;
        }
    }
}

void u_CustomTableWidget::setCellBackground(int row, int column, const QColor& colour)
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return;
    if (QTableWidgetItem* cell = item(row, column))
        cell->setBackground(colour);
}

void u_CustomTableWidget::setColumnAlignment(int column, int alignment)
{
    if (column < 0 || column >= columnCount())
        return;
    for (int r = 0; r < rowCount(); ++r) {
        if (QTableWidgetItem* cell = item(r, column))
            cell->setTextAlignment(alignment);
    }
}

void u_CustomTableWidget::setHeaderStyle(const QString& fontFamily, const QColor& textColour, int pointSize,
                                         int weight)
{
    for (int i = 0; i < columnCount(); ++i) {
        if (QTableWidgetItem* header = horizontalHeaderItem(i)) {
            header->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            header->setFont(QFont(fontFamily, pointSize, weight, false));
            header->setForeground(textColour);
        }
    }
}

void u_CustomTableWidget::setHeaderBackground(const QColor& colour)
{
    for (int i = 0; i < columnCount(); ++i) {
        if (QTableWidgetItem* header = horizontalHeaderItem(i))
            header->setBackground(colour);
    }
}

void u_CustomTableWidget::setRowHeadersVisible(bool visible)
{
    verticalHeader()->setVisible(visible);
}

void u_CustomTableWidget::setScrollToNewRow(bool on)
{
    scrollToNewRow = on;
}

// The scroll bar is moved to its end in any case, which also serves a table with one column or
// with widgets in column 1, where there is no item to scroll to.
void u_CustomTableWidget::scrollToLastRow()
{
    if (rowCount() > 0 && columnCount() > 1) {
        if (QTableWidgetItem* cell = item(rowCount() - 1, 1))
            scrollToItem(cell);
    }
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

// A hidden column 0 is passed over in favour of column 1. A widget cell has no item to select, so
// there the current cell is set instead.
void u_CustomTableWidget::selectOnlyRow(int row)
{
    clearSelection();
    const int column = isColumnHidden(0) ? 1 : 0;
    if (QTableWidgetItem* cell = item(row, column))
        cell->setSelected(true);
    else
        setCurrentCell(row, column, QItemSelectionModel::ClearAndSelect);
}

void u_CustomTableWidget::keyPressEvent(QKeyEvent* event)
{
    // Delete removes one row per press, that of the first selected item, even if several are
    // selected. The key is consumed even when nothing is selected.
    if (event->key() == Qt::Key_Delete && editable) {
        const QList<QTableWidgetItem*> selected = selectedItems();
        if (!selected.isEmpty())
            QTableWidget::removeRow(selected.first()->row());
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void u_CustomTableWidget::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    makeWidgetCellsInView();
}

void u_CustomTableWidget::showEvent(QShowEvent* event)
{
    QTableWidget::showEvent(event);
    makeWidgetCellsInView();
}

void u_CustomTableWidget::processContextMenu(QPoint point)
{
    QVector<QStringList> groups;
    QMap<QString, QStringList> subMenus;
    // The slots fill the two containers through references, so they must be connected directly:
    // the lists are read as soon as emit returns. Leaving `groups` empty means no menu.
    emit getContextMenu(groups, subMenus);
    if (groups.isEmpty())
        return;

    // One menu at a time; it deletes itself once closed.
    const QList<QMenu*> previous = findChildren<QMenu*>(QStringLiteral("customTableContextMenu"),
                                                        Qt::FindDirectChildrenOnly);
    for (QMenu* old : previous)
        old->deleteLater();

    // popup() returns at once and the choice comes later, so the actions below capture the texts
    // by value. Submenus are children of this menu and go with it.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("customTableContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QStringList& group : groups) {
        for (const QString& entry : group) {
            if (subMenus.contains(entry)) {
                auto* sub = new QMenu(entry, menu);
                for (const QString& text : subMenus.value(entry)) {
                    QAction* action = sub->addAction(text);
                    action->setShortcut(QKeySequence());
                    connect(action, &QAction::triggered, this,
                            [this, entry, text] { emit contextMenuSelected(entry + kGroupSeparator + text); });
                }
                QAction* subAction = menu->addMenu(sub);
                subAction->setShortcut(QKeySequence());
            } else {
                QAction* action = menu->addAction(entry);
                action->setShortcut(QKeySequence());
                connect(action, &QAction::triggered, this, [this, entry] { emit contextMenuSelected(entry); });
            }
        }
        menu->addSeparator();
    }
    QPoint global = mapToGlobal(point);
    global.setY(static_cast<int>(global.y() + 0.75 * menu->height()));
    menu->popup(global);
}

// Passes on changes on an editable table only, and not while `filling` is up, so the owner is not
// told of texts that addRow, setRows, setRowData or setCellText write.
void u_CustomTableWidget::customTableWidgetCellChanged(int row, int column)
{
    if (editable && !filling)
        emit onCustomTableWidgetCellChanged(row, column);
}
