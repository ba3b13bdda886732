/*
 * Reads stored test results together with the rows that hang on them, by record key, by sequence
 * id or by the serial or id of the tested item. The group readers take many parent keys, fetch the
 * child rows with IN lists, collect them in a hash by parent key and sort each list. Methods for a
 * single key mostly pass a list of one to the same readers, so single and bulk reads agree in
 * filter and order. Meter-station results are put together last, from the meter, site-scan, CT and
 * VT reads. A recordKey of 0 means no row, and a failed list read looks like an empty one.
 */
#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace dbhandle_detail;

// --- Test result reads -----------------------------------------------------

namespace {

// Reads by many keys take more keys a statement than other reads: where
// the link column has no index (a copy from an instrument has none), each
// statement scans the child table once.
constexpr int kResultKeysPerStatement = 10000;

// Builds the statement for one slice of the keys, starting at `from`, which must lie below
// keys.size(). For 25000 keys the callers come with 0, 10000 and 20000, and the slices hold 10000,
// 10000 and 5000 keys.
SqlStatement withResultKeys(const QString& sql, const QVector<qint64>& keys, int from)
{
    const int count = qMin(kResultKeysPerStatement, keys.size() - from);
    QVector<QVariant> params;
    params.reserve(count);
    QString marks;
    // Each key takes a mark and a comma except the first, so three keys give "?,?,?" and 2 * count
    // is just enough room.
    marks.reserve(2 * count);
    for (int i = from; i < from + count; ++i) {
        params.append(keys.at(i));
        marks += i == from ? QLatin1String("?") : QLatin1String(",?");
    }
    // Only the marks go into the text, while the keys are bound, in the same order. `sql` may hold
    // no place marker other than "%1".
    return SqlStatement(sql.arg(marks), params);
}

// For children of a single parent. A failed read and a parent without rows both give an empty
// list.
template <class Rec>
QVector<Rec> readList(DatabaseHandle& db, const char* signature, const QString& sql, qint64 key)
{
    KeyValueArray rows;
    QVector<Rec> out;
    if (!query(db, signature, SqlStatement(sql, {key}), rows))
        return out;
    out.reserve(rows.size());
    // qAsConst keeps the loop from detaching, and so copying, the shared container.
    for (const KeyValues& row : qAsConst(rows))
        out.append(Rec(row));
    return out;
}

// The rows of `sql` for many parent keys at once, grouped by the parent key
// in `linkColumn`: `sql` holds "%1" where the list of marks goes. One scan
// of the child table serves many parents.
template <class Rec>
QHash<qint64, QVector<Rec>> readLists(DatabaseHandle& db, const char* signature, const QString& sql,
                                      const QString& linkColumn, const QVector<qint64>& keys)
{
    // A parent without rows gets no entry at all, so callers look lists up with value(), which
    // then gives an empty one.
    QHash<qint64, QVector<Rec>> out;
    for (int from = 0; from < keys.size(); from += kResultKeysPerStatement) {
        // The parent key is taken from the row rather than the record, so Rec need not expose its
        // link; the link column must therefore be part of what `sql` selects.
        const bool read = readEach<Rec>(db, signature, withResultKeys(sql, keys, from), [&](Rec&& rec, const DbRow& row) {
            out[integerOf(row.cell(linkColumn))].append(std::move(rec));
        });
        // One failed slice throws away the earlier ones too. Otherwise the parents of the missing
        // slices would look as if they had no children.
        if (!read)
            return QHash<qint64, QVector<Rec>>();
    }
    return out;
}

// Asks for the row of this key itself, without looking for a newer row of the same sequence.
template <class Rec>
Rec readByKey(DatabaseHandle& db, const char* signature, const QString& tableName, qint64 key)
{
    return readFirst<Rec>(db, signature, byKey(tableName, key));
}

// Rows come in the table's order; equal places keep it.
template <class Rec>
void sortTests(QVector<Rec>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const Rec& a, const Rec& b) { return testResultOrder(a, b); });
}

// Ascending by target burden. The sort is not stable, so rows of equal burden may come in either
// order.
template <class Rec>
void sortByBurden(QVector<Rec>& list)
{
    std::sort(list.begin(), list.end(), [](const Rec& a, const Rec& b) { return a.targetBurden < b.targetBurden; });
}

// Tests of these types are left out of the measurement read, and their measurement list is not
// touched.
bool hasNoMeasurements(TestSetup::TestType type)
{
    return type == TestSetup::CtAdmittance || type == TestSetup::CtDemagnetization
           || type == TestSetup::Ombrel3Demagnetization;
}

