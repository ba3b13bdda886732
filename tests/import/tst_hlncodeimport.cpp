/*
 * Exercises HlnCodeTable's imports of meter-code tables, from CSV text and from .xlsx workbooks,
 * by the files they leave and the exact error texts they return. Most tests are pairs: a slot
 * ending in _data fills rows, and the slot of the same name runs once for each row. Inputs are CSV
 * files written into one temporary folder, golden workbooks found beside the tests, or workbooks
 * built in memory from XML parts and sometimes damaged byte by byte. The tests share that folder
 * and the installed default tables, so init() clears the tables before each run, and tests that
 * reuse an output name rely on it being absent. A refused import must return code 4 and leave both
 * the installed file and the loaded table as they were.
 */
#include "import/tables/HlnCodeFiles.h"
#include "import/tables/HlnCodeTable.h"
#include "import/xlsx/XlsxWorkbookReader.h"
#include "support/HandMadeWorkbook.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// Ten columns ending in a newline, so a test appends data rows directly. Such a row needs ten
// fields, as in "G1,2,S,240,30,7.2,1,1,3,1.8".
const QByteArray header12 = "Test Code,Form,Base,Volts,TA,Kh (Watthours per disk revolution),RR,Phase,Wire,"
                            "Kt (electronic test pulse value)\n";

// A file that cannot be opened reads as empty, the same as an empty file. Callers therefore
// compare against expected content, which a missing file then fails.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A workbook of the sheet Digit 3 holding `rowsXml` and the shared strings
// "a" and "b", with `from` replaced by `to` in its part `name`.
QByteArray editedWorkbook(const QByteArray& rowsXml, const QByteArray& name = QByteArray(),
                          const QByteArray& from = QByteArray(), const QByteArray& to = QByteArray())
{
    // The shared strings give index 0 to "a" and index 1 to "b"; rows with t="s" cells count on
    // that order.
    handmadeworkbook::Parts parts = handmadeworkbook::parts(QStringLiteral("Digit 3"), rowsXml, {"a", "b"});
    for (auto& part : parts) {
        // With the default empty name no part is edited. Otherwise each occurrence of `from` in
        // the part changes, so `from` must be chosen to match just the intended places.
        if (part.first == name)
            part.second.replace(from, to);
    }
    return handmadeworkbook::zip(parts);
}

// The workbook of `rowsXml` in `form`, with the bytes `at` past the last
// `mark` in it replaced by `bytes`.
QByteArray zip64Edited(const QByteArray& rowsXml, handmadeworkbook::Form form, const QByteArray& mark, int at,
                       const QByteArray& bytes)
{
    QByteArray archive =
        handmadeworkbook::zip(handmadeworkbook::parts(QStringLiteral("Digit 3"), rowsXml, {"a", "b"}), false, form);
    // In a zip the central directory and the end records follow the entries. Searching from the
    // back finds an entry's name in the central directory and not in its local header.
    const int place = archive.lastIndexOf(mark);
    // As many bytes are replaced as are put in, so the archive keeps its length and the offsets
    // stored elsewhere still hold. Only the one field under test is wrong.
    return place < 0 ? QByteArray() : archive.replace(place + at, bytes.size(), bytes);
}

QByteArray le64(quint64 value)
{
    // Zip stores its numbers lowest byte first: 0x100000004 becomes 04 00 00 00 01 00 00 00.
    QByteArray out;
    handmadeworkbook::put64(out, value);
    return out;
}

} // namespace

