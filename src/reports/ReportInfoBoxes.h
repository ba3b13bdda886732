#pragma once

#include <QString>

class Meter;
class ReportFrame;
class ReportOptions;

// The labelled boxes of the meter-site reports' information page: a band
// with a bold Calibri 12 heading, boxes with a Calibri 9 label at the top
// left and a bold Calibri 10 value centred at the bottom, and the meter's
// four capability check items.
class ReportInfoBoxes
{
public:
    explicit ReportInfoBoxes(ReportFrame& frame);

    // Height of a row of boxes: label line + value line.
    double rowHeight() const;
    // The band across the page at the frame's y; y moves below it.
    void drawBand(const QString& title);
    // One box at (x, frame y); y does not move.
    void drawBox(double x, double width, const QString& label, const QString& value);
    // "Capabilities:" with Bidirectional, KYZ, Demand and Vec. Arithmetic,
    // checked by the meter's flags, spread with equal gaps over the box.
    void drawCapabilities(double x, double width, const Meter& meter);
    // The "Meter Information" band with its three rows of boxes; y moves
    // below them and the gap after.
    void drawMeterInformation(const Meter& meter, const ReportOptions& options);

private:
    ReportFrame& frame;
};
