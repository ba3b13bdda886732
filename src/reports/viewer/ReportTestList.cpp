/*
 * Builds the rows of tests the report dialog offers and later cuts a result down to the rows that
 * were checked. The row functions write a key for each test, the dialog hands back the checked
 * keys, and the checked functions compute the same keys again from the result to find the tests.
 * Both directions must therefore form keys alike: keyOf for meter, CT, VT and site scan tests, the
 * recordKey for EVSE tests. The inputs are never changed; selections are made in copies.
 */
#include "reports/viewer/ReportTestList.h"

#include "records/TestSetup.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonObject>

#include <algorithm>

namespace {

// These names serve both as column headings and as member names inside each row, so the two must
// stay identical.
const QString typeColumn = QStringLiteral("Test Type");
const QString indexColumn = QStringLiteral("Test Index");
const QString statusColumn = QStringLiteral("Status");

// Uses the translation context of the report dialog, here for the status texts.
QString tr(const char* text)
{
    return QCoreApplication::translate("u_ReportViewer", text);
}

// The form shown to the user, counted from 1: stored index 2 and iteration 0 read "3-1".
QString plainIndex(const I_TestResult& t)
{
    return ReportTestList::testIndexText(t.testIndex + 1, t.testIteration + 1, false);
}

// An error text takes precedence over the passed flag and is shown as it stands.
QString status(const I_TestResult& t)
{
    if (!t.testError.isEmpty())
        return t.testError;
    return t.passed ? tr("Passed") : tr("Failed");
}

// The key is the row object's single member name, so a selection can be traced back without
// relying on the row's position.
void addRow(QJsonArray& items, const QString& key, const QJsonObject& texts)
{
    items.append(QJsonObject{{key, texts}});
}

// Keeps the stored order. Tests sharing a checked key are all kept, and a key that matches no test
// has no effect.
template <typename Result>
QVector<Result> keep(const QVector<Result>& tests, const QSet<QString>& keys)
{
    QVector<Result> out;
    for (const Result& t : tests) {
        if (keys.contains(ReportTestList::keyOf(t)))
            out.append(t);
    }
    return out;
}

// Gives hashed lookup for the filters; repeated keys collapse into one.
QSet<QString> keySet(const QStringList& keys)
{
    return QSet<QString>(keys.cbegin(), keys.cend());
}

bool isAsFoundAsLeftType(int type)
{
    return type == TestSetup::MeterAccuracy || type == TestSetup::MeterTimeRun;
}

// Takes the rows by value and sets the standard three columns, leaving the items and the As Found
// As Left flag alone.
ReportTestList::Rows withColumns(ReportTestList::Rows rows)
{
    rows.columns = QStringList{typeColumn, indexColumn, statusColumn};
    return rows;
}

// "All Phases Passed", "Some Phases Failed" or "Some Phases Invalid" over
// the tests of one position in the three phases.
template <typename Sequence>
QString phaseStatus(const Sequence& phases, int testIndex, int testIteration)
{
    // A phase without a test at this position is not counted at all: two phases passed and the
    // third empty still gives "All Phases Passed".
    int passed = 0;
    int failed = 0;
    int invalid = 0;
    for (int p = 0; p < 3; ++p) {
        for (const auto& t : phases[p].results) {
            if (t.testIndex != testIndex || t.testIteration != testIteration)
                continue;
            if (!t.testError.isEmpty())
                ++invalid;
            else if (t.passed)
                ++passed;
            else
                ++failed;
        }
    }
    if (passed > 0 && failed == 0 && invalid == 0)
        return tr("All Phases Passed");
    // One failed and one invalid phase do not match here and end as "Some Phases Invalid", so an
    // invalid test outweighs a failed one. The last return would also cover no match at all, but
    // trennicRows takes each position from phase 0 of the same sequence.
    if (failed > 0 && invalid == 0)
        return tr("Some Phases Failed");
    return tr("Some Phases Invalid");
}

} // namespace

// Expects numbers already counted from 1; the callers in this class add 1 to the stored values.
QString ReportTestList::testIndexText(int testNumber, int iterationNumber, bool zeroPadded)
{
    if (!zeroPadded)
        return QStringLiteral("%1-%2").arg(testNumber).arg(iterationNumber);
    return QStringLiteral("%1-%2").arg(testNumber, 5, 10, QLatin1Char('0')).arg(iterationNumber, 5, 10, QLatin1Char('0'));
}

