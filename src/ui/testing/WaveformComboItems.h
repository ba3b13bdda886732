#pragma once

#include "records/SynthWaveform.h"

#include <QString>
#include <QStringList>
#include <QVector>

// The items of the drive panel's waveform combos: "SINUSOIDAL", the built-in
// ANSI waveforms that fit the combo's channel kind and the library waveforms
// of that kind, newest first.
class WaveformComboItems
{
public:
    // The library names of one channel kind, newest first.
    struct Library
    {
        QStringList voltage;
        QStringList current;
    };

    WaveformComboItems() = delete;

    // From the library's waveforms, oldest first; unnamed ones are left out.
    static Library groupLibrary(const QVector<SynthWaveform>& oldestFirst);
    static QStringList items(bool voltageCombo, const Library& library);
    // The index to select after a rebuild: the remembered text (exact) or
    // the first item.
    static int selectionAfterRebuild(const QStringList& items, const QString& remembered);
};