// Reads the records of `sql` ("%1" where the list of keys goes) whose keys
// `owners` holds, and gives each owner its record; an owner whose key has no
// row (or all owners, when the read fails) gets a null one.
template <class Rec, class Owner, class Give>
void readIntoOwners(DatabaseHandle& db, const char* signature, const QString& sql,
                    const QHash<qint64, QVector<Owner*>>& owners, Give give)
{
    // Each key appears once here however many owners share it, so a shared record is read a single
    // time.
    const QVector<qint64> keys = owners.keys().toVector();
    QSet<qint64> given;
    for (int from = 0; from < keys.size(); from += kResultKeysPerStatement) {
        const bool read = readEach<Rec>(db, signature, withResultKeys(sql, keys, from), [&](Rec&& rec, const DbRow&) {
            const auto found = owners.constFind(rec.recordKey);
            if (found == owners.constEnd())
                return;
            // Two tests that point to target 5 both receive their copy from the one row with key
            // 5. The record lives only during this callback, so `give` must copy what it needs.
            for (Owner* owner : found.value())
                give(*owner, &rec);
            given.insert(rec.recordKey);
        });
        if (!read) {
            // Forgetting what was given sends all owners through the loop below, which also resets
            // those already served by an earlier slice. The outcome is thus all or nothing.
            given.clear();
            break;
        }
    }
    // Whoever is still without a record gets a null, so `give` decides what a missing row looks
    // like.
    for (auto it = owners.constBegin(); it != owners.constEnd(); ++it) {
        if (given.contains(it.key()))
            continue;
        for (Owner* owner : it.value())
            give(*owner, nullptr);
    }
}

// Test results of many sequence results, each list sorted, by parent key.
QHash<qint64, QVector<EvseTestResult>> evseTestResultsOf(DatabaseHandle& db, const QVector<qint64>& keys)
{
    // This statement has no condition on dirty, unlike the meter, CT and VT reads below, so rows
    // marked dirty are returned as well.
    QHash<qint64, QVector<EvseTestResult>> lists = readLists<EvseTestResult>(
        db, "QVector<EvseTestResult> DatabaseHandle::getEvseTestResultsByEvseSequenceResultKey(int64_t)",
        QStringLiteral("SELECT * FROM EvseTestResult WHERE evseSequenceResultKey IN (%1)"),
        QStringLiteral("evseSequenceResultKey"), keys);
    for (QVector<EvseTestResult>& list : lists)
        sortTests(list);
    return lists;
}

// The test rows arrive with little more than the keys of their waveform target and metrology
// result; two further bulk reads replace those stubs with full records.
QHash<qint64, QVector<MeterTestResult>> meterTestResultsOf(DatabaseHandle& db, const QVector<qint64>& keys)
{
    QHash<qint64, QVector<MeterTestResult>> lists = readLists<MeterTestResult>(
        db, "QVector<MeterTestResult> DatabaseHandle::getMeterTestResultsByMeterSequenceResultKey(int64_t)",
        QStringLiteral("SELECT * FROM MeterTestResult WHERE meterSequenceResultKey IN (%1) AND dirty = 0"),
        QStringLiteral("meterSequenceResultKey"), keys);
    // These hashes hold pointers into the vectors inside `lists`. Until both reads below are done,
    // nothing may be added to, removed from or reordered in those vectors, or the pointers would
    // lead to the wrong test or to freed memory.
    QHash<qint64, QVector<MeterTestResult*>> byTarget;
    QHash<qint64, QVector<MeterTestResult*>> byMetrology;
    for (QVector<MeterTestResult>& list : lists) {
        for (MeterTestResult& test : list) {
            // Key 0 is entered here too, so a test without a target is still handed to the target
            // step. For metrology, key 0 is left out and the member stays as the row constructor
            // made it.
            byTarget[test.wfgTarget.recordKey].append(&test);
            if (test.metrologyResult.recordKey != 0)
                byMetrology[test.metrologyResult.recordKey].append(&test);
        }
    }
    readIntoOwners<WfgTarget>(db, "WfgTarget DatabaseHandle::getWaveformTarget(int64_t)",
                              QStringLiteral("SELECT * FROM WfgTarget WHERE recordKey IN (%1)"), byTarget,
                              [](MeterTestResult& test, const WfgTarget* target) {
                                  // Without a row the target is set to an empty one, so the test
                                  // does not keep a key that leads nowhere.
                                  test.wfgTarget = target ? *target : WfgTarget();
                              });
    readIntoOwners<MetrologyResult>(db, "MetrologyResult DatabaseHandle::getMetrologyResult(int64_t)",
                                    QStringLiteral("SELECT * FROM MetrologyResult WHERE recordKey IN (%1)"),
                                    byMetrology, [](MeterTestResult& test, const MetrologyResult* metrology) {
                                        test.metrologyResult = metrology ? *metrology : MetrologyResult();
                                    });
    // Sorting moves the tests in memory, so it has to wait until the pointers above are no longer
    // used.
    for (QVector<MeterTestResult>& list : lists)
        sortTests(list);
    return lists;
}

