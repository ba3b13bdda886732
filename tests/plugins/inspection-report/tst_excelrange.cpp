/*
 * Runs ranges, cells and worksheets against a real workbook through one Excelifier, which init()
 * creates and cleanup() closes and deletes around every test function and every data row. Tests
 * reach the sheets through excel->getWorkbook() and mostly compare addresses, since an address
 * shows at once which cells an object covers. Failure comes back as a null object, an empty text
 * or a log line. The last test also saves the book and has Python read the sheets back.
 */
#include "ExcelWorkbook.h"
#include "Excelifier.h"
#include "XlsxTestFiles.h"

#include "support/LogCapture.h"
#include "support/TestMain.h"

using namespace tarnwick;

// Ranges and worksheets on the two-sheet fixture: corners, iteration, Excel's
// End and Find, offsets, clipboard moves and worksheet copies.
class TestExcelRange : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void corners_data();
    void corners();
    void iterateOrder_data();
    void iterateOrder();
    void iterateOneCellRange();
    void endOfBlock_data();
    void endOfBlock();
    void offsetsAndFind();
    void clipboardMoves();
    void worksheetCopies();

private:
    QTemporaryDir dir;
    QString file;
    Excelifier* excel = nullptr;
};

void TestExcelRange::init()
{
    file = xlsxtest::copyFixture(dir, QStringLiteral("two-sheets.xlsx"));
    QVERIFY(!file.isEmpty());
    excel = new Excelifier(file, nullptr);
    QVERIFY(!excel->getWorkbook().isNull());
}

void TestExcelRange::cleanup()
{
    // Closing goes through excel, so it has to come before the delete. QtTest calls cleanup()
    // after a failed test as well, so the workbook does not stay open.
    excel->getWorkbook().close();
    delete excel;
    excel = nullptr;
}

void TestExcelRange::corners_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("topLeft");
    QTest::addColumn<QString>("bottomRight");
    QTest::newRow("block") << "A70" << "J579" << "A70" << "J579";
    // The corners are sorted, so the order in which a caller names them does not matter.
    QTest::newRow("corners given backwards") << "J579" << "A70" << "A70" << "J579";
    QTest::newRow("one row") << "B3" << "D3" << "B3" << "D3";
    // One cell has no ":" in its address: both corners are malformed.
    QTest::newRow("one cell") << "C11" << "C11" << "" << "";
}

void TestExcelRange::corners()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, topLeft);
    QFETCH(QString, bottomRight);
    LogCapture log;
    ExcelRange range = excel->getWorkbook().getActiveWorksheet().getRange(from, to);
    QCOMPARE(range.getTopLeftAddres(), topLeft);
    QCOMPARE(range.getBottomRightAddress(), bottomRight);
    // Each of the two corner getters logs the malformed address once, which makes two lines for
    // the one-cell row and none for the others.
    QCOMPARE(log.count(QStringLiteral("Cell address malformed:  \"C11\"")), topLeft.isEmpty() ? 2 : 0);
}

void TestExcelRange::iterateOrder_data()
{
    QTest::addColumn<int>("mostRows");
    QTest::addColumn<int>("mostColumns");
    QTest::addColumn<QString>("visits");
    // Each visit is row, column and address. Row and column count from 1 inside the range, not on
    // the sheet, so B2 is 1,1. A limit of 0 means no limit.
    QTest::newRow("all") << 0 << 0 << "1,1,B2 1,2,C2 1,3,D2 2,1,B3 2,2,C3 2,3,D3";
    QTest::newRow("first row") << 1 << 0 << "1,1,B2 1,2,C2 1,3,D2";
    QTest::newRow("two columns") << 0 << 2 << "1,1,B2 1,2,C2 2,1,B3 2,2,C3";
    // Limits larger than the range are cut to its size, here two rows by three columns.
    QTest::newRow("limits beyond the range") << 9 << 9 << "1,1,B2 1,2,C2 1,3,D2 2,1,B3 2,2,C3 2,3,D3";
}

void TestExcelRange::iterateOrder()
{
    QFETCH(int, mostRows);
    QFETCH(int, mostColumns);
    QFETCH(QString, visits);
    QStringList seen;
    ExcelRange range = excel->getWorkbook().getActiveWorksheet().getRange(QStringLiteral("B2"), QStringLiteral("D3"));
    range.iterate([&seen](int r, int c, ExcelCell& cell) {
        seen << QStringLiteral("%1,%2,%3").arg(r).arg(c).arg(cell.getAddress());
    }, mostRows, mostColumns);
    QCOMPARE(seen.join(QLatin1Char(' ')), visits);
}

