/*
 * Fills an inspection workbook through the Excelifier wrappers and turns raw test results into
 * cell text. The write method is the only entry that touches the workbook: it places each port by
 * its position in the list, formats readings with the static text helpers, and gathers percent
 * errors per load level in a Spread to get the repeatability figures. A marker value for missing
 * readings runs through all of these helpers and ends as an empty cell. Unused pages are cleared,
 * and page numbers written, only after the port blocks are in place. Success is judged by opening
 * the saved file again.
 */
#include "InspectionWorksheet.h"

#include "excel/Excelifier.h"

#include <QRegularExpression>
#include <QTime>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace tarnwick {

namespace {

constexpr double kMissing = EvseTestResult::missing;

// NaN and infinities count as missing too, so the text helpers never print "nan" or "inf".
bool isMissing(double value)
{
    return value == kMissing || !std::isfinite(value);
}

// Six significant digits with trailing zeros dropped: 12.50 becomes "12.5", and 1234567 becomes
// "1.23457e+06".
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

void writeCell(ExcelWorksheet& sheet, const QString& address, const QString& text)
{
    sheet.getCell(address).setValue(text);
}

// Running smallest and largest percent error of one load level.
struct Spread
{
    // Both ends start as missing, so the first usable error sets smallest and largest together.
    double smallest = kMissing;
    double largest = kMissing;

    void add(double e)
    {
        // A missing error is left out instead of counting as zero, which would widen the spread
        // falsely.
        if (isMissing(e))
            return;
        if (isMissing(smallest) || smallest > e)
            smallest = e;
        if (isMissing(largest) || largest < e)
            largest = e;
    }
    // Errors of 0.2, -0.1 and 0.4 give 0.5. A single error gives 0, and none at all gives missing,
    // so callers can tell "no spread" from "no data".
    double width() const { return isMissing(smallest) ? kMissing : largest - smallest; }
};

// Writes the value with its colours. A missing value only empties the text and returns before the
// colours, so the cell keeps the formatting it had.
void writeRepeatability(ExcelWorksheet& sheet, const QString& address, double value)
{
    ExcelCell cell = sheet.getCell(address);
    if (isMissing(value)) {
        cell.setValue(QString());
        return;
    }
    cell.setValue(number(value) + QLatin1Char('%'));
    const bool over = InspectionWorksheet::exceedsLimit(value);
    cell.setFontColor(over ? QStringLiteral("#9C0006") : QStringLiteral("#006100"));
    cell.fillCell(over ? QStringLiteral("#FFC7CE") : QStringLiteral("#C6EFCE"));
}

// Only the first test decides the text, and later tests in the list are not looked at. An empty
// list gives an empty cell, not "Failed".
QString verdict(const QVector<EvseTestResult>& tests)
{
    if (tests.isEmpty())
        return QString();
    return tests.first().passed ? QStringLiteral("Passed") : QStringLiteral("Failed");
}

} // namespace

// The step callback may be empty because beginStep checks it, but log is called unchecked and must
// hold a callable.
InspectionWorksheet::InspectionWorksheet(LogFunction logFunction, StepFunction stepFunction)
    : log(std::move(logFunction))
    , step(std::move(stepFunction))
{
}

void InspectionWorksheet::beginStep()
{
    if (step)
        step();
}

// A page takes 85 rows and its second block starts 41 rows below the first. So q = 0, 1, 2, 3
// gives 0, 41, 85, 126.
int32_t InspectionWorksheet::blockOffset(int32_t q)
{
    return (q / 2) * 85 + (q % 2) * 41;
}

QString InspectionWorksheet::offsetCell(const QString& cell, int32_t rows)
{
    // The pattern is not anchored, so the first run of letters followed directly by digits is used
    // and the rest of the text is dropped. A dollar sign between letters and digits prevents a
    // match.
    static const QRegularExpression address(QStringLiteral("([A-Za-z]+)(\\d+)"));
    const QRegularExpressionMatch match = address.match(cell);
    if (!match.hasMatch())
        return QString();
    return match.captured(1) + QString::number(match.captured(2).toLongLong() + rows);
}

