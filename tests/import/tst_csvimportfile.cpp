/*
 * Writes the bytes of each case to a file, reads it back through CsvImportFile::readTable and
 * compares the outcome. The table in readTable_data covers line ends, quoting, row width, text
 * encoding and the bounds on rows and cells. A case either expects an exact error message or, with
 * an empty message, the first two header names, the number of rows and the last row. The cases
 * share one temporary directory and one file name, so each write has to replace the content left
 * by the case before.
 */
#include "import/tables/CsvImportFile.h"
#include "support/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Passed to readTable as the keys in every case. Cases with a different second column change just
// the expected header, through modelKeys, and not this argument.
const QStringList meterKeys{QStringLiteral("meterSerialNumber"), QStringLiteral("meterForm")};

// Builds the files for the bound cases. Space for the whole result is reserved first, so that
// appending a line over a million times does not keep reallocating the buffer.
QByteArray repeated(const QByteArray& head, const QByteArray& line, int count)
{
    QByteArray out = head;
    out.reserve(head.size() + line.size() * count);
    for (int i = 0; i < count; ++i)
        out += line;
    return out;
}

// Encodes by hand, one 16-bit unit at a time, so the byte order follows bigEndian and not the
// machine that runs the test. A character outside the basic plane comes out as its two surrogate
// units.
QByteArray utf16(const QString& text, bool bigEndian, bool mark)
{
    QByteArray out;
    if (mark)
        out += bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        // The first byte is built with a count because it may be zero, and a zero byte in a C
        // string would end it. For example, the letter m (U+006D) gives 6D 00 in little-endian
        // order and 00 6D in big-endian order.
        out += bigEndian ? QByteArray(1, high) + low : QByteArray(1, low) + high;
    }
    return out;
}

} // namespace

