/*
 * Draws the current transformer section of the report: a ratio table with an accuracy chart,
 * burden charts and burden tables. drawCtRatioAndBurden is the way in; it sorts the results by
 * phase, picks the sections by test type and runs them down the page. The drawing methods share
 * the frame, whose y is the write position and whose painter carries pen, brush and font from one
 * step to the next. Charts draw at y and leave it alone, so their caller moves it on, while the
 * tables and headings advance it themselves. Methods that change pen or brush for a chart restore
 * them at the end.
 */
#include "reports/TrennicReportCreator.h"

#include "instruments/tables/AccuracyClass.h"
#include "reports/ReportFonts.h"

#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

// Index p is the header of phase p. The tables find a phase's column again by searching their
// headers for this text, so the three names must stay distinct.
const QStringList& ctColumnNames()
{
    static const QStringList names{QStringLiteral("CT #1"), QStringLiteral("CT #2"), QStringLiteral("CT #3")};
    return names;
}

// A burden class text read as a number; 0 when it is not one.
double burdenOf(const QString& burdenClass)
{
    bool ok = false;
    const double value = burdenClass.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// A case-sensitive substring match, so the word may stand anywhere inside a longer error text.
bool isSkipped(const QString& text)
{
    return text.contains(QLatin1String("Skipped"));
}

bool isInvalid(const QString& text)
{
    return text.contains(QLatin1String("Invalid"));
}

} // namespace

// The lowest phase wins if several sequence results carry the same key. Callers must test for -1
// before using the value as an index.
int TrennicReportCreator::phaseOf(const CtTestResult& r) const
{
    for (int p = 0; p < 3; ++p) {
        if (r.ctSequenceResultKey == result.ctSequenceResult[p].recordKey)
            return p;
    }
    return -1;
}

// Takes the station's CT by position p, whereas selectPhases finds it by serial number.
CtRatio TrennicReportCreator::stationRatio(int p) const
{
    const CtSequenceResult& seq = result.ctSequenceResult[p];
    return station.ct[p].getRatioByNominals(seq.ctPriNoml, seq.ctSecNoml);
}

// Works in two passes, because the ratio lookup compares keys with the results placed by the
// first. Results without a phase are dropped, and of two results for one phase the later one
// stays.
TrennicReportCreator::PhaseSelection TrennicReportCreator::selectPhases(const QVector<CtTestResult>& results) const
{
    PhaseSelection sel;
    for (const CtTestResult& r : results) {
        const int p = phaseOf(r);
        if (p >= 0)
            sel.result[p] = r;
    }
    for (int p = 0; p < 3; ++p) {
        const CtSequenceResult& seq = result.ctSequenceResult[p];
        for (int i = 0; i < 3; ++i) {
            // The CT is matched by serial number, so its place in the station need not equal the
            // phase. The first match ends the search; without one the ratio stays as constructed.
            if (station.ct[i].ctSerial == seq.ctSerial && sel.result[p].ctSequenceResultKey == seq.recordKey) {
                sel.ratio[p] = station.ct[i].getRatioByNominals(seq.ctPriNoml, seq.ctSecNoml);
                break;
            }
        }
    }
    return sel;
}

// Phases come out in ascending order. A result with any other error text still counts as drawable,
// and the charts use the position in this list, not the phase, for dash patterns and plot places.
QVector<int> TrennicReportCreator::drawablePhases(const PhaseSelection& sel) const
{
    QVector<int> phases;
    for (int p = 0; p < 3; ++p) {
        if (sel.has(p) && !isSkipped(sel.result[p].testError) && !isInvalid(sel.result[p].testError))
            phases.append(p);
    }
    return phases;
}