// Qt Test finds the tests as private slots: initTestCase runs once at the start, and init before
// each test function and before each of its data rows.
class TestHlnCodeImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }
    void init()
    {
        // A table installed by an earlier row would otherwise be found by the next one.
        // workbookCells, for one, takes the existence of the Digit 3 file as proof that its own
        // import installed it. Removing a file that is not there just returns false.
        QFile::remove(HlnCodeTable::defaultChar12Path());
        QFile::remove(HlnCodeTable::defaultChar3Path());
    }

    void selections_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("error");
        QTest::newRow("hyphen") << QStringLiteral("Digit 1-2") << QString();
        QTest::newRow("en dash") << QStringLiteral("  digit 1\u20132 ") << QString();
        QTest::newRow("minus") << QStringLiteral("DIGIT 1\u22122") << QString();
        // The file has the Digit 1-2 columns, so choosing Digit 3 must fail on its columns: the
        // selection, not the file's content, decides which header is required.
        QTest::newRow("digit 3") << QStringLiteral("Digit 3") << QStringLiteral("CSV missing required column for Digit 3: BARCODE CHARACTER");
        QTest::newRow("digit 4") << QStringLiteral("Digit 4")
                                 << QStringLiteral("Unknown selection. Use 'Digit 1-2' or 'Digit 3'.");
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("Sheet name is empty.");
    }
    void selections()
    {
        QFETCH(QString, selection);
        QFETCH(QString, error);
        // The header is written in lower case, so the accepted rows also show that column names
        // match regardless of case. One file serves all the selections.
        const QString path = write(QStringLiteral("sel.csv"), header12.toLower() + "X1,2,S,240,30,7.2,1,1,3,1.8\n");
        HlnCodeTable table;
        const ErrorCodeString result = table.importDefaultCodes(path, selection);
        QCOMPARE(result.errorString, error);
        QCOMPARE(result.errorCode, error.isEmpty() ? 0 : 4);
        // The code X1 may be known to the table only if the import was accepted; a refused
        // selection must load nothing.
        QCOMPARE(table.isDefaultCode(QStringLiteral("X1")), error.isEmpty());
    }

    void normalizedKeys()
    {
        // The em dash U+2014 becomes a hyphen, the outer blanks go, a tab with a blank or two
        // blanks become one, and letters become upper case. The year in brackets stays part of the
        // key.
        QCOMPARE(normalizeSheetKey(QStringLiteral("  Digit\t 1\u20142  (2018) ")), QStringLiteral("DIGIT 1-2 (2018)"));
    }

    void headerChecks_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("char12");
        QTest::addColumn<QString>("error");
        QTest::newRow("no wire") << QByteArray("Test Code,Form,Base,Volts,TA,Kh (Watthours per disk revolution),RR,"
                                               "Phase,Kt (electronic test pulse value)\n")
                                 << true << QStringLiteral("CSV missing required column for Digit 1-2: WIRE");
        // Several columns are missing here, and the error names just one of them: FORM is reported
        // ahead of WIRE.
        QTest::newRow("no form, no wire") << QByteArray("Test Code,Base\n") << true
                                          << QStringLiteral("CSV missing required column for Digit 1-2: FORM");
        // A byte order mark, quotes round a name, upper or lower case and the number of blanks
        // between words must not hide a column. The workbook tests write this same code column
        // with two blanks.
        QTest::newRow("single blank") << QByteArray("\xEF\xBB\xBF\"Barcode Character\",HLN Internal Meter Data System "
                                                    "Code,  manufacturer   name\r\n")
                                      << false << QString();
        QTest::newRow("empty") << QByteArray() << false << QStringLiteral("CSV file is empty.");
        // Lone carriage returns end the lines here. If they did not, the header and the data row
        // would run together into one line and the last column's name would be wrong.
        QTest::newRow("lone CR") << QByteArray("Barcode Character,\"HLN Internal  Meter Data System Code\",Manufacturer "
                                               "Name\rG,1,\"Maker, Inc.\"\r")
                                 << false << QString();
        // The length 12 is given because the text holds zero bytes, at which a plain literal would
        // be cut: two for the mark and ten for five characters. The literal is split after \xFE
        // since B is a hex digit and would be read as part of the escape.
        QTest::newRow("UTF-16") << QByteArray("\xFF\xFE" "B\0a\0r\0\r\0\n\0", 12) << false
                                << QStringLiteral("CSV file is UTF-16 text (line 1), which is not read. Please save it "
                                                  "as UTF-8 CSV.");
    }
    void headerChecks()
    {
        QFETCH(QByteArray, header);
        QFETCH(bool, char12);
        QFETCH(QString, error);
        // validateDefaultHeaders is called without a table, and its error text alone is compared.
        // Each row overwrites h.csv, which write() truncates.
        QCOMPARE(HlnCodeTable::validateDefaultHeaders(write(QStringLiteral("h.csv"), header), char12).errorString,
                 error);
    }

    void failedReplacementKeepsOldFileAndTable()
    {
        HlnCodeTable table;
        const QString good = write(QStringLiteral("good.csv"), header12 + "G1,2,S,240,30,7.2,1,1,3,1.8\n");
        QCOMPARE(table.importDefaultCodes(good, QStringLiteral("Digit 1-2")).errorCode, 0);
        // The installed bytes are kept for an exact comparison after the failed import, which
        // would also show a partly written file.
        const QByteArray installed = readAll(HlnCodeTable::defaultChar12Path());
        QVERIFY(installed.contains("G1"));
        QVERIFY(table.isDefaultCode(QStringLiteral("G1")));

        // The first row, B1, is good and the second has three fields of ten. An import that stored
        // rows as it read them would leave B1 behind, which the checks below rule out in the file
        // and in memory.
        const QString bad = write(QStringLiteral("bad.csv"), header12 + "B1,2,S,240,30,7.2,1,1,3,1.8\nB2,2,S\n");
        const ErrorCodeString result = table.importDefaultCodes(bad, QStringLiteral("Digit 1-2"));
        QCOMPARE(result.errorCode, 4);
        QCOMPARE(readAll(HlnCodeTable::defaultChar12Path()), installed);
        QVERIFY(table.isDefaultCode(QStringLiteral("G1")));
        QVERIFY(!table.isDefaultCode(QStringLiteral("B1")));
        // A newly made table knows G1 without importing anything, so it loads the installed file
        // itself. This shows the kept file is still readable and not merely present.
        QVERIFY(HlnCodeTable().isDefaultCode(QStringLiteral("G1")));
    }

    void unwritableTargetKeepsOldTable()
    {
        HlnCodeTable table;
        const QString good = write(QStringLiteral("good.csv"), header12 + "G1,2,S,240,30,7.2,1,1,3,1.8\n");
        QCOMPARE(table.importDefaultCodes(good, QStringLiteral("Digit 1-2")).errorCode, 0);
        const QString target = HlnCodeTable::defaultChar12Path();
        const QString folder = QFileInfo(target).absolutePath();
        const QFile::Permissions before = QFile::permissions(folder);
        const bool superuser = ::geteuid() == 0;
        if (superuser) {
            // Permissions do not bind the superuser: a folder in the way
            // makes the replacement fail instead.
            QVERIFY(QFile::remove(target));
            QVERIFY(QDir().mkpath(target));
        } else {
            // The owner may still list and enter the folder but not create, rename or delete files
            // in it. The table already installed there stays readable.
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        const QString other = write(QStringLiteral("other.csv"), header12 + "O1,2,S,240,30,7.2,1,1,3,1.8\n");
        const ErrorCodeString result = table.importDefaultCodes(other, QStringLiteral("Digit 1-2"));
        // The folder is restored before the first check, because a failing QCOMPARE returns from
        // the test at once. Left as it was, it would keep init() from clearing the tables for
        // later tests.
        if (superuser)
            QDir(target).removeRecursively();
        else
            QFile::setPermissions(folder, before);
        QCOMPARE(result.errorString, QStringLiteral("Failed to copy CSV into app data folder."));
        // The superuser branch removed the old file itself to make room for the folder, so only
        // the other branch can expect it to survive. The table in memory must keep G1 in both.
        if (!superuser)
            QVERIFY(readAll(target).contains("G1"));
        QVERIFY(table.isDefaultCode(QStringLiteral("G1")));
        QVERIFY(!table.isDefaultCode(QStringLiteral("O1")));
    }

    void workbookSheets_data()
    {
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("csv");
        // The workbook has no sheet named plainly Digit 1-2; the request finds "Digit 1-2 (2018)".
        // Rows are padded to the sheet's ten columns: the blank row is written as nine commas, and
        // Z9, with two filled cells, ends in eight.
        QTest::newRow("1-2 by key") << QStringLiteral("codes.xlsx") << QStringLiteral("Digit 1-2") << QString()
                                    << QByteArray(
                                           "Test Code,Form,Base,Volts,TA,Kh (Watthours per disk revolution),RR,Phase,"
                                           "Wire,Kt (electronic test pulse value)\r\n"
                                           "A1,2,S,240,30,7.2,1,1,3,1.8\r\nB2,9,S,120,2.5,1.8,1,3,4,1.8\r\n"
                                           ",,,,,,,,,\r\nZ9,12,,,,,,,,\r\n");
        // The tables split every line at each comma.
        QTest::newRow("3 exact, a comma in a cell")
            << QStringLiteral("codes.xlsx") << QStringLiteral("digit 3")
            << QStringLiteral("Workbook sheet Digit 3, cell C2, holds a comma, which the meter-code table would read "
                              "as two fields.")
            << QByteArray();
        // Here an empty expected CSV does not mean an empty file: workbookSheets skips the full
        // comparison and looks for one known row instead.
        QTest::newRow("later 1-2") << QStringLiteral("latersheet.xlsx") << QStringLiteral("Digit 1-2") << QString()
                                   << QByteArray();
        QTest::newRow("1-2-3 for 3") << QStringLiteral("latersheet.xlsx") << QStringLiteral("Digit 3") << QString()
                                     << QByteArray();
        QTest::newRow("missing sheet")
            << QStringLiteral("codes.xlsx") << QStringLiteral("Meter Codes")
            << QStringLiteral("Excel sheet not found: Meter Codes. Available sheets: Codes, Digit 3, Digit 1-2 (2018)")
            << QByteArray();
        QTest::newRow("corrupt zip") << QStringLiteral("corrupt.xlsx") << QStringLiteral("Digit 3")
                                     << QStringLiteral("Excel failed to open the file.") << QByteArray();
        // A script stands in for a file that is no archive. importFromExcel does not turn it away
        // by its suffix; the refusal comes from failing to open it.
        QTest::newRow("csv file") << QStringLiteral("make_workbooks.py") << QStringLiteral("Digit 3")
                                  << QStringLiteral("Excel failed to open the file.") << QByteArray();
    }
    void workbookSheets()
    {
        QFETCH(QString, workbook);
        QFETCH(QString, sheet);
        QFETCH(QString, error);
        QFETCH(QByteArray, csv);
        const QString path = QFINDTESTDATA(QStringLiteral("golden/") + workbook);
        QVERIFY(!path.isEmpty());
        const QString out = dir.filePath(QStringLiteral("out.csv"));
        // The rows share one output name. A file left by an earlier row would break the check that
        // a refusal writes nothing, or be read as this row's result.
        QFile::remove(out);
        const ErrorCodeString result = HlnCodeTable::importFromExcel(path, sheet, out);
        QCOMPARE(result.errorString, error);
        if (!error.isEmpty()) {
            QCOMPARE(result.errorCode, 4);
            QVERIFY(!QFile::exists(out));
            return;
        }
        const QByteArray written = readAll(out);
        if (!csv.isEmpty())
            QCOMPARE(written, csv);
        // These two checks depend on the row names given in workbookSheets_data. If a name changes
        // there and not here, its check is silently skipped.
        if (QTest::currentDataTag() == QLatin1String("later 1-2"))
            QVERIFY(written.contains("C3,5,S"));
        if (QTest::currentDataTag() == QLatin1String("1-2-3 for 3"))
            QVERIFY(written.contains("Q,1,Q maker"));
    }

    // The table's file holds what the sheet's cells hold, or the update is
    // refused naming the cell.
    void workbookCells_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("error");
        // Quotes are allowed in a cell and must come back unchanged, whether inside the text or at
        // its start. Commas and line breaks are refused, since they would shift the fields or rows
        // of the table.
        QTest::newRow("quote") << QStringLiteral("12\" box") << QString();
        QTest::newRow("quoted") << QStringLiteral("\"Acme\" Inc") << QString();
        QTest::newRow("comma") << QStringLiteral("Acme, Inc.")
                               << QStringLiteral("Workbook sheet Digit 3, cell D3, holds a comma, which the meter-code "
                                                 "table would read as two fields.");
        QTest::newRow("line break") << QStringLiteral("Acme\nInc.")
                                    << QStringLiteral("Workbook sheet Digit 3, cell D3, holds a line break, which the "
                                                      "meter-code table would read as two rows.");
    }
    void workbookCells()
    {
        QFETCH(QString, cell);
        QFETCH(QString, error);
        const QString path = dir.filePath(QStringLiteral("cells.xlsx"));
        // Notes stands between the columns that are needed and is left empty, so the manufacturer
        // has to be found by its header and not as the third column. The tested cell is in row 3
        // and the fourth column, hence D3 in the errors.
        const QStringList header{"Barcode Character", "HLN Internal  Meter Data System Code", "Notes",
                                 "Manufacturer Name"};
        QVERIFY(handmadeworkbook::write(
            path, handmadeworkbook::workbook(QStringLiteral("Digit 3"),
                                             handmadeworkbook::inlineRow(1, header)
                                                 + handmadeworkbook::inlineRow(2, {"G", "1", "", "Other"})
                                                 + handmadeworkbook::inlineRow(3, {"H", "2", "", cell}))));
        HlnCodeTable table;
        const ErrorCodeString result = table.importDefaultCodes(path, QStringLiteral("Digit 3"));
        QCOMPARE(result.errorString, error);
        QCOMPARE(result.errorCode, error.isEmpty() ? 0 : 4);
        QCOMPARE(QFile::exists(HlnCodeTable::defaultChar3Path()), error.isEmpty());
        if (!error.isEmpty())
            return;
        // The installed file is read back through HlnCodeFiles, so the writing of quotes and the
        // reading of them are checked together. Row G shows that the neighbouring row is not
        // disturbed.
        const HlnCodeFiles::Char3Map codes = HlnCodeFiles::char3(HlnCodeTable::defaultChar3Path()).map;
        QCOMPARE(codes.value(QStringLiteral("H")).manufacturerName, cell);
        QCOMPARE(codes.value(QStringLiteral("G")).manufacturerName, QStringLiteral("Other"));
    }

    // Hostile and damaged workbooks: a golden file refused with a text that
    // holds `text`, or a workbook made here refused with `text` itself.
    void hostileWorkbooksRefused_data()
    {
        // An empty `made` tells the test to use the golden file named in `workbook`; a filled one
        // is written to disk and used instead.
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QByteArray>("made");
        QTest::addColumn<QString>("text");
        QTest::newRow("oversized entry") << QStringLiteral("oversized.xlsx") << QByteArray() << QStringLiteral("limit");
        QTest::newRow("DTD") << QStringLiteral("dtd.xlsx") << QByteArray() << QStringLiteral("DTD");

        const QByteArray cell = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
        const QStringList shared{"a"};
        // Targets are taken relative to xl/, where the workbook part lies. The first .. reaches
        // the archive's root and the second leaves it.
        const QString outside = QStringLiteral("Workbook part ../../s.xml lies outside the archive.");
        QTest::newRow("sheet's target past the root")
            << QString() << handmadeworkbook::workbook(QStringLiteral("Digit 3"), cell, shared, "../../s.xml") << outside;
        QTest::newRow("shared strings' target past the root")
            << QString() << handmadeworkbook::workbook(QStringLiteral("Digit 3"), cell, shared, "worksheets/sheet1.xml",
                                                       "../../s.xml")
            << outside;
        // An absolute target starts at the root, so a single .. is enough to leave it.
        QTest::newRow("absolute target past the root")
            << QString() << handmadeworkbook::workbook(QStringLiteral("Digit 3"), cell, shared, "/../s.xml")
            << QStringLiteral("Workbook part /../s.xml lies outside the archive.");

        // The index is passed as text, so that it can also be negative, too large for 32 bits or
        // no number at all.
        const auto sharedIndex = [](const char* index) {
            return editedWorkbook(QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>") + index + "</v></c></row>");
        };
        const QString notHeld =
            QStringLiteral("Workbook sheet Digit 3, cell A1, names the shared string %1, which the workbook does not hold.");
        // The workbook holds strings 0 and 1, so 2 is the first index past the end.
        QTest::newRow("shared string past the end") << QString() << sharedIndex("2") << notHeld.arg(2);
        QTest::newRow("shared string -1") << QString() << sharedIndex("-1") << notHeld.arg(-1);
        // The error must quote the index as written. A value cut to 32 bits would show another
        // number, or might even name a string that exists.
        QTest::newRow("shared string 99999999999")
            << QString() << sharedIndex("99999999999") << notHeld.arg(QStringLiteral("99999999999"));
        QTest::newRow("shared string not a number") << QString() << sharedIndex("x") << notHeld.arg(QStringLiteral("x"));
        // Row numbers must rise strictly. Reading stops at the first break, so row 2 after row 3
        // is reported and row 1 is not.
        QTest::newRow("rows 3, 2, 1")
            << QString()
            << editedWorkbook("<row r=\"3\"><c><v>3</v></c></row><row r=\"2\"><c><v>2</v></c></row>"
                              "<row r=\"1\"><c><v>1</v></c></row>")
            << QStringLiteral("Workbook sheet Digit 3, row 2, comes after row 3.");
        QTest::newRow("row 2 twice")
            << QString() << editedWorkbook("<row r=\"2\"><c><v>1</v></c></row><row r=\"2\"><c><v>2</v></c></row>")
            << QStringLiteral("Workbook sheet Digit 3, row 2, comes after row 2.");
        QTest::newRow("row numbered 0") << QString() << editedWorkbook("<row r=\"0\"><c><v>1</v></c></row>")
                                        << QStringLiteral("Workbook sheet Digit 3 holds a row numbered 0, which is not "
                                                          "a row number.");
        QTest::newRow("cell given twice")
            << QString() << editedWorkbook("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"A1\"><v>2</v></c></row>")
            << QStringLiteral("Workbook sheet Digit 3, cell A1, is given twice.");
        QTest::newRow("cell of another row") << QString() << editedWorkbook("<row r=\"1\"><c r=\"A5\"><v>1</v></c></row>")
                                             << QStringLiteral("Workbook sheet Digit 3, cell A5, lies in row 1.");
        // The second cell has no reference and takes the column after XFD, which is column 16384.
        // The error names it by the place worked out for it, XFE1.
        QTest::newRow("cell past XFD")
            << QString() << editedWorkbook("<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>")
            << QStringLiteral("Workbook sheet Digit 3, cell XFE1, lies past the last column, XFD.");
        QTest::newRow("cell named in lower case")
            << QString() << editedWorkbook("<row r=\"1\"><c r=\"b1\"><v>1</v></c></row>")
            << QStringLiteral("Workbook sheet Digit 3, row 1, holds a cell named b1, which is not a cell reference.");
        QTest::newRow("cell outside a row")
            << QString() << editedWorkbook("<c r=\"A1\"><v>1</v></c><row r=\"2\"><c><v>2</v></c></row>")
            << QStringLiteral("Workbook sheet Digit 3 holds a cell A1 outside any row.");
        QTest::newRow("truth value 2") << QString() << editedWorkbook("<row r=\"1\"><c r=\"A1\" t=\"b\"><v>2</v></c></row>")
                                       << QStringLiteral("Workbook sheet Digit 3, cell A1, holds 2, which is not a truth "
                                                         "value.");
        QTest::newRow("sheet named twice")
            << QString()
            << editedWorkbook(cell, "xl/workbook.xml", "</sheets>",
                              "<sheet name=\"Digit 3\" sheetId=\"2\" r:id=\"rId1\"/></sheets>")
            << QStringLiteral("Workbook part xl/workbook.xml names the sheet Digit 3 twice.");
        // The edit gives two relationships the same id, so a lookup of rId1 would have two
        // answers.
        QTest::newRow("relationship named twice")
            << QString() << editedWorkbook(cell, "xl/_rels/workbook.xml.rels", "rId2", "rId1")
            << QStringLiteral("Workbook part xl/_rels/workbook.xml.rels names the relationship rId1 twice.");
        // The edit yields a string item nested in the first one, with all tags properly closed.
        // The XML parser has nothing to object to, so the reader must notice the nesting itself.
        QTest::newRow("shared string inside another")
            << QString() << editedWorkbook(cell, "xl/sharedStrings.xml", "a</t></si>", "a</t><si><t>c</t></si></si>")
            << QStringLiteral("Workbook part xl/sharedStrings.xml holds a shared string inside another.");
        handmadeworkbook::Parts twice = handmadeworkbook::parts(QStringLiteral("Digit 3"), cell, shared);
        // One part is added a second time under the same name. The archive is refused on opening,
        // before any sheet is looked for.
        twice.append(twice.at(2));
        QTest::newRow("archive entry twice")
            << QString() << handmadeworkbook::zip(twice) << QStringLiteral("Excel failed to open the file.");

        // Zip64 records read as they are written: a count past 32 bits is
        // over the limit, a size past 63 bits over the entry's; a record
        // not where its locator says, a central directory past the end, or
        // an extra field missing or short, is damage of the workbook.
        using handmadeworkbook::Form;
        const QByteArray record("PK\x06\x06", 4);
        // The entry's name takes 15 bytes, so in the central directory the extra field's id lies
        // at 15, its length at 17, and its data from 19: the size at 19, the packed size at 27 and
        // the local header's offset at 35. The rows below use these places. The length 17 is given
        // because the mark ends in a zero byte.
        const QByteArray extra("xl/workbook.xml\x01\x00", 17);
        const QString damaged = QStringLiteral("Workbook is damaged.");
        const QString entryDamaged = QStringLiteral("Workbook entry xl/workbook.xml is damaged.");
        // The low 32 bits of this count are just 4. A reader that cut the number to 32 bits would
        // take it for a small archive and miss the limit.
        QTest::newRow("zip64 end record of 2^32 + 4 entries")
            << QString() << zip64Edited(cell, Form::Zip64EndRecord, record, 32, le64(0x100000004ull))
            << QStringLiteral("Workbook has more than the limit of 10000 entries.");
        QTest::newRow("zip64 end record past its locator")
            << QString() << zip64Edited(cell, Form::Zip64EndRecord, QByteArray("PK\x06\x07", 4), 8, le64(1 << 20))
            << damaged;
        // The offset is 2^64 - 9, so adding 9 or more to it wraps round to a small number. A
        // bounds check that first adds a length to the offset could then pass.
        QTest::newRow("zip64 central directory past the end")
            << QString() << zip64Edited(cell, Form::Zip64EndRecord, record, 48, le64(~0ull - 8)) << damaged;
        // Cut to 32 bits this offset is 16, which lies inside the file; only the full 64-bit value
        // shows the damage.
        QTest::newRow("zip64 central directory past 4 GiB")
            << QString() << zip64Edited(cell, Form::Zip64EndRecord, record, 48, le64(0x100000010ull)) << damaged;
        // All bits set is the largest unsigned size, but -1 when read as signed, and -1 is not
        // larger than any limit. The entry must be refused for its size and not accepted as tiny.
        QTest::newRow("zip64 extra field of a size past 2^63")
            << QString() << zip64Edited(cell, Form::Zip64Extras, extra, 19, le64(~0ull))
            << QStringLiteral("Workbook entry xl/workbook.xml is larger than the limit of 67108864 bytes.");
        // Changing the field's id from 1 to 9 leaves an extra field that is well formed but no
        // longer the zip64 one the entry needs.
        QTest::newRow("zip64 extra field missing")
            << QString() << zip64Edited(cell, Form::Zip64Extras, extra, 15, QByteArray("\x09\x00", 2))
            << entryDamaged;
        // Room for the entry's size alone, where it needs three fields.
        QTest::newRow("zip64 extra field short")
            << QString() << zip64Edited(cell, Form::Zip64Extras, extra, 17, QByteArray("\x08\x00", 2))
            << entryDamaged;
        // The offset is 2^32, whose low 32 bits are 0: a cut value would point at the very start
        // of the archive.
        QTest::newRow("zip64 extra field's offset past the end")
            << QString() << zip64Edited(cell, Form::Zip64Extras, extra, 35, le64(0x100000000ull)) << entryDamaged;
        // No zip64 record: a file that is no archive.
        QTest::newRow("central directory past the end")
            << QString() << zip64Edited(cell, Form::Plain, QByteArray("PK\x05\x06", 4), 16, QByteArray("\x00\x00\x00\x40", 4))
            << QStringLiteral("Excel failed to open the file.");
    }
    void hostileWorkbooksRefused()
    {
        QFETCH(QString, workbook);
        QFETCH(QByteArray, made);
        QFETCH(QString, text);
        QString path = dir.filePath(QStringLiteral("damaged.xlsx"));
        if (made.isEmpty())
            path = QFINDTESTDATA(QStringLiteral("golden/") + workbook);
        else
            QVERIFY(handmadeworkbook::write(path, made));
        const QString out = dir.filePath(QStringLiteral("hostile.csv"));
        const ErrorCodeString result = HlnCodeTable::importFromExcel(path, QStringLiteral("Digit 3"), out);
        QCOMPARE(result.errorCode, 4);
        // Golden files are matched on a fragment of the error, workbooks made here on the whole
        // text. The full message is printed when the fragment is not found.
        if (made.isEmpty())
            QVERIFY2(result.errorString.contains(text), qPrintable(result.errorString));
        else
            QCOMPARE(result.errorString, text);
        // No row here may write its output, so the shared name hostile.csv needs no clearing
        // between rows.
        QVERIFY(!QFile::exists(out));
    }

    // Cells land where their references put them; a cell or row without one
    // follows the one before. An archive of the zip64 forms reads as the
    // plain one.
    void cellPlaces_data()
    {
        QTest::addColumn<QByteArray>("rowsXml");
        QTest::addColumn<int>("form");
        QTest::addColumn<QByteArray>("csv");
        const int plain = int(handmadeworkbook::Form::Plain);
        // C1 is "b" and A1 is "a". The third cell has no reference and follows A1, the cell before
        // it in the file, so 7 lands in B1 and the line reads a,7,b.
        const QByteArray outOfOrder =
            "<row r=\"1\"><c r=\"C1\" t=\"s\"><v>1</v></c><c r=\"A1\" t=\"s\"><v>0</v></c><c><v>7</v></c></row>";
        QTest::newRow("cells out of order") << outOfOrder << plain << QByteArray("a,7,b\r\n");
        // The first row counts as row 1. Row 2 is not in the sheet but is written as an empty line
        // of two fields. The unnumbered row after row 3 becomes row 4, which its cell B4 confirms,
        // and a truth value of 1 is written as TRUE.
        QTest::newRow("no references") << QByteArray("<row><c><v>1</v></c><c><v>2</v></c></row><row r=\"3\"><c/><c><v>3</v></c>"
                                                     "</row><row><c r=\"B4\" t=\"b\"><v>1</v></c></row>")
                                       << plain << QByteArray("1,2\r\n,\r\n,3\r\n,TRUE\r\n");
        // A typed cell without a value stays empty: it must not become shared string 0, which is
        // "a", nor FALSE. The sheet starts at row 2, so row 1 is written as an empty line of the
        // same four fields.
        QTest::newRow("empty cells of every type")
            << QByteArray("<row r=\"2\"><c r=\"A2\" t=\"s\"/><c r=\"B2\" t=\"b\"/><c r=\"C2\" t=\"n\"/>"
                          "<c r=\"D2\" t=\"s\"><v>1</v></c></row>")
            << plain << QByteArray(",,,\r\n,,,b\r\n");
        QTest::newRow("a zip64 end record") << outOfOrder << int(handmadeworkbook::Form::Zip64EndRecord)
                                            << QByteArray("a,7,b\r\n");
        QTest::newRow("zip64 extra fields") << outOfOrder << int(handmadeworkbook::Form::Zip64Extras)
                                            << QByteArray("a,7,b\r\n");
    }
    void cellPlaces()
    {
        QFETCH(QByteArray, rowsXml);
        QFETCH(int, form);
        const QString path = dir.filePath(QStringLiteral("places.xlsx"));
        QVERIFY(handmadeworkbook::write(
            path, handmadeworkbook::zip(handmadeworkbook::parts(QStringLiteral("Digit 3"), rowsXml, {"a", "b"}), false,
                                        handmadeworkbook::Form(form))));
        const QString out = dir.filePath(QStringLiteral("places.csv"));
        QCOMPARE(HlnCodeTable::importFromExcel(path, QStringLiteral("Digit 3"), out).errorString, QString());
        // QTEST compares with the csv column of the current row, so that column needs no QFETCH.
        QTEST(readAll(out), "csv");
    }

    // Tiny workbooks whose used range is vast: refused by their size as read,
    // never padded in memory; those within the bounds are written padded.
    void usedRanges_data()
    {
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QByteArray>("made");
        QTest::addColumn<QString>("error");
        // The number of lines and of fields in each line matter only for accepted workbooks;
        // refused rows give 0 for both.
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("fields");
        const QByteArray golden;
        QTest::newRow("XFD1 and row 1,048,577")
            << QStringLiteral("range_rows.xlsx") << golden
            << QStringLiteral("Workbook sheet Digit 3 has more than 1048576 rows.") << 0 << 0;
        // The used range would be 20001 x 16384 = 327,696,384 cells, though hardly any are filled.
        // The limit applies to the padded range, not to the cells present.
        QTest::newRow("XFD1 and row 20,001")
            << QStringLiteral("range_cells.xlsx") << golden
            << QStringLiteral("Workbook sheet Digit 3 is larger than the limit of 20000000 cells (20001 rows by 16384 "
                              "columns).")
            << 0 << 0;
        QTest::newRow("jumps of 1,048,576 rows")
            << QStringLiteral("range_jumps.xlsx") << golden
            << QStringLiteral("Workbook sheet Digit 3 has more than 1048576 rows.") << 0 << 0;
        QTest::newRow("every row, 3 wide") << QStringLiteral("range_tall.xlsx") << golden << QString() << 1048576 << 3;
        // At full width, 1220 rows make 19,988,480 cells, just within the limit of 20,000,000; one
        // row more would make 20,004,864.
        QTest::newRow("XFD1 and row 1,220") << QStringLiteral("range_wide.xlsx") << golden << QString() << 1220 << 16384;
        // Cells that all name one shared string of almost 1 MiB: its text
        // counts at each of them.
        const int letters = 1048400;
        QTest::newRow("one string in 2,100 cells")
            << QStringLiteral("flood.xlsx") << handmadeworkbook::sharedStringFlood(QStringLiteral("Digit 3"), letters, 2100)
            << QStringLiteral("Workbook sheet Digit 3 holds more than the limit of 256 MiB of text.") << 0 << 0;
        // At one byte a letter, 16 such cells hold 16,774,400 bytes, just under 16 MiB
        // (16,777,216), and the seventeenth goes over. The limit for one row is thus met long
        // before the sheet's 256 MiB.
        QTest::newRow("one string in 17 cells of a row")
            << QStringLiteral("flood.xlsx") << handmadeworkbook::sharedStringFlood(QStringLiteral("Digit 3"), letters, 17)
            << QStringLiteral("Workbook sheet Digit 3, row 1, holds more than the limit of 16 MiB of text.") << 0 << 0;
    }
    void usedRanges()
    {
        QFETCH(QString, workbook);
        QFETCH(QByteArray, made);
        QFETCH(QString, error);
        const QString out = dir.filePath(QStringLiteral("range.csv"));
        QFile::remove(out);
        QString path;
        if (made.isEmpty()) {
            path = QFINDTESTDATA(QStringLiteral("golden/") + workbook);
        } else {
            // The file itself must stay tiny, so that the refusal can only come from counting the
            // text at each cell and not from the size of the workbook.
            QVERIFY2(made.size() < 13 * 1024, QByteArray::number(made.size()));
            path = dir.filePath(workbook);
            QVERIFY(handmadeworkbook::write(path, made));
        }
        const ErrorCodeString result = HlnCodeTable::importFromExcel(path, QStringLiteral("Digit 3"), out);
        QCOMPARE(result.errorString, error);
        if (!error.isEmpty()) {
            QCOMPARE(result.errorCode, 4);
            QVERIFY(!QFile::exists(out));
            return;
        }
        const QByteArray csv = readAll(out);
        QFETCH(int, lines);
        QFETCH(int, fields);
        QCOMPARE(csv.count("\r\n"), lines);
        // A line of n fields has n - 1 commas. Together with the number of line ends this shows
        // that the range was padded in full, without comparing millions of fields one by one.
        QCOMPARE(csv.count(','), qint64(lines) * (fields - 1));
        // The search starts before the final line end, at size - 2, and so finds the one that
        // closes the line before; two bytes on, the last line begins. This needs at least two
        // lines, which both accepted workbooks have.
        const int lastLine = csv.lastIndexOf("\r\n", csv.size() - 3) + 2;
        // The first cell of the first line and the second cell of the last line hold known values,
        // so padding that shifted the cells would show here.
        QCOMPARE(csv.left(csv.indexOf('\r')).split(',').first(), QByteArray("1"));
        QCOMPARE(csv.mid(lastLine).split(',').at(1), QByteArray("2"));
    }

    void workbookImportAndXls()
    {
        HlnCodeTable table;
        // A copy with an upper-case suffix is still a workbook.
        const QString copy = dir.filePath(QStringLiteral("table.XLSX"));
        // QFile::copy does not overwrite an existing file, so an old copy must go first.
        QFile::remove(copy);
        QVERIFY(QFile::copy(QFINDTESTDATA("golden/codes.xlsx"), copy));
        QCOMPARE(table.importDefaultCodes(copy, QStringLiteral("Digit 1-2")).errorString, QString());
        QVERIFY(table.isDefaultCode(QStringLiteral("A1")));
        // Z9 fills only two cells of its row but is padded to ten fields on the way to CSV, and so
        // loads. The three-field row B2 of a plain CSV file is part of a refused import above.
        QVERIFY(table.isDefaultCode(QStringLiteral("Z9")));
        // What is installed is the CSV text made from the sheet, not a copy of the workbook.
        QVERIFY(readAll(HlnCodeTable::defaultChar12Path()).startsWith("Test Code,Form"));

        // The .xls suffix is recognised and gets advice on how to save the sheet, unlike the .txt
        // file below, whose type is simply unknown.
        const QString xls = write(QStringLiteral("old.xls"), "\xD0\xCF\x11\xE0");
        const ErrorCodeString result = table.importDefaultCodes(xls, QStringLiteral("Digit 3"));
        QCOMPARE(result.errorCode, 4);
        QCOMPARE(result.errorString, QStringLiteral(".xls workbooks are not supported; save the sheet as .xlsx or .csv"));
        QCOMPARE(table.importDefaultCodes(write(QStringLiteral("t.txt"), "x"), QStringLiteral("Digit 3")).errorString,
                 QStringLiteral("Unsupported file type. Use .csv, .xls, or .xlsx."));
        // A path of blanks counts as empty and is reported as such, not as a file that does not
        // exist.
        QCOMPARE(table.importDefaultCodes(QStringLiteral(" "), QStringLiteral("Digit 3")).errorString,
                 QStringLiteral("File path is empty."));
        QCOMPARE(table.importDefaultCodes(dir.filePath(QStringLiteral("none.csv")), QStringLiteral("Digit 3")).errorString,
                 QStringLiteral("File does not exist."));
    }

private:
    // Replaces any file of that name, so tests may reuse names. If the file cannot be opened the
    // path returned is empty, and the import then answers with an error the test does not expect.
    // The data is flushed when `f` is closed on return, before the caller reads the file.
    QString write(const QString& name, const QByteArray& data)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        f.write(data);
        return path;
    }

    // Shared by all the tests and deleted with its contents when the test object is destroyed.
    QTemporaryDir dir;
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the class; without it the slots' meta-object code would be missing at link time.
KELM_TEST_GUILESS_MAIN(TestHlnCodeImport)
#include "tst_hlncodeimport.moc"