// The one reader of the CSV files that imports are given.
class TestCsvImportFile : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs no test function when initTestCase fails, so a missing directory shows up once
    // here and not as a write error in every case.
    void initTestCase() { QVERIFY(dir.isValid()); }

    void readTable_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("header");
        QTest::addColumn<QStringList>("lastRow");
        QTest::addColumn<int>("rows");

        const QStringList keys = meterKeys;
        QTest::newRow("LF") << QByteArray("meterSerialNumber,meterForm\nM-1,9S\nM-2,12S\n") << QString() << keys
                            << QStringList{"M-2", "12S"} << 2;
        QTest::newRow("CR LF, no end") << QByteArray("meterSerialNumber,meterForm\r\nM-1,9S\r\nM-2,12S") << QString()
                                       << keys << QStringList{"M-2", "12S"} << 2;
        QTest::newRow("lone CR") << QByteArray("meterSerialNumber,meterForm\rM-1,9S\rM-2,12S\r") << QString() << keys
                                 << QStringList{"M-2", "12S"} << 2;
        // Three kinds of line end in one file: the reader has to decide at each line end, not once
        // for the file.
        QTest::newRow("mixed ends") << QByteArray("meterSerialNumber,meterForm\r\nM-1,9S\rM-2,12S\nM-3,2S\r\n")
                                    << QString() << keys << QStringList{"M-3", "2S"} << 3;
        // The CR is the last byte of the first block read, its LF the first
        // of the next.
        const QByteArray head = "meterSerialNumber,meterForm\nM-1,";
        // The head is 32 bytes, so 65503 filler bytes bring the text to 65535 and the CR becomes
        // byte 65536, the last of a 64 KiB block. If the LF after it counted as a second line end,
        // an empty line would stand between the rows and the read would fail as a short row.
        QTest::newRow("CR LF across blocks")
            << head + QByteArray(64 * 1024 - head.size() - 1, 'f') + "\r\nM-2,12S\r\n" << QString() << keys
            << QStringList{"M-2", "12S"} << 2;
        QTest::newRow("quoted header") << QByteArray("\"meterSerialNumber\",\"meterForm\"\n\"M-1\",\"9S, K\"\n")
                                       << QString() << keys << QStringList{"M-1", "9S, K"} << 1;
        // The mark has to go before fields are split. Left in place, it would come before the
        // opening quote and make that quote literal text.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF\"meterSerialNumber\",meterForm\nM-1,9S\n")
                                         << QString() << keys << QStringList{"M-1", "9S"} << 1;
        // Sequences of two, three and four bytes; the last one becomes a surrogate pair in the
        // QString.
        QTest::newRow("UTF-8 text") << QByteArray("meterSerialNumber,meterForm\nM-\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\x8C,9S\n")
                                    << QString() << keys << QStringList{QStringLiteral("M-\u00E9\u20AC\U0001F50C"), "9S"}
                                    << 1;
        const QString quoteAt2 = QStringLiteral("CSV file does not match expected format.  Line 2 holds a quote that is "
                                                "never closed. Please check your csv file's formatting.");
        QTest::newRow("quote never closed") << QByteArray("meterSerialNumber,meterForm\n\"M-1,M-2\n") << quoteAt2
                                            << keys << QStringList() << 0;
        // The quote does get closed, but a field may not span lines. This has its own message,
        // giving the line where the field starts and the line where it ends.
        QTest::newRow("quote closed on the next line")
            << QByteArray("meterSerialNumber,meterForm\n\"M-1\nM-2\",9S\n")
            << QStringLiteral("CSV file does not match expected format.  At line 2 a field runs over more than one "
                              "line (to line 3). Please check your csv file's formatting.")
            << keys << QStringList() << 0;
        QTest::newRow("quote closed two lines on")
            << QByteArray("meterSerialNumber,meterForm\nM-1,9S\r\nM-2,\"two\r\n\"\"lines\"\"\r\nend\"\r\nM-3,9S\r\n")
            << QStringLiteral("CSV file does not match expected format.  At line 3 a field runs over more than one "
                              "line (to line 5). Please check your csv file's formatting.")
            << keys << QStringList() << 0;
        const QStringList modelKeys{"meterSerialNumber", "meterModel"};
        QTest::newRow("quote inside a field")
            << QByteArray("meterSerialNumber,meterModel,meterForm\nM-1,5\" dial,9S\n") << QString() << modelKeys
            << QStringList{"M-1", "5\" dial", "9S"} << 1;
        // The literal is cut after each \xB0 because a hex escape takes in all the hex digits that
        // follow, and the digits of the coordinates would become part of it.
        QTest::newRow("quotes inside a field, unquoted")
            << QByteArray("meterSerialNumber,meterForm,location_coordinates\n"
                          "M-1,9S,37\xC2\xB0" "36'37.8\"N 121\xC2\xB0" "2'17.9\"W\n")
            << QString() << keys << QStringList{"M-1", "9S", QStringLiteral("37\u00B036'37.8\"N 121\u00B02'17.9\"W")}
            << 1;
        QTest::newRow("text after a closing quote")
            << QByteArray("meterSerialNumber,meterModel,meterForm\nM-1,12 box,9S\nM-1,\"a\"b,9S\n")
            << QStringLiteral("CSV file does not match expected format.  Line 3 holds text after the closing quote of "
                              "a field. Please check your csv file's formatting.")
            << modelKeys << QStringList() << 0;
        QTest::newRow("quote never closed in the header")
            << QByteArray("meterSerialNumber,\"meterForm\nM-1,9S\n")
            << QStringLiteral("CSV file does not match expected format.  Line 1 holds a quote that is never closed. "
                              "Please check your csv file's formatting.")
            << QStringList() << QStringList() << 0;
        // Blanks before an opening quote: the field is quoted all the same.
        QTest::newRow("blank before an opening quote")
            << QByteArray("meterSerialNumber,meterModel,meterForm\nM-1, \"Acme, Inc.\", 9S\n") << QString()
            << modelKeys << QStringList{"M-1", "Acme, Inc.", " 9S"} << 1;
        QTest::newRow("blank before the first field's quote")
            << QByteArray("meterSerialNumber,meterForm,c\n \"M-1,5\",x,y\n") << QString() << keys
            << QStringList{"M-1,5", "x", "y"} << 1;
        // The row splits into four fields, the last a single blank. Fields past the header that
        // are empty or blank are dropped, so the row ends up as wide as the header.
        QTest::newRow("empty fields past the header") << QByteArray("meterSerialNumber,meterForm\nM-1,9S,, \n")
                                                      << QString() << keys << QStringList{"M-1", "9S"} << 1;
        QTest::newRow("a value past the header")
            << QByteArray("meterSerialNumber,meterForm\nM-1,9S\nM-2,\"Acme\", Inc.,9S\n")
            << QStringLiteral("CSV file does not match expected format.  Line 3 has more columns than the header: "
                              "column 3 holds a value, and the header has 2. Please check your csv file's "
                              "formatting.")
            << keys << QStringList() << 0;
        // An empty last line ends the file; elsewhere it is a short row.
        QTest::newRow("empty last line, LF") << QByteArray("meterSerialNumber,meterForm\nM-1,9S\n\n") << QString()
                                             << keys << QStringList{"M-1", "9S"} << 1;
        QTest::newRow("empty last line, CR LF") << QByteArray("meterSerialNumber,meterForm\r\nM-1,9S\r\n\r\n")
                                                << QString() << keys << QStringList{"M-1", "9S"} << 1;
        const QString shortAt3 = QStringLiteral("CSV file does not match expected format.  A row's column size is less "
                                                "than the header column size. Please check your csv file's "
                                                "formatting. (line 3)");
        QTest::newRow("empty line between rows") << QByteArray("meterSerialNumber,meterForm\nM-1,9S\n\nM-2,9S\n")
                                                 << shortAt3 << keys << QStringList() << 0;
        QTest::newRow("short row") << QByteArray("meterSerialNumber,meterForm\nM-1,9S\nM-2\n") << shortAt3 << keys
                                   << QStringList() << 0;
        // U+FEFF is a byte-order mark only at the very start of the file. At the start of a later
        // line it is data and stays in the field.
        QTest::newRow("U+FEFF beginning a row") << QByteArray("meterSerialNumber,meterForm\n\xEF\xBB\xBFM-1,9S\n")
                                                << QString() << keys << QStringList{QStringLiteral("\uFEFFM-1"), "9S"}
                                                << 1;
        const QString notUtf8At3 = QStringLiteral("CSV file is not UTF-8 text: line 3 holds bytes that are not UTF-8. "
                                                  "Please save it as UTF-8 CSV.");
        // E9 announces a three-byte UTF-8 sequence, but a comma follows it.
        QTest::newRow("windows-1252") << QByteArray("meterSerialNumber,meterForm\nM-1,9S\nM-\xE9,9S\n") << notUtf8At3
                                      << keys << QStringList() << 0;
        // C0 AF is a two-byte spelling of the slash, which UTF-8 allows only as the single byte
        // 2F.
        QTest::newRow("overlong form") << QByteArray("meterSerialNumber,meterForm\nM-1,9S\nM-\xC0\xAF,9S\n")
                                       << notUtf8At3 << keys << QStringList() << 0;
        // E2 82 lacks its third byte; the comma must not be taken as part of the sequence.
        QTest::newRow("cut sequence") << QByteArray("meterSerialNumber,meterForm\nM-1,9S\nM-\xE2\x82,9S\n")
                                      << notUtf8At3 << keys << QStringList() << 0;
        // ED A0 80 would decode to U+D800, a surrogate, which is not a character of its own in
        // UTF-8.
        QTest::newRow("surrogate") << QByteArray("meterSerialNumber,meterForm\nM-1,9S\nM-\xED\xA0\x80,9S\n")
                                   << notUtf8At3 << keys << QStringList() << 0;
        const QString utf16Text = QStringLiteral("CSV file is UTF-16 text (line 1), which is not read. Please save it "
                                                 "as UTF-8 CSV.");
        const QString text = QStringLiteral("meterSerialNumber,meterForm\r\nM-1,9S\r\n");
        QTest::newRow("UTF-16 LE") << utf16(text, false, true) << utf16Text << QStringList() << QStringList() << 0;
        QTest::newRow("UTF-16 BE") << utf16(text, true, true) << utf16Text << QStringList() << QStringList() << 0;
        // With no mark, the zero in every second byte has to give the encoding away. The UTF-16
        // message must win over the one for a NUL character, which would tell the user less.
        QTest::newRow("UTF-16 LE, no mark") << utf16(text, false, false) << utf16Text << QStringList()
                                            << QStringList() << 0;
        // The length is passed because a QByteArray made from a plain C string would end at the
        // first NUL.
        QTest::newRow("NUL in a row")
            << QByteArray("meterSerialNumber,meterForm\nM-1\0,9S\n", 37)
            << QStringLiteral("CSV file does not match expected format.  Line 2 holds a NUL character. Please check "
                              "your csv file's formatting.")
            << keys << QStringList() << 0;
        const QByteArray header = "meterSerialNumber,meterForm\n";
        // Exactly maxRows rows are still accepted. At two cells a row they stay below the bound on
        // cells as well.
        QTest::newRow("rows at the bound") << repeated(header, "x,\n", int(CsvImportFile::maxRows)) << QString()
                                           << keys << QStringList{"x", ""} << int(CsvImportFile::maxRows);
        QTest::newRow("rows past the bound")
            << repeated(header, "x,\r", int(CsvImportFile::maxRows) + 1)
            << QStringLiteral("CSV file has more than 1048576 rows (line 1048578). Please split the file.") << keys
            << QStringList() << 0;
        const QByteArray wide = "meterSerialNumber,meterForm,a,b,c,d,e,f\n";
        QTest::newRow("cells past the bound")
            << repeated(wide, "1,2,3,4,5,6,7,8\n", int(CsvImportFile::maxCells / 8) + 1)
            << QStringLiteral("CSV file has more than 4194304 cells (line 524290). Please split the file.")
            << QStringList() << QStringList() << 0;
    }
    void readTable()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QString, error);
        const QString path = dir.filePath(QStringLiteral("t.csv"));
        {
            // The inner scope closes the file, and so flushes it, before readTable opens the same
            // path.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(csv), qint64(csv.size()));
        }
        QStringList header;
        QVector<QStringList> rows;
        const ErrorCodeString result = CsvImportFile::readTable(path, "CsvImportFile", meterKeys, header, rows);
        QCOMPARE(result.errorString, error);
        // Every refusal in the table carries the same code, 4, so the message is what tells the
        // cases apart.
        QCOMPARE(result.errorCode, error.isEmpty() ? 0 : 4);
        // A failed read is not checked further, so the header, row and count columns of the
        // failing cases have no effect.
        if (!error.isEmpty())
            return;
        // The conversions here and below give QTEST exactly the types the columns were declared
        // with.
        QTEST(QStringList(header.mid(0, 2)), "header");
        QTEST(int(rows.size()), "rows");
        // last() needs a row. The count was compared just above, and a mismatch there leaves the
        // function, so a case that expects success must expect at least one row.
        QTEST(rows.last(), "lastRow");
    }

private:
    // Removes the directory and the file in it when the test object is destroyed.
    QTemporaryDir dir;
};

KELM_TEST_GUILESS_MAIN(TestCsvImportFile)
#include "tst_csvimportfile.moc"