// The key holds neither test type nor phase. That is how one checked row selects the tests at its
// position in all three phases in checkedStationResult. A change to this form affects the rows and
// the selection together.
QString ReportTestList::keyOf(const I_TestResult& test)
{
    return testIndexText(test.testIndex + 1, test.testIteration + 1, true);
}

bool ReportTestList::isQuibexModel(const QString& deviceModel)
{
    return deviceModel.contains(QLatin1String("Quibex"), Qt::CaseSensitive);
}

bool ReportTestList::isOmbrel3Model(const QString& deviceModel)
{
    return deviceModel.contains(QLatin1String("ombrel3"), Qt::CaseInsensitive);
}

// Both times are converted to local time before formatting. The site style gives the end without
// its date, so a visit running past midnight shows only the day it began.
QString ReportTestList::dateText(const QDateTime& start, const QDateTime& end, bool siteStyle)
{
    const QDateTime s = start.toLocalTime();
    const QDateTime e = end.toLocalTime();
    if (siteStyle)
        return s.toString(QStringLiteral("MMM dd, yyyy hh:mm")) + QLatin1Char('-') + e.toString(QStringLiteral("hh:mm"));
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm");
    return s.toString(format) + QLatin1Char('-') + e.toString(format);
}

// The milliseconds come from the caller and keep two exports of one result on different names as
// long as the values differ. The identity goes in unchanged; ReportExportRequest::prepare
// sanitizes the name later.
QString ReportTestList::defaultFileName(const QString& identity, const QDateTime& inserted, qint64 msecsSinceEpoch)
{
    return identity + QLatin1Char('-') + inserted.toLocalTime().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('-')
        + QString::number(msecsSinceEpoch) + QStringLiteral(".pdf");
}

// Lists the tests in stored order. Also the base of the Quibex and Trennic lists, which take over
// its columns and flag.
ReportTestList::Rows ReportTestList::meterRows(const MeterSequenceResult& result)
{
    Rows rows;
    for (const MeterTestResult& t : result.results) {
        addRow(rows.items, keyOf(t),
               {{typeColumn, testTypeToDbText(t.testType)}, {indexColumn, plainIndex(t)}, {statusColumn, status(t)}});
        // Once set the flag stays set: a single accuracy or time-run test is enough.
        rows.hasAsFoundAsLeft = rows.hasAsFoundAsLeft || isAsFoundAsLeftType(t.testType);
    }
    return withColumns(rows);
}

// The common CT types are settled first for every instrument. The Ombrel3 types are recognised
// only when ombrel3 is set; otherwise they go on to the general text or, for Trennic, to the
// warning and an empty name.
QString ReportTestList::ctTypeName(int testType, bool ombrel3, bool trennic)
{
    switch (testType) {
    case TestSetup::CtAdmittance: return QStringLiteral("Admittance");
    case TestSetup::CtRatio: return QStringLiteral("Ratio");
    case TestSetup::CtBurden: return QStringLiteral("Burden");
    case TestSetup::CtRatioAndBurden: return QStringLiteral("Ratio with Burden");
    case TestSetup::CtDemagnetization: return QStringLiteral("Demagnetization");
    case TestSetup::CtVerification: return QStringLiteral("CT Verification");
    default: break;
    }
    if (ombrel3 && testType == TestSetup::Ombrel3RatioAndBurden)
        return QStringLiteral("Ratio with Burden");
    if (ombrel3 && testType == TestSetup::Ombrel3Demagnetization)
        return QStringLiteral("Demagnetization");
    if (trennic) {
        qWarning() << "Invalid test type: Not a Ct test!";
        return QString();
    }
    return testTypeToDbText(TestSetup::TestType(testType));
}

ReportTestList::Rows ReportTestList::ctRows(const CtSequenceResult& result, bool ombrel3)
{
    QVector<CtTestResult> tests;
    for (const CtTestResult& t : result.results) {
        // For Ombrel3, results with recordKey 0 get no row; for other instruments the key is not
        // looked at.
        if (!ombrel3 || t.recordKey != 0)
            tests.append(t);
    }
    if (ombrel3) {
        // Sorts by test index, then iteration: (1,0), (0,1), (0,0) becomes (0,0), (0,1), (1,0).
        // Being stable, it leaves tests at the same position in stored order. Only the local copy
        // is sorted.
        std::stable_sort(tests.begin(), tests.end(), [](const CtTestResult& a, const CtTestResult& b) {
            return std::make_pair(a.testIndex, a.testIteration) < std::make_pair(b.testIndex, b.testIteration);
        });
    }
    Rows rows;
    for (const CtTestResult& t : tests) {
        addRow(rows.items, keyOf(t),
               {{typeColumn, ctTypeName(t.testType, ombrel3, false)}, {indexColumn, plainIndex(t)},
                {statusColumn, status(t)}});
    }
    return withColumns(rows);
}

