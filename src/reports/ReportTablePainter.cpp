/*
 * Paints the texts of a QTableWidget as a grid, in a plain form (drawTable) and a result form that
 * can be squeezed to a width and limited to a range of rows (drawResultTable). Both measure the
 * texts with the device's font metrics, paint column by column and return the height used. Fills
 * are chosen from the cell or header text, not from the item's own colours. Both leave the painter
 * with a default pen and no brush, and need a table that is not null.
 */
#include "reports/ReportTablePainter.h"

#include "reports/ReportFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTableWidget>

#include <algorithm>

namespace {

// Asks the model rather than the header item, so a section without an item of its own yields its
// default number, such as "1".
QString headerText(const QTableWidget* table, int section, Qt::Orientation orientation)
{
    return table->model()->headerData(section, orientation, Qt::DisplayRole).toString();
}

QString cellText(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

// Lets drawTable tell default row numbers from real row titles: "12" counts as a number, "Total"
// and an empty text do not.
bool isBase10Integer(const QString& text)
{
    bool ok = false;
    text.toLongLong(&ok, 10);
    return ok;
}

}

ReportTablePainter::ReportTablePainter(QPainter& painter, QPaintDevice* device,
                                       const QVector<QColor>& phaseColors, Style style)
    : painter(painter)
    , device(device)
    , phaseColors(phaseColors)
    , style(style)
{
    // Pads this object's own copy, so headerFill and cellFill can index 0 to 2 however few colours
    // were passed.
    while (this->phaseColors.size() < 3)
        this->phaseColors.append(QColor(Qt::black));
}

QFont ReportTablePainter::tableFont()
{
    return ReportFonts::calibri(9);
}

int ReportTablePainter::rowHeight(QPaintDevice* device)
{
    return static_cast<int>(QFontMetricsF(tableFont(), device).height() + 32);
}

QColor ReportTablePainter::headerFill(const QString& text) const
{
    // In this style only phase A is coloured; B and C headings turn grey like the others.
    if (style.fixedRedPhaseA) {
        const bool phaseA = text == QLatin1String("Phase A") || text == QLatin1String("CT #1")
            || text == QLatin1String("CT Phase A");
        return QColor(phaseA ? QStringLiteral("#E10027") : QStringLiteral("#CFCFCF"));
    }
    if (text == QLatin1String("Phase A") || text == QLatin1String("CT #1") || text == QLatin1String("CT Phase A"))
        return phaseColors[0];
    if (text == QLatin1String("Phase B") || text == QLatin1String("CT #2") || text == QLatin1String("CT Phase B"))
        return phaseColors[1];
    if (text == QLatin1String("Phase C") || text == QLatin1String("CT #3") || text == QLatin1String("CT Phase C"))
        return phaseColors[2];
    return QColor(QStringLiteral("#CFCFCF"));
}

// An invalid colour means no fill. The fixed-red tests come first because they must win over the
// phase colours below.
QColor ReportTablePainter::cellFill(const QString& text) const
{
    if (style.fixedRedPhaseA && (text == QLatin1String("B") || text == QLatin1String("C")))
        return QColor();
    if (style.fixedRedPhaseA && text == QLatin1String("A"))
        return QColor(QStringLiteral("#E10027"));
    if (text == QLatin1String("A"))
        return phaseColors[0];
    if (text == QLatin1String("B"))
        return phaseColors[1];
    if (text == QLatin1String("C"))
        return phaseColors[2];
    if (text == QLatin1String("PASS"))
        return QColor(QStringLiteral("#1CEE11"));
    if (text == QLatin1String("FAIL"))
        return QColor(QStringLiteral("#E10027"));
    const QLatin1String invalid("Invalid");
    // With invalidWhenContained a text like "Invalid range" is yellow too; otherwise only the
    // exact word is. Case matters in both.
    if (style.invalidWhenContained ? text.contains(invalid) : text == invalid)
        return QColor(QStringLiteral("#FFDC00"));
    return QColor();
}

int ReportTablePainter::drawTable(const QTableWidget* table, int x, int y) const
{
    const QFont font = tableFont();
    const QFontMetricsF fm(font, device);
    const int rowH = rowHeight(device);
    const int columns = table->columnCount();
    const int rows = table->rowCount();

    QStringList headers;
    for (int c = 0; c < columns; ++c)
        headers.append(headerText(table, c, Qt::Horizontal));
    const bool showHeader = style.alwaysShowHeaderRow
        || std::any_of(headers.cbegin(), headers.cend(), [](const QString& t) { return !t.isEmpty(); });
    const int headerH = showHeader ? rowH : 0;

    // The empty first entry is the corner cell beside the header row. It keeps the lists in step:
    // table row r is entry r + 1 and lands at the same height as its cells.
    QStringList rowHeaders;
    if (showHeader)
        rowHeaders.append(QString());
    for (int r = 0; r < rows; ++r)
        rowHeaders.append(headerText(table, r, Qt::Vertical));
    // Plain row numbers do not earn a column. One real title is enough to show it, and then the
    // numbered rows show their numbers as well.
    const bool showRowHeaders = std::any_of(rowHeaders.cbegin(), rowHeaders.cend(), [](const QString& t) {
        return !t.isEmpty() && !isBase10Integer(t);
    });

    painter.setFont(font);
    int colX = x;
    int height = 0;
    if (showRowHeaders) {
        // The first column's title sets a minimum width; the test for columns guards the access to
        // headers[0].
        double widest = columns > 0 ? fm.horizontalAdvance(headers[0]) + 32 : 0.0;
        for (const QString& t : rowHeaders)
            widest = std::max(widest, fm.horizontalAdvance(t) + 32);
        const int width = static_cast<int>(widest);
        painter.setPen(QPen());
        painter.setBrush(QColor(QStringLiteral("#CFCFCF")));
        for (int k = 0; k < rowHeaders.size(); ++k) {
            const QRect cell(x, y + k * rowH, width, rowH);
            painter.drawRect(cell);
            painter.drawText(cell, Qt::AlignCenter, rowHeaders[k]);
        }
        colX += width;
        height = rowHeaders.size() * rowH;
    }

    for (int c = 0; c < columns; ++c) {
        double widest = fm.horizontalAdvance(headers[c]) + 32;
        for (int r = 0; r < rows; ++r)
            widest = std::max(widest, fm.horizontalAdvance(cellText(table, r, c)) + 32);
        const int width = static_cast<int>(widest);

        painter.setFont(font);
        painter.setPen(QPen());
        painter.setBrush(headerFill(headers[c]));
        if (showHeader) {
            const QRect cell(colX, y, width, rowH);
            painter.drawRect(cell);
            painter.drawText(cell, Qt::AlignCenter, headers[c]);
        }
        painter.setBrush(Qt::NoBrush);
        for (int r = 0; r < rows; ++r) {
            const QString text = cellText(table, r, c);
            const QColor fill = cellFill(text);
            // The brush is set for every cell, since otherwise a cell without a fill would keep
            // the colour of the one above it.
            painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush());
            const QRect cell(colX, y + headerH + r * rowH, width, rowH);
            painter.drawRect(cell);
            painter.drawText(cell, Qt::AlignCenter, text);
        }
        colX += width;
        // Set inside the loop, so a table with no columns and no row titles returns 0.
        height = headerH + rows * rowH;
    }

