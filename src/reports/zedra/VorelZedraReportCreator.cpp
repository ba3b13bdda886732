/*
 * Renders a meter sequence result as HTML and prints it to a PDF. printReport first checks the
 * data, then has buildHtml compose the whole page from the result, the meter and the options. The
 * PDF goes to a temporary file in the target's folder and is renamed onto the target only after
 * printing succeeded, so a failed run leaves an existing report as it was. written becomes true
 * only as the last step.
 */
#include "reports/zedra/VorelZedraReportCreator.h"

#include "reports/zedra/ZedraReportDocument.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryFile>

#include <cmath>
#include <cstdio>

// Stands outside the unnamed namespace because Q_INIT_RESOURCE cannot be used inside a namespace.
// It registers the compiled-in resources, which have to be present before the document loads the
// built-in logo.
static void initZedraResources()
{
    Q_INIT_RESOURCE(reports_zedra);
}

namespace {

// The class names are used by the rows in buildHtml and have to be kept in step with them. The
// rowInfo classes style the summary tables and the slightly smaller rowTest classes the test
// tables.
const char* const styleSheet =
    "<style>"
    "th, td { padding: 0.5em 1.1em; text-align: center; font-family: consolas; }"
    ".title { background-color: white; color: black; font-size: 13px; font-weight: bold; font-family: arial; }"
    ".rowInfoHead { background-color: black; color: white; font-size: 13px; }"
    ".rowInfoNorm { background-color: white; color: black; font-size: 13px; }"
    ".rowInfoPass { background-color: green; color: white; font-size: 13px; }"
    ".rowInfoFail { background-color: red; color: white; font-size: 13px; }"
    ".rowTestHead { background-color: black; color: white; font-size: 12px; }"
    ".rowTestNorm { background-color: white; color: black; font-size: 12px; }"
    ".rowTestPass { background-color: green; color: white; font-size: 12px; }"
    ".rowTestFail { background-color: red; color: white; font-size: 12px; }"
    "</style>";

QString cells(const QStringList& values)
{
    // Inserts the values as markup without escaping, so callers have to pass free text through esc
    // first. Non-breaking spaces in the type names depend on this.
    return QStringLiteral("<td>") + values.join(QStringLiteral("</td><td>")) + QStringLiteral("</td>");
}

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

VorelZedraReportCreator::VorelZedraReportCreator(const ReportOptions& options, const MeterSequenceResult& result,
                                                 const Meter& meter, const QString& versionText)
    : options(options)
    , result(result)
    , meter(meter)
    , versionText(versionText)
{
}

// Rounds to the given decimals and pads with zeros to a minimum width. The result starts with a
// blank or a minus sign: 1.5 with 1 and 3 digits gives " 1.500", and -1.5 gives "-1.500". NaN and
// infinity become a dash.
QString VorelZedraReportCreator::formatFixed(double value, int integerDigits, int decimals, bool wrapDegrees) const
{
    if (!std::isfinite(value))
        return QStringLiteral(" -");
    const double factor = std::pow(10.0, decimals);
    double v = std::round(value * factor) / factor;
    if (wrapDegrees) {
        // Wrapping follows the rounding, so 359.9996 with three decimals first becomes 360 and
        // then 0, never "360.000". A negative angle such as -30 becomes 330.
        v = std::fmod(v, 360.0);
        if (v < 0)
            v += 360.0;
        // Adding 360 to a tiny negative remainder can give exactly 360 in floating point, which
        // has to become 0 as well.
        if (v >= 360.0)
            v -= 360.0;
    }
    // Negative zero compares equal to zero, so this replaces it: -0.0004 at three decimals rounds
    // to -0.0 and prints as " 0.000".
    if (v == 0.0)
        v = 0.0; // no "-0.000"
    QString text = QString::asprintf(" %0*.*f", integerDigits + decimals + 1, decimals, v);
    // The minus sign takes the place of the leading blank, which keeps positive and negative
    // numbers aligned.
    if (v < 0)
        text.remove(0, 1);
    return text;
}

QString VorelZedraReportCreator::formatToWidth(double value, int width) const
{
    if (!std::isfinite(value) || width < 1)
        return QStringLiteral(" -");
    const double bound = std::pow(10.0, width - 1) - 1;
    double magnitude = std::abs(value);
    int decimals = 0;
    // The limit on decimals also ends the loop for zero, which never grows towards the bound.
    while (decimals < width - 1 && magnitude * 10 <= bound) {
        magnitude *= 10;
        ++decimals;
    }
    QString text = QString::asprintf(" %0*.*f", width, decimals, value);
    if (value < 0)
        text.remove(0, 1);
    return text;
}

// Loads the image and encodes it again as PNG, so source formats other than PNG work too. If it
// cannot be loaded or saved, the bare prefix without data is returned.
QString VorelZedraReportCreator::imageToPngDataUri(const QString& imagePath) const
{
    QString uri = QStringLiteral("data:image/png;base64,");
    const QImage image(imagePath);
    if (image.isNull())
        return uri;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.save(&buffer, "PNG"))
        uri += QString::fromLatin1(bytes.toBase64());
    return uri;
}

