/*
 * Checks the Dallix report by drawing it on a recording device and reading back the texts and
 * rectangles of each page, and by writing a real PDF that the Poppler tools read. The sample
 * functions supply a charger with three ports and a result with passed, failed, invalid and
 * left-out tests. A creator takes both, printReport draws, and the pages are examined afterwards.
 * Table filling and duration texts are also checked on their own, without printing.
 */
#include "reports/DallixReportCreator.h"
#include "reports/ReportFonts.h"
#include "reports/ReportTablePainter.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/paint/RecordingPaintDevice.h"

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

#include <limits>
#include <memory>

namespace {

// Gives a passed test with a tolerance of 2 %; callers change what should make it fail or become
// invalid. The key matters, since a result with key 0 gets no row.
EvseTestResult test(TestSetup::TestType type, const QString& name, qint64 key = 1)
{
    EvseTestResult t;
    t.recordKey = key;
    t.testType = type;
    t.simTestName = name;
    t.passed = true;
    t.tolerance = 2.0;
    return t;
}

EvseCharger sampleCharger()
{
    EvseCharger c;
    c.chargerSerial = QStringLiteral("CH-9");
    c.chargerModel = QStringLiteral("Volt 50");
    c.chargerGfciRating = 20.0;
    c.customerName = QStringLiteral("Acme");
    c.site.siteName = QStringLiteral("Depot");
    // A lone space must count as a missing address, so that the city is printed without anything
    // in front of it.
    c.site.siteAddress = QStringLiteral(" ");
    c.site.siteCity = QStringLiteral("Springfield");
    c.site.siteState = QStringLiteral("IL");
    c.site.siteZipCode = QStringLiteral("62701");
    // Types 0 and 1 print as CCS1 AC and CCS1 DC, and 99 is outside the known types and prints as
    // Unknown. The indexes count from 0, but the page shows Port #1 to Port #3.
    c.ports << EvsePort(0, QStringLiteral("Left"), EvsePortType(0)) << EvsePort(1, QStringLiteral("Right"), EvsePortType(1))
            << EvsePort(2, QStringLiteral("Rear"), EvsePortType(99));
    return c;
}

EvseSequenceResult sampleResult(int loadTests = 1)
{
    EvseSequenceResult r;
    r.recordKey = 7;
    // The result names its port only by this text. It matches the second port of sampleCharger,
    // whose type gives the CCS1 DC in the heading of page 2.
    r.evsePortName = QStringLiteral("Right");
    r.sequenceName = QStringLiteral("Routine");
    r.insertedBy = QStringLiteral("Pat");
    r.deviceModel = QStringLiteral("Dallix-2");
    // The table gets loadTests + 2 rows: these, the failed GFCI test and the invalid DIODE test.
    for (int i = 0; i < loadTests; ++i) {
        EvseTestResult load = test(TestSetup::EvseSimulation, QStringLiteral("FL"));
        load.testIndex = i;
        load.seconds = 3725.9;
        load.measuredEnergy = 1234.5;
        load.energyErr = -0.456;
        load.computedSalesAmount = 0.12345;
        r.results << load;
    }
    EvseTestResult gfci = test(TestSetup::EvseGfci, QString());
    gfci.testIndex = 2;
    gfci.passed = false;
    r.results << gfci;
    r.results << test(TestSetup::EvsePub14, QString(), 0); // no row
    EvseTestResult invalid = test(TestSetup::EvseDiode, QString());
    // Row labels start with the index plus one, so 3 is shown as 4-1.
    invalid.testIndex = 3;
    // An error text outranks the passed flag that test() has set: the row counts as invalid, and
    // the text is listed under the test errors.
    invalid.testError = QStringLiteral("No pilot");
    r.results << invalid;
    return r;
}

// Returns an empty string when the program can't be started or takes longer than 60 seconds. The
// exit code isn't examined, so callers notice a failing tool by the text they miss.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}

class TestDallixReport : public QObject
{
    Q_OBJECT

private:
    // The folder is deleted with its contents when the test object goes. Tests that use it pick
    // different names inside it, so they can run in any order.
    QTemporaryDir dir;

private slots:
    // Qt Test runs this first and leaves out the other tests if it fails, so they can use the
    // folder without checking it.
    void initTestCase() { QVERIFY(dir.isValid()); }

