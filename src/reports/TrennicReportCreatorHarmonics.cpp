/*
 * Passes the step, bar height and two chart requests on to HarmonicCharts; both chart pages draw
 * the same ssResults onto the creator's shared frame and differ only in the scale.
 */
#include "reports/TrennicReportCreator.h"

#include "reports/HarmonicCharts.h"

double TrennicReportCreator::linearHarmonicsStep(double largestPercent)
{
    return HarmonicCharts::linearStep(largestPercent);
}

double TrennicReportCreator::logHarmonicsBarHeight(double percent)
{
    return HarmonicCharts::logBarHeight(percent);
}

ErrorCodeString TrennicReportCreator::drawHarmonicsLinear()
{
    return HarmonicCharts::draw(frame, service, result.ssResults, HarmonicCharts::Scale::Linear);
}

ErrorCodeString TrennicReportCreator::drawHarmonicsLog()
{
    return HarmonicCharts::draw(frame, service, result.ssResults, HarmonicCharts::Scale::Log);
}