// CT or VT test results with their measurements; `measured` tells which
// tests have measurement rows.
template <class Test, class Measurement, class Measured>
QHash<qint64, QVector<Test>> transformerTestResultsOf(DatabaseHandle& db, const char* signature,
                                                      const char* measurementSignature, const QString& table,
                                                      const QString& link, const QString& measurementTable,
                                                      const QString& measurementLink, const QVector<qint64>& keys,
                                                      Measured measured)
{
    // The third argument puts a literal "%1" in place of "%3", which leaves one marker for the key
    // list: "SELECT * FROM CtTestResult WHERE ctSequenceResultKey IN (%1) AND dirty = 0". The
    // arg() call with several strings replaces in one pass, so the inserted "%1" is not itself
    // replaced.
    QHash<qint64, QVector<Test>> lists = readLists<Test>(
        db, signature,
        QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3) AND dirty = 0")
            .arg(table, link, QStringLiteral("%1")),
        link, keys);
    // Collects the tests of all parents first, so that their measurements can be read together
    // instead of test by test.
    QVector<qint64> testKeys;
    for (const QVector<Test>& list : qAsConst(lists)) {
        for (const Test& test : list) {
            if (measured(test))
                testKeys.append(test.recordKey);
        }
    }
    // With no measured test the key list is empty and no statement is run. If this read fails, the
    // tests are still returned, but with empty measurement lists.
    QHash<qint64, QVector<Measurement>> measurements = readLists<Measurement>(
        db, measurementSignature,
        QStringLiteral("SELECT * FROM %1 WHERE %2 IN (%3)").arg(measurementTable, measurementLink, QStringLiteral("%1")),
        measurementLink, testKeys);
    for (QVector<Test>& list : lists) {
        for (Test& test : list) {
            if (!measured(test))
                continue;
            // A measured test without rows gets an empty list, replacing whatever the row
            // constructor had set.
            QVector<Measurement> rows = measurements.value(test.recordKey);
            sortByBurden(rows);
            test.burdenAndRatioMeasurements = rows;
        }
        sortTests(list);
    }
    return lists;
}

// The predicate looks at the test type, since admittance and demagnetization tests have no burden
// rows to fetch.
QHash<qint64, QVector<CtTestResult>> ctTestResultsOf(DatabaseHandle& db, const QVector<qint64>& keys)
{
    return transformerTestResultsOf<CtTestResult, CtBurdenAndRatioMeasurement>(
        db, "QVector<CtTestResult> DatabaseHandle::getCtTestResultsByCtSequenceResultKey(int64_t)",
        "QVector<CtBurdenAndRatioMeasurement> DatabaseHandle::getCtBurdenAndRatioMeasurementsByCtTestResultKey(int64_t)",
        QStringLiteral("CtTestResult"), QStringLiteral("ctSequenceResultKey"),
        QStringLiteral("CtBurdenAndRatioMeasurement"), QStringLiteral("ctTestResultKey"), keys,
        [](const CtTestResult& test) { return !hasNoMeasurements(test.testType); });
}

// The predicate is constant because VT tests are not told apart by type here; each one has its
// measurements looked up.
QHash<qint64, QVector<VtTestResult>> vtTestResultsOf(DatabaseHandle& db, const QVector<qint64>& keys)
{
    return transformerTestResultsOf<VtTestResult, VtBurdenAndRatioMeasurement>(
        db, "QVector<VtTestResult> DatabaseHandle::getVtTestResultsByVtSequenceResultKey(int64_t)",
        "QVector<VtBurdenAndRatioMeasurement> DatabaseHandle::getVtBurdenAndRatioMeasurementsByVtTestResultKey(int64_t)",
        QStringLiteral("VtTestResult"), QStringLiteral("vtSequenceResultKey"),
        QStringLiteral("VtBurdenAndRatioMeasurement"), QStringLiteral("vtTestResultKey"), keys,
        [](const VtTestResult&) { return true; });
}

