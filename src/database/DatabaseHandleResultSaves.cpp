/*
 * Writes whole trees of test results to SQLite and deletes them again by the key of their top row.
 * A public save hands its result or list to one shared template, which looks up the top keys
 * already stored and then builds, per result, an optional cascade delete followed by the inserts,
 * all in one transaction. Rows below the top that carry key 0 get fresh keys in a working copy
 * first, so the inserts must be generated after that step. Deletes by key run the same script per
 * kind of result as the replacing saves do.
 */
#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"

#include <QSet>

using namespace dbhandle_detail;

// --- Result saves and deletes ------------------------------------------------

namespace {

// Fills the key in place when it is 0 and leaves other values alone: 42 stays 42. This lets
// giveKeys run over a test where just some of the keys are missing.
qint64 freshKeyIfZero(qint64& key)
{
    if (key == 0)
        key = DatabaseHandle::generateRecordKey();
    return key;
}

// Rows under a test result that carry key 0 would share one row between
// results; they get keys of their own.
void giveKeys(MeterTestResult& test)
{
    freshKeyIfZero(test.recordKey);
    freshKeyIfZero(test.wfgTarget.recordKey);
    freshKeyIfZero(test.metrologyResult.recordKey);
}

void giveKeys(CtTestResult& test)
{
    // The old value has to be read before freshKeyIfZero overwrites it, because it decides whether
    // the measurements need a new link. With test key 0 and fresh key K, each measurement gets
    // ctTestResultKey K, even one that already had its own recordKey; with test key 7 the links
    // stay as the caller set them.
    const qint64 before = test.recordKey;
    freshKeyIfZero(test.recordKey);
    for (CtBurdenAndRatioMeasurement& m : test.burdenAndRatioMeasurements) {
        freshKeyIfZero(m.recordKey);
        if (before == 0)
            m.ctTestResultKey = test.recordKey;
    }
}

void giveKeys(VtTestResult& test)
{
    const qint64 before = test.recordKey;
    freshKeyIfZero(test.recordKey);
    for (VtBurdenAndRatioMeasurement& m : test.burdenAndRatioMeasurements) {
        freshKeyIfZero(m.recordKey);
        // Under a test that already had a key the link is left untouched, so the caller must have
        // set vtTestResultKey on measurements it added.
        if (before == 0)
            m.vtTestResultKey = test.recordKey;
    }
}

void giveKeys(SiteScanTestResult& test)
{
    // Channel rows follow the link rule of the Ct and Vt measurements. The metrology row may get a
    // key, but no link is written for it here.
    const qint64 before = test.recordKey;
    freshKeyIfZero(test.recordKey);
    freshKeyIfZero(test.metrologyResult.recordKey);
    for (SiteScanChanResult& c : test.chanResults) {
        freshKeyIfZero(c.recordKey);
        if (before == 0)
            c.siteScanTestResultKey = test.recordKey;
    }
}

void giveKeys(EvseTestResult& test)
{
    freshKeyIfZero(test.recordKey);
}

// Whether giveKeys would change the test; asked first, so that a result
// whose rows all have keys is not copied by the write access.
bool lacksKeys(const MeterTestResult& test)
{
    // Has to test the same keys that giveKeys fills. A key filled there but not tested here could
    // stay 0, and one tested but not filled would force a needless copy.
    return test.recordKey == 0 || test.wfgTarget.recordKey == 0 || test.metrologyResult.recordKey == 0;
}

// Serves the Ct and Vt tests, whose child rows both sit in burdenAndRatioMeasurements. Links need
// no check: giveKeys rewrites them just when the test key is 0, and that case returns true at
// once.
template <class Test>
bool lacksMeasurementKeys(const Test& test)
{
    if (test.recordKey == 0)
        return true;
    for (const auto& m : test.burdenAndRatioMeasurements) {
        if (m.recordKey == 0)
            return true;
    }
    return false;
}

bool lacksKeys(const CtTestResult& test) { return lacksMeasurementKeys(test); }
bool lacksKeys(const VtTestResult& test) { return lacksMeasurementKeys(test); }

bool lacksKeys(const SiteScanTestResult& test)
{
    if (test.recordKey == 0 || test.metrologyResult.recordKey == 0)
        return true;
    for (const SiteScanChanResult& c : test.chanResults) {
        if (c.recordKey == 0)
            return true;
    }
    return false;
}

bool lacksKeys(const EvseTestResult& test) { return test.recordKey == 0; }

// Reads through a const reference, so walking an implicitly shared Qt container does not detach
// it. An empty list gives false.
template <class List>
bool anyLacksKeys(const List& tests)
{
    for (const auto& test : tests) {
        if (lacksKeys(test))
            return true;
    }
    return false;
}

// The loop below iterates with write access, which detaches shared data, so it runs just when a
// key is missing. One missing key sends the whole list through giveKeys, where filled keys stay as
// they are. The sequence's own recordKey is not touched, and saveResults relies on that. The
// overloads for single tests must be declared above the templates that call them, or the
// unqualified calls would not find them.
template <class Seq>
void giveSequenceKeys(Seq& sequence)
{
    if (!anyLacksKeys(sequence.results))
        return;
    for (auto& test : sequence.results)
        giveKeys(test);
}

void giveKeys(EvseSequenceResult& r) { giveSequenceKeys(r); }
void giveKeys(MeterSequenceResult& r) { giveSequenceKeys(r); }
void giveKeys(CtSequenceResult& r) { giveSequenceKeys(r); }
void giveKeys(VtSequenceResult& r) { giveSequenceKeys(r); }

// The meter sequence, the Ct and Vt sequence of each phase and the scans are checked separately,
// so a missing key in one phase does not cause the lists of the others to be copied.
void giveKeys(MeterStationSequenceResult& r)
{
    giveSequenceKeys(r.meterSequenceResult);
    for (int phase = 0; phase < MeterStationSequenceResult::PhaseCount; ++phase) {
        giveSequenceKeys(r.ctSequenceResult[phase]);
        giveSequenceKeys(r.vtSequenceResult[phase]);
    }
    if (!anyLacksKeys(r.ssResults))
        return;
    for (SiteScanTestResult& scan : r.ssResults)
        giveKeys(scan);
}

// Holds what differs between kinds of result when saving: the signatures passed to warn for the
// single and the list overload, and the file name of the delete script. The pointers refer to
// string literals, so nothing is owned or freed.
struct ResultFamily
{
    const char* single;
    const char* list;
    const char* script;
};

// The keys of `keys` that rows of `table` hold.
QSet<qint64> storedKeys(DatabaseHandle& db, const QString& table, const QVector<qint64>& keys)
{
    QSet<qint64> stored;
    // The second argument puts a literal %1 where %2 stood, so the text still has one placeholder
    // for withKeyList to fill. For table T it ends in IN (%1).
    const QString sql = QStringLiteral("SELECT \"recordKey\" FROM %1 WHERE \"recordKey\" IN (%2)")
                            .arg(SqlTemplate::quoteIdentifier(table), QStringLiteral("%1"));
    // Keys are looked up in slices to bound the length of a statement: one key more than
    // kKeysPerStatement takes a second query.
    for (int from = 0; from < keys.size(); from += kKeysPerStatement) {
        KeyValueArray rows;
        db.querySqlite3(withKeyList(sql, keys, from), &rows);
        for (const KeyValues& row : qAsConst(rows))
            stored.insert(row.value(QStringLiteral("recordKey")).toLongLong());
    }
    return stored;
}

// Saves the results in one transaction, each replacing a stored tree of its
// key (or, with replaceStored off, refusing the list when a key is stored).
// The statements are built result by result while the transaction runs; an
// invalid result rolls everything back.
template <class Result>
ErrorCodeString saveResults(DatabaseHandle& db, const char* signature, const char* script,
                            const QVector<Result>& results, bool replaceStored = true)
{
    // first() below needs an element, so an empty list leaves here with an empty batch.
    if (results.isEmpty())
        return runSave(db, signature, SqlBatch());
    QVector<qint64> keys;
    keys.reserve(results.size());
    for (const Result& result : results)
        keys.append(result.recordKey);
    // Looked up once, ahead of the batches, with the keys the caller passed. They still match
    // inside the lambda because giveKeys changes no top-level key.
    const QSet<qint64> stored = storedKeys(db, results.first().getTableName(), keys);

    int next = 0;
    bool invalid = false;
    // Each call supplies the statements of one result. Returning false ends the run, with error
    // set after a refusal and unset when the list is used up. Three valid results take four calls:
    // next reaches 3 and the fourth call finds 3 >= 3. The counter and the flag live outside the
    // lambda because they must last between calls.
    const ErrorCodeString r = db.runBatches(
        [&](SqlBatch& batch, ErrorCodeString& error) {
            if (next >= results.size())
                return false;
            // Works on a copy, as the list is const. Generated keys go into this copy and the
            // statements built from it, so a caller that passed zeros does not see the new keys in
            // its own object.
            Result result = results.at(next++);
            // Keys are filled before validation, so validate and the inserts see the same values.
            giveKeys(result);
            error = result.validate(true);
            if (error.errorCode != 0) {
                invalid = true;
                return false;
            }
            // The refusal comes ahead of the delete, so with replaceStored off the script is not
            // even read.
            if (stored.contains(result.recordKey) && !replaceStored) {
                error = ErrorCodeString(3, QStringLiteral("A sequence result with the same recordKey exists"));
                invalid = true;
                return false;
            }
            // The delete has to precede the inserts: the old rows hold the key that the new top
            // row needs, and run afterwards it would hit the new tree.
            if (stored.contains(result.recordKey))
                batch.append(DatabaseHandle::genCascadeDeleteQuery(QLatin1String(script), result.recordKey));
            batch += DatabaseHandle::genResultInsertQueries(result);
            return true;
        },
        nullptr);
    if (r.errorCode != 0) {
        // The flag separates a result refused by the lambda from a failed statement. Just the
        // failed statement is logged as a query error; both are reported through warn.
        if (!invalid)
            DatabaseHandle::logQueryError(r);
        warn(signature, r);
    }
    return r;
}

template <class Result>
ErrorCodeString saveResult(DatabaseHandle& db, const ResultFamily& family, const Result& result)
{
    return saveResults(db, family.single, family.script, QVector<Result>{result});
}

template <class Result>
ErrorCodeString saveResults(DatabaseHandle& db, const ResultFamily& family, const QVector<Result>& results)
{
    return saveResults(db, family.list, family.script, results);
}

// Runs the script without checking first whether the key is stored. Nothing is returned, so a
// failure shows up just as a warning.
void runDelete(DatabaseHandle& db, const char* signature, const char* script, qint64 key)
{
    const ErrorCodeString r = db.querySqlite3(DatabaseHandle::genCascadeDeleteQuery(QLatin1String(script), key), nullptr);
    if (r.errorCode != 0)
        warn(signature, r);
}

const ResultFamily kEvseFamily{
    "ErrorCodeString DatabaseHandle::saveEvseSequenceResult(const EvseSequenceResult&)",
    "ErrorCodeString DatabaseHandle::saveEvseSequenceResult(const QVector<EvseSequenceResult>&)",
    "deleteEvseSequenceResult.sql"};
const ResultFamily kMeterFamily{
    "ErrorCodeString DatabaseHandle::saveMeterSequenceResult(const MeterSequenceResult&)",
    "ErrorCodeString DatabaseHandle::saveMeterSequenceResult(const QVector<MeterSequenceResult>&)",
    "deleteMeterSequenceResult.sql"};
const ResultFamily kCtFamily{"ErrorCodeString DatabaseHandle::saveCtSequenceResult(const CtSequenceResult&)",
                             "ErrorCodeString DatabaseHandle::saveCtSequenceResult(const QVector<CtSequenceResult>&)",
                             "deleteCtSequenceResult.sql"};
// The script's file name says Pt where the code says Vt. The name is used as it stands to find the
// file, so renaming one side alone breaks replacing saves and deletes.
const ResultFamily kVtFamily{"ErrorCodeString DatabaseHandle::saveVtSequenceResult(const VtSequenceResult&)",
                             "ErrorCodeString DatabaseHandle::saveVtSequenceResult(const QVector<VtSequenceResult>&)",
                             "deletePtSequenceResult.sql"};
const ResultFamily kStationFamily{
    "ErrorCodeString DatabaseHandle::saveMeterStationSequenceResult(const MeterStationSequenceResult&)",
    "ErrorCodeString DatabaseHandle::saveMeterStationSequenceResult(const QVector<MeterStationSequenceResult>&)",
    "deleteMeterStationSequenceResult.sql"};

} // namespace

