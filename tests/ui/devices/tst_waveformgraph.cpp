/*
 * Drives a u_WaveformGraph from outside and checks what it leaves on its QChart: curves, axis
 * spans, pens, opacity and log messages. QtTest calls init() before each test function and each
 * data row and cleanup() after it, so every case starts with a new graph holding the voltage
 * channels VA and VB and the current channel IA, none with data. The chart tests feed channels by
 * name, call render(), then look at the chart through axisAt() and seriesNamed(). Feeding data
 * alone changes neither series nor axes, so render() has to come in between. One cycle is 102
 * samples, and many expected numbers rest on that.
 */
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "ui/devices/u_WaveformGraph.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <cmath>
#include <functional>
#include <memory>

using namespace QtCharts;

namespace {
using Feed = std::function<void(u_WaveformGraph*)>;
using Harmonics = QMap<int, QPair<double, double>>;

// Takes the first axis on that side. The result is null both when no axis is there and when it is
// not a QValueAxis; init() checks for this before a test uses the pointers.
QValueAxis* axisAt(QChart* chart, Qt::Alignment alignment)
{
    for (QAbstractAxis* axis : chart->axes()) {
        if (axis->alignment() == alignment)
            return qobject_cast<QValueAxis*>(axis);
    }
    return nullptr;
}

// Null means that no line series has this name, which tests also use to show that a curve was not
// made. A second match ends the run through qFatal, because QVERIFY returns without a value and
// cannot stand in a function that returns a pointer.
QLineSeries* seriesNamed(QChart* chart, const QString& name)
{
    QLineSeries* found = nullptr;
    for (QAbstractSeries* s : chart->series()) {
        if (s->name() == name) {
            if (found)
                qFatal("two series named %s", qPrintable(name));
            found = qobject_cast<QLineSeries*>(s);
        }
    }
    return found;
}

QPen pen(Qt::GlobalColor color, int width)
{
    QPen p(color);
    p.setWidth(width);
    return p;
}

// Expected values are rounded to about four decimals, so an exact comparison would fail; 5e-4
// still tells 169.625 from 169.7056. A NaN on either side compares false and so counts as not
// near.
bool near(double a, double b, double tolerance = 5e-4)
{
    return std::abs(a - b) < tolerance;
}
} // namespace

// addColumn<Feed> and QFETCH need Feed as a metatype, and the macro has to stand at global scope,
// outside the namespace above.
Q_DECLARE_METATYPE(Feed)

