#pragma once

#include <QFont>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPen>
#include <QPixmap>
#include <QStringList>
#include <QVector>

class QWidget;

namespace QtCharts {
class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
} // namespace QtCharts

// One cycle (102 samples) of each named channel on a line chart inside a host
// widget: voltage channels on the left axis, the others on the right. Every
// form of data is rescaled to the RMS asked for; render() redraws the visible
// channels and spans each axis over the largest peak of its visible channels.
class u_WaveformGraph : public QObject
{
    Q_OBJECT

public:
    enum ChannType { Voltage = 0, Current = 1 };

    struct ChannInfo
    {
        QPen pen;
        ChannType type = Voltage;
        bool visible = true;
    };

    // Harmonic number -> (first, second) value, 102 entries.
    using HarmonicTable = QVector<QPair<float, float>>;

    explicit u_WaveformGraph(QWidget* parent);
    ~u_WaveformGraph() override;

    // Scales the channel's buffer to the RMS and records its peak.
    void normalizeAndUpdateChannelLimits(const QString& channName, double rms);

    // Lines "harmonic,amplitude,phase"; harmonics 1 to 101 are kept. A file
    // that cannot be read gives entry 0 = (100, 0).
    static HarmonicTable readHarmonicsFile(const QString& path);
    // Comma-separated samples over any number of lines; the first 102 count.
    static QVector<double> readSamplesFile(const QString& path);
    // Samples of the (cosine, sine) terms with the phase added.
    static QVector<double> fourierSamplesPhaseAdded(const HarmonicTable& terms, double phase);
    static double finiteOrZero(double value);
    // Largest absolute value, non-finite values counted as 0; the lowest
    // double for an empty vector.
    static double maxAbs(const QVector<double>& values);

public slots:
    int getChannelBufferSize();
    void addChannel(QString channName, QPen pen, ChannType chType, bool visible = true);
    void setChannelPen(QString channName, const QPen& pen);
    void setShowChannel(QString channName, bool visible);
    void setAxesFont(QFont font);
    void setLegendFont(QFont font);
    void channelWaveData(QString channName, double rms, const QVector<double>& dataPoints);
    void channelPureSineData(QString channName, double rms, double phase);
    void channelHarmData(QString channName, double rms, double phase, QMap<int, QPair<double, double>> data);
    void channelFourierData(QString channName, double rms, double phase, QMap<int, QPair<double, double>> data);
    void render();
    QPixmap renderImage();
    void clear();
    QStringList getChannels();
    bool isChannelVisible(QString channName);
    void activatePlots(const QStringList& activeChannNames);
    void setShowAxis(ChannType chType, bool visible);
    void setAxisLabelFormat(ChannType chType, QString strFormat);

private:
    static constexpr int BufferSize = 102;
    static HarmonicTable harmonicTable(const QMap<int, QPair<double, double>>& data);
    QtCharts::QLineSeries* firstSeriesNamed(const QString& channName) const;
    QtCharts::QValueAxis* axisOf(ChannType chType) const;
    void fitAxis(QtCharts::QValueAxis* axis, const QMap<QString, double>& limits);

    QtCharts::QChart* _chart = nullptr;
    QtCharts::QChartView* _chartView = nullptr;
    QtCharts::QValueAxis* _axisX = nullptr;
    QtCharts::QValueAxis* _axisVoltage = nullptr;
    QtCharts::QValueAxis* _axisCurrent = nullptr;
    QFont _axesFont;
    QFont _legendFont;
    QMap<QString, QVector<double>> _channData;
    QMap<QString, double> _voltageLimits;
    QMap<QString, double> _currentLimits;
    QMap<QString, ChannInfo> _channInfo;
    QWidget* _parentWidget = nullptr;
};
