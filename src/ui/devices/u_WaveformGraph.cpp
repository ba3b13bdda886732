/*
 * Stores one cycle of samples for each channel and draws the visible ones against a shared x axis,
 * voltages on the left scale and currents on the right. Samples come in ready made, as a sine, as
 * harmonics or as Fourier terms, and each of these ways ends in normalizeAndUpdateChannelLimits,
 * which scales them to the given rms and notes their peak. Nothing new shows until render fits
 * both scales and rebuilds the series. A channel has to be added first, since data for an unknown
 * name is dropped. The file readers and fourierSamplesPhaseAdded only return values and touch no
 * channel.
 */
#include "ui/devices/u_WaveformGraph.h"

#include <QBoxLayout>
#include <QDebug>
#include <QFile>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <cmath>
#include <limits>

using namespace QtCharts;

namespace {
constexpr double TwoPi = 2.0 * M_PI;
}

u_WaveformGraph::u_WaveformGraph(QWidget* parent)
    : QObject(parent)
    , _parentWidget(parent)
{
    _legendFont = QFont(QStringLiteral("MS Shell DIg2"), 8, 75, false);
    _axesFont = _legendFont;

    _chart = new QChart();
    _chart->setTitle(QString());
    _chart->setMargins(QMargins(0, 0, 0, 0));
    _chart->legend()->hide();

    _axisX = new QValueAxis();
    _axisX->setRange(1, 103);
    _axisX->setVisible(false);

    _axisVoltage = new QValueAxis();
    _axisVoltage->setRange(-120, 120);
    _axisVoltage->setLabelsFont(_axesFont);
    // Three ticks label the bottom, zero and the top. fitAxis keeps both value ranges symmetric,
    // so the zero lines of voltage and current coincide.
    _axisVoltage->setTickCount(3);
    _axisVoltage->setLabelFormat(QStringLiteral("%.1f V"));

    _axisCurrent = new QValueAxis();
    _axisCurrent->setRange(-5, 5);
    _axisCurrent->setLabelsFont(_axesFont);
    _axisCurrent->setTickCount(3);
    _axisCurrent->setLabelFormat(QStringLiteral("%.1f A"));

    _chart->addAxis(_axisX, Qt::AlignBottom);
    _chart->addAxis(_axisVoltage, Qt::AlignLeft);
    _chart->addAxis(_axisCurrent, Qt::AlignRight);

    _chartView = new QChartView(_chart, parent);
    _chartView->setRenderHint(QPainter::Antialiasing);

    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, parent);
    layout->addWidget(_chartView);
}

// The view is a child of the host widget and goes with it.
u_WaveformGraph::~u_WaveformGraph() = default;

int u_WaveformGraph::getChannelBufferSize()
{
    return BufferSize;
}

// Null until render has drawn the channel, and again after clear.
QLineSeries* u_WaveformGraph::firstSeriesNamed(const QString& channName) const
{
    const QList<QAbstractSeries*> series = _chart->series();
    for (QAbstractSeries* s : series) {
        auto* line = qobject_cast<QLineSeries*>(s);
        if (line && line->name() == channName)
            return line;
    }
    return nullptr;
}

QValueAxis* u_WaveformGraph::axisOf(ChannType chType) const
{
    return chType == Voltage ? _axisVoltage : _axisCurrent;
}

void u_WaveformGraph::addChannel(QString channName, QPen pen, ChannType chType, bool visible)
{
    if (channName.isEmpty())
        return;
    // Adding a name again replaces its pen, type and visibility and sets its samples back to zero.
    // A channel without data is drawn as a flat line at zero.
    _channInfo.insert(channName, ChannInfo{pen, chType, visible});
    _channData.insert(channName, QVector<double>(BufferSize, 0.0));
}

void u_WaveformGraph::setChannelPen(QString channName, const QPen& pen)
{
    if (channName.isEmpty() || !_channInfo.contains(channName))
        return;
    _channInfo[channName].pen = pen;
    if (QLineSeries* series = firstSeriesNamed(channName))
        series->setPen(pen);
}

void u_WaveformGraph::setShowChannel(QString channName, bool visible)
{
    if (channName.isEmpty())
        return;
    if (!_channInfo.contains(channName)) {
        qDebug() << Q_FUNC_INFO << ": "
                 << "Failed to find channel with name " << channName << " in _channInfo map";
        return;
    }
    // Kept even if no series exists yet; render reads it.
    _channInfo[channName].visible = visible;
    if (QLineSeries* series = firstSeriesNamed(channName))
        series->setVisible(visible);
}