// Results of many keys with their test results, by key.
template <class Seq, class Children>
QHash<qint64, Seq> readResultsByKeys(DatabaseHandle& db, const char* signature, const QString& tableName,
                                     const QVector<qint64>& keys, Children children)
{
    // Holds only the keys that have a row, so the caller has to check for missing keys. The order
    // of `keys` is not kept.
    QHash<qint64, Seq> out;
    // As in transformerTestResultsOf, a literal "%1" is put in for the second marker, to be filled
    // later with the marks of each slice.
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE \"recordKey\" IN (%2)")
                            .arg(SqlTemplate::quoteIdentifier(tableName), QStringLiteral("%1"));
    // A key passed twice can fall into two slices and bring its row twice. It is noted here once,
    // so that its child rows are not read and appended a second time.
    QVector<qint64> found;
    for (int from = 0; from < keys.size(); from += kResultKeysPerStatement) {
        const bool read = readEach<Seq>(db, signature, withResultKeys(sql, keys, from), [&](Seq&& result, const DbRow&) {
            if (!out.contains(result.recordKey))
                found.append(result.recordKey);
            out[result.recordKey] = std::move(result);
        });
        if (!read)
            return QHash<qint64, Seq>();
    }
    // Children are read once for all parents found, not for all keys asked for. A failure in there
    // cannot be told from parents without tests, as both give empty lists.
    const auto lists = children(db, found);
    for (Seq& result : out)
        result.results = lists.value(result.recordKey);
    return out;
}

} // namespace

// Test results are read only when the row exists, so an unknown key costs one statement and
// returns the empty result.
EvseSequenceResult DatabaseHandle::getEvseSequenceResult(int64_t recordKey)
{
    EvseSequenceResult result = readByKey<EvseSequenceResult>(
        *this, "EvseSequenceResult DatabaseHandle::getEvseSequenceResult(int64_t)", QStringLiteral("EvseSequenceResult"),
        recordKey);
    if (result.recordKey != 0)
        result.results = getEvseTestResultsByEvseSequenceResultKey(result.recordKey);
    return result;
}

// Uses the bulk reader with one key and takes that key's list out of the hash; a key without rows
// gives an empty list.
QVector<EvseTestResult> DatabaseHandle::getEvseTestResultsByEvseSequenceResultKey(int64_t key)
{
    return evseTestResultsOf(*this, {qint64(key)}).value(key);
}

// Reads the same table as the bulk step in meterTestResultsOf, for callers that have just one key.
WfgTarget DatabaseHandle::getWaveformTarget(int64_t recordKey)
{
    return readByKey<WfgTarget>(*this, "WfgTarget DatabaseHandle::getWaveformTarget(int64_t)",
                                QStringLiteral("WfgTarget"), recordKey);
}

// Also called for each site-scan test, whose row carries only the key of its metrology result.
MetrologyResult DatabaseHandle::getMetrologyResult(int64_t recordKey)
{
    return readByKey<MetrologyResult>(*this, "MetrologyResult DatabaseHandle::getMetrologyResult(int64_t)",
                                      QStringLiteral("MetrologyResult"), recordKey);
}

// The nested read brings the tests complete with waveform targets and metrology results, already
// sorted.
MeterSequenceResult DatabaseHandle::getMeterSequenceResult(int64_t recordKey)
{
    MeterSequenceResult result = readByKey<MeterSequenceResult>(
        *this, "MeterSequenceResult DatabaseHandle::getMeterSequenceResult(int64_t)",
        QStringLiteral("MeterSequenceResult"), recordKey);
    if (result.recordKey != 0)
        result.results = getMeterTestResultsByMeterSequenceResultKey(result.recordKey);
    return result;
}

// Meant for many keys: the number of statements grows with the slices of 10000 keys and not with
// the number of sequences. Keys without a row are absent from the hash.
QHash<qint64, MeterSequenceResult> DatabaseHandle::getMeterSequenceResults(const QVector<qint64>& keys)
{
    return readResultsByKeys<MeterSequenceResult>(
        *this, "QHash<qint64, MeterSequenceResult> DatabaseHandle::getMeterSequenceResults(const QVector<qint64>&)",
        QStringLiteral("MeterSequenceResult"), keys, &meterTestResultsOf);
}

// Same path as the meter version, with the EVSE reader passed in as the step that fetches the
// children.
QHash<qint64, EvseSequenceResult> DatabaseHandle::getEvseSequenceResults(const QVector<qint64>& keys)
{
    return readResultsByKeys<EvseSequenceResult>(
        *this, "QHash<qint64, EvseSequenceResult> DatabaseHandle::getEvseSequenceResults(const QVector<qint64>&)",
        QStringLiteral("EvseSequenceResult"), keys, &evseTestResultsOf);
}

// The CT reader passed in also brings the burden measurements, so the results are as complete as
// those of getCtSequenceResult.
QHash<qint64, CtSequenceResult> DatabaseHandle::getCtSequenceResults(const QVector<qint64>& keys)
{
    return readResultsByKeys<CtSequenceResult>(
        *this, "QHash<qint64, CtSequenceResult> DatabaseHandle::getCtSequenceResults(const QVector<qint64>&)",
        QStringLiteral("CtSequenceResult"), keys, &ctTestResultsOf);
}

