/*
 * Checks the Fennick and Ombrel3 transformer reports by two routes. Where layout matters, a
 * creator paints on a RecordingPaintDevice and the test reads back texts and shapes with their
 * page and position. Where the file matters, the creator writes a PDF into a shared temporary
 * directory and poppler's command-line tools read it. The builders at the top supply CT and VT
 * results whose factors give ratio errors that are easy to work out by hand. Creators that write a
 * file are destroyed before that file is read.
 */
#include "reports/FennickReportCreator.h"
#include "reports/Ombrel3ReportCreator.h"
#include "reports/ReportFonts.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/paint/RecordingPaintDevice.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

#include <limits>

namespace {

// The default factor 1.0012 is a ratio error of (1.0012 - 1) * 100 = 0.12 %, or 100.12 as
// registration; the expected texts "0.1200" and "100.1200" depend on it. A key of 0 makes a result
// that the Ombrel3 report logs instead of drawing.
CtTestResult ctTest(TestSetup::TestType type, double rcf = 1.0012, qint64 key = 5)
{
    CtTestResult r;
    r.recordKey = key;
    r.testType = type;
    CtBurdenAndRatioMeasurement m;
    m.secCurrent = 5;
    m.rcf = rcf;
    m.deltaPhase = -0.25;
    m.computedAccClass = 0.1;
    r.burdenAndRatioMeasurements << m;
    return r;
}

VtTestResult vtTest(double rcf)
{
    VtTestResult r;
    r.recordKey = 9;
    r.testType = TestSetup::VtRatioAndBurden;
    VtBurdenAndRatioMeasurement m;
    m.secVoltage = 120;
    m.rcf = rcf;
    m.computedAccClass = 0.1;
    r.burdenAndRatioMeasurements << m;
    return r;
}

// Writes into the first ratio, so a default Ct must already hold one; first() on an empty
// container is not allowed. The 200 and 5 set here come back as the text "200 : 5" on page 1.
Ct sampleCt()
{
    Ct ct;
    ct.ctSerial = QStringLiteral("CT-1");
    ct.ctRatios.first().priNoml = 200;
    ct.ctRatios.first().secNoml = 5;
    ct.ctRatios.first().accClass = QStringLiteral("0.3");
    return ct;
}

Vt sampleVt(const QString& accClass = QStringLiteral("0.3"))
{
    Vt vt;
    vt.vtSerial = QStringLiteral("VT-1");
    vt.vtRatios.first().priNoml = 14400;
    vt.vtRatios.first().secNoml = 120;
    vt.vtRatios.first().accClass = accClass;
    return vt;
}

VtSequenceResult vtResult(const QVector<VtTestResult>& tests)
{
    VtSequenceResult s;
    s.vtPriNoml = 14400;
    s.vtSecNoml = 120;
    s.results = tests;
    return s;
}

// Selects by shape alone and does not look at the colour. Callers use the count as the number of
// plotted points, so another ellipse anywhere in a report would upset them.
QVector<PaintRecord> redEllipses(const RecordingPaintDevice& device)
{
    return device.ofKind(PaintRecord::Ellipse);
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Also false when the program cannot be started, for instance because poppler is not
    // installed. The empty string then fails the caller's contains() check. The exit code and
    // standard error are not looked at.
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}

class TestTransformerReport : public QObject
{
    Q_OBJECT

private:
    // Shared by the tests and deleted with the object, so each test needs file names of its own
    // and no PDF outlives the run.
    QTemporaryDir dir;

private slots:
    // A failure here makes Qt Test skip the remaining test functions, which could not write their
    // files.
    void initTestCase() { QVERIFY(dir.isValid()); }

    // The sequence in the test has key 77 and the result has points at burdens 0.5, 1.0 and 1.0
    // again. Row one expects 1.002, the first of the two at 1.0, and not 1.003. In row three the
    // burden matches but the owner 78 does not, so nothing may be found.
    void measurementAtBurden_data()
    {
        QTest::addColumn<qint64>("owner");
        QTest::addColumn<double>("burden");
        QTest::addColumn<double>("rcf"); // 0: the default measurement
        QTest::newRow("first point at that burden") << qint64(77) << 1.0 << 1.002;
        QTest::newRow("no point at that burden") << qint64(77) << 2.0 << 0.0;
        QTest::newRow("result of another sequence") << qint64(78) << 1.0 << 0.0;
    }

