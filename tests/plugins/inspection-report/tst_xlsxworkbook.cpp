/*
 * Opens copies of a template workbook, edits cells, ranges and shapes through Excelifier and the
 * handles it gives out, and checks what was saved. Many results are checked twice: on the live
 * handles, and in the saved file by a short Python script whose printed text is compared. init()
 * copies the template again for each test and each data row, while the temporary folder is shared
 * by the whole run. Closing matters: a changed workbook left open is written back to its file when
 * its Excelifier goes away, and a closed one is not.
 */
#include "ExcelWorkbook.h"
#include "Excelifier.h"
#include "XlsxTestFiles.h"

#include "support/LogCapture.h"
#include "support/TestMain.h"

using namespace tarnwick;

// The engine end to end on the template fixture: what it writes is read back
// by its own reader and by openpyxl.
class TestXlsxWorkbook : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot of this name before each test function and each data row; it is not a
    // test itself.
    void init();
    void untouchedPartsStayByteForByte();
    void setValueConverts_data();
    void setValueConverts();
    void formatEditsCloneTheCellFormat();
    void clearRemovesValuesFormatsAndMerges();
    void bordersOfARange();
    void merges();
    void shapesRemovedByName();
    void unsavedWorkbookIsSavedAtItsEnd();
    void formulasAndCalculationChain();
    void secondNameAndDeferredRelease();
    void failures();

private:
    // One folder for the whole test object, so files written by one test are still there in the
    // next. Output names therefore have to differ, or saving has to replace the old file.
    QTemporaryDir dir;
    QString file;
};

void TestXlsxWorkbook::init()
{
    // A failed check in init() keeps Qt Test from running the test function, so no test starts
    // without its template.
    QVERIFY(dir.isValid());
    file = xlsxtest::copyFixture(dir, QStringLiteral("template.xlsx"));
    QVERIFY(!file.isEmpty());
}

void TestXlsxWorkbook::untouchedPartsStayByteForByte()
{
    const QString out = dir.filePath(QStringLiteral("out.xlsx"));
    {
        Excelifier excel(file, nullptr);
        ExcelWorkbook book = excel.getWorkbook();
        QVERIFY(!book.isNull());
        book.getActiveWorksheet().getCell(QStringLiteral("C11")).setValue(QStringLiteral("12 Main St"));
        book.saveAs(out);
        QVERIFY(book.isSaved());
        book.close();
    }
    XlsxPackage before, after;
    QVERIFY(before.load(file));
    QVERIFY(after.load(out));
    // These parts may differ: the sheet with the edited cell, and the shared strings with the two
    // parts that declare them. They are spared the byte comparison, but one that the template has
    // must still exist.
    const QStringList changed = {QStringLiteral("xl/worksheets/sheet1.xml"), QStringLiteral("[Content_Types].xml"),
                                 QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("xl/sharedStrings.xml")};
    // The loop runs over the parts of the template, so a part that saving adds is no failure, but
    // one that it loses is.
    for (const QString& name : before.partNames()) {
        QVERIFY2(after.contains(name), qPrintable(name));
        if (!changed.contains(name))
            QVERIFY2(after.part(name) == before.part(name), qPrintable(name));
    }
    // Inline strings of the template became shared strings; the new part is declared.
    QVERIFY(after.part(QStringLiteral("[Content_Types].xml")).contains("/xl/sharedStrings.xml"));
    QVERIFY(after.part(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("sharedStrings.xml"));

    XLSX_NEED_OPENPYXL();
    // The value of A75 ends in a blank; with the blank that print() sets between its arguments,
    // two stand before the bar. The formula, the print area and the 74 merged ranges have to
    // survive the rewriting of the sheet part.
    QCOMPARE(xlsxtest::python(QStringLiteral(
                 "import sys, openpyxl\n"
                 "ws = openpyxl.load_workbook(sys.argv[1])['MAIN']\n"
                 "print(ws['C11'].value, '|', ws['A75'].value, '|', ws['B40'].value, '|', ws.print_area, '|', len(ws.merged_cells.ranges))"),
             out),
             QStringLiteral("12 Main St | Port Number 1  | =A40*2 | ['$A$1:$J$494'] | 74"));
}

void TestXlsxWorkbook::setValueConverts_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("text");
    // What getValue() returns as text, both right after setValue() and after the file is opened
    // again.
    QTest::addColumn<QString>("ownValue");
    QTest::addColumn<QString>("openpyxl");   // repr of the value, then the number format
    // 5 / 100 = 0.05. A percent text without decimals gets the format 0%, and one with decimals
    // gets 0.00%, even for the three digits of -0.125%.
    QTest::newRow("whole percent") << "D90" << "5%" << "0.05" << "0.05 0%";
    QTest::newRow("percent with decimals") << "D90" << "-0.125%" << "-0.00125" << "-0.00125 0.00%";
    QTest::newRow("currency") << "H90" << "$1.5" << "1.5" << "1.5 \"$\"#,##0.00";
    QTest::newRow("whole currency") << "H90" << "$3" << "3" << "3 \"$\"#,##0";
    // A duration becomes a fraction of a day: 1 h 1 min 1 s is 3661 s, and 3661 / 86400 =
    // 0.04237268518518519.
    QTest::newRow("duration") << "C90" << "01:01:01" << "0.04237268518518519" << "datetime.time(1, 1, 1) h:mm:ss";
    QTest::newRow("energy stays text") << "D90" << "0.123 kWh" << "0.123 kWh" << "'0.123 kWh' General";
    // As a number this would lose its leading zeros. Plain digits stay text, as 12.5 does in the
    // next row.
    QTest::newRow("serial stays text") << "C28" << "000123" << "000123" << "'000123' General";
    QTest::newRow("plain number stays text") << "C28" << "12.5" << "12.5" << "'12.5' General";
    // A leading equals sign makes no formula here: setValue() stores the text, and setFormula() is
    // the call that enters a formula.
    QTest::newRow("formula text stays text") << "C28" << "=1+1" << "=1+1" << "'=1+1' General";
    QTest::newRow("not a percent") << "F90" << "inf%" << "inf%" << "'inf%' General";
    // 24:00:00 would be 86400 / 86400 = 1, a whole day, while a time of day stays below 1.
    QTest::newRow("not a time of day") << "C90" << "24:00:00" << "24:00:00" << "'24:00:00' General";
    // An empty text leaves the cell without a value: openpyxl reads None, not an empty string.
    QTest::newRow("empty") << "C90" << "" << "" << "None General";
    // A cell with a number format of its own keeps it.
    QTest::newRow("own format kept") << "C40" << "7%" << "0.07" << "0.07 0.0%";
}

