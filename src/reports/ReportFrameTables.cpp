/*
 * Builds the widgets that carry table texts, works out how much room they need and hands them to a
 * ReportTablePainter made for each call. drawTitledTable ties these together: it measures first,
 * turns the page if needed, then draws and moves y.
 */
#include "reports/ReportFrame.h"

#include "reports/ReportFonts.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableWidget>
#include <QTableWidgetItem>

std::unique_ptr<QTableWidget> ReportFrame::createTable(const QStringList& headers)
{
    auto table = std::make_unique<QTableWidget>();
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    return table;
}

// The item has no parent, so the caller owns it until a table takes it. ReportTablePainter reads
// only the text and picks font and fill itself.
QTableWidgetItem* ReportFrame::createTableItem(const QString& text, const QColor& background, const QFont& font)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setFont(font);
    item->setBackground(background);
    return item;
}

int ReportFrame::tableHeight(const QTableWidget* table, const QFont& font) const
{
    if (!table)
        return 0;
    const QFont used = font == QFont() ? ReportFonts::calibri(9) : font;
    // The height is cut to whole pixels before multiplying, as in ReportTablePainter::rowHeight: a
    // font height of 38.4 gives 70 per row, and five rows plus the header take 420.
    return static_cast<int>(QFontMetricsF(used, dev).height() + 32) * (table->rowCount() + 1);
}

int ReportFrame::drawTable(const QTableWidget* table, int x, int atY)
{
    return ReportTablePainter(painter, dev, phaseColors, policy.tableStyle).drawTable(table, x, atY);
}

int ReportFrame::drawResultTable(const QTableWidget* table, int x, int atY, int firstRow, int rowCount)
{
    return ReportTablePainter(painter, dev, phaseColors, policy.tableStyle)
        .drawResultTable(table, x, atY, width(), firstRow, rowCount);
}

void ReportFrame::drawTitledTable(const QTableWidget* table, const QString& title)
{
    if (!table)
        return;
    const QFont font = ReportFonts::calibriUnderlined(13);
    const double titleHeight = lineHeight(font);
    // Only going past the limit breaks the page: a sum of exactly 2988 still fits. The table is
    // not split, so a break moves title and table together.
    if (static_cast<int>(2 * titleHeight + tableHeight(table)) + y > PageLimit)
        startNewPage();
    if (!title.isEmpty() || policy.drawEmptyTableTitle) {
        drawText(0, y, title, font);
        y += 16;
    }
    drawTable(table, 0, static_cast<int>(y));
    y += tableHeight(table) + 80;
}
