/*
 * Tests the Trennic site report by building visits and stations in memory, painting them and
 * checking what was painted. Most tests hand TrennicReportCreator or TrennicReportSequence a
 * RecordingPaintDevice and then search its records for texts, tick lines, bars and dots, so layout
 * is checked by number and not by eye. The free functions at the top make the fixtures; their
 * indexes, keys and values are tied to the expected titles and labels further down. initTestCase
 * must run first, because it fills a temporary database and keeps the admittance history that
 * later tests share. Two tests also write real PDF files and read them back with pdfinfo and
 * pdftotext.
 */
#include "database/DatabaseHandle.h"
#include "reports/ReportFonts.h"
#include "reports/SiteResultGroups.h"
#include "reports/TrennicReportCreator.h"
#include "reports/TrennicReportSequence.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"
#include "support/paint/RecordingPaintDevice.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace {

// Indexed by phase, 0 to 2. ctTest() stamps the key on a result and visit() gives the same key to
// that phase's sequence, so a result can be traced back to its phase.
const qint64 ctSeqKeys[3] = {11, 12, 13};
// Just the first phase has a VT sequence in the fixtures; the zeros stand for phases without one.
const qint64 vtSeqKeys[3] = {21, 0, 0};

// UTC keeps the fixture times independent of the machine's time zone. at(3) is 10:00 on 3 March
// 2024, which the admittance table is expected to print as "2024-03-03 10:00:00.000".
QDateTime at(int day, int hour = 10)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, 0), Qt::UTC);
}

// One measurement at one burden. The tcf argument lands in computedAccClass. The primary current
// is fixed at 400 and the record key is 1 for every point, so neither tells points apart.
CtBurdenAndRatioMeasurement point(double burden, double secCurrent, double rcf, double deltaPhase, double tcf)
{
    CtBurdenAndRatioMeasurement m;
    m.recordKey = 1;
    m.targetBurden = burden;
    m.priCurrent = 400.0;
    m.secCurrent = secCurrent;
    m.rcf = rcf;
    m.deltaPhase = deltaPhase;
    m.computedAccClass = tcf;
    return m;
}

// The phase must be 0 to 2, as it indexes ctSeqKeys. A result counts as passed even when an error
// text is given, so tests that need a failed verdict must clear the flag themselves.
CtTestResult ctTest(int phase, TestSetup::TestType type, int index, qint64 key, const QString& error = QString())
{
    CtTestResult t;
    t.recordKey = key;
    t.insertedBy = QStringLiteral("tech");
    t.insertedDateTime = at(3);
    t.ctSequenceResultKey = ctSeqKeys[phase];
    t.testType = type;
    t.testIndex = index;
    t.passed = true;
    t.testError = error;
    // verificationTables expects this pair back as the text "400:5".
    t.nameplateRatioPrimary = 400;
    t.nameplateRatioSecondary = 5;
    return t;
}

// The index is zero-based while the report titles count from one: index 0 of a MeterAccuracy test
// becomes "FL Meter Accuracy Test 1-1", where FL is the tag set here.
MeterTestResult meterTest(TestSetup::TestType type, int index)
{
    MeterTestResult t;
    t.recordKey = 500 + index;
    t.testType = type;
    t.testIndex = index;
    t.tag = QStringLiteral("FL");
    t.wfgTargetName = QStringLiteral("FL");
    t.passed = true;
    t.percentError = 0.125;
    t.seconds = 60;
    t.metrologyResult.rmsVa = 120;
    t.metrologyResult.rmsIa = 5;
    return t;
}

// The subscript of harms is the harmonic's order. The values are peaks, hence the factor sqrt(2):
// a channel of 120 rms gets a fundamental of about 169.7. The thd is a fixed figure and is not
// worked out from the harmonics.
SiteScanChanResult channel(int number, SiteScanChanResult::ChannelType type, double rms, double phase)
{
    SiteScanChanResult c;
    c.channelNumber = number;
    c.channelType = type;
    c.rms = rms;
    c.phase = phase;
    c.thd = 1.5;
    c.rmsFundamental = rms;
    c.harms[1] = Complex(rms * std::sqrt(2.0), 0.0);
    c.harms[3] = Complex(rms * std::sqrt(2.0) * 0.02, 0.0); // 2 %
    // Half a percent of the fundamental. Tests that want a single bar in a chart set this harmonic
    // to zero.
    c.harms[5] = Complex(rms * std::sqrt(2.0) * 0.005, 0.0);
    return c;
}

// A three-phase scan with nine channels: voltages 0 to 2, currents 3 to 5 and primary currents 6
// to 8. A non-empty error marks the scan as failed, but its readings are still filled in.
SiteScanTestResult scan(int index, const QString& error)
{
    SiteScanTestResult s;
    s.recordKey = 700 + index;
    s.testIndex = index;
    s.testType = TestSetup::SiteScanPlus;
    s.testError = error;
    MetrologyResult& m = s.metrologyResult;
    // One full hour, so 500 Wh per phase averages to 500 W. degenerateFixtures sets this to 0 to
    // take the divisor away.
    m.seconds = 3600;
    m.pp1Wh = m.pp2Wh = m.pp3Wh = 500;
    m.pp1Vah = m.pp2Vah = m.pp3Vah = 600;
    m.pp1Varh = m.pp2Varh = m.pp3Varh = 300;
    m.rmsVa = m.rmsVb = m.rmsVc = 120;
    m.rmsIa = m.rmsIb = m.rmsIc = 5;
    m.phaseVb = 120;
    m.phaseVc = 240;
    for (int p = 0; p < 3; ++p) {
        // Appends in the order 0, 3, 6, 1, 4, 7, 2, 5, 8, which is why a sort follows.
        s.chanResults << channel(p, SiteScanChanResult::Voltage, 120, 120 * p)
                      << channel(p + 3, SiteScanChanResult::Current, 5, 120 * p)
                      << channel(p + 6, SiteScanChanResult::PrimaryCurrent, 800, 120 * p);
    }
    // After the sort the position in chanResults equals the channel number. degenerateFixtures
    // counts on this when it picks entry 4 as the current of the second phase.
    std::sort(s.chanResults.begin(), s.chanResults.end(),
              [](const SiteScanChanResult& a, const SiteScanChanResult& b) { return a.channelNumber < b.channelNumber; });
    return s;
}

// The station that visit() and historyVisit() refer to: record key 5 is their meterStationKey, and
// the CT keys 100 to 102 are the ctKey values of the stored sequences.
MeterStation station()
{
    MeterStation s;
    s.recordKey = 5;
    s.meterStationId = QStringLiteral("ST-1");
    s.stationService = QStringLiteral("4-Wire, Wye");
    s.customerName = QStringLiteral("Acme Power");
    s.site.siteName = QStringLiteral("North Yard");
    s.site.siteAddress = QStringLiteral("1 Main St");
    s.site.siteCity = QStringLiteral("Springfield");
    s.site.siteState = QStringLiteral("IL");
    s.site.siteZipCode = QStringLiteral("62701");
    s.site.siteCountry = QStringLiteral("United States");
    s.meter.meterSerial = QStringLiteral("M-77");
    s.meter.meterForm = 9;
    s.meter.meterBase = QStringLiteral("S");
    s.meter.hasKYZ = true;
    for (int p = 0; p < 3; ++p) {
        Ct& ct = s.ct[p];
        // A non-zero record key marks the slot as fitted. Tests set it to 0 to take a CT or VT out
        // of the station.
        ct.recordKey = 100 + p;
        ct.ctSerial = QStringLiteral("CT-%1").arg(QChar(char('A' + p)));
        // first() needs a non-empty list, so this counts on a newly made Ct already holding a
        // ratio entry.
        ct.ctRatios.first().priNoml = 400;
        ct.ctRatios.first().secNoml = 5;
        ct.ctRatios.first().burdenClass = QStringLiteral("0.2");
        // Equals the highest burden measured in visit(), so the section for the CT's maximum test
        // burden has a point to show.
        ct.ctRatios.first().maxTestBurden = 1.0;
    }
    // Only the first VT slot gets a key here, which matches the single VT sequence in visit().
    s.vt[0].recordKey = 200;
    s.vt[0].vtSerial = QStringLiteral("VT-A");
    s.vt[0].vtRatios.first().priNoml = 7200;
    return s;
}

