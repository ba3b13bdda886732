/*
 * Draws a meter test report with QuibexReportCreator onto a RecordingPaintDevice and checks the
 * recorded texts, rectangles, lines and images together with the creator's vertical position. The
 * helpers at the top build a site visit, a station and report options with fixed numbers, and the
 * expected strings in the tests follow from those numbers. Most tests call drawInfoPage() first,
 * which fills page 1 and leaves an empty page 2, then draw a single block and compare its texts
 * and the change in currentY(). Two tests run QuibexReportSequence, which puts the whole report
 * together and hands failed steps to a callback. The last test writes a real PDF and reads it back
 * with command line tools.
 */
#include "reports/ReportFonts.h"
#include "reports/station/QuibexReportCreator.h"
#include "reports/station/QuibexReportSequence.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/paint/RecordingPaintDevice.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Builds a passing result. The index is zero-based, while block titles count from one, so index 0
// is drawn as "1-1" and index 4 as "5-1". Error text, weight, seconds and iteration keep their
// defaults until a test sets them.
MeterTestResult meterTest(TestSetup::TestType type, const QString& loadPoint, double percentError, int index = 0)
{
    MeterTestResult t;
    t.testType = type;
    t.testIndex = index;
    t.tag = loadPoint;
    t.wfgTargetName = loadPoint;
    t.passed = true;
    t.percentError = percentError;
    t.pulses = 120;
    t.metrologyResult.rmsVa = 120;
    t.metrologyResult.rmsIa = 5;
    return t;
}

// The fundamental starts out equal to the RMS value. scan() overrides it for the channels whose
// harmonics get charted.
SiteScanChanResult channel(int number, SiteScanChanResult::ChannelType type, double rms, double phase)
{
    SiteScanChanResult c;
    c.channelNumber = number;
    c.channelType = type;
    c.rms = rms;
    c.rmsFundamental = rms;
    c.phase = phase;
    return c;
}

// Harmonic h of a channel at `percent` of a fundamental of 100.
void setHarmonic(SiteScanChanResult& c, int h, double percent)
{
    // The factors 0.6 and 0.8 make the magnitude equal `percent`, since 0.36 + 0.64 = 1. For 30
    // the value is 18 + 24i, with magnitude 30.
    c.harms[h] = Complex(0.6 * percent, 0.8 * percent);
}

// One scan with a voltage and a current channel for phase A only, so phases B and C print as zeros
// on a three-phase service. The duration is a parameter because the power figures depend on it.
SiteScanTestResult scan(double seconds = 60)
{
    SiteScanTestResult s;
    s.metrologyResult.rmsVa = 120;
    s.metrologyResult.rmsIa = 5;
    // Power is expected as energy * 3600 / seconds. Over 60 seconds, 10 gives 600 W, 12 gives 720
    // VA and 6 gives 360 VAR, the figures listed in siteMeasurements_data().
    s.metrologyResult.pp1Wh = 10;
    s.metrologyResult.pp1Vah = 12;
    s.metrologyResult.pp1Varh = 6;
    s.metrologyResult.seconds = seconds;
    SiteScanChanResult va = channel(0, SiteScanChanResult::Voltage, 120, 0);
    va.thd = 1.5;
    // About 141.42. With this value the logarithmic chart is expected to show order 1, whose
    // magnitude is 100, at exactly 100 %, so changing it moves the bar heights in logHarmonics().
    va.rmsFundamental = 100 * std::sqrt(2.0);
    setHarmonic(va, 1, 100);
    setHarmonic(va, 3, 0.3);
    // Channel 3 is the current that belongs to voltage channel 0: the two end up in the same phase
    // A column and in the charts "VA" and "IA".
    SiteScanChanResult ia = channel(3, SiteScanChanResult::Current, 5, 30);
    ia.thd = 3.25;
    ia.rmsFundamental = 100 * std::sqrt(2.0);
    setHarmonic(ia, 1, 100);
    // So small that it falls under the logarithmic axis, which starts at 10^-4 %: log10(0.000001)
    // + 4 = -2. logHarmonics() relies on this order giving no bar.
    setHarmonic(ia, 5, 0.000001);
    s.chanResults << va << ia;
    return s;
}

// The service text decides how many phase columns and harmonic charts are drawn: "2-Wire, 1 Ph"
// gives phase A alone, the default gives A, B and C.
MeterStation station(const QString& service = QStringLiteral("4-Wire, Wye"))
{
    MeterStation s;
    s.meterStationId = QStringLiteral("ST-9");
    s.customerName = QStringLiteral("Grid Co");
    s.stationService = service;
    s.site.siteName = QStringLiteral("North Yard");
    s.site.siteAddress = QStringLiteral("1 Main St");
    s.site.siteCity = QStringLiteral("Springfield");
    s.site.siteCountry = QStringLiteral("United States");
    Meter& m = s.meter;
    m.meterSerial = QStringLiteral("M-100");
    m.meterForm = 9;
    m.meterBase = QStringLiteral("S");
    m.meterKh = 7.2;
    m.meterKt = 1;
    m.meterTA = 30;
    return s;
}

// A visit with five meter tests and one good scan. The tests are chosen for the as found / as left
// table: FL has two accuracy results, PF has a single one, LL has only a demand test and a failed
// test, and CL has none.
MeterStationSequenceResult visit()
{
    MeterStationSequenceResult v;
    v.deviceModel = QStringLiteral("Quibex Q5");
    v.deviceSerial = QStringLiteral("Q-77");
    v.sequenceName = QStringLiteral("Site Check");
    v.userName = QStringLiteral("tech");
    v.gpsLatitude = 45.5;
    v.gpsLongitude = -73.25;
    MeterSequenceResult& m = v.meterSequenceResult;
    m.tolerance = 0.5;
    // Printed as "-0.125%", or as 100 - 0.125 = 99.875 when the report shows registration.
    m.averageError = -0.125;
    m.passed = true;
    m.results << meterTest(TestSetup::MeterAccuracy, QStringLiteral("FL"), -0.21, 0)
              << meterTest(TestSetup::MeterDemand, QStringLiteral("LL"), 0.4, 1)
              << meterTest(TestSetup::MeterAccuracy, QStringLiteral("FL"), 0.05, 2)
              << meterTest(TestSetup::MeterTimeRun, QStringLiteral("PF"), 0.1, 3);
    // The error text makes this result draw a short error block in place of readings, and keeps
    // its 2 % out of the LL column of the as found / as left table. It still gets its title, "LL
    // Meter Accuracy Test 5-1".
    MeterTestResult failed = meterTest(TestSetup::MeterAccuracy, QStringLiteral("LL"), 2, 4);
    failed.testError = QStringLiteral("Meter did not pulse");
    m.results << failed;
    v.ssResults << scan();
    return v;
}