void TestExcelRange::iterateOneCellRange()
{
    LogCapture log;
    int visits = 0;
    ExcelRange one = excel->getWorkbook().getActiveWorksheet().getRange(QStringLiteral("C11"), QStringLiteral("C11"));
    one.iterate([&visits](int, int, ExcelCell&) { ++visits; }, 0, 0);
    // The top-left cell is read from the part of the address before the colon. A one-cell range
    // has no colon, so the handler is not called at all; single cells must be handled without
    // iterate().
    QCOMPARE(visits, 0);
    QVERIFY(log.contains(QStringLiteral("void ExcelRange::iterate(RangeCellHandler, int, int): "
                                        "Failed to determine row and column of top-left cell in range with address ")));
}

void TestExcelRange::endOfBlock_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("block");
    // With values in B2 to B5, B8 and D2, a step down from B2 stops at B5, the last filled cell
    // before the gap.
    QTest::newRow("down to the end of a block") << "B2" << int(xlDown) << "B2:B5";
    // B6 is empty, so the step leaps over the gap to the next value, B8.
    QTest::newRow("down to the next block") << "B5" << int(xlDown) << "B5:B8";
    // Nothing follows B8, so the range runs to the last row of the sheet.
    QTest::newRow("down past the last value") << "B8" << int(xlDown) << "B8:B1048576";
    // The block is written from its top-left cell, even when the search went up from B8.
    QTest::newRow("up to the previous block") << "B8" << int(xlUp) << "B5:B8";
    // There is nowhere to go from row 1, and a range of one cell has an address without a colon.
    QTest::newRow("up from the top") << "B1" << int(xlUp) << "B1";
    QTest::newRow("right across a gap") << "B2" << int(xlToRight) << "B2:D2";
    QTest::newRow("right with nothing beyond") << "B3" << int(xlToRight) << "B3:XFD3";
    QTest::newRow("left to the block") << "D2" << int(xlToLeft) << "B2:D2";
    // A direction that is none of the four gives an empty address and a log line.
    QTest::newRow("invalid direction") << "B2" << 7 << "";
}

void TestExcelRange::endOfBlock()
{
    QFETCH(QString, start);
    QFETCH(int, direction);
    QFETCH(QString, block);
    ExcelWorksheet sheet = excel->getWorkbook().getActiveWorksheet();
    for (const char* a : {"B2", "B3", "B4", "B5", "B8", "D2"})
        sheet.getCell(QLatin1String(a)).setValue(QStringLiteral("x"));
    LogCapture log;
    ExcelCell cell = sheet.getCell(start);
    ExcelRange range(sheet.fromCellTo(cell.automationObject(), direction));
    QCOMPARE(range.getAddress(), block);
    QCOMPARE(log.contains(QStringLiteral("Invalid direction value  7")), block.isEmpty());
    // The shortcut for going down has to agree with the general call, so it is checked on the rows
    // with that direction.
    if (direction == xlDown)
        QCOMPARE(sheet.fromCellToLastDown(cell).getAddress(), block);
}

void TestExcelRange::offsetsAndFind()
{
    ExcelWorksheet sheet = excel->getWorkbook().getActiveWorksheet();
    // The last argument picks the axis: true moves across columns, so C11 plus 2 is E11, and false
    // moves across rows, so C11 minus 2 is C9.
    QCOMPARE(sheet.getRange(QStringLiteral("C11"), 2, true).getAddress(), QStringLiteral("E11"));
    QCOMPARE(sheet.getRange(QStringLiteral("C11"), -2, false).getAddress(), QStringLiteral("C9"));
    // Column A has no left neighbour, so an offset off the sheet gives a null range.
    QVERIFY(sheet.getRange(QStringLiteral("A1"), -1, true).isNull());

    // Sheet names are looked up without regard to case; getName() returns the name as stored.
    ExcelWorksheet second = excel->getWorkbook().getWorksheet(QStringLiteral("second"));
    QCOMPARE(second.getName(), QStringLiteral("Second"));
    QCOMPARE(second.find(QStringLiteral("ETA")).getAddress(), QStringLiteral("B2"));
    QVERIFY(second.find(QStringLiteral("gamma")).isNull());
    // Searched after the first cell: A1 is found last.
    sheet.getCell(QStringLiteral("C3")).setValue(QStringLiteral("alpha too"));
    // C3 holds more than the searched word, so a match on part of the text is enough.
    QCOMPARE(sheet.find(QStringLiteral("alpha")).getAddress(), QStringLiteral("C3"));
}

