#pragma once

#include "records/SynthWaveform.h"

#include <QDateTime>
#include <QString>

// What the waveform library decides about names and revisions.
class HarmonicLibraryRules
{
public:
    HarmonicLibraryRules() = delete;

    // "SINUSOIDAL" and the built-in waveform names: the wizards read them as
    // the built-ins, so no library waveform may take one.
    static bool isReservedName(const QString& name);
    // The result of an edit, stamped as a new revision.
    static SynthWaveform newRevision(const SynthWaveform& result, const QString& user, const QDateTime& now);
    // Nothing changed but the revision fields.
    static bool isUnchanged(const SynthWaveform& oldRevision, const SynthWaveform& newRevision);
    // The dirty copy that deletes a waveform, stamped later than the record.
    static SynthWaveform deletionCopy(const SynthWaveform& record, const QString& user, const QDateTime& now);
};
