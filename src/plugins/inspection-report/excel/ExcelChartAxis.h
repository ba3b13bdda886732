/*
 * Declares the wrapper for a chart axis, whose fixed limits and units each have an Auto
 * counterpart that hands the choice back to Excel.
 */
#pragma once

#include "ExcelObject.h"

namespace tarnwick {

// One axis of a chart. Setters return the axis for chaining.
class ExcelChartAxis : public ExcelObject
{
public:
    explicit ExcelChartAxis(XlObject* object);

    ExcelChartAxis& setMinimumScale(double value);
    ExcelChartAxis& setMinimumScaleAuto();
    ExcelChartAxis& setMaximumScale(double value);
    ExcelChartAxis& setMaximumScaleAuto();
    ExcelChartAxis& setScale(double a, double b);
    ExcelChartAxis& setMajorUnit(double value);
    ExcelChartAxis& setMajorUnitAuto();
    ExcelChartAxis& setMinorUnit(double value);
    ExcelChartAxis& setMinorUnitAuto();
    ExcelChartAxis& setUnits(double a, double b);
    ExcelChartAxis& setLinearScale();
    ExcelChartAxis& setLogarithmicScale(int base);
    ExcelChartAxis& setReversePlotOrder(bool reverse);
    bool isPrimary();
    bool isCategoryAxis();
    // Gives the XlAxisType number, or 0, which is no XlAxisType value, without an object.
    int getType();

private:
    // Does nothing on a null object; property is read as Latin-1 text.
    ExcelChartAxis& set(const char* property, const QVariant& value);
};

} // namespace tarnwick