// Fractions of a second are cut off, not rounded. The clock wraps at a full day: 90061 seconds
// leaves 3661 and shows "01:01:01".
QString InspectionWorksheet::durationText(double seconds)
{
    if (isMissing(seconds))
        return QString();
    const qint64 whole = static_cast<qint64>(std::trunc(seconds));
    return QTime(0, 0).addSecs(static_cast<int>(whole % 86400)).toString(QStringLiteral("hh:mm:ss"));
}

// Takes watt-hours and shows kilowatt-hours: 1500 gives "1.5 kWh".
QString InspectionWorksheet::energyText(double wattHours)
{
    if (isMissing(wattHours))
        return QString();
    return number(wattHours / 1000.0) + QStringLiteral(" kWh");
}

QString InspectionWorksheet::amountText(double dollars)
{
    if (isMissing(dollars))
        return QString();
    return QLatin1Char('$') + number(dollars);
}

double InspectionWorksheet::percentError(double measuredEnergy, double evseEnergyReading)
{
    if (isMissing(measuredEnergy) || isMissing(evseEnergyReading))
        return kMissing;
    // A reading of 1010 against a measured 1000 gives 1, meaning one percent too high. A measured
    // energy of zero makes the quotient infinite or NaN, which the next line turns into missing.
    const double e = (evseEnergyReading / measuredEnergy - 1.0) * 100.0;
    return std::isfinite(e) ? e : kMissing;
}

