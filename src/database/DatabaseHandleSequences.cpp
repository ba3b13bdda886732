/*
 * Loads and stores sequences with their test setups and waveforms. A sequence is read in layers:
 * its own row, then the setups that carry its key, then for ADV meter tests the waveform setup,
 * whose six channels are filled from built-in or stored waveforms by name. Lookups by name go for
 * the latest row, while lookups by key fetch that very row unless the latest is asked for. Reads
 * report failure as a default object or an empty list, and saves validate first and return the
 * error.
 */
#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"
#include "instruments/tables/StdWaveform.h"

#include <QDebug>

#include <algorithm>

using namespace dbhandle_detail;

// --- Sequences, test setups and waveforms ----------------------------------

namespace {

// Gates the waveform setup on both paths: getTestSetupsBySequenceKey loads it and
// appendSequenceRows writes it for these tests alone. Changing the condition on one side would
// leave setups stored but not loaded, or the reverse.
bool isAdvMeterTest(const TestSetup& test)
{
    return TestSetup::isMeterTest(test.testType) && test.wfgSetupName == QLatin1String("ADV");
}

QString channelName(int channel)
{
    return QLatin1String(channel < 3 ? "V" : "I") + QString(QChar(QLatin1Char('A').unicode() + channel % 3));
}

// Appends to the caller's batch, so several sequences can share one. A sequence with three setups,
// one of them an ADV meter test with a non-zero waveform key, adds 1 + 3 + 1 = 5 inserts.
void appendSequenceRows(const Sequence& sequence, SqlBatch& batch)
{
    batch.append(DatabaseHandle::genInsertQuery(sequence));
    for (const TestSetup& test : sequence.setups) {
        batch.append(DatabaseHandle::genInsertQuery(test));
        if (isAdvMeterTest(test) && test.wfgSetup.recordKey != 0)
            batch.append(DatabaseHandle::genInsertQuery(test.wfgSetup));
    }
}

} // namespace

QStringList DatabaseHandle::getAllSequenceNames(Sequence::SEQUENCE_DEVICE_TYPE deviceType)
{
    KeyValueArray rows;
    // Grouping gives one row per name, and HAVING judges the group after it is formed. Moving the
    // dirty test into WHERE would change the result: a name whose newest revision is dirty could
    // then return through an older clean one. LIMIT -1 means no limit in SQLite.
    const ErrorCodeString r = querySqlite3(
        SqlStatement(QStringLiteral("SELECT sequenceName FROM Sequence WHERE deviceType = ? GROUP BY sequenceName "
                                    "HAVING %1 AND Sequence.dirty = 0 ORDER BY sequenceName ASC LIMIT -1 OFFSET 0;")
                         .arg(newestRevision(QStringLiteral("Sequence"))),
                     {sequenceDeviceTypeToDbText(deviceType)}),
        &rows);
    if (r.errorCode != 0) {
        warn("QStringList DatabaseHandle::getAllSequenceNames(Sequence::SEQUENCE_DEVICE_TYPE)", r);
        return QStringList();
    }
    return column(rows, QStringLiteral("sequenceName"));
}

QStringList DatabaseHandle::getAllSequenceNames(const QString& service, Sequence::SEQUENCE_DEVICE_TYPE deviceType)
{
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        SqlTemplate(SqlScripts::read(helperScriptPath() + QStringLiteral("getAllSequenceNamesByDevTypeAndService.sql")))
            .value(QStringLiteral("${SEQ_DEV_TYPE}"), sequenceDeviceTypeToDbText(deviceType))
            .value(QStringLiteral("${SERVICE_NAME}"), service)
            .build(),
        &rows);
    if (r.errorCode != 0) {
        warn("QStringList DatabaseHandle::getAllSequenceNames(const QString&, Sequence::SEQUENCE_DEVICE_TYPE)", r);
        return QStringList();
    }
    // The script names its result column with a space, unlike the table column sequenceName, so
    // this key and the script must change together.
    return column(rows, QStringLiteral("Sequence Name"));
}

