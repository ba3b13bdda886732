/*
 * Draws the site measurements of the visit's last good site scan: a voltage and current table, two
 * phasor diagrams and a power table. The scan's channels are first sorted into slots by channel
 * number, and the service decides which phases get a row; both tables then read the same slots and
 * phase list. The vertical position frame.y is shared with the report's other drawing operations,
 * so the parts have to be drawn in page order.
 */
#include "reports/station/QuibexReportCreator.h"

#include "reports/HarmonicCharts.h"
#include "reports/ReportFonts.h"

#include <QDebug>
#include <QTableWidget>

#include <cmath>

namespace {

// The number with three decimals; "-" when it is not finite.
QString cell(double value)
{
    // NaN and both infinities print as "-", so a missing value stays apart from a measured 0.000.
    return std::isfinite(value) ? QString::number(value, 'f', 3) : QStringLiteral("-");
}

} // namespace

// The order is fixed by the rows in drawSiteMeasurements, whose texts are placed by position. A
// column added or moved here needs the same change there.
const QStringList& QuibexReportCreator::siteMeasurementColumns()
{
    // Built on the first call and kept, so the returned reference stays valid for the callers.
    static const QStringList columns{QStringLiteral("Phase"), QStringLiteral("Voltage"),
                                     QStringLiteral("Voltage Phase"), QStringLiteral("Current"),
                                     QStringLiteral("Current Phase")};
    return columns;
}

// Matched by position with the rows of the Power table: three powers, then the distortion of the
// voltage and of the current channel.
const QStringList& QuibexReportCreator::powerColumns()
{
    static const QStringList columns{QStringLiteral("Phase"), QStringLiteral("Watts"),
                                     QStringLiteral("VA"),    QStringLiteral("VAR"),
                                     QStringLiteral("Voltage THD"), QStringLiteral("Current THD")};
    return columns;
}

ErrorCodeString QuibexReportCreator::drawSiteMeasurements()
{
    // Checked before anything is drawn, so the code 4 return leaves the page and frame.y as they
    // were.
    const SiteScanTestResult* chosen = HarmonicCharts::lastGoodScan(result.ssResults);
    if (!chosen || chosen->chanResults.isEmpty())
        return ErrorCodeString(4, QStringLiteral("No metrology result in SiteTestSequenceResult.  PDF will be "
                                                 "rendered without site measurements."));
    const SiteScanTestResult scan = *chosen;
    // Slot p holds the voltage of phase p and slot p + 3 its current, for p from 0 to 2. A channel
    // absent from the scan leaves a default slot, and of two entries with one number the later
    // wins.
    QVector<SiteScanChanResult> channelSlots(9);
    for (const SiteScanChanResult& c : scan.chanResults) {
        if (c.channelNumber >= 0 && c.channelNumber < 9)
            channelSlots[c.channelNumber] = c;
        else
            qWarning() << "QuibexReportCreator::drawSiteMeasurements: channel number" << c.channelNumber
                       << "is outside 0 to 8; channel ignored";
    }

    // A phase is left out only when the service has zero magnitude for both its voltage and its
    // current. With channels 1 and 4 at zero the list is 0, 2 and both tables have two rows.
    QVector<int> phases;
    for (int p = 0; p < 3; ++p) {
        if (service.channel(p).magnitude != 0.0 || service.channel(p + 3).magnitude != 0.0)
            phases.append(p);
    }

    const QFont itemFont = ReportFonts::segoeSemibold(9);
    auto addRow = [&](QTableWidget* table, const QStringList& texts, int p) {
        const int row = table->rowCount();
        table->insertRow(row);
        for (int c = 0; c < texts.size(); ++c) {
            const QColor background = c == 0 ? frame.phaseColors.value(p) : QColor(Qt::white);
            table->setItem(row, c, ReportFrame::createTableItem(texts.at(c), background, itemFont));
        }
    };

    const QString degree = QStringLiteral("°");
    const auto measurements = ReportFrame::createTable(siteMeasurementColumns());
    for (int p : phases) {
        const SiteScanChanResult& v = channelSlots[p];
        const SiteScanChanResult& i = channelSlots[p + 3];
        addRow(measurements.get(),
               {phaseNames().at(p), cell(v.rms), cell(v.phase) + degree, cell(i.rms), cell(i.phase) + degree}, p);
    }
    frame.drawTitledTable(measurements.get(), QStringLiteral("Site Measurements"));

    // The room is checked ahead of the captions, so they are not left behind on the page before
    // their diagrams.
    if (frame.y + 970 > ReportFrame::PageLimit)
        frame.startNewPage();
    const QFont caption = ReportFonts::calibri(13);
    frame.drawText(0, frame.y, QStringLiteral("Secondary Phasor"), caption);
    frame.drawText(frame.width() / 2, frame.y, QStringLiteral("Primary Phasor"), caption);
    frame.y += 8;
    frame.drawPhasorDiagram(scan.metrologyResult, service, 0);
    // The primary diagram shows the voltages only.
    QVector<SiteScanChanResult> voltages = channelSlots;
    // Zeroed in a copy, so channelSlots keeps the measured values.
    for (int n = 3; n < 9; ++n)
        voltages[n].rms = 0.0;
    frame.drawChannelPhasorDiagram(voltages, service, 0);
    frame.y += 1040;

    const MetrologyResult& m = scan.metrologyResult;
    const double wh[3] = {m.pp1Wh, m.pp2Wh, m.pp3Wh};
    const double vah[3] = {m.pp1Vah, m.pp2Vah, m.pp3Vah};
    const double varh[3] = {m.pp1Varh, m.pp2Varh, m.pp3Varh};
    // A scan without a duration has no average power.
    const double perSecond = m.seconds != 0.0 ? 3600.0 / m.seconds : std::nan("");
    const auto powers = ReportFrame::createTable(powerColumns());
    for (int p : phases) {
        // Energy over the scan becomes average power: 2 Wh in 60 seconds is 2 * 3600 / 60 =
        // 120.000 W. With zero seconds the factor is NaN, which makes the three powers "-" while
        // the distortion columns still show their values.
        addRow(powers.get(),
               {phaseNames().at(p), cell(wh[p] * perSecond), cell(vah[p] * perSecond), cell(varh[p] * perSecond),
                cell(channelSlots[p].thd), cell(channelSlots[p + 3].thd)},
               p);
    }
    frame.drawTitledTable(powers.get(), QStringLiteral("Power"));
    frame.resetPenAndBrush();
    return ErrorCodeString();
}
