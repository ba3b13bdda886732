/*
 * Turns loaded meter and EVSE results into rows of title and text for the CSV builders. Each
 * result begins with rows that describe it as a whole, followed by one row per test that carries
 * "Result Index", the key by which buildCsvOneLine() tells the two sorts apart. The keys are the
 * default column titles, so their spelling has to match the title list and the names
 * applyNomenclature() replaces. Meter verdicts are corrected in a last pass over the finished
 * rows, EVSE verdicts while each row is built.
 */
#include "ui/results/ResultCsvRows.h"

#include "records/EvseCharger.h"
#include "records/EvseSequenceResult.h"
#include "records/Meter.h"
#include "records/MeterSequenceResult.h"
#include "ui/results/ResultCsvRowsInternal.h"
#include "ui/results/ResultText.h"

#include <QTime>

#include <cmath>

namespace ResultCsvRowParts {

KeyValues meterRow(const Meter& meter)
{
    KeyValues row;
    // This key and the next two are among the default titles that applyNomenclature() swaps for
    // the user's labels; a changed spelling here would no longer be renamed.
    row.insert(QStringLiteral("Meter Serial Number"), meter.meterSerial);
    row.insert(QStringLiteral("Utility Serial"), meter.meterUtilitySerial);
    row.insert(QStringLiteral("Comm. Serial"), meter.meterComSerial);
    // Form number and base are joined without a blank, so form 9 with base "S" reads "9S".
    row.insert(QStringLiteral("Meter Form"), QString::number(meter.meterForm) + meter.meterBase);
    row.insert(QStringLiteral("Meter Kh/Kt"),
               ResultText::fixed(meter.meterKh, 3) + QStringLiteral(" / ") + ResultText::fixed(meter.meterKt, 3));
    row.insert(QStringLiteral("Meter TA"), ResultText::fixed(meter.meterTA, 2));
    row.insert(QStringLiteral("Meter Class"), ResultText::fixed(meter.meterClass, 2));
    row.insert(QStringLiteral("Meter Voltage"), ResultText::fixed(meter.meterVoltage, 2));
    row.insert(QStringLiteral("Meter Acc. Class"), ResultText::fixed(meter.meterAccuracyClass, 2));
    row.insert(QStringLiteral("Meter Func. Code"), meter.meterFunctionalityCode);
    return row;
}

namespace {

// Columns shared by the test types that measure something. Drive and readings tests don't call
// this and so have no verdict or error columns of their own.
void addMeasurementColumns(KeyValues& row, const MeterTestResult& test)
{
    row.insert(QStringLiteral("Meter Measure Type"), measureTypeToString(test.measureType));
    row.insert(QStringLiteral("Meter Measured"), ResultText::fixed(test.meterMeasured, 3));
    row.insert(QStringLiteral("% Error"), ResultText::withUnit(ResultText::fixed(test.percentError, 3), QStringLiteral(" %")));
    // Registration is the error expressed around 100: an error of -0.25 gives 99.75.
    row.insert(QStringLiteral("Registration"), ResultText::fixed(test.percentError + 100, 3));
    row.insert(QStringLiteral("Pass / Fail"), ResultText::passFail(test.passed));
    row.insert(QStringLiteral("Weight"), ResultText::fixed(test.weight, 3));
    row.insert(QStringLiteral("Tolerance"), ResultText::fixed(test.tolerance, 3));
}

} // namespace

// Builds one test's row with columns that depend on the test type. The first three keys are set
// for every type, and an unlisted type has just those. Since the key set varies by type, a change
// of type from one test to the next usually makes buildCsv() start a new header.
KeyValues meterTestRow(const MeterTestResult& test, bool withReadings, const QString& subIntervalKey)
{
    KeyValues row;
    row.insert(QStringLiteral("Result Index"), ResultText::resultIndex(test.testIndex, test.testIteration));
    row.insert(QStringLiteral("TAG"), test.tag);
    row.insert(QStringLiteral("Error Status"), test.testError);
    const QString seconds = ResultText::fixed(test.seconds, 3);
    const QString pulses = QString::number(test.pulses);
    switch (test.testType) {
    case TestSetup::MeterAccuracy:
        row.insert(QStringLiteral("Pulses"), pulses);
        addMeasurementColumns(row, test);
        break;
    case TestSetup::MeterDrive:
        row.insert(QStringLiteral("Seconds"), seconds);
        break;
    case TestSetup::MeterTimeRun:
        row.insert(QStringLiteral("Seconds"), seconds);
        row.insert(QStringLiteral("Pulses"), pulses);
        addMeasurementColumns(row, test);
        break;
    case TestSetup::MeterTimedRegister:
        row.insert(QStringLiteral("Seconds"), seconds);
        addMeasurementColumns(row, test);
        break;
    case TestSetup::MeterEnergyDelivery:
        row.insert(QStringLiteral("Delivered"), ResultText::g16(test.energyDelivered));
        addMeasurementColumns(row, test);
        break;
    case TestSetup::MeterDemand:
        row.insert(QStringLiteral("Interval Seconds"), ResultText::g16(test.targetIntervalSeconds));
        // The title of this column is the caller's choice, so the same row can serve title lists
        // that name it differently.
        row.insert(subIntervalKey, ResultText::g16(test.subIntervalSeconds));
        row.insert(QStringLiteral("Interval Measured"), ResultText::fixed(test.intervalMeasured, 3));
        addMeasurementColumns(row, test);
        break;
    case TestSetup::MeterReadings:
        // Without readings the row is still returned, holding just the three common columns.
        if (withReadings) {
            row.insert(QStringLiteral("kWhrF"), ResultText::fixed(test.kWhrForward, 0));
            row.insert(QStringLiteral("kWhrR"), ResultText::fixed(test.kWhrReverse, 0));
            row.insert(QStringLiteral("kW"), ResultText::fixed(test.kW, 3));
            row.insert(QStringLiteral("kVARhrF"), ResultText::fixed(test.kVarForward, 0));
            row.insert(QStringLiteral("kVARhrR"), ResultText::fixed(test.kVarReverse, 0));
            row.insert(QStringLiteral("ckVAR"), ResultText::fixed(test.cKVar, 3));
        }
        break;
    default:
        break;
    }
    return row;
}

// Overrides the verdict of each row that has an error text. A row without the "Error Status" key
// yields an empty text and stays as it is, which spares the meter and sequence rows. For a drive
// or readings test the insert adds a "Pass / Fail" column that the row did not have, so its key
// set then differs from that of an error-free test of the same type.
void markInvalidRows(KeyValueArray& rows)
{
    for (KeyValues& row : rows) {
        if (!row.value(QStringLiteral("Error Status")).isEmpty())
            row.insert(QStringLiteral("Pass / Fail"), QStringLiteral("Invalid"));
    }
}

} // namespace ResultCsvRowParts