SqlStatement DatabaseHandle::genCascadeDeleteQuery(const QString& script, int64_t recordKey)
{
    // The path and the name are joined without adding a separator. The cast matters because
    // int64_t and qint64 can be distinct types, such as long and long long on 64-bit Linux.
    return SqlTemplate(SqlScripts::read(helperScriptPath() + script))
        .value(QStringLiteral("${RECORD_KEY}"), qint64(recordKey))
        .build();
}

// Uses the keys as they stand; a caller outside saveResults has to fill in zero keys itself.
SqlBatch DatabaseHandle::genTestResultInsertQueries(const MeterTestResult& result)
{
    return SqlBatch{genInsertQuery(result), genInsertQuery(result.wfgTarget), genInsertQuery(result.metrologyResult)};
}

SqlBatch DatabaseHandle::genTestResultInsertQueries(const CtTestResult& result)
{
    // The test's row goes ahead of the measurements that refer to it through ctTestResultKey, the
    // order that foreign keys checked per statement would need.
    SqlBatch batch{genInsertQuery(result)};
    for (const CtBurdenAndRatioMeasurement& m : result.burdenAndRatioMeasurements)
        batch.append(genInsertQuery(m));
    return batch;
}

SqlBatch DatabaseHandle::genTestResultInsertQueries(const VtTestResult& result)
{
    SqlBatch batch{genInsertQuery(result)};
    for (const VtBurdenAndRatioMeasurement& m : result.burdenAndRatioMeasurements)
        batch.append(genInsertQuery(m));
    return batch;
}

