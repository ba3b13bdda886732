#pragma once

#include "instruments/tables/Service.h"
#include "records/Meter.h"
#include "records/MeterSequenceResult.h"
#include "reports/ReportFrame.h"
#include "reports/ReportOptions.h"

#include <QPainterPath>

class ReportPageTarget;

// The meter test report of one meter sequence result: an information page
// (device, meter, test session), the As Found As Left and meter readings
// tables, then one block per meter test from the second page on.
class VorelReportCreator
{
public:
    // Paints on `target` when given (not owned), else into the PDF file at
    // the options' output path.
    VorelReportCreator(const ReportOptions& options, const MeterSequenceResult& result, const Meter& meter,
                       ReportPageTarget* target = nullptr);

    // Paints the whole report and completes the file.
    void printReportToPdf();

    // False when the file could not be opened or completed.
    bool ok() const { return frame.ok(); }
    QString errorString() const { return frame.errorString(); }

    void drawInfoPage();
    void drawAsFoundAsLeft();
    void drawMeterReadings(bool alone, double yBefore);

    // The check mark of a capability square, a path inside that square.
    static QPainterPath checkMark(const QRectF& square);

private:
    void drawBar(const QString& title);
    void drawBox(double x, double width, const QString& label, const QString& value, bool insetRight = false,
                 bool wholePixels = false);
    void drawCapabilities(double x, double width);

    const Meter meter;
    const MeterSequenceResult result;
    const Service service;
    ReportFrame frame;
};