ErrorCodeString TrennicReportCreator::drawCtRatioAndBurden(const QVector<CtTestResult>& results)
{
    // Both count checks come before any drawing, so a refused call leaves the page and y
    // untouched.
    if (results.isEmpty())
        return ErrorCodeString(4, QStringLiteral("No results supplied."));
    if (results.size() > 3)
        return ErrorCodeString(4, QStringLiteral("Too many results supplied."));

    const PhaseSelection sel = selectPhases(results);
    // M is the height by which a heading moves y. It starts as the 14 point title height and drops
    // to the 12 point height once the ratio block has been drawn, so a burden-only test keeps the
    // larger step.
    double M = frame.lineHeight(ReportFonts::calibriUnderlined(14));
    const double sectionHeight = frame.lineHeight(ReportFonts::calibri(12));
    // The test type of the first phase decides the sections for the whole set.
    const int t = sel.result[0].testType;
    if (t == TestSetup::CtRatio || t == TestSetup::CtRatioAndBurden) {
        drawRatioTableBlock(sel, results, t);
        M = sectionHeight;
    }
    // One result with an empty error text is enough for the charts and burden tables. With none,
    // the section ends after the ratio block, and this is not reported as an error.
    const bool anyClean = std::any_of(results.begin(), results.end(),
                                      [](const CtTestResult& r) { return r.testError.isEmpty(); });
    if (!anyClean)
        return ErrorCodeString();

    if (t == TestSetup::CtRatioAndBurden) {
        M = sectionHeight;
        drawHeading(QStringLiteral("TCF At Burden Points"), M);
        drawTcfAtBurdenPoints(results);
        // The chart above left y at its top edge. 820 steps over its 740 units of height and
        // leaves a gap of 80.
        frame.y += 820;
        drawHeading(QStringLiteral("% Ratio Change On Burden Applied"), M);
        drawRatioChangeChart(results);
        frame.y += 820;
        drawBurdenMeasurementsTable(QStringLiteral("Measurements @ 0 Burden"), results, 0, 0, 0);
        // Unlike the zero burden table, every phase here has its own burden, taken from the
        // station ratio for its nominals.
        drawBurdenMeasurementsTable(QStringLiteral("Measurements @ CT Max Test Burden"), results,
                                    stationRatio(0).maxTestBurden, stationRatio(1).maxTestBurden,
                                    stationRatio(2).maxTestBurden);
    }
    if (t == TestSetup::CtBurden || t == TestSetup::CtRatioAndBurden) {
        drawHeading(QStringLiteral("% Delta Current Change On Burden Applied"), M);
        drawDeltaCurrentChart(results);
        frame.y += 820;
    }
    return ErrorCodeString();
}

void TrennicReportCreator::drawHeading(const QString& text, double metricsHeight)
{
    // Reserves room for the heading and a 740 unit chart together, so that a heading is not parted
    // from the chart that its caller draws next.
    if (frame.y + static_cast<int>(metricsHeight + 740) > ReportFrame::PageLimit)
        frame.startNewPage();
    frame.drawText(0, frame.y, text, ReportFonts::calibri(12));
    frame.y += metricsHeight;
}

