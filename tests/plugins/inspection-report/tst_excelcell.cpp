/*
 * Checks the two conversions that cell access and colouring rest on: an address such as C11 into
 * row and column numbers, and a colour into the single integer Excel uses. Each is driven by a
 * table of inputs and expected numbers, failures included. A failure shows as untouched outputs or
 * -1, and for colours as a log line too.
 */
#include "ExcelCell.h"

#include "support/LogCapture.h"
#include "support/TestMain.h"

using namespace tarnwick;

class TestExcelCell : public QObject
{
    Q_OBJECT

private slots:
    void parseCellAddress_data();
    void parseCellAddress();
    void toExcelColor_data();
    void toExcelColor();
    void colourNames();
};

void TestExcelCell::parseCellAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::newRow("A1") << "A1" << 1 << 1;
    QTest::newRow("C11") << "C11" << 11 << 3;
    // Columns count in base 26 with A as 1, so AA is 1 * 26 + 1 = 27.
    QTest::newRow("AA10") << "AA10" << 10 << 27;
    QTest::newRow("J579") << "J579" << 579 << 10;
    // The last cell of a worksheet: XFD is 24 * 676 + 6 * 26 + 4 = 16384.
    QTest::newRow("XFD1048576") << "XFD1048576" << 1048576 << 16384;
    // Letters are not upper-cased: a lower-case a counts 33.
    QTest::newRow("lower case") << "a1" << 1 << 33;
    // Failures leave both outputs as preset.
    QTest::newRow("digits only") << "11" << -1 << -1;
    QTest::newRow("row 0") << "C0" << -1 << -1;
    QTest::newRow("a block") << "C11:D12" << -1 << -1;
    QTest::newRow("letter only") << "C" << -1 << -1;
    QTest::newRow("empty") << "" << -1 << -1;
}

void TestExcelCell::parseCellAddress()
{
    QFETCH(QString, address);
    QFETCH(int, row);
    QFETCH(int, column);
    // No valid address gives -1, so a preset that survives proves the outputs were not touched.
    int r = -1, c = -1;
    tarnwick::parseCellAddress(address, r, c);
    QCOMPARE(r, row);
    QCOMPARE(c, column);
}

void TestExcelCell::toExcelColor_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("expected");
    // Red is the lowest byte and blue the highest: 97 * 256 = 24832 here, and 156 + 6 * 65536 =
    // 393372 in the next row.
    QTest::newRow("green text") << 0 << 97 << 0 << 24832;
    QTest::newRow("red text") << 156 << 0 << 6 << 393372;
    QTest::newRow("green fill") << 198 << 239 << 206 << 13561798;
    QTest::newRow("red fill") << 255 << 199 << 206 << 13551615;
    QTest::newRow("negative red") << -1 << 0 << 0 << -1;
    // A negative blue would otherwise read back as a negative number.
    QTest::newRow("negative blue") << 0 << 0 << -1 << -1;
    QTest::newRow("component above 255") << 256 << 0 << 0 << -1;
}

void TestExcelCell::toExcelColor()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(int, expected);
    LogCapture log;
    QCOMPARE(ExcelCell::toExcelColor(red, green, blue), expected);
    // The message has to appear exactly when the result is -1, so a good colour must log nothing.
    QCOMPARE(log.contains(QStringLiteral("Failed to convert to int hex string ")), expected == -1);
}

void TestExcelCell::colourNames()
{
    int r = -1, g = -1, b = -1;
    QVERIFY(ExcelCell::getRGBComp(QStringLiteral("#9C0006"), r, g, b));
    QCOMPARE(ExcelCell::toExcelColor(r, g, b), 393372);
    QVERIFY(ExcelCell::getRGBComp(QStringLiteral("firebrick"), r, g, b));
    QCOMPARE(QVector<int>({r, g, b}), QVector<int>({178, 34, 34}));

    LogCapture log;
    // Presets unlike the last good result show that a failed lookup writes none of the three.
    r = g = b = 7;
    QVERIFY(!ExcelCell::getRGBComp(QStringLiteral("notacolour"), r, g, b));
    QCOMPARE(QVector<int>({r, g, b}), QVector<int>({7, 7, 7}));
    QVERIFY(log.contains(QStringLiteral("static bool ExcelCell::getRGBComp(const QString&, int&, int&, int&): Invalid color value  \"notacolour\"")));
}

KELM_TEST_GUILESS_MAIN(TestExcelCell)
#include "tst_excelcell.moc"