QStringList DatabaseHandle::getAllSequenceNamesByPassComp(const QString& service,
                                                          Sequence::SEQUENCE_DEVICE_TYPE deviceType)
{
    // Other device types get an empty list without a query or a warning.
    if (deviceType != Sequence::VorelSeriesParallel && deviceType != Sequence::VorelThreePhase)
        return QStringList();
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        SqlTemplate(SqlScripts::read(helperScriptPath()
                                  + QStringLiteral("getAllSequenceNamesByDevTypeAndServiceByPassComp.sql")))
            .value(QStringLiteral("${SEQ_DEV_TYPE}"), sequenceDeviceTypeToDbText(deviceType))
            .value(QStringLiteral("${SERVICE_NAME}"), service)
            .build(),
        &rows);
    if (r.errorCode != 0) {
        warn("QStringList DatabaseHandle::getAllSequenceNamesByPassComp(const QString&, "
             "Sequence::SEQUENCE_DEVICE_TYPE)",
             r);
        return QStringList();
    }
    return column(rows, QStringLiteral("Sequence Name"));
}

// Fetches exactly the row with this key, whether or not a newer revision of the same name exists.
// An unknown key gives a default Sequence without a warning, while a failed query gives the same
// result with one.
Sequence DatabaseHandle::getSequence(int64_t recordKey)
{
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        SqlStatement(QStringLiteral("SELECT * FROM Sequence WHERE recordKey = ?"), {qint64(recordKey)}), &rows);
    if (r.errorCode != 0) {
        warn("Sequence DatabaseHandle::getSequence(int64_t)", r);
        return Sequence();
    }
    if (rows.isEmpty())
        return Sequence();
    Sequence sequence(rows.first());
    // If a waveform setup cannot be resolved, the list comes back empty, and the sequence is still
    // returned with its own fields but no setups.
    sequence.setups = getTestSetupsBySequenceKey(sequence.recordKey);
    return sequence;
}

// The same name may exist for several device types, so the rows are narrowed to one type before
// the latest is picked. Otherwise a newer sequence of another type could hide the wanted one.
Sequence DatabaseHandle::getSequence(const QString& sequenceName, Sequence::SEQUENCE_DEVICE_TYPE deviceType)
{
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        searchFromLatest(SqlStatement(QStringLiteral("( SELECT * FROM \"Sequence\" WHERE \"deviceType\" = ?)"),
                                      {sequenceDeviceTypeToDbText(deviceType)}),
                         QStringLiteral("sequenceName"), equals(QStringLiteral("sequenceName"), sequenceName),
                         {QStringLiteral("*")}, QStringLiteral("insertedDateTime"), QStringLiteral("DESC")),
        &rows);
    if (r.errorCode != 0) {
        warn("Sequence DatabaseHandle::getSequence(const QString&, Sequence::SEQUENCE_DEVICE_TYPE)", r);
        return Sequence();
    }
    if (rows.isEmpty())
        return Sequence();
    Sequence sequence(rows.first());
    sequence.setups = getTestSetupsBySequenceKey(sequence.recordKey);
    return sequence;
}

QVector<qint64> DatabaseHandle::getRecordKeysOfLatestSequences(Sequence::SEQUENCE_DEVICE_TYPE deviceType)
{
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        searchFromLatest(SqlStatement(QStringLiteral("\"Sequence\" WHERE \"deviceType\" = ?"),
                                      {sequenceDeviceTypeToDbText(deviceType)}),
                         QStringLiteral("sequenceName"), noConditions(),
                         {QStringLiteral("sequenceName"), QStringLiteral("recordKey")},
                         QStringLiteral("insertedDateTime"), QStringLiteral("ASC")),
        &rows);
    QVector<qint64> keys;
    if (r.errorCode != 0) {
        warn("QVector<long long int> DatabaseHandle::getRecordKeysOfLatestSequences(Sequence::SEQUENCE_DEVICE_TYPE)",
             r);
        return keys;
    }
    // The keys keep the row order of the query, which asks for ascending insertion time. A value
    // that does not convert to a number becomes 0.
    keys.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows))
        keys.append(row.value(QStringLiteral("recordKey")).toLongLong());
    return keys;
}

