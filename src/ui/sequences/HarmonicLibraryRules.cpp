#include "ui/sequences/HarmonicLibraryRules.h"

#include "database/DatabaseHandle.h"
#include "instruments/tables/StdWaveform.h"

bool HarmonicLibraryRules::isReservedName(const QString& name)
{
    return name == QLatin1String("SINUSOIDAL") || stdWaveformNames().contains(name);
}

SynthWaveform HarmonicLibraryRules::newRevision(const SynthWaveform& result, const QString& user,
                                                const QDateTime& now)
{
    SynthWaveform r = result;
    r.recordKey = DatabaseHandle::generateRecordKey();
    r.insertedDateTime = now;
    r.insertedBy = user;
    r.dirty = false;
    return r;
}

bool HarmonicLibraryRules::isUnchanged(const SynthWaveform& oldRevision, const SynthWaveform& newRevision)
{
    SynthWaveform old = oldRevision;
    old.recordKey = newRevision.recordKey;
    old.insertedDateTime = newRevision.insertedDateTime;
    old.insertedBy = newRevision.insertedBy;
    old.dirty = newRevision.dirty;
    return old == newRevision;
}

SynthWaveform HarmonicLibraryRules::deletionCopy(const SynthWaveform& record, const QString& user,
                                                 const QDateTime& now)
{
    SynthWaveform r = record;
    r.recordKey = DatabaseHandle::generateRecordKey();
    r.insertedBy = user;
    r.dirty = true;
    // The copy must be the newest row of the name to hide it.
    const QDateTime stored = record.insertedDateTime.toUTC();
    r.insertedDateTime = stored.isValid() && stored.toMSecsSinceEpoch() >= now.toMSecsSinceEpoch()
                             ? QDateTime::fromMSecsSinceEpoch(stored.toMSecsSinceEpoch() + 1, Qt::UTC)
                             : now;
    return r;
}
