#pragma once

#include "records/Ct.h"
#include "records/CtSequenceResult.h"
#include "records/Vt.h"
#include "records/VtSequenceResult.h"
#include "reports/ReportFrame.h"
#include "reports/ReportOptions.h"

#include <QPoint>
#include <QVector>

#include <functional>

class QTableWidget;
class ReportPageTarget;

// The CT and VT test report of the transformer test sets: the information
// page, then one block per ratio test with its measurements as a table and
// an accuracy chart. The Fennick and Ombrel3 creators differ only in their
// blocks: the Ombrel3 block adds a title and a test-index line and accepts
// the Ombrel3 ratio-and-burden test.
class TransformerReport
{
public:
    enum class Kind { Fennick, Ombrel3 };

    TransformerReport(Kind kind, const ReportOptions& options, const CtSequenceResult& result, const Ct& ct,
                      ReportPageTarget* target);
    TransformerReport(Kind kind, const ReportOptions& options, const VtSequenceResult& result, const Vt& vt,
                      ReportPageTarget* target);

    void printReport();
    bool ok() const { return frame.ok(); }
    QString errorString() const { return frame.errorString(); }

    void drawReportHeader();
    void ctDrawRatioWithBurdenData(const CtTestResult& result);
    void vtDrawRatioWithBurdenData(const VtTestResult& result);
    // The 740 x 740 accuracy chart with its top-left corner at `origin`.
    void drawCtAccuracyChart(const CtTestResult& result, const QPoint& origin);
    void drawVtAccuracyChart(const VtTestResult& result, const QPoint& origin);

    // A copy of the first of the result's measurements whose target burden
    // is exactly `burden`, when the result belongs to this report's CT
    // sequence; a default measurement otherwise.
    CtBurdenAndRatioMeasurement measurementAtBurden(const CtTestResult& result, double burden) const;
    // The printer's output file name (empty on a page target of the tests).
    QString outputFileName() const { return frame.outputFileName(); }

    // The VT class bound (a ratio correction factor such as 0.997) as a
    // percent limit (0.3).
    static double vtLimitPercent(double bound);

    ReportFrame& reportFrame() { return frame; }

private:
    struct ChartPoint
    {
        double deltaPhase;
        double ratioErrorPercent;
        double computedAccClass;
    };

    static ReportFrame::Policy policy(bool ctReport);
    void drawChart(double classLimit, bool hasLimit, double multiplier, const QVector<ChartPoint>& points,
                   const QPoint& origin);
    void drawBlock(const QString& function, bool gate, qint64 recordKey, int testIndex, int testIteration,
                   const QString& title, const QString& testError, const QVector<ChartPoint>& points,
                   const QVector<double>& rcfs, bool ct, const std::function<void(const QPoint&)>& chart);

    const Kind kind;
    const Ct ct;
    const Vt vt;
    const CtSequenceResult ctSequenceResult;
    const VtSequenceResult vtSequenceResult;
    const bool isCtReport;
    ReportFrame frame;
};
