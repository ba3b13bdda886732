/*
 * Reads harmonics and waveform samples from comma-separated text files. For each kind, a getter
 * calls the matching read function, logs a file that cannot be opened and returns an empty
 * container. The read functions report that failure through their return value and openError
 * instead. A result of true means that the file could be opened, not that its content was well
 * formed or complete.
 */
#include "records/WaveformDataFile.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QList>

namespace {
// The files are opened without text mode, so a line can still end in "\r\n"; " 1, 2.5\r\n" becomes
// "1,2.5".
QByteArray stripped(QByteArray line)
{
    line.replace(' ', QByteArray());
    line.replace('\r', QByteArray());
    line.replace('\n', QByteArray());
    return line;
}
} // namespace

QMap<int, QPair<double, double>> WaveformDataFile::getHarmDataFromFile(const QString& path, int harmonicLimit)
{
    QMap<int, QPair<double, double>> harmonics;
    QString error;
    if (!readHarmonics(path, harmonicLimit, Precision::Double, harmonics, error))
        qWarning().noquote() << Q_FUNC_INFO << QStringLiteral("Cannot open file: %1: %2").arg(path, error);
    return harmonics;
}

QVector<double> WaveformDataFile::getWaveDataFromFile(const QString& path, int count)
{
    QVector<double> samples;
    QString error;
    if (!readSamples(path, count, samples, error))
        qWarning().noquote() << Q_FUNC_INFO << QStringLiteral("Cannot open file: %1: %2").arg(path, error);
    return samples;
}

bool WaveformDataFile::readHarmonics(const QString& path, int harmonicLimit, Precision precision,
                                     QMap<int, QPair<double, double>>& harmonics, QString& openError)
{
    harmonics.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        openError = file.errorString();
        return false;
    }
    // Single rounds to float before widening, so "0.1" becomes about 0.10000000149 instead of the
    // nearest double.
    const auto number = [precision](const QByteArray& text) {
        return precision == Precision::Single ? static_cast<double>(text.toFloat()) : text.toDouble();
    };
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // Three fields make two commas; lines of another shape, such as blank ones, are skipped.
        if (line.count(',') != 2)
            continue;
        const QList<QByteArray> fields = stripped(line).split(',');
        const int n = fields.at(0).toInt();
        // The limit itself is excluded: a limit of 50 keeps 1 to 49. toInt gives 0 for text that
        // is not a number, so a heading line is dropped here. A repeated harmonic replaces the
        // earlier entry.
        if (n > 0 && n < harmonicLimit)
            harmonics.insert(n, qMakePair(number(fields.at(1)), number(fields.at(2))));
    }
    return true;
}

bool WaveformDataFile::readSamples(const QString& path, int count, QVector<double>& samples, QString& openError)
{
    samples.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        openError = file.errorString();
        return false;
    }
    while (!file.atEnd()) {
        QByteArray line = stripped(file.readLine());
        // Without this, the empty field after a trailing comma would add a sample of 0: "1,2,"
        // must give two samples, not three.
        if (line.endsWith(','))
            line.chop(1);
        for (const QByteArray& field : line.split(',')) {
            samples.append(field.toDouble());
            // Stops in the middle of a line if need be: count 3 with lines "1,2" and "3,4" gives
            // 1, 2, 3. A count of 0 or less reads the whole file, and a short file gives fewer
            // samples than asked for.
            if (count > 0 && samples.size() == count)
                return true;
        }
    }
    return true;
}
