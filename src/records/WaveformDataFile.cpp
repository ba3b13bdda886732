#include "records/WaveformDataFile.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QList>

namespace {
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << Q_FUNC_INFO
                             << QStringLiteral("Cannot open file: %1: %2").arg(path, file.errorString());
        return harmonics;
    }
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.count(',') != 2)
            continue;
        const QList<QByteArray> fields = stripped(line).split(',');
        const int n = fields.at(0).toInt();
        if (n > 0 && n < harmonicLimit)
            harmonics.insert(n, qMakePair(fields.at(1).toDouble(), fields.at(2).toDouble()));
    }
    return harmonics;
}

QVector<double> WaveformDataFile::getWaveDataFromFile(const QString& path, int count)
{
    QVector<double> samples;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << Q_FUNC_INFO
                             << QStringLiteral("Cannot open file: %1: %2").arg(path, file.errorString());
        return samples;
    }
    while (!file.atEnd()) {
        QByteArray line = stripped(file.readLine());
        if (line.endsWith(','))
            line.chop(1);
        for (const QByteArray& field : line.split(',')) {
            samples.append(field.toDouble());
            if (count > 0 && samples.size() == count)
                return samples;
        }
    }
    return samples;
}
