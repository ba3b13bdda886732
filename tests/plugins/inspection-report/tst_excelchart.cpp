/*
 * Builds line charts from worksheet ranges and checks them twice: first through the live objects,
 * then with a Python script that reads the saved workbook. Each test works on a fixture copied
 * into its own temporary folder. The Excelifier sits in an inner scope, so the book is saved and
 * closed and its objects are gone before Python opens the output. Refused settings are recognised
 * by their log lines.
 */
#include "ExcelLineChart.h"
#include "ExcelWorkbook.h"
#include "Excelifier.h"
#include "XlsxTestFiles.h"

#include "support/LogCapture.h"
#include "support/TestMain.h"

using namespace tarnwick;

// Line charts made on a worksheet, written as DrawingML parts and read back
// by openpyxl.
class TestExcelChart : public QObject
{
    Q_OBJECT

private slots:
    void lineChartReadBack();
    void axesAndTitle();
};

namespace {

// Columns A and B with a header row and four numbers each.
void writeData(ExcelWorksheet& sheet)
{
    sheet.getCell(QStringLiteral("A1")).setValue(QStringLiteral("Volts"));
    sheet.getCell(QStringLiteral("B1")).setValue(QStringLiteral("Amps"));
    for (int r = 2; r <= 5; ++r) {
        // Numbers go in as formulas, so row 2 gets =120 and =16 and row 5 gets =123 and =40.
        sheet.getCell(QStringLiteral("A%1").arg(r)).setFormula(QStringLiteral("=%1").arg(118 + r));
        sheet.getCell(QStringLiteral("B%1").arg(r)).setFormula(QStringLiteral("=%1").arg(r * 8));
    }
}

} // namespace

void TestExcelChart::lineChartReadBack()
{
    QTemporaryDir dir;
    const QString file = xlsxtest::copyFixture(dir, QStringLiteral("template.xlsx"));
    const QString out = dir.filePath(QStringLiteral("chart.xlsx"));
    {
        Excelifier excel(file, nullptr);
        ExcelWorkbook book = excel.getWorkbook();
        // One sheet with a drawing already (the banners), one without.
        ExcelWorksheet main = book.getActiveWorksheet();
        // main is fetched before this call because a new worksheet becomes the active one.
        ExcelWorksheet data = book.newWorksheet(QStringLiteral("Data"));
        writeData(data);
        ExcelLineChart chart = data.createLineChart(QStringLiteral("Supply"), data.getCell(QStringLiteral("D2")), 300, 200);
        QVERIFY(!chart.isNull());
        // The top cell of a range names the series and the rest are its values: A1:A5 gives the
        // name Volts from A1 and the values from A2:A5.
        chart.addDataSeriesRange1(data.getRange(QStringLiteral("A1"), QStringLiteral("A5")));
        chart.addDataSeriesRange2(data.getRange(QStringLiteral("B1"), QStringLiteral("B5")));
        QCOMPARE(chart.getDataSeriesNames(), QStringList({"Volts", "Amps"}));
        QVERIFY(chart.hasDataSeries(QStringLiteral("Amps")));
        // The second range went to the secondary axis. That axis exists just because a series uses
        // it.
        QVERIFY(!chart.secondaryYAxis().isNull());

        // This chart stands on one sheet and draws on the other, so its references must name the
        // sheet Data.
        ExcelLineChart onMain = main.createLineChart(QStringLiteral("Second"), main.getCell(QStringLiteral("L2")), 0, 0);
        // A block is split by column, here into one series over A2:A5 and one over B2:B5.
        onMain.addDataSeries(data.getRange(QStringLiteral("A1"), QStringLiteral("B5")));
        // Charts are numbered per sheet, so both sheets have a Chart 1. The name is matched with
        // its case, and a picture's name does not yield a chart.
        QVERIFY(!data.getChart(QStringLiteral("Chart 1")).isNull());
        QVERIFY(main.getPictureNames(false).contains(QStringLiteral("Chart 1")));
        QVERIFY(!main.getChart(QStringLiteral("Chart 1")).isNull());
        QVERIFY(main.getChart(QStringLiteral("chart 1")).isNull());
        QVERIFY(main.getChart(QStringLiteral("image0.jpeg")).isNull());
        book.saveAs(out);
        book.close();
    }
    // The checks on the live objects stand above this line, so they run even where openpyxl is not
    // installed.
    XLSX_NEED_OPENPYXL();
    // Series on the secondary axis belong to a second chart in the same plot, which openpyxl keeps
    // in c._charts[1:]. The script joins both lists, or Amps would be missing from the first
    // output line.
    QCOMPARE(xlsxtest::python(QStringLiteral(
                 "import sys, openpyxl\n"
                 "wb = openpyxl.load_workbook(sys.argv[1])\n"
                 "for name in ('Data', 'MAIN'):\n"
                 "    for c in wb[name]._charts:\n"
                 "        series = list(c.series) + [s for other in c._charts[1:] for s in other.series]\n"
                 "        print(name, c.tagname, ''.join(r.t for p in c.title.tx.rich.p for r in p.r),\n"
                 "              [s.val.numRef.f for s in series], [s.tx.strRef.f for s in series], c.legend is not None)"),
                              out),
             QStringLiteral("Data lineChart Supply [\"'Data'!$A$2:$A$5\", \"'Data'!$B$2:$B$5\"] "
                            "[\"'Data'!$A$1\", \"'Data'!$B$1\"] True\n"
                            "MAIN lineChart Second [\"'Data'!$A$2:$A$5\", \"'Data'!$B$2:$B$5\"] "
                            "[\"'Data'!$A$1\", \"'Data'!$B$1\"] True"));
}

