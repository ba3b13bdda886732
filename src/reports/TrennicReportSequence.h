#pragma once

#include "core/ErrorCodeString.h"
#include "records/KeyValues.h"
#include "records/MeterStation.h"
#include "records/MeterStationSequenceResult.h"
#include "records/TestSetup.h"
#include "reports/ReportOptions.h"

#include <QString>

#include <functional>

class DatabaseHandle;
class ReportPageTarget;

// The page order of the Trennic meter-site report, shared by the test
// results page and the report viewer: information page, site
// measurements, As Found As Left table, meter test blocks, CT
// verification and ratio/burden groups, admittance history, VT
// verification groups, harmonics. A failed page is handed to the caller's
// sink and the next page goes on from the same place.
class TrennicReportSequence
{
public:
    // What the caller chose to include.
    struct Conditions
    {
        bool siteMeasurements = true;
        bool asFoundAsLeft = true;
        bool harmonicsLinear = true;
        bool harmonicsLog = true;
    };

    enum class Step {
        InfoPage,
        SiteMeasurements,
        AsFoundAsLeft,
        MeterTest,
        CtVerification,
        CtRatioAndBurden,
        Admittance,
        VtVerification,
        HarmonicsLinear,
        HarmonicsLog
    };

    // A failed page: its step, the caller's message for it (such as
    // "Could not add site test first page. ") and the page's error.
    using FailureSink = std::function<void(Step step, const QString& message, const ErrorCodeString& error)>;

    // The same with the stored position of the failed page's test: its
    // testIndex and testIteration counted from 0 ("2-0"), the first of a
    // group's results, the first admittance row's; empty for other pages.
    using PositionedFailureSink = std::function<void(Step step, const QString& message, const ErrorCodeString& error,
                                                     const QString& position)>;

    // The test results page: site measurements when the visit has site
    // scans, every other page always.
    static Conditions resultsPageConditions(const MeterStationSequenceResult& visit);

    // The admittance history to show: the visit's station's admittance rows
    // (newest first, at most ten) of the visits that started up to one second
    // after this one, when the newest of them is this visit; else none.
    static KeyValueArray admittanceHistory(DatabaseHandle& db, const MeterStationSequenceResult& visit);

    // Builds the whole report into `target` (not owned) or into the PDF file
    // at the options' output path. True when the file was completed.
    static bool run(const ReportOptions& options, const MeterStationSequenceResult& visit, const MeterStation& station,
                    const Conditions& conditions, const KeyValueArray& admittanceRows, const FailureSink& sink,
                    ReportPageTarget* target = nullptr);
    static bool runPositioned(const ReportOptions& options, const MeterStationSequenceResult& visit,
                              const MeterStation& station, const Conditions& conditions,
                              const KeyValueArray& admittanceRows, const PositionedFailureSink& sink,
                              ReportPageTarget* target = nullptr);

    // The caller's message for a failed page of that step; meter tests name
    // their kind.
    static QString failureMessage(Step step, TestSetup::TestType meterTestType = TestSetup::MeterAccuracy);
};