// Rows marked dirty are left out by the bulk reader behind this.
QVector<MeterTestResult> DatabaseHandle::getMeterTestResultsByMeterSequenceResultKey(int64_t key)
{
    return meterTestResultsOf(*this, {qint64(key)}).value(key);
}

CtSequenceResult DatabaseHandle::getCtSequenceResult(int64_t recordKey)
{
    CtSequenceResult result = readByKey<CtSequenceResult>(
        *this, "CtSequenceResult DatabaseHandle::getCtSequenceResult(int64_t)", QStringLiteral("CtSequenceResult"),
        recordKey);
    if (result.recordKey != 0)
        result.results = getCtTestResultsByCtSequenceResultKey(result.recordKey);
    return result;
}

// Returns the tests with their measurements, sorted by burden where the test type has them.
QVector<CtTestResult> DatabaseHandle::getCtTestResultsByCtSequenceResultKey(int64_t key)
{
    return ctTestResultsOf(*this, {qint64(key)}).value(key);
}

// Takes the rows of the test whatever their dirty mark, as the bulk read of measurements does.
QVector<CtBurdenAndRatioMeasurement> DatabaseHandle::getCtBurdenAndRatioMeasurementsByCtTestResultKey(int64_t key)
{
    QVector<CtBurdenAndRatioMeasurement> list = readList<CtBurdenAndRatioMeasurement>(
        *this,
        "QVector<CtBurdenAndRatioMeasurement> DatabaseHandle::getCtBurdenAndRatioMeasurementsByCtTestResultKey(int64_t)",
        QStringLiteral("SELECT * FROM CtBurdenAndRatioMeasurement WHERE ctTestResultKey = ?"), key);
    sortByBurden(list);
    return list;
}

// Unlike the list read above, this one passes over a row marked dirty and then returns an empty
// measurement.
CtBurdenAndRatioMeasurement DatabaseHandle::getCtBurdenAndRatioMeasurement(int64_t recordKey)
{
    return readFirst<CtBurdenAndRatioMeasurement>(
        *this, "CtBurdenAndRatioMeasurement DatabaseHandle::getCtBurdenAndRatioMeasurement(int64_t)",
        SqlStatement(QStringLiteral("SELECT * FROM CtBurdenAndRatioMeasurement WHERE dirty = 0 AND recordKey = ?"),
                     {qint64(recordKey)}));
}

// The row alone holds no tests; they are added by a second read that is skipped when the key is
// unknown.
VtSequenceResult DatabaseHandle::getVtSequenceResult(int64_t recordKey)
{
    VtSequenceResult result = readByKey<VtSequenceResult>(
        *this, "VtSequenceResult DatabaseHandle::getVtSequenceResult(int64_t)", QStringLiteral("VtSequenceResult"),
        recordKey);
    if (result.recordKey != 0)
        result.results = getVtTestResultsByVtSequenceResultKey(result.recordKey);
    return result;
}

// The tests come with their measurements, and tests marked dirty are left out.
QVector<VtTestResult> DatabaseHandle::getVtTestResultsByVtSequenceResultKey(int64_t key)
{
    return vtTestResultsOf(*this, {qint64(key)}).value(key);
}

// Follows the CT version: no condition on dirty, ascending by target burden.
QVector<VtBurdenAndRatioMeasurement> DatabaseHandle::getVtBurdenAndRatioMeasurementsByVtTestResultKey(int64_t key)
{
    QVector<VtBurdenAndRatioMeasurement> list = readList<VtBurdenAndRatioMeasurement>(
        *this,
        "QVector<VtBurdenAndRatioMeasurement> DatabaseHandle::getVtBurdenAndRatioMeasurementsByVtTestResultKey(int64_t)",
        QStringLiteral("SELECT * FROM VtBurdenAndRatioMeasurement WHERE vtTestResultKey = ?"), key);
    sortByBurden(list);
    return list;
}

// A row marked dirty counts as missing here, in contrast to the list read above.
VtBurdenAndRatioMeasurement DatabaseHandle::getVtBurdenAndRatioMeasurement(int64_t recordKey)
{
    return readFirst<VtBurdenAndRatioMeasurement>(
        *this, "VtBurdenAndRatioMeasurement DatabaseHandle::getVtBurdenAndRatioMeasurement(int64_t)",
        SqlStatement(QStringLiteral("SELECT * FROM VtBurdenAndRatioMeasurement WHERE dirty = 0 AND recordKey = ?"),
                     {qint64(recordKey)}));
}

