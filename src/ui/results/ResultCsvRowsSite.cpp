/*
 * Turns one visit to a meter site into CSV rows by walking the station's equipment and the visit's
 * results phase by phase. buildMeterSiteCsvRows drives the work; the local helpers fill single
 * rows or cells and keep no state between calls. Equipment rows depend on a serial number in the
 * station, transformer test rows on a phase result with a nonzero recordKey, so one can appear
 * without the other. The nominal secondary must be looked up before a ratio test row is filled,
 * and markInvalidRows must run last because it works on the finished list.
 */
#include "records/MeterStation.h"
#include "records/MeterStationSequenceResult.h"
#include "ui/results/ResultCsvRows.h"
#include "ui/results/ResultCsvRowsInternal.h"
#include "ui/results/ResultText.h"
#include "ui/results/ResultTitles.h"

#include <algorithm>
#include <cmath>

using namespace ResultCsvRowParts;

namespace {

QString f3(double value)
{
    return ResultText::fixed(value, 3);
}

// For NaN and infinities f3 returns "" and withUnit then leaves the unit off, so a division by
// zero gives an empty cell and not a lone " %". The unit brings its own leading blank. It is
// decoded as UTF-8 because the degree sign is not ASCII.
QString f3Unit(double value, const char* unit)
{
    return ResultText::withUnit(f3(value), QString::fromUtf8(unit));
}

// Blanks stand around the colon here: 400 and 5 give "400 : 5", while the separate CT and VT
// layouts write "400:5".
QString siteRatioText(double primary, double secondary)
{
    return ResultText::g16(primary) + QStringLiteral(" : ") + ResultText::g16(secondary);
}

// The columns that CT and VT ratio tests share, from the last measurement m
// scaled by the nominal secondary k. A zero secondary reading gives "".
template <typename Measurement>
void addRatioColumns(KeyValues& row, double primary, double secondary, const Measurement& m, double k)
{
    row.insert(QStringLiteral("TCF"), f3(m.computedAccClass));
    // The measured quotient is scaled to the nominal secondary: 200 A over 2.5 A with k = 5 gives
    // 80 * 5, written "400.000".
    row.insert(QStringLiteral("Ratio"), f3(primary / secondary * k));
    // The error is the distance of the factor from 1 in percent: 1.002 gives "0.200 %" and 0.998
    // gives "-0.200 %".
    row.insert(QStringLiteral("Ratio Err"), f3Unit((m.rcf - 1) * 100, " %"));
    row.insert(QStringLiteral("RCF"), f3(m.rcf));
    // The factor 60 turns degrees into minutes of arc: 0.05 gives "3.000 '".
    row.insert(QStringLiteral("Delta Phase (')"), f3Unit(60 * m.deltaPhase, " '"));
}

// How far the last secondary reading drifted from the first, in percent.
QString deltaPercent(double first, double last)
{
    // The sign is dropped, so 5 A falling to 4.9 A and 5 A rising to 5.1 A both give "2.000 %". A
    // first reading of 0 makes the quotient infinite or NaN, which ends as "".
    return f3Unit(std::fabs((last - first) / first * 100), " %");
}

// Builds the cells that CT and VT test rows start with. The verdict comes from the passed flag
// alone; markInvalidRows replaces it later if there is an error text, so "Error Status" has to be
// filled here.
KeyValues transformerTestRow(const I_TestResult& test, const QString& serialTitle, const QString& serial,
                             const QString& phase)
{
    KeyValues row;
    row.insert(QStringLiteral("Result Index"), ResultText::resultIndex(test.testIndex, test.testIteration));
    row.insert(serialTitle, serial);
    row.insert(QStringLiteral("Phase"), phase);
    row.insert(QStringLiteral("Pass / Fail"), ResultText::passFail(test.passed));
    row.insert(QStringLiteral("Error Status"), test.testError);
    return row;
}

// False when the test leaves no row.
bool addCtTestColumns(KeyValues& row, const CtTestResult& test, double k)
{
    const QVector<CtBurdenAndRatioMeasurement>& ms = test.burdenAndRatioMeasurements;
    switch (test.testType) {
    case TestSetup::CtAdmittance:
        row.insert(QStringLiteral("TAG"), QStringLiteral("CT ADM"));
        row.insert(QStringLiteral("Millisiemens"), f3(test.millisiemens));
        return true;
    case TestSetup::CtRatio:
    case TestSetup::CtBurden:
    case TestSetup::CtRatioAndBurden: {
        // first() and last() need at least one element. The return comes before any cell is added,
        // and the caller then drops the row.
        if (ms.isEmpty())
            return false;
        const CtBurdenAndRatioMeasurement& f = ms.first();
        // The cells show the last measurement; the first one serves only as the base of the drift.
        // With a single measurement both names refer to the same element, and a nonzero reading
        // gives a drift of "0.000 %".
        const CtBurdenAndRatioMeasurement& m = ms.last();
        // Each flag rules out the one type that lacks its part, so the combined type sets both and
        // gets both groups of columns.
        const bool ratio = test.testType != TestSetup::CtBurden;
        const bool burden = test.testType != TestSetup::CtRatio;
        row.insert(QStringLiteral("TAG"), test.testType == TestSetup::CtRatio ? QStringLiteral("CT RAT")
                                              : test.testType == TestSetup::CtBurden ? QStringLiteral("CT BUR")
                                                                                     : QStringLiteral("CT RwB"));
        if (ratio) {
            addRatioColumns(row, m.priCurrent, m.secCurrent, m, k);
            row.insert(QStringLiteral("Secondary I"), f3Unit(m.secCurrent, " A"));
            row.insert(QStringLiteral("Primary I"), f3Unit(m.priCurrent, " A"));
        }
        if (burden) {
            row.insert(QStringLiteral("Delta I (%)"), deltaPercent(f.secCurrent, m.secCurrent));
            row.insert(QStringLiteral("Target Burden"), f3(m.targetBurden));
            row.insert(QStringLiteral("I @ Target Burden"), f3Unit(m.measuredBurden, " A"));
        }
        return true;
    }
    case TestSetup::CtDemagnetization:
        // This type has no columns of its own beyond the tag.
        row.insert(QStringLiteral("TAG"), QStringLiteral("CT DEMAG"));
        return true;
    case TestSetup::CtVerification:
        row.insert(QStringLiteral("TAG"), QStringLiteral("CT VRFY"));
        row.insert(QStringLiteral("Nameplate Primary"), QString::number(test.nameplateRatioPrimary));
        row.insert(QStringLiteral("Nameplate Secondary"), QString::number(test.nameplateRatioSecondary));
        return true;
    // Other types keep their row, with the common cells and no "TAG".
    default:
        return true;
    }
}

// Follows the same contract as addCtTestColumns: false means that the caller must not append the
// row. Ratio and burden are handled as one combined type here, so that case writes both groups of
// columns without flags.
bool addVtTestColumns(KeyValues& row, const VtTestResult& test, double k)
{
    const QVector<VtBurdenAndRatioMeasurement>& ms = test.burdenAndRatioMeasurements;
    switch (test.testType) {
    case TestSetup::VtRatioAndBurden: {
        if (ms.isEmpty())
            return false;
        const VtBurdenAndRatioMeasurement& f = ms.first();
        const VtBurdenAndRatioMeasurement& m = ms.last();
        row.insert(QStringLiteral("TAG"), QStringLiteral("VT RwB"));
        addRatioColumns(row, m.priVoltage, m.secVoltage, m, k);
        row.insert(QStringLiteral("Delta V (%)"), deltaPercent(f.secVoltage, m.secVoltage));
        row.insert(QStringLiteral("Secondary V"), f3Unit(m.secVoltage, " V"));
        row.insert(QStringLiteral("Primary V"), f3Unit(m.priVoltage, " V"));
        row.insert(QStringLiteral("Target Burden"), f3(m.targetBurden));
        row.insert(QStringLiteral("V @ Target Burden"), f3Unit(m.measuredBurden, " V"));
        return true;
    }
    case TestSetup::VtVerification:
        row.insert(QStringLiteral("TAG"), QStringLiteral("VT VRFY"));
        row.insert(QStringLiteral("Nameplate Primary"), QString::number(test.nameplateRatioPrimary));
        row.insert(QStringLiteral("Nameplate Secondary"), QString::number(test.nameplateRatioSecondary));
        return true;
    default:
        return true;
    }
}

// Rounds run to the largest test count of the phases with a result, so no
// phase loses tests.
template <typename PhaseResults>
int roundCount(const PhaseResults& results)
{
    int count = 0;
    for (int p = 0; p < MeterStationSequenceResult::PhaseCount; ++p) {
        // A phase without a key does not count, even if it holds tests: sizes 3 and 2 plus a
        // keyless 5 give 3 rounds. The cast gives std::max two ints whatever integer type size()
        // returns.
        if (results[p].recordKey != 0)
            count = std::max(count, static_cast<int>(results[p].results.size()));
    }
    return count;
}

// Ties a channel number to the two titles it fills. The unit belongs to the rms value; siteScanRow
// adds the degree sign to the phase value itself.
struct ChannelColumn
{
    int channel;
    const char* valueTitle;
    const char* unit;
    const char* phaseTitle;
};

// The numbers must match SiteScanChanResult::channelNumber: 0 to 2 are voltages, 3 to 5 currents
// and 6 to 8 probe currents, each group in the order A, B, C. Changing a number moves readings
// under another title.
const ChannelColumn kChannels[] = {
    {0, "A Voltage", " V", "A Voltage Phase"},       {1, "B Voltage", " V", "B Voltage Phase"},
    {2, "C Voltage", " V", "C Voltage Phase"},       {3, "A Current", " A", "A Current Phase"},
    {4, "B Current", " A", "B Current Phase"},       {5, "C Current", " A", "C Current Phase"},
    {6, "A Probe Current", " A", "A Probe Phase"},   {7, "B Probe Current", " A", "B Probe Phase"},
    {8, "C Probe Current", " A", "C Probe Phase"},
};

KeyValues siteScanRow(const SiteScanTestResult& scan)
{
    KeyValues row;
    row.insert(QStringLiteral("Result Index"), ResultText::resultIndex(scan.testIndex, scan.testIteration));
    row.insert(QStringLiteral("Error Status"), scan.testError);
    row.insert(QStringLiteral("TAG"), QStringLiteral("SITE SCAN"));
    const bool scanType = scan.testType == TestSetup::SiteScanSimple || scan.testType == TestSetup::SiteScanPlus;
    // A scan without channels, or a test of another type, still gets a row with its index, error
    // text and tag, so it stays visible in the file.
    if (scan.chanResults.isEmpty() || !scanType)
        return row;
    for (const ChannelColumn& column : kChannels) {
        const SiteScanChanResult* found = nullptr;
        // Channels are matched by number and not by position, so they may be stored in any order
        // or with gaps. If a number occurs twice, the first one wins.
        for (const SiteScanChanResult& chan : scan.chanResults) {
            if (chan.channelNumber == column.channel) {
                found = &chan;
                break;
            }
        }
        // A channel that was not recorded still gets both titles with empty cells, so rows that
        // reach this loop share the same set of columns.
        row.insert(QString::fromLatin1(column.valueTitle), found ? f3Unit(found->rms, column.unit) : QString());
        row.insert(QString::fromLatin1(column.phaseTitle), found ? f3Unit(found->phase, " \u00B0") : QString());
    }
    return row;
}

} // namespace

