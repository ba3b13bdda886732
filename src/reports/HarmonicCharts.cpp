/*
 * Picks one site scan, lines its channels up by position and paints a framed bar chart for each of
 * the first six that the service uses. Everything is drawn through the frame's shared painter,
 * with frame.y as the running position, so each chart starts where the one before it left off or
 * on a new page. The scale decides the reference value, the ticks and the bar heights; the box and
 * the order numbers are common to both.
 */
#include "reports/HarmonicCharts.h"

#include "reports/ReportFonts.h"
#include "reports/ReportFrame.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace {

constexpr int ChartHeight = 500;
constexpr int ChartAdvance = 520;
constexpr int LinearPlotHeight = 400;
constexpr int LogPlotHeight = 386;
constexpr int LogDecade = 64;

double modulus(const Complex& c)
{
    return std::hypot(c.real, c.imag);
}

} // namespace

// Searches from the newest end and returns a pointer into the caller's vector, so it holds only
// while that vector lives unchanged.
const SiteScanTestResult* HarmonicCharts::lastGoodScan(const QVector<SiteScanTestResult>& scans)
{
    for (int i = scans.size() - 1; i >= 0; --i) {
        if (scans[i].testError.isEmpty())
            return &scans[i];
    }
    return nullptr;
}

QVector<SiteScanChanResult> HarmonicCharts::channelList(const SiteScanTestResult& scan)
{
    QVector<SiteScanChanResult> channels;
    for (const SiteScanChanResult& c : scan.chanResults) {
        // Blank entries are added only until the slot is reached, so later currents follow
        // directly. Two voltages and then a current give one blank at index 2 and the current at
        // index 3; with three voltages nothing is added.
        if (c.channelType == SiteScanChanResult::Current) {
            while (channels.size() < 3)
                channels.append(SiteScanChanResult());
        } else if (c.channelType == SiteScanChanResult::PrimaryCurrent) {
            while (channels.size() < 6)
                channels.append(SiteScanChanResult());
        }
        channels.append(c);
    }
    return channels;
}

double HarmonicCharts::linearStep(double largestPercent)
{
    for (double step : {0.01, 0.02, 0.05, 0.1, 0.2, 0.25, 0.5, 1.0, 2.0, 5.0}) {
        // The comparison is strict, so the largest bar stays below the top tick: 2.4 % takes step
        // 0.5 (top 2.5), while exactly 2.5 % moves on to step 1.
        if (5 * step > largestPercent)
            return step;
    }
    return 5.0;
}

double HarmonicCharts::logBarHeight(double percent)
{
    // The negated comparison also catches NaN, and zero must not reach log10.
    if (!std::isfinite(percent) || !(percent > 0.0))
        return 0.0;
    // The axis stands for 10^-4 %, each decade above it 64 units.
    const double h = (std::log10(percent) + 4) * LogDecade;
    // For 1 % the height is (0 + 4) * 64 = 256 and for 100 % it is 384; the cap of 386 takes
    // effect a little above 100 %.
    return std::isfinite(h) && h > 0.0 ? std::min(h, double(LogPlotHeight)) : 0.0;
}

