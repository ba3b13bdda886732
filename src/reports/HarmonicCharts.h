#pragma once

#include "core/ErrorCodeString.h"
#include "instruments/tables/Service.h"
#include "records/SiteScanTestResult.h"

#include <QVector>

class ReportFrame;

// The harmonic bar charts of the meter-site reports: one chart per channel
// of the service, from the last site scan without a test error. The
// linear chart shows orders 2 to 50 as a percentage of the fundamental on
// the first scale whose top holds the largest; the logarithmic one orders
// 1 to 50 from 10^-4 % at the axis, one 64-pixel decade per tick.
class HarmonicCharts
{
public:
    enum class Scale { Linear, Log };

    // Code 4 "No harmonics data available" when no scan qualifies.
    static ErrorCodeString draw(ReportFrame& frame, const Service& service, const QVector<SiteScanTestResult>& scans,
                                Scale scale);

    // The channels of a scan by position: currents from index 3, primary
    // currents from index 6, blank entries in between.
    static QVector<SiteScanChanResult> channelList(const SiteScanTestResult& scan);
    // The last scan without a test error; null when none.
    static const SiteScanTestResult* lastGoodScan(const QVector<SiteScanTestResult>& scans);

    // The first scale step whose fivefold exceeds the largest percentage;
    // 5 when none does.
    static double linearStep(double largestPercent);
    // Height of a bar on the logarithmic chart: 0 for a value at or below
    // the axis or not finite, at most the plot height of 386.
    static double logBarHeight(double percent);
};
