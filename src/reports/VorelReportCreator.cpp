/*
 * Builds the meter test report from one sequence result: an information page, an optional As Found
 * As Left table, the meter readings and then the blocks of the single tests. printReportToPdf()
 * sets the order, and all drawing goes through the shared frame, whose y is the cursor for the
 * next block. drawBar() and drawMeterReadings() move that cursor themselves, while drawBox() and
 * drawCapabilities() leave it alone, so boxes drawn one after another form a row until
 * drawInfoPage() steps down.
 */
#include "reports/VorelReportCreator.h"

#include "reports/AsFoundAsLeftTable.h"
#include "reports/MeterTestBlocks.h"
#include "reports/ReportFonts.h"

#include <QPainterPath>
#include <QTableWidget>
#include <QtGlobal>

namespace {

ReportFrame::Policy vorelPolicy()
{
    ReportFrame::Policy policy;
    policy.title = QStringLiteral("Meter Test Report");
    policy.titleBold = true;
    policy.resetPenAfterHeader = true;
    policy.drawEmptyTableTitle = false;
    policy.tableStyle.alwaysShowHeaderRow = false;
    policy.tableStyle.invalidWhenContained = false;
    return policy;
}

// The 'f' format never switches to an exponent and pads with zeros: fixed(12.3456, 2) gives
// "12.35" and fixed(5, 2) gives "5.00".
QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

}

VorelReportCreator::VorelReportCreator(const ReportOptions& options, const MeterSequenceResult& result,
                                       const Meter& meter, ReportPageTarget* target)
    : meter(meter)
    , result(result)
    , service(getService(result.service))
    , frame(options, vorelPolicy(), target)
{
}

void VorelReportCreator::printReportToPdf()
{
    if (!frame.isActive()) {
        frame.finish();
        return;
    }
    const bool hasReadings = result.hasMeterReadingsTest();
    drawInfoPage();
    // Remembers where the As Found As Left table starts, because drawing it moves y; the meter
    // readings go back to this height to stand beside it.
    const double yBefore = frame.y;
    if (frame.options.includeAfAlTable)
        drawAsFoundAsLeft();
    if (hasReadings)
        drawMeterReadings(!frame.options.includeAfAlTable, yBefore);

    MeterTestBlocks blocks(frame, service, false);
    // Leading MeterDrive results are passed over without a page break; the first result of another
    // type opens a new page, and later ones follow on from it. For drive, accuracy, drive, demand
    // there is one break, before accuracy, and the second drive falls into the empty case.
    bool started = false;
    for (const MeterTestResult& r : result.results) {
        if (!started) {
            if (r.testType == TestSetup::MeterDrive)
                continue;
            frame.startNewPage();
        }
        switch (r.testType) {
        case TestSetup::MeterAccuracy: blocks.drawAccuracyTests(r); break;
        case TestSetup::MeterTimeRun: blocks.drawTimeRunTests(r); break;
        case TestSetup::MeterTimedRegister: blocks.drawTimedRegisterTests(r); break;
        case TestSetup::MeterEnergyDelivery: blocks.drawEnergyDeliveryTests(r); break;
        case TestSetup::MeterDemand: blocks.drawDemandTests(r); break;
        case TestSetup::MeterDrive:
        case TestSetup::MeterReadings: break;
        default: qWarning("%s Invalid test type", Q_FUNC_INFO); break;
        }
        started = true;
    }
    frame.drawPageFooter(frame.pageNumber);
    frame.finish();
}

void VorelReportCreator::drawAsFoundAsLeft()
{
    AsFoundAsLeftTable::draw(frame, result.results, frame.options.useRegistration, false);
}