// Skips recordKey 0 for Ombrel3 as ctRows does, but keeps the stored order instead of sorting.
ReportTestList::Rows ReportTestList::vtRows(const VtSequenceResult& result, bool ombrel3)
{
    Rows rows;
    for (const VtTestResult& t : result.results) {
        if (ombrel3 && t.recordKey == 0)
            continue;
        QString type;
        // The Ombrel3 value is tested only for that instrument; without the flag it falls through
        // to the general column text.
        if (t.testType == TestSetup::VtRatioAndBurden || (ombrel3 && t.testType == TestSetup::Ombrel3RatioAndBurden))
            type = QStringLiteral("Ratio with Burden");
        else if (t.testType == TestSetup::VtVerification)
            type = QStringLiteral("VT Verification");
        else
            type = testTypeToDbText(t.testType);
        addRow(rows.items, keyOf(t), {{typeColumn, type}, {indexColumn, plainIndex(t)}, {statusColumn, status(t)}});
    }
    return withColumns(rows);
}

ReportTestList::Rows ReportTestList::quibexRows(const MeterStationSequenceResult& result)
{
    return meterRows(result.meterSequenceResult);
}

// Joins four kinds of tests in one list: meter, CT, VT, then site scans. The columns are already
// set by meterRows, so the rows are returned as they are.
ReportTestList::Rows ReportTestList::trennicRows(const MeterStationSequenceResult& result)
{
    Rows rows = meterRows(result.meterSequenceResult);

    // Phase 0 supplies the positions, the types and the order; the other two phases enter only
    // through phaseStatus.
    const QVector<CtTestResult>& ctA = result.ctSequenceResult[0].results;
    for (int i = 0; i < ctA.size(); ++i) {
        const CtTestResult& t = ctA.at(i);
        // Compares with the test just before, so only neighbouring repeats are merged: (0,0),
        // (0,0), (1,0) gives two rows.
        if (i > 0 && ctA.at(i - 1).testIndex == t.testIndex && ctA.at(i - 1).testIteration == t.testIteration)
            continue;
        addRow(rows.items, keyOf(t),
               {{typeColumn, ctTypeName(t.testType, false, true)}, {indexColumn, plainIndex(t)},
                {statusColumn, phaseStatus(result.ctSequenceResult, t.testIndex, t.testIteration)}});
    }

    const QVector<VtTestResult>& vtA = result.vtSequenceResult[0].results;
    for (int i = 0; i < vtA.size(); ++i) {
        const VtTestResult& t = vtA.at(i);
        if (i > 0 && vtA.at(i - 1).testIndex == t.testIndex && vtA.at(i - 1).testIteration == t.testIteration)
            continue;
        // Stays empty for a type other than verification. The row is still added, so the test can
        // be selected, and a warning is logged.
        QString type;
        if (t.testType == TestSetup::VtVerification)
            type = QStringLiteral("VT Verification");
        else
            qWarning() << "Invalid test type: Not a Vt test!";
        addRow(rows.items, keyOf(t),
               {{typeColumn, type}, {indexColumn, plainIndex(t)},
                {statusColumn, phaseStatus(result.vtSequenceResult, t.testIndex, t.testIteration)}});
    }

    // Only scans with a positive recordKey and no error are offered. Their rows carry no status
    // member.
    for (const SiteScanTestResult& s : result.ssResults) {
        if (s.recordKey <= 0 || !s.testError.isEmpty())
            continue;
        addRow(rows.items, keyOf(s), {{typeColumn, QStringLiteral("Site Scan")}, {indexColumn, plainIndex(s)}});
    }
    return rows;
}

