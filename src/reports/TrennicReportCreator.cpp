/*
 * Draws the parts of a meter site report, one method per part, writing through the shared frame
 * and carrying on from its vertical position frame.y. Meter tests are delegated to MeterTestBlocks
 * and AsFoundAsLeftTable, while the information page and the site measurements are laid out here.
 * The drawing methods return an ErrorCodeString; drawSiteMeasurements() is the one that builds an
 * error of its own, and it does so before drawing anything. finishReport() has to come last, since
 * it closes the final page.
 */
#include "reports/TrennicReportCreator.h"

#include "reports/AsFoundAsLeftTable.h"
#include "reports/MeterTestBlocks.h"
#include "reports/ReportFonts.h"
#include "reports/ReportInfoBoxes.h"
#include "reports/VorelReportCreator.h"

#include <QTableWidget>

#include <cmath>

namespace {

// Reads the options passed in rather than frame.options, because the constructor needs the policy
// in order to build frame.
ReportFrame::Policy trennicPolicy(const ReportOptions& options)
{
    ReportFrame::Policy policy;
    policy.title = QStringLiteral("Meter ") + options.nomSite + QStringLiteral(" Test Report");
    policy.titleBold = false;
    policy.resetPenAfterHeader = false;
    policy.drawEmptyTableTitle = true;
    policy.fractionalFooterMetrics = true;
    policy.tableStyle.alwaysShowHeaderRow = true;
    policy.tableStyle.invalidWhenContained = true;
    return policy;
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString general(double value)
{
    // Six significant digits without trailing zeros: 2.5 stays "2.5" and 120000 stays "120000",
    // but 1000000 becomes "1e+06".
    return QString::number(value, 'g', 6);
}

const QStringList& phaseNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Indexes into it must be 0 to 2.
    static const QStringList names{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    return names;
}

} // namespace

// The service is looked up once from the station. It later decides which phases appear in the site
// tables and is handed to the meter test blocks and the phasor diagrams.
TrennicReportCreator::TrennicReportCreator(const ReportOptions& options, const MeterStationSequenceResult& result,
                                           const MeterStation& station, ReportPageTarget* target)
    : result(result)
    , station(station)
    , service(getService(station.stationService))
    , frame(options, trennicPolicy(options), target)
{
}

int TrennicReportCreator::coord(double value)
{
    // NaN needs its own test: std::min would return the limit for it, and the result would be
    // 10000000 instead of 0.
    if (std::isnan(value))
        return 0;
    constexpr double limit = 1.0e7;
    // Clamping before the cast keeps it defined for infinities and huge values, which end up at
    // plus or minus 10000000.
    return static_cast<int>(std::max(-limit, std::min(limit, value)));
}

// Callers may pass the result of a floating-point division by zero, since infinity and NaN come
// out as "-".
QString TrennicReportCreator::cell(double value, char format, int precision)
{
    return std::isfinite(value) ? QString::number(value, format, precision) : QStringLiteral("-");
}

// Draws the footer of the page still open and then ends the output, so the other parts must be
// drawn before this call.
void TrennicReportCreator::finishReport()
{
    frame.drawPageFooter(frame.pageNumber);
    frame.finish();
}

ErrorCodeString TrennicReportCreator::drawAsFoundAsLeft()
{
    // Takes the whole list of meter results in one call, unlike the test methods below, which take
    // one result at a time.
    AsFoundAsLeftTable::draw(frame, result.meterSequenceResult.results, frame.options.useRegistration, true);
    return ErrorCodeString();
}

ErrorCodeString TrennicReportCreator::drawAccuracyTests(const MeterTestResult& test)
{
    // A new MeterTestBlocks is made for this call, as in the three methods below. It works on the
    // same frame, so the page position carries over from block to block.
    MeterTestBlocks(frame, service, true).drawAccuracyTests(test);
    return ErrorCodeString();
}

ErrorCodeString TrennicReportCreator::drawDemandTests(const MeterTestResult& test)
{
    MeterTestBlocks(frame, service, true).drawDemandTests(test);
    return ErrorCodeString();
}

ErrorCodeString TrennicReportCreator::drawEnergyDeliveryTests(const MeterTestResult& test)
{
    MeterTestBlocks(frame, service, true).drawEnergyDeliveryTests(test);
    return ErrorCodeString();
}

ErrorCodeString TrennicReportCreator::drawTimeRunTests(const MeterTestResult& test)
{
    MeterTestBlocks(frame, service, true).drawTimeRunTests(test);
    return ErrorCodeString();
}

ErrorCodeString TrennicReportCreator::drawTimedRegisterTests(const MeterTestResult& test)
{
    MeterTestBlocks(frame, service, true).drawTimedRegisterTests(test);
    return ErrorCodeString();
}

// --- Information page ---------------------------------------------------

void TrennicReportCreator::drawTransformerRow(int phase, const QString& serial, const QString& model,
                                              const QString& manufacturer, double priNoml, double secNoml,
                                              const QString& accClass, const QString& burdenClass)
{
    // The widths 1/16 + 5/16 + 5 * 1/8 add up to the full width. The row is not closed here;
    // drawInfoPage() steps frame.y between rows. phase must be 0 to 2, as it indexes phaseNames().
    const double W = frame.width();
    ReportInfoBoxes boxes(frame);
    boxes.drawBox(0, W / 16, QStringLiteral("Phase:"), phaseNames().at(phase));
    boxes.drawBox(W / 16, 5 * W / 16, QStringLiteral("Serial #:"), serial);
    boxes.drawBox(3 * W / 8, W / 8, QStringLiteral("Model:"), model);
    boxes.drawBox(W / 2, W / 8, QStringLiteral("Manufacturer:"), manufacturer);
    boxes.drawBox(5 * W / 8, W / 8, QStringLiteral("Ratio:"), general(priNoml) + QLatin1Char(':') + general(secNoml));
    boxes.drawBox(3 * W / 4, W / 8, QStringLiteral("Acc. Class:"), accClass);
    boxes.drawBox(7 * W / 8, W / 8, QStringLiteral("Bur. Class:"), burdenClass);
}

ErrorCodeString TrennicReportCreator::drawInfoPage()
{
    const ReportOptions& o = frame.options;
    phaseNames();
    frame.drawHeader();
    frame.y += 80;

    const double W = frame.width();
    const double Q = W / 4;
    ReportInfoBoxes boxes(frame);
    // The boxes of one row share frame.y, so a row below is closed by adding J, with 80 more as
    // the gap before a new band.
    const double J = boxes.rowHeight();
    frame.painter.setBrush(Qt::NoBrush);

    boxes.drawBand(QStringLiteral("Device Information"));
    boxes.drawBox(0, Q, QStringLiteral("Model:"), result.deviceModel);
    boxes.drawBox(Q, Q, QStringLiteral("Software Version:"), result.deviceSoftwareRev.toString());
    boxes.drawBox(2 * Q, Q, QStringLiteral("Serial Number:"), result.deviceSerial);
    boxes.drawBox(3 * Q, Q, QStringLiteral("Calibration Date:"), ReportFrame::formatDateTime(result.deviceCalDate));
    frame.y += J + 80;

    boxes.drawBand(QStringLiteral("Meter ") + o.nomSite + QStringLiteral(" Information"));
    boxes.drawBox(0, Q, QStringLiteral("Meter ") + o.nomSite + QStringLiteral(" ID:"), station.meterStationId);
    boxes.drawBox(Q, Q, o.nomLocID + QLatin1Char(':'), station.site.siteName);
    boxes.drawBox(2 * Q, Q, QStringLiteral("Service:"), service.name);
    boxes.drawBox(3 * Q, Q, QStringLiteral("Customer:"), station.customerName);
    frame.y += J;
    boxes.drawBox(0, W, QStringLiteral("Address:"), station.site.getFullAddress(false, true, false));
    frame.y += J + 80;

    boxes.drawMeterInformation(station.meter, o);

    boxes.drawBand(QStringLiteral("CT Information"));
    for (int i = 0; i < 3; ++i) {
        const Ct& ct = station.ct[i];
        if (ct.recordKey == 0)
            continue;
        // The step comes before the rows of B and C, so the last row stays open and its height is
        // added after the loop. With CTs on A and C alone, C's row follows directly under A's.
        if (i != 0)
            frame.y += J;
        const CtSequenceResult& seq = result.ctSequenceResult[i];
        // The CT ratio is the one matching the nominals of the stored test sequence, whereas the
        // VT rows below use the transformer's default ratio.
        const CtRatio ratio = ct.getRatioByNominals(seq.ctPriNoml, seq.ctSecNoml);
        drawTransformerRow(i, ct.ctSerial, ct.ctModel, ct.ctManufacturer, ratio.priNoml, ratio.secNoml,
                           ratio.accClass, ratio.burdenClass);
    }

    // The VT band appears only when at least one phase has a VT; the CT band is drawn regardless.
    bool anyVt = false;
    for (int i = 0; i < 3; ++i)
        anyVt = anyVt || station.vt[i].recordKey != 0;
    if (anyVt) {
        frame.y += J + 80;
        boxes.drawBand(QStringLiteral("VT Information"));
        for (int i = 0; i < 3; ++i) {
            const Vt& vt = station.vt[i];
            if (vt.recordKey == 0)
                continue;
            if (i != 0)
                frame.y += J;
            const VtRatio ratio = vt.getRatio(vt.vtDefaultRatioIndex);
            drawTransformerRow(i, vt.vtSerial, vt.vtModel, vt.vtManufacturer, ratio.priNoml, ratio.secNoml,
                               ratio.accClass, ratio.burdenClass);
        }
    }

    // Closes the last transformer row, which belongs to the VT band if there is one and to the CT
    // band otherwise.
    frame.y += J + 80;
    boxes.drawBand(QStringLiteral("Test Session Information"));
    boxes.drawBox(0, 3 * W / 8, QStringLiteral("Sequence Name:"), result.sequenceName);
    boxes.drawBox(3 * W / 8, W / 8, QStringLiteral("Tech:"), result.userName);
    boxes.drawBox(W / 2, W / 4, QStringLiteral("Test Date:"), ReportFrame::formatDateTime(result.startTime));
    boxes.drawBox(3 * W / 4, W / 4, QStringLiteral("Test Location:"),
            fixed(result.gpsLatitude, 5) + QStringLiteral("°, ") + fixed(result.gpsLongitude, 5)
                + QStringLiteral("°"));
    frame.y += J;
    boxes.drawBox(0, W, QStringLiteral("Test Reason:"), result.testReason);
    frame.y += J;
    boxes.drawBox(0, W, QStringLiteral("User Notes:"), result.preTestNotes);
    frame.y += J;
    boxes.drawBox(0, W, QStringLiteral("Post-Test Notes:"), result.postTestNotes);
    frame.y += J + 80;

    // Ends the information page, so whatever is drawn next begins on a new one.
    frame.startNewPage();
    return ErrorCodeString();
}

// --- Site measurements --------------------------------------------------

ErrorCodeString TrennicReportCreator::drawSiteMeasurements()
{
    // The column count has to match the texts passed to addRow() below: seven here, eight in
    // powerColumns.
    static const QStringList measurementColumns{
        QStringLiteral("Phase"),         QStringLiteral("Voltage"), QStringLiteral("Voltage Phase"),
        QStringLiteral("Current"),       QStringLiteral("Current Phase"), QStringLiteral("Probe I"),
        QStringLiteral("Probe I Phase")};
    static const QStringList powerColumns{QStringLiteral("Phase"),        QStringLiteral("Watts"),
                                          QStringLiteral("VA"),           QStringLiteral("VAR"),
                                          QStringLiteral("Voltage THD"),  QStringLiteral("Current THD"),
                                          QStringLiteral("Power Factor"), QStringLiteral("CT Ratio")};

    const SiteScanTestResult* chosen = nullptr;
    // Searches backwards, so the last stored scan without an error wins: of good, good, failed,
    // the second is taken. If that scan has no channel results the method gives up and does not
    // try earlier ones.
    for (int i = result.ssResults.size() - 1; i >= 0; --i) {
        if (result.ssResults[i].testError.isEmpty()) {
            chosen = &result.ssResults[i];
            break;
        }
    }
    if (!chosen || chosen->chanResults.isEmpty())
        return ErrorCodeString(4, QStringLiteral("No metrology result in SiteTestSequenceResult.  PDF will be "
                                                 "rendered without site measurements."));
    const SiteScanTestResult scan = *chosen;
    // Slots 0 to 2 hold the voltages of phases A to C, 3 to 5 the currents and 6 to 8 the probe
    // currents. A channel without a result keeps a default entry, so indexing with p + 6 stays
    // valid; if a number occurs twice, the later result wins.
    QVector<SiteScanChanResult> channelSlots(9);
    for (const SiteScanChanResult& c : scan.chanResults) {
        if (c.channelNumber >= 0 && c.channelNumber < 9)
            channelSlots[c.channelNumber] = c;
    }

    QVector<int> phases;
    // A phase is listed if the service has a non-zero magnitude on its voltage or its current
    // channel; both tables use this list.
    for (int p = 0; p < 3; ++p) {
        if (service.channel(p).magnitude != 0.0 || service.channel(p + 3).magnitude != 0.0)
            phases.append(p);
    }

    const QFont itemFont = ReportFonts::segoeSemibold(9);
    auto addRow = [&](QTableWidget* table, const QStringList& texts, int p) {
        const int row = table->rowCount();
        table->insertRow(row);
        for (int c = 0; c < texts.size(); ++c) {
            // The first column carries the phase colour. value() returns a default colour when
            // there is no entry for p, instead of reading out of range.
            const QColor background = c == 0 ? frame.phaseColors.value(p) : QColor(Qt::white);
            table->setItem(row, c, ReportFrame::createTableItem(texts.at(c), background, itemFont));
        }
    };

    const QString degree = QStringLiteral("°");
    const auto measurements = ReportFrame::createTable(measurementColumns);
    for (int p : phases) {
        const SiteScanChanResult& v = channelSlots[p];
        const SiteScanChanResult& i = channelSlots[p + 3];
        const SiteScanChanResult& probe = channelSlots[p + 6];
        // A probe reading of exactly 0 counts as no probe and leaves both cells blank, as opposed
        // to the "-" of a non-finite value.
        const bool hasProbe = probe.rms != 0.0;
        addRow(measurements.get(),
               {phaseNames().at(p), cell(v.rms, 'f', 3), cell(v.phase, 'f', 3) + degree, cell(i.rms, 'f', 3),
                cell(i.phase, 'f', 3) + degree, hasProbe ? cell(probe.rms, 'f', 3) : QString(),
                hasProbe ? cell(probe.phase, 'f', 3) + degree : QString()},
               p);
    }
    frame.drawTitledTable(measurements.get(), QStringLiteral("Site Measurements"));

    // Tested before the captions, so that a page break does not part them from the diagrams.
    if (frame.y + 970 > ReportFrame::PageLimit)
        frame.startNewPage();
    const QFont caption = ReportFonts::calibri(13);
    frame.drawText(0, frame.y, QStringLiteral("Secondary Phasor"), caption);
    frame.drawText(frame.width() / 2, frame.y, QStringLiteral("Primary Phasor"), caption);
    frame.y += 8;
    frame.drawPhasorDiagram(scan.metrologyResult, service, 0);
    frame.drawChannelPhasorDiagram(channelSlots, service, 0);
    // One step for both diagrams, which stand side by side under their captions.
    frame.y += 1040;

    const MetrologyResult& m = scan.metrologyResult;
    const double wh[3] = {m.pp1Wh, m.pp2Wh, m.pp3Wh};
    const double vah[3] = {m.pp1Vah, m.pp2Vah, m.pp3Vah};
    const double varh[3] = {m.pp1Varh, m.pp2Varh, m.pp3Varh};
    const auto powers = ReportFrame::createTable(powerColumns);
    for (int p : phases) {
        const double secNoml = result.ctSequenceResult[p].ctSecNoml;
        QString ratio;
        // Probe current over secondary current, times the secondary nominal: 200 A against 2.5 A
        // with a nominal of 5 gives "400.00:5". A secondary reading of 0 makes the quotient
        // infinite and prints "-"; without a probe the cell stays blank.
        if (channelSlots[p + 6].rms != 0.0) {
            const double measured = channelSlots[p + 6].rms / channelSlots[p + 3].rms * secNoml;
            ratio = std::isfinite(measured) && std::isfinite(secNoml)
                ? fixed(measured, 2) + QLatin1Char(':') + fixed(secNoml, 0)
                : QStringLiteral("-");
        }
        // A zero duration or apparent energy has no average power or factor.
        const double perSecond = m.seconds != 0.0 ? 3600.0 / m.seconds : std::nan("");
        // Energy times 3600 / seconds is average power: 50 Wh in 60 s gives 50 * 60 = 3000 W. With
        // zero seconds perSecond is NaN, which cell() turns into "-".
        addRow(powers.get(),
               {phaseNames().at(p), cell(wh[p] * perSecond, 'f', 3), cell(vah[p] * perSecond, 'f', 3),
                cell(varh[p] * perSecond, 'f', 3), cell(channelSlots[p].thd, 'f', 3), cell(channelSlots[p + 3].thd, 'f', 3),
                vah[p] != 0.0 ? cell(wh[p] / vah[p], 'f', 3) : QStringLiteral("-"), ratio},
               p);
    }
    frame.drawTitledTable(powers.get(), QStringLiteral("Power"));
    frame.resetPenAndBrush();
    return ErrorCodeString();
}