// When alone, the table goes to the left edge below the current position. Otherwise it takes the
// right half, measured from yBefore, so that the As Found As Left table keeps the left.
void VorelReportCreator::drawMeterReadings(bool alone, double yBefore)
{
    static const QStringList rowHeaders{QStringLiteral("kWhrF"),   QStringLiteral("kWhrR"),
                                        QStringLiteral("kW"),      QStringLiteral("kVARhrF"),
                                        QStringLiteral("kVARhrR"), QStringLiteral("ckVAR")};
    const auto table = ReportFrame::createTable({QString()});
    frame.y = (alone ? frame.y : yBefore) + 320;
    // Six empty texts keep all six rows in the table when no usable readings result exists.
    // Results with a test error are ignored, and of several good ones the last wins. The order
    // must match rowHeaders, since texts and headings are paired by position only.
    QStringList texts{QString(), QString(), QString(), QString(), QString(), QString()};
    for (const MeterTestResult& r : result.results) {
        if (!r.testError.isEmpty() || r.testType != TestSetup::MeterReadings)
            continue;
        texts = QStringList{fixed(r.kWhrForward, 0), fixed(r.kWhrReverse, 0), fixed(r.kW, 3),
                            fixed(r.kVarForward, 0), fixed(r.kVarReverse, 0), fixed(r.cKVar, 3)};
    }
    const QFont itemFont = ReportFonts::segoeSemibold(9);
    for (const QString& text : texts) {
        const int n = table->rowCount();
        table->insertRow(n);
        table->setItem(n, 0, ReportFrame::createTableItem(text, Qt::white, itemFont));
    }
    // The labels can be set only once the rows exist, because QTableWidget applies them to present
    // rows and ignores the rest.
    table->setVerticalHeaderLabels(rowHeaders);
    // The extra 20 covers the 16 by which the title pushes the table down, so a table of 300 needs
    // 320 free.
    if (frame.y + frame.tableHeight(table.get()) + 20 > ReportFrame::PageLimit)
        frame.startNewPage();
    const int x = alone ? 0 : frame.width() / 2;
    frame.drawText(x, frame.y, QStringLiteral("Meter Readings"), ReportFonts::calibriUnderlined(13));
    frame.y += 16;
    frame.drawTable(table.get(), x, static_cast<int>(frame.y));
    frame.y += frame.tableHeight(table.get()) + 80;
    frame.y += 160;
}

// Unlike drawBox(), this moves y past itself, so a caller can draw the first row of boxes directly
// after it without a step of its own.
void VorelReportCreator::drawBar(const QString& title)
{
    const double T = frame.lineHeight(ReportFonts::calibri(12));
    const QRectF bar(0, frame.y, frame.width(), T);
    frame.painter.setPen(QPen());
    frame.painter.setBrush(Qt::NoBrush);
    frame.painter.drawRect(bar);
    frame.painter.setFont(ReportFonts::calibriBold(12));
    frame.painter.drawText(bar.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, title);
    frame.y += T;
}

// Label and value share one rectangle that is two text lines high, the label at the top left and
// the value centred at the bottom. insetRight shifts that centre: in a box 400 wide the value
// centres at 210, or at 200 with the inset on both sides. wholePixels cuts y and height down to
// whole numbers but leaves x and width as given. y stays put, so the caller steps down after the
// row.
void VorelReportCreator::drawBox(double x, double width, const QString& label, const QString& value,
                                 bool insetRight, bool wholePixels)
{
    const double L = frame.lineHeight(ReportFonts::calibri(9));
    const double V = frame.lineHeight(ReportFonts::calibriBold(10));
    const QRectF box = wholePixels ? QRectF(x, static_cast<int>(frame.y), width, static_cast<int>(L + V))
                                   : QRectF(x, frame.y, width, L + V);
    frame.painter.setPen(QPen());
    frame.painter.setBrush(Qt::NoBrush);
    frame.painter.drawRect(box);
    const QRectF inner = box.adjusted(20, 0, insetRight ? -20 : 0, 0);
    frame.painter.setFont(ReportFonts::calibri(9));
    frame.painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, label);
    frame.painter.setFont(ReportFonts::calibriBold(10));
    frame.painter.drawText(inner, Qt::AlignHCenter | Qt::AlignBottom, value);
}

