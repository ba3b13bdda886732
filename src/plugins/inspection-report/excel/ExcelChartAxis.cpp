/*
 * Changes one chart axis by writing named Excel properties through the wrapped object. The setters
 * funnel into set(), which skips the write on a null object and still returns the axis, so a chain
 * runs on. The queries read the object directly and give false or 0 without one.
 */
#include "ExcelChartAxis.h"

#include "ExcelLog.h"

namespace tarnwick {

ExcelChartAxis::ExcelChartAxis(XlObject* wrapped) : ExcelObject(wrapped)
{
}

ExcelChartAxis& ExcelChartAxis::set(const char* property, const QVariant& value)
{
    if (object)
        object->write(QLatin1String(property), value);
    return *this;
}

ExcelChartAxis& ExcelChartAxis::setMinimumScale(double value) { return set("MinimumScale", value); }
ExcelChartAxis& ExcelChartAxis::setMinimumScaleAuto() { return set("MinimumScaleIsAuto", true); }
ExcelChartAxis& ExcelChartAxis::setMaximumScale(double value) { return set("MaximumScale", value); }
ExcelChartAxis& ExcelChartAxis::setMaximumScaleAuto() { return set("MaximumScaleIsAuto", true); }

// The arguments may come in either order: setScale(10, 2) writes maximum 10, then minimum 2.
ExcelChartAxis& ExcelChartAxis::setScale(double a, double b)
{
    set("MaximumScale", qMax(a, b));
    return set("MinimumScale", qMin(a, b));
}

ExcelChartAxis& ExcelChartAxis::setMajorUnit(double value) { return set("MajorUnit", value); }
ExcelChartAxis& ExcelChartAxis::setMajorUnitAuto() { return set("MajorUnitIsAuto", true); }
ExcelChartAxis& ExcelChartAxis::setMinorUnit(double value) { return set("MinorUnit", value); }
ExcelChartAxis& ExcelChartAxis::setMinorUnitAuto() { return set("MinorUnitIsAuto", true); }

// Order-free like setScale(): setUnits(5, 1) writes minor unit 1, then major unit 5.
ExcelChartAxis& ExcelChartAxis::setUnits(double a, double b)
{
    set("MinorUnit", qMin(a, b));
    return set("MajorUnit", qMax(a, b));
}

ExcelChartAxis& ExcelChartAxis::setLinearScale() { return set("ScaleType", -4132); }

ExcelChartAxis& ExcelChartAxis::setLogarithmicScale(int base)
{
    const char* signature = "ExcelChartAxis& ExcelChartAxis::setLogarithmicScale(int)";
    // Checked before the first write, so a category axis keeps its scale type.
    if (isCategoryAxis()) {
        excelDebug(signature, "Cannot set Logarithmic scale for x axis");
        return *this;
    }
    set("ScaleType", -4133);
    // The scale type is already logarithmic here; a base of 1 is logged and only LogBase stays
    // unwritten.
    if (base < 2) {
        excelDebug(signature, "Base value ") << base << " should be at least 2";
        return *this;
    }
    return set("LogBase", base);
}

ExcelChartAxis& ExcelChartAxis::setReversePlotOrder(bool reverse) { return set("ReversePlotOrder", reverse); }

bool ExcelChartAxis::isPrimary()
{
    return object && object->read(QStringLiteral("AxisGroup")).toInt() == 1;
}

// Type 1 is xlCategory. Without an object the answer is false, so setLogarithmicScale() goes on
// and set() drops its writes.
bool ExcelChartAxis::isCategoryAxis()
{
    return object && object->read(QStringLiteral("Type")).toInt() == 1;
}

int ExcelChartAxis::getType()
{
    return object ? object->read(QStringLiteral("Type")).toInt() : 0;
}

} // namespace tarnwick