// Returns all setups of the sequence or none. An empty list can mean that there are no setups,
// that the query failed or that a waveform setup was unusable; the last two are logged.
QVector<TestSetup> DatabaseHandle::getTestSetupsBySequenceKey(int64_t sequenceKey)
{
    static const char* signature = "QVector<TestSetup> DatabaseHandle::getTestSetupsBySequenceKey(int64_t)";
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        SqlStatement(QStringLiteral("SELECT * FROM TestSetup WHERE sequenceKey = ?"), {qint64(sequenceKey)}), &rows);
    QVector<TestSetup> tests;
    if (r.errorCode != 0) {
        warn(signature, r);
        return tests;
    }
    tests.reserve(rows.size());
    for (const KeyValues& row : qAsConst(rows)) {
        TestSetup test(row);
        // The row holds just the key of the waveform setup, and the full record is fetched
        // separately. Key 0 means that none was stored, so the test is kept as it is.
        if (isAdvMeterTest(test) && test.wfgSetup.recordKey != 0) {
            const WfgSetup setup = getWaveformSetup(test.wfgSetup.recordKey);
            // getWaveformSetup signals every failure by a default WfgSetup, recognised here by its
            // key 0. One such test drops the whole list, so a sequence is not run with a test
            // silently left out.
            if (setup.recordKey == 0) {
                qWarning().noquote() << signature << "Found bad MeterTestSetup";
                return QVector<TestSetup>();
            }
            test.wfgSetup = setup;
        }
        tests.append(test);
    }
    // The query has no ORDER BY, so the order is set here: indexes 2, 0, 1 become 0, 1, 2. Setups
    // that share an index keep the order in which the rows arrived.
    std::stable_sort(tests.begin(), tests.end(),
                     [](const TestSetup& a, const TestSetup& b) { return a.testIndex < b.testIndex; });
    return tests;
}

// Resolves the waveform name of each channel into waveform data. One channel that cannot be
// resolved makes the whole result a default WfgSetup, so callers do not receive a partly filled
// setup.
WfgSetup DatabaseHandle::getWaveformSetup(int64_t recordKey)
{
    static const char* signature = "WfgSetup DatabaseHandle::getWaveformSetup(int64_t)";
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        SqlStatement(QStringLiteral("SELECT * FROM WfgSetup WHERE recordKey = ?"), {qint64(recordKey)}), &rows);
    if (r.errorCode != 0) {
        warn(signature, r);
        return WfgSetup();
    }
    if (rows.isEmpty())
        return WfgSetup();
    WfgSetup setup(rows.first());
    for (int i = 0; i < 6; ++i) {
        WfgChannelRef channel = setup.getChannel(i);
        const QString name = channel.waveform.waveformName;
        const bool voltage = i < 3;
        // A channel with zero rms or no name is unused. It gets an empty waveform and skips the
        // lookup, so a stale name on an idle channel cannot fail the setup.
        if (channel.rms == 0.0 || name.isEmpty()) {
            channel.waveform = SynthWaveform();
            continue;
        }
        // Built-in waveforms come first, so a stored waveform with the same name is not reached
        // from here.
        const StdWaveform builtIn = getStdWaveform(name);
        if (!builtIn.name.isEmpty()) {
            // A built-in waveform of the wrong kind ends the load instead of falling back to a
            // stored one. A current waveform named on channel 1, for instance, is refused because
            // channels below 3 need a voltage one.
            if (builtIn.isVoltage != voltage) {
                qWarning().noquote() << signature
                                     << QStringLiteral("Channel %1 ANSI waveform is not for %2")
                                            .arg(channelName(i), voltage ? QStringLiteral("Voltage")
                                                                         : QStringLiteral("Current"));
                return WfgSetup();
            }
            channel.waveform = SynthWaveform(builtIn);
            continue;
        }
        const SynthWaveform user = getSynthWaveform(name);
        // The lookup by name returns a default SynthWaveform when nothing is found or the query
        // fails, and the unknown channel type is what marks that case. A stored row of unknown
        // type is treated the same way.
        if (user.waveformChannelType == SynthWaveform::ChannelTypeUnknown) {
            qWarning().noquote() << signature
                                 << QStringLiteral("Failed to find in data SynthWaveform named '%1'").arg(name);
            return WfgSetup();
        }
        // This test and the next tie the stored type to the channel's position: a Voltage waveform
        // on channel 4 or a Current one on channel 0 rejects the setup.
        if (!voltage && user.waveformChannelType != SynthWaveform::Current) {
            qWarning().noquote() << signature
                                 << QStringLiteral("Waveform data from DB for Channel %1 is for Current").arg(channelName(i));
            return WfgSetup();
        }
        if (voltage && user.waveformChannelType != SynthWaveform::Voltage) {
            qWarning().noquote() << signature
                                 << QStringLiteral("Waveform data from DB for Channel %1 is for Voltage").arg(channelName(i));
            return WfgSetup();
        }
        channel.waveform = user;
    }
    return setup;
}

