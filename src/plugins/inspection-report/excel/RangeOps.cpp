/*
 * Carries out the formatting, addressing and clipboard steps for cells and ranges, working on a
 * plain XlObject handle. Formatting goes through child handles for font, interior or border, whose
 * write() changes the cells. Select, copy and paste go straight to the document, which holds the
 * selection and the clipboard between calls, so moving a cell is a fixed sequence of cut, select
 * and paste. A null range is accepted throughout and leads to an empty result or no action.
 */
#include "RangeOps.h"

#include "ExcelCell.h"
#include "ExcelLog.h"
#include "XlsxDocument.h"

namespace tarnwick {

QString RangeOps::address(XlObject* range)
{
    return range ? range->read(QStringLiteral("Address")).toString() : QString();
}

// The font handle is a child of the range handle and lives as long as that does. An empty QVariant
// means there is no live range or the property is unknown.
QVariant RangeOps::font(XlObject* range, const char* property)
{
    if (!range)
        return QVariant();
    XlObject* f = range->sub(XlObject::Font);
    return f->isNull() ? QVariant() : f->read(QLatin1String(property));
}

void RangeOps::setFont(XlObject* range, const char* property, const QVariant& value)
{
    if (!range)
        return;
    XlObject* f = range->sub(XlObject::Font);
    if (!f->isNull())
        f->write(QLatin1String(property), value);
}

void RangeOps::setAlignment(XlObject* range, const char* property, int value)
{
    if (range)
        range->write(QLatin1String(property), value);
}

// Gives the range a solid fill, with the colour as an Excel number that has red in its lowest
// byte. The result reports that the interior could be reached; the results of the single writes
// are not looked at.
bool RangeOps::fill(XlObject* range, const char* signature, int color)
{
    if (!range)
        return false;
    XlObject* interior = range->sub(XlObject::Interior);
    if (interior->isNull()) {
        excelDebug(signature, "Failed to reference Interior object of cell with address ") << address(range);
        return false;
    }
    // The colour write already builds a solid fill, and Pattern 1 keeps it solid with the same
    // colour. The two tint properties are accepted by writeInterior() without changing the fill.
    interior->write(QStringLiteral("Color"), color);
    interior->write(QStringLiteral("Pattern"), 1);
    interior->write(QStringLiteral("TintAndShade"), 0);
    interior->write(QStringLiteral("PatternTintAndShade"), 0);
    interior->deleteLater();
    return true;
}

// A colour name that cannot be resolved ends here with false and no log line, unlike in
// fontColor().
bool RangeOps::fill(XlObject* range, const char* signature, const QString& colorName)
{
    int red = -1, green = -1, blue = -1;
    if (!ExcelCell::getRGBComp(colorName, red, green, blue))
        return false;
    return fill(range, signature, ExcelCell::toExcelColor(red, green, blue));
}

bool RangeOps::fontColor(XlObject* range, const char* signature, int color)
{
    if (!range)
        return false;
    XlObject* f = range->sub(XlObject::Font);
    if (f->isNull()) {
        excelDebug(signature, "Failed to reference font object of cell");
        return false;
    }
    f->write(QStringLiteral("Color"), color);
    f->deleteLater();
    return true;
}

bool RangeOps::fontColor(XlObject* range, const char* signature, const QString& colorName)
{
    int red = -1, green = -1, blue = -1;
    if (!ExcelCell::getRGBComp(colorName, red, green, blue)) {
        excelDebug(signature, "Failed to determine rgb component of color ") << colorName;
        return false;
    }
    return fontColor(range, signature, ExcelCell::toExcelColor(red, green, blue));
}

// The index follows the cases in XlObject::writeBorder(): 5 and 6 are diagonals, 7 to 10 the outer
// left, top, bottom and right edges, 11 and 12 the inner vertical and horizontal lines. Other
// values are logged and nothing is drawn.
void RangeOps::setBorder(XlObject* range, const char* signature, int index, int style, int weight)
{
    if (!range)
        return;
    XlObject* border = range->sub(XlObject::Border);
    border->borderIndex = index;
    if (border->isNull() || index < 5 || index > 12) {
        excelDebug(signature, "");
        return;
    }
    // The line style must come before the weight, since a weight on a side without a line draws
    // nothing. On a bare side, style 1 gives thin and weight 4 then makes it thick; the other way
    // round the weight would be lost and the side would end up thin.
    border->write(QStringLiteral("LineStyle"), style);
    border->write(QStringLiteral("Weight"), weight);
}

// Finds a cell by address on the sheet of the given range. An address that cannot be parsed is
// logged, while one that parses but lies outside the sheet's limits gives nullptr without a log
// line here.
XlObject* RangeOps::cellAt(XlObject* range, const char* signature, const QString& address)
{
    if (!range)
        return nullptr;
    XlObject* worksheet = range->sub(XlObject::Worksheet);
    if (worksheet->isNull()) {
        excelDebug(signature, "Failed to reference worksheet of cell");
        return nullptr;
    }
    int row = -1, column = -1;
    parseCellAddress(address, row, column);
    if (row == -1 || column == -1) {
        excelDebug(signature, "Invalid address ") << address;
        return nullptr;
    }
    XlObject* cell = nullptr;
    if (row >= 1 && row <= CellRect::maxRow && column >= 1 && column <= CellRect::maxColumn) {
        cell = worksheet->sub(XlObject::Range);
        cell->rect = CellRect::cell(row, column);
    }
    worksheet->deleteLater();
    return cell;
}

void RangeOps::moveTo(XlObject* range, const char* signature, const char* cellSignature, const QString& address)
{
    // The target is resolved before the cut, so a bad address leaves the clipboard as it was.
    XlObject* target = cellAt(range, cellSignature, address);
    if (!target || target->isNull()) {
        excelDebug(signature, "Failed to reference cell of new address");
        return;
    }
    copy(range, true);
    ExcelCell destination(target);
    // paste() passes on only the sheet and no rectangle, so the destination has to be selected
    // first.
    destination.select();
    destination.paste();
}

void RangeOps::select(XlObject* range)
{
    // The document is called directly here, not through read() or write(), so the isNull() test
    // they would make has to be done by hand. The same holds for copy() and paste().
    if (range && !range->isNull())
        range->document->select(range->sheet, range->rect);
}

void RangeOps::copy(XlObject* range, bool cut)
{
    if (range && !range->isNull())
        range->document->copy(range->sheet, range->rect, cut);
}

void RangeOps::paste(XlObject* range)
{
    if (!range || range->isNull())
        return;
    XlObject* worksheet = range->sub(XlObject::Worksheet);
    if (!worksheet->document->paste(worksheet->sheet))
        qWarning() << "Paste(): nothing to paste";
    worksheet->deleteLater();
}

} // namespace tarnwick