void u_WaveformGraph::setAxesFont(QFont font)
{
    if (font.toString() == _axesFont.toString())
        return;
    _axesFont = font;
    for (QValueAxis* axis : {_axisX, _axisVoltage, _axisCurrent})
        axis->setLabelsFont(font);
}

void u_WaveformGraph::setLegendFont(QFont font)
{
    if (font.toString() == _legendFont.toString())
        return;
    _legendFont = font;
    _chart->legend()->setFont(font);
}

void u_WaveformGraph::channelWaveData(QString channName, double rms, const QVector<double>& dataPoints)
{
    if (!_channData.contains(channName))
        return;
    // Rejects fewer than BufferSize points and keeps the old samples. Of a longer vector, only the
    // first BufferSize points are scaled and drawn.
    if (dataPoints.size() <= BufferSize - 1) {
        qWarning() << Q_FUNC_INFO << "Data point size should be at least " << BufferSize;
        return;
    }
    _channData[channName] = dataPoints;
    normalizeAndUpdateChannelLimits(channName, rms);
}

void u_WaveformGraph::channelPureSineData(QString channName, double rms, double phase)
{
    if (!_channData.contains(channName))
        return;
    QVector<double> samples(BufferSize);
    // One cycle spread over the buffer, with phase in degrees: at 90 the first sample is already
    // the crest. The height used here does not matter, because the scaling below sets it from rms.
    for (int i = 0; i < BufferSize; ++i)
        samples[i] = rms * std::sin(TwoPi * (double(i) / BufferSize + phase / 360.0));
    _channData[channName] = samples;
    normalizeAndUpdateChannelLimits(channName, rms);
}

// The index is the harmonic order. Orders outside the buffer are dropped and absent ones stay
// zero, so the loops over the table can skip them.
u_WaveformGraph::HarmonicTable u_WaveformGraph::harmonicTable(const QMap<int, QPair<double, double>>& data)
{
    HarmonicTable table(BufferSize, qMakePair(0.0f, 0.0f));
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        if (it.key() >= 0 && it.key() < BufferSize)
            table[it.key()] = qMakePair(float(it.value().first), float(it.value().second));
    }
    return table;
}

void u_WaveformGraph::channelHarmData(QString channName, double rms, double phase,
                                      QMap<int, QPair<double, double>> data)
{
    if (!_channData.contains(channName))
        return;
    const HarmonicTable table = harmonicTable(data);
    QVector<double> samples(BufferSize, 0.0);
    for (int j = 0; j < BufferSize; ++j) {
        // Starts at 1, so the entry for order 0, a constant offset, never reaches the waveform.
        for (int i = 1; i < BufferSize; ++i) {
            const double a = table.at(i).first;
            if (a == 0)
                continue;
            const double shift = table.at(i).second * TwoPi / 360.0;
            // The channel's phase is multiplied by the order, which moves the whole waveform
            // without changing its shape: a phase of 30 turns the third harmonic by 90 degrees.
            // The harmonic's own shift is added once. Only the ratios of the amplitudes count,
            // since the result is scaled to rms.
            samples[j] += a * std::sin(i * TwoPi * (double(j) / BufferSize + phase / 360.0) + shift);
        }
    }
    _channData[channName] = samples;
    normalizeAndUpdateChannelLimits(channName, rms);
}

void u_WaveformGraph::channelFourierData(QString channName, double rms, double phase,
                                         QMap<int, QPair<double, double>> data)
{
    if (!_channData.contains(channName))
        return;
    const HarmonicTable table = harmonicTable(data);
    QVector<double> samples(BufferSize, 0.0);
    for (int j = 0; j < BufferSize; ++j) {
        for (int i = 1; i < BufferSize; ++i) {
            const double a = table.at(i).first;
            const double b = table.at(i).second;
            if (a == 0 && b == 0)
                continue;
            // The phase is subtracted here, so a positive one moves the waveform later in the
            // cycle. channelHarmData and fourierSamplesPhaseAdded add it.
            const double theta = i * TwoPi * (double(j) / BufferSize - phase / 360.0);
            samples[j] += a * std::cos(theta) + b * std::sin(theta);
        }
    }
    _channData[channName] = samples;
    normalizeAndUpdateChannelLimits(channName, rms);
}