// With latest set, the key serves only to find the name, and the newest row of that name is
// returned, possibly under another key. If keys 7 and 12 share a name and 12 was inserted later,
// asking for 7 gives row 12 with latest and row 7 without.
SynthWaveform DatabaseHandle::getSynthWaveform(int64_t recordKey, bool latest)
{
    static const char* signature = "SynthWaveform DatabaseHandle::getSynthWaveform(int64_t, bool)";
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        latest ? searchFromLatest(SqlStatement(QStringLiteral("\"SynthWaveform\" WHERE \"waveformName\" IN (SELECT "
                                                              "\"waveformName\" FROM \"SynthWaveform\" WHERE "
                                                              "\"recordKey\" = ?)"),
                                               {qint64(recordKey)}),
                                  QStringLiteral("waveformName"), noConditions(), {QStringLiteral("*")},
                                  QStringLiteral("insertedDateTime"), QStringLiteral("DESC"))
               : SqlStatement(QStringLiteral("SELECT * FROM SynthWaveform WHERE recordKey = ?"), {qint64(recordKey)}),
        &rows);
    if (r.errorCode != 0) {
        warn(signature, r);
        return SynthWaveform();
    }
    return rows.isEmpty() ? SynthWaveform() : SynthWaveform(rows.first());
}

// Names can repeat across rows, since saving a waveform inserts a row, so the search works on the
// latest row of the name. A default SynthWaveform stands for both a missing name and a failed
// query.
SynthWaveform DatabaseHandle::getSynthWaveform(const QString& waveformName)
{
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        searchFromLatest(table(QStringLiteral("SynthWaveform")), QStringLiteral("waveformName"),
                         equals(QStringLiteral("waveformName"), waveformName), {QStringLiteral("*")},
                         QStringLiteral("insertedDateTime"), QStringLiteral("DESC")),
        &rows);
    if (r.errorCode != 0) {
        warn("SynthWaveform DatabaseHandle::getSynthWaveform(const QString&)", r);
        return SynthWaveform();
    }
    return rows.isEmpty() ? SynthWaveform() : SynthWaveform(rows.first());
}

// Lists each waveform name by its latest row, so the names come in order of insertion time and not
// alphabetically.
QStringList DatabaseHandle::getAllSynthWaveformNames()
{
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        searchFromLatest(table(QStringLiteral("SynthWaveform")), QStringLiteral("waveformName"), noConditions(),
                         {QStringLiteral("waveformName")}, QStringLiteral("insertedDateTime"), QStringLiteral("ASC")),
        &rows);
    if (r.errorCode != 0) {
        warn("QStringList DatabaseHandle::getAllSynthWaveformNames()", r);
        return QStringList();
    }
    return column(rows, QStringLiteral("waveformName"));
}

ErrorCodeString DatabaseHandle::saveSequence(const Sequence& sequence)
{
    static const char* signature = "ErrorCodeString DatabaseHandle::saveSequence(const Sequence&)";
    const ErrorCodeString valid = sequence.validate(true);
    if (valid.errorCode != 0) {
        warn(signature, valid);
        return valid;
    }
    // The batch is built only after validation, so a rejected sequence reaches the database with
    // none of its rows.
    SqlBatch batch;
    appendSequenceRows(sequence, batch);
    return querySqlite3(batch, nullptr);
}

// Validation and collection share one loop, but nothing is sent until the loop has finished. If
// the third of five sequences is invalid, its error is returned and the rows gathered for the
// first two are dropped.
ErrorCodeString DatabaseHandle::saveSequence(const QVector<Sequence>& sequences)
{
    static const char* signature = "ErrorCodeString DatabaseHandle::saveSequence(const QVector<Sequence>&)";
    SqlBatch batch;
    for (const Sequence& sequence : sequences) {
        const ErrorCodeString valid = sequence.validate(true);
        if (valid.errorCode != 0) {
            warn(signature, valid);
            return valid;
        }
        appendSequenceRows(sequence, batch);
    }
    const ErrorCodeString r = querySqlite3(batch, nullptr);
    if (r.errorCode != 0)
        warn(signature, r);
    return r;
}

ErrorCodeString DatabaseHandle::saveSynthWaveform(const SynthWaveform& waveform)
{
    static const char* signature = "ErrorCodeString DatabaseHandle::saveSynthWaveform(const SynthWaveform&)";
    // One variable carries the result of both steps: the insert runs only after a successful
    // validation, and a single warning covers a failure of either.
    ErrorCodeString r = waveform.validate(true);
    if (r.errorCode == 0)
        r = querySqlite3(genInsertQuery(waveform), nullptr);
    if (r.errorCode != 0)
        warn(signature, r);
    return r;
}