void TestXlsxWorkbook::setValueConverts()
{
    QFETCH(QString, cell);
    QFETCH(QString, text);
    QFETCH(QString, ownValue);
    QFETCH(QString, openpyxl);
    // Each data row writes this same file, so saveAs() has to replace the one from the row before.
    const QString out = dir.filePath(QStringLiteral("values.xlsx"));
    {
        Excelifier excel(file, nullptr);
        ExcelWorkbook book = excel.getWorkbook();
        ExcelWorksheet sheet = book.getActiveWorksheet();
        sheet.getCell(cell).setValue(text);
        // Read before saving, so a wrong conversion shows up apart from a fault in writing or
        // reading the file.
        QCOMPARE(sheet.getCell(cell).getValue(), ownValue);
        book.saveAs(out);
        book.close();
    }
    {
        Excelifier again(out, nullptr);
        ExcelWorkbook book = again.getWorkbook();
        QCOMPARE(book.getActiveWorksheet().getCell(cell).getValue(), ownValue);
        book.close();
    }
    XLSX_NEED_OPENPYXL();
    // %1 takes the cell address. repr() puts quotes around a text, which tells the text '12.5'
    // from the number 12.5.
    QCOMPARE(xlsxtest::python(QStringLiteral("import sys, openpyxl\n"
                                             "c = openpyxl.load_workbook(sys.argv[1])['MAIN']['%1']\n"
                                             "print(repr(c.value), c.number_format)")
                                  .arg(cell),
                              out),
             openpyxl);
}

