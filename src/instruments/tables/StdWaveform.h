#pragma once

#include "core/JArray.h"
#include "instruments/tables/StdWaveformPoint.h"
#include "instruments/types/Complex.h"

#include <QString>
#include <QStringList>
#include <QVector>

// A built-in ANSI test waveform, known by its file name ("Quad_V.ansi").
// A blank waveform (empty name) stands for "no such waveform".
class StdWaveform
{
public:
    StdWaveform() = default;
    StdWaveform(const QString& name, bool isVoltage, const QVector<StdWaveformPoint>& points);

    // Entry n is (amplitude, phase in degrees) of harmonic n, 0 to 50; the
    // others are (0, 0). Harmonics above 50 are dropped.
    JArray<Complex, 51> toHarmonics() const;
    // The same over harmonics 0 to 99.
    JArray<Complex, 100> toHarmonics100() const;

    bool operator==(const StdWaveform& o) const;
    bool operator!=(const StdWaveform& o) const { return !(*this == o); }

    QString name;
    bool isVoltage = false;
    QVector<StdWaveformPoint> points; // ascending harmonic order
};

// The twelve waveforms in their fixed order.
const QVector<StdWaveform>& stdWaveforms();
const QStringList& stdWaveformNames();
const QStringList& stdVoltageWaveformNames();
const QStringList& stdCurrentWaveformNames();

// A copy of the waveform of that exact name; a blank waveform when none.
StdWaveform getStdWaveform(const QString& name);
