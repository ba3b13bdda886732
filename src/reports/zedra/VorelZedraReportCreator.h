#pragma once

#include "records/Meter.h"
#include "records/MeterSequenceResult.h"
#include "reports/ReportOptions.h"

#include <QDateTime>
#include <QString>

// The meter report in the Zedra layout: one HTML document (logos, meter
// and unit tables, one table per test step, the weighted averages) that
// Qt's rich-text document prints into an A4 PDF. Every record text is
// HTML-escaped, and the document loads images only from the program's
// resources and data URIs.
class VorelZedraReportCreator
{
public:
    // Keeps references: the caller keeps the three alive until printReport
    // has returned.
    VorelZedraReportCreator(const ReportOptions& options, const MeterSequenceResult& result, const Meter& meter,
                            const QString& versionText);

    VorelZedraReportCreator(const VorelZedraReportCreator&) = delete;
    VorelZedraReportCreator& operator=(const VorelZedraReportCreator&) = delete;

    // Builds the document and prints it to the options' output path, whose
    // folder is made when missing. A result without tests or of another
    // meter is refused with a logged warning.
    void printReport();
    // True once printReport has written the file.
    bool ok() const { return written; }

    // The document as printed, with `now` in the Test Date and Test Time cells.
    QString buildHtml(const QDateTime& now) const;

    // A blank (or the minus sign) and the value rounded to `decimals`,
    // zero-padded to integerDigits + decimals + 1 characters; degrees
    // wrapped into [0, 360) when asked.
    QString formatFixed(double value, int integerDigits, int decimals, bool wrapDegrees) const;
    // The value with as many decimals as fit `width` characters.
    QString formatToWidth(double value, int width) const;
    // The image file as "data:image/png;base64,..."; the prefix alone when
    // the file cannot be read.
    QString imageToPngDataUri(const QString& imagePath) const;
    // "hh:mm:ss" from start to end; empty when either is unset or the end
    // is before the start.
    static QString elapsedText(const QDateTime& start, const QDateTime& end);
    // "ACCURACY", "DRIVE", ...; empty for other types.
    static QString testTypeName(int testType);

private:
    const ReportOptions& options;
    const MeterSequenceResult& result;
    const Meter& meter;
    QString versionText;
    bool written = false;
};
