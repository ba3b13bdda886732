/*
 * Runs one QuibexReportCreator through the report from the information page to the final footer.
 * Each drawing step returns an error code; a nonzero one is turned into a warning text and handed
 * to the sink, and the next step follows regardless. The result of run comes from the creator's
 * own state, so a report with failed pages can still return true.
 */
#include "reports/station/QuibexReportSequence.h"

#include "reports/station/QuibexReportCreator.h"

// Meant for the information page and the As Found As Left table: a step other than InfoPage gets
// the text of the table.
QString QuibexReportSequence::pageMessage(Step step, const QString& pdfPath, const ErrorCodeString& error)
{
    const QString prefix = step == Step::InfoPage ? QStringLiteral("Could not add site test first page. ")
                                                  : QStringLiteral("Error adding afal table. ");
    return prefix + pdfPath + QStringLiteral(". ") + error.toString();
}

QString QuibexReportSequence::testMessage(const MeterTestResult& test, const ErrorCodeString& error)
{
    QString prefix;
    // The accuracy wording is also the fallback for types without a case of their own.
    switch (test.testType) {
    case TestSetup::MeterDemand: prefix = QStringLiteral("Could not add Meter Demand Test: "); break;
    case TestSetup::MeterEnergyDelivery: prefix = QStringLiteral("Could not add Meter Energy Delivery Test: "); break;
    case TestSetup::MeterTimeRun: prefix = QStringLiteral("Could not add Meter Time Run Test: "); break;
    case TestSetup::MeterTimedRegister: prefix = QStringLiteral("Could not add Meter Timed Register Test: "); break;
    default: prefix = QStringLiteral("Could not add Meter Accuracy Test: "); break;
    }
    // The numbers are the stored ones, counted from 0, while the report dialog's list adds 1 to
    // both: the test listed there as "3-1" is "2-0" here. The error text follows without a
    // separator.
    return prefix + QStringLiteral("%1-%2").arg(test.testIndex).arg(test.testIteration) + error.toString();
}

QString QuibexReportSequence::chartMessage(Step step, const ErrorCodeString& error)
{
    const QString prefix = step == Step::HarmonicsLog ? QStringLiteral("Could not add Logarithmic Harmonics Chart.")
                                                      : QStringLiteral("Could not add Linear Harmonics Chart.");
    return prefix + error.toString();
}

bool QuibexReportSequence::run(const ReportOptions& options, const MeterStationSequenceResult& visit,
                               const MeterStation& station, const Conditions& conditions, const FailureSink& sink,
                               ReportPageTarget* target)
{
    QuibexReportCreator creator(options, visit, station, target);
    // The creator's own naming rule, so the warning shows the sanitized file name and not the raw
    // path. When a target is given the path serves the warning texts only.
    const QString pdfPath = QuibexReportCreator::outputFileOf(options.outputPath);
    auto fail = [&](Step step, const QString& text) {
        // Calling an empty std::function throws, so this test is what lets a caller pass no sink.
        if (sink)
            sink(step, text);
    };

    // One variable carries the error of each step in turn, so it must be tested before the next
    // drawing call overwrites it.
    ErrorCodeString e = creator.drawInfoPage();
    if (e.errorCode != 0)
        fail(Step::InfoPage, pageMessage(Step::InfoPage, pdfPath, e));
    if (conditions.asFoundAsLeft) {
        e = creator.drawAsFoundAsLeft();
        if (e.errorCode != 0)
            fail(Step::AsFoundAsLeft, pageMessage(Step::AsFoundAsLeft, pdfPath, e));
    }
    for (const MeterTestResult& test : visit.meterSequenceResult.results) {
        switch (test.testType) {
        case TestSetup::MeterAccuracy: e = creator.drawAccuracyTest(test); break;
        case TestSetup::MeterTimeRun: e = creator.drawTimeRunTest(test); break;
        case TestSetup::MeterTimedRegister: e = creator.drawTimedRegisterTest(test); break;
        case TestSetup::MeterEnergyDelivery: e = creator.drawEnergyDeliveryTest(test); break;
        case TestSetup::MeterDemand: e = creator.drawDemandTest(test); break;
        // Leaves the loop body before the error check. Falling through would report the error of
        // an earlier step again, under this test's name.
        default: continue;
        }
        if (e.errorCode != 0)
            fail(Step::MeterTest, testMessage(test, e));
    }
    if (conditions.harmonicsLinear) {
        e = creator.drawHarmonicsLinear();
        if (e.errorCode != 0)
            fail(Step::HarmonicsLinear, chartMessage(Step::HarmonicsLinear, e));
    }
    if (conditions.harmonicsLog) {
        e = creator.drawHarmonicsLog();
        if (e.errorCode != 0)
            fail(Step::HarmonicsLog, chartMessage(Step::HarmonicsLog, e));
    }
    // Has to come before ok(), because completing the file can itself fail.
    creator.finishReport();
    return creator.ok();
}