// A visit with meter tests of every kind, CT tests on three phases (phase
// B holding the highest test index), a VT verification and two site scans,
// the later one failed.
MeterStationSequenceResult visit()
{
    MeterStationSequenceResult v;
    v.recordKey = 1;
    // The id and the start time must agree with the newest visit stored by initTestCase.
    // admittanceHistory() returns nothing when the newest row it finds belongs to another id.
    v.sequenceResultId = QStringLiteral("V3");
    v.meterStationId = QStringLiteral("ST-1");
    v.meterStationKey = 5;
    v.startTime = at(3);
    v.deviceModel = QStringLiteral("Trennic");
    v.deviceSerial = QStringLiteral("T-42");
    v.sequenceName = QStringLiteral("Site Check");
    v.userName = QStringLiteral("tech");
    v.gpsLatitude = 45.5;
    v.gpsLongitude = -73.25;
    // The position in this array becomes the test index and so the number in the title. MeterDrive
    // is second and MeterReadings seventh, which is why the sequence test looks for "2-1" and
    // "7-1" as titles that must not appear.
    const TestSetup::TestType meterTypes[] = {TestSetup::MeterAccuracy,       TestSetup::MeterDrive,
                                              TestSetup::MeterTimeRun,        TestSetup::MeterTimedRegister,
                                              TestSetup::MeterEnergyDelivery, TestSetup::MeterDemand,
                                              TestSetup::MeterReadings};
    // The bound 7 is the length of the array above and must change together with it.
    for (int i = 0; i < 7; ++i)
        v.meterSequenceResult.results << meterTest(meterTypes[i], i);

    // Raised before each use, so the CT and VT results of the visit get distinct keys from 1001 to
    // 1011.
    qint64 key = 1000;
    for (int p = 0; p < 3; ++p) {
        CtSequenceResult& seq = v.ctSequenceResult[p];
        seq.recordKey = ctSeqKeys[p];
        seq.ctSerial = QStringLiteral("CT-%1").arg(QChar(char('A' + p)));
        seq.ctPriNoml = 400;
        seq.ctSecNoml = 5;
        // The order of the next appends matters: entry 0 is the verification, 1 the ratio test and
        // 2 the admittance test, and other tests reach them by these positions. Phase B's
        // verification carries a skip message but keeps passed as true.
        seq.results << ctTest(p, TestSetup::CtVerification, 0, ++key, p == 1 ? QStringLiteral("Skipped: no probe") : QString());
        CtTestResult ratio = ctTest(p, TestSetup::CtRatioAndBurden, 1, ++key);
        // Burdens 0, 0.2 and 1.0 feed both the section for zero burden and the one for the maximum
        // test burden. The secondary current falls from 5.0 to 4.95, a change of -1 %.
        ratio.burdenAndRatioMeasurements << point(0.0, 5.0, 1.001, 0.05, 1.002) << point(0.2, 4.99, 1.002, 0.06, 1.003)
                                         << point(1.0, 4.95, 1.004, 0.08, 1.005);
        seq.results << ratio;
        CtTestResult admittance = ctTest(p, TestSetup::CtAdmittance, 2, ++key);
        // Gives 0.4, 0.5 and 0.6 for the three phases. The admittance table takes its values from
        // the history rows instead, which hold other figures.
        admittance.millisiemens = 0.4 + 0.1 * p;
        seq.results << admittance;
    }
    // Index 3 exists in phase B alone, which yields the one-column block "CT Verification Test
    // 4-1".
    v.ctSequenceResult[1].results << ctTest(1, TestSetup::CtVerification, 3, ++key);

    VtTestResult vt;
    vt.recordKey = ++key;
    // Ties the result to the first VT sequence, whose record key is set to the same value below.
    vt.vtSequenceResultKey = vtSeqKeys[0];
    vt.testType = TestSetup::VtVerification;
    vt.passed = true;
    vt.nameplateRatioPrimary = 7200;
    v.vtSequenceResult[0].recordKey = vtSeqKeys[0];
    v.vtSequenceResult[0].results << vt;

    // The failed scan comes last, so the report has to fall back to the earlier one to have site
    // measurements and harmonics to show.
    v.ssResults << scan(0, QString()) << scan(1, QStringLiteral("Probe lost"));
    return v;
}

// A stored visit of station ST-1 with admittance results on three phases.
MeterStationSequenceResult historyVisit(const QString& id, int day, double millisiemens)
{
    // Unlike visit(), this one is saved to the database, so it also fills the inserted-by,
    // inserted-time, service and end-time fields and draws fresh record keys.
    MeterStationSequenceResult v;
    v.recordKey = DatabaseHandle::generateRecordKey();
    v.insertedBy = QStringLiteral("tech");
    v.insertedDateTime = at(day);
    v.sequenceResultId = id;
    v.meterStationKey = 5;
    v.meterStationId = QStringLiteral("ST-1");
    v.startTime = at(day);
    v.deviceModel = QStringLiteral("Trennic");
    v.deviceSerial = QStringLiteral("T-42");
    v.sequenceName = QStringLiteral("Site Check");
    v.service = QStringLiteral("4-Wire, Wye");
    v.userName = QStringLiteral("tech");
    v.endTime = at(day, 11);
    for (int p = 0; p < 3; ++p) {
        CtSequenceResult& seq = v.ctSequenceResult[p];
        seq.recordKey = DatabaseHandle::generateRecordKey();
        seq.insertedBy = QStringLiteral("tech");
        seq.insertedDateTime = at(day);
        // The visit id plus the phase digit, for example "V10", "V11" and "V12" for visit V1,
        // which keeps the sequence ids of the three stored visits distinct.
        seq.sequenceResultId = id + QString::number(p);
        seq.sequenceName = QStringLiteral("Site Check");
        // Refers to the CT keys that station() hands out.
        seq.ctKey = 100 + p;
        seq.ctSerial = QStringLiteral("CT-%1").arg(QChar(char('A' + p)));
        seq.deviceSerial = QStringLiteral("T-42");
        seq.deviceModel = QStringLiteral("Trennic");
        seq.userName = QStringLiteral("tech");
        CtTestResult t = ctTest(p, TestSetup::CtAdmittance, 2, DatabaseHandle::generateRecordKey());
        // Replaces the fixed key set by ctTest(). That key is the same for each visit, so keeping
        // it would leave the stored result pointing at no sequence of its own visit.
        t.ctSequenceResultKey = seq.recordKey;
        t.insertedDateTime = at(day);
        // The phase adds 0, 0.1 or 0.2. A base of 0.3 for V3 therefore stores about 0.3, 0.4 and
        // 0.5.
        t.millisiemens = millisiemens + 0.1 * p;
        seq.results << t;
    }
    return v;
}

