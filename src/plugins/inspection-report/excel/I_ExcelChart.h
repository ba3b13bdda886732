/*
 * Declares the wrapper through which a worksheet chart is edited. It holds no chart data of its
 * own: the inherited handle leads to data shared with the document, so two wrappers of the same
 * chart see each other's changes. Calls on a chart that no longer exists do nothing or give empty
 * results.
 */
#pragma once

#include "ExcelChartAxis.h"
#include "ExcelChartTitle.h"
#include "ExcelEnums.h"
#include "ExcelObject.h"
#include "ExcelRange.h"

#include <QStringList>

namespace tarnwick {

// A chart of a worksheet.
class I_ExcelChart : public ExcelObject
{
public:
    explicit I_ExcelChart(XlObject* object);

    ExcelChartTitle chartTitle();
    void setTitle(const QString& title);
    QString getTitle();
    void setHasLegend(bool hasLegend);
    // Into the worksheet of that name, made when there is none.
    bool moveToNewWorksheet(const QString& name);
    // Removes the chart's series.
    void clear();

    // Gives a wrapper around nullptr when the chart has no such axis.
    ExcelChartAxis axis(XlAxisGroup group, XlAxisType type);
    ExcelChartAxis xAxis();
    ExcelChartAxis yAxis();
    ExcelChartAxis secondaryYAxis();
    // In these four, the last flag picks the property: maximum or minimum for scales, major or
    // minor for units.
    void setAxisScale(XlAxisGroup group, XlAxisType type, int value, bool maximum);
    void setAxisUnit(XlAxisGroup group, XlAxisType type, int value, bool major);
    void setAxisScaleAuto(XlAxisGroup group, XlAxisType type, bool maximum);
    void setAxisUnitAuto(XlAxisGroup group, XlAxisType type, bool major);

    // The double is cut to a whole number before it is stored.
    void setXAxisMinimum(double value);
    void setXAxisMaximum(double value);
    void setYAxisMinimum(double value);
    void setYAxisMaximum(double value);
    void setSecondaryYAxisMinimum(double value);
    void setSecondaryYAxisMaximum(double value);
    void setXAxisMinorUnit(double value);
    void setXAxisMajorUnit(double value);
    void setYAxisMinorUnit(double value);
    void setYAxisMajorUnit(double value);
    void setSecondaryYAxisMinorUnit(double value);
    void setSecondaryYAxisMajorUnit(double value);
    void setXAxisMinimumAuto();
    void setXAxisMaximumAuto();
    void setYAxisMinimumAuto();
    void setYAxisMaximumAuto();
    void setSecondaryYAxisMinimumAuto();
    void setSecondaryYAxisMaximumAuto();
    void setXAxisMinorUnitAuto();
    void setXAxisMajorUnitAuto();
    void setYAxisMinorUnitAuto();
    void setYAxisMajorUnitAuto();
    void setSecondaryYAxisMinorUnitAuto();
    void setSecondaryYAxisMajorUnitAuto();

    // Each column of the range a series, named by its first row.
    XlObject* addDataSeries(ExcelRange range);
    // Gives nullptr for an unknown name; otherwise the handle belongs to the chart's handle.
    XlObject* seriesByName(const QString& name);
    // Unknown names are logged and passed over.
    void setDataSeriesAxis(const QStringList& names, XlAxisGroup group) const;
    QStringList getSeriesNameFromRange(ExcelRange range);
    QStringList getDataSeriesNames() const;
    bool hasDataSeries(const QString& name);
    // Adds the columns as series and puts those with a header text on axis group 1; the next
    // method does so with group 2.
    void addDataSeriesRange1(const ExcelRange& range);
    void addDataSeriesRange2(const ExcelRange& range);

private:
    // The handle may exist and still be null by isNull(), so check both.
    XlObject* axisObject(XlAxisGroup group, XlAxisType type) const;
    // The property must be one that the ChartAxis branch of XlObject::writeChartPart() knows, or
    // the write is refused.
    void writeAxis(const char* signature, XlAxisGroup group, XlAxisType type, const char* property, const QVariant& value);
    void addDataSeriesRange(const ExcelRange& range, int group, const char* signature);
};

} // namespace tarnwick
