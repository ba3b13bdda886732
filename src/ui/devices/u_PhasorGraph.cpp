/*
 * Keeps the registered channels and their last angles in two maps and turns each new angle into a
 * line series on one of two polar charts. channelData does the main work: it wraps the angle,
 * drops the channel's old series, builds the arrow and picks the chart. The other methods look
 * series up on both charts, because a channel's next angle can move it to the other one. A channel
 * must be registered and visible for its arrow to be drawn, but its angle is stored either way, so
 * reRenderChart can draw it later.
 */
#include "ui/devices/u_PhasorGraph.h"

#include <QBoxLayout>
#include <QDebug>
#include <QEvent>
#include <QGroupBox>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPolarChart>
#include <QtCharts/QValueAxis>

#include <cmath>

using namespace QtCharts;

namespace {

QPolarChart* newPolarChart()
{
    auto* chart = new QPolarChart();
    chart->setTitle(QString());
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->legend()->hide();
    return chart;
}

} // namespace

u_PhasorGraph::u_PhasorGraph(QWidget* parent)
    : QObject(parent)
    , _parentWidget(parent)
{
    _groupBox = new QGroupBox(parent);
    _groupBox->setGeometry(parent->geometry());
    _groupBox->show();
    _groupBox->setStyleSheet(
        QStringLiteral("QGroupBox{padding : none; margin-left : 0px; margin-top : 0px; border : none;}"));
    _groupBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _groupBox->installEventFilter(this);

    _chart = newPolarChart();
    _chartView = new QChartView(_chart, _groupBox);
    _chartView->setRenderHint(QPainter::Antialiasing);

    _angularAxis = new QValueAxis();
    // A polar chart starts its angular axis at twelve o'clock and runs clockwise, so -90 at the
    // top puts 0 at three o'clock. Five ticks fall on -90, 0, 90, 180 and 270, the first and last
    // in the same place.
    _angularAxis->setRange(-90, 270);
    _angularAxis->setTickCount(5);
    _angularAxis->setVisible(true);
    _angularAxis->setLabelFormat(QStringLiteral("%d"));
    QColor grid(Qt::lightGray);
    grid.setAlphaF(0.5);
    _angularAxis->setGridLineColor(grid);

    _radialAxis = new QValueAxis();
    _radialAxis->setRange(0, 20);
    _radialAxis->setTickCount(int(_radialAxis->max()));
    _radialAxis->setVisible(false);

    _chart->addAxis(_angularAxis, QPolarChart::PolarOrientationAngular);
    _chart->addAxis(_radialAxis, QPolarChart::PolarOrientationRadial);

    _backChart = newPolarChart();
    _backChartView = new QChartView(_backChart, _groupBox);
    _backChartView->setRenderHint(QPainter::Antialiasing);

    _backAngularAxis = new QValueAxis();
    _backAngularAxis->setRange(_angularAxis->min(), _angularAxis->max());
    _backAngularAxis->setTickCount(_angularAxis->tickCount());
    _backAngularAxis->setVisible(true);
    _backAngularAxis->setLabelsAngle(90);
    _backAngularAxis->setLabelsColor(Qt::white);
    _backAngularAxis->setGridLineColor(Qt::white);
    _backAngularAxis->setLinePenColor(Qt::white);
    _backRadialAxis = new QValueAxis();
    _backRadialAxis->setRange(_radialAxis->min(), _radialAxis->max());
    _backRadialAxis->setTickCount(_radialAxis->tickCount());
    _backRadialAxis->setVisible(false);
    _backChart->addAxis(_backAngularAxis, QPolarChart::PolarOrientationAngular);
    _backChart->addAxis(_backRadialAxis, QPolarChart::PolarOrientationRadial);

    // The turn moves the back chart's seam from twelve to three o'clock; channelData takes 90 off
    // the angles it puts there to make up for it. stackUnder needs siblings, so both views have
    // the group box as parent, and the front must stay transparent for the back arrows to show
    // through.
    _backChartView->rotate(90);
    _backChartView->stackUnder(_chartView);
    _chart->setBackgroundVisible(false);
    _chartView->setStyleSheet(QStringLiteral("background : transparent;"));

    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_groupBox);
}

u_PhasorGraph::~u_PhasorGraph()
{
    // Deletes both views too, as children of the box. The QPointer is null if the box is already
    // gone, and the delete then does nothing.
    delete _groupBox.data();
}

bool u_PhasorGraph::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && _groupBox && watched == _groupBox.data()) {
        // The views are in no layout and get their size here. The box's geometry is relative to
        // the parent, but the layout without margins puts it at the origin, so the rectangle also
        // fits the box's children.
        _chartView->setGeometry(_groupBox->geometry());
        _backChartView->setGeometry(_chartView->geometry());
    }
    return QObject::eventFilter(watched, event);
}

// On the scale from -90 to 270, -120 becomes 240 and 300 becomes -60. The maximum is excluded: 270
// becomes -90, so the top of the dial has one value.
double u_PhasorGraph::wrapAngle(double angle, double min, double max)
{
    if (angle < min)
        return angle + 360.0;
    if (angle >= max)
        return angle - max + min;
    return angle;
}

// The tip comes twice so that one unbroken line draws the shaft and both barbs. Angle 45 and
// length 20 give (0, 0), (45, 20), (44, 19), (45, 20), (46, 19).
QVector<QPointF> u_PhasorGraph::arrowPoints(double angle, double length, double min, double max)
{
    auto point = [](double x, double y) { return QPointF(std::trunc(x), std::trunc(y)); };
    return {point(0, 0), point(angle, length), point(wrapAngle(angle - 1, min, max), length - 1),
            point(angle, length), point(wrapAngle(angle + 1, min, max), length - 1)};
}

