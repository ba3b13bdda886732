/*
 * Turns a worksheet part into sparse maps of rows and cells, edits them in memory and writes the
 * part back. Loading moves the cells and merges out of the XML tree, so the tree is just a shell
 * that saving copies and refills. Edits by block go through two walkers, one over the cells that
 * exist and one that creates the missing ones, and formats are stored as indexes handed out by the
 * stylesheet. Saving may add texts to the shared strings, so that part has to be written after the
 * sheets. Drawing anchors are tracked apart from the cells, by ids in a list parallel to the
 * drawing's children.
 */
#include "XlsxSheet.h"

#include "XlsxSharedStrings.h"
#include "XlsxStyles.h"

#include <QDebug>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QtMath>
#include <cmath>

namespace tarnwick {

namespace {

// Elements that come before mergeCells in a worksheet.
const QStringList beforeMergeCells = {
    QStringLiteral("sheetPr"),          QStringLiteral("dimension"),     QStringLiteral("sheetViews"),
    QStringLiteral("sheetFormatPr"),    QStringLiteral("cols"),          QStringLiteral("sheetData"),
    QStringLiteral("sheetCalcPr"),      QStringLiteral("sheetProtection"), QStringLiteral("protectedRanges"),
    QStringLiteral("scenarios"),        QStringLiteral("autoFilter"),    QStringLiteral("sortState"),
    QStringLiteral("dataConsolidate"),  QStringLiteral("customSheetViews")};

// A parsed number with the format it calls for: either numFmtId alone, or a format code that takes
// precedence over the id when it is not empty.
struct TypedInput
{
    double value = 0;
    int numFmtId = 0;
    QString code;
};

// The three forms that Excel's Value turns into numbers here.
bool parseTypedInput(const QString& text, TypedInput& out)
{
    // The number is one capture group, so it is group 2 in the percent pattern and group 3 in the
    // currency one. It takes "5", "5." and ".5" with an optional exponent, but no grouping commas.
    static const QString number = QStringLiteral("((?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?)");
    static const QRegularExpression percent(QStringLiteral("^\\s*([+-]?)") + number + QStringLiteral("\\s*%\\s*$"));
    static const QRegularExpression currency(QStringLiteral("^\\s*([+-]?)\\$\\s*([+-]?)") + number + QStringLiteral("\\s*$"));
    static const QRegularExpression time(QStringLiteral("^\\s*([0-9]{1,2}):([0-9]{2}):([0-9]{2})\\s*$"));

    auto m = percent.match(text);
    if (m.hasMatch()) {
        // Shifted in decimal, so "0.0051%" reads as 0.000051 exactly as typed.
        QString digits = m.captured(2);
        // The percent sign becomes two decimal places in the exponent: "12.5%" is read as 12.5e-2
        // = 0.125, and "1e5%" as 1e3 = 1000. Dividing by 100 instead could add a rounding error.
        int exponent = -2;
        const int e = digits.indexOf(QRegularExpression(QStringLiteral("[eE]")));
        if (e >= 0) {
            exponent += digits.mid(e + 1).toInt();
            digits.truncate(e);
        }
        const double v = (digits + QLatin1Char('e') + QString::number(exponent)).toDouble();
        // A number too large for a double is refused, so the caller keeps the input as text.
        if (!std::isfinite(v))
            return false;
        out.value = m.captured(1) == QLatin1String("-") ? -v : v;
        // The choice of format follows the typed form, not the value: "12%" gets 9, while "12.0%"
        // gets 10.
        const bool whole = !m.captured(2).contains(QRegularExpression(QStringLiteral("[.eE]")));
        out.numFmtId = whole ? 9 : 10;
        return true;
    }
    m = currency.match(text);
    if (m.hasMatch()) {
        // The sign may stand before or after the dollar sign, as in "-$5" or "$-5", but not as a
        // minus in both places.
        if (m.captured(1) == QLatin1String("-") && m.captured(2) == QLatin1String("-"))
            return false;
        const double v = m.captured(3).toDouble();
        if (!std::isfinite(v))
            return false;
        const bool negative = m.captured(1) == QLatin1String("-") || m.captured(2) == QLatin1String("-");
        out.value = negative ? -v : v;
        const bool whole = !m.captured(3).contains(QRegularExpression(QStringLiteral("[.eE]")));
        out.code = whole ? QStringLiteral("\"$\"#,##0") : QStringLiteral("\"$\"#,##0.00");
        return true;
    }
    m = time.match(text);
    if (m.hasMatch()) {
        const int h = m.captured(1).toInt(), min = m.captured(2).toInt(), s = m.captured(3).toInt();
        // The pattern lets through two-digit values such as 12:75:00, so the ranges are checked
        // here; such input stays text.
        if (h > 23 || min > 59 || s > 59)
            return false;
        // A time is stored as a fraction of a day: 06:00:00 is 21600 / 86400 = 0.25.
        out.value = (h * 3600 + min * 60 + s) / 86400.0;
        out.numFmtId = 21;
        return true;
    }
    return false;
}

// Writes the shortest digits that read back as the same double, so 0.1 is saved as 0.1 and an
// untouched number does not drift over repeated saves.
QString numberText(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// Returns false when the root is not a worksheet; the cells, row attributes and merges of an
// earlier load are gone by then. The shared strings must be loaded first, because cells of type
// "s" are resolved to their text here.
bool XlsxSheet::load(const QByteArray& xml, const XlsxSharedStrings& strings)
{
    root = XmlNode::parse(xml);
    cellRows.clear();
    rowAttrs.clear();
    mergeList.clear();
    if (root.localName() != QLatin1String("worksheet"))
        return false;
    if (!root.child(QStringLiteral("sheetData"))) {
        // The first five names in beforeMergeCells are the elements that precede sheetData. An
        // added sheetData goes after the last of them, and the code below and toXml can then use
        // it without a null check.
        int at = 0;
        for (int i = 0; i < root.children.size(); ++i)
            if (beforeMergeCells.mid(0, 5).contains(root.children.at(i).localName()))
                at = i + 1;
        root.children.insert(at, XmlNode(root.prefix() + QStringLiteral("sheetData")));
    }
    XmlNode* data = root.child(QStringLiteral("sheetData"));
    int lastRow = 0;
    for (const XmlNode& row : data->children) {
        if (row.isText() || row.localName() != QLatin1String("row"))
            continue;
        // A row without a number follows the one before it: after row 4 it is row 5. Rows with an
        // unreadable or out-of-range number are dropped and do not move the count.
        const int r = row.hasAttr(QStringLiteral("r")) ? row.attr(QStringLiteral("r")).toInt() : lastRow + 1;
        if (r < 1 || r > CellRect::maxRow)
            continue;
        lastRow = r;
        // The row number is written anew on saving, and spans is left out because it describes
        // which columns are filled and would go stale after an edit. The other attributes, such as
        // the height, are kept even for a row without cells.
        QVector<QPair<QString, QString>> attrs;
        for (const auto& a : row.attrs)
            if (a.first != QLatin1String("r") && a.first != QLatin1String("spans"))
                attrs.append(a);
        if (!attrs.isEmpty())
            rowAttrs.insert(r, attrs);
        int lastColumn = 0;
        for (const XmlNode& c : row.children) {
            if (c.isText() || c.localName() != QLatin1String("c"))
                continue;
            // Cells without an address count on from the previous cell in the same way, so one
            // that follows C4 lands in D4.
            int column = lastColumn + 1;
            if (c.hasAttr(QStringLiteral("r"))) {
                const CellRect at = CellRect::fromAddress(c.attr(QStringLiteral("r")));
                if (!at.isValid())
                    continue;
                column = at.left;
            }
            if (column > CellRect::maxColumn)
                continue;
            lastColumn = column;
            XlsxCell cell;
            // The type is not kept as an attribute, since toXml derives it from the kind of the
            // cell. Attributes other than the address, style and type are carried along unchanged.
            const QString type = c.attr(QStringLiteral("t"), QStringLiteral("n"));
            for (const auto& a : c.attrs) {
                if (a.first == QLatin1String("s"))
                    cell.style = a.second.toInt();
                else if (a.first != QLatin1String("r") && a.first != QLatin1String("t"))
                    cell.otherAttrs.append(a);
            }
            const XmlNode* v = c.child(QStringLiteral("v"));
            // The whole element is copied, because a shared formula needs its t, si and ref
            // attributes when the sheet is saved.
            if (const XmlNode* f = c.child(QStringLiteral("f")))
                cell.formula = *f;
            if (type == QLatin1String("inlineStr")) {
                if (const XmlNode* is = c.child(QStringLiteral("is"))) {
                    cell.kind = XlsxCell::Text;
                    // Plain text sits directly in t elements and rich text in r runs; both are
                    // joined in order into one string. Without a formula, such a cell is saved as
                    // a shared string.
                    for (const XmlNode& part : is->children)
                        if (!part.isText() && part.localName() == QLatin1String("t"))
                            cell.text += part.innerText();
                        else if (!part.isText() && part.localName() == QLatin1String("r"))
                            if (const XmlNode* t = part.child(QStringLiteral("t")))
                                cell.text += t->innerText();
                }
            } else if (v) {
                const QString value = v->innerText();
                if (type == QLatin1String("s")) {
                    bool ok = false;
                    const int index = value.toInt(&ok);
                    // An index outside the table is ignored, so the cell keeps its style and
                    // attributes but gets no text. The index is remembered so that saving can
                    // point at the same item.
                    if (ok && index >= 0 && index < strings.size()) {
                        cell.kind = XlsxCell::Text;
                        cell.text = strings.text(index);
                        cell.sharedIndex = index;
                    }
                } else if (type == QLatin1String("str")) {
                    cell.kind = XlsxCell::Text;
                    cell.text = value;
                } else if (type == QLatin1String("b")) {
                    cell.kind = XlsxCell::Boolean;
                    cell.number = value.trimmed() == QLatin1String("1") ? 1 : 0;
                } else if (type == QLatin1String("e")) {
                    cell.kind = XlsxCell::Error;
                    cell.text = value;
                } else {
                    bool ok = false;
                    const double number = value.toDouble(&ok);
                    if (ok) {
                        cell.kind = XlsxCell::Number;
                        cell.number = number;
                    }
                }
            }
            // If an address occurs twice, the later cell replaces the earlier one.
            cellRows[r].insert(column, cell);
        }
    }
    // From here on cellRows is the sole holder of the cells; leaving them in the tree as well
    // would write each of them twice.
    data->children.clear();
    if (XmlNode* m = root.child(QStringLiteral("mergeCells"))) {
        for (const XmlNode& mc : m->children) {
            const CellRect rect = CellRect::fromAddress(mc.attr(QStringLiteral("ref")));
            if (!mc.isText() && rect.isValid())
                mergeList.append(rect);
        }
    }
    // Merges live in mergeList now, and toXml builds a new element from it.
    root.removeChildren(QStringLiteral("mergeCells"));
    modified = false;
    return true;
}

// Works on a copy of the shell, so the sheet can be edited further and saved again. The string
// table is not const: a text that it lacks is added while the cells are written.
QByteArray XlsxSheet::toXml(XlsxSharedStrings& strings) const
{
    XmlNode out = root;
    const QString p = root.prefix();
    const CellRect used = usedRect();
    if (XmlNode* dim = out.child(QStringLiteral("dimension")))
        dim->setAttr(QStringLiteral("ref"), used.isValid() ? used.address() : QStringLiteral("A1"));

    // A shared formula whose master cell was overwritten keeps its last value:
    // the formula text lived in the master only.
    QSet<QString> masters;
    // Collects the group numbers of the shared formulas whose master, the cell with the ref
    // attribute, is still there. If A1 held the master of group 0 and was overwritten, A2 with si
    // 0 and no ref is an orphan and is written as a plain value.
    for (const Row& cells : cellRows)
        for (const XlsxCell& cell : cells)
            if (cell.hasFormula() && cell.formula.attr(QStringLiteral("t")) == QLatin1String("shared")
                && cell.formula.hasAttr(QStringLiteral("ref")))
                masters.insert(cell.formula.attr(QStringLiteral("si")));
    auto orphan = [&masters](const XlsxCell& cell) {
        return cell.hasFormula() && cell.formula.attr(QStringLiteral("t")) == QLatin1String("shared")
               && !cell.formula.hasAttr(QStringLiteral("ref")) && !masters.contains(cell.formula.attr(QStringLiteral("si")));
    };

    XmlNode* data = out.child(QStringLiteral("sheetData"));
    QList<int> rowNumbers = cellRows.keys();
    // Rows that have attributes but no cells are added too, otherwise a custom height on an empty
    // row would be lost. They are appended out of order, hence the sort: rows have to ascend in
    // the file.
    for (int r : rowAttrs.keys())
        if (!cellRows.contains(r))
            rowNumbers.append(r);
    std::sort(rowNumbers.begin(), rowNumbers.end());
    for (int r : rowNumbers) {
        XmlNode row(p + QStringLiteral("row"));
        row.setAttr(QStringLiteral("r"), QString::number(r));
        row.attrs += rowAttrs.value(r);
        const Row cells = cellRows.value(r);
        for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
            // Taken by value, since dropping an orphan's formula must not change the cell in
            // memory.
            XlsxCell cell = it.value();
            if (orphan(cell))
                cell.formula = XmlNode();
            XmlNode c(p + QStringLiteral("c"));
            c.setAttr(QStringLiteral("r"), CellRect::cellAddress(r, it.key()));
            if (cell.style >= 0)
                c.setAttr(QStringLiteral("s"), QString::number(cell.style));
            QString type;
            QString value;
            switch (cell.kind) {
            case XlsxCell::Number:
                value = numberText(cell.number);
                break;
            case XlsxCell::Text:
                // A text that is the result of a formula is stored in the cell itself; a plain
                // text goes through the shared table.
                if (cell.hasFormula()) {
                    type = QStringLiteral("str");
                    value = cell.text;
                } else {
                    type = QStringLiteral("s");
                    // The old index is kept only while its item still reads the same. This keeps
                    // an untouched cell on its rich text item, which a lookup by plain text might
                    // not return; a changed text gets an index of its own.
                    const bool same = cell.sharedIndex >= 0 && strings.text(cell.sharedIndex) == cell.text;
                    value = QString::number(same ? cell.sharedIndex : strings.indexOf(cell.text));
                }
                break;
            case XlsxCell::Boolean:
                type = QStringLiteral("b");
                value = cell.number != 0 ? QStringLiteral("1") : QStringLiteral("0");
                break;
            case XlsxCell::Error:
                type = QStringLiteral("e");
                value = cell.text;
                break;
            case XlsxCell::Blank:
                break;
            }
            if (!type.isEmpty())
                c.setAttr(QStringLiteral("t"), type);
            c.attrs += cell.otherAttrs;
            // The formula has to come before the value inside a cell element.
            if (cell.hasFormula())
                c.append(cell.formula);
            if (cell.kind != XlsxCell::Blank) {
                XmlNode v(p + QStringLiteral("v"));
                v.setText(value);
                c.append(v);
            }
            row.append(c);
        }
        data->append(row);
    }

    if (!mergeList.isEmpty()) {
        XmlNode merges(p + QStringLiteral("mergeCells"));
        merges.setAttr(QStringLiteral("count"), QString::number(mergeList.size()));
        for (const CellRect& m : mergeList) {
            XmlNode mc(p + QStringLiteral("mergeCell"));
            // The address of a single cell has no colon, and is written as a range here: B2
            // becomes B2:B2.
            mc.setAttr(QStringLiteral("ref"), m.address().contains(QLatin1Char(':'))
                                                  ? m.address()
                                                  : m.address() + QLatin1Char(':') + m.address());
            merges.append(mc);
        }
        // Worksheet elements have a fixed order, so the merges go right after the last child that
        // must precede them.
        int at = 0;
        for (int i = 0; i < out.children.size(); ++i)
            if (beforeMergeCells.contains(out.children.at(i).localName()))
                at = i + 1;
        out.children.insert(at, merges);
    }
    return out.toXml();
}

// Never creates a cell. The pointer leads into the map, so it must not be used after the cell is
// removed.
const XlsxCell* XlsxSheet::cell(int row, int column) const
{
    const auto r = cellRows.constFind(row);
    if (r == cellRows.constEnd())
        return nullptr;
    const auto c = r->constFind(column);
    return c == r->constEnd() ? nullptr : &c.value();
}

// Creates the row and the cell when they are missing, so a mere look at a cell should go through
// cell() instead.
XlsxCell& XlsxSheet::cellRef(int row, int column)
{
    return cellRows[row][column];
}

// A row that loses its last cell is erased as well; its attributes stay in rowAttrs.
void XlsxSheet::removeCell(int row, int column)
{
    auto r = cellRows.find(row);
    if (r == cellRows.end())
        return;
    r->remove(column);
    if (r->isEmpty())
        cellRows.erase(r);
}

// Starts at the lower bounds, so a block as large as a whole column costs only as much as the
// cells stored in it. The visitor must not add or remove cells, as that could break the iterators;
// clearContents and clearFormats collect theirs and remove them afterwards.
void XlsxSheet::forEachCell(const CellRect& rect, const std::function<void(int, int, XlsxCell&)>& visit)
{
    for (auto r = cellRows.lowerBound(rect.top); r != cellRows.end() && r.key() <= rect.bottom; ++r)
        for (auto c = r->lowerBound(rect.left); c != r->end() && c.key() <= rect.right; ++c)
            visit(r.key(), c.key(), c.value());
}

bool XlsxSheet::forEveryCell(const CellRect& rect, const std::function<void(int, int, XlsxCell&)>& visit)
{
    // The product is taken in 64 bits, since the cell count of a full sheet does not fit in an
    // int. The check comes before the loop, so a refused block is left without half its cells
    // created.
    if (!rect.isValid() || qint64(rect.rowCount()) * rect.columnCount() > maxEditedCells) {
        qWarning() << "XlsxSheet: block too large to write cell by cell:" << rect.address();
        return false;
    }
    for (int r = rect.top; r <= rect.bottom; ++r)
        for (int c = rect.left; c <= rect.right; ++c)
            visit(r, c, cellRef(r, c));
    return true;
}

CellRect XlsxSheet::usedRect() const
{
    CellRect used;
    for (auto r = cellRows.constBegin(); r != cellRows.constEnd(); ++r) {
        if (r->isEmpty())
            continue;
        // The map is sorted, so the first and last key give the width of a row without a walk
        // through its cells. A cell that holds nothing but a style counts as well.
        const CellRect row{r.key(), r->firstKey(), r.key(), r->lastKey()};
        used = used.isValid() ? used.united(row) : row;
    }
    return used;
}

// Text in none of the three typed forms stays text, so "12" is stored as a string and not as a
// number. Empty text only clears the value.
void XlsxSheet::setValue(const CellRect& rect, const QString& text, XlsxStyles& styles)
{
    TypedInput typed;
    const bool isNumber = parseTypedInput(text, typed);
    forEveryCell(rect, [&](int, int, XlsxCell& cell) {
        cell.clearValue();
        if (isNumber) {
            cell.kind = XlsxCell::Number;
            cell.number = typed.value;
            // A style below 0 means none, and style 0 stands in for it. The typed format is
            // applied only over number format 0, so "50%" typed into a cell with its own date
            // format stores 0.5 and keeps that format.
            if (styles.numFmtId(qMax(cell.style, 0)) == 0)
                cell.style = styles.edit(qMax(cell.style, 0), [&](XlsxFormat& f) {
                    f.numFmtId = typed.numFmtId;
                    f.numFmtCode = typed.code;
                });
        } else if (!text.isEmpty()) {
            cell.kind = XlsxCell::Text;
            cell.text = text;
        }
    });
    modified = true;
}

// The leading equals sign is dropped, as the file stores formulas without it. Input without one,
// or a lone "=", is stored as text. No result is computed here.
void XlsxSheet::setFormula(const CellRect& rect, const QString& formula)
{
    forEveryCell(rect, [&](int, int, XlsxCell& cell) {
        cell.clearValue();
        if (formula.startsWith(QLatin1Char('=')) && formula.size() > 1) {
            cell.formula = XmlNode(root.prefix() + QStringLiteral("f"));
            cell.formula.setText(formula.mid(1));
        } else if (!formula.isEmpty()) {
            cell.kind = XlsxCell::Text;
            cell.text = formula;
        }
    });
    modified = true;
}

QString XlsxSheet::formulaText(int row, int column) const
{
    const XlsxCell* c = cell(row, column);
    if (!c)
        return QString();
    if (c->hasFormula())
        return QLatin1Char('=') + c->formula.innerText();
    return c->valueText();
}

// The change runs once for each cell, on that cell's own format, so a block of mixed styles keeps
// its other differences. XlsxStyles::edit returns the same index for equal results, which keeps a
// large block from filling the stylesheet.
void XlsxSheet::editFormat(const CellRect& rect, XlsxStyles& styles, const std::function<void(XlsxFormat&)>& change)
{
    forEveryCell(rect, [&](int, int, XlsxCell& cell) { cell.style = styles.edit(qMax(cell.style, 0), change); });
    modified = true;
}

void XlsxSheet::clearContents(const CellRect& rect)
{
    QVector<QPair<int, int>> gone;
    forEachCell(rect, [&](int r, int c, XlsxCell& cell) {
        cell.clearValue();
        // A cell with a style or other attributes stays as a blank so that these are not lost; the
        // rest are removed after the walk.
        if (cell.style < 0 && cell.otherAttrs.isEmpty())
            gone.append({r, c});
    });
    for (const auto& rc : gone)
        removeCell(rc.first, rc.second);
    modified = true;
}

void XlsxSheet::clearFormats(const CellRect& rect)
{
    QVector<QPair<int, int>> gone;
    forEachCell(rect, [&](int r, int c, XlsxCell& cell) {
        cell.style = -1;
        if (cell.isEmpty())
            gone.append({r, c});
    });
    for (const auto& rc : gone)
        removeCell(rc.first, rc.second);
    modified = true;
}

// Contents go first: a styled cell survives that step as a blank, and clearFormats can then remove
// it once its style is gone.
void XlsxSheet::clear(const CellRect& rect)
{
    clearContents(rect);
    clearFormats(rect);
    unmerge(rect);
}

CellRect XlsxSheet::mergeAreaOf(int row, int column) const
{
    for (const CellRect& m : mergeList)
        if (m.contains(row, column))
            return m;
    return {};
}

void XlsxSheet::merge(const CellRect& rect, bool across)
{
    QVector<CellRect> blocks;
    // Merging A1:C3 across gives A1:C1, A2:C2 and A3:C3. With a single column each block is one
    // cell, and these are skipped below.
    if (across)
        for (int r = rect.top; r <= rect.bottom; ++r)
            blocks.append({r, rect.left, r, rect.right});
    else
        blocks.append(rect);
    for (const CellRect& block : blocks) {
        if (block.isSingleCell())
            continue;
        // Older merges that touch the block are dropped first, because merged ranges must not
        // overlap in a worksheet.
        unmerge(block);
        // Only the top-left value stays, as in Excel with its alerts off.
        forEachCell(block, [&](int r, int c, XlsxCell& cell) {
            if (r != block.top || c != block.left)
                cell.clearValue();
        });
        mergeList.append(block);
    }
    modified = true;
}

// A merge that overlaps the block only in part is removed whole. The walk runs backwards so that a
// removal does not shift the entries still to be checked.
void XlsxSheet::unmerge(const CellRect& rect)
{
    for (int i = mergeList.size() - 1; i >= 0; --i)
        if (mergeList.at(i).intersects(rect))
            mergeList.remove(i);
    modified = true;
}

bool XlsxSheet::filled(int row, int column) const
{
    const XlsxCell* c = cell(row, column);
    return c && !c->isEmpty();
}

// With A1:A3 and A7 filled, going down from A1 gives A3, from A3 gives A7, and from A7 the last
// row of the sheet. A cell already at the edge gives itself, and an unknown direction an invalid
// block.
CellRect XlsxSheet::endOf(int row, int column, int direction) const
{
    int dr = 0, dc = 0;
    switch (direction) {
    case -4121: dr = 1; break;
    case -4162: dr = -1; break;
    case -4159: dc = -1; break;
    case -4161: dc = 1; break;
    default: return {};
    }
    auto inside = [](int r, int c) {
        return r >= 1 && r <= CellRect::maxRow && c >= 1 && c <= CellRect::maxColumn;
    };
    int r = row, c = column;
    if (!inside(r + dr, c + dc))
        return CellRect::cell(r, c);
    if (filled(r, c) && filled(r + dr, c + dc)) {
        while (inside(r + dr, c + dc) && filled(r + dr, c + dc)) {
            r += dr;
            c += dc;
        }
        return CellRect::cell(r, c);
    }
    // Jump to the next filled cell, or the edge of the sheet.
    if (dr != 0) {
        // The edge is the starting value, so it is the answer when no filled cell lies in that
        // direction.
        int best = dr > 0 ? CellRect::maxRow : 1;
        for (auto it = cellRows.constBegin(); it != cellRows.constEnd(); ++it) {
            const int k = it.key();
            if ((dr > 0 ? k > row : k < row) && filled(k, column))
                best = dr > 0 ? qMin(best, k) : qMax(best, k);
        }
        return CellRect::cell(best, column);
    }
    int best = dc > 0 ? CellRect::maxColumn : 1;
    const auto rowCells = cellRows.constFind(row);
    if (rowCells != cellRows.constEnd())
        for (auto it = rowCells->constBegin(); it != rowCells->constEnd(); ++it)
            if ((dc > 0 ? it.key() > column : it.key() < column) && !it->isEmpty())
                best = dc > 0 ? qMin(best, it.key()) : qMax(best, it.key());
    return CellRect::cell(row, best);
}

// A cell matches on its formula or on its value, so a search can hit a result as well as a
// function name. Without a match the block returned is invalid.
CellRect XlsxSheet::find(const CellRect& rect, const QString& what) const
{
    CellRect first;
    for (auto r = cellRows.lowerBound(rect.top); r != cellRows.constEnd() && r.key() <= rect.bottom; ++r)
        for (auto c = r->lowerBound(rect.left); c != r->constEnd() && c.key() <= rect.right; ++c) {
            const QString shown = c->hasFormula() ? formulaText(r.key(), c.key()) : c->valueText();
            if (!shown.contains(what, Qt::CaseInsensitive) && !c->valueText().contains(what, Qt::CaseInsensitive))
                continue;
            // A match in the top-left cell is held back and returned only if nothing after it
            // matches, which makes the search start after the first cell and wrap around to it.
            if (r.key() == rect.top && c.key() == rect.left)
                first = CellRect::cell(r.key(), c.key());
            else
                return CellRect::cell(r.key(), c.key());
        }
    return first;
}

int XlsxSheet::leftOf(int column) const
{
    double defaultWidth = 9.140625;
    if (const XmlNode* format = root.child(QStringLiteral("sheetFormatPr")))
        if (format->hasAttr(QStringLiteral("defaultColWidth")))
            defaultWidth = format->attr(QStringLiteral("defaultColWidth")).toDouble();
    QMap<int, double> widths;
    if (const XmlNode* cols = root.child(QStringLiteral("cols")))
        for (const XmlNode& col : cols->children) {
            if (col.isText() || !col.hasAttr(QStringLiteral("width")))
                continue;
            // One col element can span every column to the end of the sheet, so its range is cut
            // to the columns left of the wanted one.
            const int last = qMin(col.attr(QStringLiteral("max")).toInt(), column - 1);
            for (int c = col.attr(QStringLiteral("min")).toInt(); c <= last; ++c)
                widths.insert(c, col.attr(QStringLiteral("width")).toDouble());
        }
    double points = 0;
    // Each width is rounded to a whole number before it is turned into points: 9.140625 * 7 + 0.5
    // = 64.48, so 64 * 0.75 = 48 points, and column C starts at 96. The fraction is cut only from
    // the final sum.
    for (int c = 1; c < column; ++c)
        points += std::floor(widths.value(c, defaultWidth) * 7 + 0.5) * 0.75;
    return int(points);
}

// Adds up the rows above, taking a row's own ht where it has one. With the default of 15, row 3
// starts at 30.
int XlsxSheet::topOf(int row) const
{
    double defaultHeight = 15;
    if (const XmlNode* format = root.child(QStringLiteral("sheetFormatPr")))
        if (format->hasAttr(QStringLiteral("defaultRowHeight")))
            defaultHeight = format->attr(QStringLiteral("defaultRowHeight")).toDouble();
    double points = 0;
    for (int r = 1; r < row; ++r) {
        double height = defaultHeight;
        for (const auto& a : rowAttrs.value(r))
            if (a.first == QLatin1String("ht"))
                height = a.second.toDouble();
        points += height;
    }
    return int(points);
}

// Replaces the whole drawing. The id counter runs on, so an id from an earlier drawing cannot come
// to mean a new shape.
void XlsxSheet::setDrawing(const QString& part, const XmlNode& rootNode)
{
    drawingPartName = part;
    drawing = rootNode;
    anchorIdList.clear();
    // Shapes are anchors, or anchors inside Excel's alternate-content wrapper.
    for (const XmlNode& c : drawing.children) {
        const bool shape = !c.isText()
                           && (c.localName().endsWith(QLatin1String("Anchor"))
                               || (c.localName() == QLatin1String("AlternateContent") && c.find(QStringLiteral("cNvPr"))));
        // Children that are not shapes get id 0. This keeps the list as long as the children, so
        // one index serves both.
        anchorIdList.append(shape ? nextAnchorId++ : 0);
    }
}

// Any earlier drawing element is replaced, so the sheet refers to one drawing. The new one goes
// before the first element that must follow it, or at the end if there is none.
void XlsxSheet::linkDrawing(const QString& relationshipId)
{
    static const QStringList after = {
        QStringLiteral("legacyDrawing"), QStringLiteral("legacyDrawingHF"), QStringLiteral("drawingHF"),
        QStringLiteral("picture"),       QStringLiteral("oleObjects"),      QStringLiteral("controls"),
        QStringLiteral("webPublishItems"), QStringLiteral("tableParts"),    QStringLiteral("extLst")};
    if (!root.hasAttr(QStringLiteral("xmlns:r")))
        root.setAttr(QStringLiteral("xmlns:r"), QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"));
    root.removeChildren(QStringLiteral("drawing"));
    XmlNode element(root.prefix() + QStringLiteral("drawing"));
    element.setAttr(QStringLiteral("r:id"), relationshipId);
    int at = root.children.size();
    for (int i = 0; i < root.children.size(); ++i)
        if (after.contains(root.children.at(i).localName())) {
            at = i;
            break;
        }
    root.children.insert(at, element);
    modified = true;
}

int XlsxSheet::anchorIndex(quint64 id) const
{
    // Id 0 marks children that are not shapes and is shared by all of them, so it is refused
    // before the search.
    return id == 0 ? -1 : anchorIdList.indexOf(id);
}

QString XlsxSheet::anchorName(quint64 id) const
{
    const int i = anchorIndex(id);
    if (i < 0)
        return QString();
    const XmlNode* props = drawing.children.at(i).find(QStringLiteral("cNvPr"));
    return props ? props->attr(QStringLiteral("name")) : QString();
}

// The pointer leads into the list of children and is stale once an anchor is added or removed.
// Handing it out does not set drawingModified.
XmlNode* XlsxSheet::anchor(quint64 id)
{
    const int i = anchorIndex(id);
    return i < 0 ? nullptr : &drawing.children[i];
}

bool XlsxSheet::removeAnchor(quint64 id)
{
    const int i = anchorIndex(id);
    if (i < 0)
        return false;
    // Both lists lose the same index, otherwise every later id would point at the wrong shape.
    drawing.children.remove(i);
    anchorIdList.remove(i);
    drawingModified = true;
    return true;
}

// The node goes to the end of both lists, which keeps them in step, and gets an id that was not
// used before.
quint64 XlsxSheet::addAnchor(const XmlNode& node)
{
    drawing.append(node);
    anchorIdList.append(nextAnchorId);
    drawingModified = true;
    return nextAnchorId++;
}

} // namespace tarnwick
