/*
 * Formats, searches, merges, clears and copies a block of cells. Formatting, selection and
 * clipboard calls are passed to RangeOps with the wrapped object, while searching, merging and
 * clearing work directly on the object's sheet and rect, and those edits are followed by
 * document->touch(). Found cells and merge areas come back in new wrappers, which are null when
 * there is nothing to return. iterate() parses the range's address, fetches the cells through the
 * worksheet and hands them to a callback one at a time.
 */
#include "ExcelRange.h"

#include "ExcelLog.h"
#include "ExcelWorksheet.h"
#include "RangeOps.h"
#include "XlsxDocument.h"

namespace tarnwick {

namespace {

// Tests both the pointer and the object's own null state; needed before reaching into rect, sheet
// or document.
bool usable(const XlObject* object)
{
    return object && !object->isNull();
}

} // namespace

ExcelRange::ExcelRange(XlObject* wrapped) : ExcelObject(wrapped)
{
}

QString ExcelRange::getAddress() const
{
    return RangeOps::address(object);
}

ExcelRange& ExcelRange::setFont(const QString& name)
{
    RangeOps::setFont(object, "Name", name);
    return *this;
}

QString ExcelRange::getFont()
{
    return RangeOps::font(object, "Name").toString();
}

ExcelRange& ExcelRange::setFontSize(int size)
{
    RangeOps::setFont(object, "Size", size);
    return *this;
}

int ExcelRange::getFontSize()
{
    return RangeOps::font(object, "Size").toInt();
}

ExcelRange& ExcelRange::setBold(bool bold)
{
    RangeOps::setFont(object, "Bold", bold);
    return *this;
}

bool ExcelRange::isBold()
{
    return RangeOps::font(object, "Bold").toBool();
}

ExcelRange& ExcelRange::setItalic(bool italic)
{
    RangeOps::setFont(object, "Italic", italic);
    return *this;
}

bool ExcelRange::isItalic()
{
    return RangeOps::font(object, "Italic").toBool();
}

ExcelRange& ExcelRange::setUnderline(bool underline)
{
    // 2 turns the underline on and -4142 turns it off; isUnderlined() tests for the same -4142.
    RangeOps::setFont(object, "Underline", underline ? 2 : -4142);
    return *this;
}

bool ExcelRange::isUnderlined()
{
    const QVariant v = RangeOps::font(object, "Underline");
    // An invalid value counts as not underlined; without that test its toInt() would give 0, which
    // differs from -4142 and would read as underlined.
    return v.isValid() && v.toInt() != -4142;
}

ExcelRange& ExcelRange::vAlignTop()
{
    RangeOps::setAlignment(object, "VerticalAlignment", -4160);
    return *this;
}

ExcelRange& ExcelRange::vAlignCenter()
{
    RangeOps::setAlignment(object, "VerticalAlignment", -4108);
    return *this;
}

ExcelRange& ExcelRange::vAlignBottom()
{
    RangeOps::setAlignment(object, "VerticalAlignment", -4107);
    return *this;
}

ExcelRange& ExcelRange::hAlignLeft()
{
    RangeOps::setAlignment(object, "HorizontalAlignment", -4131);
    return *this;
}

ExcelRange& ExcelRange::hAlignCenter()
{
    RangeOps::setAlignment(object, "HorizontalAlignment", -4108);
    return *this;
}

ExcelRange& ExcelRange::hAlignRight()
{
    RangeOps::setAlignment(object, "HorizontalAlignment", -4152);
    return *this;
}

ExcelRange& ExcelRange::fillCell(const QString& colorName)
{
    RangeOps::fill(object, "ExcelRange& ExcelRange::fillCell(const QString&)", colorName);
    return *this;
}

ExcelRange& ExcelRange::setFontColor(const QString& colorName)
{
    RangeOps::fontColor(object, "ExcelRange& ExcelRange::setFontColor(const QString&)", colorName);
    return *this;
}

void ExcelRange::setBorder(const XlBordersIndex& index, const XlLineStyle& style, const XlBorderWeight& weight)
{
    RangeOps::setBorder(object, "void ExcelRange::setBorder(const XlBordersIndex&, const XlLineStyle&, const XlBorderWeight&)",
                        index, style, weight);
}

ExcelRange& ExcelRange::setBottomBorderThin(const XlLineStyle& style)
{
    setBorder(xlEdgeBottom, style, xlThin);
    return *this;
}

ExcelRange& ExcelRange::setBottomBorderThick(const XlLineStyle& style)
{
    setBorder(xlEdgeBottom, style, xlThick);
    return *this;
}

ExcelRange& ExcelRange::setTopBorderThin(const XlLineStyle& style)
{
    setBorder(xlEdgeTop, style, xlThin);
    return *this;
}

ExcelRange& ExcelRange::setTopBorderThick(const XlLineStyle& style)
{
    setBorder(xlEdgeTop, style, xlThick);
    return *this;
}

ExcelRange& ExcelRange::setLeftBorderThin(const XlLineStyle& style)
{
    setBorder(xlEdgeLeft, style, xlThin);
    return *this;
}

ExcelRange& ExcelRange::setLeftBorderThick(const XlLineStyle& style)
{
    setBorder(xlEdgeLeft, style, xlThick);
    return *this;
}

ExcelRange& ExcelRange::setRightBorderThin(const XlLineStyle& style)
{
    setBorder(xlEdgeRight, style, xlThin);
    return *this;
}

ExcelRange& ExcelRange::setRightBorderThick(const XlLineStyle& style)
{
    setBorder(xlEdgeRight, style, xlThick);
    return *this;
}

ExcelRange& ExcelRange::clearBorders()
{
    // Runs over indexes 5 to 12, so the diagonals and inside lines are covered too. The weight is
    // there because setBorder() takes one.
    for (int i = xlDiagonalDown; i <= xlInsideHorizontal; ++i)
        setBorder(XlBordersIndex(i), xlLineStyleNone, xlThin);
    return *this;
}

ExcelRange& ExcelRange::setAllBordersThin(const XlLineStyle& style)
{
    for (int i = xlDiagonalDown; i <= xlInsideHorizontal; ++i)
        setBorder(XlBordersIndex(i), style, xlThin);
    return *this;
}

ExcelRange& ExcelRange::setAllBordersThick(const XlLineStyle& style)
{
    for (int i = xlDiagonalDown; i <= xlInsideHorizontal; ++i)
        setBorder(XlBordersIndex(i), style, xlThick);
    return *this;
}

// Returns a bare object with no wrapper, so nothing here schedules its deletion.
XlObject* ExcelRange::getCell(const QString& address)
{
    return RangeOps::cellAt(object, "QAxObject* ExcelRange::getCell(const QString&)", address);
}

void ExcelRange::moveTo(const QString& address)
{
    RangeOps::moveTo(object, "void ExcelRange::moveTo(const QString&)", "QAxObject* ExcelRange::getCell(const QString&)", address);
}

int ExcelRange::columnCount()
{
    return usable(object) ? object->rect.columnCount() : 0;
}

int ExcelRange::rowCount()
{
    return usable(object) ? object->rect.rowCount() : 0;
}

// An unusable range and a search without a match both give a null cell, so callers test isNull().
ExcelCell ExcelRange::find(const QString& what)
{
    if (!usable(object))
        return ExcelCell(nullptr);
    const CellRect found = object->sheet->find(object->rect, what);
    if (!found.isValid())
        return ExcelCell(nullptr);
    // The match gets an object of its own; changing object->rect instead would move this range,
    // and its copies, onto the found cell.
    XlObject* cell = object->sub(XlObject::Range);
    cell->rect = found;
    return ExcelCell(cell);
}

bool ExcelRange::isMerged()
{
    return usable(object) && object->read(QStringLiteral("MergeCells")).toBool();
}

// The result is true even when the range is unusable.
bool ExcelRange::unMerge()
{
    if (usable(object)) {
        object->sheet->unmerge(object->rect);
        object->document->touch();
    }
    return true;
}

ExcelRange ExcelRange::getMergeArea()
{
    if (!isMerged())
        return ExcelRange(nullptr);
    XlObject* area = object->sub(XlObject::Range);
    // The top-left cell picks the area: a rect that starts in C11 asks for the merge area of C11.
    area->rect = object->sheet->mergeAreaOf(object->rect.top, object->rect.left);
    return ExcelRange(area);
}

void ExcelRange::clearContents()
{
    if (!usable(object))
        return;
    object->sheet->clearContents(object->rect);
    object->document->touch();
}

void ExcelRange::clearFormats()
{
    if (!usable(object))
        return;
    object->sheet->clearFormats(object->rect);
    object->document->touch();
}

void ExcelRange::clear()
{
    if (!usable(object))
        return;
    object->sheet->clear(object->rect);
    object->document->touch();
}

void ExcelRange::select()
{
    RangeOps::select(object);
}

void ExcelRange::copy()
{
    RangeOps::copy(object, false);
}

void ExcelRange::cut()
{
    RangeOps::copy(object, true);
}

// The order matters: the source goes on the clipboard first, then the destination is selected,
// then paste() runs. The selection is therefore changed as a side effect.
void ExcelRange::copyTo(ExcelCell& destination)
{
    copy();
    destination.select();
    destination.paste();
}

void ExcelRange::cutTo(ExcelCell& destination)
{
    cut();
    destination.select();
    destination.paste();
}

// Splits an address such as C11:E12 at the colon and gives C11. An address with no colon is logged
// and gives a null string.
QString ExcelRange::getTopLeftAddres() const
{
    const QStringList corners = getAddress().split(QLatin1Char(':'));
    if (corners.size() < 2) {
        excelDebug("QString ExcelRange::getTopLeftAddres() const", "Cell address malformed: ") << getAddress();
        return QString();
    }
    return corners.at(0);
}

QString ExcelRange::getBottomRightAddress() const
{
    const QStringList corners = getAddress().split(QLatin1Char(':'));
    if (corners.size() < 2) {
        excelDebug("QString ExcelRange::getBottomRightAddress() const", "Cell address malformed: ") << getAddress();
        return QString();
    }
    return corners.at(1);
}

// Alerts are switched off for the merge and then put back to the value read at the start, so a
// caller that had turned them off keeps them off.
void ExcelRange::merge(bool across, bool center)
{
    if (!usable(object))
        return;
    XlObject* application = getApplication();
    const bool alerts = application->read(QStringLiteral("DisplayAlerts")).toBool();
    application->deleteLater();
    application = getApplication();
    application->write(QStringLiteral("DisplayAlerts"), false);
    application->deleteLater();
    // These writes come before the merge, so MergeCells = false does not undo it; -4108 centres
    // the text horizontally. Without center none of these properties is written.
    if (center)
        setProperties({{QStringLiteral("AddIndent"), false},
                       {QStringLiteral("HorizontalAlignment"), -4108},
                       {QStringLiteral("IndentLevel"), 0},
                       {QStringLiteral("MergeCells"), false},
                       {QStringLiteral("Orientation"), 0},
                       {QStringLiteral("ReadingOrder"), -5002},
                       {QStringLiteral("ShrinkToFit"), false},
                       {QStringLiteral("VerticalAlignment"), -4107},
                       {QStringLiteral("WrapText"), false}});
    object->sheet->merge(object->rect, across);
    object->document->touch();
    application = getApplication();
    application->write(QStringLiteral("DisplayAlerts"), alerts);
    application->deleteLater();
}

void ExcelRange::merge()
{
    merge(false, false);
}

// In Excel, merging across joins the cells of each row separately, so the rows stay apart.
void ExcelRange::mergeAcross()
{
    merge(true, false);
}

void ExcelRange::mergeAndCenter()
{
    merge(false, true);
}

ExcelWorksheet ExcelRange::getWorksheet()
{
    return ExcelWorksheet(object ? object->sub(XlObject::Worksheet) : nullptr);
}

// Calls the handler row by row, left to right, with positions counted from 1 within the range. A
// limit below 1 or above the range's size means the full size: with 3 rows, mostRows 0 or 5 gives
// 3, and mostRows 2 gives 2.
void ExcelRange::iterate(RangeCellHandler handler, int mostRows, int mostColumns)
{
    int top = -1, left = -1;
    parseCellAddress(getTopLeftAddres(), top, left);
    if (top == -1 || left == -1) {
        excelDebug("void ExcelRange::iterate(RangeCellHandler, int, int)",
                   "Failed to determine row and column of top-left cell in range with address ")
            << getTopLeftAddres();
        return;
    }
    const int columns = mostColumns > columnCount() || mostColumns < 1 ? columnCount() : mostColumns;
    const int rows = mostRows < 1 || mostRows > rowCount() ? rowCount() : mostRows;
    if (rows < 1 || !handler)
        return;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
            XlObject* cellObject = nullptr;
            {
                // The block ends the worksheet wrapper before the handler runs. Its object is only
                // queued for deletion, so a large range piles up objects until control returns to
                // the event loop.
                ExcelWorksheet worksheet = getWorksheet();
                // Turns the position in the range into one on the sheet: for C11:E12, r = 2 and c
                // = 3 give row 11 + 2 - 1 = 12 and column 3 + 3 - 1 = 5, which is E12.
                cellObject = worksheet.cells(top + r - 1, left + c - 1);
            }
            // Holds the cell object for this pass only; a copy kept by the handler shares an
            // object that is queued for deletion when the pass ends.
            ExcelCell cell(cellObject);
            handler(r, c, cell);
        }
}

} // namespace tarnwick
