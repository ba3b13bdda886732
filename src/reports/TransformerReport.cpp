/*
 * Draws a CT or a VT report through one ReportFrame, whose painter and vertical position frame.y
 * are shared by the drawing code. printReport() lays out the information page, then hands the
 * stored results in order to ctDrawRatioWithBurdenData() or vtDrawRatioWithBurdenData(). These
 * reduce a result to chart points and rcf values and pass them to drawBlock(), which builds the
 * table, breaks the page where needed and calls back for the chart. The chart methods look up the
 * class limit and leave the geometry to drawChart(), which does not move frame.y.
 */
#include "reports/TransformerReport.h"

#include "core/ErrorCodeString.h"
#include "instruments/tables/AccuracyClass.h"
#include "records/VtAccuracyClass.h"
#include "reports/ReportFonts.h"

#include <QDebug>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// A chart coordinate as a whole pixel; false for one that is not a finite
// number or lies far off the page.
bool toPixel(double value, int& pixel)
{
    // The test must come before the cast, because converting a NaN or a value outside the int
    // range to int is undefined behaviour.
    if (!std::isfinite(value) || std::fabs(value) > 1.0e7)
        return false;
    // The cast drops the fraction, so 175.75 becomes 175 and -3.9 becomes -3.
    pixel = static_cast<int>(value);
    return true;
}

}

// Runs inside the constructors' initialiser lists, before frame exists, so it must not depend on
// the state of the object; being static enforces that.
ReportFrame::Policy TransformerReport::policy(bool ctReport)
{
    ReportFrame::Policy p;
    p.title = ctReport ? QStringLiteral("CT Test Report") : QStringLiteral("VT Test Report");
    p.titleBold = true;
    p.resetPenAfterHeader = true;
    p.drawEmptyTableTitle = true;
    p.builtInLogoTopRight = true;
    p.tableStyle.alwaysShowHeaderRow = true;
    p.tableStyle.fixedRedPhaseA = true;
    return p;
}

// Leaves vt and vtSequenceResult default-constructed. isCtReport tells the shared code which pair
// of records holds the data, so a constructor must set it to match.
TransformerReport::TransformerReport(Kind kind, const ReportOptions& options, const CtSequenceResult& result,
                                     const Ct& ct, ReportPageTarget* target)
    : kind(kind)
    , ct(ct)
    , ctSequenceResult(result)
    , isCtReport(true)
    , frame(options, policy(true), target)
{
}

TransformerReport::TransformerReport(Kind kind, const ReportOptions& options, const VtSequenceResult& result,
                                     const Vt& vt, ReportPageTarget* target)
    : kind(kind)
    , vt(vt)
    , vtSequenceResult(result)
    , isCtReport(false)
    , frame(options, policy(false), target)
{
}

CtBurdenAndRatioMeasurement TransformerReport::measurementAtBurden(const CtTestResult& result, double burden) const
{
    if (result.ctSequenceResultKey != ctSequenceResult.recordKey)
        return CtBurdenAndRatioMeasurement();
    for (const CtBurdenAndRatioMeasurement& m : result.burdenAndRatioMeasurements) {
        // Targets are compared as exact doubles, so a burden that was computed, such as 0.1 + 0.2,
        // does not match a stored 0.3.
        if (m.targetBurden == burden)
            return m;
    }
    return CtBurdenAndRatioMeasurement();
}

void TransformerReport::printReport()
{
    // An inactive frame is still finished, but neither the information page nor a block is drawn
    // on it.
    if (!frame.isActive()) {
        frame.finish();
        return;
    }
    drawReportHeader();
    frame.startNewPage();
    if (isCtReport) {
        // Results of other test types may be in the list; drawBlock() drops them through its gate.
        for (const CtTestResult& r : ctSequenceResult.results)
            ctDrawRatioWithBurdenData(r);
    } else {
        for (const VtTestResult& r : vtSequenceResult.results)
            vtDrawRatioWithBurdenData(r);
    }
    // The last page is still open here, so its footer has to be drawn before finish().
    frame.drawPageFooter(frame.pageNumber);
    frame.finish();
}

