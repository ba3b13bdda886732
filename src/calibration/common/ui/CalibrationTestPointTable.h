#pragma once

#include "core/ErrorCodeString.h"
#include "instruments/types/MetCalibration_4_0_0.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <Qt>

class QLabel;
class QWidget;
class u_CustomTableWidget;

// The test-point table of the calibration dialogs: "Voltage", "Current",
// "Seconds", "Iterations", filled from a DUT's metrology calibration and read
// back into test points. The Voltage and Current cells show rounded texts and
// keep the calibration point's exact doubles under ExactValueRole, which is
// what reading gives back. Each dialog's differences are Options.
class CalibrationTestPointTable
{
public:
    static constexpr int ExactValueRole = Qt::UserRole + 1;

    struct Options
    {
        // Rows from calibration channel `channel` only, or from every channel
        // in list order.
        bool allChannels = false;
        int channel = 0;
        // A point of a non-voltage channel gives Voltage = rmsY, Current =
        // rmsX; otherwise every point gives Voltage = rmsX, Current = rmsY.
        bool swapForNonVoltageChannels = false;
        // Significant digits of the texts (general format, no trailing zeros).
        int voltageDigits = 16;
        int currentDigits = 16;
        QString seconds = QStringLiteral("10");
        QString iterations = QStringLiteral("3");
        bool resizeColumns = false;
    };

    struct Row
    {
        double voltage = 0.0;
        double current = 0.0;
        QString voltageText;
        QString currentText;
    };

    struct Point
    {
        double voltage = 0.0;
        double current = 0.0;
        int seconds = 0;
        int iterations = 0;
    };

    static const QStringList& columnHeaders();

    // The rows a calibration gives, in table order: none when it fails its
    // own check; points with a zero rmsX or rmsY and repeats of a row's texts
    // left out; ordered by Current, then Voltage, as the texts read.
    static QVector<Row> rowsFrom(const MetCalibration_4_0_0& cal, const Options& options);

    // Makes the table in the placeholder's place (same parent, geometry and
    // layout slot, searched through nested layouts) and hides the
    // placeholder: sorting off, whole rows selected, the four headings.
    static u_CustomTableWidget* install(QLabel* placeholder);

    // Empties the rows and adds those of the calibration; Voltage and Current
    // cells read-only.
    static void fill(u_CustomTableWidget* table, const MetCalibration_4_0_0& cal, const Options& options);

    // Appends the rows' points in table order. Seconds and Iterations must
    // read as base-10 integers; the first that does not stops the reading
    // with code 4 naming the row (from 1), keeping the points before it.
    static ErrorCodeString read(const u_CustomTableWidget* table, QVector<Point>& points);
};