// Places the table on the left and the accuracy chart on the right at the same y, then moves y
// below the taller of the two.
void TrennicReportCreator::drawRatioTableBlock(const PhaseSelection& sel, const QVector<CtTestResult>& results,
                                               int testType)
{
    QStringList headers{QString()};
    // A phase without a result gets no column. With results for CT #1 and CT #3 the columns are 1
    // and 2, which is why the column is later looked up by header text instead of computed from p.
    for (int p = 0; p < 3; ++p) {
        if (sel.has(p))
            headers.append(ctColumnNames().at(p));
    }
    const auto table = ReportFrame::createTable(headers);
    const QStringList labels{QStringLiteral("Pass/Fail"),       QStringLiteral("Measured Ratio"),
                             QStringLiteral("% Error"),         QStringLiteral("Primary Current"),
                             QStringLiteral("Secondary Current"), QStringLiteral("Phase Angle"),
                             QStringLiteral("RCF"),             QStringLiteral("TCF")};
    const QFont itemFont = ReportFonts::segoeSemibold(9);
    for (const QString& label : labels) {
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, ReportFrame::createTableItem(label, QColor(QStringLiteral("#CFCFCF")), itemFont));
    }
    for (int p = 0; p < 3; ++p) {
        if (!sel.has(p))
            continue;
        const CtTestResult& r = sel.result[p];
        const CtRatio& ratio = sel.ratio[p];
        // The measurement is built for the numeric burden class of the station's ratio; a class
        // that is not a number counts as burden 0.
        const double burden = burdenOf(station.ct[p].getRatioByNominals(ratio.priNoml, ratio.secNoml).burdenClass);
        const CtBurdenAndRatioMeasurement m(r, burden);
        QString verdict = r.passed ? QStringLiteral("PASS") : QStringLiteral("FAIL");
        QColor verdictColor = r.passed ? QColor(QStringLiteral("#1CEE11")) : QColor(QStringLiteral("#FF0E00"));
        // An error text overrides the pass flag. A skipped test therefore also reads "Invalid",
        // with its value cells left blank below.
        if (!r.testError.isEmpty()) {
            verdict = QStringLiteral("Invalid");
            verdictColor = QColor(QStringLiteral("#FFF800"));
        }
        // Seven values for rows 1 to 7; row 0 holds the verdict. A scaled ratio of 400.123 with a
        // secondary nominal of 5 reads "400.12:5".
        QStringList values{cell(m.scaledRatio(ratio.secNoml), 'f', 2) + QLatin1Char(':')
                               + cell(ratio.secNoml, 'g', 6),
                           cell(m.ratioErrorPercent(), 'f', 3) + QLatin1Char('%'),
                           cell(m.priCurrent, 'f', 3),
                           cell(m.secCurrent, 'f', 3),
                           cell(m.deltaPhase, 'f', 3) + QStringLiteral("°"),
                           cell(m.rcf, 'f', 3),
                           cell(m.computedAccClass, 'f', 3)};
        // The blank list must keep seven entries, since the loop below reads one for each row
        // after the verdict.
        if (isSkipped(r.testError))
            values = QStringList{QString(), QString(), QString(), QString(), QString(), QString(), QString()};
        const int column = headers.indexOf(ctColumnNames().at(p));
        table->setItem(0, column, ReportFrame::createTableItem(verdict, verdictColor, itemFont));
        for (int row = 1; row < labels.size(); ++row)
            table->setItem(row, column, ReportFrame::createTableItem(values.at(row - 1), Qt::white, itemFont));
    }

    // Index and iteration are counted from 0 and printed from 1: index 0 with iteration 1 gives
    // "1-2".
    const QString title = (testType == TestSetup::CtRatioAndBurden ? QStringLiteral("Ratio with Burden Test")
                                                                    : QStringLiteral("Ratio Test"))
        + QStringLiteral(" %1-%2").arg(sel.result[0].testIndex + 1).arg(sel.result[0].testIteration + 1);
    // The chart beside the table is 740 units high, so a shorter table still reserves that much.
    const int h = std::max(740, frame.tableHeight(table.get()));
    const QFont titleFont = ReportFonts::calibriUnderlined(14);
    const double titleHeight = frame.lineHeight(titleFont);
    if (frame.y + static_cast<int>(titleHeight + h) > ReportFrame::PageLimit)
        frame.startNewPage();
    frame.drawText(0, frame.y, title, titleFont);
    frame.y += titleHeight;

    const QFont sectionFont = ReportFonts::calibri(12);
    const double M = frame.lineHeight(sectionFont);
    // Error lines push y down before the chart and table are placed, so both start below the last
    // of them.
    for (int p = 0; p < 3; ++p) {
        if (sel.has(p) && !sel.result[p].testError.isEmpty()) {
            frame.drawText(0, frame.y,
                           QStringLiteral("CT #%1 Test Error: %2").arg(p + 1).arg(sel.result[p].testError),
                           sectionFont);
            frame.y += M;
        }
    }
    // Must run before y is advanced, because the chart takes its top edge from the current y.
    drawAccuracyChart(results, static_cast<int>(0.65 * frame.width()), 0);
    frame.drawTable(table.get(), 0, static_cast<int>(frame.y));
    frame.y += M + h;
}

// Keys are phases 0 to 2, and the burdens apply by phase, not by position in the results. A phase
// without a result has no entry; a later result replaces an earlier one of the same phase.
QMap<quint8, CtBurdenAndRatioMeasurement> TrennicReportCreator::measurementsAtBurdens(
    const QVector<CtTestResult>& results, double burdenA, double burdenB, double burdenC) const
{
    const double burdens[3] = {burdenA, burdenB, burdenC};
    QMap<quint8, CtBurdenAndRatioMeasurement> out;
    for (const CtTestResult& r : results) {
        const int p = phaseOf(r);
        if (p >= 0)
            out[quint8(p)] = CtBurdenAndRatioMeasurement(r, burdens[p]);
    }
    return out;
}