bool InspectionWorksheet::write(const QString& workbookPath, const QString& outputPath, const EvseCharger& charger,
                                const QVector<PortBlock>& ports)
{
    static const char* signature =
        "bool InspectionWorksheet::write(const QString&, const QString&, const EvseCharger&, const QVector<PortBlock>&)";
    // Checked before the workbook is opened, so a list that is too long leaves no output behind.
    if (ports.size() > maxPorts) {
        log(QLatin1String(signature) + QStringLiteral("Too many ports for the worksheet: ") + QString::number(ports.size()));
        return false;
    }
    {
        // The inner scope destroys this Excelifier, on the early returns as well, before the check
        // at the end opens the output with one of its own.
        Excelifier excel(workbookPath, nullptr);
        ExcelWorkbook workbook = excel.getWorkbook();
        if (workbook.isNull()) {
            log(QLatin1String(signature) + QStringLiteral("Failed to open workbook ") + workbookPath);
            return false;
        }
        ExcelWorksheet sheet = workbook.getActiveWorksheet();
        if (sheet.isNull()) {
            log(QLatin1String(signature) + QStringLiteral("Failed to find the worksheet in ") + workbookPath);
            return false;
        }

        writeCell(sheet, QStringLiteral("C11"), charger.site.getFullAddress(false, false, false));
        writeCell(sheet, QStringLiteral("C22"), charger.chargerManufacturer);
        writeCell(sheet, QStringLiteral("C25"), charger.chargerModel);
        writeCell(sheet, QStringLiteral("C28"), charger.chargerSerial);

        const int32_t written = ports.size();
        for (int32_t q = 0; q < written; ++q) {
            const PortBlock& port = ports.at(q);
            const int32_t d = blockOffset(q);
            // Addresses are given for the first block and shifted by the block's offset: for q =
            // 1, column A and row 75 become "A116".
            auto at = [d](const char* column, int row) { return QLatin1String(column) + QString::number(row + d); };
            writeCell(sheet, at("A", 75), QStringLiteral("Port Number %1").arg(port.portNumber));
            writeCell(sheet, at("H", 75), port.portType);
            writeCell(sheet, at("A", 80), verdict(port.gfci));
            writeCell(sheet, at("D", 80), verdict(port.nl));

            // The order must match firstRows: fl starts at row 90, sl at 96 and ll at 102. Each
            // test takes two rows, so the fl tests land on rows 90, 92 and 94.
            const QVector<EvseTestResult>* levels[3] = {&port.fl, &port.sl, &port.ll};
            const int firstRows[3] = {90, 96, 102};
            Spread spreads[3];
            for (int j = 0; j < 3; ++j) {
                EvseTestResult tests[3];
                for (int level = 0; level < 3; ++level) {
                    // A level may hold fewer than three tests. The size check keeps at() in range,
                    // and the missing places keep a default-constructed result. Tests after the
                    // third are not written.
                    if (levels[level]->size() > j)
                        tests[level] = levels[level]->at(j);
                }
                for (int level = 0; level < 3; ++level) {
                    const EvseTestResult& t = tests[level];
                    const int row = firstRows[level] + 2 * j;
                    const double e = percentError(t.measuredEnergy, t.evseEnergyReading);
                    writeCell(sheet, at("C", row), durationText(t.seconds));
                    writeCell(sheet, at("D", row), energyText(t.measuredEnergy));
                    writeCell(sheet, at("E", row), energyText(t.evseEnergyReading));
                    writeCell(sheet, at("F", row), isMissing(e) ? QString() : number(e) + QLatin1Char('%'));
                    // Missing errors are passed on as well, since Spread skips them itself.
                    spreads[level].add(e);
                    writeCell(sheet, at("H", row), amountText(t.computedSalesAmount));
                    writeCell(sheet, at("I", row), amountText(t.evseSalesAmount));
                    // The difference needs both amounts. With only one present the cell stays
                    // empty, so the marker value never enters the subtraction.
                    const bool both = !isMissing(t.computedSalesAmount) && !isMissing(t.evseSalesAmount);
                    writeCell(sheet, at("J", row),
                              both ? amountText(std::fabs(t.computedSalesAmount - t.evseSalesAmount)) : QString());
                }
            }
            // The block's overall figure is the widest of the three level spreads: widths of 0.1,
            // 0.3 and 0.2 give 0.3. If one level has no spread the figure is left empty, because a
            // maximum over the remaining levels would look complete.
            double largest = kMissing;
            bool anyMissing = false;
            for (int level = 0; level < 3; ++level) {
                const double width = spreads[level].width();
                writeRepeatability(sheet, at("G", firstRows[level]), width);
                if (isMissing(width))
                    anyMissing = true;
                else if (isMissing(largest) || width > largest)
                    largest = width;
            }
            if (anyMissing)
                writeCell(sheet, at("G", 80), QString());
            else
                writeRepeatability(sheet, at("G", 80), largest);
        }

        // Rounds up, as a page with one used block is still kept: 3 ports need 2 pages, and no
        // ports need none.
        const int32_t pages = (written + 1) / 2;
        beginStep();
        // Clears from the first unused page down to a fixed last row. With 2 pages the range is
        // A240:J579. It starts below the blocks just written, so it must use the same 85-row page
        // height as blockOffset.
        sheet.getRange(offsetCell(QStringLiteral("A70"), 85 * pages), QStringLiteral("J579")).clear();
        beginStep();
        // Image names count from 1, so 2 used pages remove image3 to image5. A banner that is not
        // found is logged and does not stop the report.
        for (int index = pages; index < 5; ++index) {
            const QString name = QStringLiteral("image%1.jpeg").arg(index + 1);
            ExcelShape banner = sheet.getImage(name, false);
            if (banner.isNull())
                log(QLatin1String(signature) + QStringLiteral("Failed to find image to delete with name ") + name);
            else
                banner.remove();
        }
        beginStep();
        // The header page comes on top of the port pages, which is why the port pages are numbered
        // from 2. Their numbers go to J70, J155 and so on, all above the cleared range.
        const int32_t pageCount = 1 + pages;
        writeCell(sheet, QStringLiteral("J1"), QStringLiteral("Pg 1 of %1").arg(pageCount));
        for (int32_t k = 0; k < pages; ++k)
            writeCell(sheet, QStringLiteral("J%1").arg(70 + 85 * k), QStringLiteral("Pg %1 of %2").arg(k + 2).arg(pageCount));

        // Saving goes to outputPath, and no result is looked at here; the reopening below decides
        // what is returned.
        workbook.saveAs(outputPath);
        workbook.close();
        excel.quit();
    }
    // Only a file that opens again as a workbook counts as written.
    Excelifier check(outputPath, nullptr);
    const bool reopened = !check.getWorkbook().isNull() && !check.getWorkbook().getActiveWorksheet().isNull();
    if (!reopened)
        log(QLatin1String(signature) + QStringLiteral("Failed to save workbook as ") + outputPath);
    check.getWorkbook().close();
    return reopened;
}

} // namespace tarnwick