// Sorted in memory by channelNumber, as the statement itself asks for no order.
QVector<SiteScanChanResult> DatabaseHandle::getSiteScanChanResultsBySiteScanTestResultKey(int64_t key)
{
    QVector<SiteScanChanResult> list = readList<SiteScanChanResult>(
        *this, "QVector<SiteScanChanResult> DatabaseHandle::getSiteScanChanResultsBySiteScanTestResultKey(int64_t)",
        QStringLiteral("SELECT * FROM SiteScanChanResult WHERE siteScanTestResultKey = ?"), key);
    std::sort(list.begin(), list.end(), [](const SiteScanChanResult& a, const SiteScanChanResult& b) {
        return a.channelNumber < b.channelNumber;
    });
    return list;
}

// Reads the tests first and then completes them one at a time: four tests take one statement for
// the list and two more for each test, nine in all. Unlike the meter reads, nothing is gathered by
// key.
QVector<SiteScanTestResult> DatabaseHandle::getSiteScanTestResultsByMeterStationSequenceResultKey(int64_t key)
{
    QVector<SiteScanTestResult> list = readList<SiteScanTestResult>(
        *this,
        "QVector<SiteScanTestResult> DatabaseHandle::getSiteScanTestResultsByMeterStationSequenceResultKey(int64_t)",
        QStringLiteral("SELECT * FROM SiteScanTestResult WHERE meterStationSequenceResultKey = ? AND dirty = 0 "
                       "ORDER by testIndex ASC, testIteration ASC"),
        key);
    for (SiteScanTestResult& test : list) {
        test.chanResults = getSiteScanChanResultsBySiteScanTestResultKey(test.recordKey);
        // The row supplies only the key of the metrology result; it is read as the argument before
        // the assignment overwrites the member.
        test.metrologyResult = getMetrologyResult(test.metrologyResult.recordKey);
    }
    // The sort is stable, so tests that compare equal stay in the testIndex and testIteration
    // order of the statement.
    sortTests(list);
    return list;
}

// The row holds its parts as stubs with just their keys, and each stub is exchanged here for the
// full record read by that key.
MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResult(int64_t recordKey)
{
    MeterStationSequenceResult result = readByKey<MeterStationSequenceResult>(
        *this, "MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResult(int64_t)",
        QStringLiteral("MeterStationSequenceResult"), recordKey);
    if (result.recordKey == 0)
        return result;
    result.meterSequenceResult = getMeterSequenceResult(result.meterSequenceResult.recordKey);
    result.ssResults = getSiteScanTestResultsByMeterStationSequenceResultKey(result.recordKey);
    // For these device models the work ends here, and the CT and VT members keep what the row
    // constructor put in them. The searches by sequence id and station id use
    // readStationResultParts, which has no such exception.
    if (result.deviceModel.contains(QStringLiteral("Quibex")))
        return result;
    // The phase is the index in the arrays and is copied to each test, so that a test taken out of
    // its sequence still tells where it belongs: tests under index 1 get phase 1.
    for (int phase = 0; phase < MeterStationSequenceResult::PhaseCount; ++phase) {
        result.ctSequenceResult[phase] = getCtSequenceResult(result.ctSequenceResult[phase].recordKey);
        for (CtTestResult& test : result.ctSequenceResult[phase].results)
            test.phase = static_cast<quint8>(phase);
        result.vtSequenceResult[phase] = getVtSequenceResult(result.vtSequenceResult[phase].recordKey);
        for (VtTestResult& test : result.vtSequenceResult[phase].results)
            test.phase = static_cast<quint8>(phase);
    }
    return result;
}

// --- Result searches by item -------------------------------------------------