class TestWaveformGraph : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> host;
    // These plain pointers lead into the widget tree under host. They are stale after cleanup()
    // until the next init() sets them again.
    u_WaveformGraph* graph = nullptr;
    QChart* chart = nullptr;
    QValueAxis* volts = nullptr;
    QValueAxis* amps = nullptr;

    // Each call writes the same data.txt and WriteOnly truncates it, so a second text in one
    // directory replaces the first. Without the Text flag the line ends go out byte for byte. The
    // file closes on return, before the caller reads it.
    QString writeFile(QTemporaryDir& dir, const QByteArray& text)
    {
        const QString path = dir.filePath(QStringLiteral("data.txt"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        f.write(text);
        return path;
    }

private slots:
    void init()
    {
        host = std::make_unique<QWidget>();
        host->resize(400, 240);
        graph = new u_WaveformGraph(host.get());
        // The chart view can be found only after the graph has been built under host.
        chart = host->findChild<QChartView*>()->chart();
        volts = axisAt(chart, Qt::AlignLeft);
        amps = axisAt(chart, Qt::AlignRight);
        QVERIFY(volts && amps);
        // VA and IA are both red and differ in width only, so the pen check in series() can tell a
        // voltage pen from a current pen.
        graph->addChannel("VA", pen(Qt::red, 2), u_WaveformGraph::Voltage);
        graph->addChannel("VB", pen(Qt::blue, 2), u_WaveformGraph::Voltage);
        graph->addChannel("IA", pen(Qt::red, 3), u_WaveformGraph::Current);
        host->show();
    }
    void cleanup() { host.reset(); }

    // Each form of data, scaled to its RMS: the drawn curve and the axis span.
    void series_data()
    {
        QTest::addColumn<Feed>("feed");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<double>("firstY");
        QTest::addColumn<double>("voltSpan");
        QTest::addColumn<double>("ampSpan");
        // A step is 360/102 = 3.53 degrees, so the crest at 90 degrees falls at step 25.5, between
        // two samples. The highest sample is 120 * sqrt(2) * cos(1.76 degrees) = 169.625, not
        // 169.7056. The current axis keeps its span of 5.
        QTest::newRow("sine 120 V, phase 0 misses the crest")
            << Feed([](u_WaveformGraph* g) { g->channelPureSineData("VA", 120, 0); }) << "VA" << 0.0 << 169.625 << 5.0;
        QTest::newRow("sine 5 A, phase 90 starts at the crest")
            << Feed([](u_WaveformGraph* g) { g->channelPureSineData("IA", 5, 90); }) << "IA" << 7.0711 << 120.0
            << 7.0711;
        QTest::newRow("harmonics, fundamental only")
            << Feed([](u_WaveformGraph* g) { g->channelHarmData("VA", 120, 0, Harmonics{{1, {1.0, 0.0}}}); }) << "VA"
            << 0.0 << 169.625 << 5.0;
        // The amplitude 2 drops out when the curve is scaled to its RMS, leaving 5 * sqrt(2) =
        // 7.0711.
        QTest::newRow("harmonics shifted with the fundamental")
            << Feed([](u_WaveformGraph* g) { g->channelHarmData("IA", 5, 90, Harmonics{{1, {2.0, 0.0}}}); }) << "IA"
            << 7.0711 << 120.0 << 7.0711;
        // 3 sin x + sin 3x has the RMS sqrt((9 + 1) / 2) = 2.236, so the scale to 10 A is 4.472.
        // The curve peaks at 2.828 near 45 degrees, which gives 12.649; the nearest sample lies at
        // 45.9 degrees and gives 12.6447.
        QTest::newRow("harmonics 1 and 3")
            << Feed([](u_WaveformGraph* g) {
                   g->channelHarmData("IA", 10, 0, Harmonics{{1, {3.0, 0.0}}, {3, {1.0, 0.0}}});
               })
            << "IA" << 0.0 << 120.0 << 12.6447;
        QTest::newRow("harmonic keys 0, 102 and -1 give nothing")
            << Feed([](u_WaveformGraph* g) {
                   g->channelHarmData("VA", 120, 0, Harmonics{{0, {5.0, 0.0}}, {102, {5.0, 0.0}}, {-1, {5.0, 0.0}}});
               })
            << "VA" << 0.0 << 120.0 << 5.0;
        QTest::newRow("fourier sine term")
            << Feed([](u_WaveformGraph* g) { g->channelFourierData("VA", 120, 0, Harmonics{{1, {0.0, 4.0}}}); })
            << "VA" << 0.0 << 169.625 << 5.0;
        QTest::newRow("fourier cosine term starts at the crest")
            << Feed([](u_WaveformGraph* g) { g->channelFourierData("VA", 120, 0, Harmonics{{1, {4.0, 0.0}}}); })
            << "VA" << 169.7056 << 169.7056 << 5.0;
        // Subtracting -90 turns the sine into a cosine, so the first sample is the crest. Adding
        // it would start at -169.7.
        QTest::newRow("fourier phase subtracted")
            << Feed([](u_WaveformGraph* g) { g->channelFourierData("VA", 120, -90, Harmonics{{1, {0.0, 4.0}}}); })
            << "VA" << 169.7056 << 169.7056 << 5.0;
        // Over 102 samples the RMS is 2 / sqrt(102), so scaling to 1 lifts the spike to sqrt(102)
        // = 10.1. Counting the 1000 at index 150 would change that. The span also shows that the
        // axis can shrink below its initial 120.
        QTest::newRow("200 samples, the first 102 drawn")
            << Feed([](u_WaveformGraph* g) {
                   QVector<double> samples(200, 0.0);
                   samples[0] = 2; // a spike on the first sample only
                   samples[150] = 1000;
                   g->channelWaveData("VA", 1, samples);
               })
            << "VA" << std::sqrt(102.0) << std::sqrt(102.0) << 5.0;
        QTest::newRow("negative rms: upside down, axis kept")
            << Feed([](u_WaveformGraph* g) { g->channelHarmData("VA", -120, 90, Harmonics{{1, {1.0, 0.0}}}); }) << "VA"
            << -169.7056 << 120.0
            << 5.0;
        QTest::newRow("all zero: not a number, drawn at 0, axis kept")
            << Feed([](u_WaveformGraph* g) { g->channelPureSineData("VA", 0, 0); }) << "VA" << 0.0 << 120.0 << 5.0;
    }
    void series()
    {
        QFETCH(Feed, feed);
        QFETCH(QString, channel);
        QFETCH(double, firstY);
        QFETCH(double, voltSpan);
        QFETCH(double, ampSpan);
        feed(graph);
        // Data operations never draw.
        QVERIFY(chart->series().isEmpty());
        // The initial span is still there: new limits reach the axis in render().
        QCOMPARE(volts->max(), 120.0);
        graph->render();

        QLineSeries* s = seriesNamed(chart, channel);
        QVERIFY(s);
        const QVector<QPointF> points = s->pointsVector();
        // The 102 samples are followed by a copy of the first, which closes the cycle; x counts
        // from 1 to 103.
        QCOMPARE(points.size(), 103);
        for (int i = 0; i < points.size(); ++i) {
            QCOMPARE(points.at(i).x(), double(i + 1));
            QVERIFY(std::isfinite(points.at(i).y()));
        }
        QCOMPARE(points.last().y(), points.first().y());
        QVERIFY2(near(points.first().y(), firstY), qPrintable(QString::number(points.first().y())));
        QVERIFY2(near(volts->max(), voltSpan), qPrintable(QString::number(volts->max())));
        QCOMPARE(volts->min(), -volts->max());
        QVERIFY2(near(amps->max(), ampSpan), qPrintable(QString::number(amps->max())));
        QCOMPARE(amps->min(), -amps->max());
        QCOMPARE(s->pen(), channel == "IA" ? pen(Qt::red, 3) : pen(Qt::red, 2));
        QVERIFY(s->attachedAxes().contains(channel == "IA" ? amps : volts));
        // Channels without data are flat lines at 0.
        QLineSeries* flat = seriesNamed(chart, "VB");
        QVERIFY(flat);
        for (const QPointF& p : flat->pointsVector())
            QCOMPARE(p.y(), 0.0);
    }

    void axesFollowTheVisibleChannels()
    {
        graph->channelPureSineData("VA", 120, 90); // peak 169.7
        graph->channelPureSineData("VB", 240, 90); // peak 339.4
        graph->channelPureSineData("IA", 2, 90);
        // Hidden before the first render(), VB and IA get no series at all. This differs from VA
        // below, which is hidden after it was drawn.
        graph->setShowChannel("VB", false);
        graph->setShowChannel("IA", false);
        graph->render();
        QVERIFY(near(volts->max(), 169.7056));
        QCOMPARE(amps->max(), 5.0); // no visible current channel
        QVERIFY(!seriesNamed(chart, "VB") && !seriesNamed(chart, "IA"));
        graph->setShowChannel("VB", true);
        graph->render();
        QVERIFY(near(volts->max(), 339.4113));
        // A hidden channel keeps its curve, hidden.
        graph->setShowChannel("VA", false);
        graph->render();
        QVERIFY(seriesNamed(chart, "VA") && !seriesNamed(chart, "VA")->isVisible());
        // VA, now invisible, and VB; IA has still never been drawn.
        QCOMPARE(chart->series().size(), 2);
    }

    void zeroChannelAfterAnotherIsIgnored()
    {
        graph->channelPureSineData("VA", 120, 90);
        // Scaling a zero curve divides zero by zero. The resulting NaN limit must not displace the
        // 169.7 that VA has already supplied.
        graph->channelPureSineData("VB", 0, 0); // NaN, later in name order
        graph->render();
        QVERIFY(near(volts->max(), 169.7056));
    }

    void readdedChannelKeepsItsOldLimit()
    {
        graph->channelPureSineData("VB", 240, 90);
        graph->addChannel("VB", pen(Qt::green, 1), u_WaveformGraph::Current);
        // With VA hidden and VB moved to the current axis, no visible voltage channel is left, so
        // the 339.4 below can come only from VB's earlier 240 V data.
        graph->setShowChannel("VA", false);
        graph->render();
        for (const QPointF& p : seriesNamed(chart, "VB")->pointsVector())
            QCOMPARE(p.y(), 0.0);
        QVERIFY(seriesNamed(chart, "VB")->attachedAxes().contains(amps));
        QVERIFY(near(volts->max(), 339.4113)); // the old voltage limit still widens
        QCOMPARE(graph->getChannels(), (QStringList{"IA", "VA", "VB"}));
    }

    void shortSampleListIsRefused()
    {
        graph->channelPureSineData("VA", 120, 90);
        LogCapture log;
        // One sample fewer than a cycle. Had the list been taken, VA would be a flat line at 10
        // instead of keeping its peak of 169.7.
        graph->channelWaveData("VA", 10, QVector<double>(101, 1.0));
        QVERIFY(log.contains("void u_WaveformGraph::channelWaveData(QString, double, const QVector<double>&) "
                             "Data point size should be at least  102"));
        graph->render();
        QVERIFY(near(volts->max(), 169.7056));
        // Names that are not channels are ignored quietly.
        log.clear();
        graph->channelPureSineData("VZ", 10, 0);
        graph->setChannelPen("VZ", pen(Qt::black, 1));
        QVERIFY(log.messages().isEmpty());
        graph->setShowChannel("VZ", true);
        QVERIFY(log.contains("Failed to find channel with name  \"VZ\"  in _channInfo map"));
        QVERIFY(!graph->isChannelVisible("VZ"));
    }

    void pensOpacityAndAxes()
    {
        // The series must exist first, since seriesNamed() would return null below. The pen and
        // opacity changes then show on the drawn curves without another render().
        graph->render();
        graph->setChannelPen("IA", pen(Qt::darkYellow, 5));
        QCOMPARE(seriesNamed(chart, "IA")->pen(), pen(Qt::darkYellow, 5));
        graph->activatePlots({"IA"});
        QCOMPARE(seriesNamed(chart, "IA")->opacity(), 1.0);
        QCOMPARE(seriesNamed(chart, "VA")->opacity(), 0.1);
        // An empty list brings all curves back to full opacity instead of dimming them all.
        graph->activatePlots({});
        QCOMPARE(seriesNamed(chart, "VA")->opacity(), 1.0);
        graph->setShowAxis(u_WaveformGraph::Current, false);
        QVERIFY(!amps->isVisible());
        QVERIFY(volts->isVisible());
        QVERIFY(seriesNamed(chart, "IA")->attachedAxes().contains(amps));
        graph->setAxisLabelFormat(u_WaveformGraph::Voltage, "%.1f A");
        QCOMPARE(volts->labelFormat(), QStringLiteral("%.1f A"));
        // clear() removes the curves but not the channels, so renderImage() can draw all three
        // again without new data.
        graph->clear();
        QVERIFY(chart->series().isEmpty());
        QVERIFY(!graph->renderImage().isNull());
        QCOMPARE(chart->series().size(), 3);
    }

    void filesAndHelpers()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Keys 1 and 3 are good, with a space and a CR LF among them. Keys 0 and 102 are out of
        // range, and the lines for 5 and 7 have too few and too many fields, so those entries stay
        // at zero.
        const auto harmonics = u_WaveformGraph::readHarmonicsFile(
            writeFile(dir, "1, 100, 0\r\n3,33.5,-90\n0,7,7\n102,7,7\n5,1\n7,1,2,3\n"));
        QCOMPARE(harmonics.size(), 102);
        QCOMPARE(harmonics.at(1), qMakePair(100.0f, 0.0f));
        QCOMPARE(harmonics.at(3), qMakePair(33.5f, -90.0f));
        QCOMPARE(harmonics.at(0), qMakePair(0.0f, 0.0f));
        QCOMPARE(harmonics.at(5), qMakePair(0.0f, 0.0f));
        QCOMPARE(harmonics.at(7), qMakePair(0.0f, 0.0f));
        // A file that cannot be opened yields a table marked by 100 at index 0, an entry that a
        // file's own lines cannot set.
        const auto missing = u_WaveformGraph::readHarmonicsFile(dir.filePath("none.txt"));
        QCOMPARE(missing.at(0), qMakePair(100.0f, 0.0f));

        QByteArray text = "1, 2,3,\r\n4.5\n";
        for (int i = 0; i < 120; ++i)
            text += QByteArray::number(i) + ",";
        const QVector<double> samples = u_WaveformGraph::readSamplesFile(writeFile(dir, text));
        QCOMPARE(samples.size(), 102);
        QCOMPARE(samples.mid(0, 5), (QVector<double>{1, 2, 3, 4.5, 0}));
        // Four values come before the counted ones, so the last of 102, at index 101, is 101 - 4 =
        // 97. The comma at the end of the first line adds no sample.
        QCOMPARE(samples.last(), 97.0);

        QCOMPARE(u_WaveformGraph::maxAbs({}), std::numeric_limits<double>::lowest());
        // NaN and infinity are skipped, leaving |-3| as the largest.
        QCOMPARE(u_WaveformGraph::maxAbs({1, -3, qQNaN(), qInf()}), 3.0);
        QCOMPARE(u_WaveformGraph::finiteOrZero(qQNaN()), 0.0);
        u_WaveformGraph::HarmonicTable terms(102, qMakePair(0.0f, 0.0f));
        terms[1] = qMakePair(0.0f, 1.0f);
        // Here the phase is added, unlike in channelFourierData(): a sine term at +90 starts at 1.
        QVERIFY(near(u_WaveformGraph::fourierSamplesPhaseAdded(terms, 90).first(), 1.0));
    }
};

// A QApplication is needed because init() creates widgets.
KELM_TEST_MAIN_IMPL(QApplication, TestWaveformGraph)
#include "tst_waveformgraph.moc"
