/*
 * Turns a calibration's points into test-point rows, shows them in a table and reads the table
 * back. install() makes the table and its headings and has to come first, because fill() and
 * read() find their columns by those headings. rowsFrom() picks and orders the points without
 * touching a widget, and fill() shows its result. The exact doubles travel in the cells beside the
 * rounded texts, so rounding for display doesn't reach the points read back.
 */
#include "calibration/common/ui/CalibrationTestPointTable.h"

#include "ui/database/u_CustomTableWidget.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLayout>
#include <QTableWidgetItem>

#include <algorithm>

namespace {

QString numberText(double value, int digits)
{
    return QString::number(value, 'g', digits);
}

int columnOf(const u_CustomTableWidget* table, const QString& heading)
{
    for (int c = 0; c < table->columnCount(); ++c) {
        const QTableWidgetItem* header = table->horizontalHeaderItem(c);
        if (header && header->text() == heading)
            return c;
    }
    // Callers pass -1 on: cellValue() then gives 0, and fill() leaves the cell out.
    return -1;
}

// The exact value kept in the cell; the text read as a number when the cell
// has none (0 when it does not read).
double cellValue(const u_CustomTableWidget* table, int row, int column)
{
    const QTableWidgetItem* cell = column >= 0 ? table->item(row, column) : nullptr;
    if (!cell)
        return 0.0;
    const QVariant exact = cell->data(CalibrationTestPointTable::ExactValueRole);
    if (exact.isValid())
        return exact.toDouble();
    return cell->text().toDouble();
}

// Finds the layout that holds `widget`, searching nested layouts.
QLayout* layoutHolding(QLayout* layout, QWidget* widget)
{
    // Null is normal here: a parent may have no layout, and itemAt(i)->layout() is null for an
    // item that is a widget or a spacer.
    if (!layout)
        return nullptr;
    // indexOf() sees only a layout's own items, hence the descent into nested layouts below.
    if (layout->indexOf(widget) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout* found = layoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}

} // namespace

const QStringList& CalibrationTestPointTable::columnHeaders()
{
    static const QStringList headers{QStringLiteral("Voltage"), QStringLiteral("Current"),
                                     QStringLiteral("Seconds"), QStringLiteral("Iterations")};
    return headers;
}

QVector<CalibrationTestPointTable::Row> CalibrationTestPointTable::rowsFrom(const MetCalibration_4_0_0& cal,
                                                                            const Options& options)
{
    QVector<Row> rows;
    // fill() has cleared the table by the time it calls this, so a calibration that fails its
    // check leaves an empty table.
    if (cal.validate().errorCode != 0)
        return rows;
    QVector<int> channels;
    if (options.allChannels) {
        // With allChannels off, a channel index outside the list picks no channel and so gives no
        // rows.
        for (int c = 0; c < cal.chan.size(); ++c)
            channels << c;
    } else if (options.channel >= 0 && options.channel < cal.chan.size()) {
        channels << options.channel;
    }
    for (int c : channels) {
        const MetCalibration_4_0_0::MetChanCalibration& chan = cal.chan.at(c);
        // Points come from a channel's first range only, and first() needs a list that isn't
        // empty.
        if (chan.chanCalRange.isEmpty())
            continue;
        // With the swap on, a non-voltage point of rmsX 5 and rmsY 230 becomes Voltage 230,
        // Current 5.
        const bool swap = options.swapForNonVoltageChannels && chan.chanType != MetChanVoltage;
        for (const auto& pwlRow : chan.chanCalRange.first().pwlPts) {
            for (const auto& point : pwlRow) {
                if (point.rmsX == 0.0 || point.rmsY == 0.0)
                    continue;
                Row row;
                row.voltage = swap ? point.rmsY : point.rmsX;
                row.current = swap ? point.rmsX : point.rmsY;
                row.voltageText = numberText(row.voltage, options.voltageDigits);
                row.currentText = numberText(row.current, options.currentDigits);
                // Repeats are judged by the rounded texts, across all channels taken. With 3
                // digits, voltages 10.01 and 10.02 both read "10"; at equal current texts only the
                // first point stays, with its own exact values.
                const bool repeat = std::any_of(rows.cbegin(), rows.cend(), [&row](const Row& taken) {
                    return taken.voltageText == row.voltageText && taken.currentText == row.currentText;
                });
                if (!repeat)
                    rows.append(row);
            }
        }
    }
    // Texts are compared as numbers, so "5" comes before "10". Points whose currents round to the
    // same text are ordered by voltage, even if their exact currents differ.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        const double ca = a.currentText.toDouble();
        const double cb = b.currentText.toDouble();
        if (ca != cb)
            return ca < cb;
        return a.voltageText.toDouble() < b.voltageText.toDouble();
    });
    return rows;
}

