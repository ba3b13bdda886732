/*
 * Turns addresses, cells and directions into range objects on one sheet, and also walks its
 * shapes, reorders sheets and copies a whole sheet. Most range methods pass through rangeOf, which
 * parses an address and makes a new child of the worksheet object; the caller then sets or joins
 * rectangles on such children. Failures are mostly logged and come back as a null pointer or a
 * wrapper around one, so results need a check before use. makeCopy ties the sheet helpers together
 * and depends on the document's active sheet, selection and clipboard, which it changes.
 */
#include "ExcelWorksheet.h"

#include "ExcelLineChart.h"
#include "ExcelLog.h"
#include "RangeOps.h"
#include "XlsxChart.h"
#include "XlsxDocument.h"

namespace tarnwick {

namespace {

// Covers both ways an object can be missing: no pointer at all, or an object that reports itself
// as null.
bool usable(const XlObject* object)
{
    return object && !object->isNull();
}

} // namespace

ExcelWorksheet::ExcelWorksheet(XlObject* wrapped) : ExcelObject(wrapped)
{
}

QString ExcelWorksheet::getName()
{
    return object ? object->read(QStringLiteral("Name")).toString() : QString();
}

bool ExcelWorksheet::setName(const QString& name)
{
    // An empty name is refused before anything is written. The result tells only that the name was
    // not empty, not that the write was accepted.
    if (name.isEmpty())
        return false;
    if (object)
        object->write(QStringLiteral("Name"), name);
    return true;
}

ExcelCell ExcelWorksheet::find(const QString& text)
{
    XlObject* all = getWorkSheetContentRange(object);
    if (!usable(all))
        return ExcelCell(nullptr);
    // The search rectangle is the full grid, so the whole sheet is searched; an invalid rectangle
    // means that nothing matched.
    const CellRect found = all->sheet->find(all->rect, text);
    if (!found.isValid())
        return ExcelCell(nullptr);
    XlObject* cell = all->sub(XlObject::Range);
    cell->rect = found;
    return ExcelCell(cell);
}

// The base of the address lookups. Each call makes a new child object, so a caller may change the
// returned rectangle without affecting another range. A bad address gives nullptr and a warning, a
// null worksheet gives nullptr silently.
XlObject* ExcelWorksheet::rangeOf(const QString& address)
{
    if (!usable(object))
        return nullptr;
    const CellRect rect = CellRect::fromAddress(address);
    if (!rect.isValid()) {
        qWarning() << "Range(QVariant): invalid address" << address;
        return nullptr;
    }
    XlObject* range = object->sub(XlObject::Range);
    range->rect = rect;
    return range;
}

ExcelCell ExcelWorksheet::getCell(const QString& address)
{
    return ExcelCell(rangeOf(address));
}

XlObject* ExcelWorksheet::cells(int row, int column)
{
    // Rows and columns count from 1, and the two maxima are themselves still allowed.
    if (!usable(object) || row < 1 || row > CellRect::maxRow || column < 1 || column > CellRect::maxColumn)
        return nullptr;
    XlObject* cell = object->sub(XlObject::Range);
    cell->rect = CellRect::cell(row, column);
    return cell;
}

ExcelRange ExcelWorksheet::getRange(const ExcelCell& cell1, const ExcelCell& cell2)
{
    // The cells are looked up again by address, so the block lies on this worksheet even if a cell
    // was taken from another one.
    XlObject* first = rangeOf(const_cast<ExcelCell&>(cell1).getAddress());
    XlObject* second = rangeOf(const_cast<ExcelCell&>(cell2).getAddress());
    if (!usable(first) || !usable(second)) {
        excelDebug("ExcelRange ExcelWorksheet::getRange(const ExcelCell&, const ExcelCell&)",
                   "Failed to reference cell1 and/or cell2");
        return ExcelRange(nullptr);
    }
    XlObject* block = object->sub(XlObject::Range);
    block->rect = first->rect.united(second->rect);
    return ExcelRange(block);
}

ExcelRange ExcelWorksheet::getRange(const QString& address1, const QString& address2)
{
    XlObject* first = rangeOf(address1);
    XlObject* second = rangeOf(address2);
    if (!usable(first) || !usable(second)) {
        excelDebug("ExcelRange ExcelWorksheet::getRange(const QString&, const QString&)",
                   "Failed to reference address1 and/or address2");
        return ExcelRange(nullptr);
    }
    XlObject* block = object->sub(XlObject::Range);
    // The corners may come in either order: D2 and B5 span the same block as B2 and D5, namely
    // B2:D5.
    block->rect = first->rect.united(second->rect);
    return ExcelRange(block);
}

// Here count is a distance and not a length: the result is the start moved by count, with its size
// unchanged. From B2 a count of 3 gives E2 when horizontal and B5 otherwise.
ExcelRange ExcelWorksheet::getRange(const ExcelCell& cell, int32_t count, bool horizontal)
{
    ExcelCell& source = const_cast<ExcelCell&>(cell);
    XlObject* start = rangeOf(source.getAddress());
    if (!usable(start)) {
        excelDebug("ExcelRange ExcelWorksheet::getRange(const ExcelCell&, int32_t, bool)",
                   "Failed to reference cell with address ")
            << source.getAddress();
        return ExcelRange(nullptr);
    }
    const CellRect moved = start->rect.translated(horizontal ? 0 : count, horizontal ? count : 0);
    // The lower and right edges are compared with the grid limits separately, so a block that
    // would stick out of the sheet is refused, not cut off.
    if (!moved.isValid() || moved.bottom > CellRect::maxRow || moved.right > CellRect::maxColumn) {
        qWarning() << "Offset(QVariant, QVariant): outside the sheet";
        return ExcelRange(nullptr);
    }
    XlObject* offset = start->sub(XlObject::Range);
    offset->rect = moved;
    return ExcelRange(offset);
}

ExcelRange ExcelWorksheet::getRange(const QString& address, int32_t count, bool horizontal)
{
    XlObject* start = rangeOf(address);
    if (!usable(start)) {
        excelDebug("ExcelRange ExcelWorksheet::getRange(const QString&, int32_t, bool)", "Failed to reference address ")
            << address;
        return ExcelRange(nullptr);
    }
    // Wrapping the range as a cell lets the overload above do the move and the bounds check. That
    // overload reads the address back from the wrapper.
    ExcelCell cell(start);
    return getRange(cell, count, horizontal);
}

// Makes a temporary shape object for each anchor and hands it to the visitor. The visitor takes
// charge of the object: it has to keep it or call deleteLater, since only null items are released
// here.
void ExcelWorksheet::walkShapes(const char* signature, const std::function<bool(XlObject*)>& visit)
{
    if (!usable(object))
        return;
    XlObject* shapes = object->sub(XlObject::Worksheets);
    const XlsxSheet& sheet = *object->sheet;
    // Excel's Shapes.Count, read again before each step.
    auto shapeIds = [&sheet] {
        QVector<quint64> ids;
        for (quint64 id : sheet.anchorIds())
            if (id != 0)
                ids.append(id);
        return ids;
    };
    // Positions count from 1 and anchors with id 0 take no position: ids 0, 7, 9 give 7 at
    // position 1 and 9 at position 2. As the list is rebuilt for each step, a visitor that removed
    // the current shape would make the next one be passed over.
    for (int i = 1; i <= shapeIds().size(); ++i) {
        const quint64 id = shapeIds().at(i - 1);
        XlObject* item = shapes->sub(XlObject::Shape);
        // The sheet and the anchor id together identify the shape, so both must be set before
        // isNull is asked.
        item->sheet = object->sheet;
        item->anchorId = id;
        if (item->isNull()) {
            excelDebug(signature, "Failed to reference shape object.");
            item->deleteLater();
            continue;
        }
        if (visit(item))
            return;
    }
}

ExcelShape ExcelWorksheet::getImage(const QString& name, bool pictureOnly)
{
    Q_UNUSED(pictureOnly)
    XlObject* match = nullptr;
    walkShapes("ExcelShape ExcelWorksheet::getImage(const QString&, bool)", [&](XlObject* item) {
        if (item->read(QStringLiteral("Name")).toString() == name) {
            // The matching item is not released, because the returned ExcelShape wraps it. With
            // duplicate names the first in drawing order wins.
            match = item;
            return true;
        }
        item->deleteLater();
        return false;
    });
    return ExcelShape(match);
}

QStringList ExcelWorksheet::getPictureNames(bool pictureOnly)
{
    Q_UNUSED(pictureOnly)
    QStringList names;
    walkShapes("QStringList ExcelWorksheet::getPictureNames(bool)", [&](XlObject* item) {
        names << item->read(QStringLiteral("Name")).toString();
        // The name has been copied into the list by now, so the item is no longer needed.
        // Returning false keeps the walk going through all shapes.
        item->deleteLater();
        return false;
    });
    return names;
}

bool ExcelWorksheet::moveWorkSheetBefore(XlObject* worksheet, XlObject* boundary)
{
    if (!usable(worksheet) || !usable(boundary)) {
        excelDebug("bool ExcelWorksheet::moveWorkSheetBefore(QAxObject*, QAxObject*)",
                   "Either worksheet or boundary worksheet is null");
        return false;
    }
    worksheet->document->moveSheetBefore(worksheet->sheet.data(), boundary->sheet.data());
    return true;
}

bool ExcelWorksheet::moveWorkSheetAfter(XlObject* worksheet, XlObject* boundary)
{
    if (!usable(worksheet) || !usable(boundary)) {
        excelDebug("bool ExcelWorksheet::moveWorkSheetAfter(QAxObject*, QAxObject*)",
                   "Either worksheet or boundary worksheet is null");
        return false;
    }
    // The order is reached by moving the boundary in front of the worksheet, so the boundary is
    // the sheet that changes place. With sheets A, B, C, putting A after C gives C, A, B.
    boundary->document->moveSheetBefore(boundary->sheet.data(), worksheet->sheet.data());
    return true;
}

XlObject* ExcelWorksheet::lastSiblingOfWorkSheet(XlObject* worksheet)
{
    XlObject* workbook = worksheet ? worksheet->sub(XlObject::Workbook) : nullptr;
    if (!usable(workbook)) {
        excelDebug("QAxObject* ExcelWorksheet::lastSiblingOfWorkSheet(QAxObject*)", "Failed to reference parent of worksheet.");
        return nullptr;
    }
    XlObject* all = workbook->sub(XlObject::Worksheets);
    XlObject* last = all->sub(XlObject::Worksheet);
    // Sheet positions count from 0 here, so with three sheets the last one is at 2.
    last->sheet = workbook->document->sheet(workbook->document->sheetCount() - 1);
    return last;
}

XlObject* ExcelWorksheet::getWorkSheetContentRange(XlObject* worksheet)
{
    if (!usable(worksheet)) {
        excelDebug("QAxObject* ExcelWorksheet::getWorkSheetContentRange(QAxObject*)", "worksheet is null");
        return nullptr;
    }
    XlObject* all = worksheet->sub(XlObject::Range);
    // This is the whole grid and not just the used cells, so a copy of it keeps every cell at its
    // own address.
    all->rect = {1, 1, CellRect::maxRow, CellRect::maxColumn};
    return all;
}

// Only fills the clipboard. The paste is a separate step, which makeCopy does after choosing the
// target.
bool ExcelWorksheet::copyWorkSheetContents(XlObject* worksheet)
{
    XlObject* all = getWorkSheetContentRange(worksheet);
    if (!usable(all)) {
        excelDebug("bool ExcelWorksheet::copyWorkSheetContents(QAxObject*)", "Failed to reference content range of worksheet");
        return false;
    }
    RangeOps::copy(all, false);
    return true;
}

// Adds a sheet, names it, places it next to this one and fills it through the clipboard. What the
// clipboard and the selection held before is not restored, and the new sheet is left active.
ExcelWorksheet ExcelWorksheet::makeCopy(const QString& name)
{
    const char* signature = "ExcelWorksheet ExcelWorksheet::makeCopy(const QString&)";
    XlObject* workbook = object ? object->sub(XlObject::Workbook) : nullptr;
    if (!usable(workbook)) {
        excelDebug(signature, "Failed to reference parent of worksheet.");
        return ExcelWorksheet(nullptr);
    }
    XlsxDocument& doc = *workbook->document;
    XlObject* added = workbook->sub(XlObject::Worksheet);
    added->sheet = doc.addSheet();
    if (added->isNull()) {
        excelDebug(signature, "Failed to add new worksheet named ") << name;
        return ExcelWorksheet(nullptr);
    }
    // Worksheets.Add puts the new sheet in front of the active one and activates it.
    if (doc.activeSheet())
        doc.moveSheetBefore(added->sheet.data(), doc.activeSheet().data());
    doc.activate(added->sheet.data());
    added->write(QStringLiteral("Name"), name);
    // Must come after the insertion above, which placed the new sheet relative to the active sheet
    // and not to this one.
    moveWorkSheetAfter(added, object);
    if (!copyWorkSheetContents(object)) {
        excelDebug(signature, "Worksheet content copy failed");
        // The new sheet already exists at this point, so it stays in the workbook and is returned
        // without the contents.
        return ExcelWorksheet(added);
    }
    doc.activate(added->sheet.data());
    XlObject* a1 = added->sub(XlObject::Range);
    a1->rect = CellRect::cell(1, 1);
    // The paste below is given only a sheet, so the target cell is chosen by this selection. It
    // has to be A1, as a block of full grid size fits nowhere else.
    RangeOps::select(a1);
    doc.paste(added->sheet);
    return ExcelWorksheet(added);
}

// Joins the given range with the end cell found in one direction. The search starts at the range's
// top left cell, but the whole range is joined: B2:D3 with an end at B9 gives B2:D9. The range
// must lie on this worksheet, because the end is looked up on the range's own sheet while the
// block is put on this one.
XlObject* ExcelWorksheet::fromCellTo(XlObject* cell, int direction)
{
    if (direction != xlDown && direction != xlUp && direction != xlToLeft && direction != xlToRight) {
        excelDebug("QAxObject* ExcelWorksheet::fromCellTo(QAxObject*, int)", "Invalid direction value ") << direction;
        return nullptr;
    }
    if (!usable(cell) || !usable(object))
        return nullptr;
    const CellRect end = cell->sheet->endOf(cell->rect.top, cell->rect.left, direction);
    if (!end.isValid())
        return nullptr;
    XlObject* block = object->sub(XlObject::Range);
    block->sheet = object->sheet;
    block->rect = cell->rect.united(end);
    return block;
}

// Shared body of the eight fromCellToLast methods. The signature and message serve only the log,
// so that an entry names the overload that was called. If the start is good but no end is found,
// the result is a null range without an entry here.
ExcelRange ExcelWorksheet::toEnd(const QString& address, int direction, const char* signature, const char* message)
{
    XlObject* start = rangeOf(address);
    if (!usable(start)) {
        excelDebug(signature, message) << address;
        return ExcelRange(nullptr);
    }
    return ExcelRange(fromCellTo(start, direction));
}

ExcelRange ExcelWorksheet::fromCellToLastDown(const ExcelCell& cell)
{
    return toEnd(const_cast<ExcelCell&>(cell).getAddress(), xlDown,
                 "ExcelRange ExcelWorksheet::fromCellToLastDown(const ExcelCell&)", "Failed to reference range for address ");
}

ExcelRange ExcelWorksheet::fromCellToLastRight(const ExcelCell& cell)
{
    return toEnd(const_cast<ExcelCell&>(cell).getAddress(), xlToRight,
                 "ExcelRange ExcelWorksheet::fromCellToLastRight(const ExcelCell&)", "Failed to reference cell for address ");
}

ExcelRange ExcelWorksheet::fromCellToLastUp(const ExcelCell& cell)
{
    return toEnd(const_cast<ExcelCell&>(cell).getAddress(), xlUp,
                 "ExcelRange ExcelWorksheet::fromCellToLastUp(const ExcelCell&)", "Failed to reference cell for address ");
}

ExcelRange ExcelWorksheet::fromCellToLastLeft(const ExcelCell& cell)
{
    return toEnd(const_cast<ExcelCell&>(cell).getAddress(), xlToLeft,
                 "ExcelRange ExcelWorksheet::fromCellToLastLeft(const ExcelCell&)", "Failed to reference cell for address ");
}

ExcelRange ExcelWorksheet::fromCellToLastDown(const ExcelRange& range)
{
    // A range of several cells is passed with its full address, so its size is kept in the result
    // while its top left cell starts the search.
    return toEnd(range.getAddress(), xlDown, "ExcelRange ExcelWorksheet::fromCellToLastDown(const ExcelRange&)",
                 "Failed to reference range for address ");
}

ExcelRange ExcelWorksheet::fromCellToLastRight(const ExcelRange& range)
{
    return toEnd(range.getAddress(), xlToRight, "ExcelRange ExcelWorksheet::fromCellToLastRight(const ExcelRange&)",
                 "Failed to reference cell for address ");
}

ExcelRange ExcelWorksheet::fromCellToLastUp(const ExcelRange& range)
{
    return toEnd(range.getAddress(), xlUp, "ExcelRange ExcelWorksheet::fromCellToLastUp(const ExcelRange&)",
                 "Failed to reference cell for address ");
}

ExcelRange ExcelWorksheet::fromCellToLastLeft(const ExcelRange& range)
{
    return toEnd(range.getAddress(), xlToLeft, "ExcelRange ExcelWorksheet::fromCellToLastLeft(const ExcelRange&)",
                 "Failed to reference cell for address ");
}

} // namespace tarnwick
