/*
 * Builds the CSV rows for the results of a single CT or VT. Both builders start with a row about
 * the transformer and a session row from the shared sessionRow template, then add the test rows.
 * The CT builder goes through the tests and writes one row per measurement, or a single row for a
 * test without any. The VT builder reads the first test only and numbers its measurements itself.
 * Neither calls markInvalidRows, so the CT popup sets "Invalid" on its own.
 */
#include "records/Ct.h"
#include "records/CtSequenceResult.h"
#include "records/Vt.h"
#include "records/VtSequenceResult.h"
#include "ui/results/ResultCsvRows.h"
#include "ui/results/ResultText.h"

#include <algorithm>

namespace {

// The session columns that CT and VT results share.
template <typename Result>
KeyValues sessionRow(const Result& result)
{
    // The template relies on equal field names in both result types, so a column added here needs
    // its field in CtSequenceResult and in VtSequenceResult.
    KeyValues row;
    row.insert(QStringLiteral("System Model"), result.fnkTestSystemModel);
    row.insert(QStringLiteral("System Serial"), result.fnkTestSystemSerial);
    row.insert(QStringLiteral("Device Model"), result.deviceModel);
    row.insert(QStringLiteral("Device Serial"), result.deviceSerial);
    row.insert(QStringLiteral("Device Software Rev"), result.deviceSoftwareRev.toString());
    row.insert(QStringLiteral("Device Calibration Date"), ResultText::dateTime(result.deviceCalDate));
    row.insert(QStringLiteral("Ref. Transformer Model"), result.fnkRefXfrmModel);
    row.insert(QStringLiteral("Ref. Transformer Serial"), result.fnkRefXfrmSerial);
    row.insert(QStringLiteral("Session Started"), ResultText::dateTime(result.startTime));
    row.insert(QStringLiteral("Session Ended"), ResultText::dateTime(result.endTime));
    row.insert(QStringLiteral("Test Location"), ResultText::quoted(result.testLocation));
    row.insert(QStringLiteral("Test Reason"), ResultText::quoted(result.testReason));
    row.insert(QStringLiteral("Pre-Test Notes"), ResultText::quoted(result.preTestNotes));
    row.insert(QStringLiteral("Post Test Notes"), ResultText::quoted(result.postTestNotes));
    row.insert(QStringLiteral("Session Conducted By"), result.userName);
    return row;
}

QString ratioText(double primary, double secondary)
{
    // No blanks around the colon, and g16 drops trailing zeros: 400 and 5 give "400:5".
    return ResultText::g16(primary) + QLatin1Char(':') + ResultText::g16(secondary);
}

// Gives the popup's names for the test types. The Ombrel3 types share the text of their CT
// counterparts, so the cell does not tell them apart; types not listed fall back to
// testTypeToString.
QString ctTestTypeText(TestSetup::TestType type)
{
    switch (type) {
    case TestSetup::CtAdmittance:
        return QStringLiteral("Admittance");
    case TestSetup::CtRatio:
        return QStringLiteral("Ratio");
    case TestSetup::CtBurden:
        return QStringLiteral("Burden");
    case TestSetup::CtRatioAndBurden:
    case TestSetup::Ombrel3RatioAndBurden:
        return QStringLiteral("Ratio with Burden");
    case TestSetup::CtDemagnetization:
    case TestSetup::Ombrel3Demagnetization:
        return QStringLiteral("Demagnetization");
    case TestSetup::CtVerification:
        return QStringLiteral("CT Verification");
    default:
        return testTypeToString(type);
    }
}

// These titles fill the empty cells of a popup test without measurements. They must stay the same
// as those in addCtMeasurement, or such a row would have other columns than the rows with
// readings. The list is built on the first call and shared afterwards.
const QStringList& ctMeasurementTitles()
{
    static const QStringList titles{QStringLiteral("Primary Current"), QStringLiteral("Secondary Current"),
                                    QStringLiteral("Target Burden"),   QStringLiteral("Measured Burden"),
                                    QStringLiteral("RCF"),             QStringLiteral("Delta Phase"),
                                    QStringLiteral("Computed Acc. Class")};
    return titles;
}

// Adds the readings to a row that already holds the cells of its test. A reading that is NaN or
// infinite becomes an empty cell, but its title is still there.
void addCtMeasurement(KeyValues& row, const CtBurdenAndRatioMeasurement& m)
{
    row.insert(QStringLiteral("Primary Current"), ResultText::fixed(m.priCurrent, 3));
    row.insert(QStringLiteral("Secondary Current"), ResultText::fixed(m.secCurrent, 3));
    row.insert(QStringLiteral("Target Burden"), ResultText::fixed(m.targetBurden, 3));
    row.insert(QStringLiteral("Measured Burden"), ResultText::fixed(m.measuredBurden, 3));
    row.insert(QStringLiteral("RCF"), ResultText::fixed(m.rcf, 3));
    row.insert(QStringLiteral("Delta Phase"), ResultText::fixed(m.deltaPhase, 3));
    row.insert(QStringLiteral("Computed Acc. Class"), ResultText::fixed(m.computedAccClass, 3));
}

} // namespace

