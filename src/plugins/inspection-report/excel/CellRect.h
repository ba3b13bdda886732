/*
 * A small value type for cell blocks whose four edges are all inclusive. The default, all zeros,
 * is the invalid rectangle that failed parsing returns, so check isValid before using the other
 * methods.
 */
#pragma once

#include <QString>

namespace tarnwick {

// A block of cells by row and column numbers, both counted from 1.
struct CellRect
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;

    static CellRect cell(int row, int column) { return {row, column, row, column}; }
    // A1 notation, with or without dollar signs: "C11", "A70:J579". Empty when invalid.
    static CellRect fromAddress(const QString& address);
    static QString columnName(int column);
    static QString cellAddress(int row, int column);

    // Checks the order of the edges and the lower bound only, not maxRow or maxColumn.
    bool isValid() const { return top >= 1 && left >= 1 && bottom >= top && right >= left; }
    // Also true for the all-zero rectangle, so validity has to be tested first.
    bool isSingleCell() const { return top == bottom && left == right; }
    // The plus one counts both edges: A70:J579 has 510 rows.
    int rowCount() const { return bottom - top + 1; }
    int columnCount() const { return right - left + 1; }
    bool contains(int row, int column) const
    {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool contains(const CellRect& other) const
    {
        return other.top >= top && other.bottom <= bottom && other.left >= left && other.right <= right;
    }
    // Sharing one cell is enough; blocks that merely lie side by side do not intersect.
    bool intersects(const CellRect& o) const
    {
        return !(o.bottom < top || o.top > bottom || o.right < left || o.left > right);
    }
    // The smallest block around both, which may include cells that are in neither. An all-zero
    // operand pulls top and left to 0 and makes the result invalid.
    CellRect united(const CellRect& o) const
    {
        return {qMin(top, o.top), qMin(left, o.left), qMax(bottom, o.bottom), qMax(right, o.right)};
    }
    // Nothing is clamped, so a negative shift can move the block off the sheet.
    CellRect translated(int rows, int columns) const
    {
        return {top + rows, left + columns, bottom + rows, right + columns};
    }
    // "C11" for one cell, "A70:J579" otherwise.
    QString address() const;
    bool operator==(const CellRect& o) const
    {
        return top == o.top && left == o.left && bottom == o.bottom && right == o.right;
    }

    static constexpr int maxRow = 1048576;
    static constexpr int maxColumn = 16384;
};

} // namespace tarnwick