namespace {

// Versions are grouped by sequenceResultId, and the newest insert comes first. Callers that take
// just the first row rely on that order.
SqlStatement currentResults(const QString& tableName, const SqlStatement& conditions, const QStringList& columns)
{
    return latestSearch(tableName, QStringLiteral("sequenceResultId"), conditions, columns, kInserted,
                        QStringLiteral("DESC"));
}

// Three columns, any of which may hold the value.
SqlStatement anyOfPhases(const QString& prefix, const QString& value)
{
    // The value is bound three times, once for each mark. The outer brackets keep the ORs together
    // if further conditions are joined on. Prefix "ctSequenceResultId" gives the columns
    // ctSequenceResultIdA, ctSequenceResultIdB and ctSequenceResultIdC.
    return SqlStatement(QStringLiteral("(%1 = ? OR %2 = ? OR %3 = ?)")
                            .arg(SqlTemplate::quoteIdentifier(prefix + QLatin1Char('A')),
                                 SqlTemplate::quoteIdentifier(prefix + QLatin1Char('B')),
                                 SqlTemplate::quoteIdentifier(prefix + QLatin1Char('C'))),
                        {value, value, value});
}

// The parts of a meter-site result built from its row, for every device model.
void readStationResultParts(DatabaseHandle& db, MeterStationSequenceResult& result)
{
    // The stub from the row is replaced by the full record with the same key. If that key has no
    // row, the part ends up empty and its key is lost.
    result.meterSequenceResult = db.getMeterSequenceResult(result.meterSequenceResult.recordKey);
    result.ssResults = db.getSiteScanTestResultsByMeterStationSequenceResultKey(result.recordKey);
    for (int phase = 0; phase < MeterStationSequenceResult::PhaseCount; ++phase) {
        result.ctSequenceResult[phase] = db.getCtSequenceResult(result.ctSequenceResult[phase].recordKey);
        for (CtTestResult& test : result.ctSequenceResult[phase].results)
            test.phase = static_cast<quint8>(phase);
        result.vtSequenceResult[phase] = db.getVtSequenceResult(result.vtSequenceResult[phase].recordKey);
        for (VtTestResult& test : result.vtSequenceResult[phase].results)
            test.phase = static_cast<quint8>(phase);
    }
}

// Finds the sequences of one item and completes them together. `children` is one of the group
// readers above, so the tests of all sequences are fetched in bulk.
template <class Seq, class Children>
QVector<Seq> readSequences(DatabaseHandle& db, const char* signature, const QString& tableName,
                           const QString& serialColumn, const QString& serial, Children children)
{
    KeyValueArray rows;
    QVector<Seq> out;
    if (!query(db, signature, currentResults(tableName, equals(serialColumn, serial), {kAll}), rows))
        return out;
    out.reserve(rows.size());
    QVector<qint64> keys;
    keys.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows)) {
        out.append(Seq(row));
        // The key is taken from the stored record, so it is the same value that is used below to
        // look up the list.
        keys.append(out.last().recordKey);
    }
    const auto lists = children(db, keys);
    // Lists are matched by key and not by position, so `out` keeps the order of the statement,
    // newest first, whatever order the child rows came in.
    for (Seq& sequence : out)
        sequence.results = lists.value(sequence.recordKey);
    return out;
}

} // namespace

// Takes the current row of the sequence id and completes it, including the phases, for every
// device model.
MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResult(const QString& sequenceResultId)
{
    MeterStationSequenceResult result = readFirst<MeterStationSequenceResult>(
        *this, "MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResult(const QString&)",
        currentResults(QStringLiteral("MeterStationSequenceResult"),
                       equals(QStringLiteral("sequenceResultId"), sequenceResultId), {kAll}));
    if (result.recordKey != 0)
        readStationResultParts(*this, result);
    return result;
}

// Each row is completed by its own set of reads, with a CT and a VT sequence for each phase, so
// the cost grows with the number of results stored for the station.
QVector<MeterStationSequenceResult>
DatabaseHandle::getMeterStationSequenceResultsByMeterStationId(const QString& meterStationId)
{
    KeyValueArray rows;
    QVector<MeterStationSequenceResult> out;
    if (!query(*this,
               "QVector<MeterStationSequenceResult> "
               "DatabaseHandle::getMeterStationSequenceResultsByMeterStationId(const QString&)",
               currentResults(QStringLiteral("MeterStationSequenceResult"),
                              equals(QStringLiteral("meterStationId"), meterStationId), {kAll}),
               rows))
        return out;
    out.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows)) {
        MeterStationSequenceResult result(row);
        readStationResultParts(*this, result);
        out.append(result);
    }
    return out;
}

namespace {

// Fetches only the record key of the newest match and leaves the rest to the read by key. The
// result therefore follows that method's rule on device models, not that of
// readStationResultParts.
MeterStationSequenceResult stationResultByKeyRow(DatabaseHandle& db, const char* signature,
                                                 const SqlStatement& conditions)
{
    const QVector<long long int> keys = readKeys(
        db, signature,
        currentResults(QStringLiteral("MeterStationSequenceResult"), conditions, {QStringLiteral("recordKey")}));
    // The keys come newest first, so if several station results refer to the same part, the latest
    // one is returned.
    return keys.isEmpty() ? MeterStationSequenceResult() : db.getMeterStationSequenceResult(keys.first());
}

} // namespace

MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResultWithMeterSequenceResultId(const QString& id)
{
    return stationResultByKeyRow(
        *this,
        "MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResultWithMeterSequenceResultId(const "
        "QString&)",
        equals(QStringLiteral("meterSequenceResultId"), id));
}