// Runs a program directly, without a shell, and returns its standard output. The result is empty
// when the program cannot start or runs longer than 60 seconds. The exit code is not looked at and
// error output is dropped, so callers must check the text itself.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Every coordinate the report painted is a finite number on (or near) the page.
bool allOnPage(const RecordingPaintDevice& device, QString* bad)
{
    // Rejects NaN and infinity first, then anything 10000 units or more from the origin. The bound
    // is loose: it catches runaway values from a division by almost nothing, not a label slightly
    // over the margin.
    auto fine = [](double v) { return std::isfinite(v) && std::abs(v) < 10000; };
    for (const PaintRecord& r : device.records()) {
        const bool ok = fine(r.point.x()) && fine(r.point.y()) && fine(r.line.x1()) && fine(r.line.y1())
            && fine(r.line.x2()) && fine(r.line.y2()) && fine(r.rect.x()) && fine(r.rect.y())
            && fine(r.rect.width()) && fine(r.rect.height());
        // Finds nan or inf only where no letter touches it and only in lower case, so words such
        // as "information" do not count. It is built once and reused for later records.
        static const QRegularExpression notANumber(QStringLiteral("(^|[^A-Za-z])(nan|inf)([^A-Za-z]|$)"));
        const bool textOk = !notANumber.match(r.text).hasMatch();
        // Stops at the first bad record and describes it in *bad, which stays untouched when the
        // function returns true.
        if (!ok || !textOk) {
            *bad = QStringLiteral("kind %1 text '%2' point (%3, %4) line %5,%6-%7,%8 rect %9")
                       .arg(r.kind)
                       .arg(r.text)
                       .arg(r.point.x())
                       .arg(r.point.y())
                       .arg(r.line.x1())
                       .arg(r.line.y1())
                       .arg(r.line.x2())
                       .arg(r.line.y2())
                       .arg(r.rect.height());
            return false;
        }
    }
    return true;
}

// Keeps the three arguments of the sequence's failure callback, so a test can compare the failures
// in the order they were reported.
struct Failure
{
    TrennicReportSequence::Step step;
    QString message;
    ErrorCodeString error;
};

// Vertical tick lines of 24 units centred on cy.
QVector<int> ticksAt(const RecordingPaintDevice& device, int cy)
{
    QVector<int> xs;
    for (const PaintRecord& r : device.ofKind(PaintRecord::Line)) {
        // The direction counts: the line must run from the lower end, cy + 12, to the upper end,
        // cy - 12. The comparison is exact, so cy has to be the same whole number that the chart
        // used.
        if (r.line.x1() == r.line.x2() && r.line.y1() == cy + 12 && r.line.y2() == cy - 12)
            xs << int(r.line.x1());
    }
    // The positions are in painting order, not sorted, so the tests also check that ticks are
    // drawn from left to right.
    return xs;
}

// Keeps the painting order and any duplicates. ratioChartGrid relies on both, as 0.00% is labelled
// twice there.
QStringList endingWith(const QStringList& texts, const QString& suffix)
{
    QStringList out;
    for (const QString& t : texts)
        if (t.endsWith(suffix))
            out << t;
    return out;
}

} // namespace

// Qt Test runs initTestCase before the other slots and pairs a slot with its _data slot by name.
// The only state that tests share is the folder and the history.
class TestTrennicReport : public QObject
{
    Q_OBJECT

private:
    // Holds the database and the PDFs, and is deleted with its contents when the test object goes.
    QTemporaryDir dir;
    // Filled once by initTestCase, newest visit first. Tests that need other values work on a
    // copy.
    KeyValueArray history;

private slots:
    // If a check fails here, Qt Test runs none of the other test functions, which is right because
    // several of them need the history.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // Three visits of the station, the newest being the reported one.
        DatabaseHandle db(dir.filePath(QStringLiteral("kelm.db")));
        QCOMPARE(db.initDatabase().errorCode, 0);
        const QVector<QPair<QString, int>> visits{{QStringLiteral("V1"), 1}, {QStringLiteral("V2"), 2},
                                                  {QStringLiteral("V3"), 3}};
        for (const auto& v : visits) {
            // The base value grows with the day, 0.1, 0.2 and 0.3, so a value in the table can be
            // traced to its visit.
            const ErrorCodeString saved = db.saveMeterStationSequenceResult(historyVisit(v.first, v.second, 0.1 * v.second));
            QVERIFY2(saved.errorCode == 0, qPrintable(saved.toString()));
        }
        history = TrennicReportSequence::admittanceHistory(db, visit());
        // One row per visit, not per result: the three phases of a visit share a row in separate
        // ctA, ctB and ctC columns. Nine stored results thus give three rows.
        QCOMPARE(history.size(), 3);
        QCOMPARE(history.first().value(QStringLiteral("meterStationSequenceResultId")), QStringLiteral("V3"));