// In an xlsx file cells point to shared format records. An edit to the record itself would change
// each cell that uses it, so the setters have to give the edited cell a record of its own.
void TestXlsxWorkbook::formatEditsCloneTheCellFormat()
{
    const QString out = dir.filePath(QStringLiteral("colours.xlsx"));
    {
        Excelifier excel(file, nullptr);
        ExcelWorkbook book = excel.getWorkbook();
        ExcelWorksheet sheet = book.getActiveWorksheet();
        // G90 and G96 share the template's centred format; only G90 changes.
        sheet.getCell(QStringLiteral("G90")).setValue(QStringLiteral("0.0051%")).setFontColor(QStringLiteral("#9C0006")).fillCell(QStringLiteral("#FFC7CE"));
        // Another pair of colours on the second cell shows whether the two still share a format.
        // 0.005% is stored as 0.005 / 100 = 5e-05, against 5.1e-05 in G90.
        sheet.getCell(QStringLiteral("G96")).setValue(QStringLiteral("0.005%")).setFontColor(QStringLiteral("#006100")).fillCell(QStringLiteral("#C6EFCE"));
        ExcelCell a75 = sheet.getCell(QStringLiteral("A75"));
        // Each setter returns the cell, so the edits add up: the last one must keep what the four
        // before it set.
        a75.setBold(false).setItalic(true).setUnderline(true).setFontSize(14).setFont(QStringLiteral("Carlito"));
        QVERIFY(!a75.isBold());
        QVERIFY(a75.isItalic());
        QVERIFY(a75.isUnderlined());
        QCOMPARE(a75.getFontSize(), 14);
        QCOMPARE(a75.getFont(), QStringLiteral("Carlito"));
        // false leaves out the diagonals; openpyxl then reports None for them.
        sheet.getCell(QStringLiteral("B2")).setAllBordersThin(xlContinuous, false).hAlignRight().vAlignTop();
        book.saveAs(out);
        book.close();
    }
    XLSX_NEED_OPENPYXL();
    // G102 is not edited and must come back without a fill. A colour given as #9C0006 is stored as
    // FF9C0006, with full opacity in front.
    QCOMPARE(xlsxtest::python(QStringLiteral(
                 "import sys, openpyxl\n"
                 "ws = openpyxl.load_workbook(sys.argv[1])['MAIN']\n"
                 "def d(c): return '%s %s %s %s %s' % (c.value, c.font.color.rgb if c.font.color else None, c.fill.fill_type, c.fill.fgColor.rgb, c.alignment.horizontal)\n"
                 "print(d(ws['G90'])); print(d(ws['G96'])); print(ws['G102'].fill.fill_type)\n"
                 "a = ws['A75'].font; print(a.b, a.i, a.u, a.sz, a.name, ws['A81'].font.b)\n"
                 "b = ws['B2']; print(b.border.left.style, b.border.top.style, b.border.diagonal.style if b.border.diagonal else None, b.alignment.horizontal, b.alignment.vertical)"),
                              out),
             QStringLiteral("5.1e-05 FF9C0006 solid FFFFC7CE center\n"
                            "5e-05 FF006100 solid FFC6EFCE center\n"
                            "None\n"
                            "False True single 14.0 Carlito False\n"
                            "thin thin None right top"));
}

void TestXlsxWorkbook::clearRemovesValuesFormatsAndMerges()
{
    const QString out = dir.filePath(QStringLiteral("cleared.xlsx"));
    {
        Excelifier excel(file, nullptr);
        ExcelWorkbook book = excel.getWorkbook();
        ExcelWorksheet sheet = book.getActiveWorksheet();
        // The block runs past the print area, which ends in row 494, down to row 579. Clearing
        // cells must not shorten the print area.
        ExcelRange pages = sheet.getRange(QStringLiteral("A240"), QStringLiteral("J579"));
        QCOMPARE(pages.getAddress(), QStringLiteral("A240:J579"));
        pages.clear();
        QVERIFY(sheet.getCell(QStringLiteral("A245")).getValue().isEmpty());
        // J155 lies above the block and keeps its text.
        QCOMPARE(sheet.getCell(QStringLiteral("J155")).getValue(), QStringLiteral("Pg 3 of 6"));
        // Contents only: the format stays.
        sheet.getRange(QStringLiteral("C86"), QStringLiteral("J86")).clearContents();
        book.saveAs(out);
        book.close();
    }
    XLSX_NEED_OPENPYXL();
    // low counts merges whose last row is 240 or more, so one that only reaches into the cleared
    // block would count too. A245 comes back without a bold font after clear(), while C86 has no
    // value after clearContents() but is still bold.
    QCOMPARE(xlsxtest::python(QStringLiteral(
                 "import sys, openpyxl\n"
                 "ws = openpyxl.load_workbook(sys.argv[1])['MAIN']\n"
                 "vals = [c.value for row in ws.iter_rows(min_row=240, max_row=579) for c in row if c.value is not None]\n"
                 "merged = [str(m) for m in ws.merged_cells.ranges]\n"
                 "low = [m for m in ws.merged_cells.ranges if m.max_row >= 240]\n"
                 "print(len(vals), len(low), 'G90:G95' in merged, 'G175:G180' in merged, ws['J155'].value, ws['A245'].font.b, ws['C86'].value, ws['C86'].font.b, ws.print_area)"),
                              out),
             QStringLiteral("0 0 True True Pg 3 of 6 False None True ['$A$1:$J$494']"));
}