void TrennicReportCreator::drawBurdenMeasurementsTable(const QString& title, const QVector<CtTestResult>& results,
                                                       double burdenA, double burdenB, double burdenC)
{
    const double burdens[3] = {burdenA, burdenB, burdenC};
    const QMap<quint8, CtBurdenAndRatioMeasurement> q = measurementsAtBurdens(results, burdenA, burdenB, burdenC);
    // The zero burden measurements are the reference for the "Delta Current" row.
    const QMap<quint8, CtBurdenAndRatioMeasurement> z = measurementsAtBurdens(results, 0, 0, 0);

    QStringList headers{QString()};
    // Map keys are sorted, so the columns follow CT order whatever the order of the results.
    for (quint8 k : q.keys())
        headers.append(ctColumnNames().at(k));
    const auto table = ReportFrame::createTable(headers);
    const QStringList labels{QStringLiteral("Test Burden"),     QStringLiteral("TCF"),
                             QStringLiteral("RCF"),             QStringLiteral("Ratio Error (%)"),
                             QStringLiteral("Phase Error"),     QStringLiteral("Ratio"),
                             QStringLiteral("Delta Current"),   QStringLiteral("Primary Current"),
                             QStringLiteral("Secondary Current")};
    const QFont itemFont = ReportFonts::segoeSemibold(9);
    for (const QString& label : labels) {
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, ReportFrame::createTableItem(label, QColor(QStringLiteral("#CFCFCF")), itemFont));
    }
    for (quint8 k = 0; k < 3; ++k) {
        // A measurement with record key 0 counts as absent. Its phase keeps the column header, but
        // the cells below stay empty.
        if (!q.contains(k) || q[k].recordKey == 0)
            continue;
        const CtBurdenAndRatioMeasurement& m = q[k];
        const double zeroSecondary = z.value(k).secCurrent;
        // The phase error is turned from degrees into minutes: 0.05 becomes 3.000. Delta current
        // is an unsigned percentage of the zero burden current: 4.99 against 5.00 gives 0.200. A
        // zero reference makes the quotient non-finite, which cell prints as "-".
        const QStringList values{cell(burdens[k], 'f', 3),
                                 cell(m.computedAccClass, 'f', 3),
                                 cell(m.rcf, 'f', 4),
                                 cell(m.ratioErrorPercent(), 'f', 3),
                                 cell(m.deltaPhase * 60, 'f', 3),
                                 cell(m.scaledRatio(stationRatio(k).secNoml), 'f', 3),
                                 cell(std::abs((m.secCurrent - zeroSecondary) / zeroSecondary) * 100, 'f', 3),
                                 cell(m.priCurrent, 'f', 3),
                                 cell(m.secCurrent, 'f', 3)};
        const int column = headers.indexOf(ctColumnNames().at(k));
        for (int row = 0; row < labels.size(); ++row)
            table->setItem(row, column, ReportFrame::createTableItem(values.at(row), Qt::white, itemFont));
    }

    const int h = frame.tableHeight(table.get());
    if (frame.y + static_cast<int>(h + 15.0) > ReportFrame::PageLimit)
        frame.startNewPage();
    frame.y += 5;
    frame.drawText(0, frame.y, title, ReportFonts::calibriUnderlined(14));
    frame.y += 15;
    frame.drawTable(table.get(), 0, static_cast<int>(frame.y));
    // Together with the 5 and 15 added above, y moves by the table height plus 105.
    frame.y += h + 80 + 5;
}

// --- Accuracy charts ----------------------------------------------------