// One charger and one port apply to the whole sequence, so the port name is looked up once and
// repeated in each row.
ReportTestList::Rows ReportTestList::dallixRows(const EvseSequenceResult& result, const EvseCharger& charger)
{
    const QString portName = charger.getPortByName(result.evsePortName).portName;
    Rows rows;
    rows.columns = QStringList{typeColumn, indexColumn, statusColumn, QStringLiteral("Charger Serial"),
                               QStringLiteral("Port Name")};
    for (const EvseTestResult& t : result.results) {
        if (t.dirty)
            continue;
        // Starts as the stored simulation name, which stays for types without a case below. The
        // kind is appended to the index text: stored index 2, iteration 0 of a GFCI test reads
        // "3-1 GFCI".
        QString kind = t.simTestName;
        switch (t.testType) {
        case TestSetup::EvseGfci: kind = QStringLiteral("GFCI"); break;
        case TestSetup::EvseDiode: kind = QStringLiteral("DIODE"); break;
        case TestSetup::EvsePub14: kind = QStringLiteral("PUB14"); break;
        case TestSetup::EvseManInTheMiddle: kind = QStringLiteral("MITM"); break;
        default: break;
        }
        // Unlike status(), this shows a fixed word for an error instead of its text, and the words
        // are not translated.
        const QString state = !t.testError.isEmpty() ? QStringLiteral("Invalid")
                                                     : (t.passed ? QStringLiteral("Passed") : QStringLiteral("Failed"));
        // The row is keyed by the recordKey in decimal, which checkedEvseTests has to match.
        addRow(rows.items, QString::number(t.recordKey),
               {{typeColumn, testTypeToDbText(t.testType)},
                {indexColumn, plainIndex(t) + QLatin1Char(' ') + kind},
                {statusColumn, state},
                {QStringLiteral("Charger Serial"), charger.chargerSerial},
                {QStringLiteral("Port Name"), portName}});
    }
    return rows;
}

MeterSequenceResult ReportTestList::checkedMeterResult(const MeterSequenceResult& result, const QStringList& keys)
{
    // Copying the whole result first carries its other fields over; only the test list is then
    // replaced. The CT and VT versions work the same way.
    MeterSequenceResult copy = result;
    copy.results = keep(result.results, keySet(keys));
    return copy;
}

CtSequenceResult ReportTestList::checkedCtResult(const CtSequenceResult& result, const QStringList& keys)
{
    CtSequenceResult copy = result;
    copy.results = keep(result.results, keySet(keys));
    return copy;
}

VtSequenceResult ReportTestList::checkedVtResult(const VtSequenceResult& result, const QStringList& keys)
{
    VtSequenceResult copy = result;
    copy.results = keep(result.results, keySet(keys));
    return copy;
}

MeterStationSequenceResult ReportTestList::checkedStationResult(const MeterStationSequenceResult& result,
                                                                const QStringList& keys, bool* siteScanChosen)
{
    // One set serves all the lists, so a key selects each test at its position, whatever its kind.
    const QSet<QString> set = keySet(keys);
    MeterStationSequenceResult copy = result;
    copy.meterSequenceResult.results = keep(result.meterSequenceResult.results, set);
    // The rows show phase 0 only, but the same key is applied to each phase, so the report
    // receives the matching tests of all three.
    for (int p = 0; p < 3; ++p) {
        copy.ctSequenceResult[p].results = keep(result.ctSequenceResult[p].results, set);
        copy.vtSequenceResult[p].results = keep(result.vtSequenceResult[p].results, set);
    }
    copy.ssResults = keep(result.ssResults, set);
    // The pointer may be null when the caller does not need the answer.
    if (siteScanChosen)
        *siteScanChosen = !copy.ssResults.isEmpty();
    return copy;
}

MeterStationSequenceResult ReportTestList::checkedQuibexResult(const MeterStationSequenceResult& result,
                                                               const QStringList& keys)
{
    // The site scans stay in the copy although quibexRows does not list them; the harmonic charts
    // of the report depend on a scan.
    MeterStationSequenceResult copy = result;
    copy.meterSequenceResult.results = keep(result.meterSequenceResult.results, keySet(keys));
    return copy;
}

// Compares decimal recordKeys as written by dallixRows, so keys made by keyOf do not fit here.
// Returns only the tests, in stored order, not a copy of the sequence.
QVector<EvseTestResult> ReportTestList::checkedEvseTests(const EvseSequenceResult& result, const QStringList& keys)
{
    const QSet<QString> set = keySet(keys);
    QVector<EvseTestResult> out;
    for (const EvseTestResult& t : result.results) {
        if (set.contains(QString::number(t.recordKey)))
            out.append(t);
    }
    return out;
}
