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
};