void TrennicReportCreator::drawParallelogram(int cx, int cy, double h)
{
    QPainter& p = frame.painter;
    p.drawLine(QPoint(cx, coord(cy + h)), QPoint(coord(cx - h), coord(cy + h)));
    p.drawLine(QPoint(coord(cx + h), coord(cy - h)), QPoint(cx, coord(cy - h)));
    p.drawLine(QPoint(cx, coord(cy + h)), QPoint(coord(cx + h), coord(cy - h)));
    p.drawLine(QPoint(cx, coord(cy - h)), QPoint(coord(cx - h), coord(cy + h)));
}

void TrennicReportCreator::drawPoint(int x, int y)
{
    // QRect includes both corner points, so this is a circle 16 units across; the current brush
    // fills it.
    frame.painter.drawEllipse(QRect(QPoint(x - 8, y - 8), QPoint(x + 7, y + 7)));
}

void TrennicReportCreator::drawAccuracyChart(const QVector<CtTestResult>& results, int x, int yOffset)
{
    const bool anyClean = std::any_of(results.begin(), results.end(),
                                      [](const CtTestResult& r) { return r.testError.isEmpty(); });
    // Without an error-free result not even the axes are drawn.
    if (results.isEmpty() || !anyClean)
        return;
    QPainter& painter = frame.painter;
    const double top = frame.y + yOffset;
    const int cy = static_cast<int>(top + 370);
    const int cx = x + 370;

    QPen axisPen = painter.pen();
    axisPen.setWidthF(0.8);
    axisPen.setStyle(Qt::DashLine);
    // The pattern must be set after the style, because setStyle discards a custom pattern. Dash
    // lengths count in pen widths: 20 at width 0.8 is 16 units.
    axisPen.setDashPattern({20, 60});
    painter.setPen(axisPen);
    painter.drawLine(QPoint(x, cy), QPoint(x + 740, cy));
    painter.drawLine(QPoint(cx, static_cast<int>(top)), QPoint(cx, static_cast<int>(top + 740)));

    painter.setFont(ReportFonts::calibri(9));
    painter.drawText(QPoint(x, cy - 334),
                     QStringLiteral("CT Multiplier: %1x").arg(QString::number(results.first().accClassMultiplier, 'g', 6)));

    const PhaseSelection sel = selectPhases(results);
    const QVector<int> phases = drawablePhases(sel);

    // s is the value drawn at full size, shared by all phases so that their figures can be
    // compared. It is the largest of the widened class limits and the computed accuracy classes.
    double s = 0.0;
    for (int p : phases) {
        const CtTestResult& r = sel.result[p];
        const CtBurdenAndRatioMeasurement m(r, burdenOf(sel.ratio[p].burdenClass));
        const double L = getAccuracyClassLimit(sel.ratio[p].accClass, m.secCurrent / sel.ratio[p].secNoml);
        s = std::max(s, L * r.accClassMultiplier);
    }
    for (int p : phases) {
        // Each drawable result is also evaluated at the burden classes of the other phases, so s
        // can exceed what its own burden would give.
        for (int k = 0; k < 3; ++k)
            s = std::max(s, CtBurdenAndRatioMeasurement(sel.result[p], burdenOf(sel.ratio[k].burdenClass)).computedAccClass);
    }
    if (phases.isEmpty()) {
        frame.resetPenAndBrush();
        return;
    }

    for (int i = 0; i < phases.size(); ++i) {
        const int p = phases[i];
        const CtTestResult& r = sel.result[p];
        const QColor color = frame.phaseColors.value(p);
        QPen pen = axisPen;
        pen.setStyle(Qt::DashLine);
        pen.setWidthF(4.0);
        pen.setColor(color);
        // The gap grows with the position in the list, 8, 12, then 16 pen widths, so outlines
        // lying on top of each other remain distinguishable.
        pen.setDashPattern({8, qreal(4 * (2 + i))});
        QBrush brush = painter.brush();
        brush.setColor(color);
        painter.setPen(pen);
        painter.setBrush(brush);

        const CtBurdenAndRatioMeasurement m(r, burdenOf(sel.ratio[p].burdenClass));
        const double L = getAccuracyClassLimit(sel.ratio[p].accClass, m.secCurrent / sel.ratio[p].secNoml);
        // S is the height of the outer figure, the limit times the multiplier; h2 is half the
        // height of the inner one, the limit itself. With L = 0.3, multiplier 2 and s = 0.6, S is
        // 666 and h2 is 166.5. The full 666 leaves 37 units free at either end of the 740 unit
        // axis.
        const double S = L * r.accClassMultiplier / s * 666;
        const double h2 = S / r.accClassMultiplier / 2;
        // An unknown class (limit 0) or a zero scale leaves no figure to place.
        if (!(L > 0.0) || !(s > 0.0) || !std::isfinite(S) || !std::isfinite(h2))
            continue;
        drawParallelogram(cx, cy, S / 2);
        QPen solid = painter.pen();
        solid.setStyle(Qt::SolidLine);
        painter.setPen(solid);
        drawParallelogram(cx, cy, h2);
        QBrush fill = painter.brush();
        fill.setStyle(Qt::SolidPattern);
        painter.setBrush(fill);
        // Errors become fractions of the limit, so 1 lands on the extent of the inner figure. For
        // L = 0.3 the phase limit is 15.6 minutes: 7.8 minutes gives u = 0.5, and a ratio error of
        // 0.15 % gives v = 0.5. v is subtracted because y grows downwards.
        const double u = (m.deltaPhase * 60) / (L / 0.15 * 7.8);
        const double v = m.ratioErrorPercent() / L;
        drawPoint(coord(cx + h2 * u), coord(cy - h2 * v));
    }
    frame.resetPenAndBrush();
}