// The custom names come back as labels with a colon, such as "Badge:". useRegistration is left at
// its default, and the sequence and PDF tests expect the registration form of the table from that
// default.
ReportOptions options()
{
    ReportOptions o;
    o.nomSite = QStringLiteral("Station");
    o.nomLocID = QStringLiteral("Loc");
    o.nomMeterSN = QStringLiteral("Badge");
    o.nomUtilitySerial = QStringLiteral("Utility");
    o.nomCommSerial = QStringLiteral("Comm");
    return o;
}

// Measured against the device, because the pixel height of a font depends on the device
// resolution. Metrics for the screen would not match the positions in the report.
double height(const QFont& font, QPaintDevice* device)
{
    return QFontMetricsF(font, device).height();
}

// The non-empty texts drawn after the first text `from`, up to (not
// including) the first text `to` after it, or to the end.
QStringList textsBetween(const RecordingPaintDevice& dev, const QString& from, const QString& to = QString())
{
    // Stays empty if `from` is never found. Without `to`, later texts from following pages and
    // footers are collected too, so callers compare before the report is finished and its last
    // footer drawn.
    QStringList out;
    bool inside = false;
    for (const PaintRecord& r : dev.records()) {
        if (r.kind != PaintRecord::Text || r.text.isEmpty())
            continue;
        if (!inside) {
            inside = r.text == from;
            continue;
        }
        if (!to.isEmpty() && r.text == to)
            break;
        out << r.text;
    }
    return out;
}

// Filled bars of the harmonic charts: 12 wide, solid brush.
QVector<PaintRecord> bars(const RecordingPaintDevice& dev)
{
    // The list keeps drawing order, which puts the voltage chart's bars ahead of the current
    // chart's. Width and solid brush are the only marks used, so a change of bar width in the
    // report has to be followed here.
    QVector<PaintRecord> out;
    for (const PaintRecord& r : dev.ofKind(PaintRecord::Rect))
        if (r.brush.style() == Qt::SolidPattern && std::abs(r.rect.width() - 12) < 0.01)
            out << r;
    return out;
}

