/*
 * Turns one meter test result into a block on the page. The five public methods differ only in the
 * Kind they pass to drawBlock, which asks rowsOf for the label/value rows, checks that the block
 * fits, paints it and moves frame.y past it. The kind selects the title, the extra rows and the
 * spacing, so a new kind has to be handled in each of these places.
 */
#include "reports/MeterTestBlocks.h"

#include "records/MeterTestResult.h"
#include "reports/ReportFonts.h"
#include "reports/ReportFrame.h"

#include <QTableWidget>

#include <algorithm>
#include <cmath>

// The frame is kept by reference and must outlive this object; the service is copied.
MeterTestBlocks::MeterTestBlocks(ReportFrame& frame, const Service& service, bool trennic)
    : frame(frame)
    , service(service)
    , trennic(trennic)
{
}

double MeterTestBlocks::shownPercentError(double percentError, bool trennic)
{
    // Rounds on the hundredfold value: 0.125 becomes 12.5, then 13, then 0.13, and -0.125 becomes
    // -0.13.
    return trennic ? percentError : std::round(percentError * 100.0) / 100.0;
}

QString MeterTestBlocks::indexText(const MeterTestResult& result)
{
    return QStringLiteral("%1-%2").arg(result.testIndex + 1).arg(result.testIteration + 1);
}

void MeterTestBlocks::drawAccuracyTests(const MeterTestResult& result)
{
    drawBlock(result, Kind::Accuracy);
}

void MeterTestBlocks::drawDemandTests(const MeterTestResult& result)
{
    drawBlock(result, Kind::Demand);
}

void MeterTestBlocks::drawEnergyDeliveryTests(const MeterTestResult& result)
{
    drawBlock(result, Kind::EnergyDelivery);
}

void MeterTestBlocks::drawTimeRunTests(const MeterTestResult& result)
{
    drawBlock(result, Kind::TimeRun);
}

void MeterTestBlocks::drawTimedRegisterTests(const MeterTestResult& result)
{
    drawBlock(result, Kind::TimedRegister);
}

MeterTestBlocks::Rows MeterTestBlocks::rowsOf(const MeterTestResult& r, Kind kind) const
{
    auto fixed = [](double v, int decimals) { return QString::number(v, 'f', decimals); };
    // Wh is the fallback: any measure type other than VARh and VAh is shown with the Wh total.
    QString unit = QStringLiteral("Wh");
    double actual = r.metrologyResult.totalWh;
    if (r.measureType == TestSetup::VARh) {
        unit = QStringLiteral("Vars");
        actual = r.metrologyResult.totalVarh;
    } else if (r.measureType == TestSetup::VAh) {
        unit = QStringLiteral("Va");
        actual = r.metrologyResult.totalVah;
    }
    // Both the error and the registration row come from this one value, so they agree: 0.125 is
    // shown as 0.13 and 100.13 when rounding applies.
    const double pe = shownPercentError(r.percentError, trennic);

    Rows rows{{QStringLiteral("Pass/Fail: "), r.passed ? QStringLiteral("PASS") : QStringLiteral("FAIL")},
              {QStringLiteral("Registration: "), fixed(pe + 100, 2)},
              {QStringLiteral("% Error: "), fixed(pe, 2)}};
    // Prepared for every kind, but only the accuracy and demand rows use these two.
    const QPair<QString, QString> meterMeasured{QStringLiteral("Meter Measured: "),
                                                fixed(r.meterMeasured, 2) + QLatin1Char(' ') + unit};
    const QPair<QString, QString> actualMeasured{QStringLiteral("Actual Measured: "),
                                                 fixed(actual, 2) + QLatin1Char(' ') + unit};
    // The rows of the kind go between the common head (result, registration, error) and the common
    // tail (tolerance, weight), so the order of the appends is the order on the page.
    switch (kind) {
    case Kind::Accuracy:
        rows << meterMeasured << actualMeasured << qMakePair(QStringLiteral("Pulses: "), fixed(r.pulses, 0));
        break;
    case Kind::Demand:
        rows << meterMeasured << actualMeasured
             << qMakePair(QStringLiteral("Interval Measured: "), fixed(r.intervalMeasured, 2))
             << qMakePair(QStringLiteral("Interval: "), fixed(r.targetIntervalSeconds, 1) + QLatin1Char('s'))
             << qMakePair(QStringLiteral("Subinterval: "), fixed(r.subIntervalSeconds, 1) + QLatin1Char('s'));
        break;
    case Kind::EnergyDelivery:
        rows << qMakePair(QStringLiteral("Delivered: "), fixed(r.energyDelivered, 2));
        break;
    case Kind::TimeRun:
        rows << qMakePair(QStringLiteral("Pulses: "), fixed(r.pulses, 2))
             << qMakePair(QStringLiteral("Seconds: "), fixed(r.seconds, 2));
        break;
    case Kind::TimedRegister:
        rows << qMakePair(QStringLiteral("Seconds: "), fixed(r.seconds, 2));
        break;
    }
    rows << qMakePair(QStringLiteral("Tolerance: "), fixed(r.tolerance, 1) + QLatin1Char('%'))
         << qMakePair(QStringLiteral("Weight: "), fixed(r.weight, 1));
    return rows;
}