    void measurementAtBurden()
    {
        QFETCH(qint64, owner);
        QFETCH(double, burden);
        QFETCH(double, rcf);
        CtSequenceResult s;
        s.recordKey = 77;
        CtTestResult r;
        r.ctSequenceResultKey = owner;
        for (const auto& point : {qMakePair(0.5, 1.001), qMakePair(1.0, 1.002), qMakePair(1.0, 1.003)}) {
            CtBurdenAndRatioMeasurement m;
            m.targetBurden = point.first;
            m.rcf = point.second;
            r.burdenAndRatioMeasurements << m;
        }
        RecordingPaintDevice device;
        FennickReportCreator fennick(ReportOptions(), s, sampleCt(), &device);
        Ombrel3ReportCreator ombrel3(ReportOptions(), s, sampleCt(), &device);
        // Both creators must give the same answer for the same result.
        for (const CtBurdenAndRatioMeasurement& m :
             {fennick.measurementAtBurden(r, burden), ombrel3.measurementAtBurden(r, burden)}) {
            QCOMPARE(m.rcf, rcf);
            // A factor of 0 alone would not show that the other fields are at their defaults too.
            if (rcf == 0.0)
                QVERIFY(m == CtBurdenAndRatioMeasurement());
        }
    }

    void outputFileName()
    {
        RecordingPaintDevice device;
        FennickReportCreator onDevice(ReportOptions(), CtSequenceResult(), sampleCt(), &device);
        // Painting on a supplied device involves no file, so the name stays empty.
        QCOMPARE(onDevice.outputFileName(), QString());

        ReportOptions options;
        // Nothing in the test makes the directory "named", so the creator has to. The blank in the
        // file name must survive as well.
        options.outputPath = dir.filePath(QStringLiteral("named/vt report.pdf"));
        {
            Ombrel3ReportCreator creator(options, vtResult({vtTest(1.001)}), sampleVt());
            QCOMPARE(creator.outputFileName(), options.outputPath);
            creator.printReport();
            QVERIFY(creator.ok());
        }
        QVERIFY(QFileInfo(options.outputPath).size() > 0);
    }

    void fennickBlocks_data()
    {
        QTest::addColumn<bool>("registration");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        QTest::newRow("registration") << true << "Ratio Error (REG)" << "100.1200";
        QTest::newRow("percent") << false << "Ratio Error (%)" << "0.1200";
    }

    void fennickBlocks()
    {
        QFETCH(bool, registration);
        QFETCH(QString, title);
        QFETCH(QString, value);
        CtSequenceResult s;
        // Four tests go in, but just two Measurements blocks are expected, which is why the title,
        // value and phase counts below are 2.
        s.results << ctTest(TestSetup::CtRatio) << ctTest(TestSetup::CtRatioAndBurden)
                  << ctTest(TestSetup::CtDemagnetization) << ctTest(TestSetup::Ombrel3RatioAndBurden);
        ReportOptions options;
        options.useRegistration = registration;
        RecordingPaintDevice device;
        FennickReportCreator creator(options, s, sampleCt(), &device);
        creator.printReport();
        QVERIFY(creator.ok());

        const auto headings = device.findTexts("Measurements");
        QCOMPARE(headings.size(), 2);
        // Page 1 holds the report header and the ratings, so the first block starts on page 2.
        QCOMPARE(headings[0].page, 2);
        QCOMPARE(headings[0].point.y(), 440.0);
        QVERIFY(device.texts(1).contains("CT Test Report"));
        QVERIFY(!device.texts(2).contains("CT Test Report"));
        QVERIFY(device.texts(1).contains("200 : 5"));
        QCOMPARE(device.findTexts(title).size(), 2);
        QCOMPARE(device.findTexts(value).size(), 2);
        QCOMPARE(device.findTexts("-0.2500").size(), 2);
        QVERIFY(device.texts(2).contains(QStringLiteral("Phase Error (\u00B0)")));
        // The Fennick layout has no such index line; pdfReadByPoppler expects it in the Ombrel3
        // one.
        QVERIFY(!device.texts(2).contains("Test Index: 1-1"));
        // The phase error of -0.25 puts the point left of the vertical axis.
        const int cx = 2180 / 2 + (2180 / 2 - 740) / 2 + 370;
        // The axis cx is 1090 + 175 + 370 = 1635: a chart 740 wide, centred in the right half of a
        // 2180 wide page area.
        QCOMPARE(redEllipses(device).size(), 2);
        QVERIFY(redEllipses(device)[0].rect.center().x() < cx);
        // Every page carries its footer.
        for (int page = 1; page <= device.pageCount(); ++page)
            QCOMPARE(device.texts(page).last(), QStringLiteral("Page "));
        // The built-in logo on every page at the top right; no user logo.
        const auto images = device.ofKind(PaintRecord::Image);
        QCOMPARE(images.size(), 2);
        QCOMPARE(int(images[0].rect.right()), 2180);
        QCOMPARE(int(images[0].rect.width()), 584);
    }

