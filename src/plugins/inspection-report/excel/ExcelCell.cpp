/*
 * Gives one cell of a workbook a typed interface over the wrapped automation object. Values,
 * formulas and positions are read and written on that object directly, behind a null check, while
 * fonts, fills, borders and clipboard work are handed to RangeOps. Most setters return the cell
 * itself so that calls can be chained. Colours given as components pass through toExcelColor,
 * which puts them in the byte order used here.
 */
#include "ExcelCell.h"

#include "ExcelLog.h"
#include "RangeOps.h"

#include <QColor>
#include <cmath>

namespace tarnwick {

// Splits an address such as "AB12" at its first digit. On unusable text row and column keep their
// old values, so the caller should set them beforehand. The letters are expected as plain capitals
// without dollar signs.
void parseCellAddress(const QString& address, int& row, int& column)
{
    if (address.isEmpty())
        return;
    int digit = 0;
    while (digit < address.size() && !address.at(digit).isDigit())
        ++digit;
    if (digit == address.size() || digit == 0)
        return;
    // Anything after the digits makes toInt return 0, so "A1:B2" is refused here.
    const int parsedRow = address.mid(digit).toInt();
    if (parsedRow <= 0)
        return;
    const QString letters = address.left(digit);
    const int n = letters.size();
    double sum = 0;
    for (int k = 0; k < n; ++k) {
        // Capital A has code 65, so subtracting 64 gives 1. "AB" adds 1 * 26 and then 2 * 1, which
        // makes 28.
        sum += (letters.at(k).unicode() - 64) * std::pow(26.0, n - 1 - k);
        sum = std::trunc(sum);
    }
    row = parsedRow;
    column = int(sum);
}

ExcelCell::ExcelCell(XlObject* wrapped) : ExcelObject(wrapped)
{
}

QString ExcelCell::getAddress()
{
    return RangeOps::address(object);
}

// Without a wrapped object the call does nothing and still returns the cell, so a chain carries
// on.
ExcelCell& ExcelCell::setValue(const QString& value)
{
    if (object)
        object->write(QStringLiteral("Value"), value);
    return *this;
}

// An empty text can mean an empty cell or no wrapped object.
QString ExcelCell::getValue()
{
    return object ? object->read(QStringLiteral("Value")).toString() : QString();
}

ExcelCell& ExcelCell::setFormula(const QString& formula)
{
    if (object)
        object->write(QStringLiteral("Formula"), formula);
    return *this;
}

QString ExcelCell::getFormula()
{
    return object ? object->read(QStringLiteral("Formula")).toString() : QString();
}

ExcelCell& ExcelCell::setFont(const QString& name)
{
    RangeOps::setFont(object, "Name", name);
    return *this;
}

QString ExcelCell::getFont()
{
    return RangeOps::font(object, "Name").toString();
}

ExcelCell& ExcelCell::setFontSize(int size)
{
    RangeOps::setFont(object, "Size", size);
    return *this;
}

// Gives 0 when the font property yields nothing that converts to a number.
int ExcelCell::getFontSize()
{
    return RangeOps::font(object, "Size").toInt();
}

ExcelCell& ExcelCell::setBold(bool bold)
{
    RangeOps::setFont(object, "Bold", bold);
    return *this;
}

bool ExcelCell::isBold()
{
    return RangeOps::font(object, "Bold").toBool();
}

ExcelCell& ExcelCell::setItalic(bool italic)
{
    RangeOps::setFont(object, "Italic", italic);
    return *this;
}

bool ExcelCell::isItalic()
{
    return RangeOps::font(object, "Italic").toBool();
}

// The value written for "off" must be the one isUnderlined compares with.
ExcelCell& ExcelCell::setUnderline(bool underline)
{
    RangeOps::setFont(object, "Underline", underline ? 2 : -4142);
    return *this;
}

bool ExcelCell::isUnderlined()
{
    const QVariant v = RangeOps::font(object, "Underline");
    // Any style other than the "off" value counts as underlined, not just the one that
    // setUnderline writes. An invalid variant counts as not underlined.
    return v.isValid() && v.toInt() != -4142;
}

ExcelCell& ExcelCell::vAlignTop()
{
    RangeOps::setAlignment(object, "VerticalAlignment", -4160);
    return *this;
}

ExcelCell& ExcelCell::vAlignCenter()
{
    RangeOps::setAlignment(object, "VerticalAlignment", -4108);
    return *this;
}

ExcelCell& ExcelCell::vAlignBottom()
{
    RangeOps::setAlignment(object, "VerticalAlignment", -4107);
    return *this;
}

ExcelCell& ExcelCell::hAlignLeft()
{
    RangeOps::setAlignment(object, "HorizontalAlignment", -4131);
    return *this;
}

ExcelCell& ExcelCell::hAlignCenter()
{
    RangeOps::setAlignment(object, "HorizontalAlignment", -4108);
    return *this;
}

ExcelCell& ExcelCell::hAlignRight()
{
    RangeOps::setAlignment(object, "HorizontalAlignment", -4152);
    return *this;
}

// The result is a whole number, so a fractional position loses its fraction. 0 is also returned
// without a wrapped object.
int ExcelCell::getLeft()
{
    return object ? object->read(QStringLiteral("Left")).toInt() : 0;
}

int ExcelCell::getTop()
{
    return object ? object->read(QStringLiteral("Top")).toInt() : 0;
}

void ExcelCell::select()
{
    RangeOps::select(object);
}

// The flag given to RangeOps::copy is the only difference between copy and cut.
void ExcelCell::copy()
{
    RangeOps::copy(object, false);
}

void ExcelCell::cut()
{
    RangeOps::copy(object, true);
}

void ExcelCell::paste()
{
    RangeOps::paste(object);
}

// The destination is selected before the paste and stays selected afterwards, so the call changes
// the user's selection as well as the cell.
void ExcelCell::copyTo(ExcelCell& destination)
{
    copy();
    destination.select();
    destination.paste();
}

void ExcelCell::cutTo(ExcelCell& destination)
{
    cut();
    destination.select();
    destination.paste();
}

// The mirror of copyTo: here this cell receives the content and ends up selected.
void ExcelCell::copyFrom(ExcelCell& source)
{
    source.copy();
    select();
    paste();
}

void ExcelCell::moveTo(const QString& address)
{
    RangeOps::moveTo(object, "void ExcelCell::moveTo(const QString&)", "QAxObject* ExcelCell::getCell(const QString&)", address);
}

XlObject* ExcelCell::getCell(const QString& address)
{
    return RangeOps::cellAt(object, "QAxObject* ExcelCell::getCell(const QString&)", address);
}

ExcelCell& ExcelCell::fillCell(const QString& colorName)
{
    RangeOps::fill(object, "ExcelCell& ExcelCell::fillCell(const QString&)", colorName);
    return *this;
}

// A component outside 0 to 255 makes toExcelColor return -1, and that value is what RangeOps::fill
// receives.
ExcelCell& ExcelCell::fillCell(const int& red, const int& green, const int& blue)
{
    RangeOps::fill(object, "ExcelCell& ExcelCell::fillCell(const int&, const int&, const int&)", toExcelColor(red, green, blue));
    return *this;
}

ExcelCell& ExcelCell::setFontColor(const QString& colorName)
{
    RangeOps::fontColor(object, "ExcelCell& ExcelCell::setFontColor(const QString&)", colorName);
    return *this;
}

ExcelCell& ExcelCell::setFontColor(const int& red, const int& green, const int& blue)
{
    RangeOps::fontColor(object, "ExcelCell& ExcelCell::setFontColor(const int&, const int&, const int&)",
                        toExcelColor(red, green, blue));
    return *this;
}

// The thin and thick helpers below all come through here and differ only in edge and weight.
void ExcelCell::setBorder(const XlBordersIndex& index, const XlLineStyle& style, const XlBorderWeight& weight)
{
    RangeOps::setBorder(object, "void ExcelCell::setBorder(const XlBordersIndex&, const XlLineStyle&, const XlBorderWeight&)",
                        index, style, weight);
}

ExcelCell& ExcelCell::setBottomBorderThin(const XlLineStyle& style)
{
    setBorder(xlEdgeBottom, style, xlThin);
    return *this;
}

ExcelCell& ExcelCell::setBottomBorderThick(const XlLineStyle& style)
{
    setBorder(xlEdgeBottom, style, xlThick);
    return *this;
}

ExcelCell& ExcelCell::setTopBorderThin(const XlLineStyle& style)
{
    setBorder(xlEdgeTop, style, xlThin);
    return *this;
}

ExcelCell& ExcelCell::setTopBorderThick(const XlLineStyle& style)
{
    setBorder(xlEdgeTop, style, xlThick);
    return *this;
}

ExcelCell& ExcelCell::setLeftBorderThin(const XlLineStyle& style)
{
    setBorder(xlEdgeLeft, style, xlThin);
    return *this;
}

ExcelCell& ExcelCell::setLeftBorderThick(const XlLineStyle& style)
{
    setBorder(xlEdgeLeft, style, xlThick);
    return *this;
}

ExcelCell& ExcelCell::setRightBorderThin(const XlLineStyle& style)
{
    setBorder(xlEdgeRight, style, xlThin);
    return *this;
}

ExcelCell& ExcelCell::setRightBorderThick(const XlLineStyle& style)
{
    setBorder(xlEdgeRight, style, xlThick);
    return *this;
}

ExcelCell& ExcelCell::clearBorders()
{
    // Walks the border indexes as numbers, which relies on the enumerators from xlDiagonalDown to
    // xlInsideHorizontal following one another. The weight is passed only because setBorder
    // requires one.
    for (int i = xlDiagonalDown; i <= xlInsideHorizontal; ++i)
        setBorder(XlBordersIndex(i), xlLineStyleNone, xlThin);
    return *this;
}

// Includes the inside borders as well as the edges. Without diagonals, existing diagonal lines are
// left as they are and not removed.
ExcelCell& ExcelCell::setAllBordersThin(const XlLineStyle& style, bool withDiagonals)
{
    for (int i = xlDiagonalDown; i <= xlInsideHorizontal; ++i)
        if (withDiagonals || i > xlDiagonalUp)
            setBorder(XlBordersIndex(i), style, xlThin);
    return *this;
}

ExcelCell& ExcelCell::setAllBordersThick(const XlLineStyle& style, bool withDiagonals)
{
    for (int i = xlDiagonalDown; i <= xlInsideHorizontal; ++i)
        if (withDiagonals || i > xlDiagonalUp)
            setBorder(XlBordersIndex(i), style, xlThick);
    return *this;
}

// Accepts whatever QColor can name, such as "red" or "#FFC7CE". For an invalid name it logs,
// returns false and leaves the three outputs untouched.
bool ExcelCell::getRGBComp(const QString& colorName, int& red, int& green, int& blue)
{
    if (!QColor::isValidColor(colorName)) {
        excelDebug("static bool ExcelCell::getRGBComp(const QString&, int&, int&, int&)", "Invalid color value ") << colorName;
        return false;
    }
    QColor color;
    color.setNamedColor(colorName);
    red = color.red();
    green = color.green();
    blue = color.blue();
    return true;
}

// Packs the colour with blue in the highest byte and red in the lowest. Red 255, green 199 and
// blue 206 join to "cec7ff", which is 13551615. Returns -1 for a component out of range, a value
// no valid colour can have.
int ExcelCell::toExcelColor(int red, int green, int blue)
{
    // The padding keeps each component at two digits: 10 must become "0a", or the components
    // before it would slip into the wrong byte.
    auto hex = [](int v) { return QString::number(v, 16).rightJustified(2, QLatin1Char('0')); };
    const QString joined = hex(blue) + hex(green) + hex(red);
    bool ok = false;
    const int value = joined.toInt(&ok, 16);
    // Each component must take two digits, or the joined text means another colour.
    const bool inRange = red >= 0 && red <= 255 && green >= 0 && green <= 255 && blue >= 0 && blue <= 255;
    if (!ok || !inRange) {
        excelDebug("static int ExcelCell::toExcelColor(int, int, int)", "Failed to convert to int hex string ") << joined;
        return -1;
    }
    return value;
}

} // namespace tarnwick
