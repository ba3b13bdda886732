/*
 * Declares the wrapper for one sheet, which gives out cells, ranges, shapes and charts as further
 * wrappers. Methods that return XlObject pointers work one level lower and give nullptr on
 * failure, while the others wrap that null in their return type. The sheet moving and copying
 * helpers act on the objects passed to them and not on this worksheet.
 */
#pragma once

#include "ExcelCell.h"
#include "ExcelObject.h"
#include "ExcelRange.h"
#include "ExcelShape.h"

#include <QStringList>

namespace tarnwick {

// Only declared here, so code that calls createLineChart or getChart needs the full definition
// from ExcelLineChart.h.
class ExcelLineChart;

// One worksheet of the open workbook.
class ExcelWorksheet : public ExcelObject
{
public:
    explicit ExcelWorksheet(XlObject* object);

    QString getName();
    bool setName(const QString& name);
    ExcelCell find(const QString& text);
    ExcelCell getCell(const QString& address);
    // Excel's Cells(row, column): a new child object, null outside the sheet.
    XlObject* cells(int row, int column);
    ExcelRange getRange(const ExcelCell& cell1, const ExcelCell& cell2);
    ExcelRange getRange(const QString& address1, const QString& address2);
    // Gives the cell count steps to the right or down, not a block of count cells.
    ExcelRange getRange(const ExcelCell& cell, int32_t count, bool horizontal);
    ExcelRange getRange(const QString& address, int32_t count, bool horizontal);
    ExcelShape getImage(const QString& name, bool pictureOnly);
    QStringList getPictureNames(bool pictureOnly);

    bool moveWorkSheetBefore(XlObject* worksheet, XlObject* boundary);
    bool moveWorkSheetAfter(XlObject* worksheet, XlObject* boundary);
    XlObject* lastSiblingOfWorkSheet(XlObject* worksheet);
    XlObject* getWorkSheetContentRange(XlObject* worksheet);
    bool copyWorkSheetContents(XlObject* worksheet);
    // Changes the active sheet, the selection and the clipboard on the way.
    ExcelWorksheet makeCopy(const QString& name);

    XlObject* fromCellTo(XlObject* cell, int direction);
    ExcelRange fromCellToLastDown(const ExcelCell& cell);
    ExcelRange fromCellToLastRight(const ExcelCell& cell);
    ExcelRange fromCellToLastUp(const ExcelCell& cell);
    ExcelRange fromCellToLastLeft(const ExcelCell& cell);
    ExcelRange fromCellToLastDown(const ExcelRange& range);
    ExcelRange fromCellToLastRight(const ExcelRange& range);
    ExcelRange fromCellToLastUp(const ExcelRange& range);
    ExcelRange fromCellToLastLeft(const ExcelRange& range);

    // Width and height are in points; if either is below 1, both are replaced by the default size.
    ExcelLineChart createLineChart(const QString& title, const ExcelCell& topLeft, int width, int height);
    ExcelLineChart getChart(const QString& name);

private:
    // Gives a new object for each call, or nullptr for a null worksheet or a bad address.
    XlObject* rangeOf(const QString& address);
    ExcelRange toEnd(const QString& address, int direction, const char* signature, const char* message);
    // Walks the shapes in drawing order; stops when the visitor returns true.
    void walkShapes(const char* signature, const std::function<bool(XlObject*)>& visit);
};

} // namespace tarnwick