        // An earlier visit sees only the history up to itself.
        MeterStationSequenceResult older = visit();
        older.sequenceResultId = QStringLiteral("V2");
        // The start time is the cut-off. V3 starts a day later and drops out, which leaves V2 and
        // V1.
        older.startTime = at(2);
        QCOMPARE(TrennicReportSequence::admittanceHistory(db, older).size(), 2);
        // A visit whose newest admittance row is another visit's: none.
        MeterStationSequenceResult other = visit();
        // The start time stays on day 3, so the newest row in range is V3's, whose id does not
        // match V9.
        other.sequenceResultId = QStringLiteral("V9");
        QCOMPARE(TrennicReportSequence::admittanceHistory(db, other).size(), 0);
    }

    // Checks how results of separate phases are gathered into the groups that each become one
    // block of the report: same test index and same iteration, one entry per phase.
    void groupsSpanAllPhases()
    {
        const MeterStationSequenceResult v = visit();
        const auto groups = SiteResultGroups::ctGroups(v, {TestSetup::CtVerification});
        // Index 0 is present in three phases and index 3 in phase B only, hence two groups. Phase
        // B's skipped test still counts as a member of the first.
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].size(), 3);
        QCOMPARE(groups[0][0].ctSequenceResultKey, ctSeqKeys[0]);
        QCOMPARE(groups[0][2].ctSequenceResultKey, ctSeqKeys[2]);
        // Phase B's test 4 is its own group although phase A stops at 3.
        QCOMPARE(groups[1].size(), 1);
        QCOMPARE(groups[1][0].testIndex, 3);

        // Without any phase A result the other phases still form groups.
        MeterStationSequenceResult noA = v;
        // Phases B and C still share index 1 of the ratio test, so one group remains. Grouping
        // driven by phase A's list would give none.
        noA.ctSequenceResult[0].results.clear();
        QCOMPARE(SiteResultGroups::ctGroups(noA, {TestSetup::CtRatioAndBurden}).size(), 1);

        // Iterations of one index are separate groups: never two of a phase.
        MeterStationSequenceResult repeated = v;
        for (int p = 0; p < 3; ++p) {
            CtTestResult again = ctTest(p, TestSetup::CtVerification, 0, 9000 + p);
            // Same index 0 as the first verification but iteration 1, as if the test had been run
            // again.
            again.testIteration = 1;
            repeated.ctSequenceResult[p].results << again;
        }
        const auto iterations = SiteResultGroups::ctGroups(repeated, {TestSetup::CtVerification});
        // The groups are index 0 iteration 0, index 0 iteration 1, and index 3. The next checks
        // pin the order too: the repeat comes before the higher index.
        QCOMPARE(iterations.size(), 3);
        QCOMPARE(iterations[1].size(), 3);
        QCOMPARE(iterations[1][0].testIteration, 1);
        QCOMPARE(SiteResultGroups::vtGroups(v, {TestSetup::VtVerification}).size(), 1);
    }

    // Runs the whole report on the recorder and checks block titles, page breaks, columns and
    // footers.
    void sequenceOrderOnTheRecordingSeam()
    {
        RecordingPaintDevice device;
        QVector<Failure> failures;
        ReportOptions options;
        options.nomSite = QStringLiteral("Site");
        // Passing a device sends the painting to it; realPdf makes the same call without one and
        // gets a file. The callback must stay silent for this fixture.
        const bool ok = TrennicReportSequence::run(
            options, visit(), station(), TrennicReportSequence::resultsPageConditions(visit()), history,
            [&](TrennicReportSequence::Step s, const QString& m, const ErrorCodeString& e) { failures << Failure{s, m, e}; },
            &device);
        QVERIFY(ok);
        QVERIFY2(failures.isEmpty(), failures.isEmpty() ? "" : qPrintable(failures.first().error.toString()));

        // The list is a subsequence of the painted texts: other texts may stand between two
        // entries, but the entries themselves must come in this order.
        const QStringList expected{QStringLiteral("Meter Site Test Report"),
                                   QStringLiteral("Device Information"),
                                   QStringLiteral("CT Information"),
                                   QStringLiteral("VT Information"),
                                   QStringLiteral("Test Session Information"),
                                   QStringLiteral("Site Measurements"),
                                   QStringLiteral("Secondary Phasor"),
                                   QStringLiteral("Power"),
                                   QStringLiteral("As Found As Left Table (Registration)"),
                                   QStringLiteral("FL Meter Accuracy Test 1-1"),
                                   QStringLiteral("FL Meter Time Run Test 3-1"),
                                   QStringLiteral("FL Meter Timed Register Test 4-1"),
                                   QStringLiteral("FL Meter Energy Delivery Test 5-1"),
                                   QStringLiteral("FL Meter Demand Test 6-1"),
                                   QStringLiteral("CT Verification Test 1-1"),
                                   QStringLiteral("CT #2 Test Error: Skipped: no probe"),
                                   QStringLiteral("CT Verification Test 4-1"),
                                   QStringLiteral("Ratio with Burden Test 2-1"),
                                   QStringLiteral("TCF At Burden Points"),
                                   QStringLiteral("% Ratio Change On Burden Applied"),
                                   QStringLiteral("Measurements @ 0 Burden"),
                                   QStringLiteral("Measurements @ CT Max Test Burden"),
                                   QStringLiteral("% Delta Current Change On Burden Applied"),
                                   QStringLiteral("Admittance Test 3-1"),
                                   QStringLiteral("VT Verification Test 1-1"),
                                   QStringLiteral("Nth Harmonic As Percentage of Fundamental (Linear)"),
                                   QStringLiteral("Nth Harmonic As Percentage of Fundamental (Logarithmic)")};
        const QStringList texts = device.texts();
        int from = 0;
        for (const QString& title : expected) {
            // Searching from just past the previous hit is what checks the order. A title painted
            // too early is not found again and gives -1. The local name hides the at() function
            // inside this loop.
            const int at = texts.indexOf(title, from);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing or out of order: ") + title));
            from = at + 1;
        }
        // Drive and readings tests get no block.
        QVERIFY(!texts.contains(QStringLiteral("FL Meter Accuracy Test 2-1")));
        // Joining the texts turns this into a substring search, so "7-1" may not appear inside any
        // longer text either.
        QVERIFY(!texts.join(QLatin1Char('|')).contains(QLatin1String("7-1")));
        // The information page is page 1 alone; the site measurements open page 2.
        QCOMPARE(device.findText(QStringLiteral("Test Session Information")).page, 1);
        QCOMPARE(device.findText(QStringLiteral("Site Measurements")).page, 2);
        // The phase B group shows its own column only.
        const int lone = texts.indexOf(QStringLiteral("CT Verification Test 4-1"));
        const int next = texts.indexOf(QStringLiteral("Ratio with Burden Test 2-1"));
        // Cuts out the texts from this title up to the next block's title, so column headers of
        // neighbouring blocks cannot affect the two checks below.
        const QStringList loneTexts = texts.mid(lone, next - lone);
        QVERIFY(loneTexts.contains(QStringLiteral("CT #2")));
        QVERIFY(!loneTexts.contains(QStringLiteral("CT #1")));
        // A footer on every page.
        QVERIFY(device.pageCount() >= 5);
        // Pages count from 1. The count compares whole texts, so it also relies on the footer
        // painting "Page " and the number separately.
        for (int page = 1; page <= device.pageCount(); ++page)
            QCOMPARE(device.texts(page).count(QStringLiteral("Page ")), 1);
        QString bad;
        QVERIFY2(allOnPage(device, &bad), qPrintable(bad));
    }

    // A section that fails must report through the callback, leave the writing position alone and
    // let the later sections run.
    void failedSectionsReportAndKeepY()
    {
        // No site scans: the site measurements and both harmonics pages fail.
        MeterStationSequenceResult v = visit();
        v.ssResults.clear();
        v.meterSequenceResult.results.clear();
        RecordingPaintDevice device;
        QVector<Failure> failures;
        // Default conditions request the site page and both harmonics charts, unlike
        // resultsPageConditions(), which is worked out from the visit.
        TrennicReportSequence::Conditions all;
        TrennicReportSequence::run(
            ReportOptions(), v, station(), all, KeyValueArray(),
            [&](TrennicReportSequence::Step s, const QString& m, const ErrorCodeString& e) { failures << Failure{s, m, e}; },
            &device);
        // Only the missing scans count as failures. The empty meter results are no error, and the
        // As Found As Left table is still painted.
        QCOMPARE(failures.size(), 3);
        QCOMPARE(int(failures[0].step), int(TrennicReportSequence::Step::SiteMeasurements));
        QCOMPARE(failures[0].message, QStringLiteral("Error adding sitescan info. "));
        QCOMPARE(failures[0].error.errorCode, 4);
        QCOMPARE(failures[0].error.errorString,
                 QStringLiteral("No metrology result in SiteTestSequenceResult.  PDF will be rendered without site "
                                "measurements."));
        QCOMPARE(failures[1].message, QStringLiteral("Could not add Linear Harmonics Chart."));
        QCOMPARE(failures[1].error.errorString, QStringLiteral("No harmonics data available"));
        QCOMPARE(failures[2].message, QStringLiteral("Could not add Logarithmic Harmonics Chart."));
        // The As Found As Left table takes the place the failed page left:
        // the top of page 2 below its header.
        const PaintRecord afal = device.findText(QStringLiteral("As Found As Left Table (Registration)"));
        QCOMPARE(afal.page, 2);
        QCOMPARE(afal.point.y(), 240.0);
        // The history passed in is empty, so the sequence leaves the admittance block out without
        // reporting a failure, although the visit still has admittance results.
        // drawAdmittanceTests called directly would return error 4 for the same input.
        QVERIFY(!device.texts().contains(QStringLiteral("Admittance Test 3-1")));
        // An empty site word leaves two blanks in the title.
        QVERIFY(device.texts(1).contains(QStringLiteral("Meter  Test Report")));
    }

    // The page name selects the call in pageErrors, where an unknown name falls through to the
    // logarithmic chart. The count matters only to the CT and VT pages.
    void pageErrors_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("text");
        // Zero and four lie just outside the accepted range of one to three results, one for each
        // phase.
        QTest::newRow("ct verification none") << "ctVerification" << 0 << "No results supplied.";
        QTest::newRow("ct verification four") << "ctVerification" << 4 << "Too many results supplied.";
        QTest::newRow("ratio none") << "ctRatio" << 0 << "No results supplied.";
        QTest::newRow("ratio four") << "ctRatio" << 4 << "Too many results supplied.";
        QTest::newRow("vt none") << "vtVerification" << 0 << "No results supplied.";
        QTest::newRow("vt four") << "vtVerification" << 4 << "Too many results supplied.";
        // This is an error because the visit does hold admittance results. For a visit without
        // any, the same method returns 0 and paints nothing, as admittanceTable checks.
        QTest::newRow("admittance no rows") << "admittance" << 0 << "No results supplied.";
        QTest::newRow("site scans all failed") << "site" << 0
                                               << "No metrology result in SiteTestSequenceResult.  PDF will be "
                                                  "rendered without site measurements.";
        QTest::newRow("linear all failed") << "linear" << 0 << "No harmonics data available";
        QTest::newRow("log all failed") << "log" << 0 << "No harmonics data available";
    }

    void pageErrors()
    {
        QFETCH(QString, page);
        QFETCH(int, count);
        QFETCH(QString, text);
        MeterStationSequenceResult v = visit();
        // Marks the good scan as failed as well, which leaves the site page and the harmonics
        // charts without usable data.
        for (SiteScanTestResult& s : v.ssResults)
            s.testError = QStringLiteral("failed");
        RecordingPaintDevice device;
        TrennicReportCreator creator(ReportOptions(), v, station(), &device);
        // Position and record count are taken after the constructor, so that whatever it does is
        // not blamed on the failing call.
        const double y = creator.currentY();
        const int before = device.records().size();
        QVector<CtTestResult> cts;
        QVector<VtTestResult> vts;
        for (int i = 0; i < count; ++i) {
            // With four results the last wraps round to phase A again, but it is the number of
            // results that must be refused.
            cts << ctTest(i % 3, TestSetup::CtRatio, 0, 50 + i);
            VtTestResult vt;
            vt.recordKey = 60 + i;
            vts << vt;
        }
        ErrorCodeString e;
        if (page == QLatin1String("ctVerification"))
            e = creator.drawCtVerification(cts);
        else if (page == QLatin1String("ctRatio"))
            e = creator.drawCtRatioAndBurden(cts);
        else if (page == QLatin1String("vtVerification"))
            e = creator.drawVtVerification(vts);
        else if (page == QLatin1String("admittance"))
            e = creator.drawAdmittanceTests(KeyValueArray());
        else if (page == QLatin1String("site"))
            e = creator.drawSiteMeasurements();
        else if (page == QLatin1String("linear"))
            e = creator.drawHarmonicsLinear();
        else
            e = creator.drawHarmonicsLog();
        QCOMPARE(e.errorCode, 4);
        QCOMPARE(e.errorString, text);
        // A refused page must be without trace: same position and not one new record. The sequence
        // can then place the next block where this one would have stood.
        QCOMPARE(creator.currentY(), y);
        QCOMPARE(device.records().size(), before);
    }

    // The headers and verdicts list what must appear; the test also checks that the other headers
    // and the other verdict are absent.
    void verificationTables_data()
    {
        QTest::addColumn<QVector<int>>("phases");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("verdicts");
        QTest::newRow("A and C") << QVector<int>{0, 2} << QStringList{"CT #1", "CT #3"} << "CT Verification Test 2-1"
                                 << QStringList{"PASS", "FAIL"};
        // The title comes from the first phase that has a result. Phase C carries index 2 and
        // iteration 1, and both are shown plus one, which gives "3-2".
        QTest::newRow("C only: numbers from C")
            << QVector<int>{2} << QStringList{"CT #3"} << "CT Verification Test 3-2" << QStringList{"PASS"};
        QTest::newRow("same phase twice: the later one")
            << QVector<int>{1, 1} << QStringList{"CT #2"} << "CT Verification Test 2-2" << QStringList{"FAIL"};
    }

    void verificationTables()
    {
        QFETCH(QVector<int>, phases);
        QFETCH(QStringList, headers);
        QFETCH(QString, title);
        QFETCH(QStringList, verdicts);
        QVector<CtTestResult> results;
        for (int i = 0; i < phases.size(); ++i) {
            CtTestResult t = ctTest(phases[i], TestSetup::CtVerification, phases[i], 80 + i);
            // Phase A gets index 1 and iteration 0, so its title reads "2-1"; phases B and C get
            // their own phase number as index and iteration 1. The title thus reveals whose
            // numbers were used.
            t.testIteration = phases[i] == 0 ? 0 : 1;
            if (phases[i] == 0)
                t.testIndex = 1;
            // Only the first result passes. With phase B given twice, the later, failed result
            // takes the column, so FAIL appears and PASS does not.
            t.passed = i == 0;
            results << t;
        }
        RecordingPaintDevice device;
        TrennicReportCreator creator(ReportOptions(), visit(), station(), &device);
        QCOMPARE(creator.drawCtVerification(results).errorCode, 0);
        const QStringList texts = device.texts();
        // The block title must be the first text on the device, which also means that the
        // constructor paints no text before it.
        QCOMPARE(texts.first(), title);
        for (const QString& h : {QStringLiteral("CT #1"), QStringLiteral("CT #2"), QStringLiteral("CT #3")})
            QCOMPARE(texts.contains(h), headers.contains(h));
        QVERIFY(texts.contains(QStringLiteral("400:5")));
        for (const QString& v : {QStringLiteral("PASS"), QStringLiteral("FAIL")})
            QCOMPARE(texts.contains(v), verdicts.contains(v));
    }

    // An error text that starts with "Skipped" replaces the ratio with "Invalid". The match
    // depends on case: the lower-case text below does not count as a skip.
    void skippedVerificationHidesRatio()
    {
        VtTestResult vt;
        vt.recordKey = 9;
        vt.vtSequenceResultKey = vtSeqKeys[0];
        vt.passed = true;
        vt.testError = QStringLiteral("Skipped by user");
        VtTestResult lower = vt;
        lower.testError = QStringLiteral("skipped by user");
        RecordingPaintDevice device;
        TrennicReportCreator creator(ReportOptions(), visit(), station(), &device);
        QCOMPARE(creator.drawVtVerification({vt}).errorCode, 0);
        QStringList texts = device.texts();
        QVERIFY(texts.contains(QStringLiteral("VT #1 Test Error: Skipped by user")));
        QVERIFY(texts.contains(QStringLiteral("Invalid")));
        // The nameplate primary was never set, so "0:120" is what the ratio would read if it were
        // shown.
        QVERIFY(!texts.contains(QStringLiteral("0:120")));
        // The recorder keeps the texts of both calls. Since "0:120" was absent after the first,
        // finding it now proves that the second call painted it.
        QCOMPARE(creator.drawVtVerification({lower}).errorCode, 0);
        QVERIFY(device.texts().contains(QStringLiteral("0:120")));
    }

    // Three burdens stand 669 units apart, at 120, 789 and 1458. Eleven stand 200 apart and run on
    // to 2120, since the spacing shrinks no further beyond ten.
    void ratioChartBurdenTicks_data()
    {
        QTest::addColumn<QVector<double>>("burdens");
        QTest::addColumn<QVector<int>>("ticks");
        QTest::newRow("three burdens, two results") << QVector<double>{0, 0.1, 0.2} << QVector<int>{120, 789, 1458};
        QTest::newRow("eleven keep the spacing of ten")
            << QVector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}
            << QVector<int>{120, 320, 520, 720, 920, 1120, 1320, 1520, 1720, 1920, 2120};
    }

    void ratioChartBurdenTicks()
    {
        QFETCH(QVector<double>, burdens);
        QFETCH(QVector<int>, ticks);
        CtTestResult a = ctTest(0, TestSetup::CtRatioAndBurden, 0, 1);
        CtTestResult c = ctTest(2, TestSetup::CtRatioAndBurden, 0, 2);
        // Deals the burdens out in turn: even positions go to phase A, odd ones to phase C. The
        // chart has to merge both lists to find the full set of ticks.
        for (int i = 0; i < burdens.size(); ++i)
            (i % 2 ? c : a).burdenAndRatioMeasurements << point(burdens[i], 5, 1.001, 0, 1);
        // The first burden now occurs in both results, and out of order in this one. It must still
        // give one tick, at the left end.
        c.burdenAndRatioMeasurements << point(burdens.first(), 5, 1.001, 0, 1); // a repeated burden
        RecordingPaintDevice device;
        TrennicReportCreator creator(ReportOptions(), visit(), station(), &device);
        // The zero line lies 370 below the position before drawing, so it is read first. It is cut
        // to a whole number for the exact comparison in ticksAt().
        const int cy = int(creator.currentY() + 370);
        creator.drawRatioChangeChart({a, c});
        QCOMPARE(ticksAt(device, cy), ticks);
    }

    // The scale limit R is the next whole percent above the largest error, and grid lines stand R
    // / 6 apart. For R = 1 that gives 0.17, 0.33 and so on up to 1.00. For R = 7 the last line is
    // the fifth step, 5 x 7 / 6 = 5.83.
    void ratioChartGrid_data()
    {
        QTest::addColumn<double>("largestError");
        QTest::addColumn<int>("linesPerSide");
        QTest::addColumn<QString>("topLabel");
        QTest::newRow("0.2 gives R = 1") << 0.2 << 7 << "1.00%";
        QTest::newRow("1.4 gives R = 2") << 1.4 << 7 << "2.00%";
        QTest::newRow("R = 7 stops at 5.83") << 6.5 << 6 << "5.83%";
    }

    void ratioChartGrid()
    {
        QFETCH(double, largestError);
        QFETCH(int, linesPerSide);
        QFETCH(QString, topLabel);
        CtTestResult a = ctTest(0, TestSetup::CtRatioAndBurden, 0, 1);
        // The first point sets the base ratio 1.0. The second lies above it by the full error and
        // the third below it by half, so the upper side decides the scale.
        a.burdenAndRatioMeasurements << point(0, 5, 1.0, 0, 1) << point(0.5, 5, 1.0 + largestError / 100, 0, 1)
                                     << point(1.0, 5, 1.0 - largestError / 200, 0, 1);
        RecordingPaintDevice device;
        TrennicReportCreator creator(ReportOptions(), visit(), station(), &device);
        creator.drawRatioChangeChart({a});
        const QStringList labels = endingWith(device.texts(), QStringLiteral("%"));
        // The upper side is labelled first, from zero upwards, then the lower side from zero
        // downwards. Zero is therefore counted on both sides, and the second half starts with
        // "0.00%".
        QCOMPARE(labels.size(), 2 * linesPerSide);
        QCOMPARE(labels.at(linesPerSide - 1), topLabel);
        QCOMPARE(labels.at(linesPerSide), QStringLiteral("0.00%"));
        QCOMPARE(labels.last(), QStringLiteral("-") + topLabel);
        if (largestError == 0.2)
            QCOMPARE(labels.mid(0, 7), (QStringList{"0.00%", "0.17%", "0.33%", "0.50%", "0.67%", "0.83%", "1.00%"}));
        // One dot for each of the three measured points.
        QCOMPARE(device.ofKind(PaintRecord::Ellipse).size(), 3);
    }

    // Covers inputs that would make a chart divide by zero: a scale without any spread and a
    // reference current of 0.
    void burdenChartDegenerate()
    {
        // All zero: one grid line; a first secondary current of 0 leaves
        // that result's delta points out.
        CtTestResult flat = ctTest(0, TestSetup::CtBurden, 0, 1);
        flat.burdenAndRatioMeasurements << point(0, 5, 1.0, 0, 1) << point(1, 5, 1.0, 0, 1);
        CtTestResult dead = ctTest(1, TestSetup::CtBurden, 0, 2);
        // The change in current is relative to the first point's secondary current. That is 0
        // here, so there is no finite percentage to plot.
        dead.burdenAndRatioMeasurements << point(0, 0, 1.0, 0, 1) << point(1, 3, 1.0, 0, 1);
        RecordingPaintDevice device;
        TrennicReportCreator creator(ReportOptions(), visit(), station(), &device);
        creator.drawRatioChangeChart({flat});
        QCOMPARE(endingWith(device.texts(), QStringLiteral("%")), QStringList{QStringLiteral("0.00%")});
        creator.drawDeltaCurrentChart({flat, dead});
        // The recorder counts over both charts, so this is the total and not the number for the
        // second chart alone.
        QCOMPARE(device.ofKind(PaintRecord::Ellipse).size(), 4); // 2 ratio + 2 delta of `flat`
        QString bad;
        QVERIFY2(allOnPage(device, &bad), qPrintable(bad));
    }

    // The step is the first in a rising table for which five steps exceed the largest value; equal
    // is not enough. At 1.25 a step of 0.25 just reaches it, so 0.5 is taken. For 30 even 5 x 5 =
    // 25 is too small, and the last step is used anyway.
    void linearHarmonicsStep_data()
    {
        QTest::addColumn<double>("largest");
        QTest::addColumn<double>("step");
        QTest::newRow("nothing") << 0.0 << 0.01;
        QTest::newRow("0.05 is not above 5 x 0.01") << 0.05 << 0.02;
        QTest::newRow("1.25 is not above 5 x 0.25") << 1.25 << 0.5;
        QTest::newRow("30 beyond the table") << 30.0 << 5.0;
    }

    void linearHarmonicsStep()
    {
        QFETCH(double, largest);
        QFETCH(double, step);
        QCOMPARE(TrennicReportCreator::linearHarmonicsStep(largest), step);
    }

    // Five steps fill the plot height of 400. At 0.05 % the step is 0.02, the top is 0.1 % and the
    // bar is half the height, 200. At 30 % the top is 25 %, so the bar would be 480 high and is
    // cut to 400.
    void linearHarmonicsChart_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("tallest");
        QTest::newRow("0.05 %") << 0.05 << QStringList{"0%", "0.02%", "0.04%", "0.06%", "0.08%", "0.1%"} << 200;
        QTest::newRow("30 % clipped to the plot")
            << 30.0 << QStringList{"0%", "5%", "10%", "15%", "20%", "25%"} << 400;
    }

    void linearHarmonicsChart()
    {
        QFETCH(double, percent);
        QFETCH(QStringList, labels);
        QFETCH(int, tallest);
        MeterStationSequenceResult v = visit();
        SiteScanTestResult s = scan(0, QString());
        s.chanResults = {channel(0, SiteScanChanResult::Voltage, 120, 0)};
        // The third harmonic is given as a percentage of the fundamental. With the fifth at zero,
        // a single bar is expected, which also shows that the linear chart paints none for the
        // fundamental.
        s.chanResults[0].harms[3] = Complex(s.chanResults[0].harms[1].real * percent / 100, 0);
        s.chanResults[0].harms[5] = Complex();
        v.ssResults = {s};
        MeterStation st = station();
        st.stationService = QStringLiteral("2-Wire, 1 Ph");
        RecordingPaintDevice device;
        TrennicReportCreator creator(ReportOptions(), v, st, &device);
        QCOMPARE(creator.drawHarmonicsLinear().errorCode, 0);
        QCOMPARE(endingWith(device.texts(), QStringLiteral("%")), labels);
        // The width of 12 tells the harmonic bars from frames and other rectangles on the device.
        QVector<PaintRecord> bars;
        for (const PaintRecord& r : device.ofKind(PaintRecord::Rect))
            if (r.rect.width() == 12)
                bars << r;
        QCOMPARE(bars.size(), 1);
        // One unit of tolerance covers rounding and the cut to a whole number.
        QVERIFY2(qAbs(int(bars.first().rect.height()) - tallest) <= 1, qPrintable(QString::number(bars.first().rect.height())));
        // VA only; the single-phase service has no further chart (IA has no channel).
        QVERIFY(device.texts().contains(QStringLiteral("VA")));
        QVERIFY(!device.texts().contains(QStringLiteral("IA")));
    }

    // A factor of ten is 64 units, with 0.0001 % on the axis: 1 % is four decades up, 4 x 64 =
    // 256, and 100 % is 384. A value of 1000 % would reach 448 and is cut to 386. Zero and
    // infinity have no usable logarithm and give no bar.
    void logHarmonicsScale_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<double>("height");
        QTest::newRow("100 % at the top label") << 100.0 << 384.0;
        QTest::newRow("1 % at the label 1") << 1.0 << 256.0;
        QTest::newRow("0.0001 % at the axis") << 0.0001 << 0.0;
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0.0;
        QTest::newRow("above the top clipped") << 1000.0 << 386.0;
    }

    void logHarmonicsScale()
    {
        QFETCH(double, percent);
        QFETCH(double, height);
        QCOMPARE(TrennicReportCreator::logHarmonicsBarHeight(percent), height);
    }

    // Ties the bar height to the painted axis labels, which logHarmonicsScale cannot do as it
    // checks the height formula alone.
    void logBarMeetsItsLabel()
    {
        MeterStationSequenceResult v = visit();
        SiteScanTestResult s = scan(0, QString());
        SiteScanChanResult c = channel(0, SiteScanChanResult::Voltage, 100, 0);
        c.harms[5] = Complex();
        c.harms[3] = Complex(1 / std::sqrt(2.0), 0); // 1 % of rmsFundamental 100
        // Without a fundamental here the base of the percentage has to be rmsFundamental, which is
        // still 100.
        c.harms[1] = Complex(0, 0);
        s.chanResults = {c};
        v.ssResults = {s};
        MeterStation st = station();
        st.stationService = QStringLiteral("2-Wire, 1 Ph");
        RecordingPaintDevice device;
        TrennicReportCreator creator(ReportOptions(), v, st, &device);
        QCOMPARE(creator.drawHarmonicsLog().errorCode, 0);
        QVector<PaintRecord> bars;
        for (const PaintRecord& r : device.ofKind(PaintRecord::Rect))
            if (r.rect.width() == 12)
                bars << r;
        QCOMPARE(bars.size(), 1); // the fundamental's modulus 0 draws no bar
        // The label "1" stands 8 below its tick; the bar of 1 % ends at the tick.
        const QVector<PaintRecord> texts = device.ofKind(PaintRecord::Text);
        // The text "1" can occur elsewhere on the page, so only the left 100 units are considered,
        // and one match there is enough.
        bool found = false;
        for (const PaintRecord& t : texts)
            if (t.text == QLatin1String("1") && t.point.x() < 100)
                found = found || qFuzzyCompare(t.point.y() - 8, bars.first().rect.top());
        QVERIFY(found);
    }

    // Five labels divide the range into four equal steps, for example 0.20 to 1.00 in steps of
    // 0.20. Without a spread there is no range to divide: equal values of 0.5 get 0 to twice the
    // value, and zeros get 0 to 100.
    void admittanceScale_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("all zeros") << QStringList{"0", "", "0"} << QStringList{"0.00", "25.00", "50.00", "75.00", "100.00"};
        QTest::newRow("0.2 to 1.0") << QStringList{"0.2", "0.6", "1.0"} << QStringList{"0.20", "0.40", "0.60", "0.80", "1.00"};
        QTest::newRow("all equal") << QStringList{"0.5", "0.5", "0.5"} << QStringList{"0.00", "0.25", "0.50", "0.75", "1.00"};
    }

    void admittanceScale()
    {
        QFETCH(QStringList, values);
        QFETCH(QStringList, labels);
        KeyValues row;
        row[QStringLiteral("insertedDateTime")] = QStringLiteral("2024-03-03 10:00:00.000");
        row[QStringLiteral("ctAMillisiemens")] = values[0];
        row[QStringLiteral("ctBMillisiemens")] = values[1];
        row[QStringLiteral("ctCMillisiemens")] = values[2];
        RecordingPaintDevice device;
        TrennicReportCreator creator(ReportOptions(), visit(), station(), &device);
        // Two identical rows give two points in time with the same readings, so the time axis has
        // no spread either. allOnPage() below would catch a division by it.
        creator.drawAdmittancePlotter({row, row});
        QStringList numbers;
        // Keeps texts that are nothing but a number with two decimals, which leaves out dates,
        // titles and table values with units.
        for (const QString& t : device.texts())
            if (QRegularExpression(QStringLiteral("^-?\\d+\\.\\d\\d$")).match(t).hasMatch())
                numbers << t;
        QCOMPARE(numbers, labels);
        QString bad;
        QVERIFY2(allOnPage(device, &bad), qPrintable(bad));
        if (values[1] == QLatin1String("0.6")) {
            // 0.6 lies 284.5 above the time axis.
            const double B = creator.currentY() + 653;
            bool found = false;
            for (const PaintRecord& e : device.ofKind(PaintRecord::Ellipse))
                found = found || qFuzzyCompare(e.rect.center().y(), B - 284.5);
            QVERIFY(found);
        }
    }

    void admittanceChecksWarn()
    {
        RecordingPaintDevice device;
        TrennicReportCreator creator(ReportOptions(), visit(), station(), &device);
        // Must exist before the call, or the warning is not caught.
        LogCapture log;
        creator.drawAdmittancePlotter(KeyValueArray());
        // The expected text contains the full signature of the method, so a change to its name or
        // parameter type has to be repeated here.
        QVERIFY(log.contains(QStringLiteral(
            "void TrennicReportCreator::drawAdmittancePlotter(QVector<QMap<QString, QString> >) : No admittance points to plot")));
        QCOMPARE(device.records().size(), 0);
    }

    void admittanceTable()
    {
        MeterStation st = station();
        // Takes phase B out of the station, so its column must vanish although the history rows
        // still carry values for it.
        st.ct[1].recordKey = 0;
        MeterStationSequenceResult v = visit();
        // Entry 2 is the admittance test that visit() appends third. The message must appear with
        // the result's own time and its CT number.
        v.ctSequenceResult[2].results[2].testError = QStringLiteral("Open secondary");
        RecordingPaintDevice device;
        TrennicReportCreator creator(ReportOptions(), v, st, &device);
        QCOMPARE(creator.drawAdmittanceTests(history).errorCode, 0);
        const QStringList texts = device.texts();
        QCOMPARE(texts.first(), QStringLiteral("Admittance Test 3-1"));
        QVERIFY(texts.contains(QStringLiteral("2024-03-03 10:00:00.000 CT #3 Test Error: Open secondary")));
        QVERIFY(texts.contains(QStringLiteral("CT Phase A")));
        QVERIFY(!texts.contains(QStringLiteral("CT Phase B")));
        QVERIFY(texts.contains(QStringLiteral("CT Phase C")));
        // The three stored visits hold about 0.3, 0.4 and 0.5 for phase C, rising with the day, so
        // this text belongs to the row of 3 March: 0.3 plus 0.2.
        QVERIFY(texts.contains(QStringLiteral("0.500 mS"))); // phase C of V1
        // The date of V1, which shows that the oldest visit of the history is listed too.
        QVERIFY(texts.contains(QStringLiteral("03/01/24")));

        // A visit without admittance results draws nothing.
        MeterStationSequenceResult none = visit();
        for (int p = 0; p < 3; ++p)
            none.ctSequenceResult[p].results.clear();
        // A fresh device is needed, because the first one already holds the records of the full
        // table.
        RecordingPaintDevice empty;
        TrennicReportCreator quiet(ReportOptions(), none, st, &empty);
        QCOMPARE(quiet.drawAdmittanceTests(history).errorCode, 0);
        QCOMPARE(empty.records().size(), 0);
    }

    // The offsets count rows from the title bar. Phase B keeps the second row when A is absent,
    // while C moves up into the second row when B is absent.
    void infoPageRows_data()
    {
        QTest::addColumn<QVector<int>>("cts");
        QTest::addColumn<QVector<int>>("vts");
        QTest::addColumn<QVector<int>>("rowOffsets"); // in box heights below the CT title bar
        QTest::addColumn<bool>("vtBlock");
        QTest::newRow("no CTs, no VTs") << QVector<int>{} << QVector<int>{} << QVector<int>{} << false;
        QTest::newRow("B only: first row empty") << QVector<int>{1} << QVector<int>{} << QVector<int>{1} << false;
        QTest::newRow("A and C: C right below A") << QVector<int>{0, 2} << QVector<int>{0} << QVector<int>{0, 1} << true;
    }

    void infoPageRows()
    {
        QFETCH(QVector<int>, cts);
        QFETCH(QVector<int>, vts);
        QFETCH(QVector<int>, rowOffsets);
        QFETCH(bool, vtBlock);
        MeterStation st = station();
        for (int p = 0; p < 3; ++p) {
            // A zero key empties the slot. The offsets then show which rows the remaining phases
            // take.
            if (!cts.contains(p))
                st.ct[p].recordKey = 0;
            if (!vts.contains(p))
                st.vt[p].recordKey = 0;
        }
        RecordingPaintDevice device;
        ReportOptions options;
        options.nomSite = QStringLiteral("Site");
        TrennicReportCreator creator(options, visit(), st, &device);
        QCOMPARE(creator.drawInfoPage().errorCode, 0);
        // Drawing the information page ends by opening the next one, so the page number has
        // already moved from 1 to 2.
        QCOMPARE(creator.pageNumber(), 2);

        // The metrics are taken for the recording device, so they match the sizes the report
        // itself works with. A phase box is one line of the small font plus one of the bold font
        // high; a title bar is one line of the 12 point font.
        const double H9 = QFontMetricsF(ReportFonts::calibri(9), &device).height();
        const double J = H9 + QFontMetricsF(ReportFonts::calibriBold(10), &device).height();
        const double Ht = QFontMetricsF(ReportFonts::calibri(12), &device).height();
        // The CT title bar is the full-width rectangle right above the rows.
        double barTop = -1;
        const QVector<PaintRecord> rects = device.ofKind(PaintRecord::Rect, 1);
        const PaintRecord ctTitle = device.findText(QStringLiteral("CT Information"));
        // Several rectangles are as wide as the page area. The right one is also one title line
        // high and encloses the position of the "CT Information" text.
        for (const PaintRecord& r : rects)
            if (r.rect.width() == 2180 && qAbs(r.rect.height() - Ht) < 0.01 && r.rect.top() < ctTitle.point.y()
                && r.rect.bottom() > ctTitle.point.y())
                barTop = r.rect.top();
        QVERIFY(barTop > 0);
        // Phase boxes: width W/16, below the CT bar and above any VT or session bar.
        const PaintRecord next = device.findText(vtBlock ? QStringLiteral("VT Information")
                                                         : QStringLiteral("Test Session Information"));
        QVector<int> offsets;
        // Looks for boxes a sixteenth of the width, 136.25 units. The upper limit at the next
        // title keeps the VT boxes out of the count.
        for (const PaintRecord& r : rects)
            if (qAbs(r.rect.width() - 2180.0 / 16) < 0.01 && r.rect.top() > barTop && r.rect.top() < next.point.y())
                offsets << qRound((r.rect.top() - barTop - Ht) / J);
        QCOMPARE(offsets, rowOffsets);
        QCOMPARE(device.texts(1).contains(QStringLiteral("VT Information")), vtBlock);
        // The country is stored as "United States" and printed as "USA".
        QVERIFY(device.texts(1).contains(QStringLiteral("1 Main St , Springfield, IL 62701 USA")));
        // The position comes from the visit, not from the station, and is shown with five
        // decimals.
        QVERIFY(device.texts(1).contains(QStringLiteral("45.50000°, -73.25000°")));
        // Meter form 9 and base "S" joined without a space.
        QVERIFY(device.texts(1).contains(QStringLiteral("9S")));
    }

    // Writes the report through the real PDF path and checks it with outside tools, so pdfinfo and
    // pdftotext must be installed. Without them run() returns an empty text and the checks fail.
    void realPdf()
    {
        // Nothing in this test creates the folder "out", so the report run has to do it.
        const QString path = dir.filePath(QStringLiteral("out/site.pdf"));
        ReportOptions options;
        options.nomSite = QStringLiteral("Site");
        options.outputPath = path;
        QVector<Failure> failures;
        QVERIFY(TrennicReportSequence::run(
            options, visit(), station(), TrennicReportSequence::resultsPageConditions(visit()), history,
            [&](TrennicReportSequence::Step s, const QString& m, const ErrorCodeString& e) { failures << Failure{s, m, e}; }));
        QVERIFY(failures.isEmpty());
        QVERIFY(QFile::exists(path));
        const QString info = run(QStringLiteral("pdfinfo"), {path});
        const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        QVERIFY2(pages.hasMatch(), qPrintable(info));
        const int count = pages.captured(1).toInt();
        QVERIFY(count >= 5);
        // The final "-" sends the text to standard output, where run() collects it; -layout keeps
        // the page's columns side by side.
        const QString text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        for (const QString& title :
             {QStringLiteral("Meter Site Test Report"), QStringLiteral("Site Measurements"), QStringLiteral("Power"),
              QStringLiteral("As Found As Left Table"), QStringLiteral("FL Meter Accuracy Test 1-1"),
              QStringLiteral("CT Verification Test 4-1"), QStringLiteral("Ratio with Burden Test 2-1"),
              QStringLiteral("Admittance Test 3-1"), QStringLiteral("VT Verification Test 1-1"),
              QStringLiteral("Nth Harmonic As Percentage of Fundamental (Logarithmic)")})
            QVERIFY2(text.contains(title), qPrintable(title));
        // The phase B group has its own "CT #2" column.
        const int lone = text.indexOf(QStringLiteral("CT Verification Test 4-1"));
        // The search starts at the block's title, because "CT #2" also occurs in earlier blocks.
        QVERIFY(text.indexOf(QStringLiteral("CT #2"), lone) > lone);
        // The word boundary keeps "Page 1" from being satisfied by "Page 10".
        for (int page = 1; page <= count; ++page)
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Page %1\\b").arg(page))), qPrintable(QString::number(page)));
    }

    // Puts zeros wherever the report divides and checks that it still completes, on the recorder
    // and in a file. Values that cannot be computed must show as "-" and not as nan or inf.
    void degenerateFixtures()
    {
        MeterStationSequenceResult v = visit();
        // The first scan is the one without an error, so the report really uses the values changed
        // here.
        SiteScanTestResult& s = v.ssResults[0];
        s.metrologyResult.seconds = 0;          // no average power
        s.metrologyResult.pp2Vah = 0;           // no power factor
        s.chanResults[4].rms = 0;               // probe without a secondary current
        s.chanResults[0].harms[1] = Complex();  // zero fundamental
        s.chanResults[1].rmsFundamental = 0;
        MeterStation st = station();
        st.ct[0].ctRatios.first().accClass = QStringLiteral("9.9"); // unknown accuracy class
        // Entry 1 is the ratio and burden test in each phase. With secondary currents of 0 the
        // delta current chart has no reference.
        for (int p = 0; p < 3; ++p)
            for (CtBurdenAndRatioMeasurement& m : v.ctSequenceResult[p].results[1].burdenAndRatioMeasurements)
                m.secCurrent = 0;
        v.ctSequenceResult[2].results[1].accClassMultiplier = 0;
        // A copy, so the shared history stays as it is for other tests. Equal values lead to the
        // plot without spread that admittanceScale covers.
        KeyValueArray flat = history;
        for (KeyValues& row : flat)
            for (const QString& k : {QStringLiteral("ctAMillisiemens"), QStringLiteral("ctBMillisiemens"),
                                     QStringLiteral("ctCMillisiemens")})
                row[k] = QStringLiteral("0.7");

        RecordingPaintDevice device;
        // The braces pass an empty callback, so the sequence must also run when nobody listens for
        // failures. Default conditions request the pages regardless of what the visit holds.
        QVERIFY(TrennicReportSequence::run(ReportOptions(), v, st, TrennicReportSequence::Conditions(), flat, {},
                                           &device));
        const QStringList texts = device.texts();
        QVERIFY(texts.contains(QStringLiteral("-")));
        QString bad;
        QVERIFY2(allOnPage(device, &bad), qPrintable(bad));

        // The same into a file.
        ReportOptions options;
        options.outputPath = dir.filePath(QStringLiteral("degenerate.pdf"));
        QVERIFY(TrennicReportSequence::run(options, v, st, TrennicReportSequence::Conditions(), flat, {}));
        // The tool prints a page count only for a file it can read as a PDF, so this checks more
        // than that the file exists.
        QVERIFY(run(QStringLiteral("pdfinfo"), {options.outputPath}).contains(QLatin1String("Pages:")));
    }
};

// Font metrics and text painting need a GUI application object, hence QApplication. The .moc file
// is included afterwards because the class with Q_OBJECT is declared in this source file and not
// in a header.
KELM_TEST_MAIN_IMPL(QApplication, TestTrennicReport)
#include "tst_trennicreport.moc"
