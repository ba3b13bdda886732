/*
 * Draws the charging station report: an info page on the device, the charger and its ports, then
 * the result table, the error list, the legend and the signature boxes. printReport() fixes the
 * order of these steps. They share the frame, whose y is the running position: a step draws at y,
 * moves it down, and the next one carries on from there. Before larger blocks the room left is
 * compared with PageLimit, and a new page resets the position. Heights used in these checks are
 * estimates made before drawing.
 */
#include "reports/DallixReportCreator.h"

#include "records/TestSetup.h"
#include "reports/ReportFonts.h"

#include <QDebug>
#include <QMap>
#include <QPair>
#include <QTableWidget>
#include <QTime>

#include <cmath>

namespace {

ReportFrame::Policy dallixPolicy()
{
    ReportFrame::Policy policy;
    policy.title = QStringLiteral("EV Charging Station Test Report");
    policy.titleBold = false;
    policy.resetPenAfterHeader = true;
    return policy;
}

// Puts a comma only between two non-blank parts: "Main St" and "Springfield" give "Main St,
// Springfield", while one blank part leaves the other alone.
QString joined(const QString& a, const QString& b)
{
    const QString x = a.trimmed();
    const QString y = b.trimmed();
    return !x.isEmpty() && !y.isEmpty() ? x + QStringLiteral(", ") + y : x + y;
}

QString portTypeText(EvsePortType type)
{
    return evsePortTypeToString(type).replace(QLatin1Char('_'), QLatin1Char(' '));
}

}

DallixReportCreator::DallixReportCreator(const ReportOptions& options, const EvseCharger& charger,
                                         const EvseSequenceResult& result, ReportPageTarget* target)
    : charger(charger)
    , result(result)
    , frame(options, dallixPolicy(), target)
{
}

// These strings are also the keys by which fillResultTable() matches values to columns, by index 0
// to 9. They must stay distinct, and a change in their order needs the same change there.
const QStringList& DallixReportCreator::resultTableHeaders()
{
    static const QStringList headers{
        QStringLiteral("TEST\nINDEX"),     QStringLiteral("TEST\nNAME"),     QStringLiteral("DURATION"),
        QStringLiteral("RESULT"),          QStringLiteral("ENERGY\nDELIVERED"), QStringLiteral("ENERGY\nREADING"),
        QStringLiteral("%\nERROR"),        QStringLiteral("COMPUTED\nSALES AMT"), QStringLiteral("EVSE\nSALES AMT"),
        QStringLiteral("TOLERANCE")};
    return headers;
}

void DallixReportCreator::printReport()
{
    // An inactive frame is still finished, but nothing is drawn on it.
    if (!frame.isActive()) {
        frame.finish();
        return;
    }
    drawInfoPage();
    frame.startNewPage();
    drawPortResults();
    drawLegend();
    drawSignatureBlock();
    frame.drawPageFooter(frame.pageNumber);
    frame.finish();
}

// Starts a new page when need units don't fit below the current y. The caller passes the height of
// the whole block it wants to keep together.
void DallixReportCreator::breakIfNeeded(double need)
{
    // A table that fits on no page is split over pages: it only needs room
    // for its rows, its title row and a few result rows to begin.
    if (need > ReportFrame::PageLimit - frame.pageTop) {
        need = 2 * frame.lineHeight(ReportFonts::calibri(12)) + 80
            + ReportTablePainter::resultTitleHeight(frame.device())
            + 3 * ReportTablePainter::resultRowHeight(frame.device());
    }
    // At the top of a page a break would gain no room and only leave an empty page behind, hence
    // the second condition.
    if (frame.y + need > ReportFrame::PageLimit && frame.y > frame.pageTop)
        frame.startNewPage();
}

void DallixReportCreator::drawInfoPage()
{
    frame.drawHeader();
    drawDeviceInfo();
    drawChargerInfo();
}

