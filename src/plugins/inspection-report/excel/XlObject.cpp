/*
 * Implements one handle type that stands for each kind of spreadsheet object, from the application
 * down to a chart series, with properties addressed by name. A handle holds no content, only what
 * is needed to find it: document, sheet, rectangle, anchor, chart, axis or series name. read() and
 * write() first ask isNull() whether the target still exists, then branch by kind; cell formats
 * are edited as XML nodes through the sheet's editFormat(), chart properties as plain fields of
 * the shared chart. The helpers at the top translate between Excel's constants and the names used
 * in the workbook's XML.
 */
#include "XlObject.h"

#include "XlsxChart.h"
#include "XlsxDocument.h"

#include <QDebug>
#include <QFileInfo>

namespace tarnwick {

namespace {

// Font children in schema order.
const QStringList fontOrder = {QStringLiteral("b"),      QStringLiteral("i"),       QStringLiteral("strike"),
                               QStringLiteral("condense"), QStringLiteral("extend"), QStringLiteral("outline"),
                               QStringLiteral("shadow"), QStringLiteral("u"),       QStringLiteral("vertAlign"),
                               QStringLiteral("sz"),     QStringLiteral("color"),   QStringLiteral("name"),
                               QStringLiteral("family"), QStringLiteral("charset"), QStringLiteral("scheme")};
// Border children in schema order, so that orderedChild() can put a new side in its proper place.
const QStringList borderOrder = {QStringLiteral("left"),     QStringLiteral("right"),    QStringLiteral("top"),
                                 QStringLiteral("bottom"),   QStringLiteral("diagonal"), QStringLiteral("vertical"),
                                 QStringLiteral("horizontal")};

// Sets (or with an empty list of attributes and remove, drops) a child kept in schema order.
XmlNode& orderedChild(XmlNode& parent, const QStringList& order, const QString& local)
{
    if (XmlNode* existing = parent.child(local))
        return *existing;
    // The new child goes before the first one that ranks after it. In a font with b, sz and name,
    // color has rank 10, sz has 9 and name 11, so it lands between sz and name. Children missing
    // from the list rank as -1 and are passed over; with no later one the child goes to the end.
    const int rank = order.indexOf(local);
    int at = parent.children.size();
    for (int i = 0; i < parent.children.size(); ++i)
        if (order.indexOf(parent.children.at(i).localName()) > rank) {
            at = i;
            break;
        }
    parent.children.insert(at, XmlNode(parent.prefix() + local));
    // The reference points into the parent's child list, so use it before another child is added
    // to or removed from that parent.
    return parent.children[at];
}

// An element without val counts as set, so a bare b means bold; val of 0 or false means not set,
// and so does a missing element.
bool flagOf(const XmlNode* node)
{
    if (!node)
        return false;
    const QString v = node->attr(QStringLiteral("val"), QStringLiteral("1"));
    return v == QLatin1String("1") || v == QLatin1String("true");
}

// Excel numbers hold red in the lowest byte and blue in the third, while the XML wants opaque
// alpha, red, green, blue in hex. So 255 becomes FFFF0000 and 65280 becomes FF00FF00.
QString argb(int excelColor)
{
    const int r = excelColor & 0xff, g = (excelColor >> 8) & 0xff, b = (excelColor >> 16) & 0xff;
    return QStringLiteral("FF%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

// The way back from argb(). A colour given by theme or index has no rgb attribute and yields the
// fallback, as does text that is not hex.
int excelColorOf(const XmlNode* color, int fallback)
{
    if (!color || !color->hasAttr(QStringLiteral("rgb")))
        return fallback;
    // Taking the last six digits drops the alpha, if there is one. FFFF8000 leaves FF8000, that is
    // red 255, green 128 and blue 0, which gives 255 + 256 * 128 = 33023.
    const QString rgb = color->attr(QStringLiteral("rgb")).right(6);
    bool ok = false;
    const int v = rgb.toInt(&ok, 16);
    if (!ok)
        return fallback;
    return ((v >> 16) & 0xff) + 256 * ((v >> 8) & 0xff) + 65536 * (v & 0xff);
}

// An empty name means the attribute is to be left out, which is how writeRange() stores general
// alignment and numbers not listed here.
QString horizontalName(int v)
{
    switch (v) {
    case -4131: return QStringLiteral("left");
    case -4108: return QStringLiteral("center");
    case -4152: return QStringLiteral("right");
    case 5: return QStringLiteral("fill");
    case -4130: return QStringLiteral("justify");
    case 7: return QStringLiteral("centerContinuous");
    case -4117: return QStringLiteral("distributed");
    default: return QString();
    }
}

QString verticalName(int v)
{
    switch (v) {
    case -4160: return QStringLiteral("top");
    case -4108: return QStringLiteral("center");
    case -4130: return QStringLiteral("justify");
    case -4117: return QStringLiteral("distributed");
    default: return QString();   // bottom, Excel's default
    }
}

// Searches the numbers horizontalName() knows, so the two stay in step as long as a new number is
// added to both. Anything else, including a missing attribute, reads as 1; writing 1 removes the
// attribute, so that value survives a round trip.
int horizontalValue(const QString& name)
{
    for (int v : {-4131, -4108, -4152, 5, -4130, 7, -4117})
        if (horizontalName(v) == name)
            return v;
    return 1;
}

// Works like horizontalValue(), with bottom as the value for a missing or unlisted name.
int verticalValue(const QString& name)
{
    for (int v : {-4160, -4108, -4130, -4117})
        if (verticalName(v) == name)
            return v;
    return -4107;
}

// Border style names by Excel line style and weight.
QString borderStyle(int lineStyle, int weight)
{
    // The XML has a single style name where Excel has line style and weight. Weights 4 and -4138
    // both give the medium form of a dashed line, as there is no thicker one, so style -4115 with
    // weight 4 reads back with weight -4138.
    const bool medium = weight == -4138, thick = weight == 4;
    switch (lineStyle) {
    // No line, whatever the weight; callers take the empty name as a request to clear the side.
    case -4142: return QString();
    case 1: return weight == 1 ? QStringLiteral("hair") : thick ? QStringLiteral("thick") : medium ? QStringLiteral("medium") : QStringLiteral("thin");
    case -4115: return medium || thick ? QStringLiteral("mediumDashed") : QStringLiteral("dashed");
    case -4118: return weight == 1 ? QStringLiteral("hair") : QStringLiteral("dotted");
    case -4119: return QStringLiteral("double");
    case 4: return medium || thick ? QStringLiteral("mediumDashDot") : QStringLiteral("dashDot");
    case 5: return medium || thick ? QStringLiteral("mediumDashDotDot") : QStringLiteral("dashDotDot");
    case 13: return QStringLiteral("slantDashDot");
    default: return QStringLiteral("thin");
    }
}

// Splits a style name into line style and weight so that writeBorder() can replace one and keep
// the other.
void borderParts(const QString& style, int& lineStyle, int& weight)
{
    // Starts from a thin solid line, so thin and names not listed below end up as style 1 with
    // weight 2.
    lineStyle = 1;
    weight = 2;
    if (style.isEmpty() || style == QLatin1String("none")) lineStyle = -4142;
    else if (style == QLatin1String("hair")) weight = 1;
    else if (style == QLatin1String("medium")) weight = -4138;
    else if (style == QLatin1String("thick")) weight = 4;
    else if (style == QLatin1String("dashed")) lineStyle = -4115;
    else if (style == QLatin1String("mediumDashed")) { lineStyle = -4115; weight = -4138; }
    else if (style == QLatin1String("dotted")) lineStyle = -4118;
    else if (style == QLatin1String("double")) { lineStyle = -4119; weight = 4; }
    else if (style == QLatin1String("dashDot")) lineStyle = 4;
    else if (style == QLatin1String("mediumDashDot")) { lineStyle = 4; weight = -4138; }
    else if (style == QLatin1String("dashDotDot")) lineStyle = 5;
    else if (style == QLatin1String("mediumDashDotDot")) { lineStyle = 5; weight = -4138; }
    else if (style == QLatin1String("slantDashDot")) { lineStyle = 13; weight = -4138; }
}

} // namespace

// The parent owns the handle in the Qt way, while the document is shared and stays alive as long
// as a handle refers to it.
XlObject::XlObject(Kind kind, const QSharedPointer<XlsxDocument>& doc, QObject* parent)
    : QObject(parent), document(doc), objectKind(kind)
{
}

// Makes a handle of another kind at the same place. The child belongs to this handle and is
// deleted with it unless deleteLater() is called sooner. It is created even if the target does not
// exist, so callers test isNull() on it, not the pointer. The border index is not copied; whoever
// needs one sets it afterwards. The copies are taken once, so later changes to this handle do not
// reach the child.
XlObject* XlObject::sub(Kind kind)
{
    auto* child = new XlObject(kind, document, this);
    child->sheet = sheet;
    child->rect = rect;
    child->anchorId = anchorId;
    child->chart = chart;
    child->axisGroup = axisGroup;
    child->axisType = axisType;
    child->seriesName = seriesName;
    return child;
}

// Tells whether the thing the handle names still exists, judged anew at each call. The tests go
// from the outside in, because each one relies on the ones before: the sheet is looked up only in
// an open document, and the chart only on a sheet that is still there.
bool XlObject::isNull() const
{
    if (!document)
        return true;
    // These two exist without an open workbook.
    if (objectKind == Application || objectKind == Workbooks)
        return false;
    if (!document->isOpen())
        return true;
    if (objectKind == Workbook || objectKind == Worksheets)
        return false;
    // The handle can keep a sheet object alive after it has left the document, so having the
    // pointer is not enough.
    if (!sheet || document->indexOf(sheet.data()) < 0)
        return true;
    switch (objectKind) {
    case Range: case Font: case Interior: case Border:
        return !rect.isValid();
    case Shape: case ChartObject:
        // Tests for a null string, not an empty one, so an anchor whose name is empty still counts
        // as present.
        return sheet->anchorName(anchorId).isNull();
    case Chart: case ChartTitle: case ChartTitleFont: case ChartArea: case SeriesCollection:
        // Membership in the sheet's list decides, so a handle turns null when its chart is moved
        // to another sheet.
        return !chart || !sheet->charts.contains(chart);
    case ChartAxis:
        // readChartPart() and writeChartPart() use the axis pointer and the series index without
        // checking them again, so these two tests have to stay.
        return !chart || !sheet->charts.contains(chart) || !chart->axis(axisGroup, axisType);
    case Series:
        return !chart || !sheet->charts.contains(chart) || chart->seriesIndex(seriesName) < 0;
    default:
        return false;
    }
}

void XlObject::unknown(const QString& name) const
{
    qWarning() << "XlObject: no property" << name << "on an object of kind" << int(objectKind);
}

// Gives an empty QVariant when the target is gone or the property is unknown; only the unknown
// property is logged. For a range, value, formula and format come from its top left cell alone, so
// B2:D5 answers for B2.
QVariant XlObject::read(const QString& name) const
{
    if (isNull())
        return QVariant();
    XlsxDocument& doc = *document;
    switch (objectKind) {
    case Application:
        if (name == QLatin1String("CutCopyMode"))
            return doc.hasClipboard() ? QVariant(1) : QVariant(false);
        // Until one of these is written, both read as true, while Visible reads as false.
        if (name == QLatin1String("DisplayAlerts") || name == QLatin1String("ScreenUpdating"))
            return doc.applicationProperties.value(name, true);
        if (name == QLatin1String("Visible"))
            return doc.applicationProperties.value(name, false);
        break;
    case Workbook:
        if (name == QLatin1String("Saved"))
            return doc.isSaved();
        if (name == QLatin1String("Name"))
            return QFileInfo(doc.filePath()).fileName();
        if (name == QLatin1String("FullName"))
            return doc.filePath();
        break;
    case Worksheet:
        if (name == QLatin1String("Name"))
            return sheet->name;
        break;
    case Range: {
        // Null when the sheet stores nothing at that place; each use below has to allow for that.
        const XlsxCell* cell = sheet->cell(rect.top, rect.left);
        if (name == QLatin1String("Value"))
            return cell ? cell->valueText() : QString();
        if (name == QLatin1String("Formula"))
            return sheet->formulaText(rect.top, rect.left);
        if (name == QLatin1String("Address"))
            return rect.address();
        if (name == QLatin1String("Left"))
            return sheet->leftOf(rect.left);
        if (name == QLatin1String("Top"))
            return sheet->topOf(rect.top);
        if (name == QLatin1String("MergeCells")) {
            // Larger blocks are answered with false without a scan; 400 by 250 cells are just
            // within the limit. The product is taken in 64 bits, since a full sheet of 1048576
            // rows by 16384 columns would overflow an int.
            if (qint64(rect.rowCount()) * rect.columnCount() > 100000)
                return false;
            for (int r = rect.top; r <= rect.bottom; ++r)
                for (int c = rect.left; c <= rect.right; ++c)
                    if (!sheet->mergeAreaOf(r, c).isValid())
                        return false;
            return true;
        }
        // A cell that is not stored, or whose style is negative, is read with format 0.
        const XlsxFormat f = doc.styles.format(cell ? qMax(cell->style, 0) : 0);
        const XmlNode* align = f.xf.child(QStringLiteral("alignment"));
        if (name == QLatin1String("HorizontalAlignment"))
            return horizontalValue(align ? align->attr(QStringLiteral("horizontal")) : QString());
        if (name == QLatin1String("VerticalAlignment"))
            return verticalValue(align ? align->attr(QStringLiteral("vertical")) : QString());
        if (name == QLatin1String("WrapText"))
            return align && align->attr(QStringLiteral("wrapText")) == QLatin1String("1");
        break;
    }
    case Font: case Interior: case Border: {
        const XlsxCell* cell = sheet->cell(rect.top, rect.left);
        const XlsxFormat f = doc.styles.format(cell ? qMax(cell->style, 0) : 0);
        if (objectKind == Font) {
            if (name == QLatin1String("Name")) {
                const XmlNode* n = f.font.child(QStringLiteral("name"));
                return n ? n->attr(QStringLiteral("val")) : QString();
            }
            if (name == QLatin1String("Size")) {
                const XmlNode* n = f.font.child(QStringLiteral("sz"));
                // A font without a size element reads as 11.
                return n ? n->attr(QStringLiteral("val")).toDouble() : 11.0;
            }
            if (name == QLatin1String("Bold"))
                return flagOf(f.font.child(QStringLiteral("b")));
            if (name == QLatin1String("Italic"))
                return flagOf(f.font.child(QStringLiteral("i")));
            if (name == QLatin1String("Underline")) {
                // A u element without val means a single underline. The result is -4142 for none,
                // -4119 for double and 2 for the other styles.
                const XmlNode* u = f.font.child(QStringLiteral("u"));
                if (!u || u->attr(QStringLiteral("val")) == QLatin1String("none"))
                    return -4142;
                return u->attr(QStringLiteral("val"), QStringLiteral("single")) == QLatin1String("double") ? -4119 : 2;
            }
            if (name == QLatin1String("Color"))
                return excelColorOf(f.font.child(QStringLiteral("color")), 0);
        } else if (objectKind == Interior) {
            const XmlNode* pattern = f.fill.child(QStringLiteral("patternFill"));
            // Only solid fills are reported as fills. Other patterns read as colour 16777215,
            // which is white, and pattern -4142, just like a cell with no fill.
            const bool solid = pattern && pattern->attr(QStringLiteral("patternType")) == QLatin1String("solid");
            if (name == QLatin1String("Color"))
                return solid ? excelColorOf(pattern->child(QStringLiteral("fgColor")), 16777215) : 16777215;
            if (name == QLatin1String("Pattern"))
                return solid ? 1 : -4142;
        } else {
            const QString side = borderIndex == 5 || borderIndex == 6 ? QStringLiteral("diagonal") : borderOrder.value(borderIndex - 7);
            const XmlNode* s = f.border.child(side);
            int lineStyle = -4142, weight = 2;
            borderParts(s ? s->attr(QStringLiteral("style")) : QString(), lineStyle, weight);
            if (name == QLatin1String("LineStyle"))
                return lineStyle;
            if (name == QLatin1String("Weight"))
                return weight;
        }
        break;
    }
    case Shape: case ChartObject:
        if (name == QLatin1String("Name"))
            return sheet->anchorName(anchorId);
        break;
    default:
        return readChartPart(name);
    }
    unknown(name);
    return QVariant();
}

// Changes one property and returns whether it was taken. The kinds differ in what happens then:
// content changes fall through to touch() at the end, application settings return before it
// because they are not part of the workbook. A target that no longer exists gives false without a
// log line.
bool XlObject::write(const QString& name, const QVariant& value)
{
    if (isNull())
        return false;
    XlsxDocument& doc = *document;
    bool done = false;
    switch (objectKind) {
    case Application:
        if (name == QLatin1String("CutCopyMode")) {
            // Only switching the mode off has an effect: it empties the clipboard. Writing true is
            // accepted and changes nothing.
            if (!value.toBool())
                doc.clearClipboard();
            return true;
        }
        if (name == QLatin1String("DisplayAlerts") || name == QLatin1String("ScreenUpdating")
            || name == QLatin1String("Visible")) {
            doc.applicationProperties.insert(name, value.toBool());
            return true;
        }
        break;
    case Worksheet:
        if (name == QLatin1String("Name")) {
            doc.renameSheet(sheet.data(), value.toString());
            // The name is read back from the sheet, so a rename that did not go through as asked
            // gives false.
            return sheet->name == value.toString();
        }
        break;
    case Range: done = writeRange(name, value); break;
    case Font: done = writeFont(name, value); break;
    case Interior: done = writeInterior(name, value); break;
    case Border: done = writeBorder(name, value); break;
    default: done = writeChartPart(name, value); break;
    }
    // The helpers report an unknown name by returning false, so it is logged once, here.
    if (!done) {
        unknown(name);
        return false;
    }
    doc.touch();
    return true;
}

// Writes to the whole rectangle, unlike read(), which looks at one cell.
bool XlObject::writeRange(const QString& name, const QVariant& value)
{
    XlsxDocument& doc = *document;
    if (name == QLatin1String("Value")) {
        sheet->setValue(rect, value.toString(), doc.styles);
        return true;
    }
    if (name == QLatin1String("Formula")) {
        sheet->setFormula(rect, value.toString());
        // Only text that begins with an equals sign is a formula; other text written by this
        // property does not mark the document as having formulas.
        if (value.toString().startsWith(QLatin1Char('=')))
            doc.markFormulas();
        return true;
    }
    if (name == QLatin1String("MergeCells")) {
        if (value.toBool())
            sheet->merge(rect, false);
        else
            sheet->unmerge(rect);
        return true;
    }
    static const QStringList alignment = {QStringLiteral("HorizontalAlignment"), QStringLiteral("VerticalAlignment"),
                                          QStringLiteral("WrapText"), QStringLiteral("ShrinkToFit"),
                                          QStringLiteral("Orientation"), QStringLiteral("IndentLevel"),
                                          QStringLiteral("AddIndent"), QStringLiteral("ReadingOrder")};
    // Unknown names are turned away before editFormat() runs, so they leave no trace in the cell
    // formats.
    if (!alignment.contains(name))
        return false;
    sheet->editFormat(rect, doc.styles, [&](XlsxFormat& f) {
        XmlNode& a = f.xf.ensureChild(f.xf.prefix() + QStringLiteral("alignment"));
        // An empty value removes the attribute, which means the default in this format. WrapText
        // false therefore leaves no wrapText behind instead of a 0.
        auto set = [&](const QString& attr, const QString& v) {
            if (v.isEmpty())
                a.removeAttr(attr);
            else
                a.setAttr(attr, v);
        };
        const int n = value.toInt();
        if (name == QLatin1String("HorizontalAlignment"))
            set(QStringLiteral("horizontal"), horizontalName(n));
        else if (name == QLatin1String("VerticalAlignment"))
            set(QStringLiteral("vertical"), verticalName(n));
        else if (name == QLatin1String("WrapText"))
            set(QStringLiteral("wrapText"), value.toBool() ? QStringLiteral("1") : QString());
        else if (name == QLatin1String("ShrinkToFit"))
            set(QStringLiteral("shrinkToFit"), value.toBool() ? QStringLiteral("1") : QString());
        else if (name == QLatin1String("IndentLevel"))
            set(QStringLiteral("indent"), n > 0 ? QString::number(n) : QString());
        else if (name == QLatin1String("ReadingOrder"))
            set(QStringLiteral("readingOrder"), n == -5003 ? QStringLiteral("1") : n == -5004 ? QStringLiteral("2") : QString());
        else if (name == QLatin1String("Orientation")) {
            // Upward angles are stored as they are, downward ones as 90 plus the angle: 45 stays
            // 45, and -45 becomes 90 + 45 = 135. The three named constants have their own values.
            // Zero and numbers out of range remove the attribute.
            int rotation = 0;
            if (n == -4171) rotation = 90;
            else if (n == -4170) rotation = 180;
            else if (n == -4166) rotation = 255;
            else if (n > 0 && n <= 90) rotation = n;
            else if (n < 0 && n >= -90) rotation = 90 - n;
            set(QStringLiteral("textRotation"), rotation ? QString::number(rotation) : QString());
        }
        // The alignment element was created above if need be, so it is dropped again when nothing
        // is left in it. The reference a is no longer valid after that.
        if (a.attrs.isEmpty())
            f.xf.removeChildren(QStringLiteral("alignment"));
        else
            f.xf.setAttr(QStringLiteral("applyAlignment"), QStringLiteral("1"));
    });
    return true;
}

// Picks the edit by property name first and applies it at the end, so an unknown name returns
// false before a cell is changed.
bool XlObject::writeFont(const QString& name, const QVariant& value)
{
    std::function<void(XlsxFormat&)> change;
    if (name == QLatin1String("Name"))
        change = [&](XlsxFormat& f) {
            orderedChild(f.font, fontOrder, QStringLiteral("name")).setAttr(QStringLiteral("val"), value.toString());
            // A scheme ties the font to the workbook theme, which would take precedence over the
            // name just set.
            f.font.removeChildren(QStringLiteral("scheme"));
        };
    else if (name == QLatin1String("Size"))
        change = [&](XlsxFormat& f) {
            orderedChild(f.font, fontOrder, QStringLiteral("sz")).setAttr(QStringLiteral("val"), QString::number(value.toDouble()));
        };
    else if (name == QLatin1String("Bold") || name == QLatin1String("Italic"))
        change = [&](XlsxFormat& f) {
            const QString local = name == QLatin1String("Bold") ? QStringLiteral("b") : QStringLiteral("i");
            // Removing the old element first clears a val of 0 it may carry. Its absence already
            // means off, so false adds nothing.
            f.font.removeChildren(local);
            if (value.toBool())
                orderedChild(f.font, fontOrder, local);
        };
    else if (name == QLatin1String("Underline"))
        change = [&](XlsxFormat& f) {
            f.font.removeChildren(QStringLiteral("u"));
            const int v = value.toInt();
            // Double needs a val, single is the bare element. Numbers other than -4119 and -4142
            // give a single underline.
            if (v == -4119)
                orderedChild(f.font, fontOrder, QStringLiteral("u")).setAttr(QStringLiteral("val"), QStringLiteral("double"));
            else if (v != -4142)
                orderedChild(f.font, fontOrder, QStringLiteral("u"));
        };
    else if (name == QLatin1String("Color"))
        change = [&](XlsxFormat& f) {
            XmlNode& color = orderedChild(f.font, fontOrder, QStringLiteral("color"));
            // The old colour may be given by theme, index or tint; these would compete with rgb,
            // so they go first.
            color.attrs.clear();
            color.setAttr(QStringLiteral("rgb"), argb(value.toInt()));
        };
    else
        return false;
    // The lambdas hold value and name by reference, so the edit has to be applied before this
    // method returns.
    sheet->editFormat(rect, document->styles, change);
    return true;
}

bool XlObject::writeInterior(const QString& name, const QVariant& value)
{
    if (name == QLatin1String("TintAndShade") || name == QLatin1String("PatternTintAndShade"))
        return true;   // no tint beside plain colours
    std::function<void(XlsxFormat&)> change;
    // New fill nodes must carry the namespace prefix the stylesheet uses, and format 0 serves as
    // the sample for it.
    const QString p = document->styles.format(0).fill.prefix();
    if (name == QLatin1String("Color"))
        change = [&](XlsxFormat& f) {
            // The fill is built afresh, so an earlier pattern or gradient leaves nothing behind.
            f.fill = XmlNode(p + QStringLiteral("fill"));
            XmlNode& pattern = f.fill.append(XmlNode(p + QStringLiteral("patternFill")));
            pattern.setAttr(QStringLiteral("patternType"), QStringLiteral("solid"));
            // In a solid fill the foreground colour of the pattern is the one that shows.
            pattern.append(XmlNode(p + QStringLiteral("fgColor"))).setAttr(QStringLiteral("rgb"), argb(value.toInt()));
            pattern.append(XmlNode(p + QStringLiteral("bgColor"))).setAttr(QStringLiteral("indexed"), QStringLiteral("64"));
        };
    else if (name == QLatin1String("Pattern"))
        change = [&](XlsxFormat& f) {
            XmlNode& pattern = f.fill.ensureChild(p + QStringLiteral("patternFill"));
            if (value.toInt() == -4142) {
                // Replacing the fill destroys the node that pattern refers to, so this branch
                // builds a new one and does not use pattern.
                f.fill = XmlNode(p + QStringLiteral("fill"));
                f.fill.append(XmlNode(p + QStringLiteral("patternFill"))).setAttr(QStringLiteral("patternType"), QStringLiteral("none"));
            } else {
                // Each value other than -4142 becomes a solid fill; colours already in the pattern
                // are kept.
                pattern.setAttr(QStringLiteral("patternType"), QStringLiteral("solid"));
            }
        };
    else
        return false;
    sheet->editFormat(rect, document->styles, change);
    return true;
}

// Turns a border of the whole range into sides of single cells, since the format stores borders
// per cell. Each cell first gets the list of its sides that are concerned, and then only these are
// edited.
bool XlObject::writeBorder(const QString& name, const QVariant& value)
{
    if (name != QLatin1String("LineStyle") && name != QLatin1String("Weight"))
        return false;
    if (borderIndex < 5 || borderIndex > 12)
        return false;
    const CellRect block = rect;
    // Counted in 64 bits so that a block the size of the sheet cannot overflow. The property
    // counts as known, so write() adds no line about an unknown name to this warning.
    if (qint64(block.rowCount()) * block.columnCount() > XlsxSheet::maxEditedCells) {
        qWarning() << "XlsxSheet: block too large to write cell by cell:" << block.address();
        return true;
    }
    // The sides of each cell that the range's border stands for.
    const int index = borderIndex;
    for (int r = block.top; r <= block.bottom; ++r)
        for (int c = block.left; c <= block.right; ++c) {
            QStringList sides;
            switch (index) {
            // Both diagonals apply to each cell of the block, not only to its corners.
            case 5: case 6: sides << QStringLiteral("diagonal"); break;
            case 7: if (c == block.left) sides << QStringLiteral("left"); break;
            case 8: if (r == block.top) sides << QStringLiteral("top"); break;
            case 9: if (r == block.bottom) sides << QStringLiteral("bottom"); break;
            case 10: if (c == block.right) sides << QStringLiteral("right"); break;
            // An inner line is set from both of its sides. In B2:C3, index 11 gives the cells in B
            // a right side and those in C a left one; a range one column wide has no inner
            // vertical line and stays as it is. Index 12 does the same between rows.
            case 11:
                if (c > block.left) sides << QStringLiteral("left");
                if (c < block.right) sides << QStringLiteral("right");
                break;
            case 12:
                if (r > block.top) sides << QStringLiteral("top");
                if (r < block.bottom) sides << QStringLiteral("bottom");
                break;
            }
            if (sides.isEmpty())
                continue;
            // Done cell by cell, because neighbours can have different formats and get different
            // sides.
            sheet->editFormat(CellRect::cell(r, c), document->styles, [&](XlsxFormat& f) {
                for (const QString& side : sides) {
                    XmlNode& s = orderedChild(f.border, borderOrder, side);
                    int lineStyle = -4142, weight = 2;
                    // Reads what is there so that one part can change while the other stays. A
                    // thin side is style 1 with weight 2; writing weight -4138 gives style 1 with
                    // -4138, which is medium.
                    borderParts(s.attr(QStringLiteral("style")), lineStyle, weight);
                    if (name == QLatin1String("LineStyle"))
                        lineStyle = value.toInt();
                    else
                        weight = value.toInt();
                    // A weight alone draws no line: clearBorders writes none, then a weight.
                    const QString style = borderStyle(lineStyle, weight);
                    // The side element stays but is emptied, colour included, which means no line.
                    if (style.isEmpty()) {
                        s.attrs.clear();
                        s.children.clear();
                    } else {
                        s.setAttr(QStringLiteral("style"), style);
                        // A colour that is already there is kept when only style or weight
                        // changes.
                        if (!s.child(QStringLiteral("color")))
                            s.append(XmlNode(f.border.prefix() + QStringLiteral("color"))).setAttr(QStringLiteral("indexed"), QStringLiteral("64"));
                    }
                    // Both directions share one diagonal element and so one line style; the two
                    // attributes on the border say which directions are drawn.
                    if (side == QLatin1String("diagonal"))
                        f.border.setAttr(index == 5 ? QStringLiteral("diagonalDown") : QStringLiteral("diagonalUp"),
                                         style.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
                }
            });
        }
    return true;
}

// Called by read() after isNull() has passed, so chart, axis and series are known to exist and are
// used without further tests.
QVariant XlObject::readChartPart(const QString& name) const
{
    XlsxChart& c = *chart;
    switch (objectKind) {
    case Chart:
        if (name == QLatin1String("Name"))
            return sheet->anchorName(c.anchorId);
        if (name == QLatin1String("ChartType"))
            return c.chartType;
        if (name == QLatin1String("HasLegend"))
            return c.hasLegend;
        if (name == QLatin1String("HasTitle"))
            return c.hasTitle;
        break;
    case ChartTitle:
        if (name == QLatin1String("Text"))
            return c.title;
        if (name == QLatin1String("Orientation"))
            return c.titleFormat.orientation;
        if (name == QLatin1String("HorizontalAlignment"))
            return c.titleFormat.horizontalAlignment;
        if (name == QLatin1String("VerticalAlignment"))
            return c.titleFormat.verticalAlignment;
        break;
    case ChartTitleFont:
        if (name == QLatin1String("Name"))
            return c.titleFormat.font;
        if (name == QLatin1String("Size"))
            return c.titleFormat.size;
        if (name == QLatin1String("Bold"))
            return c.titleFormat.bold;
        if (name == QLatin1String("Italic"))
            return c.titleFormat.italic;
        // Underline answers yes or no, UnderlineStyle gives the number behind it. Only
        // UnderlineStyle can be written.
        if (name == QLatin1String("Underline"))
            return c.titleFormat.underline != 0;
        if (name == QLatin1String("UnderlineStyle"))
            return c.titleFormat.underline;
        break;
    case ChartAxis: {
        const XlsxChart::Axis* a = c.axis(axisGroup, axisType);
        if (name == QLatin1String("AxisGroup"))
            return a->group;
        if (name == QLatin1String("Type"))
            return a->type;
        // The four numbers are returned as stored. Whether they are fixed or automatic is held in
        // the axis's has flags, which do not affect these reads.
        if (name == QLatin1String("MinimumScale"))
            return a->min;
        if (name == QLatin1String("MaximumScale"))
            return a->max;
        if (name == QLatin1String("MajorUnit"))
            return a->majorUnit;
        if (name == QLatin1String("MinorUnit"))
            return a->minorUnit;
        // The scale type is kept as a flag; -4133 stands for logarithmic here and in
        // writeChartPart().
        if (name == QLatin1String("ScaleType"))
            return a->logarithmic ? -4133 : -4132;
        if (name == QLatin1String("LogBase"))
            return a->logBase;
        if (name == QLatin1String("ReversePlotOrder"))
            return a->reverse;
        break;
    }
    case Series: {
        // Looked up by name each time, so a handle still finds its series after others were added
        // or removed.
        const XlsxChart::Series& s = c.series.at(c.seriesIndex(seriesName));
        if (name == QLatin1String("Name"))
            return s.name;
        if (name == QLatin1String("AxisGroup"))
            return s.axisGroup;
        break;
    }
    case SeriesCollection:
        if (name == QLatin1String("Count"))
            return c.series.size();
        break;
    default:
        break;
    }
    unknown(name);
    return QVariant();
}

// The counterpart of readChartPart(), with the same reliance on the isNull() test in write().
// False means the property cannot be written for this kind; touching the document and logging are
// left to write().
bool XlObject::writeChartPart(const QString& name, const QVariant& value)
{
    XlsxChart& c = *chart;
    switch (objectKind) {
    case Chart:
        if (name == QLatin1String("HasLegend")) {
            c.hasLegend = value.toBool();
            return true;
        }
        if (name == QLatin1String("HasTitle")) {
            // Switching the title off keeps its text, so switching it on again brings the same
            // title back.
            c.hasTitle = value.toBool();
            return true;
        }
        return false;
    case ChartTitle:
        if (name == QLatin1String("Text")) {
            c.title = value.toString();
            // Setting a text implies that there is a title, even if it was switched off before.
            c.hasTitle = true;
        } else if (name == QLatin1String("Orientation")) {
            c.titleFormat.orientation = value.toInt();
        } else if (name == QLatin1String("HorizontalAlignment")) {
            c.titleFormat.horizontalAlignment = value.toInt();
        } else if (name == QLatin1String("VerticalAlignment")) {
            c.titleFormat.verticalAlignment = value.toInt();
        } else {
            return false;
        }
        return true;
    case ChartTitleFont:
        if (name == QLatin1String("Name"))
            c.titleFormat.font = value.toString();
        else if (name == QLatin1String("Size"))
            c.titleFormat.size = value.toInt();
        else if (name == QLatin1String("Bold"))
            c.titleFormat.bold = value.toBool();
        else if (name == QLatin1String("Italic"))
            c.titleFormat.italic = value.toBool();
        else if (name == QLatin1String("UnderlineStyle"))
            c.titleFormat.underline = value.toInt();
        else
            return false;
        return true;
    case ChartAxis: {
        XlsxChart::Axis* a = c.axis(axisGroup, axisType);
        const double v = value.toDouble();
        // Storing a number also sets its flag, which makes the value fixed. The IsAuto properties
        // change only the flag: after a maximum of 50, writing MaximumScaleIsAuto as true clears
        // hasMax but leaves 50 in max, and writing false makes 50 count again.
        if (name == QLatin1String("MinimumScale")) { a->min = v; a->hasMin = true; }
        else if (name == QLatin1String("MaximumScale")) { a->max = v; a->hasMax = true; }
        else if (name == QLatin1String("MajorUnit")) { a->majorUnit = v; a->hasMajor = true; }
        else if (name == QLatin1String("MinorUnit")) { a->minorUnit = v; a->hasMinor = true; }
        else if (name == QLatin1String("MinimumScaleIsAuto")) a->hasMin = !value.toBool();
        else if (name == QLatin1String("MaximumScaleIsAuto")) a->hasMax = !value.toBool();
        else if (name == QLatin1String("MajorUnitIsAuto")) a->hasMajor = !value.toBool();
        else if (name == QLatin1String("MinorUnitIsAuto")) a->hasMinor = !value.toBool();
        else if (name == QLatin1String("ScaleType")) a->logarithmic = value.toInt() == -4133;
        else if (name == QLatin1String("LogBase")) a->logBase = value.toInt();
        else if (name == QLatin1String("ReversePlotOrder")) a->reverse = value.toBool();
        else return false;
        return true;
    }
    case Series:
        if (name == QLatin1String("AxisGroup")) {
            // Only 2 selects the secondary group; other numbers, and values that do not convert to
            // one, fall back to 1.
            c.series[c.seriesIndex(seriesName)].axisGroup = value.toInt() == 2 ? 2 : 1;
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace tarnwick