    void rows_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("row");
        // All rows get the same measured values; the type decides what is shown. The energy 1234.5
        // is divided by 1000 to give 1.2345, -0.456 is rounded to -0.46 and 0.12345 to 0.123.
        // Fields that were not set print as zeros.
        QTest::newRow("load") << int(TestSetup::EvseSimulation)
                              << QStringList{"1-1", "FL", "01:02:05", "PASS", "1.2345", "0.0000", "-0.46", "0.123",
                                             "0.000", "2%"};
        // Time, energy and amounts become dashes for this type although the test sets them, and
        // the name comes from the type instead of the "FL" that the load row shows.
        QTest::newRow("GFCI dashes") << int(TestSetup::EvseGfci)
                                     << QStringList{"1-1", "GFCI", "-", "PASS", "-", "-", "-", "-", "-", "2%"};
        QTest::newRow("DIODE dashes") << int(TestSetup::EvseDiode)
                                      << QStringList{"1-1", "DIODE", "-", "PASS", "-", "-", "-", "-", "-", "2%"};
        QTest::newRow("PUB14 values")
            << int(TestSetup::EvsePub14)
            << QStringList{"1-1", "PUB14", "01:02:05", "PASS", "1.2345", "0.0000", "-0.46", "0.123", "0.000", "2%"};
        QTest::newRow("MITM values")
            << int(TestSetup::EvseManInTheMiddle)
            << QStringList{"1-1", "MITM", "01:02:05", "PASS", "1.2345", "0.0000", "-0.46", "0.123", "0.000", "2%"};
    }

    void rows()
    {
        QFETCH(int, type);
        QFETCH(QStringList, row);
        EvseSequenceResult r;
        EvseTestResult t = test(TestSetup::TestType(type), QStringLiteral("FL"));
        t.seconds = 3725.9;
        t.measuredEnergy = 1234.5;
        t.energyErr = -0.456;
        t.computedSalesAmount = 0.12345;
        r.results << t;
        RecordingPaintDevice device;
        // With a device given, no output path is needed. Passing nullptr instead makes the creator
        // write to options.outputPath.
        DallixReportCreator creator(ReportOptions(), EvseCharger(), r, &device);
        auto table = ReportFrame::createTable(DallixReportCreator::resultTableHeaders());
        creator.fillResultTable(table.get(), r);
        QCOMPARE(table->rowCount(), 1);
        QStringList texts;
        // item() returns null for a cell that was never filled, so this loop relies on each column
        // having an item, dashes included.
        for (int c = 0; c < table->columnCount(); ++c)
            texts << table->item(0, c)->text();
        QCOMPARE(texts, row);
    }