void DallixReportCreator::drawDeviceInfo()
{
    const int right = rightColumn();
    frame.drawText(0, frame.y, QStringLiteral("DALLIX DEVICE INFO:"), ReportFonts::calibriUnderlined(14));
    frame.y += 80;
    const int y1 = static_cast<int>(frame.y);
    frame.drawLabelValue(QPoint(0, y1), QStringLiteral("System Name: "), result.deviceModel);
    frame.drawLabelValue(QPoint(right, y1), QStringLiteral("Serial Number: "), result.deviceSerial);
    frame.y += 60;
    const int y2 = static_cast<int>(frame.y);
    frame.drawLabelValue(QPoint(0, y2), QStringLiteral("Software Version: "), result.deviceSoftwareRev.toString());
    frame.drawLabelValue(QPoint(right, y2), QStringLiteral("Calibration Date: "),
                         ReportFrame::formatDateTime(result.deviceCalDate));
    frame.y += 160;
}

void DallixReportCreator::drawChargerInfo()
{
    const int right = rightColumn();
    const Site& site = charger.site;
    const QString lineA = joined(site.siteAddress, site.siteCity);
    const QString lineB = joined(site.siteState, site.siteZipCode);
    const QFont heading = ReportFonts::calibriUnderlined(14);
    // Reads frame.y at the time of each call, so both columns of a line share a height as long as
    // y is moved only after the pair is drawn.
    auto at = [this](int x) { return QPoint(x, static_cast<int>(frame.y)); };

    frame.drawText(0, frame.y, QStringLiteral("EVSE Charger Info:"), heading);
    frame.y += 80;
    frame.drawLabelValue(at(0), QStringLiteral("Establishment Name: "), site.siteName);
    frame.drawLabelValue(at(right), QStringLiteral("Address:"), QString());
    frame.y += 60;
    frame.drawLabelValue(at(0), QStringLiteral("Customer: "), charger.customerName);
    frame.drawLabelValue(at(right), QString(), lineA);
    frame.y += 60;
    // The second address line is optional; when it is blank no gap is left and the state and ZIP
    // code move up into its place.
    if (!site.siteAddress2.trimmed().isEmpty()) {
        frame.drawLabelValue(at(right), QString(), site.siteAddress2.trimmed());
        frame.y += 60;
    }
    frame.drawLabelValue(at(right), QString(), lineB);
    frame.y += 140;

    frame.drawText(0, frame.y, QStringLiteral("EVSE INFO:"), heading);
    frame.y += 80;
    frame.drawLabelValue(at(0), QStringLiteral("Manufacturer: "), charger.chargerManufacturer);
    frame.drawLabelValue(at(right), QStringLiteral("Model: "), charger.chargerModel);
    frame.y += 60;
    frame.drawLabelValue(at(0), QStringLiteral("Serial Number: "), charger.chargerSerial);
    frame.drawLabelValue(at(right), QStringLiteral("GFCI rating: "), QString::number(charger.chargerGfciRating, 'g', 16));
    frame.y += 140;

    frame.drawText(0, frame.y, QStringLiteral("PORTS INFO:"), heading);
    frame.y += 160;
    int n = 1;
    for (const EvsePort& port : charger.ports) {
        // Checked before each port, so that its heading, name and connector type stay on one page.
        if (frame.y + 400 > ReportFrame::PageLimit)
            frame.startNewPage();
        frame.drawText(0, frame.y, QStringLiteral("Port #%1:").arg(n++), ReportFonts::calibriUnderlined(13));
        frame.y += 60;
        frame.drawLabelValue(at(0), QStringLiteral("Name: "), port.portName);
        frame.drawLabelValue(at(right), QStringLiteral("Connector Type: "), portTypeText(port.portType));
        frame.y += 140;
    }
    frame.resetPenAndBrush();
}

