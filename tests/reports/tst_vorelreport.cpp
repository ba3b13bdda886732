/*
 * Checks meter test reports at three depths: single test blocks painted through a ReportFrame, the
 * As Found As Left selection on plain data, and whole reports from VorelReportCreator. The paint
 * checks hand over a RecordingPaintDevice and then search its records for texts, cells and page
 * numbers. The PDF checks pass a null device instead, so the creator writes to outputPath and
 * command line tools read the result back. Data-driven slots take their rows from the slot of the
 * same name ending in _data. Slots share only the temporary folder and the sample builder, so none
 * relies on what another has painted.
 */
#include "reports/AsFoundAsLeftTable.h"
#include "reports/MeterTestBlocks.h"
#include "reports/ReportFonts.h"
#include "reports/ReportFrame.h"
#include "reports/VorelReportCreator.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/paint/RecordingPaintDevice.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Both table switches follow the one flag, so a test cannot mix the two styles. Pass the same
// value to MeterTestBlocks, as the callers below do.
ReportFrame::Policy framePolicy(bool trennic)
{
    ReportFrame::Policy p;
    p.tableStyle.alwaysShowHeaderRow = trennic;
    p.tableStyle.invalidWhenContained = trennic;
    return p;
}

// The load code goes into both wfgTargetName and tag, so a check holds whichever of the two is
// read. passed, testIndex and the measured values keep their defaults until the caller sets them.
MeterTestResult testResult(TestSetup::TestType type, const QString& load = QStringLiteral("FL"),
                           double percentError = 0.0, const QString& error = QString())
{
    MeterTestResult r;
    r.testType = type;
    r.wfgTargetName = load;
    r.tag = load;
    r.percentError = percentError;
    r.testError = error;
    return r;
}

// Blocks until the tool ends and returns its standard output alone; the exit code is not looked
// at. A tool that cannot be started, or still runs after 60 seconds, gives an empty string, so the
// caller's contains() check fails instead of the test hanging.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The value painted right of a label in a block table: the text on the
// same baseline that starts right of it.
QString valueAfter(const RecordingPaintDevice& device, const QString& label)
{
    const PaintRecord l = device.findText(label);
    // A failed lookup is recognised by the record's kind. The two marker strings keep a missing
    // label apart from a label without a value when QCOMPARE prints the mismatch.
    if (l.kind != PaintRecord::Text)
        return QStringLiteral("<no label>");
    // Takes the first match in the order of the records, not the nearest one. The heights are
    // compared exactly, so label and value must be painted with the very same y.
    for (const PaintRecord& r : device.ofKind(PaintRecord::Text))
        if (r.point.y() == l.point.y() && r.point.x() > l.point.x())
            return r.text;
    return QStringLiteral("<none>");
}

}

class TestVorelReport : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object and is removed with its contents afterwards, so the PDF
    // slots need no clean-up of their own.
    QTemporaryDir dir;

    // Three accuracy tests and one readings entry, failed overall. The expected page counts and
    // texts in the report slots are derived from these values, so a change here has to be carried
    // over there.
    MeterSequenceResult sampleResult() const
    {
        MeterSequenceResult s;
        s.service = QStringLiteral("4-Wire, Wye");
        s.deviceModel = QStringLiteral("VR-7");
        s.deviceSerial = QStringLiteral("DEV-0042");
        s.sequenceName = QStringLiteral("Routine");
        s.userName = QStringLiteral("Pat");
        // Appears as -0.250% when the report shows errors and as 99.750 when it shows
        // registration, which is 100 plus the error.
        s.averageError = -0.25;
        s.passed = false;
        // The three FL errors are 0.5, -0.2 and 0.1, all different, so the report shows which one
        // was picked: As Found must give the first, As Left the last.
        MeterTestResult a = testResult(TestSetup::MeterAccuracy, "FL", 0.5);
        a.passed = true;
        a.meterMeasured = 12.3456;
        a.measureType = TestSetup::VARh;
        a.metrologyResult.rmsVa = 120;
        a.metrologyResult.rmsVb = 120;
        a.metrologyResult.rmsVc = 120;
        // Together with the untouched phase of Va, the angles 120 and 240 are what the report test
        // expects to read as "Rotation: ABC".
        a.metrologyResult.phaseVb = 120;
        a.metrologyResult.phaseVc = 240;
        s.results << a;
        MeterTestResult b = testResult(TestSetup::MeterAccuracy, "FL", -0.2);
        b.testIndex = 1;
        s.results << b;
        MeterTestResult c = testResult(TestSetup::MeterAccuracy, "FL", 0.1);
        c.testIndex = 2;
        s.results << c;
        // Readings go into a table on page 1 and not into a test block, so this entry adds no
        // page. 1234.4 is expected as 1234 and 1.23456 as 1.235.
        MeterTestResult readings = testResult(TestSetup::MeterReadings, "");
        readings.testIndex = 3;
        readings.kWhrForward = 1234.4;
        readings.kW = 1.23456;
        s.results << readings;
        return s;
    }