    void durations_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // 3725.9 s is 3600 + 120 + 5.9; the fraction is cut off, not rounded up to 6.
        QTest::newRow("3725.9") << 3725.9 << "01:02:05";
        // 90000 - 86400 leaves 3600 s, so a whole day disappears from the text.
        QTest::newRow("wraps after a day") << 90000.0 << "01:00:00";
        QTest::newRow("zero") << 0.0 << "00:00:00";
        // Converting NaN, infinity or 1e300 to an integer is undefined in C++, so such values must
        // be caught before the conversion and shown as a dash.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "-";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "-";
        QTest::newRow("huge") << 1e300 << "-";
    }

    void durations()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        LogCapture log;
        QCOMPARE(DallixReportCreator::durationText(seconds), text);
    }

    void reportPages()
    {
        RecordingPaintDevice device;
        DallixReportCreator creator(ReportOptions(), sampleCharger(), sampleResult(), &device);
        creator.printReport();
        QVERIFY(creator.ok());
        QCOMPARE(device.pageCount(), 2);
        // texts() counts pages from 1. contains() on the list matches a whole drawn text, not a
        // part, so "20" below can't be satisfied by a longer number, and leading blanks as in "
        // Pat" have to be exact.
        const QStringList page1 = device.texts(1);
        QVERIFY(page1.contains("EV Charging Station Test Report"));
        for (const char* port : {"Port #1:", "Port #2:", "Port #3:"})
            QVERIFY(page1.contains(port));
        QVERIFY(page1.contains("Springfield"));   // blank address: the city alone
        QVERIFY(page1.contains("IL, 62701"));
        QVERIFY(page1.contains("20"));            // GFCI rating 20.0
        QVERIFY(page1.contains("CCS1 AC"));
        QVERIFY(page1.contains("Unknown"));
        const QStringList page2 = device.texts(2);
        QVERIFY(!page2.contains("EV Charging Station Test Report"));
        QVERIFY(page2.contains("EvseSimulation TEST"));
        QVERIFY(page2.contains("Routine : CCS1 DC"));
        QVERIFY(page2.contains("PORT: Right"));
        QVERIFY(page2.contains(" Pat"));
        QVERIFY(page2.contains("Test Errors:"));
        QVERIFY(page2.contains("4-1 DIODE : No pilot"));
        QVERIFY(page2.contains(" Acknowledged by"));
        // The footer is the last thing drawn on a page, with the number before the word.
        QCOMPARE(page1.mid(page1.size() - 2), (QStringList{"1", "Page "}));
        QCOMPARE(page2.mid(page2.size() - 2), (QStringList{"2", "Page "}));

        // Result fills: FAIL red, INVALID yellow; three rows (key 0 left out).
        int pass = 0, fail = 0, invalid = 0;
        // Each comparison adds 0 or 1. The brush style is tested too because a brush can carry a
        // colour and still fill nothing.
        for (const PaintRecord& r : device.ofKind(PaintRecord::Rect, 2)) {
            pass += r.brush.color() == QColor("#1CEE11") && r.brush.style() == Qt::SolidPattern;
            fail += r.brush.color() == QColor("#E10027") && r.brush.style() == Qt::SolidPattern;
            invalid += r.brush.color() == QColor("#FFDC00") && r.brush.style() == Qt::SolidPattern;
        }
        QCOMPARE(pass, 1);
        QCOMPARE(fail, 1);
        QCOMPARE(invalid, 1);

        // Signature boxes stand one box height above the bottom.
        const double b = QFontMetricsF(ReportFonts::calibri(10), &device).height() + 80;
        // The box is found by drawing order, third from the end of page 2, so a rectangle added
        // after it would shift this index. Its top is 3208 - 2b: one b for the box itself and one
        // for the space below it. The width is (2180 - 400) / 2 = 890.
        const PaintRecord sign = device.ofKind(PaintRecord::Rect, 2).at(device.ofKind(PaintRecord::Rect, 2).size() - 3);
        QCOMPARE(sign.rect.top(), 3208 - 2 * b);
        QCOMPARE(int(sign.rect.width()), (2180 - 400) / 2);
    }

    void emptyResultStillHasSecondPage()
    {
        RecordingPaintDevice device;
        EvseSequenceResult r;
        DallixReportCreator creator(ReportOptions(), EvseCharger(), r, &device);
        creator.printReport();
        QCOMPARE(device.pageCount(), 2);
        // Without tests the heading is still drawn with nothing after it, while the error block is
        // left out altogether.
        QVERIFY(device.texts(2).contains("Test Types: "));
        QVERIFY(!device.texts(2).contains("Test Errors:"));
    }

    void longTableIsSplitAcrossPages()
    {
        RecordingPaintDevice device;
        const EvseSequenceResult r = sampleResult(90);
        DallixReportCreator creator(ReportOptions(), sampleCharger(), r, &device);
        creator.printReport();
        // The charger fills page 1, so the 92 rows have to lead to page 4 at least.
        QVERIFY(device.pageCount() >= 4);
        const int titleH = ReportTablePainter::resultTitleHeight(&device);
        int rows = 0;
        for (int page = 2; page <= device.pageCount(); ++page) {
            bool seen = false;
            for (const PaintRecord& rect : device.ofKind(PaintRecord::Rect, page)) {
                // A rectangle must end at the page limit, with half a unit of slack, unless it
                // starts in the bottom band.
                QVERIFY(rect.rect.bottom() <= ReportFrame::PageLimit + 0.5
                        || rect.rect.top() > 3208 - 3 * titleH); // signature boxes
                seen = true;
            }
            QVERIFY2(seen, "a page without content");
            // Each row has one text such as 12-1. The pattern is anchored at both ends, so "4-1
            // DIODE : No pilot" from the error list isn't counted as a row.
            rows += device.texts(page).filter(QRegularExpression("^\\d+-1$")).size();
        }
        QCOMPARE(rows, 92); // 90 load tests, GFCI and DIODE
        // The title row is repeated on every page of the table.
        QVERIFY(device.findTexts("TEST\nINDEX").size() + device.findTexts("TEST").size() >= 2);
    }

    void temporariesAreCopied()
    {
        RecordingPaintDevice device;
        std::unique_ptr<DallixReportCreator> creator;
        {
            // The charger and the result are temporaries that are destroyed at the end of this
            // statement. The creator has to keep copies, or printReport below would read dead
            // objects.
            creator = std::make_unique<DallixReportCreator>(ReportOptions(), sampleCharger(), sampleResult(), &device);
        }
        creator->printReport();
        QVERIFY(device.texts(2).contains("PORT: Right"));
    }

    void pdfReadByPoppler()
    {
        ReportOptions options;
        // The folder evse doesn't exist yet, so the creator has to make it before writing.
        options.outputPath = QDir(dir.path()).filePath(QStringLiteral("evse/report.pdf"));
        {
            // The block destroys the creator first, so that the other programs don't read a file
            // it may still hold open.
            DallixReportCreator creator(options, sampleCharger(), sampleResult(), nullptr);
            creator.printReport();
            QVERIFY2(creator.ok(), qPrintable(creator.errorString()));
        }
        const QString info = run("pdfinfo", {options.outputPath});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(info));
        // -f and -l limit the output to one page, and the final dash sends the text to standard
        // output, where run() collects it.
        const QString page1 = run("pdftotext", {"-layout", "-f", "1", "-l", "1", options.outputPath, "-"});
        QVERIFY2(page1.contains("EV Charging Station Test Report"), qPrintable(page1));
        QVERIFY(page1.contains("DALLIX DEVICE INFO:"));
        QVERIFY(page1.contains(QRegularExpression("Page\\s+1")));
        const QString page2 = run("pdftotext", {"-layout", "-f", "2", "-l", "2", options.outputPath, "-"});
        QVERIFY2(page2.contains("01:02:05"), qPrintable(page2));
        QVERIFY(page2.contains("1.2345"));
        QVERIFY(page2.contains("GFCI"));
        QVERIFY(page2.contains(QRegularExpression("Page\\s+2")));
        // pdffonts lists the fonts a PDF uses, so this shows that the report's font was found and
        // not replaced by another.
        QVERIFY(run("pdffonts", {options.outputPath}).contains("Carlito"));
    }

    void unwritableFolder()
    {
        // A folder that cannot be made: its parent is a plain file.
        const QString blocker = QDir(dir.path()).filePath(QStringLiteral("blocker.txt"));
        {
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Withdrawn write permission would not stop a run as root, but no account can make a
        // folder below a plain file.
        const QString folder = QDir(blocker).filePath(QStringLiteral("sub"));
        ReportOptions options;
        options.outputPath = QDir(folder).filePath(QStringLiteral("r.pdf"));
        DallixReportCreator creator(options, sampleCharger(), sampleResult(), nullptr);
        // The call has to come back normally; the failure shows only in ok() afterwards.
        creator.printReport();
        QVERIFY(!creator.ok());
    }
};

// The tables are widgets, and widgets can't be created without a QApplication.
KELM_TEST_MAIN_IMPL(QApplication, TestDallixReport)

#include "tst_dallixreport.moc"