    painter.setPen(QPen());
    painter.setBrush(Qt::NoBrush);
    return height;
}

int ReportTablePainter::resultTitleHeight(QPaintDevice* device)
{
    return static_cast<int>(QFontMetricsF(tableFont(), device).height() + 72);
}

int ReportTablePainter::resultRowHeight(QPaintDevice* device)
{
    return static_cast<int>(QFontMetricsF(tableFont(), device).height() + 40);
}

int ReportTablePainter::drawResultTable(const QTableWidget* table, int x, int y, int maxWidth,
                                        int firstRow, int rowCount) const
{
    const QFont font = tableFont();
    const QFontMetricsF fm(font, device);
    const double h = fm.height();
    const int columns = table->columnCount();
    const int rows = table->rowCount();
    // Out-of-range requests are cut to the table: of 10 rows, firstRow 8 with rowCount 5 paints
    // rows 8 and 9. A firstRow past the end paints just the titles.
    const int from = std::clamp(firstRow, 0, rows);
    const int to = rowCount < 0 ? rows : std::min(rows, from + rowCount);

    QVector<double> widths;
    double sum = 0.0;
    for (int c = 0; c < columns; ++c) {
        // The title as one line: its line feed counts as a blank.
        QString title = headerText(table, c, Qt::Horizontal);
        title.replace(QLatin1Char('\n'), QLatin1Char(' '));
        double widest = fm.horizontalAdvance(title);
        // All rows are measured, not only those to be painted, so parts of one table drawn by
        // separate calls get equal column widths.
        for (int r = 0; r < rows; ++r)
            widest = std::max(widest, fm.horizontalAdvance(cellText(table, r, c)));
        widths.append(widest + 48);
        sum += widest + 48;
    }
    // Columns shrink in proportion and are never stretched: a sum of 3000 against a maxWidth of
    // 2400 scales by 0.8, so a column of 500 becomes 400.
    if (sum > maxWidth && sum > 0) {
        const double scale = maxWidth / sum;
        for (double& w : widths)
            w *= scale;
    }

    const double titleH = h + 72;
    const double rowH = h + 40;
    painter.setFont(font);
    int cx = x;
    for (int c = 0; c < columns; ++c) {
        const int w = static_cast<int>(widths[c]);
        painter.setPen(QPen());
        painter.setBrush(QColor(QStringLiteral("#CFCFCF")));
        const QRectF title(cx, y, w, titleH);
        painter.drawRect(title);
        // Painted with its line feed intact and with word wrap, so a title can still break over
        // lines in a narrowed column.
        painter.drawText(title, Qt::AlignCenter | Qt::TextWordWrap, headerText(table, c, Qt::Horizontal));
        for (int r = from; r < to; ++r) {
            const QString text = cellText(table, r, c);
            // Starts empty for each cell, so no colour carries over. Only these exact upper-case
            // words are coloured; phase letters and the style play no part here.
            QBrush fill;
            if (text == QLatin1String("PASS"))
                fill = QColor(QStringLiteral("#1CEE11"));
            else if (text == QLatin1String("FAIL"))
                fill = QColor(QStringLiteral("#E10027"));
            else if (text == QLatin1String("INVALID"))
                fill = QColor(QStringLiteral("#FFDC00"));
            painter.setBrush(fill);
            // Counting from `from` places the first painted row right under the titles, whichever
            // row it is.
            const QRectF cell(cx, y + titleH + (r - from) * rowH, w, rowH);
            painter.drawRect(cell);
            painter.drawText(cell, Qt::AlignCenter, text);
        }
        cx += w;
    }
    painter.setPen(QPen());
    painter.setBrush(Qt::NoBrush);
    // Fractions are kept while painting and cut once here: with h 38.4, ten rows take 110.4 + 784
    // and return 894.
    return static_cast<int>(titleH + (to - from) * rowH);
}