    // Covers which heading each test type gets and what happens to a result without a key. The
    // plain ratio test gives "Ratio", the two burden types give "Ratio with Burden", and the
    // demagnetization test adds neither.
    void ombrel3Blocks()
    {
        CtSequenceResult s;
        CtTestResult third = ctTest(TestSetup::Ombrel3RatioAndBurden);
        // Counted from zero, so iteration 2 is printed as the 3 in "Test Index: 1-3".
        third.testIteration = 2;
        third.testError = QStringLiteral("Overload");
        s.results << ctTest(TestSetup::CtRatio) << ctTest(TestSetup::CtRatioAndBurden)
                  << ctTest(TestSetup::CtDemagnetization) << third << ctTest(TestSetup::CtRatio, 1, 0);
        RecordingPaintDevice device;
        // Must exist before printReport(), or the messages checked below would be missed.
        LogCapture log;
        Ombrel3ReportCreator creator(ReportOptions(), s, sampleCt(), &device);
        creator.printReport();
        // One hit beside two for "Ratio with Burden" means that whole texts are matched, not parts
        // of them. It also shows that the second CtRatio test, with key 0, was not drawn.
        QCOMPARE(device.findTexts("Ratio").size(), 1);
        QCOMPARE(device.findTexts("Ratio with Burden").size(), 2);
        QCOMPARE(device.findTexts("Test Index: 1-3").size(), 1);
        QCOMPARE(device.findTexts("CT #1 Test Error: Overload").size(), 1);
        QVERIFY(log.contains("void Ombrel3ReportCreator::ctDrawRatioWithBurdenData(const CtTestResult&)"));
        QVERIFY(log.contains("No results supplied."));

        // A VT report takes the Ombrel3 test too.
        VtTestResult vt = vtTest(1.001);
        vt.testType = TestSetup::Ombrel3RatioAndBurden;
        RecordingPaintDevice vtDevice;
        Ombrel3ReportCreator vtCreator(ReportOptions(), vtResult({vt}), sampleVt(), &vtDevice);
        vtCreator.printReport();
        QCOMPARE(vtDevice.findTexts("Ratio with Burden").size(), 1);
        QVERIFY(vtDevice.texts(1).contains("VT Test Report"));
    }

    void ombrel3PageBreak_data()
    {
        QTest::addColumn<int>("over");
        QTest::addColumn<int>("page");
        QTest::newRow("sum 2988") << 0 << 2;
        QTest::newRow("one more") << 1 << 3;
    }

    // Pins the page break to the exact unit. The block's height is added up from its chart, three
    // text lines and spacing, and y is set so that the block ends at PageLimit plus "over". Ending
    // right on the limit keeps it on page 2; one unit more moves it to page 3.
    void ombrel3PageBreak()
    {
        QFETCH(int, over);
        QFETCH(int, page);
        RecordingPaintDevice device;
        CtSequenceResult s;
        Ombrel3ReportCreator creator(ReportOptions(), s, sampleCt(), &device);
        ReportFrame& frame = creator.frame();
        frame.drawHeader();
        // Leaves the frame on page 2, the page expected when the block fits.
        frame.startNewPage();
        // Line heights come from the frame, so the sum follows the real font metrics. It must list
        // the same parts as the block that is drawn, or the edge tested here shifts.
        const int sum = 740 + int(frame.lineHeight(ReportFonts::calibriUnderlined(14)))
            + int(frame.lineHeight(ReportFonts::calibriBold(12))) + int(frame.lineHeight(ReportFonts::calibri(12)))
            + 48;
        frame.y = ReportFrame::PageLimit - sum + over;
        // Called directly, as printReport() would choose its own y.
        creator.ctDrawRatioWithBurdenData(ctTest(TestSetup::CtRatio));
        QCOMPARE(device.findText("Ratio").page, page);
    }