// A CT sequence can stand in any of the three phase columns, so a match in one of them is enough.
MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResultWithCtSequenceResultId(const QString& id)
{
    return stationResultByKeyRow(
        *this,
        "MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResultWithCtSequenceResultId(const "
        "QString&)",
        anyOfPhases(QStringLiteral("ctSequenceResultId"), id));
}

// Same search over the three VT columns; the id does not tell which phase matched.
MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResultWithVtSequenceResultId(const QString& id)
{
    return stationResultByKeyRow(
        *this,
        "MeterStationSequenceResult DatabaseHandle::getMeterStationSequenceResultWithVtSequenceResultId(const "
        "QString&)",
        anyOfPhases(QStringLiteral("vtSequenceResultId"), id));
}

// The charger serial selects the rows, while versions are still grouped by sequence id, so one
// charger can return several sequences.
QVector<EvseSequenceResult> DatabaseHandle::getEvseSequenceResultByChargerSerial(const QString& serial)
{
    return readSequences<EvseSequenceResult>(
        *this, "QVector<EvseSequenceResult> DatabaseHandle::getEvseSequenceResultByChargerSerial(const QString&)",
        QStringLiteral("EvseSequenceResult"), QStringLiteral("evseChargerSerial"), serial,
        &evseTestResultsOf);
}

// Three sequences of one meter take one statement for the sequences, one for their tests and at
// most one each for targets and metrology results, as long as the keys fit one slice.
QVector<MeterSequenceResult> DatabaseHandle::getMeterSequenceResultsByMeterSerial(const QString& serial)
{
    return readSequences<MeterSequenceResult>(
        *this, "QVector<MeterSequenceResult> DatabaseHandle::getMeterSequenceResultsByMeterSerial(const QString&)",
        QStringLiteral("MeterSequenceResult"), QStringLiteral("meterSerial"), serial,
        &meterTestResultsOf);
}

QVector<CtSequenceResult> DatabaseHandle::getCtSequenceResultsByCtSerial(const QString& serial)
{
    return readSequences<CtSequenceResult>(
        *this, "QVector<CtSequenceResult> DatabaseHandle::getCtSequenceResultsByCtSerial(const QString&)",
        QStringLiteral("CtSequenceResult"), QStringLiteral("ctSerial"), serial,
        &ctTestResultsOf);
}

// With no match the key list is empty, so the VT reader runs no statement and the result is an
// empty list.
QVector<VtSequenceResult> DatabaseHandle::getVtSequenceResultsByVtSerial(const QString& serial)
{
    return readSequences<VtSequenceResult>(
        *this, "QVector<VtSequenceResult> DatabaseHandle::getVtSequenceResultsByVtSerial(const QString&)",
        QStringLiteral("VtSequenceResult"), QStringLiteral("vtSerial"), serial,
        &vtTestResultsOf);
}

// The question is answered by a count that a helper script returns as "total". False is also
// returned when the query fails or gives no row, so it does not prove that the sequence stands
// alone.
bool DatabaseHandle::isMeterSequenceResultPartOfMeterStationSequenceResult(int64_t key)
{
    KeyValueArray rows;
    const SqlStatement statement =
        SqlTemplate(SqlScripts::read(helperScriptPath()
                                  + QStringLiteral("isMeterSequenceResultPartOfMeterStationSequenceResult.sql")))
            .value(QStringLiteral("${SEARCH_STR}"), qint64(key))
            .build();
    if (!query(*this, "bool DatabaseHandle::isMeterSequenceResultPartOfMeterStationSequenceResult(int64_t)",
               statement, rows)
        || rows.isEmpty())
        return false;
    // A total above zero is enough; how many station results refer to the sequence is not passed
    // on.
    return rows.first().value(QStringLiteral("total")).toLongLong() != 0;
}

// Works like the meter version but with its own script. A failed query again reads as "not part of
// one".
bool DatabaseHandle::isCtSequenceResultPartOfMeterStationSequenceResult(const int64_t& key)
{
    KeyValueArray rows;
    const SqlStatement statement =
        SqlTemplate(SqlScripts::read(helperScriptPath()
                                  + QStringLiteral("isCtSequenceResultPartOfMeterStationSequenceResult.sql")))
            .value(QStringLiteral("${SEARCH_STR}"), qint64(key))
            .build();
    if (!query(*this, "bool DatabaseHandle::isCtSequenceResultPartOfMeterStationSequenceResult(int64_t&)", statement,
               rows)
        || rows.isEmpty())
        return false;
    return rows.first().value(QStringLiteral("total")).toLongLong() != 0;
}