using namespace ResultCsvRowParts;

// Order matters to the one-line layout: the meter row and the sequence row have no result index
// and become common values for every test line. The sequence verdict uses the same key as the test
// verdicts, so a test with its own verdict replaces it on that line.
KeyValueArray ResultCsvRows::buildMeterCsvRows(const MeterSequenceResult& result, const Meter& meter)
{
    KeyValueArray rows;
    rows.append(meterRow(meter));

    KeyValues sequence;
    sequence.insert(QStringLiteral("Sequence Name"), result.sequenceName);
    sequence.insert(QStringLiteral("Service"), result.service);
    sequence.insert(QStringLiteral("Sequence Tolerance"), ResultText::withUnit(ResultText::g16(result.tolerance), QStringLiteral("%")));
    sequence.insert(QStringLiteral("Average Error"), ResultText::withUnit(ResultText::fixed(result.averageError, 3), QStringLiteral("%")));
    sequence.insert(QStringLiteral("Pass / Fail"), ResultText::passFail(result.passed));
    sequence.insert(QStringLiteral("Device Model"), result.deviceModel);
    sequence.insert(QStringLiteral("Device Serial"), result.deviceSerial);
    sequence.insert(QStringLiteral("Device Software Rev"), result.deviceSoftwareRev.toString());
    sequence.insert(QStringLiteral("Device Calibration Date"), ResultText::dateTime(result.deviceCalDate));
    sequence.insert(QStringLiteral("Session Started"), ResultText::dateTime(result.startTime));
    sequence.insert(QStringLiteral("Session Ended"), ResultText::dateTime(result.endTime));
    // The quotes don't protect commas or line breaks: cellText() still turns them into blanks when
    // the lines are built.
    sequence.insert(QStringLiteral("Test Location"), ResultText::quoted(result.testLocation));
    sequence.insert(QStringLiteral("Test Reason"), ResultText::quoted(result.testReason));
    sequence.insert(QStringLiteral("Pre-Test Notes"), ResultText::quoted(result.preTestNotes));
    sequence.insert(QStringLiteral("Post Test Notes"), ResultText::quoted(result.postTestNotes));
    sequence.insert(QStringLiteral("Session Conducted By"), result.userName);
    rows.append(sequence);

    for (const MeterTestResult& test : result.results)
        rows.append(meterTestRow(test, true, QStringLiteral("Sub-Interval Seconds")));
    // Has to run after the test rows are appended, because it reads the error text stored in them.
    markInvalidRows(rows);
    return rows;
}

namespace {

// Four test types have fixed labels; the others show the name stored with the result.
QString evseTestName(const EvseTestResult& test)
{
    switch (test.testType) {
    case TestSetup::EvseGfci:
        return QStringLiteral("GFCI");
    case TestSetup::EvseDiode:
        return QStringLiteral("DIODE");
    case TestSetup::EvsePub14:
        return QStringLiteral("PUB14");
    case TestSetup::EvseManInTheMiddle:
        return QStringLiteral("MITM");
    default:
        return test.simTestName;
    }
}

// Scales to the kilo unit before rounding, so 7200 with unit " kW" is shown as 7.2 kW, padded to
// the decimals asked for. The parameter is a double, so the division keeps the fraction.
QString kiloText(double value, int decimals, const QString& unit)
{
    return ResultText::withUnit(ResultText::fixed(value / 1000, decimals), unit);
}

} // namespace