KeyValueArray ResultCsvRows::buildCtCsvRows(const CtSequenceResult& result, const Ct& ct, ResultCsvVariant variant)
{
    KeyValueArray rows;
    // The nominal currents of the result pick the ratio entry of the CT. Classes, rating factor
    // and burden limit come from that entry, while the "Ratio" cell prints the nominals of the
    // result itself.
    const CtRatio ratio = ct.getRatioByNominals(result.ctPriNoml, result.ctSecNoml);
    KeyValues head;
    head.insert(QStringLiteral("CT Serial Number"), ct.ctSerial);
    head.insert(QStringLiteral("Model"), ct.ctModel);
    head.insert(QStringLiteral("Manufacturer"), ct.ctManufacturer);
    head.insert(QStringLiteral("Ratio"), ratioText(result.ctPriNoml, result.ctSecNoml));
    head.insert(QStringLiteral("Accuracy Class"), ratio.accClass);
    head.insert(QStringLiteral("Burden Class"), ratio.burdenClass);
    head.insert(QStringLiteral("Rating Factor"), ResultText::fixed(ratio.ratingFactor, 2));
    head.insert(QStringLiteral("Max Test Burden"), ResultText::fixed(ratio.maxTestBurden, 2));
    rows.append(head);
    rows.append(sessionRow(result));

    const bool popup = variant == ResultCsvVariant::Popup;
    // The result is const, so the sort works on a copy. Tests that compare equal keep their stored
    // order because the sort is stable; the page takes all tests as stored.
    QVector<CtTestResult> tests = result.results;
    if (popup)
        std::stable_sort(tests.begin(), tests.end(), testResultOrder<CtTestResult>);
    for (const CtTestResult& test : tests) {
        // A key of 0 marks a test that was not saved. The page has no such filter.
        if (popup && test.recordKey == 0)
            continue;
        // These cells are built once per test and copied into each of its rows, so three
        // measurements of one test give three rows with the same "Result Index".
        KeyValues common;
        common.insert(QStringLiteral("Result Index"), ResultText::resultIndex(test.testIndex, test.testIteration));
        if (popup) {
            common.insert(QStringLiteral("Test Type"), ctTestTypeText(test.testType));
            // An error text takes precedence over the passed flag: a test with passed set and an
            // error still reads "Invalid".
            common.insert(QStringLiteral("Pass / Fail"),
                          test.testError.isEmpty() ? ResultText::passFail(test.passed) : QStringLiteral("Invalid"));
            common.insert(QStringLiteral("Error Status"), test.testError);
        }
        // A test without measurements, such as a demagnetization, would vanish if only the loop
        // below wrote rows. The popup adds the measurement titles with empty cells; the page row
        // holds nothing but the index.
        if (test.burdenAndRatioMeasurements.isEmpty()) {
            KeyValues row = common;
            if (popup) {
                for (const QString& title : ctMeasurementTitles())
                    row.insert(title, QString());
            }
            rows.append(row);
            continue;
        }
        for (const CtBurdenAndRatioMeasurement& m : test.burdenAndRatioMeasurements) {
            KeyValues row = common;
            addCtMeasurement(row, m);
            rows.append(row);
        }
    }
    return rows;
}

KeyValueArray ResultCsvRows::buildVtCsvRows(const VtSequenceResult& result, const Vt& vt, ResultCsvVariant variant)
{
    KeyValueArray rows;
    // The ratio entry supplies the two classes only; the "Ratio" cell again comes from the
    // result's nominals.
    const VtRatio ratio = vt.getRatioByNominals(result.vtPriNoml, result.vtSecNoml);
    KeyValues head;
    head.insert(QStringLiteral("VT Serial Number"), vt.vtSerial);
    head.insert(QStringLiteral("Model"), vt.vtModel);
    head.insert(QStringLiteral("Manufacturer"), vt.vtManufacturer);
    head.insert(QStringLiteral("Ratio"), ratioText(result.vtPriNoml, result.vtSecNoml));
    head.insert(QStringLiteral("Accuracy Class"), ratio.accClass);
    head.insert(QStringLiteral("Burden Class"), ratio.burdenClass);
    rows.append(head);
    rows.append(sessionRow(result));

    // first() below needs at least one test. Without tests the file ends after the VT row and the
    // session row.
    if (result.results.isEmpty())
        return rows;
    // A factor of 1.0023456789 reads "1.002" in the popup and "1.0023456789" on the page.
    const int rcfDecimals = variant == ResultCsvVariant::Popup ? 3 : 10;
    int position = 0;
    for (const VtBurdenAndRatioMeasurement& m : result.results.first().burdenAndRatioMeasurements) {
        KeyValues row;
        // The index counts measurements from 1, giving "1", "2", "3", and not the "1-1" form that
        // the CT rows use.
        row.insert(QStringLiteral("Result Index"), QString::number(++position));
        row.insert(QStringLiteral("Primary Voltage"), ResultText::fixed(m.priVoltage, 3));
        row.insert(QStringLiteral("Secondary Voltage"), ResultText::fixed(m.secVoltage, 3));
        row.insert(QStringLiteral("Target Burden"), ResultText::fixed(m.targetBurden, 3));
        // This cell has 17 decimals in both variants, while the readings around it have 3.
        row.insert(QStringLiteral("Measured Burden"), ResultText::fixed(m.measuredBurden, 17));
        row.insert(QStringLiteral("RCF"), ResultText::fixed(m.rcf, rcfDecimals));
        row.insert(QStringLiteral("Delta Phase"), ResultText::fixed(m.deltaPhase, 3));
        row.insert(QStringLiteral("Computed Acc. Class"), ResultText::fixed(m.computedAccClass, 3));
        rows.append(row);
    }
    return rows;
}
