/*
 * Splits the library's waveform names by channel type, builds a combo's list from them and finds
 * the entry to select once that list has been rebuilt.
 */
#include "ui/testing/WaveformComboItems.h"

#include "instruments/tables/StdWaveform.h"

WaveformComboItems::Library WaveformComboItems::groupLibrary(const QVector<SynthWaveform>& oldestFirst)
{
    Library library;
    for (auto it = oldestFirst.crbegin(); it != oldestFirst.crend(); ++it) {
        if (it->getWaveformName().isEmpty())
            continue;
        if (it->waveformChannelType == SynthWaveform::Voltage)
            library.voltage << it->getWaveformName();
        else if (it->waveformChannelType == SynthWaveform::Current)
            library.current << it->getWaveformName();
    }
    return library;
}

QStringList WaveformComboItems::items(bool voltageCombo, const Library& library)
{
    QStringList items{QStringLiteral("SINUSOIDAL")};
    // Names are dropped by the other kind's marker, so a built-in name with neither "_I." nor
    // "_V." is offered in both combos.
    const QString excluded = voltageCombo ? QStringLiteral("_I.") : QStringLiteral("_V.");
    for (const QString& name : stdWaveformNames()) {
        if (!name.contains(excluded, Qt::CaseSensitive))
            items << name;
    }
    items << (voltageCombo ? library.voltage : library.current);
    return items;
}

int WaveformComboItems::selectionAfterRebuild(const QStringList& items, const QString& remembered)
{
    if (items.isEmpty())
        return -1;
    // A remembered name that is no longer listed falls back to index 0, just as an empty one does.
    const int found = remembered.isEmpty() ? -1 : items.indexOf(remembered);
    return found >= 0 ? found : 0;
}
