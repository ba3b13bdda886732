// Prints figures of the inspection-report plug-in's .xlsx engine: the
// worksheet template opened, ten ports' worth of cells written (values,
// colours, page numbers) and saved, beside python3-openpyxl loading and
// saving the same template in the same run. Then the plug-in's own
// generation of a ten-port worksheet from its shipped template, beside
// openpyxl loading and saving that template.
//
// bench_xlsx [template.xlsx (made by make_fixtures.py)] [rounds (10)]

#include "ExcelWorkbook.h"
#include "Excelifier.h"
#include "plugins/inspection-report/InspectionWorksheet.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace tarnwick;

namespace {

// Joins the column letters and the row number into a cell address: ("G", 96) gives "G96".
QString cellAt(const char* column, int row)
{
    return QLatin1String(column) + QString::number(row);
}

// What the generation writes for one port block at row offset d.
void fillPort(ExcelWorksheet& sheet, int port, int d)
{
    // The rows are those of the first block, so d = 0 fills it and any other d moves the whole
    // pattern down.
    sheet.getCell(cellAt("A", 75 + d)).setValue(QStringLiteral("Port Number %1").arg(port + 1));
    sheet.getCell(cellAt("H", 75 + d)).setValue(QStringLiteral("CCS1_AC"));
    sheet.getCell(cellAt("A", 80 + d)).setValue(QStringLiteral("Passed"));
    sheet.getCell(cellAt("D", 80 + d)).setValue(QStringLiteral("Passed"));
    for (int level = 0; level < 3; ++level)
        for (int j = 0; j < 3; ++j) {
            // Three levels of three tests, each test two rows below the last: level 2, j 2 gives
            // 90 + 12 + 4 = 106, the lowest row a block writes before d is added.
            const int row = 90 + 6 * level + 2 * j + d;
            // Values go in as ready-made text, units and signs included; level 1, j 2 gives
            // "00:11:02".
            sheet.getCell(cellAt("C", row)).setValue(QStringLiteral("00:%1:0%2").arg(10 + level).arg(j));
            sheet.getCell(cellAt("D", row)).setValue(QStringLiteral("%1 kWh").arg(1.234 + j));
            sheet.getCell(cellAt("E", row)).setValue(QStringLiteral("%1 kWh").arg(1.236 + j));
            sheet.getCell(cellAt("F", row)).setValue(QStringLiteral("%1%").arg(0.16 + 0.01 * j));
            sheet.getCell(cellAt("H", row)).setValue(QStringLiteral("$%1").arg(0.25 + j));
            sheet.getCell(cellAt("I", row)).setValue(QStringLiteral("$%1").arg(0.26 + j));
            sheet.getCell(cellAt("J", row)).setValue(QStringLiteral("$0.01"));
        }
    // Column G is written only here: the first row of each level, and row 80. The value, font
    // colour and fill go through one cell object, so these cells also exercise the styling path.
    for (int row : {90, 96, 102, 80}) {
        ExcelCell cell = sheet.getCell(cellAt("G", row + d));
        cell.setValue(QStringLiteral("0.02%"));
        cell.setFontColor(QStringLiteral("#9C0006"));
        cell.fillCell(QStringLiteral("#FFC7CE"));
    }
}

// Returns the milliseconds of one full round, from opening the template to the deferred deletes
// after quit.
double generate(const QString& templateFile, const QString& output)
{
    QElapsedTimer timer;
    timer.start();
    {
        // The inner scope destroys the sheet, book and application objects before the posted
        // deletes are run below.
        Excelifier excel(templateFile, nullptr);
        ExcelWorkbook book = excel.getWorkbook();
        ExcelWorksheet sheet = book.getActiveWorksheet();
        sheet.getCell(QStringLiteral("C11")).setValue(QStringLiteral("1 Main St, Ottawa ON K1A 0A1"));
        sheet.getCell(QStringLiteral("C22")).setValue(QStringLiteral("Maker"));
        sheet.getCell(QStringLiteral("C25")).setValue(QStringLiteral("Model"));
        sheet.getCell(QStringLiteral("C28")).setValue(QStringLiteral("SN-0001"));
        // Two ports share a page of 85 rows, the second 41 rows below the first: q = 3 gives 85 +
        // 41 = 126, and q = 9 gives 340 + 41 = 381, so the last port ends at row 106 + 381 = 487.
        for (int q = 0; q < 10; ++q)
            fillPort(sheet, q, (q / 2) * 85 + (q % 2) * 41);
        // Clears the 85 rows after the five port pages (70 + 85 * 5 = 495). The range must start
        // below row 487, or it would wipe cells of the last port.
        sheet.getRange(QStringLiteral("A495"), QStringLiteral("J579")).clear();
        // The first page carries its number in J1; the five port pages follow from J70 to J410 as
        // pages 2 to 6.
        sheet.getCell(QStringLiteral("J1")).setValue(QStringLiteral("Pg 1 of 6"));
        for (int k = 0; k < 5; ++k)
            sheet.getCell(cellAt("J", 70 + 85 * k)).setValue(QStringLiteral("Pg %1 of 6").arg(k + 2));
        book.saveAs(output);
        book.close();
        excel.quit();
    }
    // No event loop runs here, so objects released with deleteLater would pile up over the rounds.
    // The timer is read afterwards, so their deletion counts as part of the round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return timer.nsecsElapsed() / 1e6;
}

// Three tests of each kind on every one of ten ports.
QVector<InspectionWorksheet::PortBlock> tenPorts()
{
    QVector<InspectionWorksheet::PortBlock> ports;
    for (int p = 0; p < InspectionWorksheet::maxPorts; ++p) {
        InspectionWorksheet::PortBlock block;
        block.portNumber = p + 1;
        block.portType = QStringLiteral("CCS1_DC");
        // One result per j goes into all five lists, which makes 15 results for each port. The
        // readings differ by fixed amounts (1234.5 against 1236.0 for j = 0), and energyErr is set
        // on its own, not computed from them.
        for (int j = 0; j < 3; ++j) {
            EvseTestResult r;
            r.passed = true;
            r.seconds = 600 + j;
            r.measuredEnergy = 1234.5 + j;
            r.evseEnergyReading = 1236.0 + j;
            r.computedSalesAmount = 0.25 + j;
            r.evseSalesAmount = 0.26 + j;
            r.energyErr = 0.1 * j;
            block.gfci << r;
            block.nl << r;
            block.fl << r;
            block.sl << r;
            block.ll << r;
        }
        ports << block;
    }
    return ports;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values: of 10 rounds, the sixth smallest. The Python script picks its median by the
// same index.
double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QString templateFile = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    // Text that is not a number reads as 0 and is raised to 1. At least one round must run,
    // because the minimum is later read from the list without a check for empty.
    const int rounds = argc > 2 ? qMax(1, atoi(argv[2])) : 10;
    if (templateFile.isEmpty()) {
        // The macros must expand to string literals for QStringLiteral. A script that cannot start
        // or crashes gives a negative result, so the test against 0 catches that too.
        if (QProcess::execute(QStringLiteral(BENCH_PYTHON), {QStringLiteral(BENCH_FIXTURE_SCRIPT), dir.path()}) != 0) {
            std::fprintf(stderr, "cannot make the template (python3-openpyxl)\n");
            return 1;
        }
        templateFile = dir.filePath(QStringLiteral("template.xlsx"));
    }

    QVector<double> engine;
    for (int i = 0; i < rounds; ++i)
        engine << generate(templateFile, dir.filePath(QStringLiteral("out%1.xlsx").arg(i)));
    std::printf("engine: open + ten ports + save   median %8.2f ms  (min %.2f, %d rounds)\n", median(engine),
                *std::min_element(engine.begin(), engine.end()), rounds);

    // The script takes its own times around load and save, so starting Python and importing
    // openpyxl are not counted. It prints the median and the minimum, in milliseconds, on one
    // line.
    const auto openpyxl = [&](const QString& file) {
        const QString script = QStringLiteral(
            "import sys, time, openpyxl\n"
            "times = []\n"
            "for i in range(int(sys.argv[2])):\n"
            "    t = time.perf_counter()\n"
            "    wb = openpyxl.load_workbook(sys.argv[1])\n"
            "    wb.save(sys.argv[3])\n"
            "    times.append((time.perf_counter() - t) * 1000)\n"
            "times.sort()\n"
            "print('%.2f %.2f' % (times[len(times) // 2], times[0]))\n");
        QProcess python;
        // With -c, sys.argv[1] is the workbook, [2] the rounds and [3] the output, which every
        // round overwrites.
        python.start(QStringLiteral(BENCH_PYTHON), {QStringLiteral("-c"), script, file, QString::number(rounds),
                                                    dir.filePath(QStringLiteral("openpyxl.xlsx"))});
        // The limit of 300,000 ms covers all rounds together. A failure here only loses the
        // comparison; the benchmark goes on.
        if (python.waitForFinished(300000) && python.exitCode() == 0) {
            const QStringList figures = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char(' '));
            std::printf("openpyxl: load + save             median %8.2f ms  (min %.2f, %d rounds)\n",
                        figures.value(0).toDouble(), figures.value(1).toDouble(), rounds);
        } else {
            std::printf("openpyxl: not available\n");
        }
    };
    openpyxl(templateFile);

