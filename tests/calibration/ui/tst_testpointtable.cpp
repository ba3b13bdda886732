/*
 * Builds small calibrations in memory and checks how CalibrationTestPointTable turns them into
 * rows, fills a table widget and reads it back. The helpers make a calibration from voltage and
 * current pairs, and the row tests compare the result as plain strings. The other tests work on
 * real widgets: fill comes first, a cell may then be changed by hand, and read has to return the
 * points or stop with an error. The last test checks how the table is put into a layout.
 */
#include "calibration/common/ui/CalibrationTestPointTable.h"
#include "support/TestMain.h"
#include "ui/database/u_CustomTableWidget.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableWidgetItem>
#include <QVBoxLayout>
#include <QtTest>

#include <utility>

using Cal = MetCalibration_4_0_0;
using Options = CalibrationTestPointTable::Options;
using Grid = QVector<QVector<std::pair<double, double>>>;

// Lets QVariant carry Options, which the data table needs for its "options" column and for QFETCH.
Q_DECLARE_METATYPE(Options)

namespace {

// Puts the whole grid into a single range: each inner vector becomes one pwlPts row, and each pair
// becomes rmsX and rmsY in that order.
Cal::MetChanCalibration channel(int type, const Grid& grid)
{
    Cal::MetChanCalibration chan;
    chan.chanType = type;
    chan.calPtsChan = 0;
    Cal::MetRangeCalibration range;
    for (const auto& gridRow : grid) {
        QVector<Cal::MetCalPoint> row;
        for (const auto& xy : gridRow) {
            Cal::MetCalPoint p;
            p.rmsX = xy.first;
            p.rmsY = xy.second;
            row.append(p);
        }
        range.pwlPts.append(row);
    }
    chan.chanCalRange.append(range);
    return chan;
}

Cal calibration(const QVector<Cal::MetChanCalibration>& channels)
{
    Cal cal;
    cal.chan = channels;
    return cal;
}

// Differs from default Options in ways the tests rely on: channels past the first are read, points
// of non-voltage channels are swapped, and currents are rounded to 3 digits.
Options vorelOptions()
{
    Options o;
    o.allChannels = true;
    o.swapForNonVoltageChannels = true;
    o.currentDigits = 3;
    o.seconds = QStringLiteral("15");
    o.resizeColumns = true;
    return o;
}

// Joins the two texts of a row as "120|5", so one string list comparison covers content, order and
// row count.
QStringList texts(const QVector<CalibrationTestPointTable::Row>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.voltageText + QLatin1Char('|') + r.currentText;
    return out;
}

} // namespace

class TestTestPointTable : public QObject
{
    Q_OBJECT

private slots:
    void rowsFromCalibration_data()
    {
        QTest::addColumn<Cal>("cal");
        QTest::addColumn<Options>("options");
        QTest::addColumn<QStringList>("expected");

        const Grid flukeGrid{{{240, 0.5}, {120, 5}}, {{240, 5}, {120, 0}, {120, 5}}};
        // {120, 0} goes because its current is zero, and the second {120, 5} because it repeats.
        // 0.5 A sorts before 5 A, and at 5 A 120 comes before 240. Default options read one
        // channel, so {99, 99} must not appear.
        QTest::newRow("first channel: zero and repeated points dropped, by current then voltage")
            << calibration({channel(MetChanVoltage, flukeGrid), channel(MetChanCurrent, {{{99, 99}}})}) << Options()
            << QStringList{"240|0.5", "120|5", "240|5"};
        // Swapped, {5, 120} becomes 120 V at 5 A and merges with the voltage channel's point. {5,
        // 0} becomes 0 V at 5 A and is dropped.
        QTest::newRow("all channels, non-voltage swapped, same texts make one row")
            << calibration({channel(MetChanVoltage, {{{120, 5}}}), channel(MetChanCurrent, {{{5, 120}, {5, 0}}})})
            << vorelOptions() << QStringList{"120|5"};
        // Sorting goes by the number and not by the text: 0.0123456, 2.54321, 1234.5. The last
        // shows as 1.23e+03 because three digits cannot hold it in plain form.
        QTest::newRow("current at 3 digits, voltage at 16")
            << calibration({channel(MetChanVoltage, {{{0.30000000000000004, 2.54321}, {120, 1234.5},
                                                      {120, 0.0123456}}})})
            << vorelOptions() << QStringList{"120|0.0123", "0.3|2.54", "120|1.23e+03"};
        // 2.541 and 2.544 differ as doubles, but both print as 2.54, so duplicates are judged on
        // the rounded text.
        QTest::newRow("rounded currents that meet are one row")
            << calibration({channel(MetChanVoltage, {{{120, 2.541}, {120, 2.544}}})}) << vorelOptions()
            << QStringList{"120|2.54"};
        QTest::newRow("16 digits read back short")
            << calibration({channel(MetChanVoltage, {{{0.1 + 0.2, 5}}})}) << Options() << QStringList{"0.3|5"};
        Cal badType = calibration({channel(MetChanVoltage, {{{120, 5}}})});
        // The type is overwritten once the calibration is built; the expected result is an empty
        // list, not a partial one.
        badType.chan[0].chanType = 9;
        QTest::newRow("calibration failing its check") << badType << Options() << QStringList();
        Options seventh;
        // Channel indexes start at 0, so 6 is the seventh channel, while this calibration has only
        // one.
        seventh.channel = 6;
        QTest::newRow("missing channel") << calibration({channel(MetChanVoltage, {{{120, 5}}})}) << seventh
                                         << QStringList();
    }

