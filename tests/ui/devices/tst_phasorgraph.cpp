/*
 * Checks a graph that draws each channel as an arrow on one of two polar charts. The back chart
 * takes the arrows that the front one cannot draw across the seam of its angle axis, so many tests
 * look at both. A fresh graph with the channels VA, IA and VB is built for each test. Arrows are
 * read back as line series, found by channel name.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "ui/devices/u_PhasorGraph.h"

#include <QApplication>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPolarChart>

#include <memory>

using namespace QtCharts;

namespace {
using Points = QVector<QPointF>;

QVector<QPointF> pts(std::initializer_list<std::pair<double, double>> list)
{
    QVector<QPointF> out;
    for (const auto& p : list)
        out.append(QPointF(p.first, p.second));
    return out;
}

// Expects nothing but line series in the chart; any other kind would come back as a null entry,
// which the callers do not check for.
QList<QLineSeries*> lines(QChart* chart)
{
    QList<QLineSeries*> out;
    for (QAbstractSeries* s : chart->series())
        out.append(qobject_cast<QLineSeries*>(s));
    return out;
}

// Returns null when the chart has no series of that name and aborts on two, so a found arrow also
// proves that no old one with its name was left on this chart.
QLineSeries* only(QChart* chart, const QString& name)
{
    QLineSeries* found = nullptr;
    for (QLineSeries* s : lines(chart)) {
        if (s->name() == name) {
            if (found)
                qFatal("two series named %s", qPrintable(name));
            found = s;
        }
    }
    return found;
}

QPen pen(Qt::GlobalColor color, int width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen p(color);
    p.setWidth(width);
    p.setStyle(style);
    return p;
}
} // namespace

class TestPhasorGraph : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> host;
    // The host owns the graph and, through it, the charts and series. These plain pointers are
    // valid only until the host is reset.
    u_PhasorGraph* graph = nullptr;
    QChart* front = nullptr;
    QChart* back = nullptr;

private slots:
    void init()
    {
        host = std::make_unique<QWidget>();
        host->resize(320, 320);
        graph = new u_PhasorGraph(host.get());
        // The two charts are told apart by their background: the one that paints it is taken as
        // the back chart.
        for (QChartView* view : host->findChildren<QChartView*>())
            (view->chart()->isBackgroundVisible() ? back : front) = view->chart();
        QVERIFY(front && back && front != back);
        graph->addChannel("VA", pen(Qt::red, 2), u_PhasorGraph::Voltage);
        graph->addChannel("IA", pen(Qt::red, 3, Qt::DashLine), u_PhasorGraph::Current);
        graph->addChannel("VB", pen(Qt::blue, 2), u_PhasorGraph::Voltage);
        host->show();
    }
    void cleanup()
    {
        host.reset();
        // Cleared so that the check in init cannot succeed with charts of the test before.
        // Resetting the host twice, as after the destruction test, does no harm.
        front = back = nullptr;
    }

    void arrows_data()
    {
        QTest::addColumn<QString>("channel");
        QTest::addColumn<double>("angle");
        QTest::addColumn<bool>("onBack");
        QTest::addColumn<Points>("points");
        // The points run from the centre to the tip, to one side of the head, back to the tip and
        // to the other side. Voltage arrows reach radius 20 and current arrows 15; the head lies
        // one degree to each side and one unit further in. Fractions are cut off.
        QTest::newRow("voltage 45.9 truncated") << "VA" << 45.9 << false
                                               << pts({{0, 0}, {45, 20}, {44, 19}, {45, 20}, {46, 19}});
        // Each point is cut by itself: -0.5 gives 0 for the tip, -1.5 gives -1 and 0.5 gives 0, so
        // one side of the head falls on the tip's angle.
        QTest::newRow("voltage -0.5 toward zero") << "VA" << -0.5 << false
                                                 << pts({{0, 0}, {0, 20}, {-1, 19}, {0, 20}, {0, 19}});
        QTest::newRow("current shorter") << "IA" << 10.0 << false
                                         << pts({{0, 0}, {10, 15}, {9, 14}, {10, 15}, {11, 14}});
        QTest::newRow("300 wraps to -60") << "VA" << 300.0 << false
                                          << pts({{0, 0}, {-60, 20}, {-61, 19}, {-60, 20}, {-59, 19}});
        QTest::newRow("-100 wraps to 260") << "VA" << -100.0 << false
                                           << pts({{0, 0}, {260, 20}, {259, 19}, {260, 20}, {261, 19}});
        // The head would reach from -91 to -89 across the seam, so the arrow goes to the back
        // chart, whose angles are turned by a quarter: -90 + 270 = 180.
        QTest::newRow("-90 crosses the seam") << "VA" << -90.0 << true
                                              << pts({{-90, 0}, {180, 20}, {179, 19}, {180, 20}, {181, 19}});
        // The last point is 181, not 180: 270.5 wraps to -89.5, is cut to -89, and 270 more gives
        // 181. The tip does not wrap: 269 - 90 = 179.
        QTest::newRow("269.5 crosses the seam") << "IA" << 269.5 << true
                                                << pts({{-90, 0}, {179, 15}, {178, 14}, {179, 15}, {181, 14}});
        // Only one turn is taken off: 700 - 360 = 340 is still past 270, so the arrow is drawn on
        // the back chart at 340 - 90 = 250.
        QTest::newRow("700 wrapped once to 340") << "VA" << 700.0 << true
                                                 << pts({{-90, 0}, {250, 20}, {249, 19}, {250, 20}, {251, 19}});
    }
    void arrows()
    {
        QFETCH(QString, channel);
        QFETCH(double, angle);
        QFETCH(bool, onBack);
        QFETCH(Points, points);
        graph->channelData(channel, angle);
        QLineSeries* series = only(onBack ? back : front, channel);
        QVERIFY(series);
        QVERIFY(!only(onBack ? front : back, channel));
        QCOMPARE(series->pointsVector(), points);
        QCOMPARE(series->pen(), channel == "IA" ? pen(Qt::red, 3, Qt::DashLine) : pen(Qt::red, 2));
        QCOMPARE(series->attachedAxes().size(), 2);
        QVERIFY(series->isVisible());

        // A new angle replaces the arrow, wherever the old one was.
        graph->channelData(channel, 30);
        // Counts both charts together, so an arrow left behind on the back chart would show up
        // here.
        QCOMPARE(lines(front).size() + lines(back).size(), 1);
        QVERIFY(only(front, channel));
    }

    void hiddenChannelsKeepTheirArrow()
    {
        graph->channelData("VA", 30);
        graph->setShowChannel("VA", false);
        QVERIFY(!graph->isChannelVisible("VA"));
        QVERIFY(!only(front, "VA")->isVisible());
        graph->channelData("VA", 60); // stored, not drawn
        QCOMPARE(only(front, "VA")->pointsVector().at(1), QPointF(30, 20));
        graph->setShowChannel("VA", true);
        QVERIFY(only(front, "VA")->isVisible());
        // Showing a channel again only makes its old arrow visible. The angle 60 that came in
        // meanwhile is drawn when the chart is rendered anew. Point 1 is the tip.
        QCOMPARE(only(front, "VA")->pointsVector().at(1), QPointF(30, 20));
        graph->reRenderChart();
        QCOMPARE(only(front, "VA")->pointsVector().at(1), QPointF(60, 20));
    }

    void unknownChannels()
    {
        LogCapture log;
        graph->channelData("VX", 10);
        // VA, IA and VB were added in init but have no angle yet, so they are not listed; VX is
        // listed because it has data, though it cannot be drawn.
        QCOMPARE(graph->getChannels(), QStringList{"VX"});
        QVERIFY(lines(front).isEmpty() && lines(back).isEmpty());
        QVERIFY(!graph->isChannelVisible("VX"));
        graph->setShowChannel("VX", true);
        QVERIFY(log.contains(
            "void u_PhasorGraph::setShowChannel(QString, bool) :  Failed to find channel with name  \"VX\"  in _channInfo map"));
        // A second add keeps the first pen and type.
        graph->addChannel("VA", pen(Qt::green, 9), u_PhasorGraph::Current);
        graph->channelData("VA", 0);
        QCOMPARE(only(front, "VA")->pen(), pen(Qt::red, 2));
        // Radius 20 shows that VA is still a voltage; as a current its tip would lie at 15.
        QCOMPARE(only(front, "VA")->pointsVector().at(1), QPointF(0, 20));
        graph->channelData("", 5);
        // The empty name was ignored, and the list is in alphabetical order, not in order of
        // arrival.
        QCOMPARE(graph->getChannels(), (QStringList{"VA", "VX"}));
    }

    // Clearing removes the arrows but keeps the angles and the hidden flags. Rendering again
    // brings VA and VB back to their charts, while the hidden IA gets no series at all.
    void clearThenRerender()
    {
        graph->channelData("VA", 10);
        graph->channelData("VB", -90);
        graph->channelData("IA", 100);
        graph->setShowChannel("IA", false);
        graph->clear();
        QVERIFY(lines(front).isEmpty() && lines(back).isEmpty());
        graph->reRenderChart();
        QVERIFY(only(front, "VA"));
        QVERIFY(only(back, "VB"));
        QVERIFY(!only(front, "IA") && !only(back, "IA"));
    }

    void pensAndOpacity()
    {
        graph->channelData("VA", 10);
        graph->channelData("VB", -90);
        graph->channelData("IA", 100);
        graph->setChannelPen("VB", pen(Qt::darkGreen, 4));
        // The new pen applies at once to the arrow already drawn, here on the back chart.
        QCOMPARE(only(back, "VB")->pen(), pen(Qt::darkGreen, 4));
        graph->setChannelPen("VQ", pen(Qt::black, 1)); // not a channel: nothing
        // The named channels keep full opacity and the others fade to 0.1; an empty list, as
        // below, brings all of them back to full.
        graph->activatePlots({"VB"});
        QCOMPARE(only(front, "VA")->opacity(), 0.1);
        QCOMPARE(only(front, "IA")->opacity(), 0.1);
        QCOMPARE(only(back, "VB")->opacity(), 1.0);
        graph->activatePlots({});
        for (QLineSeries* s : lines(front) + lines(back))
            QCOMPARE(s->opacity(), 1.0);
    }

    void hostDestructionReleasesEverything()
    {
        graph->channelData("VA", 10);
        // QPointers turn null when their object is deleted, so they can be checked after the host
        // is gone, when graph itself dangles.
        QPointer<QLineSeries> series = only(front, "VA");
        QPointer<u_PhasorGraph> watched = graph;
        host.reset();
        QVERIFY(!watched);
        QVERIFY(!series);
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestPhasorGraph)
#include "tst_phasorgraph.moc"