    // A copy, as the plug-in works on one.
    const QString shipped = dir.filePath(QStringLiteral("shipped.xlsx"));
    if (!QFile::copy(QStringLiteral(BENCH_SHIPPED_TEMPLATE), shipped)) {
        std::printf("cannot copy the shipped template\n");
        return 1;
    }
    EvseCharger charger;
    charger.chargerSerial = QStringLiteral("SN-0001");
    charger.chargerModel = QStringLiteral("Model");
    charger.chargerManufacturer = QStringLiteral("Maker");
    const QVector<InspectionWorksheet::PortBlock> ports = tenPorts();
    QVector<double> generation;
    bool written = true;
    // Stops at the first failed write. That round's time is in the list too, but the figures are
    // printed only if all rounds succeeded.
    for (int i = 0; i < rounds && written; ++i) {
        // The callback ignores its text, and the object is built before the timer starts, so only
        // write() is measured.
        InspectionWorksheet worksheet([](const QString&) {});
        QElapsedTimer timer;
        timer.start();
        written = worksheet.write(shipped, dir.filePath(QStringLiteral("gen%1.xlsx").arg(i)), charger, ports);
        generation << timer.nsecsElapsed() / 1e6;
        // Runs after the time is taken, so unlike in generate() these deletions are not part of
        // the figure.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (!written) {
        std::printf("generation failed\n");
        return 1;
    }
    std::printf("plug-in: ten-port worksheet       median %8.2f ms  (min %.2f, %d rounds)\n", median(generation),
                *std::min_element(generation.begin(), generation.end()), rounds);
    openpyxl(shipped);
    return 0;
}
