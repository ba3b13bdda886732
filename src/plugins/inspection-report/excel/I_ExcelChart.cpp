/*
 * Edits one chart of a worksheet through an XlObject handle: its title, legend, axes and data
 * series, and the sheet it sits on. Property changes go through child handles made with sub(),
 * whose write() updates the shared chart data and touches the document; adding or clearing series
 * and moving the chart change that data directly and call touch() themselves. The axis setters all
 * end in writeAxis(), and series are looked up by name. When the handle is missing or stale, calls
 * return an empty result or leave the chart as it is.
 */
#include "I_ExcelChart.h"

#include "ExcelLog.h"
#include "XlsxChart.h"
#include "XlsxDocument.h"

#include <cmath>

namespace tarnwick {

namespace {

// Builds the reference text that a series stores for its cells. The sheet name stands in single
// quotes with inner quotes doubled, since an apostrophe would otherwise end the name early: sheet
// Q1's with B2:B5 gives 'Q1''s'!$B$2:$B$5. A single cell gets no colon part.
QString absoluteRef(const QString& sheetName, const CellRect& rect)
{
    QString quoted = sheetName;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    auto corner = [](int row, int column) {
        return QLatin1Char('$') + CellRect::columnName(column) + QLatin1Char('$') + QString::number(row);
    };
    QString ref = QLatin1Char('\'') + quoted + QStringLiteral("'!") + corner(rect.top, rect.left);
    if (!rect.isSingleCell())
        ref += QLatin1Char(':') + corner(rect.bottom, rect.right);
    return ref;
}

} // namespace

I_ExcelChart::I_ExcelChart(XlObject* wrapped) : ExcelObject(wrapped)
{
}

// With no live chart the title wrapper is built around a null pointer, so the caller still gets an
// object back.
ExcelChartTitle I_ExcelChart::chartTitle()
{
    return ExcelChartTitle(object && !object->isNull() ? object->sub(XlObject::ChartTitle) : nullptr);
}

// Writing Text also sets hasTitle in writeChartPart(), so no separate HasTitle write is needed for
// the title to count as present.
void I_ExcelChart::setTitle(const QString& title)
{
    if (object && !object->isNull())
        object->sub(XlObject::ChartTitle)->write(QStringLiteral("Text"), title);
}

QString I_ExcelChart::getTitle()
{
    if (!object || object->isNull())
        return QString();
    return object->sub(XlObject::ChartTitle)->read(QStringLiteral("Text")).toString();
}

void I_ExcelChart::setHasLegend(bool hasLegend)
{
    // Only the pointer needs checking here, because write() tests isNull() itself before it
    // changes anything.
    if (object)
        object->write(QStringLiteral("HasLegend"), hasLegend);
}

// Moves the chart by rebuilding its frame in the target sheet's drawing and then switching the
// shared chart data and this handle over to it. Returns false when the chart is gone or the target
// gets no drawing, and true without any change when the chart is on that sheet already.
bool I_ExcelChart::moveToNewWorksheet(const QString& name)
{
    if (!object || object->isNull()) {
        excelDebug("bool I_ExcelChart::moveToNewWorksheet(const QString&)", "Failed to reference application");
        return false;
    }
    XlsxDocument& doc = *object->document;
    QSharedPointer<XlsxSheet> target = doc.sheet(name);
    if (!target) {
        // A chart sheet of its own has no place here: a worksheet of that name takes the chart.
        target = doc.addSheet();
        doc.renameSheet(target.data(), name);
    }
    if (target == object->sheet)
        return true;
    XlsxSheet& source = *object->sheet;
    // Copied by value, because the original anchor is removed from the source sheet further down.
    const XmlNode frame = *source.anchor(object->chart->anchorId);
    // Comes before any change to the chart, so a failure here leaves the chart on its old sheet.
    if (!doc.ensureDrawing(target.data()))
        return false;
    QString part;
    const QString relId = doc.addChartPart(target.data(), part);
    XmlNode moved = frame;
    // The frame names its chart part by a relationship id, and such ids count only within one
    // drawing. The copy therefore has to carry the id just made for the target's drawing.
    if (XmlNode* ref = moved.find(QStringLiteral("chart")))
        ref->setAttr(QStringLiteral("r:id"), relId);
    // Needs the old anchor id, so it has to run before anchorId is overwritten with the one from
    // the target sheet.
    source.removeAnchor(object->chart->anchorId);
    source.charts.removeAll(object->chart);
    object->chart->partName = part;
    object->chart->relationshipId = relId;
    object->chart->anchorId = target->addAnchor(moved);
    target->charts.append(object->chart);
    // The handle must follow the chart: isNull() looks for the chart in the charts of
    // object->sheet and would report it as gone if this still named the source. Child handles made
    // before the move keep the old sheet and so become null.
    object->sheet = target;
    doc.touch();
    return true;
}

// Empties only the series list; title, legend and axis settings stay. Series handles made earlier
// turn null, since their names are no longer found.
void I_ExcelChart::clear()
{
    if (!object || object->isNull()) {
        excelDebug("void I_ExcelChart::clear()", "Failed to reference chart area");
        return;
    }
    object->chart->series.clear();
    object->document->touch();
}

// Makes a new child handle for the axis on each call, owned by the chart handle. The result is
// nullptr only when the chart itself is gone; for an axis the chart lacks, the handle exists but
// its isNull() is true, so callers test both.
XlObject* I_ExcelChart::axisObject(XlAxisGroup group, XlAxisType type) const
{
    if (!object || object->isNull())
        return nullptr;
    XlObject* a = object->sub(XlObject::ChartAxis);
    a->axisGroup = group;
    a->axisType = type;
    return a;
}

// Turns the handle of an axis the chart lacks into nullptr, and lets the unused handle be deleted.
ExcelChartAxis I_ExcelChart::axis(XlAxisGroup group, XlAxisType type)
{
    XlObject* a = axisObject(group, type);
    if (a && a->isNull()) {
        a->deleteLater();
        a = nullptr;
    }
    return ExcelChartAxis(a);
}

ExcelChartAxis I_ExcelChart::xAxis() { return axis(xlPrimary, xlCategory); }
ExcelChartAxis I_ExcelChart::yAxis() { return axis(xlPrimary, xlValue); }
ExcelChartAxis I_ExcelChart::secondaryYAxis() { return axis(xlSecondary, xlValue); }

// Shared end of the axis setters. An axis the chart does not have, such as a secondary value axis
// when there are only primary ones, is logged under the given signature and nothing is written.
void I_ExcelChart::writeAxis(const char* signature, XlAxisGroup group, XlAxisType type, const char* property,
                             const QVariant& value)
{
    XlObject* a = axisObject(group, type);
    if (!a || a->isNull()) {
        excelDebug(signature, "Failed to reference axis with");
        return;
    }
    a->write(QLatin1String(property), value);
}

// Fixes one end of the axis: besides storing the number, the write sets hasMin or hasMax, which
// ends automatic scaling for that end.
void I_ExcelChart::setAxisScale(XlAxisGroup group, XlAxisType type, int value, bool maximum)
{
    writeAxis("void I_ExcelChart::setAxisScale(XlAxisGroup, XlAxisType, int, bool)", group, type,
              maximum ? "MaximumScale" : "MinimumScale", value);
}

void I_ExcelChart::setAxisUnit(XlAxisGroup group, XlAxisType type, int value, bool major)
{
    writeAxis("void I_ExcelChart::setAxisUnit(XlAxisGroup, XlAxisType, int, bool)", group, type,
              major ? "MajorUnit" : "MinorUnit", value);
}

// Clears the hasMin or hasMax flag, so that end is automatic again. The number stored earlier is
// kept in the axis.
void I_ExcelChart::setAxisScaleAuto(XlAxisGroup group, XlAxisType type, bool maximum)
{
    writeAxis("void I_ExcelChart::setAxisScaleAuto(XlAxisGroup, XlAxisType, bool)", group, type,
              maximum ? "MaximumScaleIsAuto" : "MinimumScaleIsAuto", true);
}

void I_ExcelChart::setAxisUnitAuto(XlAxisGroup group, XlAxisType type, bool major)
{
    writeAxis("void I_ExcelChart::setAxisUnitAuto(XlAxisGroup, XlAxisType, bool)", group, type,
              major ? "MajorUnitIsAuto" : "MinorUnitIsAuto", true);
}

// The named setters choose axis and property and drop the fraction towards zero, so 2.9 becomes 2
// and -2.9 becomes -2. The value has to fit into an int. Failures are logged with the signature of
// the general setter they call.
void I_ExcelChart::setXAxisMinimum(double v) { setAxisScale(xlPrimary, xlCategory, int(std::trunc(v)), false); }
void I_ExcelChart::setXAxisMaximum(double v) { setAxisScale(xlPrimary, xlCategory, int(std::trunc(v)), true); }
void I_ExcelChart::setYAxisMinimum(double v) { setAxisScale(xlPrimary, xlValue, int(std::trunc(v)), false); }
void I_ExcelChart::setYAxisMaximum(double v) { setAxisScale(xlPrimary, xlValue, int(std::trunc(v)), true); }
void I_ExcelChart::setSecondaryYAxisMinimum(double v) { setAxisScale(xlSecondary, xlValue, int(std::trunc(v)), false); }
void I_ExcelChart::setSecondaryYAxisMaximum(double v) { setAxisScale(xlSecondary, xlValue, int(std::trunc(v)), true); }
void I_ExcelChart::setXAxisMinorUnit(double v) { setAxisUnit(xlPrimary, xlCategory, int(std::trunc(v)), false); }
void I_ExcelChart::setXAxisMajorUnit(double v) { setAxisUnit(xlPrimary, xlCategory, int(std::trunc(v)), true); }
void I_ExcelChart::setYAxisMinorUnit(double v) { setAxisUnit(xlPrimary, xlValue, int(std::trunc(v)), false); }
void I_ExcelChart::setYAxisMajorUnit(double v) { setAxisUnit(xlPrimary, xlValue, int(std::trunc(v)), true); }
void I_ExcelChart::setSecondaryYAxisMinorUnit(double v) { setAxisUnit(xlSecondary, xlValue, int(std::trunc(v)), false); }
void I_ExcelChart::setSecondaryYAxisMajorUnit(double v) { setAxisUnit(xlSecondary, xlValue, int(std::trunc(v)), true); }
void I_ExcelChart::setXAxisMinimumAuto() { setAxisScaleAuto(xlPrimary, xlCategory, false); }
void I_ExcelChart::setXAxisMaximumAuto() { setAxisScaleAuto(xlPrimary, xlCategory, true); }
void I_ExcelChart::setYAxisMinimumAuto() { setAxisScaleAuto(xlPrimary, xlValue, false); }
void I_ExcelChart::setYAxisMaximumAuto() { setAxisScaleAuto(xlPrimary, xlValue, true); }
void I_ExcelChart::setSecondaryYAxisMinimumAuto() { setAxisScaleAuto(xlSecondary, xlValue, false); }
void I_ExcelChart::setSecondaryYAxisMaximumAuto() { setAxisScaleAuto(xlSecondary, xlValue, true); }
void I_ExcelChart::setXAxisMinorUnitAuto() { setAxisUnitAuto(xlPrimary, xlCategory, false); }
void I_ExcelChart::setXAxisMajorUnitAuto() { setAxisUnitAuto(xlPrimary, xlCategory, true); }
void I_ExcelChart::setYAxisMinorUnitAuto() { setAxisUnitAuto(xlPrimary, xlValue, false); }
void I_ExcelChart::setYAxisMajorUnitAuto() { setAxisUnitAuto(xlPrimary, xlValue, true); }
void I_ExcelChart::setSecondaryYAxisMinorUnitAuto() { setAxisUnitAuto(xlSecondary, xlValue, false); }
void I_ExcelChart::setSecondaryYAxisMajorUnitAuto() { setAxisUnitAuto(xlSecondary, xlValue, true); }

// Appends one series per column and returns a SeriesCollection handle owned by the chart handle,
// or nullptr when nothing was added. For B1:C4 the first series takes its name from B1 and its
// values from $B$2:$B$4, the second uses C1 and $C$2:$C$4.
XlObject* I_ExcelChart::addDataSeries(ExcelRange range)
{
    if (!object || object->isNull()) {
        excelDebug("QAxObject* I_ExcelChart::addDataSeries(ExcelRange)", "Failed to reference series collection of chart");
        return nullptr;
    }
    XlObject* source = range.automationObject();
    // Two rows are the least that works: the top one holds the names, and the values start one row
    // below it.
    if (!source || source->isNull() || source->rect.rowCount() < 2) {
        qWarning() << "Add(QVariant, QVariant, QVariant, QVariant): no data in the range";
        return nullptr;
    }
    const CellRect r = source->rect;
    const QString sheetName = source->sheet->name;
    XlObject* collection = object->sub(XlObject::SeriesCollection);
    for (int c = r.left; c <= r.right; ++c) {
        XlsxChart::Series s;
        const XlsxCell* head = source->sheet->cell(r.top, c);
        // A blank header gives a numbered name counted from the series present, so a chart with
        // two series gets Series3. Such a series has no nameRef, as there is no cell text to point
        // to.
        s.name = head ? head->valueText() : QString();
        if (s.name.isEmpty())
            s.name = QStringLiteral("Series%1").arg(object->chart->series.size() + 1);
        else
            s.nameRef = absoluteRef(sheetName, CellRect::cell(r.top, c));
        s.valuesRef = absoluteRef(sheetName, {r.top + 1, c, r.bottom, c});
        object->chart->series.append(s);
    }
    // The series list was changed without write(), so the document has to be touched here.
    object->document->touch();
    return collection;
}

// The handle keeps the name, not the position, and looks the series up again on each read or
// write. It stays usable when other series are added, and turns null once no series has that name.
XlObject* I_ExcelChart::seriesByName(const QString& name)
{
    if (!object || object->isNull() || object->chart->seriesIndex(name) < 0)
        return nullptr;
    XlObject* series = object->sub(XlObject::Series);
    series->seriesName = name;
    return series;
}

// Can be const because it changes the shared chart data and no member of this wrapper; the cast is
// there only since seriesByName() is not const. A name that is not found is logged and skipped,
// and the remaining names are still handled.
void I_ExcelChart::setDataSeriesAxis(const QStringList& names, XlAxisGroup group) const
{
    for (const QString& name : names) {
        XlObject* series = const_cast<I_ExcelChart*>(this)->seriesByName(name);
        if (!series || series->isNull()) {
            excelDebug("void I_ExcelChart::setDataSeriesAxis(const QStringList&, XlAxisGroup) const",
                       "Faield to reference data series with name ")
                << name;
            continue;
        }
        series->write(QStringLiteral("AxisGroup"), int(group));
    }
}

// Empty cells are left out, so the list can be shorter than the number of cells visited.
QStringList I_ExcelChart::getSeriesNameFromRange(ExcelRange range)
{
    QStringList names;
    range.iterate([&names](int, int, ExcelCell& cell) {
        const QString value = cell.getValue();
        if (!value.isEmpty())
            names << value;
    }, 1, 0);
    return names;
}

QStringList I_ExcelChart::getDataSeriesNames() const
{
    const char* signature = "QStringList I_ExcelChart::getDataSeriesNames() const";
    if (!object || object->isNull()) {
        excelDebug(signature, "Failed to reference full series collection");
        return {};
    }
    QStringList names;
    for (const XlsxChart::Series& s : object->chart->series)
        names << s.name;
    return names;
}

// The match is exact and case-sensitive. A missing chart yields an empty list and thus false,
// along with the log line from getDataSeriesNames().
bool I_ExcelChart::hasDataSeries(const QString& name)
{
    return getDataSeriesNames().contains(name);
}

// Adds the series first and then finds them again by their header texts to set the axis group, so
// the two steps cannot be swapped.
void I_ExcelChart::addDataSeriesRange(const ExcelRange& range, int group, const char* signature)
{
    addDataSeries(range);
    const QStringList names = getSeriesNameFromRange(range);
    for (const QString& name : names) {
        XlObject* series = seriesByName(name);
        if (!series || series->isNull()) {
            excelDebug(signature, "Failed to reference series with name ") << name;
            continue;
        }
        series->write(QStringLiteral("AxisGroup"), group);
        // The group is already stored in the chart data, so the handle is no longer needed.
        series->deleteLater();
    }
}

void I_ExcelChart::addDataSeriesRange1(const ExcelRange& range)
{
    addDataSeriesRange(range, 1, "void I_ExcelChart::addDataSeriesRange1(const ExcelRange&)");
}

void I_ExcelChart::addDataSeriesRange2(const ExcelRange& range)
{
    addDataSeriesRange(range, 2, "void I_ExcelChart::addDataSeriesRange2(const ExcelRange&)");
}

} // namespace tarnwick
