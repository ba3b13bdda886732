#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QMap>
#include <QRect>
#include <QStringList>
#include <QTableWidget>
#include <QVector>

#include <cstdint>

class QKeyEvent;
class QTableWidgetItem;

// The table every record table is built on: one look, rows added and read as
// lists of texts, optional leading columns whose cells hold a widget the
// owner fills, a context menu the owner supplies, and row removal with the
// Delete key when editable.
class u_CustomTableWidget : public QTableWidget
{
    Q_OBJECT

public:
    u_CustomTableWidget(QRect geometry, QWidget* parent);

    // Leading columns whose cells hold an owner-built widget; set before
    // setColumnHeaders.
    QStringList customWidgetColumns;

    void setColumnHeaders(const QStringList& headers);
    void addRow(const QStringList& rowTexts);
    // Replaces every body row in one step; rows of the wrong size are left out.
    // The owner is asked for the widget cells of the rows in view (at least
    // a screenful from the top); the others when they scroll into view.
    void setRows(const QVector<QStringList>& rows);
    void insertRow(int index, const QStringList& rowTexts);
    QStringList getRowData(int row) const;
    void setRowData(int row, const QStringList& texts);
    void setCellText(int row, int column, const QString& text);
    void clearRows();
    void clearTable();
    void removeRow(int row);
    void setEditable(bool editable);
    bool isEditable() const { return editable; }
    void setColumnWidth(int column, int width);
    void setColumnWidthByName(const QString& headerText, int width);
    void setRowStyle(int row, const QFont& font, const QColor& textColour, int alignment, int itemFlags);
    void setRowBackground(int row, const QColor& colour);
    void setColumnBackground(int column, const QColor& colour);
    void setColumnBackgroundByName(const QString& headerText, const QColor& colour);
    void setCellBackground(int row, int column, const QColor& colour);
    void setColumnAlignment(int column, int alignment);
    void setHeaderStyle(const QString& fontFamily, const QColor& textColour, int pointSize, int weight);
    void setHeaderBackground(const QColor& colour);
    void setRowHeadersVisible(bool visible);
    void setScrollToNewRow(bool on);
    void scrollToLastRow();
    void selectOnlyRow(int row);

    static QString tableStyleSheet();
    // Body rows alternate by their index when made.
    static QColor rowColour(int row);

signals:
    void getContextMenu(QVector<QStringList>& menuToDisplay, QMap<QString, QStringList>& subMenus);
    void contextMenuSelected(QString menuItem);
    void onCustomTableWidgetCellChanged(int row, int column);
    void getCustomColumnWidget(QString colName, int row, QStringList rowData, QWidget* cellWidget);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void processContextMenu(QPoint point);
    void customTableWidgetCellChanged(int row, int column);

private:
    QTableWidgetItem* createItem(const QString& text, const QColor& background) const;
    void fillRow(int row, const QStringList& rowTexts, bool widgetsNow = true);
    void makeWidgetCells(int row, const QStringList& rowTexts);
    // Makes the pending widget cells of the rows in view.
    void makeWidgetCellsInView();
    void shiftPendingRows(int first, int count);
    void styleHeaderItem(QTableWidgetItem* item) const;

    bool scrollToNewRow = false;
    bool editable = false;
    bool filling = false;
    // Rows whose widget cells are not made yet, with their texts.
    QHash<int, QStringList> pendingWidgetRows;
};
