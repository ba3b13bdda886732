/*
 * Writes a line chart held in memory as DrawingML chart XML and finds its axes and series for
 * callers that edit them. Edits change only the fields; toXml then walks them in one pass, using
 * writeTitle for a titled chart and writeAxis for each axis shown. Elements go out in the order
 * the chart schema fixes, so moving a call can make the part invalid. Lookup and output share one
 * rule: the secondary axes exist only while a series has axisGroup 2.
 */
#include "XlsxChart.h"

#include <QLocale>
#include <QXmlStreamWriter>

namespace tarnwick {

namespace {

// Shortest digits that read back as the same double, with a decimal point whatever the locale, as
// XML numbers need.
QString num(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

void val(QXmlStreamWriter& w, const QString& element, const QString& value)
{
    w.writeEmptyElement(element);
    w.writeAttribute(QStringLiteral("val"), value);
}

void writeTitle(QXmlStreamWriter& w, const XlsxChart& chart)
{
    const XlsxChart::TitleFormat& f = chart.titleFormat;
    w.writeStartElement(QStringLiteral("c:title"));
    w.writeStartElement(QStringLiteral("c:tx"));
    w.writeStartElement(QStringLiteral("c:rich"));
    w.writeEmptyElement(QStringLiteral("a:bodyPr"));
    // orientation holds a special code or degrees from -90 to 90. Positive degrees turn text
    // anticlockwise in Excel but clockwise in DrawingML, hence the sign change: 45 becomes -45. A
    // code not tested here, such as the default -4128, leaves 0.
    int rotation = 0;
    if (f.orientation == -4170 || f.orientation == -4166)
        rotation = 90;
    else if (f.orientation == -4171)
        rotation = -90;
    else if (f.orientation >= -90 && f.orientation <= 90)
        rotation = -f.orientation;
    // rot counts 60000ths of a degree, so -45 is written as -2700000. Attributes must come before
    // a:p opens, while the bodyPr tag still accepts them.
    if (rotation != 0)
        w.writeAttribute(QStringLiteral("rot"), QString::number(rotation * 60000));
    if (f.orientation == -4166)
        w.writeAttribute(QStringLiteral("vert"), QStringLiteral("wordArtVert"));
    w.writeStartElement(QStringLiteral("a:p"));
    // Used for both the paragraph defaults and the run, so the two agree. sz is in hundredths of a
    // point: 12 gives 1200. A size of -1 or an empty font leaves the setting out, while b and i
    // are written even when off so that no inherited style turns them on.
    auto runProps = [&](const QString& element) {
        w.writeStartElement(element);
        if (f.size > 0)
            w.writeAttribute(QStringLiteral("sz"), QString::number(f.size * 100));
        w.writeAttribute(QStringLiteral("b"), f.bold ? QStringLiteral("1") : QStringLiteral("0"));
        w.writeAttribute(QStringLiteral("i"), f.italic ? QStringLiteral("1") : QStringLiteral("0"));
        if (f.underline != 0)
            w.writeAttribute(QStringLiteral("u"), QStringLiteral("sng"));
        if (!f.font.isEmpty()) {
            w.writeEmptyElement(QStringLiteral("a:latin"));
            w.writeAttribute(QStringLiteral("typeface"), f.font);
        }
        w.writeEndElement();
    };
    w.writeStartElement(QStringLiteral("a:pPr"));
    runProps(QStringLiteral("a:defRPr"));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("a:r"));
    runProps(QStringLiteral("a:rPr"));
    w.writeTextElement(QStringLiteral("a:t"), chart.title);
    w.writeEndElement();
    w.writeEndElement(); // a:p
    w.writeEndElement(); // c:rich
    w.writeEndElement(); // c:tx
    val(w, QStringLiteral("c:overlay"), QStringLiteral("0"));
    w.writeEndElement();
}

// id must be the number the line chart names for this axis, and crossId that of the other axis in
// its group.
void writeAxis(QXmlStreamWriter& w, const XlsxChart::Axis& a, int id, int crossId)
{
    const bool category = a.type == 1;
    w.writeStartElement(category ? QStringLiteral("c:catAx") : QStringLiteral("c:valAx"));
    val(w, QStringLiteral("c:axId"), QString::number(id));
    w.writeStartElement(QStringLiteral("c:scaling"));
    if (a.logarithmic)
        val(w, QStringLiteral("c:logBase"), QString::number(a.logBase));
    val(w, QStringLiteral("c:orientation"), a.reverse ? QStringLiteral("maxMin") : QStringLiteral("minMax"));
    if (a.hasMax)
        val(w, QStringLiteral("c:max"), num(a.max));
    if (a.hasMin)
        val(w, QStringLiteral("c:min"), num(a.min));
    w.writeEndElement();
    // The secondary category axis is hidden rather than left out, because the secondary value axis
    // must still name an axis it crosses.
    val(w, QStringLiteral("c:delete"), a.group == 2 && category ? QStringLiteral("1") : QStringLiteral("0"));
    val(w, QStringLiteral("c:axPos"), category ? QStringLiteral("b") : (a.group == 2 ? QStringLiteral("r") : QStringLiteral("l")));
    if (!category && a.group == 1)
        w.writeEmptyElement(QStringLiteral("c:majorGridlines"));
    val(w, QStringLiteral("c:majorTickMark"), QStringLiteral("out"));
    val(w, QStringLiteral("c:minorTickMark"), QStringLiteral("none"));
    val(w, QStringLiteral("c:tickLblPos"), QStringLiteral("nextTo"));
    val(w, QStringLiteral("c:crossAx"), QString::number(crossId));
    // Crossing at the maximum puts the secondary value axis at the far end of the categories,
    // opposite the primary one.
    val(w, QStringLiteral("c:crosses"), a.group == 2 && !category ? QStringLiteral("max") : QStringLiteral("autoZero"));
    if (category) {
        val(w, QStringLiteral("c:auto"), QStringLiteral("1"));
        val(w, QStringLiteral("c:lblAlgn"), QStringLiteral("ctr"));
        val(w, QStringLiteral("c:lblOffset"), QStringLiteral("100"));
        val(w, QStringLiteral("c:noMultiLvlLbl"), QStringLiteral("0"));
    } else {
        val(w, QStringLiteral("c:crossBetween"), QStringLiteral("between"));
        if (a.hasMajor)
            val(w, QStringLiteral("c:majorUnit"), num(a.majorUnit));
        if (a.hasMinor)
            val(w, QStringLiteral("c:minorUnit"), num(a.minorUnit));
    }
    w.writeEndElement();
}

} // namespace

// The pointer leads into axes, so edits through it show in the next toXml; it dangles once that
// vector reallocates. Group 2 gives null while no series uses it, though its stored settings
// remain.
XlsxChart::Axis* XlsxChart::axis(int group, int type)
{
    if (group == 2) {
        bool used = false;
        for (const Series& s : series)
            used = used || s.axisGroup == 2;
        if (!used)
            return nullptr;
    }
    for (Axis& a : axes)
        if (a.group == group && a.type == type)
            return &a;
    return nullptr;
}

// Exact, case-sensitive match; among duplicate names the first series wins.
int XlsxChart::seriesIndex(const QString& name) const
{
    for (int i = 0; i < series.size(); ++i)
        if (series.at(i).name == name)
            return i;
    return -1;
}

QByteArray XlsxChart::toXml(const QString& sheetName) const
{
    Q_UNUSED(sheetName)
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setCodec("UTF-8");
    w.writeStartDocument(QStringLiteral("1.0"), true);
    w.writeStartElement(QStringLiteral("c:chartSpace"));
    w.writeAttribute(QStringLiteral("xmlns:c"), QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/chart"));
    w.writeAttribute(QStringLiteral("xmlns:a"), QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main"));
    w.writeAttribute(QStringLiteral("xmlns:r"), QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"));
    w.writeStartElement(QStringLiteral("c:chart"));
    if (hasTitle)
        writeTitle(w, *this);
    // Without a title this must be 1, or Excel may show a lone series' name as an automatic title.
    val(w, QStringLiteral("c:autoTitleDeleted"), hasTitle ? QStringLiteral("0") : QStringLiteral("1"));
    w.writeStartElement(QStringLiteral("c:plotArea"));
    w.writeEmptyElement(QStringLiteral("c:layout"));
    bool secondary = false;
    for (const Series& s : series)
        secondary = secondary || s.axisGroup == 2;
    // Each axis group needs its own c:lineChart, since one is bound to a single pair of axes. The
    // primary one is written even with no series.
    for (int group = 1; group <= (secondary ? 2 : 1); ++group) {
        w.writeStartElement(QStringLiteral("c:lineChart"));
        val(w, QStringLiteral("c:grouping"), QStringLiteral("standard"));
        val(w, QStringLiteral("c:varyColors"), QStringLiteral("0"));
        for (int i = 0; i < series.size(); ++i) {
            const Series& s = series.at(i);
            // i counts over the whole list, so idx and order stay unique across both charts: of
            // three series with only the middle one secondary, the first chart holds 0 and 2, the
            // second 1.
            if ((s.axisGroup == 2) != (group == 2))
                continue;
            w.writeStartElement(QStringLiteral("c:ser"));
            val(w, QStringLiteral("c:idx"), QString::number(i));
            val(w, QStringLiteral("c:order"), QString::number(i));
            w.writeStartElement(QStringLiteral("c:tx"));
            // A linked name also carries its text as a one-point cache, which a reader can show
            // without looking up the cell.
            if (s.nameRef.isEmpty()) {
                w.writeTextElement(QStringLiteral("c:v"), s.name);
            } else {
                w.writeStartElement(QStringLiteral("c:strRef"));
                w.writeTextElement(QStringLiteral("c:f"), s.nameRef);
                w.writeStartElement(QStringLiteral("c:strCache"));
                val(w, QStringLiteral("c:ptCount"), QStringLiteral("1"));
                w.writeStartElement(QStringLiteral("c:pt"));
                w.writeAttribute(QStringLiteral("idx"), QStringLiteral("0"));
                w.writeTextElement(QStringLiteral("c:v"), s.name);
                w.writeEndElement();
                w.writeEndElement();
                w.writeEndElement();
            }
            w.writeEndElement(); // c:tx
            w.writeStartElement(QStringLiteral("c:marker"));
            val(w, QStringLiteral("c:symbol"), QStringLiteral("none"));
            w.writeEndElement();
            w.writeStartElement(QStringLiteral("c:val"));
            w.writeStartElement(QStringLiteral("c:numRef"));
            w.writeTextElement(QStringLiteral("c:f"), s.valuesRef);
            w.writeEndElement();
            w.writeEndElement();
            val(w, QStringLiteral("c:smooth"), QStringLiteral("0"));
            w.writeEndElement(); // c:ser
        }
        val(w, QStringLiteral("c:marker"), QStringLiteral("1"));
        // Gives 101 and 102 for the primary pair, 201 and 202 for the secondary; the axes below
        // must build the same ids.
        val(w, QStringLiteral("c:axId"), QString::number(group * 100 + 1));
        val(w, QStringLiteral("c:axId"), QString::number(group * 100 + 2));
        w.writeEndElement(); // c:lineChart
    }
    for (const Axis& a : axes) {
        if (a.group == 2 && !secondary)
            continue;
        // Each axis crosses the other type in its group, so 201 names 202 and 202 names 201.
        const int id = a.group * 100 + a.type;
        writeAxis(w, a, id, a.group * 100 + (a.type == 1 ? 2 : 1));
    }
    w.writeEndElement(); // c:plotArea
    if (hasLegend) {
        w.writeStartElement(QStringLiteral("c:legend"));
        val(w, QStringLiteral("c:legendPos"), QStringLiteral("r"));
        val(w, QStringLiteral("c:overlay"), QStringLiteral("0"));
        w.writeEndElement();
    }
    val(w, QStringLiteral("c:plotVisOnly"), QStringLiteral("1"));
    w.writeEndElement(); // c:chart
    w.writeEndElement(); // c:chartSpace
    w.writeEndDocument();
    return bytes;
}

} // namespace tarnwick