// The order of the appends is the order of the rows in the file. Equipment data comes from the
// station, session data and readings from the result. The phase number p indexes the station's
// transformers, the phase results and the letters alike, so all of them must cover PhaseCount
// entries.
KeyValueArray ResultCsvRows::buildMeterSiteCsvRows(const MeterStationSequenceResult& result,
                                                   const MeterStation& station, const SiteOptions& options)
{
    const QStringList& letters = ResultTitles::phaseLetters();
    const bool popup = options.variant == ResultCsvVariant::Popup;
    KeyValueArray rows;

    KeyValues site;
    site.insert(QStringLiteral("Meter Site ID"), station.meterStationId);
    site.insert(QStringLiteral("Session Started"), ResultText::dateTime(result.startTime));
    site.insert(QStringLiteral("Session Ended"), ResultText::dateTime(result.endTime));
    site.insert(QStringLiteral("Sequence"), result.sequenceName);
    site.insert(QStringLiteral("Service"), result.service);
    site.insert(QStringLiteral("Device Model"), result.deviceModel);
    site.insert(QStringLiteral("Device Serial"), result.deviceSerial);
    site.insert(QStringLiteral("Device Software Rev"), result.deviceSoftwareRev.toString());
    site.insert(QStringLiteral("Device Calibration Date"), ResultText::dateTime(result.deviceCalDate));
    site.insert(QStringLiteral("Site Name"), station.site.siteName);
    site.insert(QStringLiteral("Address"), ResultText::address(station.site));
    site.insert(QStringLiteral("Location Code"), station.site.siteLocationCode);
    // The reason and the notes have their apostrophes doubled: "can't" becomes "can''t". The other
    // texts of this row do not go through quoted.
    site.insert(QStringLiteral("Test Reason"), ResultText::quoted(result.testReason));
    site.insert(QStringLiteral("Pre-Test Notes"), ResultText::quoted(result.preTestNotes));
    site.insert(QStringLiteral("Post Test Notes"), ResultText::quoted(result.postTestNotes));
    site.insert(QStringLiteral("Customer Name"), station.customerName);
    site.insert(QStringLiteral("Tech"), result.userName);
    rows.append(site);

    const MeterSequenceResult& meterResult = result.meterSequenceResult;
    KeyValues meter = meterRow(station.meter);
    // Without meter tests the row describes the meter only, since tolerance, average error and
    // verdict belong to a sequence that holds no tests.
    if (!meterResult.results.isEmpty()) {
        // The percent sign follows without a blank here: a tolerance of 0.5 reads "0.5%", while
        // the transformer test cells use " %".
        meter.insert(QStringLiteral("Sequence Tolerance"),
                     ResultText::withUnit(ResultText::g16(meterResult.tolerance), QStringLiteral("%")));
        meter.insert(QStringLiteral("Average Error"),
                     ResultText::withUnit(ResultText::fixed(meterResult.averageError, 3), QStringLiteral("%")));
        meter.insert(QStringLiteral("Pass / Fail"), ResultText::passFail(meterResult.passed));
    }
    rows.append(meter);

    // The two titles differ only in the case of one letter. Both conditions must hold for the
    // small one; the page keeps the capital even for a Quibex visit.
    const QString subIntervalKey = popup && options.quibex ? QStringLiteral("Sub-interval Seconds")
                                                           : QStringLiteral("Sub-Interval Seconds");
    for (const MeterTestResult& test : meterResult.results)
        rows.append(meterTestRow(test, false, subIntervalKey));

    // This skips the site's transformers, their tests and the scans together, but markInvalidRows
    // below still runs on the meter rows.
    if (!(popup && options.quibex)) {
        for (int p = 0; p < MeterStationSequenceResult::PhaseCount; ++p) {
            const Ct& ct = station.ct[p];
            // An empty serial number means that there is no CT to list for this phase; its test
            // rows are decided separately by recordKey.
            if (ct.ctSerial.isEmpty())
                continue;
            const CtSequenceResult& phaseResult = result.ctSequenceResult[p];
            // With a result, the row shows the ratio that was tested, found by its nominal
            // currents. Without one, it falls back to the CT's default ratio.
            const CtRatio ratio = phaseResult.recordKey != 0
                ? ct.getRatioByNominals(phaseResult.ctPriNoml, phaseResult.ctSecNoml)
                : ct.getRatio(ct.ctDefaultRatioIndex);
            const QString prefix = QStringLiteral("CT ") + letters[p];
            KeyValues row;
            row.insert(prefix + QStringLiteral(" Serial Number"), ct.ctSerial);
            row.insert(prefix + QStringLiteral(" Ratio"), siteRatioText(ratio.priNoml, ratio.secNoml));
            row.insert(prefix + QStringLiteral(" Acc. Class"), ratio.accClass);
            row.insert(prefix + QStringLiteral(" Burden Class"), ratio.burdenClass);
            row.insert(prefix + QStringLiteral(" Rating Factor"), f3(ratio.ratingFactor));
            rows.append(row);
        }

        // The nominal secondaries are found once per phase before the rounds start, so ctBySerial
        // is called at most once per phase and not again for each test.
        double ctK[MeterStationSequenceResult::PhaseCount];
        for (int p = 0; p < MeterStationSequenceResult::PhaseCount; ++p) {
            const CtSequenceResult& phaseResult = result.ctSequenceResult[p];
            // The 0 is only a filler: the loop over the rounds skips the same phases by recordKey
            // and so does not read it.
            ctK[p] = 0;
            if (phaseResult.recordKey == 0)
                continue;
            // An unset std::function tests as false and would throw when called, hence the check.
            // The serial number comes from the result, so the callback looks up the CT that was
            // tested.
            const Ct ct = options.ctBySerial ? options.ctBySerial(phaseResult.ctSerial) : station.ct[p];
            ctK[p] = ct.getRatioByNominals(phaseResult.ctPriNoml, phaseResult.ctSecNoml).secNoml;
        }
        const int ctRounds = roundCount(result.ctSequenceResult);
        // Rounds are the outer loop, so rows are grouped by test number: the first test of each
        // phase, then the second of each, and so on.
        for (int r = 0; r < ctRounds; ++r) {
            for (int p = 0; p < MeterStationSequenceResult::PhaseCount; ++p) {
                const CtSequenceResult& phaseResult = result.ctSequenceResult[p];
                if (phaseResult.recordKey == 0)
                    continue;
                // The check keeps the index in range when this phase has fewer tests than the
                // longest one. A default-constructed test then takes the place, and
                // addCtTestColumns decides by its type whether a row results.
                const CtTestResult test = r < phaseResult.results.size() ? phaseResult.results[r] : CtTestResult();
                KeyValues row =
                    transformerTestRow(test, QStringLiteral("CT Serial Number"), phaseResult.ctSerial, letters[p]);
                if (addCtTestColumns(row, test, ctK[p]))
                    rows.append(row);
            }
        }

        for (int p = 0; p < MeterStationSequenceResult::PhaseCount; ++p) {
            const Vt& vt = station.vt[p];
            if (vt.vtSerial.isEmpty())
                continue;
            // Unlike the CT rows, these show the default ratio whether or not the phase has a VT
            // result, and they have no rating factor.
            const VtRatio ratio = vt.getRatio(vt.vtDefaultRatioIndex);
            const QString prefix = QStringLiteral("VT ") + letters[p];
            KeyValues row;
            row.insert(prefix + QStringLiteral(" Serial Number"), vt.vtSerial);
            row.insert(prefix + QStringLiteral(" Ratio"), siteRatioText(ratio.priNoml, ratio.secNoml));
            row.insert(prefix + QStringLiteral(" Acc. Class"), ratio.accClass);
            row.insert(prefix + QStringLiteral(" Burden Class"), ratio.burdenClass);
            rows.append(row);
        }

        const int vtRounds = roundCount(result.vtSequenceResult);
        for (int r = 0; r < vtRounds; ++r) {
            for (int p = 0; p < MeterStationSequenceResult::PhaseCount; ++p) {
                const VtSequenceResult& phaseResult = result.vtSequenceResult[p];
                if (phaseResult.recordKey == 0)
                    continue;
                const VtTestResult test = r < phaseResult.results.size() ? phaseResult.results[r] : VtTestResult();
                // The nominal secondary comes from the station's own VT, matched by the tested
                // nominal voltages; SiteOptions has a lookup by serial for CTs only.
                const double k =
                    station.vt[p].getRatioByNominals(phaseResult.vtPriNoml, phaseResult.vtSecNoml).secNoml;
                KeyValues row =
                    transformerTestRow(test, QStringLiteral("VT Serial Number"), phaseResult.vtSerial, letters[p]);
                if (addVtTestColumns(row, test, k))
                    rows.append(row);
            }
        }

        for (const SiteScanTestResult& scan : result.ssResults)
            rows.append(siteScanRow(scan));
    }

    // The verdict cells were written from the passed flags, so this has to follow the last append
    // to reach the test rows of all blocks.
    markInvalidRows(rows);
    return rows;
}
