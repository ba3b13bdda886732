/*
 * Stores a new sequence revision together with the revisions it closes and the sequences it
 * retires, as one transaction. Input is checked before the transaction starts, so a rejected
 * argument writes nothing. Inside it the closing revisions are inserted first, then the new
 * revision, then the retired sequences are marked dirty. A step variable follows this progress and
 * tells the caller where a failure happened.
 */
#include "database/DatabaseHandle.h"

#include "database/DatabaseHandleInternal.h"

using namespace dbhandle_detail;

// --- A sequence revision with what it retires --------------------------------

namespace {

bool isAdvMeterTest(const TestSetup& test)
{
    return TestSetup::isMeterTest(test.testType) && test.wfgSetupName == QLatin1String("ADV");
}

// Builds the inserts for the sequence, its setups and the waveform setups of ADV meter tests. A
// waveform setup with key 0 is left out. Two setups that are both ADV meter tests with non-zero
// keys give 1 + 2 + 2 = 5 inserts.
SqlBatch sequenceRows(const Sequence& sequence)
{
    SqlBatch batch;
    batch.append(DatabaseHandle::genInsertQuery(sequence));
    for (const TestSetup& test : sequence.setups) {
        batch.append(DatabaseHandle::genInsertQuery(test));
        if (isAdvMeterTest(test) && test.wfgSetup.recordKey != 0)
            batch.append(DatabaseHandle::genInsertQuery(test.wfgSetup));
    }
    return batch;
}

} // namespace

ErrorCodeString DatabaseHandle::saveSequenceRevision(const Sequence& revision, const QVector<Sequence>& closing,
                                                     const QVector<Sequence>& retired,
                                                     SequenceRevisionStep* failedStep)
{
    static const char* signature = "ErrorCodeString DatabaseHandle::saveSequenceRevision(const Sequence&, const "
                                   "QVector<Sequence>&, const QVector<Sequence>&, SequenceRevisionStep*)";
    SequenceRevisionStep step = SequenceRevisionStep::Validate;
    // Captures the step by reference, so it reports the step reached when it is called, not the
    // one at its definition. The output pointer may be null.
    const auto fail = [&](const ErrorCodeString& error) {
        if (failedStep)
            *failedStep = step;
        warn(signature, error);
        return error;
    };

    for (const Sequence& sequence : closing) {
        const ErrorCodeString valid = sequence.validate(true);
        if (valid.errorCode != 0)
            return fail(valid);
        // Closing revisions are inserted as full rows carrying their own flag, so the caller must
        // have set dirty beforehand.
        if (!sequence.dirty)
            return fail(ErrorCodeString(4, QStringLiteral("A closing revision must be dirty")));
    }
    const ErrorCodeString valid = revision.validate(true);
    if (valid.errorCode != 0)
        return fail(valid);
    for (const Sequence& sequence : retired) {
        if (sequence.recordKey == 0)
            return fail(ErrorCodeString(1115, QStringLiteral("recordKey must not be 0")));
    }

    // One time is taken before any write and serves as the base stamp for every retired sequence.
    const QDateTime stamp = nowStamp();
    const ErrorCodeString written = runInTransaction([&]() -> ErrorCodeString {
        // Each step is set before its first write, and an early return leaves it in place for the
        // error report.
        step = SequenceRevisionStep::Closing;
        for (const Sequence& sequence : closing) {
            const ErrorCodeString r = querySqlite3(sequenceRows(sequence), nullptr);
            if (r.errorCode != 0)
                return r;
        }
        step = SequenceRevisionStep::Revision;
        const ErrorCodeString r = querySqlite3(sequenceRows(revision), nullptr);
        if (r.errorCode != 0)
            return r;
        step = SequenceRevisionStep::Retire;
        for (const Sequence& sequence : retired) {
            const ErrorCodeString marked =
                querySqlite3(genMarkDirtyQuery(sequence, stampAfterStored(sequence, stamp)), nullptr);
            if (marked.errorCode != 0)
                return marked;
        }
        step = SequenceRevisionStep::None;
        return ErrorCodeString();
    });
    if (written.errorCode != 0) {
        // None here means the body ran to its end and the error came afterwards. Reporting None
        // along with an error would read as success, so it is mapped to Revision.
        if (step == SequenceRevisionStep::None)
            step = SequenceRevisionStep::Revision; // the commit itself
        return fail(written);
    }
    if (failedStep)
        *failedStep = SequenceRevisionStep::None;
    return written;
}