// Divides the samples by their peak, measures the rms of that shape and multiplies by k to reach
// the wanted rms. Since the largest divided sample is 1, k is also the new peak and serves as the
// channel's axis limit. A sine at rms 120 has a shape rms of about 0.707, so k is about 169.7.
void u_WaveformGraph::normalizeAndUpdateChannelLimits(const QString& channName, double rms)
{
    QVector<double>& samples = _channData[channName];
    double peak = 0;
    for (int i = 0; i < BufferSize; ++i)
        peak = std::max(peak, std::abs(samples.at(i)));
    double sumSquares = 0;
    for (int i = 0; i < BufferSize; ++i) {
        // For samples that are all zero this is 0 / 0, and samples and k become NaN; render draws
        // such samples as 0.
        samples[i] /= peak;
        sumSquares += samples.at(i) * samples.at(i);
    }
    const double k = rms * (1.0 / std::sqrt(sumSquares / BufferSize));
    for (int i = 0; i < BufferSize; ++i)
        samples[i] *= k;
    if (_channInfo.value(channName).type == Voltage)
        _voltageLimits.insert(channName, k);
    else
        _currentLimits.insert(channName, k);
}

void u_WaveformGraph::fitAxis(QValueAxis* axis, const QMap<QString, double>& limits)
{
    bool found = false;
    double largest = 0;
    for (auto it = limits.constBegin(); it != limits.constEnd(); ++it) {
        // Hidden channels do not stretch the scale.
        if (!isChannelVisible(it.key()))
            continue;
        if (!found) {
            largest = it.value();
            found = true;
        } else if (it.value() > largest) {
            largest = it.value();
        }
    }
    // With no visible channel, or with NaN as the largest limit, the axis keeps its range. Limits
    // of 169.7 and 150 give -169.7 to 169.7.
    if (found && largest >= 0)
        axis->setRange(-largest, largest);
}

void u_WaveformGraph::render()
{
    // The limits were stored with the samples, so both scales can be set before any series is
    // built.
    fitAxis(_axisVoltage, _voltageLimits);
    fitAxis(_axisCurrent, _currentLimits);
    for (auto it = _channData.constBegin(); it != _channData.constEnd(); ++it) {
        const QString& name = it.key();
        if (!isChannelVisible(name))
            continue;
        if (QLineSeries* old = firstSeriesNamed(name)) {
            // The chart gives up ownership on removal, so the old series is deleted here;
            // deleteLater waits for the event loop.
            _chart->removeSeries(old);
            old->deleteLater();
        }
        const ChannInfo info = _channInfo.value(name);
        auto* series = new QLineSeries(this);
        series->setName(name);
        // The series must be in the chart before it can attach to the chart's axes.
        _chart->addSeries(series);
        series->attachAxis(_axisX);
        series->attachAxis(axisOf(info.type));
        const QVector<double>& samples = it.value();
        QVector<QPointF> points;
        points.reserve(BufferSize + 1);
        for (int i = 0; i < BufferSize; ++i)
            points.append(QPointF(i + 1, finiteOrZero(samples.value(i))));
        // Repeats the first sample one step past the last, so that the drawn cycle closes.
        points.append(QPointF(BufferSize + 1, points.first().y()));
        series->replace(points);
        series->setPen(info.pen);
    }
}

QPixmap u_WaveformGraph::renderImage()
{
    // Draws first, so that the picture holds the latest samples.
    render();
    return _chartView->grab();
}

// Removes the drawn series only. Channels, samples and limits stay, and the next render draws the
// visible ones again.
void u_WaveformGraph::clear()
{
    if (!_chart->series().isEmpty())
        _chart->removeAllSeries();
}

QStringList u_WaveformGraph::getChannels()
{
    return _channData.keys();
}

bool u_WaveformGraph::isChannelVisible(QString channName)
{
    return _channInfo.contains(channName) && _channInfo.value(channName).visible;
}

void u_WaveformGraph::activatePlots(const QStringList& activeChannNames)
{
    const QList<QAbstractSeries*> series = _chart->series();
    for (QAbstractSeries* s : series) {
        // Works on the series drawn now. render builds new ones at full opacity, so the
        // highlighting has to be applied again after it.
        if (auto* line = qobject_cast<QLineSeries*>(s))
            line->setOpacity(activeChannNames.isEmpty() || activeChannNames.contains(line->name()) ? 1.0 : 0.1);
    }
}