void TestExcelChart::axesAndTitle()
{
    QTemporaryDir dir;
    const QString file = xlsxtest::copyFixture(dir, QStringLiteral("two-sheets.xlsx"));
    const QString out = dir.filePath(QStringLiteral("axes.xlsx"));
    LogCapture log;
    {
        Excelifier excel(file, nullptr);
        ExcelWorkbook book = excel.getWorkbook();
        ExcelWorksheet sheet = book.getActiveWorksheet();
        writeData(sheet);
        ExcelLineChart chart = sheet.createLineChart(QStringLiteral("Axes"), sheet.getCell(QStringLiteral("D2")), 200, 100);
        chart.addDataSeries(sheet.getRange(QStringLiteral("A1"), QStringLiteral("A5")));

        ExcelChartAxis y = chart.yAxis();
        // The larger bound comes first in setScale(), and the major unit first in setUnits(), as
        // the four reads below confirm.
        y.setScale(10, 2).setUnits(5, 1);
        QCOMPARE(y.automationObject()->read(QStringLiteral("MaximumScale")).toDouble(), 10.0);
        QCOMPARE(y.automationObject()->read(QStringLiteral("MinimumScale")).toDouble(), 2.0);
        QCOMPARE(y.automationObject()->read(QStringLiteral("MinorUnit")).toDouble(), 1.0);
        QCOMPARE(y.automationObject()->read(QStringLiteral("MajorUnit")).toDouble(), 5.0);
        // The limits are taken as whole numbers, cut towards zero and not rounded: 2.9 becomes 2
        // and -2.9 becomes -2.
        chart.setYAxisMaximum(2.9);
        chart.setYAxisMinimum(-2.9);
        QCOMPARE(y.automationObject()->read(QStringLiteral("MaximumScale")).toDouble(), 2.0);
        QCOMPARE(y.automationObject()->read(QStringLiteral("MinimumScale")).toDouble(), -2.0);
        QVERIFY(!y.isCategoryAxis());
        QVERIFY(y.isPrimary());

        chart.xAxis().setLogarithmicScale(10);
        QVERIFY(log.contains(QStringLiteral("ExcelChartAxis& ExcelChartAxis::setLogarithmicScale(int): Cannot set Logarithmic scale for x axis")));
        // A base below 2 is logged, yet the axis still turns logarithmic: the saved file shows
        // base 10 for y and none for x.
        y.setLogarithmicScale(1);
        QVERIFY(log.contains(QStringLiteral("Base value  1  should be at least 2")));
        QCOMPARE(y.automationObject()->read(QStringLiteral("ScaleType")).toInt(), -4133);

        // No series on the secondary axis: it does not exist.
        chart.setSecondaryYAxisMaximum(3);
        QVERIFY(log.contains(QStringLiteral("void I_ExcelChart::setAxisScale(XlAxisGroup, XlAxisType, int, bool): Failed to reference axis with")));
        // An unknown series name is logged and the call returns.
        chart.setDataSeriesAxis({QStringLiteral("Nope")}, xlSecondary);
        QVERIFY(log.contains(QStringLiteral("Faield to reference data series with name  \"Nope\"")));

        ExcelChartTitle title = chart.chartTitle();
        QVERIFY(title.isBold());
        // Each setter returns the title, so the calls chain.
        title.setText(QStringLiteral("Renamed")).setBold(false).setItalic(true).setFontSize(14).orientUpward();
        QCOMPARE(chart.getTitle(), QStringLiteral("Renamed"));
        QCOMPARE(title.getFontSize(), 14);
        book.saveAs(out);
        book.close();
    }
    XLSX_NEED_OPENPYXL();
    // DrawingML keeps font sizes in hundredths of a point and angles in 60000ths of a degree, so
    // size 14 reads back as 1400 and upward text, turned by -90 degrees, as -5400000.
    QCOMPARE(xlsxtest::python(QStringLiteral(
                 "import sys, openpyxl\n"
                 "c = openpyxl.load_workbook(sys.argv[1])['First']._charts[0]\n"
                 "s = c.y_axis.scaling\n"
                 "r = c.title.tx.rich\n"
                 "print(s.min, s.max, s.logBase, c.y_axis.majorUnit, c.y_axis.minorUnit, c.x_axis.scaling.logBase,\n"
                 "      r.p[0].r[0].t, r.p[0].r[0].rPr.b, r.p[0].r[0].rPr.i, r.p[0].r[0].rPr.sz, r.bodyPr.rot)"),
                              out),
             QStringLiteral("-2.0 2.0 10.0 5.0 1.0 None Renamed False True 1400.0 -5400000"));
}

KELM_TEST_GUILESS_MAIN(TestExcelChart)
#include "tst_excelchart.moc"
