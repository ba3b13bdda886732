/*
 * Runs the report's pages in a fixed order on one TrennicReportCreator and tells the caller which
 * of them failed. run() only adapts a sink that takes no position and hands over to
 * runPositioned(), which does the work. There the error returned by each draw call goes through
 * one local lambda, which adds the message and passes it to the sink, and the sequence goes on
 * regardless. Conditions and admittance rows are inputs, so the two helpers that prepare them have
 * to be called beforehand.
 */
#include "reports/TrennicReportSequence.h"

#include "database/DatabaseHandle.h"
#include "reports/SiteResultGroups.h"
#include "reports/TrennicReportCreator.h"

TrennicReportSequence::Conditions TrennicReportSequence::resultsPageConditions(const MeterStationSequenceResult& visit)
{
    Conditions c;
    c.siteMeasurements = !visit.ssResults.isEmpty();
    return c;
}

KeyValueArray TrennicReportSequence::admittanceHistory(DatabaseHandle& db, const MeterStationSequenceResult& visit)
{
    const QDateTime before = visit.startTime.addSecs(1);
    // A one-row query first finds the newest history entry within the time bound; only when it
    // belongs to this visit is the longer list fetched. A visit without admittance rows thus gets
    // no history, even when its station has older ones.
    const KeyValueArray newest =
        db.getAdmittanceResultsByStationId(visit.meterStationId, before, 1, Qt::DescendingOrder);
    if (newest.isEmpty()
        || newest.first().value(QStringLiteral("meterStationSequenceResultId")) != visit.sequenceResultId)
        return KeyValueArray();
    return db.getAdmittanceResultsByStationId(visit.meterStationId, before, 10, Qt::DescendingOrder);
}

// meterTestType matters only for Step::MeterTest, where a type without its own case gets the
// accuracy wording. The last return is reached only by a value outside the enumerators.
QString TrennicReportSequence::failureMessage(Step step, TestSetup::TestType meterTestType)
{
    switch (step) {
    case Step::InfoPage: return QStringLiteral("Could not add site test first page. ");
    case Step::SiteMeasurements: return QStringLiteral("Error adding sitescan info. ");
    case Step::AsFoundAsLeft: return QStringLiteral("Error adding afal table. ");
    case Step::MeterTest:
        switch (meterTestType) {
        case TestSetup::MeterDemand: return QStringLiteral("Could not add Meter Demand Test: ");
        case TestSetup::MeterEnergyDelivery: return QStringLiteral("Could not add Meter Energy Delivery Test: ");
        case TestSetup::MeterTimeRun: return QStringLiteral("Could not add Meter Time Run Test: ");
        case TestSetup::MeterTimedRegister: return QStringLiteral("Could not add Meter Timed Register Test: ");
        default: return QStringLiteral("Could not add Meter Accuracy Test: ");
        }
    case Step::CtVerification: return QStringLiteral("Could not add CT Verification Test: ");
    case Step::CtRatioAndBurden: return QStringLiteral("Could not add Ratio with Burden Test: ");
    case Step::Admittance: return QStringLiteral("Could not add Admittance Test: ");
    case Step::VtVerification: return QStringLiteral("Could not add VT Verification Test: ");
    case Step::HarmonicsLinear: return QStringLiteral("Could not add Linear Harmonics Chart.");
    case Step::HarmonicsLog: return QStringLiteral("Could not add Logarithmic Harmonics Chart.");
    }
    return QString();
}

bool TrennicReportSequence::run(const ReportOptions& options, const MeterStationSequenceResult& visit,
                                const MeterStation& station, const Conditions& conditions,
                                const KeyValueArray& admittanceRows, const FailureSink& sink,
                                ReportPageTarget* target)
{
    PositionedFailureSink positioned;
    // An empty sink must stay empty: a wrapper around it would test as set, and calling the empty
    // function inside would throw. Capturing sink by reference is enough because the wrapper is
    // used only during the call below.
    if (sink)
        positioned = [&sink](Step step, const QString& message, const ErrorCodeString& error, const QString&) {
            sink(step, message, error);
        };
    return runPositioned(options, visit, station, conditions, admittanceRows, positioned, target);
}

