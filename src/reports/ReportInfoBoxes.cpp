/*
 * Paints the boxes of the meter information page through the ReportFrame, whose y is the shared
 * cursor. drawBox and drawCapabilities leave y alone so that several boxes can stand side by side;
 * drawBand and drawMeterInformation move it. No page break is checked here, so the caller must see
 * to it that the whole block fits.
 */
#include "reports/ReportInfoBoxes.h"

#include "records/Meter.h"
#include "reports/ReportFonts.h"
#include "reports/ReportFrame.h"
#include "reports/ReportOptions.h"
#include "reports/VorelReportCreator.h"

#include <QPair>
#include <QVector>

// Keeps a reference only, so the frame must outlive this object.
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
    // Only the left edge moves in by 20, so the centred value sits 10 pixels to the right of the
    // box's own centre.
    const QRectF inner = box.adjusted(20, 0, 0, 0);
    frame.painter.setFont(ReportFonts::calibri(9));
    frame.painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, label);
    frame.painter.setFont(ReportFonts::calibriBold(10));
    frame.painter.drawText(inner, Qt::AlignHCenter | Qt::AlignBottom, value);
}

void ReportInfoBoxes::drawCapabilities(double x, double width, const Meter& meter)
{
    // The empty value leaves the box with its outline and label; the check items then fill the
    // line where other boxes show their value.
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
    // The fixed parts are the four squares, a 20-pixel margin at each end, four spaces of 40/3
    // between square and caption (160/3 together) and the captions. The rest is shared by five
    // gaps: one before each item and one after the last. With width 1200, s 30 and captions of 500
    // in total, (1200 - 713.3) / 5 gives about 97.3.
    const double gap = (width - (4 * s + 40 + 160.0 / 3 + captions)) / 5;
    const double top = frame.y;
    const double right = x + width;
    double left = x + 20 + gap;
    for (const auto& item : items) {
        const QRectF square(left, top + H9 + 10, s, s);
        frame.painter.drawRect(square);
        if (item.second) {
            // The check mark needs a thicker pen, in proportion to the square. The old pen is put
            // back afterwards, or the next item's square would be drawn with the thick one.
            const QPen before = frame.painter.pen();
            QPen pen = before;
            pen.setWidthF(s / 8);
            frame.painter.setPen(pen);
            frame.painter.drawPath(VorelReportCreator::checkMark(square));
            frame.painter.setPen(before);
        }
        const double captionLeft = left + s + 40.0 / 3;
        frame.painter.setFont(captionFont);
        // The rectangle has the full row height and aligns at the bottom, which puts the captions
        // level with the values of the neighbouring boxes.
        frame.painter.drawText(QRectF(captionLeft, top, right - captionLeft, J), Qt::AlignLeft | Qt::AlignBottom,
                               item.first);
        left = captionLeft + frame.textWidth(captionFont, item.first) + gap;
    }
}

void ReportInfoBoxes::drawMeterInformation(const Meter& m, const ReportOptions& options)
{
    const double W = frame.width();
    const double Q = W / 4;
    const double J = rowHeight();
    const auto fixed = [](double value, int decimals) { return QString::number(value, 'f', decimals); };
    drawBand(QStringLiteral("Meter Information"));
    // The widths are sixteenths of the page and must add up to 16: 5 + 5 + 3 + 3.
    drawBox(0, 5 * W / 16, options.nomMeterSN + QLatin1Char(':'), m.meterSerial);
    drawBox(5 * W / 16, 5 * W / 16, QStringLiteral("Catalog #:"), m.meterCatalogNum);
    drawBox(10 * W / 16, 3 * W / 16, QStringLiteral("Model:"), m.meterModel);
    drawBox(13 * W / 16, 3 * W / 16, QStringLiteral("Manufacturer:"), m.meterManufacturer);
    frame.y += J;
    // Each entry is a share of the page width with its label and value. The shares add up to 1.0,
    // so widening one box means narrowing another, or the row no longer ends at the right edge.
    const QVector<QPair<double, QPair<QString, QString>>> row2{
        {0.1, {QStringLiteral("Form:"), QString::number(m.meterForm) + m.meterBase}},
        {0.15, {QStringLiteral("Kh / Kt:"), fixed(m.meterKh, 3) + QStringLiteral(" / ") + fixed(m.meterKt, 3)}},
        {0.15, {QStringLiteral("TA:"), fixed(m.meterTA, 2) + QStringLiteral(" A")}},
        {0.1, {QStringLiteral("Class:"), QString::number(m.meterClass)}},
        {0.125, {QStringLiteral("Multiplier:"), fixed(m.multiplier, 2)}},
        {0.188, {QStringLiteral("Voltage:"), fixed(m.meterVoltage, 2) + QStringLiteral(" V")}},
        {0.187, {QStringLiteral("Accuracy Class:"), fixed(m.meterAccuracyClass, 2)}}};
    double x = 0.0;
    for (const auto& box : row2) {
        drawBox(x, box.first * W, box.second.first, box.second.second);
        x += box.first * W;
    }
    frame.y += J;
    drawBox(0, Q, options.nomUtilitySerial + QLatin1Char(':'), m.meterUtilitySerial);
    drawBox(Q, Q, options.nomCommSerial + QLatin1Char(':'), m.meterComSerial);
    drawCapabilities(2 * Q, 2 * Q, m);
    // The third row is done; the extra 80 is the gap before whatever follows.
    frame.y += J + 80;
}