void TrennicReportCreator::drawTcfAtBurdenPoints(const QVector<CtTestResult>& results)
{
    if (results.isEmpty())
        return;
    QPainter& painter = frame.painter;
    const int cy = static_cast<int>(frame.y + 370);
    const PhaseSelection sel = selectPhases(results);
    const QVector<int> phases = drawablePhases(sel);

    for (int i = 0; i < phases.size(); ++i) {
        const int p = phases[i];
        const CtTestResult& r = sel.result[p];
        // Plots are packed from the left by list position: with only phases A and C drawable,
        // their centres are at 370 and 1110.
        const int cx = 370 + 740 * i;

        // From the second plot on, the painter still holds the wide coloured pen of the plot
        // before, so width, style, pattern and colour are all set again.
        QPen axisPen = painter.pen();
        axisPen.setWidthF(0.8);
        axisPen.setStyle(Qt::DashLine);
        axisPen.setDashPattern({20, 60});
        axisPen.setColor(Qt::black);
        painter.setPen(axisPen);
        painter.drawLine(QPoint(cx - 370, cy), QPoint(cx + 370, cy));
        painter.drawLine(QPoint(cx, static_cast<int>(frame.y)), QPoint(cx, static_cast<int>(frame.y + 740)));

        painter.setFont(ReportFonts::calibri(9));
        painter.drawText(QPoint(cx - 370, cy - 334),
                         QStringLiteral("CT Multiplier: %1x").arg(QString::number(r.accClassMultiplier, 'g', 6)));
        painter.drawText(QPoint(cx - 370, cy - 298), QStringLiteral("Phase: %1").arg(QChar(char('A' + p))));

        const QColor color = frame.phaseColors.value(p);
        QPen pen = axisPen;
        pen.setStyle(Qt::DashLine);
        pen.setWidthF(4.0);
        pen.setColor(color);
        pen.setDashPattern({8, qreal(4 * (2 + i))});
        QBrush brush = painter.brush();
        brush.setColor(color);
        painter.setPen(pen);
        painter.setBrush(brush);

        // Without a measurement there is no class limit: axes and labels only.
        if (r.burdenAndRatioMeasurements.isEmpty())
            continue;
        // One limit serves the whole plot, taken at the secondary current of the first
        // measurement.
        const double L = getAccuracyClassLimit(sel.ratio[p].accClass,
                                               r.burdenAndRatioMeasurements.first().secCurrent / sel.ratio[p].secNoml);
        const double a = L * r.accClassMultiplier;
        // The scale belongs to this plot alone, so figure sizes cannot be compared between phases.
        // A widened limit of 0.6 with a largest computed class of 1.2 gives S = 333.
        double s = a;
        for (const CtBurdenAndRatioMeasurement& m : r.burdenAndRatioMeasurements)
            s = std::max(s, m.computedAccClass);
        const double S = a / s * 666;
        const double h2 = S / r.accClassMultiplier / 2;
        if (!(L > 0.0) || !(s > 0.0) || !std::isfinite(S) || !std::isfinite(h2))
            continue;
        drawParallelogram(cx, cy, S / 2);
        QPen solid = painter.pen();
        solid.setStyle(Qt::SolidLine);
        painter.setPen(solid);
        drawParallelogram(cx, cy, h2);
        solid = painter.pen();
        solid.setStyle(Qt::SolidLine);
        painter.setPen(solid);
        QBrush fill = painter.brush();
        fill.setStyle(Qt::SolidPattern);
        painter.setBrush(fill);

        QPoint previous;
        bool first = true;
        for (const CtBurdenAndRatioMeasurement& m : r.burdenAndRatioMeasurements) {
            const double u = (m.deltaPhase * 60) / (L / 0.15 * 7.8);
            const double v = m.ratioErrorPercent() / L;
            const QPoint point(coord(cx + h2 * u), coord(cy - h2 * v));
            // Points are joined in stored order. The flag is needed because a default QPoint is
            // (0, 0), which would draw a line from the page corner.
            if (!first)
                painter.drawLine(previous, point);
            drawPoint(point.x(), point.y());
            previous = point;
            first = false;
        }
    }
    frame.resetPenAndBrush();
}