SqlBatch DatabaseHandle::genTestResultInsertQueries(const SiteScanTestResult& result)
{
    // Two fixed rows come first, then one per channel: a scan with 3 channels gives 5 statements.
    SqlBatch batch{genInsertQuery(result), genInsertQuery(result.metrologyResult)};
    for (const SiteScanChanResult& c : result.chanResults)
        batch.append(genInsertQuery(c));
    return batch;
}

SqlBatch DatabaseHandle::genResultInsertQueries(const EvseSequenceResult& result)
{
    // An EVSE test has no child rows, so a sequence with 4 tests gives 5 statements.
    SqlBatch batch{genInsertQuery(result)};
    for (const EvseTestResult& test : result.results)
        batch.append(genInsertQuery(test));
    return batch;
}

SqlBatch DatabaseHandle::genResultInsertQueries(const MeterSequenceResult& result)
{
    SqlBatch batch{genInsertQuery(result)};
    for (const MeterTestResult& test : result.results)
        batch += genTestResultInsertQueries(test);
    return batch;
}

SqlBatch DatabaseHandle::genResultInsertQueries(const CtSequenceResult& result)
{
    // Two tests with 3 measurements each give 1 + 2 * (1 + 3) = 9 statements.
    SqlBatch batch{genInsertQuery(result)};
    for (const CtTestResult& test : result.results)
        batch += genTestResultInsertQueries(test);
    return batch;
}