void DallixReportCreator::drawLegend()
{
    if (frame.y + 100 > ReportFrame::PageLimit)
        frame.startNewPage();
    frame.y += 80;
    const QFont normal = ReportFonts::calibri(10);
    const QFont bold = ReportFonts::calibriBold(10);
    const QString start = QStringLiteral("Test Types: ");
    frame.drawText(0, frame.y, start, normal);
    // x is the pen position along the line. Each piece must be measured with the font it is drawn
    // in, bold for the code and normal for its meaning, or the pieces would overlap or drift
    // apart.
    double x = frame.textWidth(normal, start);
    static const QVector<QPair<QString, QString>> pairs{
        {QStringLiteral("NL"), QStringLiteral(" = No Load, ")},
        {QStringLiteral("SL"), QStringLiteral(" = Startup Load, ")},
        {QStringLiteral("LL"), QStringLiteral(" = Light Load, ")},
        {QStringLiteral("FL"), QStringLiteral(" = Full Load, ")},
        {QStringLiteral("GFCI"), QStringLiteral(" = Ground Fault Test, ")},
        {QStringLiteral("DIODE"), QStringLiteral(" = CP Diode Test")}};
    for (const auto& pair : pairs) {
        frame.drawText(x, frame.y, pair.first, bold);
        x += frame.textWidth(bold, pair.first);
        frame.drawText(x, frame.y, pair.second, normal);
        x += frame.textWidth(normal, pair.second);
    }
    frame.y += 40;
    frame.drawText(0, frame.y, QStringLiteral("% Error = ((X-S)/S) * 100 "), normal);
    frame.y += 60;
    frame.resetPenAndBrush();
}

void DallixReportCreator::drawSignatureBlock()
{
    const QFont font = ReportFonts::calibri(10);
    const double h = frame.lineHeight(font);
    const double b = h + 80;
    if (frame.y + h + 140 > ReportFrame::PageLimit)
        frame.startNewPage();
    const int W = frame.width();
    // The boxes hang from the bottom of the page, not from frame.y, which only decides whether a
    // new page comes first.
    const double top = frame.height() - 2 * b;
    // The widths add up to the page width: with W = 2000 they are 800, 800 and 400, so the boxes
    // start at 0, 800 and 1600.
    const QVector<QPair<QString, int>> boxes{{QStringLiteral(" Acknowledged by"), (W - 400) / 2},
                                             {QStringLiteral(" Inspector"), (W - 400) / 2},
                                             {QStringLiteral(" ID No. "), 400}};
    int x = 0;
    frame.painter.setFont(font);
    for (const auto& box : boxes) {
        const QRectF rect(x, top, box.second, b);
        frame.resetPenAndBrush();
        frame.painter.drawRect(rect);
        frame.painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, box.first);
        x += box.second;
    }
    frame.resetPenAndBrush();
}

// Four test types have fixed short names; the others show the name stored with the test. The table
// and the error list both use this, so a test reads the same in each.
QString DallixReportCreator::testName(const EvseTestResult& test)
{
    switch (test.testType) {
    case TestSetup::EvseGfci: return QStringLiteral("GFCI");
    case TestSetup::EvseDiode: return QStringLiteral("DIODE");
    case TestSetup::EvsePub14: return QStringLiteral("PUB14");
    case TestSetup::EvseManInTheMiddle: return QStringLiteral("MITM");
    default: return test.simTestName;
    }
}

// Formats seconds as a time of day, dropping fractions and whole days: 3725.9 gives "01:02:05" and
// 90000 gives "01:00:00". NaN, infinity and values too large for the conversion are logged and
// shown as a dash.
QString DallixReportCreator::durationText(double seconds)
{
    // Beyond this no whole second is exact; converting it would overflow.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e15) {
        qWarning() << "DallixReportCreator: test duration is not a finite number of seconds";
        return QStringLiteral("-");
    }
    const qint64 whole = static_cast<qint64>(std::trunc(seconds));
    // In C++ the remainder of a negative number is negative or zero; adding a day and reducing
    // again brings it into 0 to 86399, which QTime can show.
    const int inDay = static_cast<int>(((whole % 86400) + 86400) % 86400);
    return QTime(0, 0).addSecs(inDay).toString(QStringLiteral("hh:mm:ss"));
}