// --- Burden change charts -----------------------------------------------

void TrennicReportCreator::drawRatioChangeChart(const QVector<CtTestResult>& results)
{
    drawBurdenChart(results, BurdenChart::RatioChange);
}

void TrennicReportCreator::drawDeltaCurrentChart(const QVector<CtTestResult>& results)
{
    drawBurdenChart(results, BurdenChart::DeltaCurrent);
}

// Shared body of the two burden charts, which differ in the plotted value and in the horizontal
// spacing. The box is 740 high, with zero in the middle and 330 units for the largest value either
// way.
void TrennicReportCreator::drawBurdenChart(const QVector<CtTestResult>& results, BurdenChart kind)
{
    QPainter& painter = frame.painter;
    const QFont font = ReportFonts::calibri(7);
    painter.setFont(font);
    const int W = frame.width();
    const double y = frame.y;
    const int top = static_cast<int>(y);
    const int bottom = static_cast<int>(y + 740);
    const int cy = static_cast<int>(y + 370);
    const bool delta = kind == BurdenChart::DeltaCurrent;
    const int spacingBase = delta ? W - 133 : W - 172;
    const int gridRight = delta ? W - 13 : W - 52;

    painter.drawLine(QPoint(0, top), QPoint(0, bottom));
    painter.drawLine(QPoint(0, bottom), QPoint(W, bottom));
    painter.drawLine(QPoint(W, bottom), QPoint(W, top));
    painter.drawLine(QPoint(W, top), QPoint(0, top));
    painter.drawLine(QPoint(120, static_cast<int>(y + 40)), QPoint(120, static_cast<int>(y + 700)));
    painter.drawLine(QPoint(120, cy), QPoint(W - 52, cy));

    QVector<double> burdens;
    for (const CtTestResult& r : results) {
        for (const CtBurdenAndRatioMeasurement& m : r.burdenAndRatioMeasurements) {
            // Exact comparison is enough, since the same stored doubles serve as keys when the
            // points are placed. Leaving out non-finite burdens also keeps the sort order well
            // defined.
            if (std::isfinite(m.targetBurden) && !burdens.contains(m.targetBurden))
                burdens.append(m.targetBurden);
        }
    }
    std::sort(burdens.begin(), burdens.end());

    // The plotted values of each result; a value that is not a number (a
    // first secondary current of 0) is left out.
    auto valueOf = [delta](const CtTestResult& r, const CtBurdenAndRatioMeasurement& m) {
        if (!delta)
            return m.ratioErrorPercent();
        // The reference is the first measurement in stored order, whatever its burden. The list
        // cannot be empty here, as m comes from it. The sign is kept, so a falling current plots
        // below the axis.
        const double s0 = r.burdenAndRatioMeasurements.first().secCurrent;
        return (m.secCurrent - s0) / s0 * 100;
    };
    double R = 0.0;
    for (const CtTestResult& r : results) {
        for (const CtBurdenAndRatioMeasurement& m : r.burdenAndRatioMeasurements) {
            const double v = valueOf(r, m);
            // R ends as the largest magnitude rounded up to a whole percent: 0.4, -1.3 and 0.9
            // give 1, then 2, and stay at 2.
            if (std::isfinite(v) && std::abs(v) > R)
                R = std::ceil(std::abs(v));
        }
    }

    // Measured for the output device, so that label widths match the units the painter draws in.
    const QFontMetricsF metrics(font, frame.device());
    const int n = std::min(10, int(burdens.size()));
    QMap<double, int> positions;
    int x = 120;
    // Burdens are evenly spaced in ascending order, not in proportion to their values. A spacing
    // base of 1867 with four burdens steps by 466: 120, 586, 1052, 1518. With no burdens n is 0,
    // but the loop body and its division are not reached.
    for (double b : burdens) {
        painter.drawLine(QPoint(x, cy + 12), QPoint(x, cy - 12));
        positions.insert(b, x);
        const QString label = QString::number(b, 'g', 6);
        painter.drawText(QPoint(static_cast<int>(x - metrics.horizontalAdvance(label) / 2), cy + 52), label);
        x += spacingBase / n;
    }

    QPen gridPen;
    gridPen.setWidthF(0.8);
    gridPen.setStyle(Qt::DashLine);
    gridPen.setDashPattern({20, 40});
    auto gridLine = [&](double v, int yy) {
        // The label needs a plain pen, as the previous call left the dashed grid pen set.
        painter.setPen(QPen());
        const QString label = QString::number(v, 'f', 2) + QLatin1Char('%');
        painter.drawText(QPoint(static_cast<int>(108 - metrics.horizontalAdvance(label)), yy + 8), label);
        painter.setPen(gridPen);
        painter.drawLine(QPoint(120, yy), QPoint(gridRight, yy));
    };
    // The test also keeps the loops finite: with R = 0 the step would be 0 and v would never pass
    // the end.
    if (R > 0.0) {
        const double step = R / 6;
        double v = 0.0;
        do {
            // For R = 3 the step is 0.5, and the line for 1.5 lies 165 units above the axis. The
            // second loop mirrors this downwards.
            gridLine(v, coord(cy - v / R * 330));
            v = v + step;
        } while (v <= R);
        v = 0.0;
        do {
            gridLine(v, coord(cy + v / (-R) * 330));
            v = v - step;
        } while (v >= -R);
    } else {
        // Nothing but zeros: one line at 0, every point on the axis.
        gridLine(0.0, cy);
    }

    for (const CtTestResult& r : results) {
        QPen pen = painter.pen();
        pen.setStyle(Qt::SolidLine);
        pen.setWidthF(4.0);
        QBrush brush = painter.brush();
        brush.setStyle(Qt::SolidPattern);
        const int p = phaseOf(r);
        // A result without a phase is still plotted, in whatever colour the painter holds at that
        // point.
        if (p >= 0) {
            pen.setColor(frame.phaseColors.value(p));
            brush.setColor(frame.phaseColors.value(p));
        }
        painter.setPen(pen);
        painter.setBrush(brush);
        QPoint previous;
        bool hasPoint = false;
        for (const CtBurdenAndRatioMeasurement& m : r.burdenAndRatioMeasurements) {
            const double v = valueOf(r, m);
            if (!std::isfinite(v) || !std::isfinite(m.targetBurden))
                continue;
            // The lookup finds a mark, because every finite burden of these results was entered
            // above.
            const int X = positions.value(m.targetBurden);
            const int Y = R > 0.0 ? coord(cy - v / R * 330) : cy;
            drawPoint(X, Y);
            // A point at burden 0 starts a new line instead of being joined to the one before. A
            // value skipped above is bridged: the next point connects to the last one drawn.
            if (m.targetBurden != 0.0 && hasPoint)
                painter.drawLine(previous, QPoint(X, Y));
            previous = QPoint(X, Y);
            hasPoint = true;
        }
    }
    frame.resetPenAndBrush();
}