void TestXlsxWorkbook::bordersOfARange()
{
    const QString out = dir.filePath(QStringLiteral("borders.xlsx"));
    {
        Excelifier excel(file, nullptr);
        ExcelWorkbook book = excel.getWorkbook();
        ExcelWorksheet sheet = book.getActiveWorksheet();
        // Edges go to the outer cells, the inside borders between cells, diagonals to all.
        sheet.getRange(QStringLiteral("B2"), QStringLiteral("C3")).setAllBordersThick(xlContinuous);
        // Set and then cleared again, so E2 has to report no border at all.
        sheet.getRange(QStringLiteral("E2"), QStringLiteral("F3")).setAllBordersThin(xlDash).clearBorders();
        // Asking for a thin double line gives the style double on both cells of the range.
        sheet.getRange(QStringLiteral("H2"), QStringLiteral("I2")).setBottomBorderThin(xlDouble);
        ExcelCell one = sheet.getCell(QStringLiteral("K2"));
        // The order matters: the thick top replaces the thin one set just before, and the other
        // sides stay thin.
        one.setAllBordersThin(xlContinuous, true).setTopBorderThick(xlContinuous);
        book.saveAs(out);
        book.close();
        // A whole sheet is not written cell by cell.
        LogCapture log;
        Excelifier other(file, nullptr);
        ExcelWorksheet all = other.getWorkbook().getActiveWorksheet();
        // This range covers the whole sheet. setBold() on it is refused with a log line, so the
        // log capture has to start before the call.
        ExcelRange everything(all.getWorkSheetContentRange(all.automationObject()));
        everything.setBold(true);
        QVERIFY(log.contains(QStringLiteral("block too large")));
        other.getWorkbook().close();
    }
    XLSX_NEED_OPENPYXL();
    // For each cell the script prints the left, right, top, bottom and diagonal styles, then 1 or
    // 0 for the rising and the falling diagonal.
    QCOMPARE(xlsxtest::python(QStringLiteral(
                 "import sys, openpyxl\n"
                 "ws = openpyxl.load_workbook(sys.argv[1])['MAIN']\n"
                 "def b(a):\n"
                 "    x = ws[a].border\n"
                 "    return '%s:%s,%s,%s,%s,%s,%s%s' % (a, x.left.style, x.right.style, x.top.style, x.bottom.style,\n"
                 "        x.diagonal.style if x.diagonal else None, int(bool(x.diagonalUp)), int(bool(x.diagonalDown)))\n"
                 "print(' '.join(b(a) for a in ('B2', 'C3', 'E2', 'H2', 'I2', 'K2')))"),
                              out),
             QStringLiteral("B2:thick,thick,thick,thick,thick,11 C3:thick,thick,thick,thick,thick,11 "
                            "E2:None,None,None,None,None,00 H2:None,None,None,double,None,00 "
                            "I2:None,None,None,double,None,00 K2:thin,thin,thick,thin,thin,11"));
}

