#include "reports/ReportInfoBoxes.h"

#include "records/Meter.h"
#include "reports/ReportFonts.h"
#include "reports/ReportFrame.h"
#include "reports/VorelReportCreator.h"

#include <QPair>
#include <QVector>

ReportInfoBoxes::ReportInfoBoxes(ReportFrame& frame)
    : frame(frame)
{
}

double ReportInfoBoxes::rowHeight() const
{
    return frame.lineHeight(ReportFonts::calibri(9)) + frame.lineHeight(ReportFonts::calibriBold(10));
}

void ReportInfoBoxes::drawBand(const QString& title)
{
    const double Ht = frame.lineHeight(ReportFonts::calibri(12));
    const QRectF bar(0, frame.y, frame.width(), Ht);
    frame.painter.drawRect(bar);
    frame.painter.setFont(ReportFonts::calibriBold(12));
    frame.painter.drawText(bar.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
    frame.y += Ht;
}

void ReportInfoBoxes::drawBox(double x, double width, const QString& label, const QString& value)
{
    const QRectF box(x, frame.y, width, rowHeight());
    frame.painter.drawRect(box);
    const QRectF inner = box.adjusted(20, 0, 0, 0);
    frame.painter.setFont(ReportFonts::calibri(9));
    frame.painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, label);
    frame.painter.setFont(ReportFonts::calibriBold(10));
    frame.painter.drawText(inner, Qt::AlignHCenter | Qt::AlignBottom, value);
}

void ReportInfoBoxes::drawCapabilities(double x, double width, const Meter& meter)
{
    drawBox(x, width, QStringLiteral("Capabilities:"), QString());
    const double H9 = frame.lineHeight(ReportFonts::calibri(9));
    const double J = rowHeight();
    const QFont captionFont = ReportFonts::calibriBold(10);
    const double s = J / 3;
    const QVector<QPair<QString, bool>> items{{QStringLiteral("Bidirectional"), meter.isBidirectional},
                                              {QStringLiteral("KYZ"), meter.hasKYZ},
                                              {QStringLiteral("Demand"), meter.hasDemand},
                                              {QStringLiteral("Vec. Arithmetic"), meter.vectorialArithmatic}};
    double captions = 0.0;
    for (const auto& item : items)
        captions += frame.textWidth(captionFont, item.first);
    const double gap = (width - (4 * s + 40 + 160.0 / 3 + captions)) / 5;
    const double top = frame.y;
    const double right = x + width;
    double left = x + 20 + gap;
    for (const auto& item : items) {
        const QRectF square(left, top + H9 + 10, s, s);
        frame.painter.drawRect(square);
        if (item.second) {
            const QPen before = frame.painter.pen();
            QPen pen = before;
            pen.setWidthF(s / 8);
            frame.painter.setPen(pen);
            frame.painter.drawPath(VorelReportCreator::checkMark(square));
            frame.painter.setPen(before);
        }
        const double captionLeft = left + s + 40.0 / 3;
        frame.painter.setFont(captionFont);
        frame.painter.drawText(QRectF(captionLeft, top, right - captionLeft, J), Qt::AlignLeft | Qt::AlignBottom,
                               item.first);
        left = captionLeft + frame.textWidth(captionFont, item.first) + gap;
    }
}
