#pragma once

#include "reports/TransformerReport.h"

// The CT or VT report of a sequence result of the Ombrel3 test set: one
// titled block with its test index per ratio test.
class Ombrel3ReportCreator
{
public:
    Ombrel3ReportCreator(const ReportOptions& options, const CtSequenceResult& result, const Ct& ct,
                         ReportPageTarget* target = nullptr);
    Ombrel3ReportCreator(const ReportOptions& options, const VtSequenceResult& result, const Vt& vt,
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
    ReportFrame& frame() { return report.reportFrame(); }

private:
    TransformerReport report;
};
