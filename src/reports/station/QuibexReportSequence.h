#pragma once

#include "core/ErrorCodeString.h"
#include "records/MeterStation.h"
#include "records/MeterStationSequenceResult.h"
#include "reports/ReportOptions.h"

#include <QString>

#include <functional>

class ReportPageTarget;

// The page order of the Quibex meter-station report: information page,
// As Found As Left table, one block per meter test, the linear and the
// logarithmic harmonic charts. A failed page is handed to the caller's
// sink with the text of its warning, and the report goes on.
class QuibexReportSequence
{
public:
    // What the caller chose to include.
    struct Conditions
    {
        bool asFoundAsLeft = true;
        bool harmonicsLinear = true;
        bool harmonicsLog = false;
    };

    enum class Step { InfoPage, AsFoundAsLeft, MeterTest, HarmonicsLinear, HarmonicsLog };

    // A failed page: its step and the whole warning text.
    using FailureSink = std::function<void(Step step, const QString& text)>;

    // Builds the report into `target` (not owned) or into the PDF file
    // QuibexReportCreator::outputFileOf(options.outputPath). True when the
    // file was completed.
    static bool run(const ReportOptions& options, const MeterStationSequenceResult& visit, const MeterStation& station,
                    const Conditions& conditions, const FailureSink& sink, ReportPageTarget* target = nullptr);

    // Warning texts: a page names the PDF ("Could not add site test first
    // page. <path>. 4: ..."), a meter test its stored index and iteration
    // ("Could not add Meter Demand Test: 2-0" and the error), a chart only
    // the error.
    static QString pageMessage(Step step, const QString& pdfPath, const ErrorCodeString& error);
    static QString testMessage(const MeterTestResult& test, const ErrorCodeString& error);
    static QString chartMessage(Step step, const ErrorCodeString& error);
};