SqlBatch DatabaseHandle::genResultInsertQueries(const VtSequenceResult& result)
{
    SqlBatch batch{genInsertQuery(result)};
    for (const VtTestResult& test : result.results)
        batch += genTestResultInsertQueries(test);
    return batch;
}

// Flattens a station into one batch with its own row first. A meter, Ct or Vt sequence without
// tests is left out entirely, including its sequence row, so a phase that was not tested leaves no
// trace in the database.
SqlBatch DatabaseHandle::genResultInsertQueries(const MeterStationSequenceResult& result)
{
    SqlBatch batch{genInsertQuery(result)};
    if (!result.meterSequenceResult.results.isEmpty())
        batch += genResultInsertQueries(result.meterSequenceResult);
    for (int phase = 0; phase < MeterStationSequenceResult::PhaseCount; ++phase) {
        if (!result.ctSequenceResult[phase].results.isEmpty())
            batch += genResultInsertQueries(result.ctSequenceResult[phase]);
    }
    // Scans hang directly under the station with no sequence row between, so an empty list needs
    // no check.
    for (const SiteScanTestResult& scan : result.ssResults)
        batch += genTestResultInsertQueries(scan);
    for (int phase = 0; phase < MeterStationSequenceResult::PhaseCount; ++phase) {
        if (!result.vtSequenceResult[phase].results.isEmpty())
            batch += genResultInsertQueries(result.vtSequenceResult[phase]);
    }
    return batch;
}

