/*
 * Loads harmonics or samples from a data file through WaveformDataFile. A failed read is logged as
 * a warning and the method still returns a value, so callers get no error flag.
 */
#include "ui/testing/u_ManualMeterTesting.h"

#include "records/WaveformDataFile.h"

#include <QDebug>

// Readers of harmonic and waveform data files.

QMap<int, QPair<double, double>> u_ManualMeterTesting::getHarmDataFromFile(const QString& path,
                                                                           int harmonicLimit) const
{
    QMap<int, QPair<double, double>> harmonics;
    QString error;
    if (!WaveformDataFile::readHarmonics(path, harmonicLimit, WaveformDataFile::Precision::Single, harmonics,
                                         error)) {
        qWarning().noquote() << Q_FUNC_INFO << QStringLiteral("Cannot open file: %1: %2").arg(path, error);
        // A failed read gives one entry, key 0 with both values 0.0, so the map is not empty.
        return {{0, {0.0, 0.0}}};
    }
    return harmonics;
}

QVector<double> u_ManualMeterTesting::getWaveDataFromFile(const QString& path, int count) const
{
    QVector<double> samples;
    QString error;
    if (!WaveformDataFile::readSamples(path, count, samples, error))
        qWarning().noquote() << Q_FUNC_INFO << QStringLiteral("Cannot open file: %1: %2").arg(path, error);
    return samples;
}
