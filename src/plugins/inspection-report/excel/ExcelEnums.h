/*
 * Names the Excel and Office constants that the wrappers use in calls and property writes.
 */
#pragma once

namespace tarnwick {

// Values of Excel's automation interface.
enum XlBordersIndex {
    // These must stay consecutive from 5 to 12: ExcelRange's border loops count from
    // xlDiagonalDown to xlInsideHorizontal and cast each int back.
    xlDiagonalDown = 5, xlDiagonalUp = 6, xlEdgeLeft = 7, xlEdgeTop = 8, xlEdgeBottom = 9,
    xlEdgeRight = 10, xlInsideVertical = 11, xlInsideHorizontal = 12
};
enum XlLineStyle {
    xlContinuous = 1, xlDash = -4115, xlDashDot = 4, xlDashDotDot = 5, xlDot = -4118,
    xlDouble = -4119, xlLineStyleNone = -4142, xlSlantDashDot = 13
};
enum XlBorderWeight { xlHairline = 1, xlThin = 2, xlMedium = -4138, xlThick = 4 };
enum XlDirection { xlDown = -4121, xlUp = -4162, xlToLeft = -4159, xlToRight = -4161 };
enum XlAxisGroup { xlPrimary = 1, xlSecondary = 2 };
enum XlAxisType { xlCategory = 1, xlValue = 2, xlSeriesAxis = 3 };
enum MsoTextUnderlineType { msoNoUnderline = 0, msoUnderlineSingleLine = 2 };

} // namespace tarnwick
