/*
 * Pins down the CSV export of test results: the title lists, the choice of layout, the rows built
 * from records, the assembly of rows into lines and the encoded bytes. A row maps column titles to
 * cell texts, and a title list decides the order in which those cells are printed. Small builders
 * at the top make the records and rows; tests of rows look cells up by title, while tests of lines
 * flatten the whole output into one string. Many checks concern how the page and popup variants
 * differ, and what becomes of absent tests and zero readings.
 */
#include "app/KelmPreferences_1_0_1.h"
#include "records/Ct.h"
#include "records/CtSequenceResult.h"
#include "records/MeterStation.h"
#include "records/MeterStationSequenceResult.h"
#include "records/Vt.h"
#include "records/VtSequenceResult.h"
#include "support/TestMain.h"
#include "ui/results/ResultCsvFile.h"
#include "ui/results/ResultCsvLines.h"
#include "ui/results/ResultCsvRoute.h"
#include "ui/results/ResultCsvRows.h"
#include "ui/results/ResultTitles.h"

#include <QtTest>

namespace {

// Builds one row from title and text pairs. The order of the pairs carries no meaning, since the
// output order comes from the title list.
KeyValues row(std::initializer_list<std::pair<const char*, const char*>> cells)
{
    KeyValues r;
    for (const auto& c : cells)
        r.insert(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
    return r;
}

// Flattens the output for comparison: commas between cells, bars between lines. An empty line
// shows as two bars in a row, and a bar at the very end means that the last line is empty.
QString joined(const QVector<QStringList>& lines)
{
    QStringList out;
    for (const QStringList& line : lines)
        out.append(line.join(QLatin1Char(',')));
    return out.join(QLatin1Char('|'));
}

// Makes a passed test with one measurement per current pair. The target burden starts at 0.5 and
// doubles each time, and the measured burden is twice the target: two pairs give targets 0.5 and 1
// with measured 1 and 2. Without pairs the test has no measurements.
CtTestResult ctTest(TestSetup::TestType type, int index, QVector<std::pair<double, double>> currents = {})
{
    CtTestResult t;
    t.recordKey = 100 + index;
    t.testType = type;
    t.testIndex = index;
    t.passed = true;
    double burden = 0.5;
    for (const auto& c : currents) {
        CtBurdenAndRatioMeasurement m;
        m.priCurrent = c.first;
        m.secCurrent = c.second;
        m.rcf = 1.0012;
        m.computedAccClass = 1.0012;
        m.targetBurden = burden;
        m.measuredBurden = burden * 2;
        burden *= 2;
        t.burdenAndRatioMeasurements.append(m);
    }
    return t;
}

// Makes the result of one phase with the given number of admittance tests, indexed from 0. Zero
// tests still give a phase with a record key and a serial, which is not the same as a phase left
// at its defaults.
CtSequenceResult ctPhase(const QString& serial, int tests)
{
    CtSequenceResult r;
    r.recordKey = 1;
    r.ctSerial = serial;
    for (int i = 0; i < tests; ++i)
        r.results.append(ctTest(TestSetup::CtAdmittance, i));
    return r;
}

// The CT and VT test rows of a site result, as "phase:index:TAG".
QStringList transformerRows(const KeyValueArray& rows)
{
    QStringList out;
    for (const KeyValues& r : rows) {
        if (r.contains(QStringLiteral("Phase")))
            out.append(r.value(QStringLiteral("Phase")) + QLatin1Char(':') + r.value(QStringLiteral("Result Index"))
                       + QLatin1Char(':') + r.value(QStringLiteral("TAG")));
    }
    return out;
}

// Gives an empty row if nothing matches, and every lookup in that yields an empty text. A check
// for an empty cell therefore needs a second check that proves the row was found.
KeyValues firstWith(const KeyValueArray& rows, const QString& key, const QString& value)
{
    for (const KeyValues& r : rows) {
        if (r.value(key) == value)
            return r;
    }
    return KeyValues();
}

} // namespace

class TestResultCsvLayouts : public QObject
{
    Q_OBJECT
private slots:
    void titleLists_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("sample");
        // Positions count from 0. One title deep in each list is enough to notice a column added
        // or removed before it, while the count covers the rest.
        QTest::addColumn<int>("sampleIndex");
        QTest::newRow("meter") << ResultTitles::meterResultTitles() << 46 << "Sub-Interval Seconds" << 34;
        QTest::newRow("ct page") << ResultTitles::ctResultTitles(ResultCsvVariant::Page) << 31 << "Primary Current" << 24;
        QTest::newRow("ct popup") << ResultTitles::ctResultTitles(ResultCsvVariant::Popup) << 34 << "Error Status" << 26;
        QTest::newRow("vt") << ResultTitles::vtResultTitles() << 29 << "Result Index" << 21;
        QTest::newRow("trennic") << ResultTitles::siteResultTitles() << 108 << "C Probe Phase" << 104;
        QTest::newRow("quibex page") << ResultTitles::siteMeterResultTitles(ResultCsvVariant::Page) << 52
                                     << "Meter Serial Number" << 19;
        QTest::newRow("quibex popup") << ResultTitles::siteMeterResultTitles(ResultCsvVariant::Popup) << 50
                                      << "Pass / Fail" << 29;
        QTest::newRow("evse") << ResultTitles::evseResultTitles() << 29 << "Test Type" << 15;
    }
    void titleLists()
    {
        QFETCH(QStringList, titles);
        QFETCH(int, count);
        QFETCH(QString, sample);
        QFETCH(int, sampleIndex);
        QCOMPARE(titles.size(), count);
        // removeDuplicates returns how many entries it took out. Zero means the titles are unique
        // and the list is unchanged for the position check that follows.
        QCOMPARE(titles.removeDuplicates(), 0);
        QCOMPARE(titles.indexOf(sample), sampleIndex);
    }

