/*
 * Wraps one TransformerReport, built as the Fennick kind, and forwards the printing, drawing and
 * query calls to it, so layout and error state live there and this class adds no state of its own.
 */
#pragma once

#include "reports/TransformerReport.h"

// The CT or VT report of a sequence result measured with a Fennick
// comparator: one "Measurements" block per ratio test.
class FennickReportCreator
{
public:
    FennickReportCreator(const ReportOptions& options, const CtSequenceResult& result, const Ct& ct,
                         ReportPageTarget* target = nullptr);
    FennickReportCreator(const ReportOptions& options, const VtSequenceResult& result, const Vt& vt,
                         ReportPageTarget* target = nullptr);

    void printReport() { report.printReport(); }
    bool ok() const { return report.ok(); }
    QString errorString() const { return report.errorString(); }

    void ctDrawRatioWithBurdenData(const CtTestResult& result) { report.ctDrawRatioWithBurdenData(result); }
    void vtDrawRatioWithBurdenData(const VtTestResult& result) { report.vtDrawRatioWithBurdenData(result); }
    CtBurdenAndRatioMeasurement measurementAtBurden(const CtTestResult& result, double burden) const
    {
        return report.measurementAtBurden(result, burden);
    }
    QString outputFileName() const { return report.outputFileName(); }
    // Gives the report's own frame by reference, not a copy: drawing on it or moving its y changes
    // this report.
    ReportFrame& frame() { return report.reportFrame(); }

private:
    TransformerReport report;
};