void TransformerReport::drawReportHeader()
{
    const double W = frame.width();
    const double Q = W * 0.25;
    const double tH = frame.lineHeight(ReportFonts::calibri(12));
    // A cell stacks its label over its value, so its height is the sum of the two line heights;
    // top and bottom alignment then keep the texts apart.
    const double cH = frame.lineHeight(ReportFonts::calibri(9)) + frame.lineHeight(ReportFonts::calibriBold(10));
    QPainter& p = frame.painter;

    // Moves frame.y down by its own height, whereas cell() moves only x.
    auto bar = [&](const QString& title) {
        const QRectF rect(0, frame.y, W, tH);
        frame.resetPenAndBrush();
        p.drawRect(rect);
        p.setFont(ReportFonts::calibriBold(12));
        p.drawText(rect.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
        frame.y += tH;
    };
    // Left edge of the next cell, shared by cell() and endRow(). A row has to be closed with
    // endRow(), or the next cells would continue to the right on the same line.
    double x = 0;
    auto cell = [&](double width, const QString& label, const QString& value) {
        const QRectF rect(x, frame.y, width, cH);
        frame.resetPenAndBrush();
        p.drawRect(rect);
        const QRectF inner = rect.adjusted(20, 0, 0, 0);
        p.setFont(ReportFonts::calibri(9));
        p.drawText(inner, Qt::AlignLeft | Qt::AlignTop, label);
        p.setFont(ReportFonts::calibriBold(10));
        p.drawText(inner, Qt::AlignHCenter | Qt::AlignBottom, value);
        x += width;
    };
    auto endRow = [&](bool gap) {
        frame.y += cH + (gap ? 80 : 0);
        x = 0;
    };

    const bool c = isCtReport;
    // Both lookups run in either kind of report. The one for the side that was not supplied works
    // on default-constructed records, and its result is not printed.
    const CtRatio ctRatio = ct.getRatioByNominals(ctSequenceResult.ctPriNoml, ctSequenceResult.ctSecNoml);
    const VtRatio vtRatio = vt.getRatioByNominals(vtSequenceResult.vtPriNoml, vtSequenceResult.vtSecNoml);

    frame.drawHeader();
    frame.y += 80;
    bar(QStringLiteral("Device Information"));
    cell(Q, QStringLiteral("Model:"), c ? ctSequenceResult.deviceModel : vtSequenceResult.deviceModel);
    cell(Q, QStringLiteral("Software Version:"),
         (c ? ctSequenceResult.deviceSoftwareRev : vtSequenceResult.deviceSoftwareRev).toString());
    cell(Q, QStringLiteral("Serial Number:"), c ? ctSequenceResult.deviceSerial : vtSequenceResult.deviceSerial);
    cell(Q, QStringLiteral("Calibration Date:"),
         ReportFrame::formatDateTime(c ? ctSequenceResult.deviceCalDate : vtSequenceResult.deviceCalDate));
    endRow(false);
    cell(Q, QStringLiteral("Fennick Test System Model:"),
         c ? ctSequenceResult.fnkTestSystemModel : vtSequenceResult.fnkTestSystemModel);
    cell(Q, QStringLiteral("Fennick Test System S/N:"),
         c ? ctSequenceResult.fnkTestSystemSerial : vtSequenceResult.fnkTestSystemSerial);
    cell(Q, QStringLiteral("Reference Transformer Model:"),
         c ? ctSequenceResult.fnkRefXfrmModel : vtSequenceResult.fnkRefXfrmModel);
    cell(Q, QStringLiteral("Reference Transformer S/N:"),
         c ? ctSequenceResult.fnkRefXfrmSerial : vtSequenceResult.fnkRefXfrmSerial);
    endRow(true);

    bar(c ? QStringLiteral("CT Information") : QStringLiteral("VT Information"));
    // The widths of a row add up to W: two cells of 2 * Q here, four of Q in the rows above.
    cell(2 * Q, QStringLiteral("Model:"), c ? ct.ctModel : vt.vtModel);
    cell(2 * Q, QStringLiteral("Manufacturer:"), c ? ct.ctManufacturer : vt.vtManufacturer);
    endRow(false);
    cell(2 * Q, QStringLiteral("Serial #:"), c ? ct.ctSerial : vt.vtSerial);
    // Nominals are printed without decimals, so 400 and 5 read "400 : 5".
    cell(2 * Q, c ? QStringLiteral("CT Ratio:") : QStringLiteral("VT Ratio:"),
         c ? fixed(ctRatio.priNoml, 0) + QStringLiteral(" : ") + fixed(ctRatio.secNoml, 0)
           : fixed(vtRatio.priNoml, 0) + QStringLiteral(" : ") + fixed(vtRatio.secNoml, 0));
    endRow(false);
    cell(2 * Q, QStringLiteral("Accuracy Class:"), c ? ctRatio.accClass : vtRatio.accClass);
    cell(2 * Q, QStringLiteral("Burden Class:"), c ? ctRatio.burdenClass : vtRatio.burdenClass);
    endRow(true);

    bar(QStringLiteral("Test Session Information"));
    cell(2 * Q, QStringLiteral("Sequence Name:"), c ? ctSequenceResult.sequenceName : vtSequenceResult.sequenceName);
    cell(Q, QStringLiteral("Tech:"), c ? ctSequenceResult.userName : vtSequenceResult.userName);
    cell(Q, QStringLiteral("Test Date:"),
         ReportFrame::formatDateTime(c ? ctSequenceResult.startTime : vtSequenceResult.startTime));
    endRow(false);
    cell(4 * Q, QStringLiteral("Test Reason:"), c ? ctSequenceResult.testReason : vtSequenceResult.testReason);
    endRow(false);
    frame.resetPenAndBrush();
}

double TransformerReport::vtLimitPercent(double bound)
{
    // The distance from 1 counts in both directions: bounds of 0.994 and 1.006 both give about
    // 0.6.
    return std::fabs(bound - 1.0) * 100.0;
}

void TransformerReport::drawCtAccuracyChart(const CtTestResult& r, const QPoint& origin)
{
    // A record key of 0 marks an absent result and draws nothing, not even the axes.
    if (r.recordKey == 0)
        return;
    const CtRatio ratio = ct.getRatioByNominals(ctSequenceResult.ctPriNoml, ctSequenceResult.ctSecNoml);
    QVector<ChartPoint> points;
    for (const CtBurdenAndRatioMeasurement& m : r.burdenAndRatioMeasurements)
        points.append({m.deltaPhase, m.ratioErrorPercent(), m.computedAccClass});
    // The first measurement sets the limit for the whole chart: 2.5 A on a 5 A nominal asks for
    // the class limit at 0.5 of nominal. With no measurements there is no limit, and drawChart()
    // leaves it at the axes and the multiplier text.
    const bool hasLimit = !r.burdenAndRatioMeasurements.isEmpty();
    const double limit = hasLimit ? getAccuracyClassLimit(
                                        ratio.accClass, r.burdenAndRatioMeasurements.first().secCurrent / ratio.secNoml)
                                  : 0.0;
    drawChart(limit, hasLimit, r.accClassMultiplier, points, origin);
}

void TransformerReport::drawVtAccuracyChart(const VtTestResult& r, const QPoint& origin)
{
    if (r.recordKey == 0)
        return;
    const VtRatio ratio = vt.getRatioByNominals(vtSequenceResult.vtPriNoml, vtSequenceResult.vtSecNoml);
    QVector<ChartPoint> points;
    for (const VtBurdenAndRatioMeasurement& m : r.burdenAndRatioMeasurements)
        points.append({m.deltaPhase, m.ratioErrorPercent(), m.computedAccClass});
    const bool hasLimit = !r.burdenAndRatioMeasurements.isEmpty();
    double limit = 0.0;
    if (hasLimit) {
        // A bound of 0 must not reach vtLimitPercent(), which would turn it into a limit of 100
        // percent.
        const double bound = getVtAccuracyClassLimit(
            ratio.accClass, r.burdenAndRatioMeasurements.first().secVoltage / ratio.secNoml);
        // An unknown class has no bound (0), hence no limit.
        limit = bound == 0.0 ? 0.0 : vtLimitPercent(bound);
    }
    drawChart(limit, hasLimit, r.accClassMultiplier, points, origin);
}

void TransformerReport::drawChart(double L0, bool hasLimit, double m, const QVector<ChartPoint>& points,
                                  const QPoint& origin)
{
    QPainter& p = frame.painter;
    const int ox = origin.x();
    const int oy = origin.y();
    const int cx = ox + 370;
    const int cy = oy + 370;

    // Dash lengths count in pen widths, so 20 at a width of 0.8 gives dashes and gaps 16 units
    // long.
    QPen pen(Qt::black);
    pen.setWidthF(0.8);
    pen.setDashPattern({20, 20});
    p.setPen(pen);
    p.setFont(ReportFonts::calibri(12));
    p.drawText(QPoint(ox, oy), QStringLiteral("Multiplier: %1x").arg(QString::number(m, 'g', 6)));
    p.drawLine(ox, cy, cx, cy);
    p.drawLine(cx, cy, ox + 740, cy);
    p.drawLine(cx, oy, cx, cy);
    p.drawLine(cx, cy, cx, oy + 740);

    const double L = L0 * m;
    // The largest class value the chart has to scale to: the multiplied limit, or the worst point
    // if that is greater. Non-finite classes are left out so that they cannot spoil the scale.
    double M = L;
    for (const ChartPoint& point : points)
        if (std::isfinite(point.computedAccClass))
            M = std::max(M, point.computedAccClass);
    // S is the full size of the multiplied limit region. With L0 0.3, m 2 and no class above 0.6
    // it is 703, so d is 351.5 and d2 is 175.75; a point of class 1.2 halves all three. A division
    // by zero here gives infinity or NaN, which the test below rejects.
    const double S = 703 * L / M;
    const double d = S / 2;
    const double d2 = S / m * 0.5;
    int id = 0;
    int id2 = 0;
    // toPixel() serves as a range check here, so that the casts in parallelogram() stay within
    // int. The axes and the multiplier text are already drawn at this point and remain on the
    // page.
    if (!hasLimit || !std::isfinite(L0) || L0 <= 0.0 || !std::isfinite(m) || m <= 0.0 || !toPixel(d, id)
        || !toPixel(d2, id2)) {
        qWarning() << "TransformerReport: no usable accuracy class limit or multiplier; chart drawn without"
                      " class limits and points";
        frame.resetPenAndBrush();
        return;
    }

    // The shape leans to the right: with half 100 around (370, 370) its corners are (270, 470),
    // (370, 470), (470, 270) and (370, 270). It is drawn as four separate lines, so the brush does
    // not fill it.
    auto parallelogram = [&](double half) {
        const int top = static_cast<int>(cy - half);
        const int bottom = static_cast<int>(cy + half);
        const int left = static_cast<int>(cx - half);
        const int right = static_cast<int>(cx + half);
        p.drawLine(cx, bottom, left, bottom);
        p.drawLine(right, top, cx, top);
        p.drawLine(cx, bottom, right, top);
        p.drawLine(cx, top, left, bottom);
    };
    const QColor red(QStringLiteral("#E10027"));
    pen.setColor(red);
    p.setPen(pen);
    p.setBrush(red);
    // The dashed outline stands for the limit times the multiplier, the solid one below for the
    // limit itself; at a multiplier of 1 they coincide.
    parallelogram(d);
    pen.setStyle(Qt::SolidLine);
    p.setPen(pen);
    parallelogram(d2);

    p.setBrush(QBrush(red, Qt::SolidPattern));
    int skipped = 0;
    for (const ChartPoint& point : points) {
        int px = 0;
        int py = 0;
        // Both directions are scaled so that d2 equals one limit. With L0 0.3, a phase error of
        // 0.26 gives 15.6 / 15.6 and lands d2 to the right of the centre, and a ratio error of 0.3
        // lands d2 above it. The minus sign is needed because y grows downwards on the page.
        if (!toPixel(cx + (60 * point.deltaPhase) / ((L0 / 0.15) * 7.8) * d2, px)
            || !toPixel(cy - (point.ratioErrorPercent / L0) * d2, py)) {
            ++skipped;
            continue;
        }
        // QRect includes both corner points, so -8 to +7 makes a dot 16 pixels wide and high.
        p.drawEllipse(QRect(QPoint(px - 8, py - 8), QPoint(px + 7, py + 7)));
    }
    if (skipped > 0)
        qWarning() << "TransformerReport:" << skipped << "chart points are not numbers; left out";
    frame.resetPenAndBrush();
}

void TransformerReport::drawBlock(const QString& function, bool gate, qint64 recordKey, int testIndex,
                                  int testIteration, const QString& title, const QString& testError,
                                  const QVector<ChartPoint>& points, const QVector<double>& rcfs, bool ctBlock,
                                  const std::function<void(const QPoint&)>& chart)
{
    // The key is tested before the gate, so an absent result is logged whatever its test type,
    // while a stored result of another type is skipped silently.
    if (recordKey == 0) {
        qDebug().noquote() << function << ErrorCodeString(4, QStringLiteral("No results supplied.")).toString();
        return;
    }
    if (!gate)
        return;

    const bool registration = frame.options.useRegistration;
    const auto table = ReportFrame::createTable(
        {QStringLiteral("TCF"), QStringLiteral("RCF"),
         QStringLiteral("Ratio Error (%1)").arg(registration ? QStringLiteral("REG") : QStringLiteral("%")),
         QStringLiteral("Phase Error (%1)").arg(QChar(0x00B0))});
    const QFont cellFont = ReportFonts::calibri(9);
    for (int i = 0; i < points.size(); ++i) {
        const ChartPoint& point = points[i];
        const int row = table->rowCount();
        table->insertRow(row);
        // rcfs must be at least as long as points. In registration form 100 is added to the ratio
        // error, so -0.2 prints as 99.8000, while the chart keeps the plain percentage.
        const QStringList texts{fixed(point.computedAccClass, 4), fixed(rcfs[i], 4),
                                fixed(point.ratioErrorPercent + (registration ? 100.0 : 0.0), 4),
                                fixed(point.deltaPhase, 4)};
        for (int c = 0; c < texts.size(); ++c)
            table->setItem(row, c, ReportFrame::createTableItem(texts[c], Qt::white, cellFont));
    }

    const QFont h14Font = ReportFonts::calibriUnderlined(14);
    const QFont h12Font = ReportFonts::calibri(12);
    const QFont h12bFont = ReportFonts::calibriBold(12);
    const double h14 = frame.lineHeight(h14Font);
    const double h12 = frame.lineHeight(h12Font);
    const double h12b = frame.lineHeight(h12bFont);
    // The chart is 740 high, so a shorter table still reserves that much and the next block cannot
    // run into the chart.
    const int contentH = std::max(740, frame.tableHeight(table.get()));
    // The Ombrel3 kind draws a title and an index line as well, so their heights enter its page
    // test.
    if (kind == Kind::Ombrel3) {
        if (frame.y + contentH + static_cast<int>(h14) + static_cast<int>(h12b) + static_cast<int>(h12) + 48
            > ReportFrame::PageLimit)
            frame.startNewPage();
    } else if (static_cast<int>(h14 + contentH) + frame.y > ReportFrame::PageLimit) {
        frame.startNewPage();
    }
    const int W = frame.width();
    // Fixed before the headings move frame.y, so the chart starts level with the first text line.
    // It is centred in the right half of the page: a width of 2000 gives x = 1000 + 130.
    const QPoint origin(W / 2 + (W / 2 - 740) / 2, static_cast<int>(frame.y));

    if (kind == Kind::Ombrel3) {
        frame.drawText(0, frame.y, title, h12bFont);
        frame.y += h12b;
        // Stored indexes count from 0 and are printed from 1: index 0, iteration 1 reads "1-2".
        frame.drawText(0, frame.y, QStringLiteral("Test Index: %1-%2").arg(testIndex + 1).arg(testIteration + 1),
                       h12Font);
        frame.y += h12;
    }
    frame.drawText(0, frame.y, QStringLiteral("Measurements"), h14Font);
    frame.y += h14;
    if (!testError.isEmpty()) {
        frame.drawText(0, frame.y,
                       (ctBlock ? QStringLiteral("CT #1 Test Error: %1") : QStringLiteral("VT #1 Test Error: %1"))
                           .arg(testError),
                       h12Font);
        frame.y += h12;
    }
    chart(origin);
    frame.drawTable(table.get(), 0, static_cast<int>(frame.y));
    // Clears the taller of table and chart, plus one text line as the gap before the next block.
    frame.y += h12 + contentH;
    frame.resetPenAndBrush();
}

void TransformerReport::ctDrawRatioWithBurdenData(const CtTestResult& r)
{
    const bool ombrel3 = kind == Kind::Ombrel3;
    // Serves as the prefix of the log message in drawBlock().
    const QString function = ombrel3
        ? QStringLiteral("void Ombrel3ReportCreator::ctDrawRatioWithBurdenData(const CtTestResult&)")
        : QStringLiteral("void FennickReportCreator::ctDrawRatioWithBurdenData(const CtTestResult&)");
    // The plain ratio test and the CT ratio-and-burden test pass for both kinds;
    // Ombrel3RatioAndBurden passes for its own kind alone.
    const bool gate = r.testType == TestSetup::CtRatio || r.testType == TestSetup::CtRatioAndBurden
        || (ombrel3 && r.testType == TestSetup::Ombrel3RatioAndBurden);
    QVector<ChartPoint> points;
    QVector<double> rcfs;
    // points and rcfs grow together, because drawBlock() reads them by the same index.
    for (const CtBurdenAndRatioMeasurement& m : r.burdenAndRatioMeasurements) {
        points.append({m.deltaPhase, m.ratioErrorPercent(), m.computedAccClass});
        rcfs.append(m.rcf);
    }
    const QString title = r.testType == TestSetup::CtRatio ? QStringLiteral("Ratio") : QStringLiteral("Ratio with Burden");
    // The callback may hold r by reference because drawBlock() runs it before returning and does
    // not keep it.
    drawBlock(function, gate, r.recordKey, r.testIndex, r.testIteration, title, r.testError, points, rcfs, true,
              [this, &r](const QPoint& origin) { drawCtAccuracyChart(r, origin); });
}

void TransformerReport::vtDrawRatioWithBurdenData(const VtTestResult& r)
{
    const bool ombrel3 = kind == Kind::Ombrel3;
    const QString function = ombrel3
        ? QStringLiteral("void Ombrel3ReportCreator::vtDrawRatioWithBurdenData(const VtTestResult&)")
        : QStringLiteral("void FennickReportCreator::vtDrawRatioWithBurdenData(const VtTestResult&)");
    // No plain ratio type is accepted for VTs, so the title passed below is constant.
    const bool gate = r.testType == TestSetup::VtRatioAndBurden
        || (ombrel3 && r.testType == TestSetup::Ombrel3RatioAndBurden);
    QVector<ChartPoint> points;
    QVector<double> rcfs;
    for (const VtBurdenAndRatioMeasurement& m : r.burdenAndRatioMeasurements) {
        points.append({m.deltaPhase, m.ratioErrorPercent(), m.computedAccClass});
        rcfs.append(m.rcf);
    }
    drawBlock(function, gate, r.recordKey, r.testIndex, r.testIteration, QStringLiteral("Ratio with Burden"),
              r.testError, points, rcfs, false, [this, &r](const QPoint& origin) { drawVtAccuracyChart(r, origin); });
}