// An estimate for page breaks, made from the font height alone: with a line height of 50, three
// results give 50 + 72 + 3 * 90 = 392. It counts each result, including those fillResultTable()
// leaves out, and drawPortResult() later draws with the painter's own row heights.
int DallixReportCreator::resultTableHeight(const EvseSequenceResult& r) const
{
    const double h12 = frame.lineHeight(ReportFonts::calibri(12));
    return static_cast<int>(h12 + 72 + r.results.size() * (h12 + 40));
}

int DallixReportCreator::countTestsWithErrors(const EvseSequenceResult& r)
{
    int n = 0;
    for (const EvseTestResult& t : r.results)
        n += !t.testError.isEmpty();
    return n;
}

void DallixReportCreator::fillResultTable(QTableWidget* table, const EvseSequenceResult& r) const
{
    auto fixed = [](double v, int decimals) { return QString::number(v, 'f', decimals); };
    const QStringList& headers = resultTableHeaders();
    const QFont itemFont = ReportFonts::calibri(9);
    for (const EvseTestResult& t : r.results) {
        // A result with key 0 gets no row, so the table can have fewer rows than r.results.
        if (t.recordKey == 0)
            continue;
        // GFCI and diode tests show dashes for duration, energy and sales amounts; only index,
        // name, result and tolerance are filled in.
        const bool dashes = t.testType == TestSetup::EvseGfci || t.testType == TestSetup::EvseDiode;
        const QString dash = QStringLiteral("-");
        QMap<QString, QString> texts;
        // Both numbers are stored from 0 and shown from 1: index 0, iteration 2 prints as "1-3".
        texts[headers[0]] = QStringLiteral("%1-%2").arg(t.testIndex + 1).arg(t.testIteration + 1);
        texts[headers[1]] = testName(t);
        texts[headers[2]] = dashes ? dash : durationText(t.seconds);
        // A test error takes precedence over the passed flag, so a test with an error never shows
        // as PASS or FAIL.
        texts[headers[3]] = !t.testError.isEmpty() ? QStringLiteral("INVALID")
                                                   : (t.passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"));
        texts[headers[4]] = dashes ? dash : fixed(t.measuredEnergy / 1000, 4);
        texts[headers[5]] = dashes ? dash : fixed(t.evseEnergyReading / 1000, 4);
        texts[headers[6]] = dashes ? dash : fixed(t.energyErr, 2);
        texts[headers[7]] = dashes ? dash : fixed(t.computedSalesAmount, 3);
        texts[headers[8]] = dashes ? dash : fixed(t.evseSalesAmount, 3);
        texts[headers[9]] = QString::number(t.tolerance, 'g', 6) + QLatin1Char('%');

        const int row = table->rowCount();
        table->insertRow(row);
        for (int c = 0; c < table->columnCount(); ++c) {
            // Cells are found by the column's title, not its position; a title without a value
            // gives an empty cell.
            const QString title = table->horizontalHeaderItem(c) ? table->horizontalHeaderItem(c)->text() : QString();
            table->setItem(row, c, ReportFrame::createTableItem(texts.value(title), Qt::white, itemFont));
        }
    }
}

void DallixReportCreator::drawPortResults()
{
    // Besides skipping an unsaved or empty sequence, this guarantees that results.first() below
    // has an element.
    if (result.recordKey == 0 || result.results.isEmpty())
        return;
    const QFont heading = ReportFonts::calibriUnderlined(14);
    const double hF = frame.lineHeight(heading);
    const int errors = countTestsWithErrors(result);

    // Asks for room for the heading, the table and the error lines together, so that the heading
    // isn't left alone at the foot of a page. The second call repeats the check for what remains
    // once the heading is drawn.
    breakIfNeeded(resultTableHeight(result) + hF + 460 + 2 * errors);
    frame.drawText(0, frame.y, testTypeToDbText(result.results.first().testType) + QStringLiteral(" TEST"), heading);
    frame.y += 160;
    breakIfNeeded(resultTableHeight(result) + 240 + hF + 60 + 2 * errors);
    drawPortResult(result);
    drawTestErrors(result);
    frame.y += 80;
    frame.y += 80;
}

void DallixReportCreator::drawPortResult(const EvseSequenceResult& r)
{
    const auto table = ReportFrame::createTable(resultTableHeaders());
    fillResultTable(table.get(), r);
    breakIfNeeded(resultTableHeight(r) + 240);

    const EvsePort port = charger.getPortByName(r.evsePortName);
    const QString title = r.sequenceName + QStringLiteral(" : ") + portTypeText(port.portType);
    const QString by = QStringLiteral(" ") + r.insertedBy.trimmed();
    const QString on = QStringLiteral(" ") + ReportFrame::formatDateTime(r.insertedDateTime);
    const QString portText = QStringLiteral("PORT: ") + port.portName;
    const QFont normal = ReportFonts::calibri(12);
    const QFont bold = ReportFonts::calibriBold(12);
    const int W = frame.width();

    // Right-aligns a label and its bold value as one unit by working back from the right edge:
    // with W = 2000, a value 300 wide starts at 1700 and a label 200 wide at 1500.
    auto rightPair = [&](const QString& label, const QString& value) {
        const int wb = static_cast<int>(frame.textWidth(bold, value));
        frame.drawText(W - wb, frame.y, value, bold);
        frame.drawText(W - wb - static_cast<int>(frame.textWidth(normal, label)), frame.y, label, normal);
    };
    frame.drawText(0, frame.y, title, bold);
    rightPair(QStringLiteral("Conducted by:"), by);
    frame.y += 60;
    frame.drawText(0, frame.y, portText, bold);
    rightPair(QStringLiteral("Conducted on:"), on);
    frame.y += 20;

    // A table taller than the rest of the page goes on over the next pages,
    // each part under its own title row.
    const int titleH = ReportTablePainter::resultTitleHeight(frame.device());
    const int rowH = ReportTablePainter::resultRowHeight(frame.device());
    int from = 0;
    const int rows = table->rowCount();
    // Each pass draws as many rows as fit under the title row: with 25 rows and room for 10, from
    // goes 0, 10, 20, 30. It may run past rows, which ends the loop. The body runs at least once,
    // so a table without rows still reaches the drawing call if it gets there with fit 0.
    do {
        const int space = ReportFrame::PageLimit - static_cast<int>(frame.y) - titleH;
        int fit = space >= 0 ? space / rowH : 0;
        // At the top of a page one row is forced even if it doesn't fit; otherwise the branch
        // below would start new pages forever.
        if (fit < 1 && frame.y <= frame.pageTop)
            fit = 1;
        if (fit < 1 && rows > 0) {
            frame.startNewPage();
            // In a do-while loop this jumps to the condition, which still holds because from
            // hasn't moved, so the same rows are tried again on the new page.
            continue;
        }
        const int h = frame.drawResultTable(table.get(), 0, static_cast<int>(frame.y), from, fit);
        frame.y += h;
        from += fit;
        if (from < rows)
            frame.startNewPage();
    } while (from < rows);
    frame.y += 60;
    frame.resetPenAndBrush();
}

void DallixReportCreator::drawTestErrors(const EvseSequenceResult& r)
{
    QStringList lines;
    // Goes through r.results itself, not the table, so an error is listed even for a result that
    // has no row. A line reads like "1-3 GFCI : text", with the same index as in the table.
    for (const EvseTestResult& t : r.results)
        if (!t.testError.isEmpty())
            lines.append(QStringLiteral("%1-%2 %3 : %4")
                             .arg(t.testIndex + 1)
                             .arg(t.testIteration + 1)
                             .arg(testName(t), t.testError));
    if (lines.isEmpty())
        return;
    frame.drawText(0, frame.y, QStringLiteral("Test Errors:"), ReportFonts::calibriBold(10));
    frame.y += 40;
    for (const QString& line : lines) {
        frame.drawText(0, frame.y, line, ReportFonts::calibri(10));
        frame.y += 40;
    }
}
