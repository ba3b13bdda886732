/*
 * Decides whether the meter on screen has to be written, and writes it as a first record or as a
 * revision of the stored one. save() passes through the unchanged check, the station check, the
 * comparison and, for a major change, the reason, and any of them can end it before the write.
 * preview() makes the same unchanged check without the rest.
 */
#include "ui/testing/MeterInfoSave.h"

#include "database/DatabaseHandle.h"
#include "database/OwnRevision.h"

MeterInfoSave::MeterInfoSave(DatabaseHandle& db, const QString& userName)
    : db(db)
    , userName(userName)
    , clock([]() { return DatabaseHandle::stampNow(); })
{
}

Meter MeterInfoSave::withHiddenFields(const Meter& fieldMeter, const Meter& stored)
{
    Meter m = fieldMeter;
    m.meterImage = stored.meterImage;
    m.meterRetired = stored.meterRetired;
    m.defaultSequence = stored.defaultSequence;
    return m;
}

bool MeterInfoSave::describesStored(const Meter& fieldMeter, const Meter& stored)
{
    Meter probe = withHiddenFields(fieldMeter, stored);
    // With these copied, the comparison turns on what the fields show. A new Meter field that
    // takes part in == but is not on the view must be copied here or in withHiddenFields, or an
    // untouched meter will look edited.
    probe.recordKey = stored.recordKey;
    probe.insertedDateTime = stored.insertedDateTime;
    probe.insertedBy = stored.insertedBy;
    probe.modificationNum = stored.modificationNum;
    probe.revReason = stored.revReason;
    probe.previousKey = stored.previousKey;
    probe.dirty = stored.dirty;
    return probe == stored;
}

Meter MeterInfoSave::preview(DatabaseHandle& db, const Meter& fieldMeter, const QString& basisColumn,
                             const QString& basisText)
{
    if (basisText.isEmpty())
        return fieldMeter;
    const Meter stored = db.findMeter(basisColumn, basisText);
    if (stored.recordKey != 0 && describesStored(fieldMeter, stored))
        return stored;
    return fieldMeter;
}

ErrorCodeString MeterInfoSave::save(const Meter& fieldMeter, const QString& basisColumn, const QString& basisText,
                                    const Dialogs& dialogs, Meter& meter)
{
    // Cleared first, so that a cancelled or refused save does not leave the caller's earlier meter
    // in place.
    meter = Meter();
    if (basisText.isEmpty()) {
        meter = fieldMeter;
        return ErrorCodeString();
    }
    const Meter stored = db.findMeter(basisColumn, basisText);
    if (stored.recordKey != 0 && describesStored(fieldMeter, stored)) {
        meter = stored;
        return ErrorCodeString();
    }
    // Comes after the unchanged check, so a meter in use by a station can still be picked as long
    // as nothing was edited.
    if (db.isMeterUsedAtAnyMeterStation(fieldMeter.meterSerial)) {
        return ErrorCodeString(4, tr("Failed to save meter:\nMeter is currently used by a station. To proceed, "
                                     "assign a new meter to the station where this meter belongs to or make the "
                                     "changes by editing the station."));
    }

    if (stored.recordKey == 0) {
        meter = fieldMeter;
        if (meter.meterSerial.isEmpty())
            return ErrorCodeString();
        prepareOwnRevision(db, meter, Meter(), userName, clock(), &DatabaseHandle::generateRecordKey);
        return db.saveMeter(meter);
    }

    const Meter edited = withHiddenFields(fieldMeter, stored);
    // A missing callback counts as a cancel, so a change is not written unseen.
    const std::optional<Meter> chosen = dialogs.compare ? dialogs.compare(stored, edited) : std::nullopt;
    if (!chosen)
        return ErrorCodeString(3, tr("User cancelled"));
    // The choice may come back equal to the stored meter; no revision is made then.
    if (describesStored(*chosen, stored)) {
        meter = stored;
        return ErrorCodeString();
    }

    // The hidden fields are taken from the stored meter again because the dialog's result need not
    // carry them.
    Meter revision = withHiddenFields(*chosen, stored);
    prepareRevision(revision, stored, userName, clock(), &DatabaseHandle::generateRecordKey);
    if (revision.isOtherMeter(stored)) {
        const std::optional<QString> reason = dialogs.reason ? dialogs.reason() : std::nullopt;
        if (!reason)
            return ErrorCodeString(3, tr("User cancelled"));
        revision.revReason = *reason;
        revision.modificationNum += 1;
    }
    const ErrorCodeString saved = db.saveMeter(revision);
    // Set after a successful write, so a failed revision leaves the meter blank.
    if (saved.errorCode == 0)
        meter = revision;
    return saved;
}