void u_WaveformGraph::setShowAxis(ChannType chType, bool visible)
{
    axisOf(chType)->setVisible(visible);
}

void u_WaveformGraph::setAxisLabelFormat(ChannType chType, QString strFormat)
{
    axisOf(chType)->setLabelFormat(strFormat);
}

// Reads lines of the form order, value, value into a table indexed by order. "3, 12.5, 90" sets
// entry 3 to (12.5, 90), and a later line for the same order replaces it.
u_WaveformGraph::HarmonicTable u_WaveformGraph::readHarmonicsFile(const QString& path)
{
    HarmonicTable table(BufferSize, qMakePair(0.0f, 0.0f));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // Entry 0 is filled only if the file cannot be opened, since the lines read below reach
        // entries 1 to 101. A file without usable lines gives a table of zeros instead.
        table[0] = qMakePair(100.0f, 0.0f);
        return table;
    }
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        if (line.count(QLatin1Char(',')) != 2)
            continue;
        line.remove(QLatin1Char(' '));
        const int cr = line.indexOf(QLatin1Char('\r'));
        if (cr >= 0)
            line.remove(cr, 1);
        const int lf = line.indexOf(QLatin1Char('\n'));
        if (lf >= 0)
            line.remove(lf, 1);
        const QStringList fields = line.split(QLatin1Char(','));
        const int harmonic = fields.at(0).toInt(nullptr, 10);
        // toInt gives 0 for text that is not a number, so a heading line with two commas is
        // skipped here too.
        if (harmonic < 1 || harmonic > 101)
            continue;
        table[harmonic] = qMakePair(fields.at(1).toFloat(), fields.at(2).toFloat());
    }
    return table;
}

// Fills the buffer field by field across line ends and stops when it is full. Places not reached
// stay 0, as does the whole buffer if the file cannot be opened.
QVector<double> u_WaveformGraph::readSamplesFile(const QString& path)
{
    QVector<double> samples(BufferSize, 0.0);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return samples;
    int filled = 0;
    while (!file.atEnd() && filled < BufferSize) {
        QString line = QString::fromUtf8(file.readLine());
        line.remove(QLatin1Char(' '));
        const int cr = line.indexOf(QLatin1Char('\r'));
        if (cr >= 0)
            line.remove(cr, 1);
        const int lf = line.indexOf(QLatin1Char('\n'));
        if (lf >= 0)
            line.remove(lf, 1);
        // A comma at the line's end would add an empty field, read as 0: "1,2," followed by "3"
        // must give 1, 2, 3 and not 1, 2, 0, 3.
        if (line.endsWith(QLatin1Char(',')))
            line.chop(1);
        const QStringList fields = line.split(QLatin1Char(','));
        for (const QString& field : fields) {
            if (filled >= BufferSize)
                break;
            samples[filled++] = field.toDouble();
        }
    }
    return samples;
}

// Returns the plain sum of the terms, not scaled to any rms. The table may be shorter than the
// buffer, and its entry 0 is ignored.
QVector<double> u_WaveformGraph::fourierSamplesPhaseAdded(const HarmonicTable& terms, double phase)
{
    QVector<double> samples(BufferSize, 0.0);
    for (int j = 0; j < BufferSize; ++j) {
        for (int i = 1; i < std::min(int(terms.size()), BufferSize); ++i) {
            const double a = terms.at(i).first;
            const double b = terms.at(i).second;
            if (a == 0 && b == 0)
                continue;
            const double theta = i * TwoPi * (double(j) / BufferSize + phase / 360.0);
            samples[j] += a * std::cos(theta) + b * std::sin(theta);
        }
    }
    return samples;
}

double u_WaveformGraph::finiteOrZero(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

// An empty list gives the lowest double, which loses against any real peak and differs from the 0
// of an all-zero list. Infinite and NaN values count as 0.
double u_WaveformGraph::maxAbs(const QVector<double>& values)
{
    if (values.isEmpty())
        return std::numeric_limits<double>::lowest();
    double largest = 0;
    for (double v : values)
        largest = std::max(largest, std::abs(finiteOrZero(v)));
    return largest;
}