namespace {
template <typename Test>
QString positionOf(const Test& test)
{
    // Keeps the stored counting from 0, unlike the printed titles, which add 1: the test titled
    // 3-1 is reported as "2-0".
    return QString::number(test.testIndex) + QLatin1Char('-') + QString::number(test.testIteration);
}
} // namespace

bool TrennicReportSequence::runPositioned(const ReportOptions& options, const MeterStationSequenceResult& visit,
                                          const MeterStation& station, const Conditions& conditions,
                                          const KeyValueArray& admittanceRows, const PositionedFailureSink& sink,
                                          ReportPageTarget* target)
{
    TrennicReportCreator creator(options, visit, station, target);
    QString position;
    // The draw call is evaluated as an argument, so the page is already painted when this runs,
    // and position has to be set before it. Clearing position afterwards, on success too, keeps a
    // test's position from outliving its own page and showing up with one that sets none, such as
    // harmonics.
    auto report = [&](Step step, const ErrorCodeString& error,
                      TestSetup::TestType type = TestSetup::MeterAccuracy) {
        if (error.errorCode != 0 && sink)
            sink(step, failureMessage(step, type), error, position);
        position.clear();
    };

    report(Step::InfoPage, creator.drawInfoPage());
    if (conditions.siteMeasurements)
        report(Step::SiteMeasurements, creator.drawSiteMeasurements());
    if (conditions.asFoundAsLeft)
        report(Step::AsFoundAsLeft, creator.drawAsFoundAsLeft());

    for (const MeterTestResult& test : visit.meterSequenceResult.results) {
        position = positionOf(test);
        switch (test.testType) {
        case TestSetup::MeterAccuracy: report(Step::MeterTest, creator.drawAccuracyTests(test), test.testType); break;
        case TestSetup::MeterTimeRun: report(Step::MeterTest, creator.drawTimeRunTests(test), test.testType); break;
        case TestSetup::MeterTimedRegister:
            report(Step::MeterTest, creator.drawTimedRegisterTests(test), test.testType);
            break;
        case TestSetup::MeterEnergyDelivery:
            report(Step::MeterTest, creator.drawEnergyDeliveryTests(test), test.testType);
            break;
        case TestSetup::MeterDemand: report(Step::MeterTest, creator.drawDemandTests(test), test.testType); break;
        default: break;
        }
    }

    for (const QVector<CtTestResult>& group : SiteResultGroups::ctGroups(visit, {TestSetup::CtVerification})) {
        // first() needs a non-empty list, so this loop and the similar ones below rely on the
        // grouping to return no empty group.
        position = positionOf(group.first());
        report(Step::CtVerification, creator.drawCtVerification(group));
    }
    for (const QVector<CtTestResult>& group : SiteResultGroups::ctGroups(
             visit, {TestSetup::CtRatio, TestSetup::CtBurden, TestSetup::CtRatioAndBurden})) {
        position = positionOf(group.first());
        report(Step::CtRatioAndBurden, creator.drawCtRatioAndBurden(group));
    }

    // The rows come from the caller, so their owner is checked again here: unless the first,
    // newest row belongs to this visit, the page is left out without an error.
    if (!admittanceRows.isEmpty()
        && admittanceRows.first().value(QStringLiteral("meterStationSequenceResultId")) == visit.sequenceResultId) {
        position = admittanceRows.first().value(QStringLiteral("testIndex")) + QLatin1Char('-')
                   + admittanceRows.first().value(QStringLiteral("testIteration"));
        report(Step::Admittance, creator.drawAdmittanceTests(admittanceRows));
    }

    for (const QVector<VtTestResult>& group : SiteResultGroups::vtGroups(visit, {TestSetup::VtVerification})) {
        position = positionOf(group.first());
        report(Step::VtVerification, creator.drawVtVerification(group));
    }

    if (conditions.harmonicsLinear)
        report(Step::HarmonicsLinear, creator.drawHarmonicsLinear());
    if (conditions.harmonicsLog)
        report(Step::HarmonicsLog, creator.drawHarmonicsLog());

    // ok() is read after finishReport(), so the returned value can take the finishing step into
    // account.
    creator.finishReport();
    return creator.ok();
}
