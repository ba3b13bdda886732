#pragma once

#include "reports/ReportOptions.h"
#include "reports/ReportTablePainter.h"

#include <QDateTime>
#include <QFont>
#include <QPainter>
#include <QString>
#include <QVector>

#include <memory>

class QImage;
class QTableWidget;
class QTableWidgetItem;
class MetrologyResult;
class SiteScanChanResult;
class ReportPageTarget;
class Service;

// The page frame every report creator paints with: the page target and its
// painter, the cursor y, page numbers, the header with the user's logo, the
// footer, the page-break rule at 2988 and the table and phasor drawing.
// Coordinates are device pixels at 300 dpi from the top-left corner of the
// printable area; text positions are baseline points.
class ReportFrame
{
public:
    static constexpr int PageLimit = 2988;

    // What differs between the creators that use the frame.
    struct Policy
    {
        QString title;                    // report title on page 1
        bool titleBold = false;
        bool resetPenAfterHeader = true;
        bool drawEmptyTableTitle = false; // drawTitledTable with an empty title
        // Footer measured with fractional metrics, positions cut to whole pixels.
        bool fractionalFooterMetrics = false;
        // Transformer reports: the built-in logo at the top right on every
        // page, the user's logo (if any) at the top left, a 440 advance.
        bool builtInLogoTopRight = false;
        ReportTablePainter::Style tableStyle;
    };

    // Paints on `target` when given (not owned), else on a PDF file at the
    // options' output path. Page 1 is open once this returns.
    ReportFrame(const ReportOptions& options, const Policy& policy, ReportPageTarget* target = nullptr);
    ~ReportFrame();

    ReportFrame(const ReportFrame&) = delete;
    ReportFrame& operator=(const ReportFrame&) = delete;

    // Painting began; false when the file could not be opened.
    bool isActive() const { return painter.isActive(); }
    // Ends the painter (completing the file); false when painting never
    // began, a page could not be started or the end failed.
    bool finish();
    // True while nothing has failed (after finish: the file is complete).
    bool ok() const { return errorText.isEmpty(); }
    QString errorString() const { return errorText; }

    // Printable width and height of the device.
    int width() const;
    int height() const;
    QPaintDevice* device() const { return dev; }
    // The page target's output file name.
    QString outputFileName() const;

    void drawHeader();
    void drawPageFooter(int number);
    void startNewPage();
    // startNewPage when y + h passes the page-break limit.
    void newPageIfNeeded(double h);

    // Line height of a font on the device (not rounded).
    double lineHeight(const QFont& font) const;
    double textWidth(const QFont& font, const QString& text) const;
    // A text with its baseline start at (x, trunc(y)).
    void drawText(double x, double y, const QString& text, const QFont& font);

    // trunc(Calibri 9 (or `font`) height + 32) x (rows + 1); 0 without a table.
    int tableHeight(const QTableWidget* table, const QFont& font = QFont()) const;
    int drawTable(const QTableWidget* table, int x, int y);
    int drawResultTable(const QTableWidget* table, int x, int y, int firstRow = 0, int rowCount = -1);
    // Underlined Calibri 13 title and the table at the left margin; y moves
    // below the table + 80.
    void drawTitledTable(const QTableWidget* table, const QString& title);
    // Label in Calibri 12, the value in bold right after it.
    void drawLabelValue(const QPoint& at, const QString& label, const QString& value);

    // The 960-pixel phasor diagram of one measurement, top-left (x, y).
    void drawPhasorDiagram(const MetrologyResult& metrology, const Service& service, int x);
    // The same diagram of a site scan's channels (entry n: channel n; the
    // voltages from entries 0-2, the currents from entries 6-8), its left
    // edge at x + half the device width. The rotation text only for nine
    // entries; a missing entry draws no phasor.
    void drawChannelPhasorDiagram(const QVector<SiteScanChanResult>& channels, const Service& service, int x);

    void resetPenAndBrush();

    // Table holders: never shown, they only carry texts.
    static std::unique_ptr<QTableWidget> createTable(const QStringList& headers);
    static QTableWidgetItem* createTableItem(const QString& text, const QColor& background,
                                             const QFont& font);
    // "MMM-dd-yyyy h:mm AP" in local time; empty for an invalid time.
    static QString formatDateTime(const QDateTime& when);
    static QImage applyTransparency(const QImage& image, double opacity);
    // Height of the built-in logo (541).
    static int builtInLogoHeight();

    double y = 0.0;
    // y right below the header of the current page.
    double pageTop = 0.0;
    int pageNumber = 1;
    QVector<QColor> phaseColors;
    const ReportOptions options;
    QPainter painter;

private:
    void fail(const QString& text);
    void drawDiagramFrame(int x, double top);
    void drawPhasor(int cx, int cy, int x, double y, double angle, double length, const QColor& color,
                    Qt::PenStyle style);

    Policy policy;
    std::unique_ptr<ReportPageTarget> ownTarget;
    ReportPageTarget* target = nullptr;
    QPaintDevice* dev = nullptr;
    QString errorText;
    bool finished = false;
};
