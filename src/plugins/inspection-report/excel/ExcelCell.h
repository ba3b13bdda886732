#pragma once

#include "ExcelEnums.h"
#include "ExcelObject.h"

namespace tarnwick {

// Reads a cell address such as C11 into row and column; on failure both stay
// as they were (callers preset -1). Column letters count A = 1 to Z = 26 by
// their character codes, unchecked.
void parseCellAddress(const QString& address, int& row, int& column);

// One cell (an Excel Range of one cell). Setters return the cell for chaining.
class ExcelCell : public ExcelObject
{
public:
    explicit ExcelCell(XlObject* object);

    QString getAddress();
    ExcelCell& setValue(const QString& value);
    QString getValue();
    ExcelCell& setFormula(const QString& formula);
    QString getFormula();
    ExcelCell& setFont(const QString& name);
    QString getFont();
    ExcelCell& setFontSize(int size);
    int getFontSize();
    ExcelCell& setBold(bool bold);
    bool isBold();
    ExcelCell& setItalic(bool italic);
    bool isItalic();
    ExcelCell& setUnderline(bool underline);
    bool isUnderlined();
    ExcelCell& vAlignTop();
    ExcelCell& vAlignCenter();
    ExcelCell& vAlignBottom();
    ExcelCell& hAlignLeft();
    ExcelCell& hAlignCenter();
    ExcelCell& hAlignRight();
    int getLeft();
    int getTop();

    // Excel's clipboard and selection act on the workbook in memory.
    void select();
    void copy();
    void cut();
    void paste();
    void copyTo(ExcelCell& destination);
    void cutTo(ExcelCell& destination);
    void copyFrom(ExcelCell& source);
    void moveTo(const QString& address);
    XlObject* getCell(const QString& address);

    ExcelCell& fillCell(const QString& colorName);
    ExcelCell& fillCell(const int& red, const int& green, const int& blue);
    ExcelCell& setFontColor(const QString& colorName);
    ExcelCell& setFontColor(const int& red, const int& green, const int& blue);

    void setBorder(const XlBordersIndex& index, const XlLineStyle& style, const XlBorderWeight& weight);
    ExcelCell& setBottomBorderThin(const XlLineStyle& style);
    ExcelCell& setBottomBorderThick(const XlLineStyle& style);
    ExcelCell& setTopBorderThin(const XlLineStyle& style);
    ExcelCell& setTopBorderThick(const XlLineStyle& style);
    ExcelCell& setLeftBorderThin(const XlLineStyle& style);
    ExcelCell& setLeftBorderThick(const XlLineStyle& style);
    ExcelCell& setRightBorderThin(const XlLineStyle& style);
    ExcelCell& setRightBorderThick(const XlLineStyle& style);
    ExcelCell& clearBorders();
    ExcelCell& setAllBordersThin(const XlLineStyle& style, bool withDiagonals);
    ExcelCell& setAllBordersThick(const XlLineStyle& style, bool withDiagonals);

    static bool getRGBComp(const QString& colorName, int& red, int& green, int& blue);
    static int toExcelColor(int red, int green, int blue);
};

} // namespace tarnwick
