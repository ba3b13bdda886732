#pragma once

#include "I_ExcelChart.h"

namespace tarnwick {

// A line chart (Excel chart type 4).
class ExcelLineChart : public I_ExcelChart
{
public:
    explicit ExcelLineChart(XlObject* object) : I_ExcelChart(object) {}
};

} // namespace tarnwick