    void vtPointOnClassEdge()
    {
        // 0.3 % ratio error on a class-0.3 VT lies on the solid parallelogram's top edge.
        RecordingPaintDevice device;
        FennickReportCreator creator(ReportOptions(), vtResult({vtTest(1.003)}), sampleVt(), &device);
        creator.printReport();
        const auto points = redEllipses(device);
        QCOMPARE(points.size(), 1);
        // The point's y lies 8 below the top of its ellipse.
        const int py = int(points[0].rect.top()) + 8;
        // Looks for the topmost horizontal solid line in the limit colour. Since y grows
        // downwards, that is the smallest y; -1 means none found yet, and no match leaves it there
        // so that the comparison fails.
        int solidTop = -1;
        for (const PaintRecord& r : device.ofKind(PaintRecord::Line))
            if (r.pen.style() == Qt::SolidLine && r.pen.color() == QColor("#E10027") && r.line.dy() == 0
                && (solidTop < 0 || r.line.y1() < solidTop))
                solidTop = int(r.line.y1());
        QCOMPARE(py, solidTop);
        // (1 - 0.997) * 100 is 0.3 except for binary rounding, which QCOMPARE tolerates on
        // doubles.
        QCOMPARE(TransformerReport::vtLimitPercent(0.997), 0.3);
    }

    // Each row takes away one thing a point needs: a known accuracy class, a finite factor or the
    // measurement itself. The factor 1.0 in the last row is never plotted because the measurements
    // are cleared.
    void degenerateCharts_data()
    {
        QTest::addColumn<QString>("accClass");
        QTest::addColumn<double>("rcf");
        QTest::addColumn<bool>("measurements");
        QTest::addColumn<int>("points");
        QTest::newRow("unknown class") << "Z9" << 1.001 << true << 0;
        QTest::newRow("NaN rcf") << "0.3" << std::numeric_limits<double>::quiet_NaN() << true << 0;
        QTest::newRow("no measurements") << "0.3" << 1.0 << false << 0;
    }

    // Input that cannot be plotted must not stop the report. It still succeeds with two pages,
    // logs a message and prints the multiplier, but shows no point. The same data is printed
    // twice, first as a PDF for the page count and then on the recorder for the shapes.
    void degenerateCharts()
    {
        QFETCH(QString, accClass);
        QFETCH(double, rcf);
        QFETCH(bool, measurements);
        QFETCH(int, points);
        VtTestResult r = vtTest(rcf);
        if (!measurements)
            r.burdenAndRatioMeasurements.clear();
        ReportOptions options;
        // The row name keeps the files apart. Its blanks do no harm, since QProcess passes the
        // path as one argument without a shell.
        options.outputPath = QDir(dir.path()).filePath(QStringLiteral("degenerate-%1.pdf").arg(QTest::currentDataTag()));
        LogCapture log;
        {
            FennickReportCreator creator(options, vtResult({r}), sampleVt(accClass), nullptr);
            creator.printReport();
            QVERIFY(creator.ok());
        }
        // Read before the second print, so the message must come from the PDF run.
        QVERIFY(!log.messages().filter("TransformerReport").isEmpty());
        QVERIFY(run("pdfinfo", {options.outputPath}).contains(QRegularExpression("Pages:\\s+2\\n")));
        RecordingPaintDevice device;
        FennickReportCreator creator(ReportOptions(), vtResult({r}), sampleVt(accClass), &device);
        creator.printReport();
        QCOMPARE(redEllipses(device).size(), points);
        QCOMPARE(device.findTexts("Multiplier: 1x").size(), 1);
    }

