#pragma once

#include <QStringList>
#include <QVector>

class MeterTestResult;
class ReportFrame;

// The As Found As Left table: per load point the first (AF) and the last
// (AL) error-free accuracy or time-run result, as percent error or as
// registration. The Trennic site report adds the "CL" load point and shows
// 3 decimals instead of 6.
class AsFoundAsLeftTable
{
public:
    struct Values
    {
        QStringList loadPoints;
        QStringList found; // "X" where the load point has no result
        QStringList left;
    };

    static Values pick(const QVector<MeterTestResult>& results, bool useRegistration, bool trennic);

    // Draws the titled table at the frame's y and moves y below it. The
    // Vorel form first moves y down by 320.
    static void draw(ReportFrame& frame, const QVector<MeterTestResult>& results, bool useRegistration,
                     bool trennic);
};