private slots:
    // Qt Test calls this before the other slots and skips them if it fails, so no PDF check runs
    // without a usable folder.
    void initTestCase() { QVERIFY(dir.isValid()); }

    void blockRows_data()
    {
        QTest::addColumn<bool>("trennic");
        // The numbers are TestType values, mapped to drawing methods by the switch in blockRows: 0
        // accuracy, 2 time run, 3 timed register, 4 energy delivery, 5 demand.
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("percentError");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("value");

        // The double nearest to 0.015 lies slightly below it, so the rounding method decides the
        // last digit: this style must give 0.02, while the trennic row below must give 0.01 for
        // the same input.
        QTest::newRow("vorel rounds 0.015") << false << 0 << 0.015 << "% Error: " << "0.02";
        QTest::newRow("vorel registration") << false << 0 << 0.015 << "Registration: " << "100.02";
        QTest::newRow("trennic keeps 0.015") << true << 0 << 0.015 << "% Error: " << "0.01";
        QTest::newRow("trennic registration") << true << 0 << 0.015 << "Registration: " << "100.02";
        // Registration is 100 plus the error: 100 - 0.456 = 99.544, shown as 99.54.
        QTest::newRow("negative") << false << 0 << -0.456 << "Registration: " << "99.54";
        QTest::newRow("unit Vars") << false << 0 << 0.0 << "Meter Measured: " << "12.35 Vars";
        // The same 12 pulses are written as a whole number in an accuracy block and with two
        // decimals in a time run block.
        QTest::newRow("accuracy pulses") << false << 0 << 0.0 << "Pulses: " << "12";
        QTest::newRow("time run pulses") << false << 2 << 0.0 << "Pulses: " << "12.00";
        QTest::newRow("tolerance") << false << 0 << 0.0 << "Tolerance: " << "0.5%";
        QTest::newRow("weight") << false << 4 << 0.0 << "Weight: " << "1.0";
        // blockRows sets no interval, so this row pins what an otherwise untouched result shows.
        QTest::newRow("interval") << false << 5 << 0.0 << "Interval: " << "900.0s";
        QTest::newRow("timed register") << false << 3 << 0.0 << "Seconds: " << "7.25";
    }

    void blockRows()
    {
        QFETCH(bool, trennic);
        QFETCH(int, type);
        QFETCH(double, percentError);
        QFETCH(QString, label);
        QFETCH(QString, value);
        // Declared before the frame, which receives its address, so that the device is destroyed
        // last.
        RecordingPaintDevice device;
        ReportFrame frame(ReportOptions(), framePolicy(trennic), &device);
        MeterTestBlocks blocks(frame, getService(QStringLiteral("4-Wire, Wye")), trennic);
        MeterTestResult r = testResult(TestSetup::TestType(type), "FL", percentError);
        r.measureType = TestSetup::VARh;
        r.meterMeasured = 12.3456;
        r.pulses = 12;
        r.seconds = 7.25;
        r.tolerance = 0.5;
        r.weight = 1;
        r.testIndex = 2;
        // There is no default branch: a new row with another type number paints nothing and ends
        // in "<no label>" until a case is added here and, if needed, in blockAdvance.
        switch (type) {
        case 0: blocks.drawAccuracyTests(r); break;
        case 2: blocks.drawTimeRunTests(r); break;
        case 3: blocks.drawTimedRegisterTests(r); break;
        case 4: blocks.drawEnergyDeliveryTests(r); break;
        case 5: blocks.drawDemandTests(r); break;
        }
        QCOMPARE(valueAfter(device, label), value);
        // testIndex counts from zero and the title from one, so index 2 reads "Test 3-1".
        QVERIFY(device.texts().first().endsWith(QStringLiteral(" Test 3-1")));
        // No header row: the first cell starts where the title line ends.
        const PaintRecord firstCell = device.ofKind(PaintRecord::Rect).first();
        // The frame's y was never moved, so the title starts at the top and its line height alone
        // gives the first cell's position. Both sides are cut to whole units, which hides
        // fractions from the font metrics.
        QCOMPARE(int(firstCell.rect.top()), int(frame.lineHeight(ReportFonts::calibriUnderlined(14))));
    }

    void blockAdvance_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("withError");
        QTest::addColumn<int>("extra"); // beyond titleH (+ blockH when no error)
        // Starting at y = 300, a clean accuracy block must end at 300 + titleH + 960 + 160 = 1420
        // + titleH. With an error the 960 for the tables drops out, leaving 460 + titleH.
        QTest::newRow("accuracy") << 0 << false << 160;
        QTest::newRow("accuracy error") << 0 << true << 160;
        QTest::newRow("demand") << 5 << false << 0;
        // With nothing extra, the frame moves on by the title height alone, although the error
        // text is painted too.
        QTest::newRow("demand error") << 5 << true << 0;
        QTest::newRow("energy delivery") << 4 << false << 240;
        QTest::newRow("time run error") << 2 << true << 160;
        QTest::newRow("timed register") << 3 << false << 0;
    }

    void blockAdvance()
    {
        QFETCH(int, type);
        QFETCH(bool, withError);
        QFETCH(int, extra);
        RecordingPaintDevice device;
        ReportFrame frame(ReportOptions(), framePolicy(false), &device);
        MeterTestBlocks blocks(frame, getService(QStringLiteral("4-Wire, Wye")), false);
        MeterTestResult r = testResult(TestSetup::TestType(type), "FL", 0.0, withError ? "Timeout" : "");
        r.passed = true;
        // A start other than zero shows that the block adds to y and does not set it, and leaves
        // enough room that no page break resets it.
        frame.y = 300;
        switch (type) {
        case 0: blocks.drawAccuracyTests(r); break;
        case 2: blocks.drawTimeRunTests(r); break;
        case 3: blocks.drawTimedRegisterTests(r); break;
        case 4: blocks.drawEnergyDeliveryTests(r); break;
        case 5: blocks.drawDemandTests(r); break;
        }
        const double titleH = frame.lineHeight(ReportFonts::calibriUnderlined(14));
        QCOMPARE(frame.y, 300 + titleH + (withError ? 0 : 960) + extra);
        // A failed test paints just its title and the error line, and no table cell.
        if (withError) {
            QCOMPARE(device.texts().size(), 2);
            QCOMPARE(device.texts().last(), QStringLiteral("Test Error: Timeout"));
            QVERIFY(device.ofKind(PaintRecord::Rect).isEmpty());
        }
    }

    void blockPageBreak_data()
    {
        QTest::addColumn<int>("over");
        QTest::addColumn<int>("pages");
        // The number added to y: 0 puts the end of the block exactly on the page limit, which must
        // still fit, and 1 moves it past the limit.
        QTest::newRow("ends at 2988") << 0 << 1;
        QTest::newRow("one more") << 1 << 2;
    }

    void blockPageBreak()
    {
        QFETCH(int, over);
        QFETCH(int, pages);
        RecordingPaintDevice device;
        ReportFrame frame(ReportOptions(), framePolicy(false), &device);
        MeterTestBlocks blocks(frame, Service(), false);
        const double titleH = frame.lineHeight(ReportFonts::calibriUnderlined(14));
        // Only title and tables have to fit; the 160 that blockAdvance finds after an accuracy
        // block is not counted. With a limit of 2988 and a titleH of 60.5, int(1020.5) is 1020 and
        // y becomes 1968, or 1969 for the second row.
        frame.y = ReportFrame::PageLimit - int(titleH + 960) + over;
        blocks.drawAccuracyTests(testResult(TestSetup::MeterAccuracy));
        QCOMPARE(device.pageCount(), pages);
        // The title must move to the new page along with the tables, so the break has to come
        // before anything of the block is painted.
        QCOMPARE(device.findText(QStringLiteral("FL Meter Accuracy Test 1-1")).page, pages);
    }

    void asFoundAsLeftPicks_data()
    {
        QTest::addColumn<QVector<MeterTestResult>>("results");
        QTest::addColumn<bool>("registration");
        QTest::addColumn<bool>("trennic");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<QStringList>("left");

        // The middle value, -0.2, must not turn up in any expected list, because only the first
        // and last match per load count.
        const QVector<MeterTestResult> three{testResult(TestSetup::MeterAccuracy, "FL", 0.5),
                                             testResult(TestSetup::MeterAccuracy, "FL", -0.2),
                                             testResult(TestSetup::MeterAccuracy, "FL", 0.1)};
        // "X" marks a load without a usable result. The lists here have three places, with FL
        // first, LL second and PF third; the trennic lists have four, with CL first and FL second.
        QTest::newRow("none") << QVector<MeterTestResult>() << false << false << QStringList{"X", "X", "X"}
                              << QStringList{"X", "X", "X"};
        QTest::newRow("first and last, 6 decimals")
            << three << false << false << QStringList{"0.500000", "X", "X"} << QStringList{"0.100000", "X", "X"};
        QTest::newRow("trennic, 3 decimals")
            << three << false << true << QStringList{"X", "0.500", "X", "X"} << QStringList{"X", "0.100", "X", "X"};
        QTest::newRow("registration")
            << three << true << false << QStringList{"100.500000", "X", "X"} << QStringList{"100.100000", "X", "X"};
        // A single result is both first and last, so it fills both lists.
        QTest::newRow("single LL") << QVector<MeterTestResult>{testResult(TestSetup::MeterAccuracy, "LL", 0.25)}
                                   << false << false << QStringList{"X", "0.250000", "X"}
                                   << QStringList{"X", "0.250000", "X"};
        // The demand result carries FL and an error of 9, so 9.000000 would appear in the first
        // place if its type were wrongly accepted.
        QTest::newRow("time run counts, demand not")
            << QVector<MeterTestResult>{testResult(TestSetup::MeterDemand, "FL", 9),
                                        testResult(TestSetup::MeterTimeRun, "PF", 0.3)}
            << false << false << QStringList{"X", "X", "0.300000"} << QStringList{"X", "X", "0.300000"};
        // The failed run comes first, yet As Found must be 0.2: results with an error text are
        // passed over before the first one is chosen.
        QTest::newRow("error skipped")
            << QVector<MeterTestResult>{testResult(TestSetup::MeterAccuracy, "FL", 9, "Timeout"),
                                        testResult(TestSetup::MeterAccuracy, "FL", 0.2)}
            << false << false << QStringList{"0.200000", "X", "X"} << QStringList{"0.200000", "X", "X"};
        // Loads are matched with their case, so "fl" does not count as FL, and CL has no place in
        // the three-place lists.
        QTest::newRow("case and CL")
            << QVector<MeterTestResult>{testResult(TestSetup::MeterAccuracy, "fl", 1),
                                        testResult(TestSetup::MeterAccuracy, "CL", 2)}
            << false << false << QStringList{"X", "X", "X"} << QStringList{"X", "X", "X"};
        QTest::newRow("CL in trennic")
            << QVector<MeterTestResult>{testResult(TestSetup::MeterAccuracy, "CL", 2)} << false << true
            << QStringList{"2.000", "X", "X", "X"} << QStringList{"2.000", "X", "X", "X"};
    }

    void asFoundAsLeftPicks()
    {
        QFETCH(QVector<MeterTestResult>, results);
        QFETCH(bool, registration);
        QFETCH(bool, trennic);
        QFETCH(QStringList, found);
        QFETCH(QStringList, left);
        // Works on plain results without a frame or device, so the choice and the number format
        // are tested apart from the painting.
        const AsFoundAsLeftTable::Values v = AsFoundAsLeftTable::pick(results, registration, trennic);
        QCOMPARE(v.found, found);
        QCOMPARE(v.left, left);
    }

    void reportOnRecording()
    {
        RecordingPaintDevice device;
        ReportOptions options;
        // Set explicitly because the default shows registration, as the PDF slot expects; the
        // heading and the error values checked below depend on it.
        options.useRegistration = false;
        options.nomMeterSN = QStringLiteral("Meter SN");
        Meter meter;
        meter.meterSerial = QStringLiteral("M-77");
        meter.hasKYZ = true;
        MeterSequenceResult s = sampleResult();
        // A type number without a drawing method. It must be logged once and skipped, leaving the
        // page count as it would be without it.
        MeterTestResult unknown = testResult(TestSetup::TestType(9), "FL");
        unknown.testIndex = 4;
        s.results << unknown;
        // Has to exist before the report is printed, or the message would be missed. The text
        // counted below includes the full method signature, so renaming that method breaks the
        // check.
        LogCapture log;
        VorelReportCreator creator(options, s, meter, &device);
        creator.printReportToPdf();
        QVERIFY(creator.ok());
        QCOMPARE(log.count(QStringLiteral("void VorelReportCreator::printReportToPdf() Invalid test type")), 1);

        // Page 1: information, As Found As Left and readings; blocks from
        // page 2, two to a page.
        QCOMPARE(device.pageCount(), 3);
        QVERIFY(device.texts(3).contains("FL Meter Accuracy Test 3-1"));
        const QStringList page1 = device.texts(1);
        QVERIFY(page1.contains("Meter Test Report"));
        QVERIFY(page1.contains("Meter SN:"));
        QVERIFY(page1.contains("M-77"));
        QVERIFY(page1.contains("-0.250%"));
        QVERIFY(page1.contains("FAIL"));
        QVERIFY(page1.contains("As Found As Left Table (% Error)"));
        QVERIFY(page1.contains("0.500000"));
        QVERIFY(page1.contains("1234"));
        QVERIFY(page1.contains("1.235"));
        QCOMPARE(device.ofKind(PaintRecord::Path, 1).size(), 1); // one check mark (KYZ)
        const PaintRecord readings = device.findText("Meter Readings");
        const PaintRecord afal = device.findText("As Found As Left Table (% Error)");
        // The readings table sits beside the As Found As Left table, at the same height and
        // further right.
        QCOMPARE(readings.point.y(), afal.point.y());
        QCOMPARE(int(readings.point.x()), 1090);
        QVERIFY(device.texts(2).contains("FL Meter Accuracy Test 1-1"));
        QVERIFY(device.texts(2).contains("12.35 Vars"));
        QVERIFY(device.texts(2).contains("Rotation: ABC"));
        // "Page N" on every page, the last from the end of the report.
        for (int page = 1; page <= 3; ++page) {
            const QStringList texts = device.texts(page);
            // The footer is the last thing painted on a page, and the number comes before the word
            // "Page " in painting order.
            QCOMPARE(texts.mid(texts.size() - 2), (QStringList{QString::number(page), "Page "}));
        }
    }

    void reportWithoutTests()
    {
        RecordingPaintDevice device;
        MeterSequenceResult s;
        // A lone drive test gets no block, so the report stays on one page, and both lists of
        // three stay empty: 3 + 3 = 6 times "X".
        MeterTestResult drive = testResult(TestSetup::MeterDrive);
        s.results << drive;
        VorelReportCreator creator(ReportOptions(), s, Meter(), &device);
        creator.printReportToPdf();
        QCOMPARE(device.pageCount(), 1);
        QCOMPARE(device.findTexts("X").size(), 6);
        QCOMPARE(device.texts().last(), QStringLiteral("Page "));
    }

    void pdfReadByPoppler()
    {
        ReportOptions options;
        // The "out" folder does not exist yet; the creator has to make it.
        options.outputPath = dir.filePath(QStringLiteral("out/vorel.pdf"));
        {
            // The inner braces destroy the creator before pdfinfo opens the file, so nothing still
            // holds the PDF open or unfinished.
            VorelReportCreator creator(options, sampleResult(), Meter(), nullptr);
            creator.printReportToPdf();
            QVERIFY2(creator.ok(), qPrintable(creator.errorString()));
        }
        const QString info = run("pdfinfo", {options.outputPath});
        // The line end in the pattern matters: without it, 3 would also match a count such as 30.
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+3\\n")), qPrintable(info));
        // -f and -l limit the output to one page, and the final "-" sends the text to standard
        // output, where run() collects it.
        const QString page1 = run("pdftotext", {"-layout", "-f", "1", "-l", "1", options.outputPath, "-"});
        QVERIFY2(page1.contains("Meter Test Report"), qPrintable(page1));
        QVERIFY(page1.contains("Device Information"));
        QVERIFY(page1.contains("DEV-0042"));
        QVERIFY(page1.contains("99.750"));
        // Default options show registration, so the first FL error of 0.5 reads 100.500000 here
        // and 100.50 in the block on page 2.
        QVERIFY(page1.contains("100.500000"));
        QVERIFY(page1.contains(QRegularExpression("Page\\s+1")));
        const QString page2 = run("pdftotext", {"-layout", "-f", "2", "-l", "2", options.outputPath, "-"});
        QVERIFY2(page2.contains("FL Meter Accuracy Test 1-1"), qPrintable(page2));
        QVERIFY(page2.contains("100.50"));
        QVERIFY(page2.contains(QRegularExpression("Page\\s+2")));
        const QString fonts = run("pdffonts", {options.outputPath});
        // The report's text must really use this font, so it has to be available where the test
        // runs.
        QVERIFY2(fonts.contains("Carlito"), qPrintable(fonts));

        // No tests at all: one page.
        options.outputPath = dir.filePath(QStringLiteral("out/empty.pdf"));
        {
            VorelReportCreator creator(options, MeterSequenceResult(), Meter(), nullptr);
            creator.printReportToPdf();
            QVERIFY(creator.ok());
        }
        QVERIFY(run("pdfinfo", {options.outputPath}).contains(QRegularExpression("Pages:\\s+1\\n")));
    }

    void unwritableFolder()
    {
        // A folder that cannot be made: its parent is a plain file.
        const QString blocker = dir.filePath(QStringLiteral("blocker.txt"));
        {
            // The braces close the file, leaving an empty plain file. Making a folder beneath it
            // fails whatever rights the user has, which a write-protected folder would not ensure
            // for an administrator.
            QFile file(blocker);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString folder = QDir(blocker).filePath(QStringLiteral("sub"));
        ReportOptions options;
        options.outputPath = QDir(folder).filePath(QStringLiteral("r.pdf"));
        VorelReportCreator creator(options, sampleResult(), Meter(), nullptr);
        creator.printReportToPdf();
        // The failure must be reported through ok(), without a crash and without leaving a file
        // behind.
        QVERIFY(!creator.ok());
        QVERIFY(!QFileInfo::exists(options.outputPath));
    }
};

// Fonts and their metrics need a GUI application object, hence QApplication. The moc include after
// it is required because the Q_OBJECT class is defined in a source file and not in a header.
KELM_TEST_MAIN_IMPL(QApplication, TestVorelReport)

#include "tst_vorelreport.moc"
