/*
 * Draws the report of one meter station result in separate steps that all paint on the same
 * ReportFrame. The frame carries the painter, the page number and the vertical position from one
 * step to the next, so the order of the calls is the order on paper. The information page is laid
 * out here, while tables, test blocks and harmonic charts are handed to shared helpers with this
 * report's settings. finishReport() has to come last, since it closes the output.
 */
#include "reports/station/QuibexReportCreator.h"

#include "core/SanitizeFileName.h"
#include "reports/AsFoundAsLeftTable.h"
#include "reports/HarmonicCharts.h"
#include "reports/MeterTestBlocks.h"
#include "reports/ReportInfoBoxes.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

// The look that sets this report apart is given to the shared frame as data; settings not assigned
// here keep the frame's defaults.
ReportFrame::Policy quibexPolicy()
{
    ReportFrame::Policy policy;
    policy.title = QStringLiteral("Meter Station Test Report");
    policy.resetPenAfterHeader = false;
    policy.drawEmptyTableTitle = true;
    policy.fractionalFooterMetrics = true;
    policy.tableStyle.alwaysShowHeaderRow = true;
    policy.tableStyle.invalidWhenContained = true;
    return policy;
}

// Works on its own copy, so the caller's options keep the path they came with. It runs inside the
// constructor's initializer list because the frame must receive the cleaned path when it is built.
ReportOptions withSafeOutput(ReportOptions options)
{
    qDebug().noquote() << "----------- P Name: " + options.outputPath;
    options.outputPath = QuibexReportCreator::outputFileOf(options.outputPath);
    return options;
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

} // namespace

QuibexReportCreator::QuibexReportCreator(const ReportOptions& options, const MeterStationSequenceResult& result,
                                         const MeterStation& station, ReportPageTarget* target)
    : result(result)
    , station(station)
    , service(getService(station.stationService))
    , frame(withSafeOutput(options), quibexPolicy(), target)
{
}

// Only the file name is sanitized; the folder is kept and made absolute. A relative path such as
// "out/a.pdf" is resolved against the current working directory.
QString QuibexReportCreator::outputFileOf(const QString& outputPath)
{
    const QFileInfo info(outputPath);
    return QDir(info.absolutePath()).filePath(sanitizeFileName(info.fileName()));
}

const QStringList& QuibexReportCreator::phaseNames()
{
    static const QStringList names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    return names;
}

void QuibexReportCreator::finishReport()
{
    // The page still open gets its footer here, which must happen while the painter is active,
    // before finish().
    frame.drawPageFooter(frame.pageNumber);
    frame.finish();
}