    void rowsFromCalibration()
    {
        QFETCH(Cal, cal);
        QFETCH(Options, options);
        QFETCH(QStringList, expected);
        QCOMPARE(texts(CalibrationTestPointTable::rowsFrom(cal, options)), expected);
    }

    // The cells show the rounded texts; reading gives the calibration's own
    // doubles back, so a test point still names its calibration point.
    void filledTableReadsExactDoubles()
    {
        const double voltage = 0.1 + 0.2;
        const double current = 2.54321;
        u_CustomTableWidget table(QRect(0, 0, 400, 200), nullptr);
        // The whole table is made editable first, so the flag checks below show that fill itself
        // keeps voltage and current read-only.
        table.setEditable(true);
        table.setColumnHeaders(CalibrationTestPointTable::columnHeaders());
        CalibrationTestPointTable::fill(&table,
                                        calibration({channel(MetChanVoltage, {{{voltage, current}, {240, 5}}})}),
                                        vorelOptions());
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.getRowData(0), (QStringList{"0.3", "2.54", "15", "3"}));
        QVERIFY(!(table.item(0, 0)->flags() & Qt::ItemIsEditable));
        QVERIFY(!(table.item(0, 1)->flags() & Qt::ItemIsEditable));
        QVERIFY(table.item(0, 2)->flags() & Qt::ItemIsEditable);
        QVERIFY(table.item(0, 3)->flags() & Qt::ItemIsEditable);

        table.item(1, 2)->setText(QStringLiteral("20"));
        QVector<CalibrationTestPointTable::Point> points;
        QCOMPARE(CalibrationTestPointTable::read(&table, points).errorCode, 0);
        QCOMPARE(points.size(), 2);
        // Compared with == because QCOMPARE on doubles is fuzzy and would also accept 0.3, the
        // value parsed back from the cell text.
        QVERIFY(points[0].voltage == voltage);
        QVERIFY(points[0].current == current);
        QCOMPARE(points[1].voltage, 240.0);
        QCOMPARE(points[1].seconds, 20);
        QCOMPARE(points[1].iterations, 3);

        // A refill replaces the rows.
        CalibrationTestPointTable::fill(&table, Cal(), Options());
        QCOMPARE(table.rowCount(), 0);
    }

    void readStopsAtBadCell_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("pointsKept");
        // Rows count from 0 here but from 1 in the message: row 1 reads "row 2". Its one
        // predecessor is already in the output when reading stops, hence one point kept.
        QTest::newRow("seconds 15.5") << 1 << 2 << "15.5" << "Invalid seconds at row 2" << 1;
        QTest::newRow("seconds abc") << 1 << 2 << "abc" << "Invalid seconds at row 2" << 1;
        QTest::newRow("seconds empty") << 1 << 2 << "" << "Invalid seconds at row 2" << 1;
        QTest::newRow("iterations x") << 0 << 3 << "x" << "Invalid iterations at row 1" << 0;
    }

    void readStopsAtBadCell()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, error);
        QFETCH(int, pointsKept);
        u_CustomTableWidget table(QRect(0, 0, 400, 200), nullptr);
        table.setColumnHeaders(CalibrationTestPointTable::columnHeaders());
        // Sorted by current, then voltage, the rows are 120/5, 240/5 and 120/10, so a good row
        // still follows the bad one and must not be read.
        CalibrationTestPointTable::fill(
            &table, calibration({channel(MetChanVoltage, {{{120, 5}, {240, 5}, {120, 10}}})}), Options());
        table.item(row, column)->setText(text);
        QVector<CalibrationTestPointTable::Point> points;
        const ErrorCodeString result = CalibrationTestPointTable::read(&table, points);
        QCOMPARE(result.errorCode, 4);
        QCOMPARE(result.errorString, error);
        QCOMPARE(points.size(), pointsKept);
    }

    // The table takes the placeholder's slot in a nested layout.
    void installReplacesPlaceholder()
    {
        QGroupBox group;
        auto* outer = new QVBoxLayout(&group);
        auto* inner = new QHBoxLayout;
        outer->addLayout(inner);
        auto* placeholder = new QLabel(QStringLiteral("Table PlaceHolder"), &group);
        inner->addWidget(placeholder);
        u_CustomTableWidget* table = CalibrationTestPointTable::install(placeholder);
        QCOMPARE(table->parentWidget(), &group);
        QCOMPARE(inner->indexOf(table), 0);
        QCOMPARE(inner->indexOf(placeholder), -1);
        // isHidden is used because the group is never shown, so isVisible would be false for the
        // placeholder in any case.
        QVERIFY(placeholder->isHidden());
        QCOMPARE(table->columnCount(), 4);
        QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("Iterations"));
        QVERIFY(!table->isSortingEnabled());
    }
};

// The tests create widgets, which need a QApplication. The class has Q_OBJECT inside a .cpp file,
// so its moc output is included below.
KELM_TEST_MAIN_IMPL(QApplication, TestTestPointTable)
#include "tst_testpointtable.moc"
