#pragma once

#include <QFont>
#include <QMap>
#include <QObject>
#include <QPen>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QVector>

class QGroupBox;
class QWidget;

namespace QtCharts {
class QChartView;
class QLineSeries;
class QPolarChart;
class QValueAxis;
} // namespace QtCharts

// Phasor directions of named channels drawn as arrows on two stacked polar
// charts inside a host widget: the front chart carries the angle scale and
// the arrows clear of its seam at twelve o'clock, the back chart (its view
// turned a quarter) the arrows that cross the seam. Arrows have a fixed
// length by channel type; magnitudes are not drawn.
class u_PhasorGraph : public QObject
{
    Q_OBJECT

public:
    enum ChannelType { Voltage = 0, Current = 1 };

    struct ChannelInfo
    {
        QPen pen;
        ChannelType type = Voltage;
        bool visible = true;
    };

    explicit u_PhasorGraph(QWidget* parent);
    ~u_PhasorGraph() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // An angle below the scale's minimum gains 360; one at or above its
    // maximum loses 360; applied once.
    static double wrapAngle(double angle, double min, double max);
    // Centre, tip, left barb, tip, right barb (x the angle, y the radius),
    // each coordinate truncated toward zero.
    static QVector<QPointF> arrowPoints(double angle, double length, double min, double max);

public slots:
    void addChannel(QString channName, QPen pen, ChannelType chType, bool visible = true);
    void setChannelPen(QString channName, const QPen& pen);
    void setShowChannel(QString channName, bool visible);
    void setAxesFont(QFont font);
    void setLegendFont(QFont font);
    void channelData(QString channName, double data);
    void clear();
    QStringList getChannels();
    bool isChannelVisible(QString channName);
    void reRenderChart();
    void activatePlots(const QStringList& activeChannNames);

private:
    QList<QtCharts::QLineSeries*> seriesNamed(const QString& channName) const;
    QList<QtCharts::QLineSeries*> allSeries() const;

    QPointer<QGroupBox> _groupBox;
    QtCharts::QPolarChart* _chart = nullptr;
    QtCharts::QChartView* _chartView = nullptr;
    QtCharts::QValueAxis* _angularAxis = nullptr;
    QtCharts::QValueAxis* _radialAxis = nullptr;
    QtCharts::QPolarChart* _backChart = nullptr;
    QtCharts::QChartView* _backChartView = nullptr;
    QtCharts::QValueAxis* _backAngularAxis = nullptr;
    QtCharts::QValueAxis* _backRadialAxis = nullptr;
    QFont _axesFont;
    QFont _legendFont;
    QMap<QString, double> _channValues;
    QMap<QString, ChannelInfo> _channInfo;
    QWidget* _parentWidget = nullptr;
};