void TestXlsxWorkbook::merges()
{
    const QString out = dir.filePath(QStringLiteral("merged.xlsx"));
    {
        Excelifier excel(file, nullptr);
        ExcelWorkbook book = excel.getWorkbook();
        ExcelWorksheet sheet = book.getActiveWorksheet();
        // G91 lies inside the block G90:G95. A single cell of a merge counts as merged, and
        // getMergeArea() leads from it to the whole block; for an unmerged range it returns a null
        // range.
        ExcelRange inBlock = sheet.getRange(QStringLiteral("G91"), QStringLiteral("G91"));
        QVERIFY(inBlock.isMerged());
        QCOMPARE(inBlock.getMergeArea().getAddress(), QStringLiteral("G90:G95"));
        ExcelRange plain = sheet.getRange(QStringLiteral("B5"), QStringLiteral("C6"));
        QVERIFY(!plain.isMerged());
        QVERIFY(plain.getMergeArea().isNull());

        // Only the top-left value survives a merge; DisplayAlerts ends as it was.
        sheet.getCell(QStringLiteral("B5")).setValue(QStringLiteral("kept"));
        sheet.getCell(QStringLiteral("C6")).setValue(QStringLiteral("dropped"));
        plain.mergeAndCenter();
        QVERIFY(plain.isMerged());
        // mergeAndCenter() centres horizontally, which the script below confirms as center; the
        // vertical alignment holds another value.
        QCOMPARE(plain.automationObject()->read(QStringLiteral("HorizontalAlignment")).toInt(), -4108);
        QCOMPARE(plain.automationObject()->read(QStringLiteral("VerticalAlignment")).toInt(), -4107);
        XlObject* app = plain.getApplication();
        QCOMPARE(app->read(QStringLiteral("DisplayAlerts")).toBool(), true);
        // The value of C6 is gone as soon as the merge is made, not only in the saved file.
        QCOMPARE(sheet.getCell(QStringLiteral("C6")).getValue(), QString());

        ExcelRange rows = sheet.getRange(QStringLiteral("B8"), QStringLiteral("D9"));
        // Merges row by row: B8:D9 becomes B8:D8 and B9:D9, not one block.
        rows.mergeAcross();
        // unMerge() reports success as a bool; the script then checks that C22:E23 is not among
        // the merges of the saved file.
        QVERIFY(sheet.getRange(QStringLiteral("C22"), QStringLiteral("E23")).unMerge());
        book.saveAs(out);
        book.close();
    }
    XLSX_NEED_OPENPYXL();
    QCOMPARE(xlsxtest::python(QStringLiteral(
                 "import sys, openpyxl\n"
                 "ws = openpyxl.load_workbook(sys.argv[1])['MAIN']\n"
                 "m = set(str(r) for r in ws.merged_cells.ranges)\n"
                 "a = ws['B5'].alignment\n"
                 "print('B5:C6' in m, 'B8:D8' in m, 'B9:D9' in m, 'C22:E23' in m, ws['B5'].value, a.horizontal)"),
                              out),
             QStringLiteral("True True True False kept center"));
}

void TestXlsxWorkbook::shapesRemovedByName()
{
    const QString out = dir.filePath(QStringLiteral("shapes.xlsx"));
    {
        Excelifier excel(file, nullptr);
        ExcelWorkbook book = excel.getWorkbook();
        ExcelWorksheet sheet = book.getActiveWorksheet();
        // The list holds other shapes as well as pictures, such as "Note 1", and its order is
        // compared too.
        QCOMPARE(sheet.getPictureNames(false),
                 QStringList({"image0.jpeg", "image1.jpeg", "image2.jpeg", "image3.jpeg", "image4.jpeg", "image5.jpeg", "Note 1", "Wrapped 1"}));
        for (const char* name : {"image3.jpeg", "image5.jpeg", "Note 1"}) {
            // getImage() also finds shapes that are not listed under a picture file name: "Note 1"
            // is fetched and removed in the same way.
            ExcelShape shape = sheet.getImage(QLatin1String(name), false);
            QVERIFY(!shape.isNull());
            shape.remove();
        }
        // A removed shape is gone from lookups at once, before saving; a name that is not found
        // gives a null shape.
        QVERIFY(sheet.getImage(QStringLiteral("image3.jpeg"), false).isNull());
        // Names are matched by exact letters: image1.jpeg is still on the sheet, but is not found
        // in capitals.
        QVERIFY(sheet.getImage(QStringLiteral("IMAGE1.JPEG"), false).isNull());
        book.saveAs(out);
        book.close();
    }
    {
        Excelifier again(out, nullptr);
        ExcelWorkbook book = again.getWorkbook();
        QCOMPARE(book.getActiveWorksheet().getPictureNames(true),
                 QStringList({"image0.jpeg", "image1.jpeg", "image2.jpeg", "image4.jpeg", "Wrapped 1"}));
        // close() drops this removal: the file keeps "Wrapped 1", which the script below still
        // finds.
        book.getActiveWorksheet().getImage(QStringLiteral("Wrapped 1"), false).remove();
        QCOMPARE(book.getActiveWorksheet().getPictureNames(true).size(), 4);
        book.close();
    }
    XLSX_NEED_OPENPYXL();
    // The drawing stays a valid part that openpyxl reads (pictures need Pillow, so the names are read directly).
    QCOMPARE(xlsxtest::python(QStringLiteral(
                 "import sys, re, zipfile, openpyxl\n"
                 "openpyxl.load_workbook(sys.argv[1])\n"
                 "x = zipfile.ZipFile(sys.argv[1]).read('xl/drawings/drawing1.xml').decode()\n"
                 "print(' '.join(re.findall(r'name=\"([^\"]+)\"', x)))"),
                              out),
             QStringLiteral("image0.jpeg image1.jpeg image2.jpeg image4.jpeg Wrapped 1"));
}