// The points are fractions of the width, used for both directions, so the shape fits only a
// square. With a side of 100 the stroke runs from (18, 52) through (40, 76) to (82, 26).
QPainterPath VorelReportCreator::checkMark(const QRectF& square)
{
    QPainterPath path;
    const double s = square.width();
    path.moveTo(square.left() + 0.18 * s, square.top() + 0.52 * s);
    path.lineTo(square.left() + 0.40 * s, square.top() + 0.76 * s);
    path.lineTo(square.left() + 0.82 * s, square.top() + 0.26 * s);
    return path;
}

void VorelReportCreator::drawCapabilities(double x, double width)
{
    drawBox(x, width, QStringLiteral("Capabilities:"), QString());
    const double L = frame.lineHeight(ReportFonts::calibri(9));
    const double R = L + frame.lineHeight(ReportFonts::calibriBold(10));
    const QFont nameFont = ReportFonts::calibriBold(10);
    const double side = R / 3;
    const QVector<QPair<QString, bool>> items{{QStringLiteral("Bidirectional"), meter.isBidirectional},
                                              {QStringLiteral("KYZ"), meter.hasKYZ},
                                              {QStringLiteral("Demand"), meter.hasDemand},
                                              {QStringLiteral("Vec. Arithmetic"), meter.vectorialArithmatic}};
    double names = 0.0;
    for (const auto& item : items)
        names += frame.textWidth(nameFont, item.first);
    // Shares the free width into five gaps: before, between and after the four items. The 10 per
    // item adds up to 40, which is the 20 inset at the left plus 20 kept free at the right. With
    // width 1000, side 30 and names 400 wide in total, the gap is about 77.3 and the last gap ends
    // at 980.
    const double gap = (width - (4 * (side + 10 + 40.0 / 3) + names)) / 5;
    const double top = frame.y;
    double sx = x + 20 + gap;
    for (const auto& item : items) {
        const QRectF square(sx, top + L + 10, side, side);
        frame.painter.setPen(QPen());
        frame.painter.setBrush(Qt::NoBrush);
        frame.painter.drawRect(square);
        if (item.second) {
            QPen pen;
            pen.setWidthF(side / 8);
            frame.painter.setPen(pen);
            frame.painter.drawPath(checkMark(square));
            frame.painter.setPen(QPen());
        }
        const double nameX = sx + side + 40.0 / 3;
        const double nameWidth = frame.textWidth(nameFont, item.first);
        frame.painter.setFont(nameFont);
        // The spare unit of width keeps rounding in the measured text from clipping the end of the
        // name.
        frame.painter.drawText(QRectF(nameX, top, nameWidth + 1, R), Qt::AlignLeft | Qt::AlignBottom, item.first);
        sx = nameX + nameWidth + gap;
    }
}