    void routing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("deviceType");
        QTest::addColumn<int>("titleCount");
        // Each row gives the kind and model text, then the expected layout, device type and number
        // of page titles.
        QTest::newRow("vorel meter") << "Meters" << "Vorel 3" << int(ResultCsvRoute::MeterLayout) << 0 << 46;
        QTest::newRow("trennic meter") << "Meters" << "TR-7281" << int(ResultCsvRoute::SiteLayout) << 2 << 108;
        QTest::newRow("quibex meter") << "Meters" << "Quibex Q2" << int(ResultCsvRoute::SiteLayout) << 4 << 52;
        // Both names occur in this model text, and 7281 wins: device type 2 with 108 titles
        // instead of 4 with 52.
        QTest::newRow("7281 before Quibex") << "Meters" << "Quibex 7281" << int(ResultCsvRoute::SiteLayout) << 2 << 108;
        QTest::newRow("case matters") << "Meters" << "quibex" << int(ResultCsvRoute::MeterLayout) << 0 << 46;
        QTest::newRow("fennick ct") << "Cts" << "Fennick" << int(ResultCsvRoute::CtLayout) << 1 << 31;
        QTest::newRow("trennic ct") << "Cts" << "7281" << int(ResultCsvRoute::SiteLayout) << 2 << 108;
        // The same model text moves a meter to the site layout but leaves a CT in its own.
        QTest::newRow("quibex ct stays ct") << "Cts" << "Quibex" << int(ResultCsvRoute::CtLayout) << 1 << 31;
        QTest::newRow("ombrel vt") << "Vts" << "Ombrel3" << int(ResultCsvRoute::VtLayout) << 1 << 29;
        // The digits are found anywhere in the model text, not just at its start or end.
        QTest::newRow("trennic vt") << "Vts" << "x7281x" << int(ResultCsvRoute::SiteLayout) << 2 << 108;
        QTest::newRow("trennic site") << "Meter Sites" << "Trennic" << int(ResultCsvRoute::SiteLayout) << 2 << 108;
        QTest::newRow("quibex site") << "Meter Sites" << "Quibex" << int(ResultCsvRoute::SiteLayout) << 4 << 52;
        QTest::newRow("evse") << "EVSE Chargers" << "Dallix" << int(ResultCsvRoute::EvseLayout) << 3 << 29;
        // An unknown kind gives no layout, device type -1 and no titles.
        QTest::newRow("unknown kind") << "Probes" << "Vorel" << int(ResultCsvRoute::None) << -1 << 0;
    }
    void routing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, model);
        QFETCH(int, layout);
        QFETCH(int, deviceType);
        QFETCH(int, titleCount);
        const ResultCsvRoute route = ResultCsvRoute::route(kind, model);
        QCOMPARE(int(route.layout), layout);
        QCOMPARE(route.deviceType, deviceType);
        QStringList titles;
        // The kind is needed beside the device type, because type 1 stands for both CTs with 31
        // titles and VTs with 29. The return value tells whether a list exists, so it is false
        // exactly for the row that expects zero titles.
        QCOMPARE(ResultTitles::pageTitlesFor(kind, route.deviceType, titles), titleCount > 0);
        QCOMPARE(titles.size(), titleCount);
    }

    void headerBreaksOnKeySetChanges()
    {
        // Cells come out in this order whatever order a row was filled in, so the first row prints
        // a1 before b1.
        const QStringList titles{"A", "B", "C", "Result Index"};
        // Rows two and three have equal keys and share one header. Row four adds X, which forces a
        // new block although the printed columns stay the same; row five has the keys of row four
        // and continues that block. Commas, carriage returns and line feeds inside a cell each
        // become one space, so "c\r\n2" is printed with two.
        const KeyValueArray rows{row({{"B", "b1"}, {"A", "a1"}, {"X", "unlisted"}}),
                                 row({{"Result Index", "1-1"}, {"C", "c,1"}}),
                                 row({{"Result Index", "1-2"}, {"C", "c\r\n2"}}),
                                 row({{"Result Index", "2-1"}, {"C", "c3"}, {"X", "x"}}),
                                 row({{"Result Index", "2-2"}, {"C", "c4"}, {"X", "y"}})};
        const KelmPreferences_1_0_1 prefs;
        ResultCsvLines lines;
        // The first flag discards the lines collected so far, and the second closes the output
        // with an empty line.
        lines.buildCsv(rows, titles, prefs, true, true);
        // An unlisted key writes no cell but still starts a new block.
        QCOMPARE(joined(lines.lines()), QStringLiteral("A,B|a1,b1||C,Result Index|c 1,1-1|c  2,1-2||C,Result Index|"
                                                       "c3,2-1|c4,2-2|"));
        // A second result: one empty line between the blocks.
        lines.buildCsv({row({{"A", "z"}})}, titles, prefs, false, false);
        // Three bars are two empty entries: the closing one of the first call and another in front
        // of the new header.
        QVERIFY(joined(lines.lines()).endsWith(QStringLiteral("c4,2-2|||A|z")));
        lines.buildCsv({row({{"A", "z"}})}, titles, prefs, true, false);
        QCOMPARE(joined(lines.lines()), QStringLiteral("A|z"));
        // Without rows not even the closing empty line is written, so the result counts as empty.
        lines.buildCsv(KeyValueArray(), titles, prefs, true, true);
        QVERIFY(lines.isEmpty());
    }

    void oneLineMergesHeadersAndPads()
    {
        const QStringList titles{"Serial", "Result Index", "V1", "V2"};
        const KelmPreferences_1_0_1 prefs;
        ResultCsvLines lines;
        // Rows without a "Result Index" are common values, repeated on the line of each test row.
        // V2 is in the title list but in no row, so it gets no column yet.
        lines.buildCsvOneLine({row({{"Serial", "S1"}, {"Zed", "z"}}), row({{"Serial", "S1b"}, {"Alpha", "a"}}),
                               row({{"Result Index", "1"}, {"V1", "1,5"}}), row({{"Result Index", "2"}, {"V1", "2"}})},
                              titles, prefs, true, true);
        // Later common rows win; unlisted titles follow in ascending order.
        QCOMPARE(joined(lines.lines()),
                 QStringLiteral("Serial,Result Index,V1,Alpha,Zed|S1b,1,1 5,a,z|S1b,2,2,a,z|"));
        lines.buildCsvOneLine({row({{"Serial", "S2"}, {"Result Index", "1"}, {"V2", "9"}})}, titles, prefs, false, false);
        // Columns already present keep their place, so V2 lands at the end, after the unlisted
        // titles. The older lines get an empty cell for it, the separating line is padded to six
        // empty cells, and columns that S2 lacks stay empty.
        QCOMPARE(joined(lines.lines()), QStringLiteral("Serial,Result Index,V1,Alpha,Zed,V2|S1b,1,1 5,a,z,|S1b,2,2,a,z,|"
                                                       ",,,,,|S2,1,,,,9"));
        // No test row: the common values make one line.
        lines.buildCsvOneLine({row({{"Serial", "S3"}})}, titles, prefs, true, false);
        QCOMPARE(joined(lines.lines()), QStringLiteral("Serial|S3"));
    }

    void nomenclatureRenamesListAndRows()
    {
        KelmPreferences_1_0_1 prefs;
        prefs.nomMeterSN = QStringLiteral("Meter No");
        prefs.nomSite = QStringLiteral("Station");
        // Each title must be renamed from its original text in one step. "Site Name" becomes
        // "Location Code" while the old "Location Code" becomes "Code"; renaming one after the
        // other could carry "Site Name" on to "Code" and merge two columns.
        prefs.nomLocID = QStringLiteral("Location Code"); // another default title
        prefs.nomLocCode = QStringLiteral("Code");
        QStringList titles{"Meter Serial Number", "Meter Site ID", "Site Name", "Location Code", "Other"};
        KeyValueArray rows{row({{"Meter Serial Number", "M1"}, {"Site Name", "Main St"}, {"Location Code", "L9"}})};
        ResultCsvLines::applyNomenclature(titles, rows, prefs);
        // The word "Site" is also replaced inside a longer title, and a title without a custom
        // name stays as it is.
        QCOMPARE(titles, QStringList({"Meter No", "Meter Station ID", "Location Code", "Code", "Other"}));
        // Rows have to be renamed together with the titles, since a cell is found by its title.
        QCOMPARE(rows.first(), row({{"Meter No", "M1"}, {"Location Code", "Main St"}, {"Code", "L9"}}));
    }

    void windows1250Bytes()
    {
        const QByteArray bytes = ResultCsvFile::encode(
            {{QStringLiteral("\u0142\u00E9"), QStringLiteral("\u65E5\U0001F600x")}, {}, {QStringLiteral("\u20AC")}});
        // A character outside the code page becomes one question mark, even the emoji that takes
        // two UTF-16 units. Lines end in a plain line feed, the last one included, and an empty
        // line is just that line feed.
        QCOMPARE(bytes, QByteArray("\xB3\xE9,??x\n\n\x80\n"));
    }

    void ctRoundsFollowTheLargestPhase_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("B has more than A")
            << 1 << 3
            << QStringList{"A:1-1:CT ADM", "B:1-1:CT ADM", "A:1-1:", "B:2-1:CT ADM", "A:1-1:", "B:3-1:CT ADM"};
        QTest::newRow("A has none") << 0 << 2 << QStringList{"A:1-1:", "B:1-1:CT ADM", "A:1-1:", "B:2-1:CT ADM"};
        QTest::newRow("A has more than B") << 2 << 1 << QStringList{"A:1-1:CT ADM", "B:1-1:CT ADM", "A:2-1:CT ADM", "B:1-1:"};
    }
    void ctRoundsFollowTheLargestPhase()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(QStringList, expected);
        MeterStationSequenceResult result;
        result.ctSequenceResult[0] = ctPhase(QStringLiteral("CA"), a);
        result.ctSequenceResult[1] = ctPhase(QStringLiteral("CB"), b);
        const KeyValueArray rows = ResultCsvRows::buildMeterSiteCsvRows(result, MeterStation(), {});
        QCOMPARE(transformerRows(rows), expected);
        // A default test stands in for a missing one: failed, with the serial.
        for (const KeyValues& r : rows) {
            if (r.contains(QStringLiteral("Phase")) && !r.contains(QStringLiteral("TAG"))) {
                QCOMPARE(r.value("Pass / Fail"), QStringLiteral("Failed"));
                QCOMPARE(r.value("CT Serial Number"), QStringLiteral("C") + r.value("Phase"));
            }
        }
    }

    void vtRoundsFollowTheLargestPhase()
    {
        MeterStationSequenceResult result;
        for (int p : {1, 2}) {
            result.vtSequenceResult[p].recordKey = 1;
            result.vtSequenceResult[p].vtSerial = QStringLiteral("V%1").arg(p);
            for (int i = 0; i < p + 1; ++i) {
                VtTestResult t;
                t.testType = TestSetup::VtVerification;
                t.testIndex = i;
                result.vtSequenceResult[p].results.append(t);
            }
        }
        QCOMPARE(transformerRows(ResultCsvRows::buildMeterSiteCsvRows(result, MeterStation(), {})),
                 QStringList({"B:1-1:VT VRFY", "C:1-1:VT VRFY", "B:2-1:VT VRFY", "C:2-1:VT VRFY", "B:1-1:",
                              "C:3-1:VT VRFY"}));
    }

    void transformerTestColumns()
    {
        MeterStation station;
        station.ct[0].ctSerial = QStringLiteral("CA");
        station.ct[0].ctRatios.first().priNoml = 200;
        station.vt[0].vtSerial = QStringLiteral("VA");
        station.vt[0].vtRatios.first().priNoml = 14400;
        MeterStationSequenceResult result;
        CtSequenceResult& ct = result.ctSequenceResult[0];
        ct.recordKey = 1;
        ct.ctSerial = QStringLiteral("CA");
        ct.ctPriNoml = 200;
        ct.ctSecNoml = 5;
        // The last test is a ratio test without measurements and gives no row, which is why four
        // tests are expected to make three CT rows.
        ct.results = {ctTest(TestSetup::CtRatio, 0, {{100, 2.5}}), ctTest(TestSetup::CtRatioAndBurden, 1, {{100, 2.5}, {100, 2.4}}),
                      ctTest(TestSetup::CtBurden, 2, {{0, 0}, {0, 0}}), ctTest(TestSetup::CtRatio, 3)};
        // The test keeps passed set to true, so the "Invalid" expected below shows that an error
        // text outranks the pass flag.
        ct.results[0].testError = QStringLiteral("Probe lost");
        VtSequenceResult& vt = result.vtSequenceResult[0];
        vt.recordKey = 2;
        vt.vtSerial = QStringLiteral("VA");
        vt.vtPriNoml = 14400;
        vt.vtSecNoml = 120;
        VtTestResult v;
        v.testType = TestSetup::VtRatioAndBurden;
        for (double sec : {120.0, 120.25}) {
            VtBurdenAndRatioMeasurement m;
            m.priVoltage = 14400;
            m.secVoltage = sec;
            m.deltaPhase = 0.01;
            m.measuredBurden = 25.5;
            v.burdenAndRatioMeasurements.append(m);
        }
        vt.results = {v};

        ResultCsvRows::SiteOptions options;
        int lookups = 0;
        // Counts its calls: the CT is looked up once for the phase, not once per test.
        options.ctBySerial = [&](const QString& serial) {
            ++lookups;
            Ct c;
            c.ctSerial = serial;
            c.ctRatios.first().priNoml = 200;
            return c;
        };
        const KeyValueArray rows = ResultCsvRows::buildMeterSiteCsvRows(result, station, options);
        QCOMPARE(lookups, 1);
        QCOMPARE(transformerRows(rows), QStringList({"A:1-1:CT RAT", "A:2-1:CT RwB", "A:3-1:CT BUR", "A:1-1:VT RwB"}));

        const KeyValues ratio = firstWith(rows, QStringLiteral("TAG"), QStringLiteral("CT RAT"));
        // Primary over secondary, scaled by the nominal secondary: 100 / 2.5 * 5 = 200.
        QCOMPARE(ratio.value("Ratio"), QStringLiteral("200.000"));
        QCOMPARE(ratio.value("TCF"), QStringLiteral("1.001"));
        // The deviation from 1 in percent: (1.0012 - 1) * 100 = 0.12.
        QCOMPARE(ratio.value("Ratio Err"), QStringLiteral("0.120 %"));
        QCOMPARE(ratio.value("Pass / Fail"), QStringLiteral("Invalid"));
        // A plain ratio test leaves the burden columns out altogether instead of printing them
        // empty.
        QVERIFY(!ratio.contains("Delta I (%)"));
        QVERIFY(!ratio.contains("Target Burden"));

        const KeyValues rwb = firstWith(rows, QStringLiteral("TAG"), QStringLiteral("CT RwB"));
        // The drop from the first to the second secondary current: (2.5 - 2.4) / 2.5 = 4 percent.
        // The secondary current shown is that of the second measurement.
        QCOMPARE(rwb.value("Delta I (%)"), QStringLiteral("4.000 %"));
        QCOMPARE(rwb.value("Secondary I"), QStringLiteral("2.400 A"));
        QCOMPARE(rwb.value("I @ Target Burden"), QStringLiteral("2.000 A"));
        QCOMPARE(rwb.value("Pass / Fail"), QStringLiteral("Passed"));

        // Zero secondary readings: empty cells, never nan or inf.
        const KeyValues burden = firstWith(rows, QStringLiteral("TAG"), QStringLiteral("CT BUR"));
        QCOMPARE(burden.value("Delta I (%)"), QString());
        // Tells an empty cell from a missing one. The key must stay so that the column is still
        // printed.
        QVERIFY(burden.contains("Delta I (%)"));
        QCOMPARE(burden.keys(), QStringList({"CT Serial Number", "Delta I (%)", "Error Status", "I @ Target Burden",
                                             "Pass / Fail", "Phase", "Result Index", "TAG", "Target Burden"}));

        const KeyValues vtRow = firstWith(rows, QStringLiteral("TAG"), QStringLiteral("VT RwB"));
        QCOMPARE(vtRow.value("Secondary V"), QStringLiteral("120.250 V"));
        QCOMPARE(vtRow.value("Primary V"), QStringLiteral("14400.000 V"));
        QCOMPARE(vtRow.value("V @ Target Burden"), QStringLiteral("25.500 V"));
        // The phase shift is stored in degrees and shown in minutes: 0.01 * 60 = 0.6.
        QCOMPARE(vtRow.value("Delta Phase (')"), QStringLiteral("0.600 '"));
        // Taken from the second measurement: 14400 / 120.25 * 120 = 14370.062.
        QCOMPARE(vtRow.value("Ratio"), QStringLiteral("14370.062"));

        KeyValues zero;
        // A copy is changed and then stored back, because vt refers to the entry inside result.
        VtSequenceResult noSecondary = vt;
        noSecondary.results[0].burdenAndRatioMeasurements[0].secVoltage = 0;
        noSecondary.results[0].burdenAndRatioMeasurements[1].secVoltage = 0;
        result.vtSequenceResult[0] = noSecondary;
        zero = firstWith(ResultCsvRows::buildMeterSiteCsvRows(result, station, options), QStringLiteral("TAG"),
                         QStringLiteral("VT RwB"));
        QCOMPARE(zero.value("Ratio"), QString());
        QCOMPARE(zero.value("Delta V (%)"), QString());
        // The reading itself is still printed as zero; just the cells that divide by it are blank.
        // This also proves that the row was found.
        QCOMPARE(zero.value("Secondary V"), QStringLiteral("0.000 V"));
    }

    void popupQuibexEndsAfterMeterTests()
    {
        MeterStation station;
        station.ct[0].ctSerial = QStringLiteral("CA");
        MeterStationSequenceResult result;
        result.ctSequenceResult[0] = ctPhase(QStringLiteral("CA"), 1);
        MeterTestResult demand;
        demand.testType = TestSetup::MeterDemand;
        demand.subIntervalSeconds = 180;
        result.meterSequenceResult.results = {demand};
        SiteScanTestResult scan;
        scan.testType = TestSetup::SiteScanSimple;
        result.ssResults = {scan};

        ResultCsvRows::SiteOptions popup;
        popup.variant = ResultCsvVariant::Popup;
        popup.quibex = true;
        KeyValueArray rows = ResultCsvRows::buildMeterSiteCsvRows(result, station, popup);
        // With the quibex option the popup stops after the meter tests, so the site scan adds no
        // row.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.last().value("Sub-interval Seconds"), QStringLiteral("180"));
        QCOMPARE(rows[1].value("Pass / Fail"), QStringLiteral("Failed"));

        // The page keeps every row of the same visit.
        ResultCsvRows::SiteOptions page;
        page.quibex = true;
        rows = ResultCsvRows::buildMeterSiteCsvRows(result, station, page);
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows[2].value("Sub-Interval Seconds"), QStringLiteral("180"));
        QCOMPARE(rows.last().value("TAG"), QStringLiteral("SITE SCAN"));
    }

    void ctPopupAndPageDiffer()
    {
        CtSequenceResult result;
        result.ctPriNoml = 1200.5;
        result.ctSecNoml = 5;
        // The list runs against the test index: 2, then 1, then 0. The middle test has no
        // measurements, and the last has record key 0.
        CtTestResult later = ctTest(TestSetup::CtRatio, 2, {{600, 5}});
        CtTestResult empty = ctTest(Ombrel3RatioAndBurdenType(), 1);
        empty.testError = QStringLiteral("no link");
        CtTestResult unsaved = ctTest(TestSetup::CtRatio, 0, {{1, 1}});
        unsaved.recordKey = 0;
        result.results = {later, empty, unsaved};

        const KeyValueArray page = ResultCsvRows::buildCtCsvRows(result, Ct(), ResultCsvVariant::Page);
        // Two rows of common values come first, then one row for each of the three tests in list
        // order, whether it has a record key or not.
        QCOMPARE(page.size(), 5);
        QCOMPARE(page[0].value("Ratio"), QStringLiteral("1200.5:5"));
        QCOMPARE(page[0].value("Rating Factor"), QStringLiteral("4.00"));
        QCOMPARE(page[2].value("Result Index"), QStringLiteral("3-1"));
        // On the page a test without measurements is reduced to its index. Such a row has its own
        // key set and so starts a new header block in buildCsv.
        QCOMPARE(page[3], row({{"Result Index", "2-1"}}));
        QCOMPARE(page[4].value("Result Index"), QStringLiteral("1-1"));

        const KeyValueArray popup = ResultCsvRows::buildCtCsvRows(result, Ct(), ResultCsvVariant::Popup);
        // One test row fewer than on the page: the test with record key 0 is dropped. The others
        // are ordered by test index, so 2-1 now comes first.
        QCOMPARE(popup.size(), 4);
        QCOMPARE(popup[2].value("Result Index"), QStringLiteral("2-1"));
        QCOMPARE(popup[2].value("Test Type"), QStringLiteral("Ratio with Burden"));
        QCOMPARE(popup[2].value("Pass / Fail"), QStringLiteral("Invalid"));
        // The popup gives the test without measurements all the columns of a measured one, with
        // empty texts, so both rows can share one header.
        QCOMPARE(popup[2].keys(), popup[3].keys());
        QCOMPARE(popup[2].value("RCF"), QString());
        QCOMPARE(popup[3].value("RCF"), QStringLiteral("1.001"));
    }

    void vtRcfDecimalsByVariant()
    {
        VtSequenceResult result;
        result.vtPriNoml = 14400;
        result.vtSecNoml = 120;
        VtTestResult first;
        VtBurdenAndRatioMeasurement m;
        m.rcf = 1.0002;
        m.measuredBurden = 25.5;
        first.burdenAndRatioMeasurements = {m, m};
        // The copy has the same test index as the first test, so the "2" expected below comes from
        // the position in the list.
        VtTestResult second = first;
        result.results = {first, second};
        const KeyValueArray page = ResultCsvRows::buildVtCsvRows(result, Vt(), ResultCsvVariant::Page);
        const KeyValueArray popup = ResultCsvRows::buildVtCsvRows(result, Vt(), ResultCsvVariant::Popup);
        // Two common rows and one row per test; the two measurements of a test do not make
        // separate rows.
        QCOMPARE(page.size(), 4);
        QCOMPARE(page[0].value("Ratio"), QStringLiteral("14400:120"));
        QCOMPARE(page[0].value("Burden Class"), QStringLiteral("W"));
        QCOMPARE(page[3].value("Result Index"), QStringLiteral("2"));
        QCOMPARE(page[2].value("RCF"), QStringLiteral("1.0002000000"));
        QCOMPARE(popup[2].value("RCF"), QStringLiteral("1.000"));
        // 25.5 has an exact binary form, so even this many decimals end in zeros and the text can
        // be compared literally.
        QCOMPARE(popup[2].value("Measured Burden"), QStringLiteral("25.50000000000000000"));
    }

private:
    static TestSetup::TestType Ombrel3RatioAndBurdenType() { return TestSetup::Ombrel3RatioAndBurden; }
};

KELM_TEST_GUILESS_MAIN(TestResultCsvLayouts)
#include "tst_resultcsvlayouts.moc"