void TestXlsxWorkbook::unsavedWorkbookIsSavedAtItsEnd()
{
    {
        Excelifier excel(file, nullptr);
        ExcelWorkbook book = excel.getWorkbook();
        book.getActiveWorksheet().getCell(QStringLiteral("C22")).setValue(QStringLiteral("Maker"));
        // Neither save() nor close() follows, so the end of this block has to write "Maker" to the
        // file.
        QVERIFY(!book.isSaved());
    }
    {
        // Closed without saving: nothing of this reaches the file.
        Excelifier excel(file, nullptr);
        ExcelWorkbook book = excel.getWorkbook();
        QCOMPARE(book.getActiveWorksheet().getCell(QStringLiteral("C22")).getValue(), QStringLiteral("Maker"));
        book.getActiveWorksheet().getCell(QStringLiteral("C22")).setValue(QStringLiteral("Other"));
        book.close();
    }
    Excelifier excel(file, nullptr);
    ExcelWorkbook book = excel.getWorkbook();
    QCOMPARE(book.getActiveWorksheet().getCell(QStringLiteral("C22")).getValue(), QStringLiteral("Maker"));
    book.close();
}

void TestXlsxWorkbook::formulasAndCalculationChain()
{
    const QString source = xlsxtest::copyFixture(dir, QStringLiteral("formulas.xlsx"));
    const QString out = dir.filePath(QStringLiteral("formulas-out.xlsx"));
    {
        Excelifier excel(source, nullptr);
        ExcelWorkbook book = excel.getWorkbook();
        ExcelWorksheet sheet = book.getActiveWorksheet();
        QCOMPARE(sheet.getCell(QStringLiteral("B2")).getFormula(), QStringLiteral("=A2*2"));
        QCOMPARE(sheet.getCell(QStringLiteral("B3")).getValue(), QStringLiteral("4"));
        // The master of the shared formula is overwritten.
        sheet.getCell(QStringLiteral("B2")).setValue(QStringLiteral("n/a"));
        sheet.getCell(QStringLiteral("C2")).setFormula(QStringLiteral("=A2+A3"));
        QCOMPARE(sheet.getCell(QStringLiteral("C2")).getFormula(), QStringLiteral("=A2+A3"));
        book.saveAs(out);
        book.close();
    }
    XlsxPackage written;
    QVERIFY(written.load(out));
    // The calculation chain lists formula cells. It has to go together with its relationship and
    // its content type entry, since a leftover entry would point to a part that is not in the
    // package.
    QVERIFY(!written.contains(QStringLiteral("xl/calcChain.xml")));
    QVERIFY(!written.part(QStringLiteral("xl/_rels/workbook.xml.rels")).contains("calcChain"));
    QVERIFY(!written.part(QStringLiteral("[Content_Types].xml")).contains("calcChain"));
    QVERIFY(!written.part(QStringLiteral("xl/worksheets/sheet1.xml")).contains("t=\"shared\""));

    XLSX_NEED_OPENPYXL();
    // openpyxl returns formulas rather than results by default, so the 4 and 6 of B3 and B4 are
    // plain values: with the master in B2 gone, they keep their last results. C2 still holds its
    // formula.
    QCOMPARE(xlsxtest::python(QStringLiteral("import sys, openpyxl\n"
                                             "ws = openpyxl.load_workbook(sys.argv[1])['First']\n"
                                             "print(ws['B2'].value, ws['B3'].value, ws['B4'].value, ws['C2'].value)"),
                              out),
             QStringLiteral("n/a 4 6 =A2+A3"));
}