u_CustomTableWidget* CalibrationTestPointTable::install(QLabel* placeholder)
{
    QWidget* parent = placeholder->parentWidget();
    auto* table = new u_CustomTableWidget(placeholder->geometry(), parent);
    table->setObjectName(QStringLiteral("tblTestPoints"));
    // fill() takes the last row as the one it just added; sorting could move a new row elsewhere
    // and put the exact values into the wrong cells.
    table->setSortingEnabled(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (parent) {
        if (QLayout* layout = layoutHolding(parent->layout(), placeholder))
            layout->replaceWidget(placeholder, table);
    }
    placeholder->hide();
    table->setColumnHeaders(columnHeaders());
    return table;
}

void CalibrationTestPointTable::fill(u_CustomTableWidget* table, const MetCalibration_4_0_0& cal,
                                     const Options& options)
{
    table->clearRows();
    const int voltageColumn = columnOf(table, columnHeaders().at(0));
    const int currentColumn = columnOf(table, columnHeaders().at(1));
    for (const Row& row : rowsFrom(cal, options)) {
        table->addRow(QStringList{row.voltageText, row.currentText, options.seconds, options.iterations});
        const int r = table->rowCount() - 1;
        const std::pair<int, double> exact[] = {{voltageColumn, row.voltage}, {currentColumn, row.current}};
        for (const auto& cell : exact) {
            QTableWidgetItem* item = cell.first >= 0 ? table->item(r, cell.first) : nullptr;
            if (!item)
                continue;
            item->setData(ExactValueRole, cell.second);
            // cellValue() prefers the exact value to the text, so a typed change here would show
            // but never be read.
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
    }
    if (options.resizeColumns)
        table->resizeColumnsToContents();
}

ErrorCodeString CalibrationTestPointTable::read(const u_CustomTableWidget* table, QVector<Point>& points)
{
    const int voltageColumn = columnOf(table, columnHeaders().at(0));
    const int currentColumn = columnOf(table, columnHeaders().at(1));
    const int secondsColumn = columnOf(table, columnHeaders().at(2));
    const int iterationsColumn = columnOf(table, columnHeaders().at(3));
    for (int r = 0; r < table->rowCount(); ++r) {
        const QStringList texts = table->getRowData(r);
        bool ok = false;
        Point point;
        // value() gives an empty text for column -1, so a missing heading ends in the same error
        // as a text such as "1.5".
        point.seconds = texts.value(secondsColumn).toInt(&ok, 10);
        if (!ok)
            return ErrorCodeString(4, QStringLiteral("Invalid seconds at row %1").arg(r + 1));
        point.iterations = texts.value(iterationsColumn).toInt(&ok, 10);
        if (!ok)
            return ErrorCodeString(4, QStringLiteral("Invalid iterations at row %1").arg(r + 1));
        point.voltage = cellValue(table, r, voltageColumn);
        point.current = cellValue(table, r, currentColumn);
        // Reached only when both integers have read, so a failing row adds no half-filled point.
        // Points already in the caller's list stay in front.
        points.append(point);
    }
    return ErrorCodeString();
}