ErrorCodeString HarmonicCharts::draw(ReportFrame& frame, const Service& service, const QVector<SiteScanTestResult>& scans,
                                     Scale scale)
{
    const SiteScanTestResult* chosen = lastGoodScan(scans);
    // Leaves before anything is painted, so on this error the page and frame.y are untouched.
    if (!chosen)
        return ErrorCodeString(4, QStringLiteral("No harmonics data available"));
    const QVector<SiteScanChanResult> channels = channelList(*chosen);

    const bool linear = scale == Scale::Linear;
    QPainter& painter = frame.painter;
    const int W = frame.width();
    const QFont titleFont = ReportFonts::calibriUnderlined(14);
    const QFont labelFont = ReportFonts::calibri(14);
    const QFont axisFont = ReportFonts::calibri(7);
    // Metrics are taken for the report's device, so that the widths are in the same units as the
    // coordinates used below.
    const QFontMetricsF axisMetrics(axisFont, frame.device());
    const QFontMetricsF labelMetrics(labelFont, frame.device());

    // The title and one full chart must fit together, otherwise the title could be left alone at
    // the foot of a page.
    if (static_cast<int>(frame.lineHeight(titleFont) + 20 + ChartHeight) + frame.y > ReportFrame::PageLimit)
        frame.startNewPage();
    frame.drawText(0, frame.y, linear ? QStringLiteral("Nth Harmonic As Percentage of Fundamental (Linear)")
                                      : QStringLiteral("Nth Harmonic As Percentage of Fundamental (Logarithmic)"),
                   titleFont);
    frame.y += 20;

    const int axisRight = static_cast<int>(0.95 * W);
    // 51 steps cover orders 0 to 50, order k being centred at 100 + (k + 1) * step. With W = 2000
    // the step is floor(1800 / 51) = 35 and order 50 sits at 1885, just left of the axis end at
    // 1900.
    const int step = static_cast<int>(std::floor((0.95 * W - 100) / 51));
    for (int i = 0; i < 6; ++i) {
        // A channel of the service that the scan does not hold has no chart.
        if (service.channel(i).magnitude == 0.0 || i >= channels.size())
            continue;
        const SiteScanChanResult& channel = channels[i];
        if (frame.y + ChartHeight > ReportFrame::PageLimit)
            frame.startNewPage();
        const double y = frame.y;
        // The zero line lies 450 below the top of the 500-unit box; the 50 units under it hold the
        // order numbers.
        const int Y0 = static_cast<int>(y + 450);

        frame.resetPenAndBrush();
        painter.drawLine(QPoint(0, static_cast<int>(y)), QPoint(0, static_cast<int>(y + 500)));
        painter.drawLine(QPoint(0, static_cast<int>(y + 500)), QPoint(W, static_cast<int>(y + 500)));
        painter.drawLine(QPoint(W, static_cast<int>(y + 500)), QPoint(W, static_cast<int>(y)));
        painter.drawLine(QPoint(W, static_cast<int>(y)), QPoint(0, static_cast<int>(y)));
        painter.drawLine(QPoint(100, Y0), QPoint(axisRight, Y0));
        // The axis rises exactly as far as the plot height: 450 - 400 = 50 on the linear chart and
        // 450 - 386 = 64 on the logarithmic one.
        painter.drawLine(QPoint(100, Y0), QPoint(100, static_cast<int>(y + (linear ? 50 : 64))));

        painter.setFont(axisFont);
        const int numberBaseline = linear ? Y0 + 32 : static_cast<int>(Y0 + axisMetrics.height());
        for (int k = 0; k <= 50; ++k) {
            const QString number = QString::number(k);
            const int xk = 100 + (k + 1) * step;
            painter.drawText(QPoint(static_cast<int>(xk - axisMetrics.horizontalAdvance(number) / 2), numberBaseline),
                             number);
        }

        QVector<double> percents(51, 0.0);
        double s = 0.0;
        if (linear) {
            const double F = modulus(channel.harms[1]);
            double P = 0.0;
            for (int k = 2; k <= 50; ++k) {
                // A zero fundamental gives 0 for every order rather than a division by zero; the
                // scale then falls to its smallest step.
                percents[k] = F != 0.0 ? 100 * modulus(channel.harms[k]) / F : 0.0;
                // A value that is not finite is kept out of the maximum, so it cannot upset the
                // scale; it gets no bar later on.
                if (std::isfinite(percents[k]))
                    P = std::max(P, percents[k]);
            }
            s = linearStep(P);
            for (int j = 0; j <= 5; ++j) {
                const int Yj = Y0 - j * (LinearPlotHeight / 5);
                painter.drawLine(QPoint(120, Yj), QPoint(100, Yj));
                const QString label = QString::number(j * s, 'g', 6) + QLatin1Char('%');
                painter.drawText(QPoint(static_cast<int>(100 - (axisMetrics.horizontalAdvance(label) + 4)),
                                        static_cast<int>(Yj + 10.0)),
                                 label);
            }
        } else {
            // Here the reference is the channel's stored rmsFundamental, not the modulus of order
            // 1, and order 1 gets a bar as well.
            const double rmsFundamental = channel.rmsFundamental;
            for (int k = 1; k <= 50; ++k) {
                percents[k] = rmsFundamental != 0.0
                    ? 100 * std::sqrt(2.0) * modulus(channel.harms[k]) / rmsFundamental
                    : 0.0;
            }
            for (int j = -4; j <= 2; ++j) {
                const int Yj = Y0 - (j + 4) * LogDecade;
                painter.drawLine(QPoint(120, Yj), QPoint(100, Yj));
                const QString label = QString::number(std::pow(10.0, j), 'g', 6);
                painter.drawText(QPoint(static_cast<int>(100 - (axisMetrics.horizontalAdvance(label) + 4)), Yj + 8),
                                 label);
            }
        }

        // Voltages (0 to 2) and currents (3 to 5) of the same phase share a colour.
        const QColor color = frame.phaseColors.value(i % 3);
        painter.setPen(QPen(color, 1, Qt::SolidLine));
        painter.setBrush(QBrush(color, Qt::SolidPattern));
        for (int k = linear ? 2 : 1; k <= 50; ++k) {
            const int xk = 100 + (k + 1) * step;
            if (linear) {
                // The top tick stands for 5 * s, so 12.5 % at step 5 gives 12.5 / 25 * 400 = 200
                // units.
                const double raw = percents[k] / (5 * s) * LinearPlotHeight;
                // Bars of 25 % and more stop at the top of their plot.
                const int h = std::isfinite(raw) ? static_cast<int>(std::min(raw, double(LinearPlotHeight))) : 0;
                if (h > 0)
                    painter.drawRect(QRect(xk - 6, Y0 - h, 12, h));
            } else {
                const double h = logBarHeight(percents[k]);
                if (h > 0.0)
                    painter.drawRect(QRectF(xk - 6, Y0 - h, 12, h));
            }
        }

        // Index 4, for example, gives "I" and "B", hence "IB".
        const QString label = QString(i < 3 ? QLatin1Char('V') : QLatin1Char('I')) + QChar(char('A' + i % 3));
        painter.setFont(labelFont);
        const double labelX = 0.95 * W - labelMetrics.horizontalAdvance(label) / 2;
        if (linear)
            painter.drawText(QPoint(static_cast<int>(labelX), static_cast<int>(y + 65)), label);
        else
            painter.drawText(QPointF(labelX, y + 65), label);
        frame.y += ChartAdvance;
    }

    // The pen and brush still carry the last phase colour, so they are reset before other blocks
    // use the painter.
    frame.y += 60;
    frame.resetPenAndBrush();
    return ErrorCodeString();
}