// Returns the program's standard output, or an empty string if it could not be started or took
// longer than 60 seconds. The exit code is not looked at; callers notice a failure because their
// patterns don't match the empty text.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// Qt Test calls each slot once per row of the slot with the same name plus "_data". The tests
// build their own device, creator and data, so they don't depend on the order they run in.
class TestQuibexReport : public QObject
{
    Q_OBJECT

private:
    // Holds the logo image of header() and the PDF of realPdf(), and is deleted along with the
    // test object.
    QTemporaryDir dir;

private slots:
    // `advance` is the y position where the page body starts. Modes 0, 2 and 3 reserve room for
    // the logo and move it to 621, even when mode 3 draws the image at its own small size. The
    // watermark modes 4 and 5 lie behind the page and leave it at 240, as without a logo.
    void header_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<int>("advance");
        QTest::addColumn<QSize>("drawnSize");
        QTest::addColumn<bool>("rightAligned");
        QTest::newRow("no logo") << 0 << false << 240 << QSize() << false;
        QTest::newRow("mode 0 scaled") << 0 << true << 621 << QSize(584, 292) << false;
        QTest::newRow("mode 2 scaled right") << 2 << true << 621 << QSize(584, 292) << true;
        QTest::newRow("mode 3 own size right") << 3 << true << 621 << QSize(200, 100) << true;
        QTest::newRow("mode 4 watermark") << 4 << true << 240 << QSize(2000, 1000) << false;
        QTest::newRow("mode 5 watermark") << 5 << true << 240 << QSize(1000, 500) << false;
    }
    void header()
    {
        QFETCH(int, mode);
        QFETCH(bool, logo);
        QFETCH(int, advance);
        QFETCH(QSize, drawnSize);
        QFETCH(bool, rightAligned);
        const QString logoPath = dir.filePath(QStringLiteral("logo.png"));
        // The 2 : 1 shape shows whether scaling keeps proportions: 584 x 292, 2000 x 1000 and 1000
        // x 500 in the rows above all have the same ratio.
        QImage image(200, 100, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(logoPath));

        ReportOptions o = options();
        o.logoOptions = mode;
        // An empty path is how a report without a logo is requested. The mode alone draws nothing.
        o.userLogoPath = logo ? logoPath : QString();
        // Declared ahead of the creator so that it is destroyed after it. A paint device must
        // outlive the painter working on it, and the same order is kept in the other tests.
        RecordingPaintDevice dev;
        QuibexReportCreator creator(o, visit(), station(), &dev);
        QCOMPARE(creator.drawInfoPage().errorCode, 0);
        // The info page closes itself and opens the next page, so currentY() below is the header
        // height of page 2 and the accuracy block must start exactly there.
        QCOMPARE(creator.pageNumber(), 2);
        QCOMPARE(creator.currentY(), double(advance));
        QCOMPARE(creator.drawAccuracyTest(visit().meterSequenceResult.results.first()).errorCode, 0);
        creator.finishReport();
        QVERIFY(creator.ok());

        // The first band sits 80 below the header; the title only on page 1.
        const QVector<PaintRecord> rects = dev.ofKind(PaintRecord::Rect, 1);
        QVERIFY(!rects.isEmpty());
        QCOMPARE(rects.first().rect.top(), double(advance + 80));
        const QVector<PaintRecord> titles = dev.findTexts(QStringLiteral("Meter Station Test Report"));
        QCOMPARE(titles.size(), 1);
        QCOMPARE(titles.first().page, 1);
        QCOMPARE(titles.first().point.y(), 160.0);
        const QFontMetrics fm(ReportFonts::calibri(16), &dev);
        // Both sides are cut to whole numbers because the centring uses integer metrics and
        // integer division.
        QCOMPARE(int(titles.first().point.x()), (dev.width() - fm.horizontalAdvance(titles.first().text)) / 2);
        const PaintRecord block = dev.findText(QStringLiteral("FL Meter Accuracy Test 1-1"));
        QCOMPARE(block.page, 2);
        QCOMPARE(block.point.y(), double(advance));

        const QVector<PaintRecord> images = dev.ofKind(PaintRecord::Image);
        QCOMPARE(images.size(), logo ? 2 : 0); // once per page
        if (logo) {
            const QRectF r = images.first().rect;
            QCOMPARE(r.size().toSize(), drawnSize);
            // Watermarks are centred on the page. The other modes touch an edge: left at 0, or
            // right so that left + width equals the device width.
            if (mode >= 4)
                QCOMPARE(r.center().toPoint(), QPoint(dev.width() / 2, dev.height() / 2));
            else
                QCOMPARE(int(r.left()), rightAligned ? dev.width() - drawnSize.width() : 0);
        }
    }

    // Three accuracy blocks after the info page are just enough to force a page break, which shows
    // that both a full page and a finished report get one footer.
    void footerOncePerPage()
    {
        RecordingPaintDevice dev;
        QuibexReportCreator creator(options(), visit(), station(), &dev);
        creator.drawInfoPage();
        const MeterTestResult test = visit().meterSequenceResult.results.first();
        for (int i = 0; i < 3; ++i)
            creator.drawAccuracyTest(test);
        creator.finishReport();
        QCOMPARE(dev.pageCount(), 3);
        const QVector<PaintRecord> footers = dev.findTexts(QStringLiteral("Page "));
        QCOMPARE(footers.size(), 3);
        for (int page = 1; page <= 3; ++page) {
            QCOMPARE(footers[page - 1].page, page);
            const QStringList texts = dev.texts(page);
            // The page number is a text of its own next to "Page ", drawn bold. An exact match
            // counts it without hitting longer texts such as "120".
            QCOMPARE(texts.count(QString::number(page)), 1);
            const PaintRecord number = dev.findText(QString::number(page));
            QVERIFY(number.font.bold());
            QVERIFY(number.point.x() > footers[page - 1].point.x());
        }
        // The third block did not fit below 2988: it opens page 3.
        const QVector<PaintRecord> blocks = dev.findTexts(QStringLiteral("FL Meter Accuracy Test 1-1"));
        QCOMPARE(blocks.size(), 3);
        QCOMPARE(blocks[1].page, 2);
        // A block needs its title height T plus 960 above the limit of 2988, and an accuracy block
        // moves the position by T + 1120. The second starts at 1360 + T and ends its required
        // space at 2320 + 2T, which fits. The third would start at 2480 + 2T and need 3440 + 3T,
        // so it goes to the top of page 3.
        QVERIFY(blocks[1].point.y() + height(ReportFonts::calibriUnderlined(14), &dev) + 960 <= 2988);
        QCOMPARE(blocks[2].page, 3);
        QCOMPARE(blocks[2].point.y(), 240.0);
    }

    void infoPage_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("weightedAverage");
        QTest::addColumn<bool>("serviceShown");
        QTest::newRow("registration") << true << "4-Wire, Wye" << "99.875" << true;
        QTest::newRow("percent error") << false << "4-Wire, Wye" << "-0.125%" << true;
        QTest::newRow("unknown service") << true << "Seven-Wire" << "99.875" << false;
    }
    void infoPage()
    {
        QFETCH(bool, registration);
        QFETCH(QString, service);
        QFETCH(QString, weightedAverage);
        QFETCH(bool, serviceShown);
        ReportOptions o = options();
        o.useRegistration = registration;
        RecordingPaintDevice dev;
        QuibexReportCreator creator(o, visit(), station(service), &dev);
        creator.drawInfoPage();
        const QStringList page = dev.texts(1);
        // The expected texts show how fields are joined: form 9 and base S give "9S", Kh and Kt
        // share one cell with three decimals, and the coordinates have five decimals and a degree
        // sign.
        for (const QString& text :
             {QStringLiteral("Device Information"), QStringLiteral("Meter Station Information"),
              QStringLiteral("Meter Information"), QStringLiteral("Test Session Information"),
              QStringLiteral("Station:"), QStringLiteral("ST-9"), QStringLiteral("Loc:"), QStringLiteral("North Yard"),
              QStringLiteral("Badge:"), QStringLiteral("Utility:"), QStringLiteral("Comm:"), QStringLiteral("9S"),
              QStringLiteral("7.200 / 1.000"), QStringLiteral("30.00 A"), QStringLiteral("0.50 %"),
              QStringLiteral("PASS"), QStringLiteral("45.50000°, -73.25000°"), QStringLiteral("Quibex Q5"),
              QStringLiteral("Grid Co"), weightedAverage})
            QVERIFY2(page.contains(text), qPrintable(text));
        QCOMPARE(page.contains(QStringLiteral("4-Wire, Wye")), serviceShown);
        // The whole address is drawn as one text, hence a single match. Its country "United
        // States" must come out shortened to "USA".
        const QStringList address = page.filter(QStringLiteral("1 Main St"));
        QCOMPARE(address.size(), 1);
        QVERIFY(address.first().endsWith(QStringLiteral("USA")));
        // Nothing but the footer on page 1 after the session rows.
        QCOMPARE(dev.texts(2).size(), 0);
    }

    void capabilities_data()
    {
        QTest::addColumn<bool>("flags");
        QTest::newRow("none") << false;
        QTest::newRow("all") << true;
    }
    void capabilities()
    {
        QFETCH(bool, flags);
        MeterStation s = station();
        s.meter.isBidirectional = s.meter.hasKYZ = s.meter.hasDemand = s.meter.vectorialArithmatic = flags;
        RecordingPaintDevice dev;
        QuibexReportCreator creator(options(), visit(), s, &dev);
        creator.drawInfoPage();

        // The row height is the sum of the two font heights, and the check boxes are squares with
        // a side of one third of it. The size is what separates them from the other rectangles on
        // the page.
        const double J = height(ReportFonts::calibri(9), &dev) + height(ReportFonts::calibriBold(10), &dev);
        QVector<QRectF> squares;
        for (const PaintRecord& r : dev.ofKind(PaintRecord::Rect, 1))
            if (std::abs(r.rect.width() - J / 3) < 0.01 && std::abs(r.rect.height() - J / 3) < 0.01)
                squares << r.rect;
        // QCOMPARE leaves the test on a mismatch, so the indexes 0 to 3 used further down are
        // valid.
        QCOMPARE(squares.size(), 4);
        // A tick is drawn as a path, one for each capability that is set. The empty boxes are
        // drawn in both cases.
        QCOMPARE(dev.ofKind(PaintRecord::Path, 1).size(), flags ? 4 : 0);

        // Equal gaps between the items, and the gap plus 20 on both sides.
        const QFont captionFont = ReportFonts::calibriBold(10);
        const QStringList captions{QStringLiteral("Bidirectional"), QStringLiteral("KYZ"), QStringLiteral("Demand"),
                                   QStringLiteral("Vec. Arithmetic")};
        const double W = dev.width();
        // The row occupies the right half of the page, and its first gap is counted from 20 past
        // the middle. Three more gaps from caption end to next box are added in the loop.
        QVector<double> gaps{squares[0].left() - (W / 2 + 20)};
        double end = 0;
        for (int k = 0; k < 4; ++k) {
            const PaintRecord caption = dev.findText(captions[k]);
            QCOMPARE(caption.page, 1);
            QVERIFY(std::abs(caption.point.x() - (squares[k].right() + 40.0 / 3)) < 1.0);
            // The right edge of the caption, worked out from its start and its width in the
            // caption font. After the last round it is the end of the whole row.
            end = caption.point.x() + QFontMetricsF(captionFont, &dev).horizontalAdvance(captions[k]);
            if (k < 3)
                gaps << squares[k + 1].left() - end;
        }
        QVERIFY(gaps[0] > 0);
        for (double g : gaps)
            QVERIFY2(std::abs(g - gaps[0]) < 1.5, qPrintable(QString::number(g)));
        // The space left at the right edge must be one gap plus the same 20 that was taken off on
        // the left, which makes the row symmetric in its half.
        QVERIFY(std::abs((W - end) - (gaps[0] + 20)) < 1.5);
    }

    // `texts` lists the labels and then the values, in drawing order. `extra` is what the block
    // advances beyond title and 960 of body; for the error rows it is the whole advance below the
    // title.
    void blocks_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("extra");
        const QString t = QStringLiteral("Tolerance: ");
        const QString w = QStringLiteral("Weight: ");
        QTest::newRow("accuracy") << int(TestSetup::MeterAccuracy) << "" << "FL Meter Accuracy Test 3-2"
                                  << QStringList{"Pass/Fail: ", "Registration: ", "% Error: ", "Meter Measured: ",
                                                 "Actual Measured: ", "Pulses: ", t, w, "PASS", "100.13", "0.13",
                                                 "0.00 Vars", "7.50 Vars", "120", "0.5%", "1.0"}
                                  << 160;
        QTest::newRow("demand") << int(TestSetup::MeterDemand) << "" << "FL Meter Demand Test 3-2"
                                << QStringList{"Pass/Fail: ", "Registration: ", "% Error: ", "Meter Measured: ",
                                               "Actual Measured: ", "Interval Measured: ", "Interval: ",
                                               "Subinterval: ", t, w, "PASS", "100.13", "0.13", "0.00 Vars",
                                               "7.50 Vars", "0.00", "900.0s", "0.0s", "0.5%", "1.0"}
                                << 0;
        QTest::newRow("energy delivery") << int(TestSetup::MeterEnergyDelivery) << "" << "FL Meter Energy Delivery Test 3-2"
                                         << QStringList{"Pass/Fail: ", "Registration: ", "% Error: ", "Delivered: ", t,
                                                        w, "PASS", "100.13", "0.13", "0.00", "0.5%", "1.0"}
                                         << 240;
        QTest::newRow("time run") << int(TestSetup::MeterTimeRun) << "" << "FL Meter Time Run Test 3-2"
                                  << QStringList{"Pass/Fail: ", "Registration: ", "% Error: ", "Pulses: ", "Seconds: ",
                                                 t, w, "PASS", "100.13", "0.13", "120.00", "60.00", "0.5%", "1.0"}
                                  << 240;
        QTest::newRow("timed register") << int(TestSetup::MeterTimedRegister) << "" << "FL Meter Timed Register Test 3-2"
                                        << QStringList{"Pass/Fail: ", "Registration: ", "% Error: ", "Seconds: ", t,
                                                       w, "PASS", "100.13", "0.13", "60.00", "0.5%", "1.0"}
                                        << 0;
        // A block with an error shows its title and this one line, nothing else. It advances 160
        // for all three types, although a normal demand or timed register block has an `extra` of
        // 0.
        for (int type : {int(TestSetup::MeterAccuracy), int(TestSetup::MeterDemand), int(TestSetup::MeterTimedRegister)})
            QTest::addRow("error %d", type) << type << "Lost pulses" << QString() << QStringList{"Test Error: Lost pulses"}
                                            << 160;
    }
    void blocks()
    {
        QFETCH(int, type);
        QFETCH(QString, error);
        QFETCH(QString, title);
        QFETCH(QStringList, texts);
        QFETCH(int, extra);
        // Index 2 with iteration 1 is titled "3-2", both counted from one. The error 0.125 prints
        // as "0.13" and as registration 100.125, shown as "100.13".
        MeterTestResult test = meterTest(TestSetup::TestType(type), QStringLiteral("FL"), 0.125, 2);
        test.testIteration = 1;
        test.testError = error;
        test.seconds = 60;
        test.weight = 1;
        test.targetIntervalSeconds = 900;
        test.measureType = TestSetup::VARh;
        test.metrologyResult.totalVarh = 7.5;
        // A wrong choice of quantity would print this 99. With measureType VARh the block must
        // show totalVarh, "7.50 Vars".
        test.metrologyResult.totalWh = 99;
        RecordingPaintDevice dev;
        QuibexReportCreator creator(options(), visit(), station(), &dev);
        creator.drawInfoPage();
        const double before = creator.currentY();
        switch (type) {
        case TestSetup::MeterAccuracy: creator.drawAccuracyTest(test); break;
        case TestSetup::MeterDemand: creator.drawDemandTest(test); break;
        case TestSetup::MeterEnergyDelivery: creator.drawEnergyDeliveryTest(test); break;
        case TestSetup::MeterTimeRun: creator.drawTimeRunTest(test); break;
        default: creator.drawTimedRegisterTest(test); break;
        }
        const double T = height(ReportFonts::calibriUnderlined(14), &dev);
        const QStringList drawn = dev.texts(2);
        QVERIFY(!drawn.isEmpty());
        // Page 2 is empty after the info page, so the first text on it is the block title. Error
        // rows leave `title` empty and are checked only by the start and end of the title.
        const QString blockTitle = drawn.first();
        QVERIFY(blockTitle.startsWith(QStringLiteral("FL Meter ")) && blockTitle.endsWith(QStringLiteral(" 3-2")));
        if (error.isEmpty()) {
            QCOMPARE(blockTitle, title);
            // For accuracy this is T + 960 + 160 and for demand T + 960, where T is the height of
            // the underlined title font.
            QCOMPARE(creator.currentY() - before, T + 960 + extra);
            // Labels column first, then the values column.
            QCOMPARE(textsBetween(dev, title, QStringLiteral("Rotation: ABC")), texts);
        } else {
            QCOMPARE(creator.currentY() - before, T + extra);
            QCOMPARE(drawn.mid(1), texts);
        }
    }

    // Covers the other side of blocks(): a result that did not pass, and VAh as the measured
    // quantity. The unit follows measureType for both readings, so the actual 3 and the meter's
    // own zero are both printed in "Va".
    void failedAndEnergyUnits()
    {
        MeterTestResult test = meterTest(TestSetup::MeterAccuracy, QStringLiteral("FL"), -1, 0);
        test.passed = false;
        test.measureType = TestSetup::VAh;
        test.metrologyResult.totalVah = 3;
        RecordingPaintDevice dev;
        QuibexReportCreator creator(options(), visit(), station(), &dev);
        creator.drawInfoPage();
        creator.drawAccuracyTest(test);
        const QStringList drawn = dev.texts(2);
        QVERIFY(drawn.contains(QStringLiteral("FAIL")));
        QVERIFY(drawn.contains(QStringLiteral("3.00 Va")));
        QVERIFY(drawn.contains(QStringLiteral("0.00 Va")));
    }

    // The table is recorded column by column: first the row headers AF and AL, then each load
    // point followed by its AF and AL cells. FL takes the first accuracy result as found and the
    // last as left. PF has one result, which fills both cells. "X" marks a load point without a
    // usable result; the demand test and the failed test don't count for LL. Registration is 100
    // plus the error, so -0.21 becomes 99.790.
    void asFoundAsLeft_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("percent error") << false << "As Found As Left Table (% Error)"
                                       << QStringList{"AF", "AL", "    CL    ", "X", "X", "    FL    ", "-0.210",
                                                      "0.050", "    LL    ", "X", "X", "    PF    ", "0.100", "0.100"};
        QTest::newRow("registration") << true << "As Found As Left Table (Registration)"
                                      << QStringList{"AF", "AL", "    CL    ", "X", "X", "    FL    ", "99.790",
                                                     "100.050", "    LL    ", "X", "X", "    PF    ", "100.100",
                                                     "100.100"};
    }
    void asFoundAsLeft()
    {
        QFETCH(bool, registration);
        QFETCH(QString, title);
        QFETCH(QStringList, texts);
        ReportOptions o = options();
        o.useRegistration = registration;
        RecordingPaintDevice dev;
        QuibexReportCreator creator(o, visit(), station(), &dev);
        creator.drawInfoPage();
        const double before = creator.currentY();
        QCOMPARE(creator.drawAsFoundAsLeft().errorCode, 0);
        // No end text is given, so this must run while the table is still the last thing drawn on
        // the page.
        QCOMPARE(textsBetween(dev, title), texts);
        // The row height is cut to a whole number before it is multiplied; using the fractional
        // height would be off by up to three units over the three rows.
        const int rowH = static_cast<int>(height(ReportFonts::calibri(9), &dev) + 32);
        // A gap of 16 above the table, the rows for header, AF and AL, and then 80 + 160 below it.
        QCOMPARE(creator.currentY() - before, 16.0 + 3 * rowH + 80 + 160);
        // The row-header column is grey.
        bool greyCorner = false;
        for (const PaintRecord& r : dev.ofKind(PaintRecord::Rect, 2))
            greyCorner = greyCorner || (r.rect.top() == int(before + 16) && r.brush.color() == QColor(0xCF, 0xCF, 0xCF));
        QVERIFY(greyCorner);
    }

    // A scan of zero seconds has no power, so Watts, VA and VAR show "-" instead of a division by
    // zero, while the THD rows are unaffected. In the three-phase row, B and C have no channel
    // data and print zeros.
    void siteMeasurements_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QStringList>("site");
        QTest::addColumn<QStringList>("power");
        QTest::newRow("one phase") << "2-Wire, 1 Ph" << 60.0
                                   << QStringList{"Phase", "A", "Voltage", "120.000", "Voltage Phase", "0.000°",
                                                  "Current", "5.000", "Current Phase", "30.000°"}
                                   << QStringList{"Phase", "A", "Watts", "600.000", "VA", "720.000", "VAR", "360.000",
                                                  "Voltage THD", "1.500", "Current THD", "3.250"};
        QTest::newRow("no duration") << "2-Wire, 1 Ph" << 0.0
                                     << QStringList{"Phase", "A", "Voltage", "120.000", "Voltage Phase", "0.000°",
                                                    "Current", "5.000", "Current Phase", "30.000°"}
                                     << QStringList{"Phase", "A", "Watts", "-", "VA", "-", "VAR", "-", "Voltage THD",
                                                    "1.500", "Current THD", "3.250"};
        QTest::newRow("three phases") << "4-Wire, Wye" << 60.0
                                      << QStringList{"Phase", "A", "B", "C", "Voltage", "120.000", "0.000", "0.000",
                                                     "Voltage Phase", "0.000°", "0.000°", "0.000°", "Current",
                                                     "5.000", "0.000", "0.000", "Current Phase", "30.000°", "0.000°",
                                                     "0.000°"}
                                      << QStringList{"Phase", "A", "B", "C", "Watts", "600.000", "0.000", "0.000",
                                                     "VA", "720.000", "0.000", "0.000", "VAR", "360.000", "0.000",
                                                     "0.000", "Voltage THD", "1.500", "0.000", "0.000",
                                                     "Current THD", "3.250", "0.000", "0.000"};
    }
    void siteMeasurements()
    {
        QFETCH(QString, service);
        QFETCH(double, seconds);
        QFETCH(QStringList, site);
        QFETCH(QStringList, power);
        MeterStationSequenceResult v = visit();
        SiteScanTestResult good = scan(seconds);
        // Channel numbers 12 and -1 have no place in the table. Each must be logged and skipped,
        // leaving the values of channel 0 as they were.
        good.chanResults << channel(12, SiteScanChanResult::Voltage, 999, 0) << channel(-1, SiteScanChanResult::Voltage, 999, 0);
        SiteScanTestResult bad = scan();
        bad.testError = QStringLiteral("aborted");
        // A value that would stand out in the table. The failed scan comes last in the list, so
        // the report has to pass over it and use the good one.
        bad.chanResults[0].rms = 777;
        v.ssResults = {good, bad};
        RecordingPaintDevice dev;
        QuibexReportCreator creator(options(), v, station(service), &dev);
        creator.drawInfoPage();
        // Created after the info page, so that the two messages counted below come from
        // drawSiteMeasurements() alone.
        LogCapture log;
        QCOMPARE(creator.drawSiteMeasurements().errorCode, 0);
        QCOMPARE(log.count(QStringLiteral("outside 0 to 8")), 2);
        QCOMPARE(textsBetween(dev, QStringLiteral("Site Measurements"), QStringLiteral("Secondary Phasor")), site);
        QCOMPARE(textsBetween(dev, QStringLiteral("Power")), power);
        const QStringList all = dev.texts();
        QVERIFY(!all.contains(QStringLiteral("777.000")));
        QVERIFY(all.contains(QStringLiteral("Primary Phasor")));
        // No current phasor (dashed) on the primary diagram at the right half.
        for (const PaintRecord& r : dev.ofKind(PaintRecord::Line, 2))
            QVERIFY(!(r.pen.style() == Qt::DashLine && r.line.x1() > dev.width() / 2));
    }

    // A list with only a failed scan must behave just like an empty list.
    void siteMeasurementsWithoutScan_data()
    {
        QTest::addColumn<bool>("errorOnly");
        QTest::newRow("no scan") << false;
        QTest::newRow("only a failed scan") << true;
    }
    void siteMeasurementsWithoutScan()
    {
        QFETCH(bool, errorOnly);
        MeterStationSequenceResult v = visit();
        v.ssResults.clear();
        if (errorOnly) {
            SiteScanTestResult bad = scan();
            bad.testError = QStringLiteral("aborted");
            v.ssResults << bad;
        }
        RecordingPaintDevice dev;
        QuibexReportCreator creator(options(), v, station(), &dev);
        creator.drawInfoPage();
        // Record count and position are both taken before the call, to show that a refused block
        // leaves no trace on the page and that the next block can start at the same place.
        const int before = dev.records().size();
        const double y = creator.currentY();
        const ErrorCodeString e = creator.drawSiteMeasurements();
        // The creator reports missing data through its return value, here code 4 with a text, and
        // the report can go on. The harmonic charts below answer in the same way.
        QCOMPARE(e.errorCode, 4);
        QCOMPARE(e.errorString, QStringLiteral("No metrology result in SiteTestSequenceResult.  PDF will be rendered "
                                               "without site measurements."));
        QCOMPARE(creator.currentY(), y);
        QCOMPARE(dev.records().size(), before);
        QCOMPARE(creator.drawHarmonicsLinear().errorString, QStringLiteral("No harmonics data available"));
        QCOMPARE(creator.drawHarmonicsLog().errorCode, 4);
    }

    // The axis has five steps and is 400 high. For 0.3 % it ends at 0.5 %, giving a bar of 0.3 /
    // 0.5 * 400 = 240. It goes no further than 25 %, so a 30 % harmonic is clipped to the full
    // 400. The value -1 is a mark for a zero fundamental, for which the smallest axis is drawn
    // without bars.
    void linearHarmonics_data()
    {
        QTest::addColumn<double>("largest");
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<int>("barHeight");
        QTest::newRow("0.3 %") << 0.3 << QStringList{"0%", "0.1%", "0.2%", "0.3%", "0.4%", "0.5%"} << 240;
        QTest::newRow("30 % clipped") << 30.0 << QStringList{"0%", "5%", "10%", "15%", "20%", "25%"} << 400;
        QTest::newRow("zero fundamental") << -1.0 << QStringList{"0%", "0.01%", "0.02%", "0.03%", "0.04%", "0.05%"}
                                          << 0;
    }
    void linearHarmonics()
    {
        QFETCH(double, largest);
        QFETCH(QStringList, ticks);
        QFETCH(int, barHeight);
        MeterStationSequenceResult v = visit();
        SiteScanChanResult& va = v.ssResults[0].chanResults[0];
        // The linear chart is tested by clearing harmonic 1 itself, while logHarmonics() clears
        // rmsFundamental.
        if (largest < 0)
            va.harms[1] = Complex();
        else
            setHarmonic(va, 3, largest);
        // A failed scan added after the good one must not take its place.
        SiteScanTestResult later = scan();
        later.testError = QStringLiteral("aborted");
        v.ssResults << later;
        RecordingPaintDevice dev;
        QuibexReportCreator creator(options(), v, station(QStringLiteral("2-Wire, 1 Ph")), &dev);
        creator.drawInfoPage();
        const double before = creator.currentY();
        QCOMPARE(creator.drawHarmonicsLinear().errorCode, 0);
        // A top gap of 20, one chart of 520 each for VA and IA, and 60 below. The one-phase
        // service keeps it at two charts.
        QCOMPARE(creator.currentY() - before, 20.0 + 2 * 520 + 60);
        const QStringList drawn = dev.texts(2);
        QCOMPARE(drawn.count(QStringLiteral("VA")), 1);
        QCOMPARE(drawn.count(QStringLiteral("IA")), 1);
        for (const QString& tick : ticks)
            QVERIFY2(drawn.contains(tick), qPrintable(tick));
        // The voltage chart: one bar (order 3) of the expected height.
        QVector<PaintRecord> voltageBars;
        // The charts are stacked with voltage on top, so a bar that ends within the first 520
        // belongs to voltage. Order 1 is not plotted on this chart, which leaves order 3 as its
        // single bar.
        for (const PaintRecord& r : bars(dev))
            if (r.rect.bottom() < before + 520)
                voltageBars << r;
        QCOMPARE(voltageBars.size(), barHeight > 0 ? 1 : 0);
        if (barHeight > 0)
            QCOMPARE(int(voltageBars.first().rect.height()), barHeight);
    }

    void logHarmonics()
    {
        MeterStationSequenceResult v = visit();
        SiteScanChanResult& ia = v.ssResults[0].chanResults[1];
        RecordingPaintDevice dev;
        {
            // This creator lives only in the inner block, so it is gone before the scan data is
            // changed for the second part.
            QuibexReportCreator creator(options(), v, station(QStringLiteral("2-Wire, 1 Ph")), &dev);
            creator.drawInfoPage();
            const double before = creator.currentY();
            QCOMPARE(creator.drawHarmonicsLog().errorCode, 0);
            QVERIFY(dev.texts(2).contains(QStringLiteral("Nth Harmonic As Percentage of Fundamental (Logarithmic)")));
            // Voltage: orders 1 (100 %) and 3 (0.3 %); current: order 1
            // only, its order 5 lies below the axis.
            const QVector<PaintRecord> drawn = bars(dev);
            QCOMPARE(drawn.size(), 3);
            // The baseline of the first chart, 450 below its top edge, which itself sits 20 below
            // the starting position.
            const double base = before + 20 + 450;
            QCOMPARE(drawn[0].rect.bottom(), base);
            QCOMPARE(drawn[0].rect.height(), 6 * 64.0); // 100 % at the tick of 100
            // Each power of ten is 64 high and the axis starts at 10^-4 %. For 0.3 % that is
            // (-0.523 + 4) * 64, about 222.5; for 100 % it is (2 + 4) * 64 = 384.
            QVERIFY(std::abs(drawn[1].rect.height() - (std::log10(0.3) + 4) * 64) < 1e-6);
        }
        // A zero fundamental draws the chart without bars.
        ia.rmsFundamental = 0;
        v.ssResults[0].chanResults[0].rmsFundamental = 0;
        RecordingPaintDevice zero;
        QuibexReportCreator creator(options(), v, station(QStringLiteral("2-Wire, 1 Ph")), &zero);
        QCOMPARE(creator.drawHarmonicsLog().errorCode, 0);
        QCOMPARE(bars(zero).size(), 0);
        // The label "100" appears once on the voltage chart and once on the current chart, so the
        // axes are still drawn when there is nothing to plot.
        QCOMPARE(zero.findTexts(QStringLiteral("100")).size(), 2);
    }

    void sequence_data()
    {
        QTest::addColumn<bool>("included");
        QTest::newRow("everything") << true;
        QTest::newRow("no options") << false;
    }
    // Runs the complete report and checks the order of its parts by picking the known titles out
    // of all recorded texts.
    void sequence()
    {
        QFETCH(bool, included);
        QuibexReportSequence::Conditions conditions;
        conditions.asFoundAsLeft = conditions.harmonicsLinear = conditions.harmonicsLog = included;
        RecordingPaintDevice dev;
        QStringList failures;
        // The callback gets a step and a message for each part that could not be added. This visit
        // has data for all requested parts, so it must not be called.
        QVERIFY(QuibexReportSequence::run(options(), visit(), station(), conditions,
                                          [&](QuibexReportSequence::Step, const QString& text) { failures << text; },
                                          &dev));
        QVERIFY(failures.isEmpty());
        QStringList order;
        const QStringList wanted{QStringLiteral("Meter Station Test Report"),
                                 QStringLiteral("As Found As Left Table (Registration)"),
                                 QStringLiteral("FL Meter Accuracy Test 1-1"), QStringLiteral("LL Meter Demand Test 2-1"),
                                 QStringLiteral("FL Meter Accuracy Test 3-1"), QStringLiteral("PF Meter Time Run Test 4-1"),
                                 QStringLiteral("LL Meter Accuracy Test 5-1"),
                                 QStringLiteral("Nth Harmonic As Percentage of Fundamental (Linear)"),
                                 QStringLiteral("Nth Harmonic As Percentage of Fundamental (Logarithmic)")};
        for (const QString& t : dev.texts()) {
            if (wanted.contains(t))
                order << t;
        }
        QStringList expected = wanted;
        if (!included) {
            // Removed from the back, so that the lower indexes still point at the right titles: 8
            // and 7 are the harmonic charts, 1 is the as found / as left table.
            expected.removeAt(8);
            expected.removeAt(7);
            expected.removeAt(1);
        }
        QCOMPARE(order, expected);
        QCOMPARE(dev.findTexts(QStringLiteral("Page ")).size(), dev.pageCount());
        // The sequence does not draw the site measurements, even though this visit contains a good
        // scan. Only a direct call to drawSiteMeasurements() does.
        QVERIFY(dev.texts().filter(QStringLiteral("Site Measurements")).isEmpty());
    }

    void sequenceFailures()
    {
        MeterStationSequenceResult v = visit();
        v.ssResults.clear();
        QuibexReportSequence::Conditions conditions;
        // Only the logarithmic chart is switched on here, yet the linear step is expected to fail
        // too, which means that Conditions has the linear chart on by default.
        conditions.harmonicsLog = true;
        RecordingPaintDevice dev;
        QVector<QuibexReportSequence::Step> steps;
        QStringList texts;
        // Still returns true: a part that cannot be drawn is reported through the callback and
        // skipped, and the remaining steps go on.
        QVERIFY(QuibexReportSequence::run(options(), v, station(), conditions,
                                          [&](QuibexReportSequence::Step step, const QString& text) {
                                              steps << step;
                                              texts << text;
                                          },
                                          &dev));
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro argument at the comma inside the braces.
        QCOMPARE(steps, (QVector<QuibexReportSequence::Step>{QuibexReportSequence::Step::HarmonicsLinear,
                                                             QuibexReportSequence::Step::HarmonicsLog}));
        QCOMPARE(texts, (QStringList{"Could not add Linear Harmonics Chart.4: No harmonics data available",
                                     "Could not add Logarithmic Harmonics Chart.4: No harmonics data available"}));
        // The report is still completed, its last page with a footer.
        QCOMPARE(dev.findTexts(QStringLiteral("Page ")).size(), dev.pageCount());

        const ErrorCodeString e(4, QStringLiteral("x"));
        QCOMPARE(QuibexReportSequence::pageMessage(QuibexReportSequence::Step::InfoPage, QStringLiteral("/r/a.pdf"), e),
                 QStringLiteral("Could not add site test first page. /r/a.pdf. 4: x"));
        QCOMPARE(QuibexReportSequence::pageMessage(QuibexReportSequence::Step::AsFoundAsLeft, QStringLiteral("/r/a.pdf"), e),
                 QStringLiteral("Error adding afal table. /r/a.pdf. 4: x"));
        MeterTestResult demand = meterTest(TestSetup::MeterDemand, QStringLiteral("FL"), 0, 2);
        // This message prints index and iteration counted from zero, "2-0", where the block title
        // would read "3-1". The error code 4 follows directly after it.
        QCOMPARE(QuibexReportSequence::testMessage(demand, e), QStringLiteral("Could not add Meter Demand Test: 2-04: x"));
    }

    void realPdf()
    {
        ReportOptions o = options();
        // The folder "new" does not exist yet and has to be created by the creator. The colon and
        // the question mark are replaced by underscores in the file name, while the space stays.
        o.outputPath = dir.filePath(QStringLiteral("new/visit a:b?.pdf"));
        const QString written = dir.filePath(QStringLiteral("new/visit a_b_.pdf"));
        QCOMPARE(QuibexReportCreator::outputFileOf(o.outputPath), written);
        const MeterStationSequenceResult v = visit();
        {
            // A null device makes the creator write a PDF to outputPath instead of drawing on a
            // device handed in by the caller.
            QuibexReportCreator creator(o, v, station(), nullptr);
            QCOMPARE(creator.drawInfoPage().errorCode, 0);
            QCOMPARE(creator.drawAsFoundAsLeft().errorCode, 0);
            // Chooses the draw call by test type, for the three types that visit() contains. The
            // failed accuracy test takes the same path and yields the "Test Error" line looked for
            // below.
            for (const MeterTestResult& test : v.meterSequenceResult.results) {
                if (test.testType == TestSetup::MeterAccuracy)
                    creator.drawAccuracyTest(test);
                else if (test.testType == TestSetup::MeterDemand)
                    creator.drawDemandTest(test);
                else if (test.testType == TestSetup::MeterTimeRun)
                    creator.drawTimeRunTest(test);
            }
            QCOMPARE(creator.drawSiteMeasurements().errorCode, 0);
            QCOMPARE(creator.drawHarmonicsLinear().errorCode, 0);
            QCOMPARE(creator.drawHarmonicsLog().errorCode, 0);
            // Has to come before ok() and before the file is read, since it completes the last
            // page. The creator is then destroyed at the end of the block, ahead of the external
            // tools opening the file.
            creator.finishReport();
            QVERIFY2(creator.ok(), qPrintable(creator.errorString()));
        }
        QVERIFY(QFile::exists(written));
        const QString info = run(QStringLiteral("pdfinfo"), {written});
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        QVERIFY2(pages.hasMatch(), qPrintable(info));
        const int count = pages.captured(1).toInt();
        QVERIFY(count >= 4);
        // A4 is 595.28 x 841.89 points. The pattern accepts a height of 841 or 842, with or
        // without decimals.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595\\.?\\d* x 84[12]\\.?\\d* pts"))),
                 qPrintable(info));
        // The final "-" sends the text to standard output, where run() picks it up. "-layout"
        // keeps texts that stand side by side on one line, so that "Page " and its separately
        // drawn number can be matched together.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), written, QStringLiteral("-")});
        for (const QString& expected :
             {QStringLiteral("Meter Station Test Report"), QStringLiteral("Device Information"),
              QStringLiteral("Calibration Date:"), QStringLiteral("Capabilities:"),
              QStringLiteral("As Found As Left Table (Registration)"), QStringLiteral("FL Meter Accuracy Test 1-1"),
              QStringLiteral("LL Meter Demand Test 2-1"), QStringLiteral("Test Error: Meter did not pulse"),
              QStringLiteral("Site Measurements"), QStringLiteral("Power"),
              QStringLiteral("Nth Harmonic As Percentage of Fundamental (Linear)")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        // The word boundary stops "Page 1" from being satisfied by a page with two digits such as
        // "Page 10".
        for (int page = 1; page <= count; ++page)
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Page %1\\b").arg(page))),
                     qPrintable(QString::number(page)));
    }
};

// QApplication is passed because fonts and font metrics need a running GUI application object. The
// .moc file is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
KELM_TEST_MAIN_IMPL(QApplication, TestQuibexReport)
#include "tst_quibexreport.moc"