void MeterTestBlocks::drawBlock(const MeterTestResult& r, Kind kind)
{
    // Indexed by the numeric value of Kind, so the titles must stay in the order of the
    // enumerators.
    static const char* const titles[] = {"%1 Meter Accuracy Test %2", "%1 Meter Demand Test %2",
                                         "%1 Meter Energy Delivery Test %2", "%1 Meter Time Run Test %2",
                                         "%1 Meter Timed Register Test %2"};
    const QString title = QString::fromLatin1(titles[static_cast<int>(kind)]).arg(r.tag).arg(indexText(r));
    // Advance after the title beyond the block itself, and in the error case.
    const bool short_ = kind == Kind::Demand || kind == Kind::TimedRegister;
    const bool padded = kind == Kind::EnergyDelivery || kind == Kind::TimeRun;
    const int errorAdvance = short_ ? 0 : 160;
    // With a block of 960 units, y moves on by 960 for demand and timed register, by 1120 for
    // accuracy and by 1200 for energy delivery and time run.
    const int normalExtra = short_ ? 0 : (padded ? 240 : 160);

    const QFont titleFont = ReportFonts::calibriUnderlined(14);
    const double titleH = frame.lineHeight(titleFont);

    // A failed test needs room for just two title-height lines, and it returns before the table is
    // built.
    if (!r.testError.isEmpty()) {
        if (static_cast<int>(2 * titleH) + frame.y > ReportFrame::PageLimit)
            frame.startNewPage();
        frame.drawText(0, frame.y, title, titleFont);
        frame.y += titleH;
        frame.drawText(0, frame.y, QStringLiteral("Test Error: %1").arg(r.testError), ReportFonts::calibri(12));
        frame.y += errorAdvance;
        frame.resetPenAndBrush();
        return;
    }

    const auto table = ReportFrame::createTable({QString(), QString()});
    const Rows rows = rowsOf(r, kind);
    const QFont itemFont = ReportFonts::segoeSemibold(9);
    for (const auto& row : rows) {
        const int n = table->rowCount();
        table->insertRow(n);
        table->setItem(n, 0, ReportFrame::createTableItem(row.first, QColor(QStringLiteral("#CFCFCF")), itemFont));
        QColor valueColor(Qt::white);
        // The row is recognised by its label text, which must match the one in rowsOf to the
        // trailing space, or the green or red background is lost.
        if (row.first == QLatin1String("Pass/Fail: "))
            valueColor = QColor(r.passed ? QStringLiteral("#1CEE11") : QStringLiteral("#FF0E00"));
        table->setItem(n, 1, ReportFrame::createTableItem(row.second, valueColor, itemFont));
    }
    // Table and phasor diagram stand side by side in one band, at least 960 units high and higher
    // if the table needs it.
    const int blockH = std::max(960, frame.tableHeight(table.get()));
    // The gap after the block is not counted, so a block may end right at the limit with its gap
    // running beyond it.
    if (static_cast<int>(titleH + blockH) + frame.y > ReportFrame::PageLimit)
        frame.startNewPage();
    frame.drawText(0, frame.y, title, titleFont);
    frame.y += titleH;
    frame.drawTable(table.get(), 0, static_cast<int>(frame.y));
    frame.drawPhasorDiagram(r.metrologyResult, service, frame.width() / 2);
    // y is moved only after both halves are drawn, as the table takes its top from it.
    frame.y += blockH + normalExtra;
    frame.resetPenAndBrush();
}
