#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// Decides whether an edited record is the stored revision unchanged or a new
// revision that follows it, and rewrites the edited record's revision fields
// in place. `stored` is the latest stored revision of the same record, or a
// default record (key 0) when none is stored. The revision fields
// (recordKey, insertedBy, insertedDateTime, modificationNum, revReason,
// previousKey) take no part in the comparison; `dirty` and the content do.
// Child rows (CT and VT ratios, EVSE ports) keep their parent keys: the
// caller re-keys them afterwards. A new revision is stamped `now`, or 1 ms
// after the stored revision when that is not earlier; with no stored
// revision the caller's `now` must already follow every stored row of the
// identity (a deletion mark).
template <typename T>
void prepareRevision(T& edited, const T& stored, const QString& userName, const QDateTime& now,
                     const std::function<qint64()>& newKey)
{
    if (stored.recordKey == 0) {
        edited.recordKey = newKey();
        edited.insertedBy = userName;
        edited.insertedDateTime = now;
        edited.modificationNum = 0;
        edited.previousKey = 0;
        edited.revReason.clear();
        return;
    }
    T probe = edited;
    probe.recordKey = stored.recordKey;
    probe.insertedBy = stored.insertedBy;
    probe.insertedDateTime = stored.insertedDateTime;
    probe.modificationNum = stored.modificationNum;
    probe.revReason = stored.revReason;
    probe.previousKey = stored.previousKey;
    if (probe == stored) {
        edited = stored;
        return;
    }
    edited.recordKey = newKey();
    edited.insertedBy = userName;
    const qint64 after = stored.insertedDateTime.toMSecsSinceEpoch() + 1;
    edited.insertedDateTime = stored.insertedDateTime.isValid() && after > now.toMSecsSinceEpoch()
                                  ? QDateTime::fromMSecsSinceEpoch(after, Qt::UTC)
                                  : now;
    edited.modificationNum = stored.modificationNum;
    edited.previousKey = stored.recordKey;
    edited.revReason.clear();
}
