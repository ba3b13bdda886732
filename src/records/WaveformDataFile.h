#pragma once

#include <QMap>
#include <QPair>
#include <QString>
#include <QVector>

// Plain text files of waveform data: a harmonic table ("n, first, second"
// per line) or a list of samples (numbers separated by commas). Lines are
// read as bytes; blanks, carriage returns and line feeds are dropped.
class WaveformDataFile
{
public:
    WaveformDataFile() = delete;

    // Harmonic n -> (first, second) of every line with exactly two commas
    // and 0 < n < harmonicLimit; a later line for the same n wins. Empty when
    // the file cannot be opened (logged).
    static QMap<int, QPair<double, double>> getHarmDataFromFile(const QString& path, int harmonicLimit);

    // The numbers in file order, a text that is not a number read as 0 and
    // one trailing comma per line allowed; stops once `count` values are read
    // (all of them when count <= 0). Empty when the file cannot be opened
    // (logged).
    static QVector<double> getWaveDataFromFile(const QString& path, int count);

    // The readers above without their failure handling: false, with the
    // file's error text in openError, when the file cannot be opened. The
    // harmonic values are read as doubles or rounded to single precision.
    enum class Precision { Double, Single };
    static bool readHarmonics(const QString& path, int harmonicLimit, Precision precision,
                              QMap<int, QPair<double, double>>& harmonics, QString& openError);
    static bool readSamples(const QString& path, int count, QVector<double>& samples, QString& openError);
};