QList<QLineSeries*> u_PhasorGraph::allSeries() const
{
    QList<QLineSeries*> out;
    for (QChart* chart : {static_cast<QChart*>(_chart), static_cast<QChart*>(_backChart)}) {
        const QList<QAbstractSeries*> series = chart->series();
        for (QAbstractSeries* s : series) {
            if (auto* line = qobject_cast<QLineSeries*>(s))
                out.append(line);
        }
    }
    return out;
}

QList<QLineSeries*> u_PhasorGraph::seriesNamed(const QString& channName) const
{
    QList<QLineSeries*> out;
    const QList<QLineSeries*> all = allSeries();
    for (QLineSeries* s : all) {
        if (s->name() == channName)
            out.append(s);
    }
    return out;
}

void u_PhasorGraph::addChannel(QString channName, QPen pen, ChannelType chType, bool visible)
{
    // A name already registered keeps its first pen, type and visibility.
    if (channName.isEmpty() || _channInfo.contains(channName))
        return;
    _channInfo.insert(channName, ChannelInfo{pen, chType, visible});
}

void u_PhasorGraph::setChannelPen(QString channName, const QPen& pen)
{
    if (channName.isEmpty() || !_channInfo.contains(channName))
        return;
    _channInfo[channName].pen = pen;
    const QList<QLineSeries*> series = seriesNamed(channName);
    if (!series.isEmpty())
        series.first()->setPen(pen);
}

void u_PhasorGraph::setShowChannel(QString channName, bool visible)
{
    if (channName.isEmpty())
        return;
    if (!_channInfo.contains(channName)) {
        qDebug() << Q_FUNC_INFO << ": "
                 << "Failed to find channel with name " << channName << " in _channInfo map";
        return;
    }
    _channInfo[channName].visible = visible;
    const QList<QLineSeries*> series = seriesNamed(channName);
    for (QLineSeries* s : series)
        s->setVisible(visible);
}

void u_PhasorGraph::setAxesFont(QFont font)
{
    if (font.toString() == _axesFont.toString())
        return;
    _axesFont = font;
    _angularAxis->setLabelsFont(font);
}

void u_PhasorGraph::setLegendFont(QFont font)
{
    if (font.toString() == _legendFont.toString())
        return;
    _legendFont = font;
    if (_chart->legend())
        _chart->legend()->setFont(font);
}

void u_PhasorGraph::channelData(QString channName, double data)
{
    if (channName.isEmpty())
        return;
    const double angle = wrapAngle(data, _angularAxis->min(), _angularAxis->max());
    // Stored before the visibility test, so that a hidden or unregistered channel still has its
    // latest angle for reRenderChart.
    _channValues.insert(channName, angle);
    if (!isChannelVisible(channName))
        return;

    const QList<QLineSeries*> old = seriesNamed(channName);
    for (QLineSeries* s : old) {
        // removeSeries hands ownership back, so the series has to be deleted here.
        s->chart()->removeSeries(s);
        s->deleteLater();
    }
    auto* series = new QLineSeries(this);
    series->setName(channName);

    const ChannelInfo info = _channInfo.value(channName);
    // A voltage arrow gets the full 20, a current arrow trunc(20 * 0.75) = 15.
    const double length = std::trunc(_radialAxis->max() * (info.type == Voltage ? 1.0 : 0.75));
    QVector<QPointF> points = arrowPoints(angle, length, _angularAxis->min(), _angularAxis->max());
    bool crossesSeam = false;
    for (int i = 0; i + 1 < points.size(); ++i) {
        // Neighbouring points more than 270 apart lie on both sides of the seam. For angle -90 the
        // barbs are at 269 and -89, and the step from -90 to 269 is 359.
        if (std::abs(points.at(i).x() - points.at(i + 1).x()) > _angularAxis->max())
            crossesSeam = true;
    }
    if (crossesSeam) {
        // The arrow at -90 becomes a tip at 180 with barbs at 179 and 181, clear of the back
        // chart's own seam.
        for (QPointF& p : points)
            p.setX(wrapAngle(p.x() - 90, _angularAxis->min(), _angularAxis->max()));
        series->append(points.toList());
        _backChart->addSeries(series);
        series->attachAxis(_backAngularAxis);
        series->attachAxis(_backRadialAxis);
    } else {
        series->append(points.toList());
        // A series can attach only to axes of the chart it is in, so addSeries comes first.
        _chart->addSeries(series);
        series->attachAxis(_angularAxis);
        series->attachAxis(_radialAxis);
    }
    series->setPen(info.pen);
}

void u_PhasorGraph::clear()
{
    // Only the drawn arrows go; angles and registrations stay for reRenderChart.
    _chart->removeAllSeries();
    _backChart->removeAllSeries();
}

QStringList u_PhasorGraph::getChannels()
{
    return _channValues.keys();
}

bool u_PhasorGraph::isChannelVisible(QString channName)
{
    return _channInfo.contains(channName) && _channInfo.value(channName).visible;
}

void u_PhasorGraph::reRenderChart()
{
    // channelData writes to _channValues, so the loop runs over a copy.
    const QMap<QString, double> values = _channValues;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        channelData(it.key(), it.value());
}

void u_PhasorGraph::activatePlots(const QStringList& activeChannNames)
{
    const QList<QLineSeries*> all = allSeries();
    // An empty list brings all series back to full opacity. Series that channelData adds later
    // start opaque.
    for (QLineSeries* s : all)
        s->setOpacity(activeChannNames.isEmpty() || activeChannNames.contains(s->name()) ? 1.0 : 0.1);
}