// Returns hours, minutes and seconds: 3725 seconds give 01:02:05. Two digits are a minimum, so 100
// hours keep all three. An invalid time or an end before the start gives an empty text.
QString VorelZedraReportCreator::elapsedText(const QDateTime& start, const QDateTime& end)
{
    if (!start.isValid() || !end.isValid())
        return QString();
    const qint64 seconds = start.secsTo(end);
    if (seconds < 0)
        return QString();
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds % 3600 / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// The names are ready-made HTML with non-breaking spaces, so they must not go through esc. An
// unlisted type gives an empty cell.
QString VorelZedraReportCreator::testTypeName(int testType)
{
    switch (testType) {
    case TestSetup::MeterAccuracy: return QStringLiteral("ACCURACY");
    case TestSetup::MeterDrive: return QStringLiteral("DRIVE");
    case TestSetup::MeterTimeRun: return QStringLiteral("TIME&nbsp;RUN");
    case TestSetup::MeterTimedRegister: return QStringLiteral("TIMED&nbsp;REGISTER");
    case TestSetup::MeterEnergyDelivery: return QStringLiteral("ENERGY&nbsp;DELIVERY");
    case TestSetup::MeterDemand: return QStringLiteral("DEMAND");
    default: return QString();
    }
}

// Builds the complete page without touching files other than the user logo. It expects at least
// one result, which printReport ensures; otherwise the closing table tag after the loop would have
// no table to close.
QString VorelZedraReportCreator::buildHtml(const QDateTime& now) const
{
    auto fixed = [this](double v) { return formatFixed(v, 1, 3, false); };
    auto passFail = [](bool passed) { return passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"); };

    QString html = QString::fromLatin1(styleSheet);
    html += QStringLiteral("<img src=\":/resources/icons/Logo-Zedra.png\"/><br/><br/><br/>");
    if (!options.userLogoPath.isEmpty()) {
        html += QStringLiteral("<table width=\"100%\"><tr><td style=\"padding:0 0;text-align:left;\"><img height=\"100\" "
                               "src=\"%2\" style=\"opacity:0.5;\"/></td></tr></table><br/></br><br/><br/>")
                    .replace(QLatin1String("%2"), imageToPngDataUri(options.userLogoPath));
    }

    html += QStringLiteral("<div class=title>METER, DATE, TIME & USER</div><table border=\"1\"><tr class=rowInfoHead>"
                           "<th>Meter SN</th><th>Form</th><th>Kh</th><th>Test Date</th><th>Test Time</th><th>User</th>"
                           "</tr><tr class=rowInfoNorm>");
    html += cells({esc(result.meterSerial), QString::number(meter.meterForm) + esc(meter.meterBase),
                   QString::number(meter.meterKh, 'g', 6), now.toString(QStringLiteral("yyyy-MM-dd")),
                   now.toString(QStringLiteral("HH:mm:ss")), esc(result.userName)});
    html += QStringLiteral("</tr></table><br><br>");

    html += QStringLiteral("<div class=title>UNIT INFO</div><table border=\"1\"><tr  class=rowInfoHead><th>Model</th>"
                           "<th>Sys SN</th><th>Socket SN</th></tr><tr  class=rowInfoNorm>");
    html += cells({esc(result.deviceModel), esc(result.deviceSerial), esc(result.socketSerial)});
    html += QStringLiteral("</tr></table><br><br>");

    // Computed once for the whole sequence, so all drive rows show the same elapsed time.
    const QString elapsed = elapsedText(result.startTime, result.endTime);
    for (int i = 0; i < result.results.size(); ++i) {
        const MeterTestResult& t = result.results.at(i);
        // A new title and table start when testIndex changes from the row before. Iterations of
        // one test therefore have to be adjacent in the results; the test for the first row also
        // keeps at(i - 1) from being reached with -1.
        if (i == 0 || t.testIndex != result.results.at(i - 1).testIndex) {
            if (i != 0)
                html += QStringLiteral("</table><br/><br/>");
            // Stored indexes start at 0 and are shown from 1. The set-up name is inserted last, so
            // a percent sign followed by a digit in it is not taken for a placeholder.
            html += QStringLiteral("<div class=title>TEST #%1 &#9;&#9;WAVEFORM SETUP: %2</div>")
                        .arg(t.testIndex + 1)
                        .arg(esc(t.wfgTargetName));
            // The first row of a group decides the headings. Drive tests list voltage, current and
            // phase in place of error, registration and tolerance; both layouts have seven
            // columns.
            if (t.testType == TestSetup::MeterDrive)
                html += QStringLiteral("<table border=\"1\" class=rowTestHead><tr><th>Repeat#</th><th>Type</th>"
                                       "<th>Tag</th><th>Vol</th><th>Cur</th><th>Phase</th><th>Elapsed Time</th></tr>");
            else
                html += QStringLiteral("<table border=\"1\" class=rowTestHead><tr><th>Repeat#</th><th>Type</th>"
                                       "<th>Tag</th><th>% Err</th><th>Reg</th><th>Tol</th><th>P/F</th></tr>");
        }
        const QString repeat = QString::number(t.testIteration + 1);
        if (t.testType == TestSetup::MeterDrive) {
            html += QStringLiteral("<tr class=rowTestNorm>");
            html += cells({repeat, testTypeName(t.testType), esc(t.tag), fixed(t.wfgTarget.rmsVa),
                           fixed(t.wfgTarget.rmsIa), fixed(t.wfgTarget.phaseIa), elapsed});
        } else {
            html += t.passed ? QStringLiteral("<tr class=rowTestPass>") : QStringLiteral("<tr class=rowTestFail>");
            // Registration is the error plus 100: an error of -0.2 is shown as -0.200 and 99.800.
            html += cells({repeat, testTypeName(t.testType), esc(t.tag), fixed(t.percentError),
                           fixed(t.percentError + 100), fixed(t.tolerance), passFail(t.passed)});
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><br/><br/>");

    // Leaves the table out when the average is zero or too small to change 100 in floating point.
    if (result.averageError + 100 != 100) {
        html += QStringLiteral("<div class=title>WEIGHTED AVERAGE RESULTS</div><table border=\"1\"><tr class=rowInfoHead>"
                               "<th>Weighted Avg. Err</th><th>Weighted Avg. Reg</th><th>Tolerance</th><th>P/F</th></tr>");
        html += result.passed ? QStringLiteral("<tr class=rowInfoPass>") : QStringLiteral("<tr class=rowInfoFail>");
        html += cells({fixed(result.averageError), fixed(result.averageError + 100), fixed(result.tolerance),
                       passFail(result.passed)});
        html += QStringLiteral("</tr></table><br><br>");
    }
    html += QStringLiteral("<br/><span style=\"color: #ccc; font-size: 9pt;\"><i>Generated by</i> Kelmworks v%1</span>")
                .arg(esc(versionText));
    return html;
}

void VorelZedraReportCreator::printReport()
{
    // Cleared first, so a failed repeat does not still count as the success of an earlier call.
    written = false;
    if (result.results.isEmpty()) {
        qWarning() << "void VorelZedraReportCreator::printReport()" << "No results to render!";
        return;
    }
    // Form, base and Kh come from the meter record and the readings from the result, so the two
    // must belong to the same meter; otherwise nothing is printed.
    if (result.meterSerial != meter.meterSerial) {
        qWarning() << "void VorelZedraReportCreator::printReport()" << "Internal error: Data error";
        return;
    }
    initZedraResources();
    const QString html = buildHtml(QDateTime::currentDateTime());

    const QString outputPath = options.outputPath;
    const QFileInfo target(outputPath);
    // The return value is not needed: if the folder cannot be made, opening the temporary file
    // below fails and is reported.
    QDir().mkpath(target.absolutePath());
    // Printed beside the target and renamed onto it once complete.
    QTemporaryFile part(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!part.open()) {
        qWarning() << "void VorelZedraReportCreator::printReport()" << "Cannot write" << outputPath;
        return;
    }
    // Only the reserved name is needed from here on, since the printer opens the file itself. The
    // object still removes the file when an error path returns.
    part.close();

    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFileName(part.fileName());
    // Set explicitly because the temporary name does not end in .pdf and so cannot imply the
    // format.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0.25, 0.25, 0.25, 0.25), QPageLayout::Inch);
    ZedraReportDocument document;
    document.setHtml(html);
    document.print(&printer);

    // Opening the temporary file already created it empty, so its existence proves nothing; only a
    // size above zero shows that output arrived.
    if (printer.printerState() == QPrinter::Error || QFileInfo(part.fileName()).size() == 0) {
        qWarning() << "void VorelZedraReportCreator::printReport()" << "Printing failed:" << outputPath;
        return;
    }
    const QByteArray from = QFile::encodeName(part.fileName());
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    // Both names lie in the same folder, which matters because a rename across file systems can
    // fail. On failure the temporary file is removed by its object.
    if (std::rename(from.constData(), to.constData()) != 0) {
        qWarning() << "void VorelZedraReportCreator::printReport()" << "Cannot replace" << outputPath;
        return;
    }
    // The temporary name no longer belongs to this object after the rename, so its destructor must
    // not delete by that name.
    part.setAutoRemove(false);
    // Temporary files are created for the owner alone; this lets other users read the finished
    // report.
    QFile::setPermissions(target.absoluteFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    written = true;
}
