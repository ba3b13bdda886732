#pragma once

#include "ExcelCell.h"
#include "ExcelEnums.h"
#include "ExcelObject.h"

#include <functional>

namespace tarnwick {

class ExcelWorksheet;

// Receives the row and column of a cell within the range (from 1) and the cell.
using RangeCellHandler = std::function<void(int row, int column, ExcelCell& cell)>;

// A block of cells (an Excel Range of any size).
class ExcelRange : public ExcelObject
{
public:
    explicit ExcelRange(XlObject* object);

    QString getAddress() const;
    ExcelRange& setFont(const QString& name);
    QString getFont();
    ExcelRange& setFontSize(int size);
    int getFontSize();
    ExcelRange& setBold(bool bold);
    bool isBold();
    ExcelRange& setItalic(bool italic);
    bool isItalic();
    ExcelRange& setUnderline(bool underline);
    bool isUnderlined();
    ExcelRange& vAlignTop();
    ExcelRange& vAlignCenter();
    ExcelRange& vAlignBottom();
    ExcelRange& hAlignLeft();
    ExcelRange& hAlignCenter();
    ExcelRange& hAlignRight();
    ExcelRange& fillCell(const QString& colorName);
    ExcelRange& setFontColor(const QString& colorName);

    void setBorder(const XlBordersIndex& index, const XlLineStyle& style, const XlBorderWeight& weight);
    ExcelRange& setBottomBorderThin(const XlLineStyle& style);
    ExcelRange& setBottomBorderThick(const XlLineStyle& style);
    ExcelRange& setTopBorderThin(const XlLineStyle& style);
    ExcelRange& setTopBorderThick(const XlLineStyle& style);
    ExcelRange& setLeftBorderThin(const XlLineStyle& style);
    ExcelRange& setLeftBorderThick(const XlLineStyle& style);
    ExcelRange& setRightBorderThin(const XlLineStyle& style);
    ExcelRange& setRightBorderThick(const XlLineStyle& style);
    ExcelRange& clearBorders();
    ExcelRange& setAllBordersThin(const XlLineStyle& style);
    ExcelRange& setAllBordersThick(const XlLineStyle& style);

    XlObject* getCell(const QString& address);
    void moveTo(const QString& address);

    int columnCount();
    int rowCount();
    ExcelCell find(const QString& what);
    bool isMerged();
    bool unMerge();
    ExcelRange getMergeArea();
    void clearContents();
    void clearFormats();
    // Values, formats and merges.
    void clear();
    void select();
    void copy();
    void cut();
    void copyTo(ExcelCell& destination);
    void cutTo(ExcelCell& destination);
    QString getTopLeftAddres() const;
    QString getBottomRightAddress() const;
    void merge(bool across, bool center);
    void merge();
    void mergeAcross();
    void mergeAndCenter();

    ExcelWorksheet getWorksheet();
    // Visits the cells row by row, left to right, at most that many rows and
    // columns (below 1: all).
    void iterate(RangeCellHandler handler, int mostRows, int mostColumns);
};

} // namespace tarnwick