ErrorCodeString DatabaseHandle::saveEvseSequenceResult(const EvseSequenceResult& result)
{
    return saveResult(*this, kEvseFamily, result);
}

ErrorCodeString DatabaseHandle::saveEvseSequenceResult(const QVector<EvseSequenceResult>& results)
{
    return saveResults(*this, kEvseFamily, results);
}

ErrorCodeString DatabaseHandle::saveMeterSequenceResult(const MeterSequenceResult& result)
{
    return saveResult(*this, kMeterFamily, result);
}

ErrorCodeString DatabaseHandle::saveMeterSequenceResult(const QVector<MeterSequenceResult>& results)
{
    return saveResults(*this, kMeterFamily, results);
}

// Unlike saveMeterSequenceResult, leaves a stored result alone: if its recordKey exists, error
// code 3 comes back and nothing is written.
ErrorCodeString DatabaseHandle::insertNewMeterSequenceResult(const MeterSequenceResult& result)
{
    return saveResults(*this, "ErrorCodeString DatabaseHandle::insertNewMeterSequenceResult(const MeterSequenceResult&)",
                       kMeterFamily.script, QVector<MeterSequenceResult>{result}, false);
}

// Refuses a stored recordKey in the same way as the meter variant, instead of replacing the tree.
ErrorCodeString DatabaseHandle::insertNewCtSequenceResult(const CtSequenceResult& result)
{
    return saveResults(*this, "ErrorCodeString DatabaseHandle::insertNewCtSequenceResult(const CtSequenceResult&)",
                       kCtFamily.script, QVector<CtSequenceResult>{result}, false);
}

ErrorCodeString DatabaseHandle::saveCtSequenceResult(const CtSequenceResult& result)
{
    return saveResult(*this, kCtFamily, result);
}

ErrorCodeString DatabaseHandle::saveCtSequenceResult(const QVector<CtSequenceResult>& results)
{
    return saveResults(*this, kCtFamily, results);
}

ErrorCodeString DatabaseHandle::saveVtSequenceResult(const VtSequenceResult& result)
{
    return saveResult(*this, kVtFamily, result);
}

ErrorCodeString DatabaseHandle::saveVtSequenceResult(const QVector<VtSequenceResult>& results)
{
    return saveResults(*this, kVtFamily, results);
}

ErrorCodeString DatabaseHandle::saveMeterStationSequenceResult(const MeterStationSequenceResult& result)
{
    return saveResult(*this, kStationFamily, result);
}

ErrorCodeString DatabaseHandle::saveMeterStationSequenceResult(const QVector<MeterStationSequenceResult>& results)
{
    return saveResults(*this, kStationFamily, results);
}

void DatabaseHandle::deleteEvseSequenceResult(int64_t recordKey)
{
    runDelete(*this, "void DatabaseHandle::deleteEvseSequenceResult(int64_t)", kEvseFamily.script, recordKey);
}

void DatabaseHandle::deleteMeterSequenceResult(int64_t recordKey)
{
    runDelete(*this, "void DatabaseHandle::deleteMeterSequenceResult(int64_t)", kMeterFamily.script, recordKey);
}

void DatabaseHandle::deleteCtSequenceResult(int64_t recordKey)
{
    runDelete(*this, "void DatabaseHandle::deleteCtSequenceResult(int64_t)", kCtFamily.script, recordKey);
}

void DatabaseHandle::deleteVtSequenceResult(int64_t recordKey)
{
    runDelete(*this, "void DatabaseHandle::deleteVtSequenceResult(int64_t)", kVtFamily.script, recordKey);
}

void DatabaseHandle::deleteMeterStationSequenceResult(int64_t recordKey)
{
    runDelete(*this, "void DatabaseHandle::deleteMeterStationSequenceResult(int64_t)", kStationFamily.script,
              recordKey);
}
