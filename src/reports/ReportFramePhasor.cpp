/*
 * Draws a 960-pixel phasor diagram, a square with a circle and two axes, from either one
 * measurement or the channels of a site scan. Both entry points take the frame's y as the top edge
 * and draw the square, circle and axes before the arrows, so the arrows lie on top. Neither moves
 * y, so the caller has to advance it past the diagram. The arrows leave their coloured pen on the
 * painter, which is why both end with resetPenAndBrush.
 */
#include "reports/ReportFrame.h"

#include "instruments/tables/Service.h"
#include "records/MetrologyResult.h"
#include "records/SiteScanChanResult.h"
#include "reports/ReportFonts.h"

#include <QDebug>
#include <QtMath>

#include <cmath>

// Device y grows downwards, so adding the sine turns positive angles clockwise from the right:
// angle 90 with length 468 puts the tip straight below the centre, at top + 948.
void ReportFrame::drawPhasor(int cx, int cy, int x, double top, double angle, double length,
                             const QColor& color, Qt::PenStyle style)
{
    // Tested before the pen is changed and before the casts below, because converting a NaN or
    // infinite value to int is undefined in C++.
    if (!std::isfinite(angle)) {
        qWarning() << "ReportFrame::drawPhasorDiagram: phasor angle is not a number; phasor skipped";
        return;
    }
    const double a = qDegreesToRadians(angle);
    const int tipX = static_cast<int>(x + 480 + length * std::cos(a));
    const int tipY = static_cast<int>(top + 480 + length * std::sin(a));
    QPen pen = painter.pen();
    pen.setWidthF(6.0);
    pen.setStyle(style);
    pen.setColor(color);
    painter.setPen(pen);
    painter.drawLine(QPoint(cx, cy), QPoint(tipX, tipY));
    // The arrowhead is two 28-pixel strokes turned 145 degrees to either side of the phasor's
    // direction, so both run back from the tip towards the centre.
    for (double turn : {145.0, -145.0}) {
        const double b = qDegreesToRadians(angle + turn);
        painter.drawLine(QPoint(tipX, tipY), QPoint(static_cast<int>(tipX + 28 * std::cos(b)),
                                                    static_cast<int>(tipY + 28 * std::sin(b))));
    }
}

void ReportFrame::drawDiagramFrame(int x, double top)
{
    const int cx = x + 480;
    const int cy = static_cast<int>(top + 480);
    const int t0 = static_cast<int>(top);
    const int t960 = static_cast<int>(top + 960);
    painter.drawLine(x, t0, x, t960);
    painter.drawLine(x, t960, x + 960, t960);
    painter.drawLine(x + 960, t960, x + 960, t0);
    painter.drawLine(x + 960, t0, x, t0);
    // The circle stays 12 pixels inside the square (12 + 936 + 12 = 960). Its radius of 468 is
    // also the length of the voltage phasors, which therefore end on it.
    painter.drawEllipse(QRect(x + 12, cy - 468, 936, 936));
    painter.drawLine(x + 12, cy, x + 948, cy);
    painter.drawLine(cx, static_cast<int>(top + 12), cx, static_cast<int>(top + 948));
}

void ReportFrame::drawPhasorDiagram(const MetrologyResult& m, const Service& service, int x)
{
    const double top = y;
    const int cx = x + 480;
    const int cy = static_cast<int>(top + 480);

    // The rotation is read from the order of the B and C voltage angles, so the service must have
    // both channels. Angles of 120 and 240 give ABC, 240 and 120 give CBA, and equal angles count
    // as ABC.
    if (service.channel(1).magnitude != 0.0 && service.channel(2).magnitude != 0.0) {
        painter.setFont(ReportFonts::calibri(9));
        const QString rotation = m.phaseVc >= m.phaseVb ? QStringLiteral("ABC") : QStringLiteral("CBA");
        painter.drawText(QPoint(x + 12, static_cast<int>(top + 40)), QStringLiteral("Rotation: ") + rotation);
    }

    drawDiagramFrame(x, top);

    const double magnitudes[6] = {m.rmsVa, m.rmsVb, m.rmsVc, m.rmsIa, m.rmsIb, m.rmsIc};
    // The phase A voltage is the reference and is drawn at 0.
    const double angles[6] = {0.0, m.phaseVb, m.phaseVc, m.phaseIa, m.phaseIb, m.phaseIc};
    for (int i = 0; i < 3; ++i) {
        if (service.channel(i).magnitude != 0.0 && magnitudes[i] != 0.0)
            drawPhasor(cx, cy, x, top, angles[i], 468.0, phaseColors.value(i), Qt::SolidLine);
        if (service.channel(i + 3).magnitude != 0.0 && magnitudes[i + 3] != 0.0)
            drawPhasor(cx, cy, x, top, angles[i + 3], 308.88, phaseColors.value(i), Qt::DashLine);
    }
    resetPenAndBrush();
}

void ReportFrame::drawChannelPhasorDiagram(const QVector<SiteScanChanResult>& channels, const Service& service,
                                           int x)
{
    const int left = x + width() / 2;
    const double top = y;
    const int cx = left + 480;
    const int cy = static_cast<int>(top + 480);

    if (channels.size() == 9) {
        painter.setFont(ReportFonts::calibri(9));
        const QString rotation =
            channels[2].phase >= channels[1].phase ? QStringLiteral("ABC") : QStringLiteral("CBA");
        painter.drawText(QPoint(left + 12, static_cast<int>(top + 40)), QStringLiteral("Rotation: ") + rotation);
    }
    drawDiagramFrame(left, top);

    for (int i = 0; i < 3; ++i) {
        // The scan's own phase A angle is used here, not a fixed 0. The size tests come before the
        // entry is read, so a scan of three entries draws voltages alone.
        if (service.channel(i).magnitude != 0.0 && i < channels.size() && channels[i].rms != 0.0)
            drawPhasor(cx, cy, left, top, channels[i].phase, 468.0, phaseColors.value(i), Qt::SolidLine);
        // The service keeps its currents at channels 3-5 but the scan has them at entries 6-8,
        // hence i + 3 beside i + 6.
        if (service.channel(i + 3).magnitude != 0.0 && i + 6 < channels.size() && channels[i + 6].rms != 0.0)
            drawPhasor(cx, cy, left, top, channels[i + 6].phase, 308.88, phaseColors.value(i), Qt::DashLine);
    }
    resetPenAndBrush();
}
