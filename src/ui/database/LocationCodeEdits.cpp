/*
 * Checks a requested change of the location-code library, writes it through the shared
 * DatabaseHandle and reports by an Outcome. Adding and renaming pass through the same refusal
 * check and build their record the same way. An old entry is marked dirty, and a rename stores a
 * new record beside it instead of changing the old one.
 */
#include "ui/database/LocationCodeEdits.h"

#include "database/DatabaseHandle.h"
#include "records/LocationCodeLibrary.h"

#include <QDateTime>

namespace {
const QString noCode = QStringLiteral("---");
}

LocationCodeEdits::LocationCodeEdits(DatabaseHandle& db, const QString& userName)
    : db(db)
    , userName(userName)
{
}

bool LocationCodeEdits::refused(const QString& code, Outcome& outcome)
{
    if (code.isEmpty())
        return true;
    // Tested before the reserved code, so a "---" already in the library is reported as existing.
    if (db.getAllLocationCodeLibraries().contains(code)) {
        outcome.message = tr("Location code already exists");
        return true;
    }
    if (code == noCode) {
        outcome.message = tr("Invalid location code \"---\"");
        return true;
    }
    return false;
}

LocationCodeLibrary LocationCodeEdits::newEntry(const QString& code) const
{
    LocationCodeLibrary entry;
    entry.recordKey = DatabaseHandle::generateRecordKey();
    entry.locationCode = code;
    entry.insertedBy = userName;
    // Asked last, once the key and the code are filled in, because the stamp is worked out from
    // the entry.
    entry.insertedDateTime = db.stampAfterStored(entry);
    entry.dirty = false;
    return entry;
}

LocationCodeEdits::Outcome LocationCodeEdits::add(const QString& reply)
{
    Outcome outcome;
    const QString code = reply.trimmed();
    if (refused(code, outcome))
        return outcome;
    const ErrorCodeString saved = db.saveLocationCodeLibrary(newEntry(code));
    if (saved.errorCode != 0) {
        outcome.message = tr("Failed to add location code: ") + saved.errorString;
        return outcome;
    }
    outcome.changed = true;
    outcome.code = code;
    return outcome;
}

LocationCodeEdits::Outcome LocationCodeEdits::rename(const QString& current, const QString& reply)
{
    Outcome outcome;
    const QString code = reply.trimmed();
    // An unchanged code must be caught before refused(), which would find it in the library and
    // report a duplicate. These early returns leave the outcome unchanged and, except for a
    // refusal with a reason, without a message.
    if (current.isEmpty() || current == noCode || code == current || refused(code, outcome))
        return outcome;
    const LocationCodeLibrary replacement = newEntry(code);
    const ErrorCodeString done = db.runInTransaction([&] {
        // The lambda's error becomes the transaction's answer; if marking fails, the replacement
        // is not saved.
        const ErrorCodeString marked = db.markAsDirty(db.getLocationCodeLibrary(current));
        if (marked.errorCode != 0)
            return marked;
        return db.saveLocationCodeLibrary(replacement);
    });
    if (done.errorCode != 0) {
        outcome.message = tr("Failed to update location code: ") + done.errorString;
        return outcome;
    }
    outcome.changed = true;
    outcome.code = code;
    return outcome;
}

LocationCodeEdits::Outcome LocationCodeEdits::remove(const QString& current)
{
    Outcome outcome;
    if (current.isEmpty() || current == noCode)
        return outcome;
    const ErrorCodeString marked = db.markAsDirty(db.getLocationCodeLibrary(current));
    if (marked.errorCode != 0) {
        outcome.message = tr("Failed to delete location code: ") + marked.errorString;
        return outcome;
    }
    // The code stays empty, as a deletion leaves no entry to select.
    outcome.changed = true;
    return outcome;
}
