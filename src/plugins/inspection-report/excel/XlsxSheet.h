#pragma once

#include "CellRect.h"
#include "XlsxCell.h"
#include "XmlNode.h"

#include <QMap>
#include <QSharedPointer>
#include <QVector>
#include <functional>

namespace tarnwick {

class XlsxChart;
class XlsxSharedStrings;
class XlsxStyles;
struct XlsxFormat;

// One worksheet: its cells and merges in memory, the rest of its XML kept as
// read; its drawing (pictures, shapes, charts) as an element tree.
class XlsxSheet
{
public:
    using Row = QMap<int, XlsxCell>;

    bool load(const QByteArray& xml, const XlsxSharedStrings& strings);
    QByteArray toXml(XlsxSharedStrings& strings) const;

    QString name;
    QString partName;
    QString relsPartName;   // its relationships part
    XmlNode rels;           // its relationships; no name when it has none
    QString drawingPartName;
    XmlNode drawing;        // no name when the sheet has no drawing
    QVector<QSharedPointer<XlsxChart>> charts;   // charts made in this session

    bool modified = false;
    bool relsModified = false;
    bool drawingModified = false;

    // Cells.
    const XlsxCell* cell(int row, int column) const;
    XlsxCell& cellRef(int row, int column);
    void removeCell(int row, int column);
    QMap<int, Row>& rows() { return cellRows; }
    const QMap<int, Row>& rows() const { return cellRows; }
    // Cells of the block that exist, row by row.
    void forEachCell(const CellRect& rect, const std::function<void(int, int, XlsxCell&)>& visit);
    // Every cell of the block, made when missing (for a format change); false
    // (and nothing done) for a block of more than maxEditedCells cells.
    bool forEveryCell(const CellRect& rect, const std::function<void(int, int, XlsxCell&)>& visit);
    static constexpr qint64 maxEditedCells = 1 << 20;
    // The block of the cells that hold something; invalid when none.
    CellRect usedRect() const;

    // Excel's Value: "n%", "$n" and "hh:mm:ss" become numbers with percent,
    // currency or time formats (unless the cell has a number format of its
    // own); every other text stays text.
    void setValue(const CellRect& rect, const QString& text, XlsxStyles& styles);
    void setFormula(const CellRect& rect, const QString& formula);
    QString formulaText(int row, int column) const;
    void editFormat(const CellRect& rect, XlsxStyles& styles, const std::function<void(XlsxFormat&)>& change);
    void clearContents(const CellRect& rect);
    void clearFormats(const CellRect& rect);
    void clear(const CellRect& rect);

    // Merges.
    const QVector<CellRect>& merges() const { return mergeList; }
    // The merged block that holds the cell; invalid when none.
    CellRect mergeAreaOf(int row, int column) const;
    void merge(const CellRect& rect, bool across);
    void unmerge(const CellRect& rect);

    // Excel's End: from the cell in a direction (-4121 down, -4162 up,
    // -4159 left, -4161 right) to the edge of its block of filled cells.
    CellRect endOf(int row, int column, int direction) const;
    // Excel's Find: the first cell of the block whose value contains the
    // text (any case), searched row by row after the first cell.
    CellRect find(const CellRect& rect, const QString& what) const;

    // Position of a cell's top-left corner in points.
    int leftOf(int column) const;
    int topOf(int row) const;

    // Drawing anchors, each with an id that stays while the anchor exists.
    QVector<quint64> anchorIds() const { return anchorIdList; }
    QString anchorName(quint64 id) const;
    XmlNode* anchor(quint64 id);
    bool removeAnchor(quint64 id);
    quint64 addAnchor(const XmlNode& anchor);
    void setDrawing(const QString& partName, const XmlNode& root);
    // Names the drawing part's relationship in the worksheet.
    void linkDrawing(const QString& relationshipId);

private:
    int anchorIndex(quint64 id) const;
    bool filled(int row, int column) const;

    XmlNode root;
    QMap<int, Row> cellRows;
    QMap<int, QVector<QPair<QString, QString>>> rowAttrs;
    QVector<CellRect> mergeList;
    QVector<quint64> anchorIdList;
    quint64 nextAnchorId = 1;
};

} // namespace tarnwick
