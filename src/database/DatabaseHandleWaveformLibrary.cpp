/*
 * Replaces a stored waveform by a newer revision and tells whether a sequence uses a waveform. The
 * replacement marks the old row dirty and inserts the new one in one transaction, so neither is
 * stored without the other.
 */
#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"
#include "database/SqlTemplate.h"

using namespace dbhandle_detail;

// --- The waveform library ----------------------------------------------------

ErrorCodeString DatabaseHandle::updateSynthWaveform(const SynthWaveform& current, SynthWaveform& revision)
{
    static const char* signature =
        "ErrorCodeString DatabaseHandle::updateSynthWaveform(const SynthWaveform&, SynthWaveform&)";
    if (current.recordKey == 0)
        return ErrorCodeString(1115, QStringLiteral("recordKey must not be 0"));
    // A revision the save would refuse never costs the stored one its place.
    SynthWaveform stored = revision;
    // Filled in before validate(), so the check sees the row that will be saved.
    if (stored.insertedBy.isEmpty())
        stored.insertedBy = getCurrentUser();
    const ErrorCodeString valid = stored.validate(true);
    if (valid.errorCode != 0) {
        warn(signature, valid);
        return valid;
    }
    const ErrorCodeString r = runInTransaction([&]() {
        // The mark must be the newest row of the old name, and the revision
        // newer still than every row of both names.
        const SqlStatement newest(
            QStringLiteral("SELECT MAX(\"insertedDateTime\") FROM \"SynthWaveform\" WHERE \"waveformName\" IN (?, ?)"),
            {current.waveformName, stored.waveformName});
        // The caller's row may carry a later stamp than the query finds, so the later of the two
        // is used.
        const QDateTime markStamp = laterOf(stampAfterNewest(*this, nowStamp(), newest), current.insertedDateTime);
        // One millisecond orders the pair: a mark at 5000 puts the revision at 5001. When the name
        // is unchanged, the revision is thus newer than the mark and stays current.
        stored.insertedDateTime = QDateTime::fromMSecsSinceEpoch(markStamp.toMSecsSinceEpoch() + 1, Qt::UTC);
        return querySqlite3(SqlBatch{genMarkDirtyQuery(current, markStamp), genInsertQuery(stored)}, nullptr);
    });
    if (r.errorCode != 0) {
        warn(signature, r);
        return r;
    }
    // The caller's object receives the stored user and stamp only after success; on failure it
    // keeps what it held.
    revision = stored;
    return r;
}

ErrorCodeString DatabaseHandle::isSynthWaveformUsedInAnySequence(const QString& waveformName, bool* used)
{
    // Set first, so a failed query or an empty result leaves it false. The pointer may be null.
    if (used)
        *used = false;
    KeyValueArray rows;
    const ErrorCodeString r = querySqlite3(
        SqlTemplate(SqlScripts::read(helperScriptPath() + QStringLiteral("isHarmonicsUsedInAnySequence.sql")))
            .value(QStringLiteral("${HARM_FILE}"), waveformName)
            .build(),
        &rows);
    if (r.errorCode != 0) {
        warn("ErrorCodeString DatabaseHandle::isSynthWaveformUsedInAnySequence(const QString&, bool*)", r);
        return r;
    }
    if (used && !rows.isEmpty())
        *used = rows.first().value(QStringLiteral("isHarmUsed")).toLongLong() > 0;
    return r;
}