// Each row is a set of drawBox() calls at the same y, followed by a step of R, or R + 80 at the
// end of a section. R must equal the height drawBox() gives its boxes, so both have to use the
// same two fonts; otherwise rows would overlap or drift apart.
void VorelReportCreator::drawInfoPage()
{
    const ReportOptions& o = frame.options;
    const double W = frame.width();
    const double Q = W * 0.25;
    const double L = frame.lineHeight(ReportFonts::calibri(9));
    const double R = L + frame.lineHeight(ReportFonts::calibriBold(10));

    frame.drawHeader();
    frame.y += 80;

    drawBar(QStringLiteral("Device Information"));
    drawBox(0, Q, QStringLiteral("Model:"), result.deviceModel);
    drawBox(Q, Q, QStringLiteral("Software Version:"), result.deviceSoftwareRev.toString());
    drawBox(2 * Q, Q, QStringLiteral("Serial Number:"), result.deviceSerial);
    drawBox(3 * Q, Q, QStringLiteral("Calibration Date:"), ReportFrame::formatDateTime(result.deviceCalDate));
    frame.y += R + 80;

    drawBar(QStringLiteral("Meter Information"));
    drawBox(0, 2 * Q, QStringLiteral("Model:"), meter.meterModel);
    drawBox(2 * Q, 2 * Q, QStringLiteral("Manufacturer:"), meter.meterManufacturer);
    frame.y += R;
    drawBox(0, Q, o.nomMeterSN + QLatin1Char(':'), meter.meterSerial);
    drawBox(Q, Q, QStringLiteral("Catalog #:"), meter.meterCatalogNum);
    drawBox(2 * Q, Q, QStringLiteral("Form:"), QString::number(meter.meterForm) + meter.meterBase);
    drawBox(3 * Q, Q, QStringLiteral("Kh/Kt:"), fixed(meter.meterKh, 3) + QStringLiteral(" / ") + fixed(meter.meterKt, 3));
    frame.y += R;
    // The widths of a row have to add up to W: here 0.25, 0.10, 0.15, 0.25 and 0.25, with each x
    // the sum of the widths before it.
    drawBox(0, 0.25 * W, QStringLiteral("TA:"), fixed(meter.meterTA, 2) + QStringLiteral(" A"), true);
    drawBox(0.25 * W, 0.10 * W, QStringLiteral("Class:"), QString::number(meter.meterClass), true);
    drawBox(0.35 * W, 0.15 * W, QStringLiteral("Multiplier:"), fixed(meter.multiplier, 2), true);
    drawBox(0.50 * W, 0.25 * W, QStringLiteral("Voltage:"), fixed(meter.meterVoltage, 2) + QStringLiteral(" V"), true);
    drawBox(0.75 * W, 0.25 * W, QStringLiteral("Accuracy Class:"), fixed(meter.meterAccuracyClass, 2), true);
    frame.y += R;
    drawBox(0, Q, o.nomUtilitySerial + QLatin1Char(':'), meter.meterUtilitySerial);
    drawBox(Q, Q, o.nomCommSerial + QLatin1Char(':'), meter.meterComSerial);
    drawCapabilities(2 * Q, 2 * Q);
    frame.y += R;
    drawBox(0, W, QStringLiteral("Meter Notes:"), meter.meterNotes, true, true);
    frame.y += R + 80;

    drawBar(QStringLiteral("Test Session Information"));
    drawBox(0, 2 * Q, QStringLiteral("Service:"), result.service);
    drawBox(2 * Q, 2 * Q, QStringLiteral("Sequence Name:"), result.sequenceName);
    frame.y += R;
    drawBox(0, Q, QStringLiteral("Socket Serial #:"), result.socketSerial);
    drawBox(Q, Q, QStringLiteral("Tech:"), result.userName);
    drawBox(2 * Q, Q, QStringLiteral("Test Date:"), ReportFrame::formatDateTime(result.startTime));
    drawBox(3 * Q, Q, QStringLiteral("Test Location:"), result.testLocation);
    frame.y += R;
    drawBox(0, Q / 2, QStringLiteral("Tolerance:"), fixed(result.tolerance, 2) + QStringLiteral(" %"));
    // The percent sign belongs to the second branch only, since + binds tighter than the
    // conditional. An averageError of 0.12 prints as "100.120" in registration form and as
    // "0.120%" otherwise.
    drawBox(Q / 2, Q / 2, QStringLiteral("Weighted Avg:"),
            o.useRegistration ? fixed(100 + result.averageError, 3) : fixed(result.averageError, 3) + QLatin1Char('%'));
    drawBox(Q, Q / 2, QStringLiteral("Pass/Fail:"), result.passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
    drawBox(1.5 * Q, 2.5 * Q, QStringLiteral("Test Reason:"), result.testReason);
    frame.y += R;
    drawBox(0, W, QStringLiteral("User Notes:"), result.preTestNotes);
    frame.y += R;
    drawBox(0, W, QStringLiteral("Post-Test Notes:"), result.postTestNotes);
    frame.y += R;
    frame.resetPenAndBrush();
}