    void tableColours()
    {
        RecordingPaintDevice device;
        FennickReportCreator creator(ReportOptions(), CtSequenceResult(), sampleCt(), &device);
        auto table = ReportFrame::createTable({"Phase A", "Phase B"});
        // The row has to exist first, because setItem() ignores cells outside the table. The table
        // then owns its items.
        table->insertRow(0);
        table->setItem(0, 0, ReportFrame::createTableItem("A", Qt::white, ReportFonts::calibri(9)));
        table->setItem(0, 1, ReportFrame::createTableItem("B", Qt::white, ReportFonts::calibri(9)));
        creator.frame().drawTable(table.get(), 0, 0);
        const auto rects = device.ofKind(PaintRecord::Rect);
        // Two header cells, then two body cells, each from left to right. Both items are created
        // with Qt::white, yet the first column is expected in grey and the second without a fill.
        QCOMPARE(rects.size(), 4);
        QCOMPARE(rects[0].brush.color(), QColor("#E10027"));
        QCOMPARE(rects[1].brush.color(), QColor("#E10027"));
        QCOMPARE(rects[2].brush.color(), QColor("#CFCFCF"));
        QCOMPARE(rects[3].brush.style(), Qt::NoBrush);
    }

    void pdfReadByPoppler()
    {
        CtSequenceResult s;
        s.deviceModel = QStringLiteral("FNK-100");
        s.results << ctTest(TestSetup::CtRatio);
        ReportOptions options;
        options.outputPath = QDir(dir.path()).filePath(QStringLiteral("ct/fennick.pdf"));
        {
            FennickReportCreator creator(options, s, sampleCt(), nullptr);
            creator.printReport();
            QVERIFY2(creator.ok(), qPrintable(creator.errorString()));
        }
        QVERIFY(run("pdfinfo", {options.outputPath}).contains(QRegularExpression("Pages:\\s+2\\n")));
        // The options -f and -l limit the text to one page, and the final "-" sends it to standard
        // output, which is all that run() returns.
        const QString page1 = run("pdftotext", {"-layout", "-f", "1", "-l", "1", options.outputPath, "-"});
        QVERIFY2(page1.contains("CT Test Report"), qPrintable(page1));
        QVERIFY(page1.contains("FNK-100"));
        const QString page2 = run("pdftotext", {"-layout", "-f", "2", "-l", "2", options.outputPath, "-"});
        QVERIFY2(page2.contains("Measurements"), qPrintable(page2));
        // useRegistration is left at its default here, so the default is registration and not
        // percent.
        QVERIFY(page2.contains("100.1200"));
        QVERIFY(page2.contains(QRegularExpression("Page\\s+2")));
        // The fonts requested through the calibri functions must end up in the file as Carlito,
        // the metric-compatible substitute.
        QVERIFY(run("pdffonts", {options.outputPath}).contains("Carlito"));

        options.outputPath = QDir(dir.path()).filePath(QStringLiteral("vt/ombrel3.pdf"));
        {
            Ombrel3ReportCreator creator(options, vtResult({vtTest(1.002)}), sampleVt(), nullptr);
            creator.printReport();
            QVERIFY(creator.ok());
        }
        const QString text = run("pdftotext", {"-layout", options.outputPath, "-"});
        QVERIFY2(text.contains("VT Test Report"), qPrintable(text));
        QVERIFY(text.contains("Test Index: 1-1"));
        // From the factor 1.002: 1.002 * 100 = 100.2.
        QVERIFY(text.contains("100.2000"));
    }

    void unopenableFileIsReported()
    {
        // A regular file used as a directory makes the path impossible to open. Unlike removed
        // write permission, this also holds when the tests run as root.
        const QString blocker = QDir(dir.path()).filePath(QStringLiteral("blocker.txt"));
        {
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        ReportOptions options;
        options.outputPath = QDir(blocker).filePath(QStringLiteral("ct.pdf"));
        CtSequenceResult s;
        s.results << ctTest(TestSetup::CtRatio);
        Ombrel3ReportCreator creator(options, s, sampleCt(), nullptr);
        creator.printReport();
        QVERIFY(!creator.ok());
        // The message has to name the path, so that a user can tell which file failed.
        QVERIFY(creator.errorString().contains(options.outputPath));
    }
};

// A full QApplication is needed because tableColours builds a QTableWidget.
KELM_TEST_MAIN_IMPL(QApplication, TestTransformerReport)

#include "tst_transformerreport.moc"