KeyValueArray ResultCsvRows::buildEvseCsvRows(const EvseSequenceResult& result, const EvseCharger& charger)
{
    KeyValueArray rows;
    // A result with key 0 gives no rows at all, and both CSV builders then add no lines.
    if (result.recordKey == 0)
        return rows;

    const EvsePort port = charger.getPortByName(result.evsePortName);
    int portNumber = 0;
    // The port number is the position in the charger's list counted from 1. The first equal port
    // wins, and 0 remains when none matches.
    for (int i = 0; i < charger.ports.size(); ++i) {
        if (charger.ports[i] == port) {
            portNumber = i + 1;
            break;
        }
    }

    // Without a result index this row counts as common data, so the one-line layout repeats
    // charger, port and session on every test line.
    KeyValues head;
    head.insert(QStringLiteral("Charger Serial"), charger.chargerSerial);
    head.insert(QStringLiteral("Charger Mfg"), charger.chargerManufacturer);
    head.insert(QStringLiteral("Charger Model"), charger.chargerModel);
    head.insert(QStringLiteral("Port Name"), port.portName);
    head.insert(QStringLiteral("Port #"), QString::number(portNumber));
    head.insert(QStringLiteral("Connector Type"), evsePortTypeToString(port.portType));
    head.insert(QStringLiteral("Sequence Name"), result.sequenceName);
    head.insert(QStringLiteral("Site Name"), charger.site.siteName);
    head.insert(QStringLiteral("Address"), ResultText::address(charger.site));
    head.insert(QStringLiteral("Customer Name"), charger.customerName);
    head.insert(QStringLiteral("Session Conducted By"), result.userName);
    head.insert(QStringLiteral("Session Started"), ResultText::dateTime(result.startTime));
    head.insert(QStringLiteral("Session Ended"), ResultText::dateTime(result.endTime));
    rows.append(head);

    // Every test row gets the same keys whatever its type, so consecutive tests share one header
    // in the grouped layout.
    for (const EvseTestResult& test : result.results) {
        KeyValues row;
        row.insert(QStringLiteral("Result Index"), ResultText::resultIndex(test.testIndex, test.testIteration));
        row.insert(QStringLiteral("Test"), evseTestName(test));
        row.insert(QStringLiteral("Tolerance"), ResultText::withUnit(ResultText::fixed(test.tolerance, 2), QStringLiteral(" %")));
        // The verdict is settled here because these rows have no "Error Status" column for
        // markInvalidRows() to look at.
        row.insert(QStringLiteral("Pass / Fail"),
                   test.testError.isEmpty() ? ResultText::passFail(test.passed) : QStringLiteral("Invalid"));
        // A time of day can't show more than 24 hours, so whole days are dropped: 90061.7 seconds
        // leave 3661.7, cut to 3661 and shown as 01:01:01. The remainder also keeps the cast to
        // int in range, and a non-finite duration counts as 0 because converting it to int would
        // be undefined.
        const double whole = std::isfinite(test.seconds) ? std::trunc(std::fmod(test.seconds, 86400.0)) : 0.0;
        row.insert(QStringLiteral("Duration"),
                   QTime(0, 0).addSecs(static_cast<int>(whole)).toString(QStringLiteral("HH:mm:ss")));
        // Both energy readings are divided by 1000 for kWh and given four decimals, while power
        // further down gets three.
        row.insert(QStringLiteral("Energy Delivered"), kiloText(test.measuredEnergy, 4, QStringLiteral(" kWh")));
        row.insert(QStringLiteral("EVSE Energy Rdg"), kiloText(test.evseEnergyReading, 4, QStringLiteral(" kWh")));
        row.insert(QStringLiteral("Energy Error"), ResultText::withUnit(ResultText::fixed(test.energyErr, 2), QStringLiteral(" %")));
        row.insert(QStringLiteral("Price Per KWhr"), ResultText::fixed(test.pricePerKWh, 2));
        row.insert(QStringLiteral("Computed Sales Amt"), ResultText::fixed(test.computedSalesAmount, 3));
        row.insert(QStringLiteral("EVSE Sales Amt"), ResultText::fixed(test.evseSalesAmount, 3));
        row.insert(QStringLiteral("Sales Amount Error"), ResultText::fixed(test.salesAmountErr, 2));
        row.insert(QStringLiteral("Voltage"), ResultText::withUnit(ResultText::fixed(test.avgVoltage, 3), QStringLiteral(" V")));
        row.insert(QStringLiteral("Current"), ResultText::withUnit(ResultText::fixed(test.avgCurrent, 3), QStringLiteral(" A")));
        row.insert(QStringLiteral("Power"), kiloText(test.avgPower, 3, QStringLiteral(" kW")));
        rows.append(row);
    }
    return rows;
}
