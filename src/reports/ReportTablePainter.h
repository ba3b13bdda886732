#pragma once

#include <QColor>
#include <QFont>
#include <QVector>

class QPainter;
class QPaintDevice;
class QTableWidget;

// Paints the texts of a QTableWidget as a grid of ruled cells in Calibri 9.
// Sizes come from the font metrics of the texts on the paint device; the
// widget's own geometry, fonts and colours are not used.
class ReportTablePainter
{
public:
    struct Style
    {
        // Draw the header row even when every header text is empty.
        bool alwaysShowHeaderRow = false;
        // Fill a cell "Invalid" when its text contains "Invalid" rather
        // than only when it is exactly that.
        bool invalidWhenContained = false;
        // Transformer reports: "#E10027" for the phase A headers and "A"
        // cells, no phase colour for B and C.
        bool fixedRedPhaseA = false;
    };

    ReportTablePainter(QPainter& painter, QPaintDevice* device, const QVector<QColor>& phaseColors,
                       Style style);

    // The grid with its top-left corner at (x, y); returns the height of the
    // last column drawn (or of the row-header column when there are no
    // columns).
    int drawTable(const QTableWidget* table, int x, int y) const;

    // The result-table form: a grey title row h + 72 high (titles centred
    // and word-wrapped), then rows h + 40 high filled by "PASS", "FAIL" and
    // "INVALID". Columns are as wide as their widest text + 48, narrowed in
    // proportion when together wider than maxWidth. Draws the rows
    // [firstRow, firstRow + rowCount) under the title row; rowCount -1 means
    // all rows from firstRow. Returns the painted height.
    int drawResultTable(const QTableWidget* table, int x, int y, int maxWidth, int firstRow = 0,
                        int rowCount = -1) const;

    // Heights of the result-table form.
    static int resultTitleHeight(QPaintDevice* device);
    static int resultRowHeight(QPaintDevice* device);

    // The Calibri 9 line height + 32, whole pixels.
    static int rowHeight(QPaintDevice* device);
    static QFont tableFont();

private:
    QColor cellFill(const QString& text) const;
    QColor headerFill(const QString& text) const;

    QPainter& painter;
    QPaintDevice* device;
    QVector<QColor> phaseColors;
    Style style;
};