void TestExcelRange::clipboardMoves()
{
    ExcelWorksheet sheet = excel->getWorkbook().getActiveWorksheet();
    // The steps build on each other: A1 holds alpha in the fixture, the move takes it to C3 and
    // the copy below takes it on to E5.
    sheet.getCell(QStringLiteral("A1")).moveTo(QStringLiteral("C3"));
    QCOMPARE(sheet.getCell(QStringLiteral("A1")).getValue(), QString());
    QCOMPARE(sheet.getCell(QStringLiteral("C3")).getValue(), QStringLiteral("alpha"));

    ExcelCell target = sheet.getCell(QStringLiteral("E5"));
    ExcelCell source = sheet.getCell(QStringLiteral("C3"));
    source.copyTo(target);
    QCOMPARE(sheet.getCell(QStringLiteral("E5")).getValue(), QStringLiteral("alpha"));
    QCOMPARE(sheet.getCell(QStringLiteral("C3")).getValue(), QStringLiteral("alpha"));

    // A merged block moves with its merge.
    ExcelRange block = sheet.getRange(QStringLiteral("B8"), QStringLiteral("C8"));
    block.merge();
    sheet.getCell(QStringLiteral("B8")).setValue(QStringLiteral("m"));
    block.moveTo(QStringLiteral("B10"));
    QVERIFY(!sheet.getRange(QStringLiteral("B8"), QStringLiteral("C8")).isMerged());
    QCOMPARE(sheet.getRange(QStringLiteral("B10"), QStringLiteral("C10")).getMergeArea().getAddress(), QStringLiteral("B10:C10"));
    QCOMPARE(sheet.getCell(QStringLiteral("B10")).getValue(), QStringLiteral("m"));

    LogCapture log;
    // Row 0 does not exist. The target is looked up before anything is cut, so E5 must still hold
    // its value after the failed move.
    sheet.getCell(QStringLiteral("E5")).moveTo(QStringLiteral("C0"));
    QVERIFY(log.contains(QStringLiteral("QAxObject* ExcelCell::getCell(const QString&): Invalid address  \"C0\"")));
    QVERIFY(log.contains(QStringLiteral("void ExcelCell::moveTo(const QString&): Failed to reference cell of new address")));
    QCOMPARE(sheet.getCell(QStringLiteral("E5")).getValue(), QStringLiteral("alpha"));
}

void TestExcelRange::worksheetCopies()
{
    ExcelWorkbook book = excel->getWorkbook();
    ExcelWorksheet first = book.getActiveWorksheet();
    // Merged before the copy is made, so that the copy can be seen to carry the merge.
    first.getRange(QStringLiteral("A3"), QStringLiteral("B3")).merge();
    ExcelWorksheet copy = first.makeCopy(QStringLiteral("First copy"));
    QCOMPARE(copy.getName(), QStringLiteral("First copy"));
    QCOMPARE(copy.getCell(QStringLiteral("A1")).getValue(), QStringLiteral("alpha"));
    QVERIFY(copy.getRange(QStringLiteral("A3"), QStringLiteral("B3")).isMerged());
    ExcelWorksheet added = book.newWorksheet(QStringLiteral("Added"));
    QVERIFY(!added.isNull());
    // An empty name is refused, and the sheet can still be renamed afterwards.
    QVERIFY(!first.setName(QString()));
    QVERIFY(first.setName(QStringLiteral("Renamed")));
    // Starting from the first sheet, this walks to the end of the book, which is still Second: the
    // copy and the added sheet were both placed ahead of it.
    ExcelWorksheet last(first.lastSiblingOfWorkSheet(first.automationObject()));
    QCOMPARE(last.getName(), QStringLiteral("Second"));
    const QString out = dir.filePath(QStringLiteral("sheets.xlsx"));
    book.saveAs(out);

    XLSX_NEED_OPENPYXL();
    // The sheet order shows where new sheets go: the copy landed right behind the first sheet,
    // then Added was put between the two and became the active sheet.
    QCOMPARE(xlsxtest::python(QStringLiteral("import sys, openpyxl\n"
                                             "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                             "c = wb['First copy']\n"
                                             "print(wb.sheetnames, wb.active.title, c['A1'].value, [str(m) for m in c.merged_cells.ranges])"),
                              out),
             QStringLiteral("['Renamed', 'Added', 'First copy', 'Second'] Added alpha ['A3:B3']"));
}

KELM_TEST_GUILESS_MAIN(TestExcelRange)
#include "tst_excelrange.moc"
