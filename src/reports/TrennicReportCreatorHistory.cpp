/*
 * Draws the CT and VT verification tables and the admittance history with its plot onto the shared
 * frame. Both verification methods hand their three sequence keys to one template, which sorts the
 * results into phase slots before it draws. The admittance page takes its error lines from the
 * stored test results, but its table and plot from the rows handed in, newest first. frame.y is
 * the cursor that links the blocks: the page methods check the space left, draw and move it down,
 * whereas the plotter leaves it unchanged.
 */
#include "reports/TrennicReportCreator.h"

#include "records/DbText.h"
#include "reports/ReportFonts.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QTableWidget>

#include <cmath>

namespace {

// A history value: an empty, missing or non-numeric text counts as 0.
double numberOf(const KeyValues& row, const QString& key)
{
    bool ok = false;
    const double value = row.value(key).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Whole-number counterpart for test positions: "2" gives 2, while "2.0", "abc", a missing key or a
// number beyond int gives 0.
int integerOf(const KeyValues& row, const QString& key)
{
    bool ok = false;
    const int value = row.value(key).toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// --- Verification tables ------------------------------------------------

template <typename Result>
ErrorCodeString TrennicReportCreator::drawVerification(const QVector<Result>& results, const QString& prefix,
                                                       const std::array<qint64, 3>& sequenceKeys)
{
    if (results.isEmpty())
        return ErrorCodeString(4, QStringLiteral("No results supplied."));
    if (results.size() > 3)
        return ErrorCodeString(4, QStringLiteral("Too many results supplied."));

    auto keyOf = [](const Result& r) {
        if constexpr (std::is_same<Result, CtTestResult>::value)
            return r.ctSequenceResultKey;
        else
            return r.vtSequenceResultKey;
    };
    // A slot that no result matches keeps its default-constructed value; the loops below read
    // recordKey 0 as an absent phase and leave it out.
    std::array<Result, 3> phaseSlots;
    for (const Result& r : results) {
        for (int n = 0; n < 3; ++n) {
            // The matching key decides the phase, not the order of the results: with keys {7, 8,
            // 9}, a result with key 9 goes to slot 2 and prints as #3. A result that matches no
            // key is dropped, and a later one with the same key replaces the earlier.
            if (keyOf(r) == sequenceKeys[n]) {
                phaseSlots[n] = r;
                break;
            }
        }
    }

    QStringList headers{QString()};
    for (int n = 0; n < 3; ++n) {
        if (phaseSlots[n].recordKey != 0)
            headers.append(QStringLiteral("%1 #%2").arg(prefix).arg(n + 1));
    }
    const auto table = ReportFrame::createTable(headers);
    const QFont itemFont = ReportFonts::segoeSemibold(9);
    table->insertRow(0);
    table->insertRow(1);
    table->setItem(0, 0, ReportFrame::createTableItem(QStringLiteral("Pass/Fail"), QColor(QStringLiteral("#CFCFCF")), itemFont));
    table->setItem(1, 0, ReportFrame::createTableItem(QStringLiteral("Nameplate Ratio"), QColor(QStringLiteral("#CFCFCF")), itemFont));
    int titleSlot = -1;
    for (int n = 0; n < 3; ++n) {
        const Result& r = phaseSlots[n];
        if (r.recordKey == 0)
            continue;
        if (titleSlot < 0)
            titleSlot = n;
        // Looked up by heading because absent phases close the gap: with only #1 and #3 present,
        // #3 sits in column 2. The text must be built exactly as in the headers, or indexOf()
        // gives -1.
        const int column = headers.indexOf(QStringLiteral("%1 #%2").arg(prefix).arg(n + 1));
        // A test error outranks the passed flag, so a result with passed true and an error text
        // still shows Invalid.
        QString verdict = r.passed ? QStringLiteral("PASS") : QStringLiteral("FAIL");
        if (!r.testError.isEmpty())
            verdict = QStringLiteral("Invalid");
        const QString ratio = r.testError.contains(QLatin1String("Skipped"))
            ? QString()
            : QStringLiteral("%1:%2").arg(r.nameplateRatioPrimary).arg(r.nameplateRatioSecondary);
        table->setItem(0, column, ReportFrame::createTableItem(verdict, Qt::white, itemFont));
        table->setItem(1, column, ReportFrame::createTableItem(ratio, Qt::white, itemFont));
    }

    // The numbers of the title come from the first present slot.
    const Result titleResult = titleSlot >= 0 ? phaseSlots[titleSlot] : Result();
    const QString title = QStringLiteral("%1 Verification Test %2-%3")
                              .arg(prefix)
                              .arg(titleResult.testIndex + 1)
                              .arg(titleResult.testIteration + 1);
    const int tH = frame.tableHeight(table.get());
    const QFont titleFont = ReportFonts::calibriUnderlined(14);
    const double H14 = frame.lineHeight(titleFont);
    if (static_cast<int>(tH + H14) + frame.y > ReportFrame::PageLimit)
        frame.startNewPage();
    frame.drawText(0, frame.y, title, titleFont);
    frame.y += H14;

    const QFont errorFont = ReportFonts::calibri(12);
    const double H12 = frame.lineHeight(errorFont);
    for (int n = 0; n < 3; ++n) {
        if (phaseSlots[n].recordKey != 0 && !phaseSlots[n].testError.isEmpty()) {
            frame.drawText(0, frame.y, QStringLiteral("%1 #%2 Test Error: %3").arg(prefix).arg(n + 1).arg(phaseSlots[n].testError),
                           errorFont);
            frame.y += H12;
        }
    }
    frame.drawTable(table.get(), 0, static_cast<int>(frame.y));
    frame.y += H12 + tH + 80;
    return ErrorCodeString();
}

ErrorCodeString TrennicReportCreator::drawCtVerification(const QVector<CtTestResult>& results)
{
    return drawVerification(results, QStringLiteral("CT"),
                            {result.ctSequenceResult[0].recordKey, result.ctSequenceResult[1].recordKey,
                             result.ctSequenceResult[2].recordKey});
}

ErrorCodeString TrennicReportCreator::drawVtVerification(const QVector<VtTestResult>& results)
{
    return drawVerification(results, QStringLiteral("VT"),
                            {result.vtSequenceResult[0].recordKey, result.vtSequenceResult[1].recordKey,
                             result.vtSequenceResult[2].recordKey});
}

// --- Admittance ---------------------------------------------------------

ErrorCodeString TrennicReportCreator::drawAdmittanceTests(const KeyValueArray& rows)
{
    // Finds the highest admittance position on phase A, comparing the index first and the
    // iteration second: of 0-2, 1-0 and 1-1 it keeps 1-1, whatever their order in the list.
    int index = 0;
    int iteration = 0;
    bool found = false;
    for (const CtTestResult& r : result.ctSequenceResult[0].results) {
        if (r.testType != TestSetup::CtAdmittance)
            continue;
        if (!found || r.testIndex > index || (r.testIndex == index && r.testIteration > iteration)) {
            index = r.testIndex;
            iteration = r.testIteration;
            found = true;
        }
    }
    std::array<CtTestResult, 3> phaseSlots;
    for (int p = 0; p < 3; ++p) {
        for (const CtTestResult& r : result.ctSequenceResult[p].results) {
            if (r.testIndex == index && r.testIteration == iteration)
                phaseSlots[p] = r;
        }
    }
    // Having no result at that position counts as success with nothing drawn. The test stands
    // before the one for empty rows, so missing history is an error only when there is a test to
    // show.
    if (phaseSlots[0].recordKey == 0 && phaseSlots[1].recordKey == 0 && phaseSlots[2].recordKey == 0)
        return ErrorCodeString();
    int errors = 0;
    for (const CtTestResult& r : phaseSlots)
        errors += r.testError.isEmpty() ? 0 : 1;

    static const QStringList phaseHeaders{QStringLiteral("CT Phase A"), QStringLiteral("CT Phase B"),
                                          QStringLiteral("CT Phase C")};
    static const QStringList valueKeys{QStringLiteral("ctAMillisiemens"), QStringLiteral("ctBMillisiemens"),
                                       QStringLiteral("ctCMillisiemens")};
    QStringList headers{QStringLiteral("Test Date")};
    for (int p = 0; p < 3; ++p) {
        if (station.ct[p].recordKey != 0)
            headers.append(phaseHeaders.at(p));
    }
    if (rows.isEmpty())
        return ErrorCodeString(4, QStringLiteral("No results supplied."));

    const auto table = ReportFrame::createTable(headers);
    const QFont itemFont = ReportFonts::segoeSemibold(9);
    for (const KeyValues& row : rows) {
        const int n = table->rowCount();
        table->insertRow(n);
        table->setItem(n, 0, ReportFrame::createTableItem(row.value(QStringLiteral("insertedDateTime")), Qt::white, itemFont));
        for (int p = 0; p < 3; ++p) {
            if (station.ct[p].recordKey == 0)
                continue;
            const QString text = QString::number(numberOf(row, valueKeys.at(p)), 'f', 3) + QStringLiteral(" mS");
            table->setItem(n, headers.indexOf(phaseHeaders.at(p)), ReportFrame::createTableItem(text, Qt::white, itemFont));
        }
    }

    const QFont titleFont = ReportFonts::calibriUnderlined(14);
    const QFont errorFont = ReportFonts::calibri(12);
    const double H14 = frame.lineHeight(titleFont);
    const double H12 = frame.lineHeight(errorFont);
    const int tH = frame.tableHeight(table.get());
    // Table and plot stand side by side, so the block is as high as the taller of the two: a table
    // of 500 reserves the plot's 800, one of 950 reserves 950.
    const int reserve = tH > 800 ? tH : 800;
    if (static_cast<int>(H14 + reserve + H12 * (errors + 1)) + frame.y > ReportFrame::PageLimit)
        frame.startNewPage();

    const KeyValues& newest = rows.first();
    frame.drawText(0, frame.y,
                   QStringLiteral("Admittance Test %1-%2")
                       .arg(integerOf(newest, QStringLiteral("testIndex")) + 1)
                       .arg(integerOf(newest, QStringLiteral("testIteration")) + 1),
                   titleFont);
    frame.y += H12;
    for (int p = 0; p < 3; ++p) {
        if (phaseSlots[p].testError.isEmpty())
            continue;
        frame.drawText(0, frame.y,
                       toDbText(phaseSlots[p].insertedDateTime)
                           + QStringLiteral(" CT #%1 Test Error: %2").arg(p + 1).arg(phaseSlots[p].testError),
                       errorFont);
        frame.y += H12;
    }
    // The plotter takes frame.y as its top edge and does not move it, so the table drawn next
    // starts level with the plot.
    drawAdmittancePlotter(rows);
    frame.drawTable(table.get(), 0, static_cast<int>(frame.y));
    frame.y += reserve + 80;
    return ErrorCodeString();
}

// Works in three stages: collect one point per phase and row, settle a finite and non-zero value
// range, then paint axes, grid, dates and lines in the right half of the page. The early returns
// all come before the first paint call, so a refused plot leaves no half-drawn remains.
void TrennicReportCreator::drawAdmittancePlotter(KeyValueArray rows)
{
    static const QString signature =
        QStringLiteral("void TrennicReportCreator::drawAdmittancePlotter(QVector<QMap<QString, QString> >)");
    QVector<double> points[3];
    QVector<QDateTime> times;
    double minimum = 0.0;
    double maximum = 0.0;
    bool first = true;
    static const QStringList valueKeys{QStringLiteral("ctAMillisiemens"), QStringLiteral("ctBMillisiemens"),
                                       QStringLiteral("ctCMillisiemens")};
    // Rows come newest first; walking backwards puts the oldest at index 0 and so at the left of
    // the time axis.
    for (int i = rows.size() - 1; i >= 0; --i) {
        const KeyValues& row = rows[i];
        for (int p = 0; p < 3; ++p) {
            const double v = numberOf(row, valueKeys.at(p));
            points[p].append(v);
            // The first value seeds both limits. Starting from the 0.0 initialisers would pull 0
            // into the range and flatten readings of 5.1 to 5.3 into a line near the top.
            if (first) {
                minimum = maximum = v;
                first = false;
            }
            minimum = std::min(minimum, v);
            maximum = std::max(maximum, v);
        }
        QDateTime when;
        fromDbText(row.value(QStringLiteral("insertedDateTime")), when);
        times.append(when);
    }

    int N = -1;
    bool mismatch = false;
    for (const QVector<double>& list : points) {
        if (list.isEmpty())
            continue;
        if (N >= 0 && list.size() != N)
            mismatch = true;
        N = list.size();
    }
    if (N < 0) {
        qWarning().noquote() << signature << ": No admittance points to plot";
        return;
    }
    if (mismatch) {
        qWarning().noquote() << signature << ": Integrity Error. Invalid admittance points";
        return;
    }
    if (N != times.size()) {
        qWarning().noquote() << signature << ": Integrity Error. Invalid admittance points and/or start times";
        return;
    }

    // Readings that are all 0 get the scale 0 to 100 and lie on the bottom axis. This must precede
    // the equality test, which would otherwise give them -0.5 to 0.5.
    if (maximum == 0.0)
        maximum = 100.0;
    if (maximum == minimum) {
        // Equal values: a range of 1 centred on them.
        minimum -= 0.5;
        maximum += 0.5;
    }
    const double range = maximum - minimum;
    const double q = range / 4;
    // Each value is finite, yet the difference of two huge ones with opposite signs can overflow
    // to infinity and spoil the scale.
    if (!std::isfinite(range)) {
        qWarning().noquote() << signature << ": Integrity Error. Invalid admittance points";
        return;
    }

    QPainter& painter = frame.painter;
    const int W = frame.width();
    const int X = W / 2;
    const double y = frame.y;
    const int L = X + 84;
    const int R = L + (W / 2 - 168);
    const double T = y + 84;
    const double B = y + 653;
    // Maps a reading to a page position, where y grows downwards. The 569 is B - T, so the minimum
    // lands on the bottom axis and the maximum on T; with limits 2 and 6, a value of 4 lies at B -
    // 284.5, halfway up.
    auto level = [&](double v) { return B - (v - minimum) * 569 / range; };

    painter.drawRect(QRect(X, static_cast<int>(y), W / 2, 800));
    painter.drawLine(QPointF(L, T), QPointF(L, B));
    painter.drawLine(QPointF(L, B), QPointF(R, B));

    const QFont font = ReportFonts::calibri(6);
    painter.setFont(font);
    const QFontMetricsF metrics(font, frame.device());
    const int hq = static_cast<int>(static_cast<int>(metrics.height() / 2) / 2);
    // Right-aligns the number against the axis: the underscores stand in for padding, and shift
    // fills what the text leaves of 84, so a padded width of 50 starts 34 further right.
    auto label = [&](double v) {
        painter.setPen(QPen());
        const QString text = QString::number(v, 'f', 2);
        const double shift = std::abs(metrics.horizontalAdvance(text + QStringLiteral("__")) - 84);
        painter.drawText(QPoint(static_cast<int>(X + 8 + shift), coord(level(v) + hq)), text);
    };
    // Draws the tick with the pen it finds and leaves a dashed one behind. label() resets the pen,
    // so it has to run before each call, or later ticks would come out dashed.
    auto tickAndGrid = [&](double v) {
        const double yy = level(v);
        painter.drawLine(QPointF(L, yy), QPointF(L + 20, yy));
        QPen grid = painter.pen();
        grid.setWidthF(0.8);
        grid.setStyle(Qt::DashLine);
        // Dash lengths count in pen widths, so at 0.8 they come to 16 drawn and 32 free. This call
        // has to follow setStyle(), which would discard the custom pattern.
        grid.setDashPattern({20, 40});
        painter.setPen(grid);
        painter.drawLine(QPointF(L + 20, yy), QPointF(R, yy));
    };
    // Labels climb by a quarter of the range: limits 2 and 6 give 2, 3, 4 and 5 in the loop and 6
    // after it.
    double v = minimum;
    // Four steps reach the top; the bound keeps rounding from looping on.
    for (int k = 0; v < maximum && k < 8; ++k) {
        label(v);
        tickAndGrid(v);
        v += q;
    }
    label(maximum);
    tickAndGrid(v);

    painter.setPen(QPen());
    // Dates and dots share the fraction k/(N+1), which keeps them off the ends of the axis: three
    // rows stand at a quarter, half and three quarters. save() and restore() undo the shift and
    // rotation, which would otherwise add up from label to label.
    for (int k = 1; k <= N; ++k) {
        painter.save();
        painter.translate(static_cast<int>(L + k * double(R - L) / (N + 1) - 8), static_cast<int>(B + 32));
        painter.rotate(90);
        painter.drawText(QPoint(0, 0), times[k - 1].isValid() ? times[k - 1].toString(QStringLiteral("MM/dd/yy"))
                                                              : QString());
        painter.restore();
    }

    for (int p = 0; p < 3; ++p) {
        if (points[p].isEmpty())
            continue;
        const QColor color = frame.phaseColors.value(p);
        painter.setBrush(QBrush(color, Qt::SolidPattern));
        QPointF previous;
        for (int k = 1; k <= N; ++k) {
            const QPointF point(L + k * double(R - L) / (N + 1), level(points[p][k - 1]));
            painter.setPen(QPen(QBrush(color), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.drawEllipse(QRectF(point.x() - 8, point.y() - 8, 16, 16));
            if (k > 1) {
                // The first point has no predecessor, so lines begin at the second. The wide pen
                // serves the line only; the next dot sets its own thin outline again.
                painter.setPen(QPen(QBrush(color), 8, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
                painter.drawLine(point, previous);
            }
            previous = point;
        }
    }
}