ErrorCodeString QuibexReportCreator::drawInfoPage()
{
    const ReportOptions& o = frame.options;
    frame.drawHeader();
    frame.y += 80;
    // The boxes are outlines only; a brush left over from the header would fill them.
    frame.painter.setBrush(Qt::NoBrush);

    ReportInfoBoxes boxes(frame);
    const double W = frame.width();
    const double Q = W / 4;
    // Boxes of one row share the same frame.y, and the row ends only when J is added. The further
    // 80 after a section is the gap before the next band.
    const double J = boxes.rowHeight();

    boxes.drawBand(QStringLiteral("Device Information"));
    boxes.drawBox(0, Q, QStringLiteral("Model:"), result.deviceModel);
    boxes.drawBox(Q, Q, QStringLiteral("Software Version:"), result.deviceSoftwareRev.toString());
    boxes.drawBox(2 * Q, Q, QStringLiteral("Serial Number:"), result.deviceSerial);
    boxes.drawBox(3 * Q, Q, QStringLiteral("Calibration Date:"), ReportFrame::formatDateTime(result.deviceCalDate));
    frame.y += J + 80;

    boxes.drawBand(QStringLiteral("Meter Station Information"));
    boxes.drawBox(0, Q, o.nomSite + QLatin1Char(':'), station.meterStationId);
    boxes.drawBox(Q, Q, o.nomLocID + QLatin1Char(':'), station.site.siteName);
    boxes.drawBox(2 * Q, Q, QStringLiteral("Service:"), service.name);
    boxes.drawBox(3 * Q, Q, QStringLiteral("Customer:"), station.customerName);
    frame.y += J;
    boxes.drawBox(0, W, QStringLiteral("Address:"), station.site.getFullAddress(false, true, false));
    frame.y += J + 80;

    // No step of frame.y follows this call, unlike the rows above: the layout counts on the helper
    // to move it past the meter's boxes.
    boxes.drawMeterInformation(station.meter, o);

    // Tolerance, average and verdict belong to the meter result, whereas the names, times,
    // position and notes in this section come from the station result around it.
    const MeterSequenceResult& meterResult = result.meterSequenceResult;
    boxes.drawBand(QStringLiteral("Test Session Information"));
    boxes.drawBox(0, W / 3, QStringLiteral("Sequence Name:"), result.sequenceName);
    boxes.drawBox(W / 3, W / 3, QStringLiteral("Tech:"), result.userName);
    boxes.drawBox(2 * W / 3, W / 3, QStringLiteral("Test Date:"), ReportFrame::formatDateTime(result.startTime));
    frame.y += J;
    boxes.drawBox(0, Q, QStringLiteral("Tolerance:"), fixed(meterResult.tolerance, 2) + QStringLiteral(" %"));
    // Registration is 100 plus the error: an average error of -0.125 shows as "99.875", or as
    // "-0.125%" when registration is off.
    boxes.drawBox(Q, Q, QStringLiteral("Weighted Avg:"),
                  o.useRegistration ? fixed(100 + meterResult.averageError, 3)
                                    : fixed(meterResult.averageError, 3) + QLatin1Char('%'));
    boxes.drawBox(2 * Q, Q, QStringLiteral("Pass/Fail:"),
                  meterResult.passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    boxes.drawBox(3 * Q, Q, QStringLiteral("Test Location:"),
                  fixed(result.gpsLatitude, 5) + QStringLiteral("°, ") + fixed(result.gpsLongitude, 5)
                      + QStringLiteral("°"));
    frame.y += J;
    boxes.drawBox(0, W, QStringLiteral("Test Reason:"), result.testReason);
    frame.y += J;
    boxes.drawBox(0, W, QStringLiteral("User Notes:"), result.preTestNotes);
    frame.y += J;
    boxes.drawBox(0, W, QStringLiteral("Post-Test Notes:"), result.postTestNotes);
    frame.y += J;

    // Leaves the frame on a fresh page, so whatever is drawn next starts below no leftover boxes.
    frame.startNewPage();
    return ErrorCodeString();
}

ErrorCodeString QuibexReportCreator::drawAsFoundAsLeft()
{
    // CL, FL, LL and PF with three decimals: the site-report form.
    AsFoundAsLeftTable::draw(frame, result.meterSequenceResult.results, frame.options.useRegistration, true);
    return ErrorCodeString();
}

// Common path of the five test methods below. The helper is created anew for each call, so what
// carries over between blocks is the state of the frame. The switch has no default: a new Block
// value would draw nothing until it gets its own case.
ErrorCodeString QuibexReportCreator::drawBlock(const MeterTestResult& test, Block block)
{
    MeterTestBlocks blocks(frame, service, false);
    switch (block) {
    case Block::Accuracy: blocks.drawAccuracyTests(test); break;
    case Block::Demand: blocks.drawDemandTests(test); break;
    case Block::EnergyDelivery: blocks.drawEnergyDeliveryTests(test); break;
    case Block::TimeRun: blocks.drawTimeRunTests(test); break;
    case Block::TimedRegister: blocks.drawTimedRegisterTests(test); break;
    }
    // Here every block's error line takes 160, the demand and timed
    // register blocks' too.
    if (!test.testError.isEmpty() && (block == Block::Demand || block == Block::TimedRegister))
        frame.y += 160;
    return ErrorCodeString();
}

// This method and the four after it only choose the block. None checks that the test is of that
// kind, so the caller has to match method and test.
ErrorCodeString QuibexReportCreator::drawAccuracyTest(const MeterTestResult& test)
{
    return drawBlock(test, Block::Accuracy);
}

ErrorCodeString QuibexReportCreator::drawDemandTest(const MeterTestResult& test)
{
    return drawBlock(test, Block::Demand);
}

ErrorCodeString QuibexReportCreator::drawEnergyDeliveryTest(const MeterTestResult& test)
{
    return drawBlock(test, Block::EnergyDelivery);
}

ErrorCodeString QuibexReportCreator::drawTimeRunTest(const MeterTestResult& test)
{
    return drawBlock(test, Block::TimeRun);
}

ErrorCodeString QuibexReportCreator::drawTimedRegisterTest(const MeterTestResult& test)
{
    return drawBlock(test, Block::TimedRegister);
}

// The linear and log charts use the same ssResults and differ only in scale. The helper's error
// code is passed on to the caller, unlike the steps above, which return an empty one.
ErrorCodeString QuibexReportCreator::drawHarmonicsLinear()
{
    return HarmonicCharts::draw(frame, service, result.ssResults, HarmonicCharts::Scale::Linear);
}

ErrorCodeString QuibexReportCreator::drawHarmonicsLog()
{
    return HarmonicCharts::draw(frame, service, result.ssResults, HarmonicCharts::Scale::Log);
}