void TestXlsxWorkbook::secondNameAndDeferredRelease()
{
    const QString second = dir.filePath(QStringLiteral("second.xlsx"));
    // On the heap, because deleteLater() below deletes it. The second file has to exist as soon as
    // the constructor returns, before save() is called.
    auto* excel = new Excelifier(file, second, nullptr);
    QVERIFY(QFileInfo::exists(second));
    ExcelWorkbook kept = excel->getWorkbook();
    {
        ExcelWorkbook book = excel->getWorkbook();
        book.getActiveWorksheet().getCell(QStringLiteral("C25")).setValue(QStringLiteral("Model"));
        // From now on the workbook is the second file: saving leaves the first as it was.
        book.save();
        book.close();
        excel->quit();
    }
    excel->deleteLater();
    // No event loop is running here, so the deferred delete has to be sent by hand; nullptr stands
    // for all receivers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The workbook object was released twice and deleted once; a copy kept past it sees nothing.
    QVERIFY(kept.isNull());

    Excelifier first(file, nullptr);
    // Repeated getWorkbook() calls lead to the same workbook, so the close() on the next line ends
    // the one read here.
    QCOMPARE(first.getWorkbook().getActiveWorksheet().getCell(QStringLiteral("C25")).getValue(), QString());
    first.getWorkbook().close();
    Excelifier again(second, nullptr);
    QCOMPARE(again.getWorkbook().getActiveWorksheet().getCell(QStringLiteral("C25")).getValue(), QStringLiteral("Model"));
    again.getWorkbook().close();
}

void TestXlsxWorkbook::failures()
{
    // Starts before the first failing call, so that its message is captured.
    LogCapture log;
    const QString missing = dir.filePath(QStringLiteral("missing.xlsx"));
    {
        Excelifier excel(missing, nullptr);
        QVERIFY(excel.getWorkbook().isNull());
    }
    // The message is compared letter by letter, with two blanks before the quoted name; a change
    // to the log text has to be made here too.
    QVERIFY(log.contains(QStringLiteral("Excelifier::Excelifier(const QString&, QObject*): Failed to open workbook with filename  \"%1\"").arg(missing)));

    // Not a workbook: a zip without one, and a text file.
    QFile text(dir.filePath(QStringLiteral("text.xlsx")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a zip");
    text.close();
    // The temporary Excelifier lives to the end of the statement, so its workbook is tested while
    // it still exists.
    QVERIFY(Excelifier(text.fileName(), nullptr).getWorkbook().isNull());

    // A save that cannot be written leaves the workbook unsaved and the target untouched.
    Excelifier excel(file, nullptr);
    ExcelWorkbook book = excel.getWorkbook();
    book.getActiveWorksheet().getCell(QStringLiteral("C22")).setValue(QStringLiteral("x"));
    // These folders do not exist, and saveAs() does not create them.
    book.saveAs(dir.filePath(QStringLiteral("no/such/folder/out.xlsx")));
    QVERIFY(!book.isSaved());
    QVERIFY(log.contains(QStringLiteral("SaveAs(QString, int): cannot write")));

    ExcelWorksheet sheet = book.getActiveWorksheet();
    // An unknown sheet name gives a null handle and a log line, and the workbook can still be used
    // afterwards.
    QVERIFY(book.setActiveWorksheet(QStringLiteral("Nope")).isNull());
    QVERIFY(log.contains(QStringLiteral("ExcelWorksheet ExcelWorkbook::setActiveWorksheet(const QString&): Failed to reference worksheet with name  \"Nope\"")));
    QVERIFY(book.getWorksheet(QStringLiteral("Nope")).isNull());
    // "Q" is a column without a row and so no cell address; one bad corner makes the whole range
    // null.
    QVERIFY(sheet.getRange(QStringLiteral("A1"), QStringLiteral("Q")).isNull());
    QVERIFY(log.contains(QStringLiteral("Failed to reference address1 and/or address2")));
    // Drops the "x" set in C22, which would otherwise be written to the file when the Excelifier
    // ends.
    book.close();
}

KELM_TEST_GUILESS_MAIN(TestXlsxWorkbook)
#include "tst_xlsxworkbook.moc"
