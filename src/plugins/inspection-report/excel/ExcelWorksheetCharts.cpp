/*
 * Creates line charts on a worksheet and finds them again by name. A chart has three linked
 * pieces: a part in the document, a frame in the sheet's drawing and an XlsxChart in the sheet's
 * list. The relationship id ties the frame to the part, and the anchor id ties the list entry to
 * the frame. createLineChart therefore makes the drawing first, then the part, then the frame, and
 * getChart follows the anchor ids back.
 */
#include "ExcelWorksheet.h"

#include "ExcelLineChart.h"
#include "ExcelLog.h"
#include "XlsxChart.h"
#include "XlsxDocument.h"

namespace tarnwick {

namespace {

// Drawings measure in EMU, 914400 to the inch and so 12700 to the point: 360 points become
// 4572000. The 64-bit type keeps the products from overflowing an int.
constexpr qint64 emuPerPoint = 12700;

// The largest cNvPr id of a drawing.
int highestShapeId(const XmlNode& node)
{
    // Starting from 0 makes the first id in an empty drawing 1, as the caller adds one.
    int highest = 0;
    for (const XmlNode& c : node.children) {
        if (c.isText())
            continue;
        if (c.localName() == QLatin1String("cNvPr"))
            highest = qMax(highest, c.attr(QStringLiteral("id")).toInt());
        highest = qMax(highest, highestShapeId(c));
    }
    return highest;
}

// Builds the anchor from a text template in which X: stands for the drawing's own namespace
// prefix. The prefix is passed with its colon, or empty if the drawing uses the default namespace.
XmlNode chartFrame(const QString& xdr, int id, const QString& name, const QString& relId, int left, int top, int width,
                   int height)
{
    const QString xml = QStringLiteral(
        "<X:absoluteAnchor xmlns:X=\"http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing\">"
        "<X:pos x=\"%1\" y=\"%2\"/><X:ext cx=\"%3\" cy=\"%4\"/>"
        "<X:graphicFrame macro=\"\"><X:nvGraphicFramePr><X:cNvPr id=\"%5\" name=\"%6\"/><X:cNvGraphicFramePr/>"
        "</X:nvGraphicFramePr><X:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/></X:xfrm>"
        "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
        "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" r:id=\"%7\"/>"
        "</a:graphicData></a:graphic></X:graphicFrame><X:clientData/></X:absoluteAnchor>");
    // Name and relId go into one arg call, so a percent sign in the name can't be taken for the
    // place of relId. The escaping keeps quotes and angle brackets from breaking the XML.
    QString filled = xml.arg(left * emuPerPoint).arg(top * emuPerPoint).arg(width * emuPerPoint).arg(height * emuPerPoint)
                         .arg(id).arg(name.toHtmlEscaped(), relId);
    filled.replace(QStringLiteral("X:"), xdr.isEmpty() ? QString() : xdr);
    // With the prefix xdr: this gives xmlns:xdr=, the colon being cut off; with an empty prefix it
    // gives xmlns=.
    filled.replace(QStringLiteral("xmlns:X="), xdr.isEmpty() ? QStringLiteral("xmlns=") : QStringLiteral("xmlns:") + xdr.left(xdr.size() - 1) + QLatin1Char('='));
    XmlNode node = XmlNode::parse(filled.toUtf8());
    node.attrs.clear();   // the drawing's root declares the namespace
    return node;
}

} // namespace

ExcelLineChart ExcelWorksheet::createLineChart(const QString& title, const ExcelCell& topLeft, int width, int height)
{
    const char* signature = "ExcelLineChart ExcelWorksheet::createLineChart(const QString&, const ExcelCell&, int, int)";
    ExcelCell& corner = const_cast<ExcelCell&>(topLeft);
    const int left = corner.getLeft();
    const int top = corner.getTop();
    if (!object || object->isNull())
        return ExcelLineChart(nullptr);
    XlsxDocument& doc = *object->document;
    XlsxSheet& sheet = *object->sheet;
    // One bad value replaces both sizes: 500 by 0 becomes 360 by 216.
    if (width < 1 || height < 1) {
        width = 360;   // Excel's default chart size
        height = 216;
    }
    if (!doc.ensureDrawing(&sheet)) {
        excelDebug(signature, "Failed to reference newly created chart");
        return ExcelLineChart(nullptr);
    }
    // The frame uses the a: prefix without declaring it, so the drawing's root has to.
    if (!sheet.drawing.hasAttr(QStringLiteral("xmlns:a")))
        sheet.drawing.setAttr(QStringLiteral("xmlns:a"), QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main"));
    QString part;
    const QString relId = doc.addChartPart(&sheet, part);
    const int id = highestShapeId(sheet.drawing) + 1;
    auto chart = QSharedPointer<XlsxChart>::create();
    chart->partName = part;
    chart->relationshipId = relId;
    // Named as Excel numbers them: Chart 1, Chart 2 ... on each sheet.
    QStringList names;
    for (quint64 anchor : sheet.anchorIds())
        names << sheet.anchorName(anchor);
    int n = 1;
    // Takes the lowest free number: beside Chart 1 and Chart 3 the new one is Chart 2.
    while (names.contains(QStringLiteral("Chart %1").arg(n)))
        ++n;
    // The returned anchor id must be stored, as getChart finds the chart's name through it.
    chart->anchorId = sheet.addAnchor(chartFrame(sheet.drawing.prefix(), id, QStringLiteral("Chart %1").arg(n), relId, left,
                                                 top, width, height));
    chart->title = title;
    chart->hasTitle = true;
    chart->hasLegend = true;
    sheet.charts.append(chart);
    doc.touch();

    XlObject* chartObject = object->sub(XlObject::Chart);
    chartObject->chart = chart;
    return ExcelLineChart(chartObject);
}

ExcelLineChart ExcelWorksheet::getChart(const QString& name)
{
    if (!object || object->isNull())
        return ExcelLineChart(nullptr);
    XlsxSheet& sheet = *object->sheet;
    // The outer loop follows the anchors, so among charts of the same name the first in drawing
    // order is returned.
    for (quint64 id : sheet.anchorIds()) {
        for (const auto& chart : sheet.charts) {
            if (chart->anchorId != id)
                continue;
            // Name and type must both fit; a chart of another type is passed over and the search
            // goes on.
            if (sheet.anchorName(id) == name && chart->chartType == 4) {
                XlObject* chartObject = object->sub(XlObject::Chart);
                chartObject->chart = chart;
                return ExcelLineChart(chartObject);
            }
        }
    }
    return ExcelLineChart(nullptr);
}

} // namespace tarnwick
