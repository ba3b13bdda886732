/*
 * Builds a database of meter, Ct, Vt, site and EVSE results, exports selections of them through
 * ResultsCsvExport, and checks the CSV bytes, file names, error codes and prompts. Free functions
 * make the records and results in memory, linking each child to its parent by a generated
 * recordKey. initTestCase saves them once and keeps the keys of the results, which the tests then
 * pass to createCSVFiles. The database is shared by the whole run, while the export folder,
 * preferences and prompt service are renewed before each test. A fixed clock makes file names and
 * contents repeatable, so output can be compared byte for byte with golden files.
 */
#include "database/DatabaseHandle.h"
#include "support/LogCapture.h"
#include "support/OtherWriter.h"
#include "support/TestMain.h"
#include "support/ui/ScriptedPromptService.h"
#include "ui/results/ResultsCsvExport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Returned by the exporter's clock in the tests and expected as the last number in file names.
// Being constant, it also forces name collisions that the -2 and -3 suffixes must resolve.
const qint64 kMs = 1773500000123;
// The date in an exported file name follows a result's startTime, not the clock: a result started
// one day after this is expected under 2026-03-15 although the clock value stays the same.
const QDateTime kStart(QDate(2026, 3, 14), QTime(15, 9, 26, 535), Qt::UTC);

// A template, so that any result type with these field names can be filled the same way. It
// assigns a new recordKey, so call it before creating child rows that copy the key, and before
// overriding any field it sets.
template <typename Result>
void stamp(Result& r, const QString& id, const QString& model, const QString& serial)
{
    r.recordKey = DatabaseHandle::generateRecordKey();
    r.sequenceResultId = id;
    // The comma here, the line break in preTestNotes and the non-ASCII letters in other fields
    // make the golden files cover CSV quoting and text encoding.
    r.sequenceName = QStringLiteral("Standard, full");
    r.deviceModel = model;
    r.deviceSerial = serial;
    r.deviceSoftwareRev = Version(2, 1, 3, 'r');
    r.deviceCalDate = QDateTime(QDate(2025, 12, 1), QTime(8, 0), Qt::UTC);
    r.userName = QStringLiteral("Zo\u00EB");
    r.startTime = kStart;
    r.endTime = kStart.addSecs(3600);
    r.testReason = QStringLiteral("Customer's request");
    r.preTestNotes = QStringLiteral("Line one\r\nline two, with comma");
    r.postTestNotes = QStringLiteral("\u0141\u00F3d\u017A \u00E9 \u65E5");
}

// Gives a passing test with the same readings whatever its type; callers then change the fields
// that matter for that type. sequenceKey must be the recordKey of the owning sequence result.
MeterTestResult meterTest(TestSetup::TestType type, int index, int iteration, qint64 sequenceKey)
{
    MeterTestResult t;
    t.recordKey = DatabaseHandle::generateRecordKey();
    t.meterSequenceResultKey = sequenceKey;
    t.testType = type;
    t.testIndex = index;
    t.testIteration = iteration;
    // The tag counts from one while testIndex counts from zero, so index 0 gives "FL 1".
    // Iterations of one test share the index and therefore the tag.
    t.tag = QStringLiteral("FL %1").arg(index + 1);
    t.wfgTargetName = QStringLiteral("FL");
    t.percentError = 0.1234;
    t.meterMeasured = 1.2345;
    t.passed = true;
    t.pulses = 10;
    t.seconds = 12.5;
    return t;
}

// Every meter test type, two accuracy iterations and one test with an error.
QVector<MeterTestResult> everyMeterTest(qint64 sequenceKey)
{
    // Callers pick tests out of this list by position, so the order matters: accuracy at 0 and 1,
    // drive 2, time run 3, timed register 4, energy 5, demand 6, readings 7. Positions differ from
    // testIndex, because the two accuracy iterations both have index 0.
    QVector<MeterTestResult> tests;
    tests << meterTest(TestSetup::MeterAccuracy, 0, 0, sequenceKey) << meterTest(TestSetup::MeterAccuracy, 0, 1, sequenceKey);
    tests[1].percentError = -0.5;
    tests[1].measureType = TestSetup::VARh;
    MeterTestResult drive = meterTest(TestSetup::MeterDrive, 1, 0, sequenceKey);
    drive.testError = QStringLiteral("Overload, phase A");
    MeterTestResult timeRun = meterTest(TestSetup::MeterTimeRun, 2, 0, sequenceKey);
    MeterTestResult timed = meterTest(TestSetup::MeterTimedRegister, 3, 0, sequenceKey);
    timed.passed = false;
    MeterTestResult energy = meterTest(TestSetup::MeterEnergyDelivery, 4, 0, sequenceKey);
    // Small enough to vanish if it were written with only three or four decimals.
    energy.energyDelivered = 0.0000125;
    MeterTestResult demand = meterTest(TestSetup::MeterDemand, 5, 0, sequenceKey);
    demand.targetIntervalSeconds = 900;
    demand.subIntervalSeconds = 180.5;
    // Just below 900, so rounding to three decimals carries through every digit and gives 900.000.
    demand.intervalMeasured = 899.9996;
    MeterTestResult readings = meterTest(TestSetup::MeterReadings, 6, 0, sequenceKey);
    readings.kWhrForward = 12345.6;
    readings.kWhrReverse = 2.4;
    readings.kW = 7.25;
    readings.kVarForward = 100;
    readings.kVarReverse = 0;
    readings.cKVar = -1.5;
    // Appended after the changes above, since the list stores copies and later edits to these
    // locals would not reach it.
    tests << drive << timeRun << timed << energy << demand << readings;
    return tests;
}

// Each call generates a new key, so a test must save and reference the same returned object; a
// second call with the same serial is a different record. The other serials derive from the
// argument: "M-1" gives "U-M-1" and "C-M-1".
Meter meterRecord(const QString& serial)
{
    Meter m;
    m.recordKey = DatabaseHandle::generateRecordKey();
    m.meterSerial = serial;
    m.meterUtilitySerial = QStringLiteral("U-") + serial;
    m.meterComSerial = QStringLiteral("C-") + serial;
    m.meterFunctionalityCode = QStringLiteral("A1");
    return m;
}

// The meter passed in supplies the key and serial that tie the result to a record, so it should be
// the one that is saved to the database.
MeterSequenceResult meterResult(const QString& id, const Meter& meter, const QString& model, const QString& serial)
{
    MeterSequenceResult r;
    // Must come before everyMeterTest, which copies r.recordKey into the tests as their parent
    // key.
    stamp(r, id, model, serial);
    r.meterKey = meter.recordKey;
    r.meterSerial = meter.meterSerial;
    r.service = QStringLiteral("4-Wire, Wye");
    r.socketSerial = QStringLiteral("SK-1");
    r.testLocation = QStringLiteral("Bay 3");
    // The mean of the two accuracy errors from everyMeterTest: (0.1234 - 0.5) / 2 = -0.1883. It is
    // a fixed value, so callers that later cut down the list of tests keep it unchanged.
    r.averageError = -0.1883;
    r.results = everyMeterTest(r.recordKey);
    return r;
}

CtBurdenAndRatioMeasurement ctMeasurement(qint64 testKey, double burden, double secondary)
{
    CtBurdenAndRatioMeasurement m;
    m.ctTestResultKey = testKey;
    m.priCurrent = 100;
    m.secCurrent = secondary;
    m.targetBurden = burden;
    // One percent above the target, so the two columns can be told apart: a target of 0.5 measures
    // 0.505.
    m.measuredBurden = burden * 1.01;
    m.rcf = 1.0012;
    m.deltaPhase = 0.01;
    m.computedAccClass = 1.0012;
    return m;
}

// Each point is a pair of target burden and secondary current, in that order. An empty list gives
// a test without measurements, which is how the admittance, verification and demagnetization cases
// are made.
CtTestResult ctTest(TestSetup::TestType type, int index, qint64 sequenceKey, QVector<std::pair<double, double>> points)
{
    CtTestResult t;
    t.recordKey = DatabaseHandle::generateRecordKey();
    t.ctSequenceResultKey = sequenceKey;
    t.testType = type;
    t.testIndex = index;
    t.passed = true;
    t.millisiemens = 1.23456;
    t.nameplateRatioPrimary = 200;
    // The test's key has to be set by now, because each measurement stores it as its parent.
    for (const auto& p : points)
        t.burdenAndRatioMeasurements.append(ctMeasurement(t.recordKey, p.first, p.second));
    return t;
}

// Each burden becomes one measurement, and an empty list gives a test with none.
VtTestResult vtTest(TestSetup::TestType type, int index, qint64 sequenceKey, QVector<double> burdens)
{
    VtTestResult t;
    t.recordKey = DatabaseHandle::generateRecordKey();
    t.vtSequenceResultKey = sequenceKey;
    t.testType = type;
    t.testIndex = index;
    t.passed = true;
    t.nameplateRatioPrimary = 14400;
    for (double burden : burdens) {
        VtBurdenAndRatioMeasurement m;
        m.vtTestResultKey = t.recordKey;
        m.priVoltage = 14400;
        // The secondary voltage depends on the burden so that rows differ: 12.5 gives 120.125 and
        // 75 gives 120.75.
        m.secVoltage = 120 + burden / 100;
        m.targetBurden = burden;
        m.measuredBurden = burden + 0.5;
        m.rcf = 1.0002;
        m.deltaPhase = -0.02;
        m.computedAccClass = 0.3;
        t.burdenAndRatioMeasurements.append(m);
    }
    return t;
}

Ct ctRecord(const QString& serial, double primary)
{
    Ct c;
    c.recordKey = DatabaseHandle::generateRecordKey();
    c.ctSerial = serial;
    c.ctModel = QStringLiteral("Window, 600");
    c.ctManufacturer = QStringLiteral("Acme");
    // Relies on a newly constructed Ct already holding one ratio, since first() needs an element.
    // The ratio carries the key of its owner, so the recordKey is generated first.
    c.ctRatios.first().ctKey = c.recordKey;
    c.ctRatios.first().priNoml = primary;
    c.ctRatios.first().accClass = QStringLiteral("0.15");
    return c;
}

Vt vtRecord(const QString& serial)
{
    Vt v;
    v.recordKey = DatabaseHandle::generateRecordKey();
    v.vtSerial = serial;
    v.vtModel = QStringLiteral("PT-1");
    v.vtManufacturer = QStringLiteral("Acme");
    // As in ctRecord, this edits the ratio that a new Vt starts with and links it to the key
    // generated above.
    v.vtRatios.first().vtKey = v.recordKey;
    v.vtRatios.first().priNoml = 14400;
    return v;
}

// Builds a station with its site, its meter and three Ct and Vt records, one per phase. The Ct and
// Vt serials do not include the station id, so two stations hold equal serials and differ there by
// recordKey only.
MeterStation stationRecord(const QString& id)
{
    MeterStation s;
    s.recordKey = DatabaseHandle::generateRecordKey();
    s.meterStationId = id;
    s.customerName = QStringLiteral("Grid, Co");
    s.site.recordKey = DatabaseHandle::generateRecordKey();
    s.site.siteName = QStringLiteral("Main Substation");
    s.site.siteAddress = QStringLiteral("12, Elm Road");
    s.site.siteCity = QStringLiteral("Springfield");
    s.site.siteState = QStringLiteral("OH");
    s.site.siteLocationCode = QStringLiteral("LC-9");
    s.meter = meterRecord(id + QStringLiteral("-M"));
    for (int p = 0; p < 3; ++p) {
        // Turns the phase number into a letter: 0, 1 and 2 give A, B and C.
        const QString letter = QString(QChar('A' + p));
        s.ct[p] = ctRecord(QStringLiteral("CT-") + letter, 200);
        s.vt[p] = vtRecord(QStringLiteral("VT-") + letter);
    }
    return s;
}

// Builds a site visit whose nested meter, Ct and Vt results refer to the records of the given
// station. Each nested result gets its own recordKey, so it can later be exported alone.
MeterStationSequenceResult siteResult(const QString& id, const MeterStation& station, const QString& model)
{
    MeterStationSequenceResult r;
    stamp(r, id, model, QStringLiteral("T-1"));
    r.meterStationKey = station.recordKey;
    r.meterStationId = station.meterStationId;
    r.service = QStringLiteral("4-Wire, Wye");
    // Replaces the name set by stamp, so it has to follow that call. The nested results keep the
    // stamped name.
    r.sequenceName = QStringLiteral("Site visit");
    // A reference, so the assignments below change the meter result inside r and not a copy.
    MeterSequenceResult& meter = r.meterSequenceResult;
    meter = meterResult(id + QStringLiteral("-m"), station.meter, model, QStringLiteral("T-1"));
    // Keeps the first accuracy iteration, the drive test with its error, demand and readings. The
    // braces copy the four elements before the assignment replaces the list they come from.
    meter.results = {meter.results[0], meter.results[2], meter.results[6], meter.results[7]};
    for (int p = 0; p < 3; ++p) {
        CtSequenceResult& ct = r.ctSequenceResult[p];
        // The ids are built from the visit's id and the phase, so visit "{s1}" has "{s1}-ct0" to
        // "{s1}-ct2" and likewise for vt.
        stamp(ct, id + QStringLiteral("-ct%1").arg(p), model, QStringLiteral("T-1"));
        ct.ctKey = station.ct[p].recordKey;
        ct.ctSerial = station.ct[p].ctSerial;
        VtSequenceResult& vt = r.vtSequenceResult[p];
        stamp(vt, id + QStringLiteral("-vt%1").arg(p), model, QStringLiteral("T-1"));
        vt.vtKey = station.vt[p].recordKey;
        vt.vtSerial = station.vt[p].vtSerial;
        vt.vtPriNoml = 14400;
        vt.vtSecNoml = 120;
    }
    // Phase B holds more CT tests than phase A.
    r.ctSequenceResult[0].results = {ctTest(TestSetup::CtRatio, 0, r.ctSequenceResult[0].recordKey, {{0.5, 2.5}})};
    const qint64 b = r.ctSequenceResult[1].recordKey;
    // Three tests with zero, two and zero measurements, so that test count and measurement count
    // differ within one phase.
    r.ctSequenceResult[1].results = {ctTest(TestSetup::CtAdmittance, 0, b, {}),
                                     ctTest(TestSetup::CtRatioAndBurden, 1, b, {{0.5, 2.5}, {1.0, 2.45}}),
                                     ctTest(TestSetup::CtVerification, 2, b, {})};
    const qint64 c = r.ctSequenceResult[2].recordKey;
    r.ctSequenceResult[2].results = {ctTest(TestSetup::CtBurden, 0, c, {}), ctTest(TestSetup::CtDemagnetization, 1, c, {})};
    // Must follow the assignment of results above, since it edits the second test in that list.
    r.ctSequenceResult[2].results[1].testError = QStringLiteral("Saturated");
    r.vtSequenceResult[0].results = {vtTest(TestSetup::VtRatioAndBurden, 0, r.vtSequenceResult[0].recordKey, {12.5, 75})};
    r.vtSequenceResult[1].results = {vtTest(TestSetup::VtVerification, 0, r.vtSequenceResult[1].recordKey, {})};
    // Clears the key that stamp generated while the serial and other stamped fields stay, leaving
    // this phase with a zero recordKey and no tests.
    r.vtSequenceResult[2].recordKey = 0;

    SiteScanTestResult scan;
    scan.recordKey = DatabaseHandle::generateRecordKey();
    scan.meterStationSequenceResultKey = r.recordKey;
    scan.testType = TestSetup::SiteScanPlus;
    scan.testIndex = 3;
    // Channel 4 is left out on purpose of the list, so the channel number cannot be taken from the
    // position: channel 5 sits at position 4. Channels 0 to 2 are voltages, the rest currents.
    for (int channel : {0, 1, 2, 3, 5, 6, 7, 8}) {
        SiteScanChanResult chan;
        chan.recordKey = DatabaseHandle::generateRecordKey();
        chan.siteScanTestResultKey = scan.recordKey;
        chan.channelNumber = channel;
        chan.channelType = channel < 3 ? SiteScanChanResult::Voltage : SiteScanChanResult::Current;
        // 119.9996 becomes 120.000 when rounded to three decimals. Currents follow the channel
        // number, from 8 on channel 3 to 13 on channel 8.
        chan.rms = channel < 3 ? 119.9996 : 5.0 + channel;
        // The angle is not brought into one turn: channel 8 gets -960. Channel 0 gets negative
        // zero, because -120.0 is multiplied by zero.
        chan.phase = -120.0 * channel;
        scan.chanResults.append(chan);
    }
    r.ssResults = {scan};
    return r;
}

// The primary is passed apart from the Ct so that a result can carry a ratio that does not match
// the record's own.
CtSequenceResult fennickCt(const QString& id, const Ct& ct, double primary)
{
    CtSequenceResult r;
    stamp(r, id, QStringLiteral("Fennick F1"), QStringLiteral("F-9"));
    r.ctKey = ct.recordKey;
    r.ctSerial = ct.ctSerial;
    r.ctPriNoml = primary;
    r.ctSecNoml = 5;
    r.testLocation = QStringLiteral("Lab, bench 2");
    r.fnkTestSystemModel = QStringLiteral("FTS");
    r.fnkTestSystemSerial = QStringLiteral("FTS-1");
    r.fnkRefXfrmModel = QStringLiteral("Ref");
    r.fnkRefXfrmSerial = QStringLiteral("R-1");
    // Held out of order; one test without measurements.
    r.results = {ctTest(TestSetup::CtRatioAndBurden, 2, r.recordKey, {{0.5, 4.99}, {0.1, 5.0}}),
                 ctTest(TestSetup::CtDemagnetization, 1, r.recordKey, {}),
                 ctTest(TestSetup::CtRatio, 0, r.recordKey, {{0.1, 5.0}})};
    return r;
}

// Stores its tests with index 1 before index 0. With measured false the index 0 test has no
// measurements, but the index 1 test still has one, so the result as a whole is not empty.
VtSequenceResult fennickVt(const QString& id, const Vt& vt, bool measured)
{
    VtSequenceResult r;
    stamp(r, id, QStringLiteral("Fennick F1"), QStringLiteral("F-9"));
    r.vtKey = vt.recordKey;
    r.vtSerial = vt.vtSerial;
    r.vtPriNoml = 14400;
    r.vtSecNoml = 120;
    r.fnkTestSystemModel = QStringLiteral("FTS");
    r.fnkTestSystemSerial = QStringLiteral("FTS-1");
    r.results = {vtTest(TestSetup::VtRatioAndBurden, 1, r.recordKey, {1}),
                 vtTest(TestSetup::VtRatioAndBurden, 0, r.recordKey, measured ? QVector<double>{75, 12.5, 25} : QVector<double>{})};
    return r;
}

EvseCharger chargerRecord()
{
    EvseCharger c;
    c.recordKey = DatabaseHandle::generateRecordKey();
    c.chargerSerial = QStringLiteral("EV-1");
    c.chargerManufacturer = QStringLiteral("Dallix, Inc");
    c.chargerModel = QStringLiteral("DX-50");
    c.customerName = QStringLiteral("Fleet");
    c.site.recordKey = DatabaseHandle::generateRecordKey();
    c.site.siteName = QStringLiteral("Caf\u00E9 Depot");
    c.site.siteAddress = QStringLiteral("5, Main St");
    c.site.siteCity = QStringLiteral("Dallas");
    c.site.siteState = QStringLiteral("TX");
    c.ports = {EvsePort(0, QStringLiteral("Left"), EvsePortCcs1Dc), EvsePort(1, QStringLiteral("Middle"), EvsePortTeslaAc),
               EvsePort(2, QStringLiteral("Right"), EvsePortChademo)};
    // Iterates by reference; with a copy of each port the parent key would be lost.
    for (EvsePort& p : c.ports)
        p.evseChargerKey = c.recordKey;
    return c;
}

EvseSequenceResult evseResult(const EvseCharger& charger)
{
    EvseSequenceResult r;
    stamp(r, QStringLiteral("{evse}"), QStringLiteral("Dallix D1"), QStringLiteral("D-1"));
    r.evseChargerKey = charger.recordKey;
    r.evseChargerSerial = charger.chargerSerial;
    // Names the second of the charger's three ports, so an export that simply took the first port
    // would differ.
    r.evsePortName = QStringLiteral("Middle");
    // Captures r by reference and reads r.recordKey when called, so stamp must have run before. It
    // returns a passing test, and the lines below change the copies before they go into r.results.
    auto test = [&r](TestSetup::TestType type, int index) {
        EvseTestResult t;
        t.recordKey = DatabaseHandle::generateRecordKey();
        t.evseSequenceResultKey = r.recordKey;
        t.testType = type;
        t.testIndex = index;
        t.simTestName = QStringLiteral("FL");
        t.tolerance = 2;
        t.passed = true;
        return t;
    };
    EvseTestResult gfci = test(TestSetup::EvseGfci, 0);
    EvseTestResult diode = test(TestSetup::EvseDiode, 1);
    diode.testError = QStringLiteral("No diode");
    EvseTestResult load = test(TestSetup::EvseSimulation, 2);
    // One hour, two minutes and 5.5 seconds, so hours, minutes, seconds and a fraction are all
    // non-zero.
    load.seconds = 3725.5;
    load.measuredEnergy = 12345;
    load.evseEnergyReading = 12300;
    // The meter figures agree with each other. In percent, (12300 - 12345) / 12345 is -0.3645.
    load.energyErr = -0.3645;
    load.pricePerKWh = 0.355;
    // 12.345 kWh at 0.355 is 4.38248 when rounded. The charger's own amount is 12.3 * 0.355 =
    // 4.3665, and the difference of the two is about -0.016, an amount and not a percentage.
    load.computedSalesAmount = 4.38248;
    load.evseSalesAmount = 4.3665;
    load.salesAmountErr = -0.016;
    load.avgVoltage = 239.1234;
    load.avgCurrent = 31.5;
    load.avgPower = 7200;
    EvseTestResult day = test(TestSetup::EvseSimulation, 3);
    day.simTestName = QStringLiteral("LL");
    // 25 hours, so a duration that wraps at one day would show one hour.
    day.seconds = 90000;
    day.passed = false;
    r.results = {gfci, diode, load, day};
    return r;
}

// Returns an empty array when the file cannot be opened, the same as for an empty file.
// goldenFiles therefore checks first that the golden file was found.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Qt Test runs the private slots: initTestCase once, then init and cleanup around each test
// function and each of its data rows. A slot ending in _data supplies the rows for the slot of the
// same name.
class TestResultsExport : public QObject
{
    Q_OBJECT
private slots:
    // Saves the meters, stations, Ct, Vt and charger records before the results that refer to them
    // by key. If a check fails here, Qt Test runs none of the test functions.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        dbPath = dir.filePath(QStringLiteral("kelm.db"));
        db.reset(new DatabaseHandle(dbPath));
        QCOMPARE(db->initDatabase().errorCode, 0);

        const Meter meter = meterRecord(QStringLiteral("M-1"));
        // Comparing text rather than the code alone makes a failed save print its message in the
        // test output.
        QCOMPARE(db->saveMeter(meter).toString(), ErrorCodeString().toString());
        MeterSequenceResult first = meterResult(QStringLiteral("{m1}"), meter, QStringLiteral("Vorel 3"), QStringLiteral("V-77"));
        MeterSequenceResult second = meterResult(QStringLiteral("{m2}"), meter, QStringLiteral("Vorel 3"), QStringLiteral("V-77"));
        // Keeps one accuracy test and the time run, so the two meter results have different sets
        // of tests when they share a file.
        second.results = {second.results[0], second.results[3]};
        second.passed = true;
        // Moves the second result to the next day, which gives it a different date in its file
        // name.
        second.startTime = kStart.addDays(1);
        second.endTime = second.startTime.addSecs(60);
        QCOMPARE(db->saveMeterSequenceResult(QVector<MeterSequenceResult>{first, second}).toString(),
                 ErrorCodeString().toString());
        meterKeys = {first.recordKey, second.recordKey};

        const MeterStation trennic = stationRecord(QStringLiteral("ST-1"));
        const MeterStation quibex = stationRecord(QStringLiteral("ST-2"));
        QCOMPARE(db->saveMeterStation(QVector<MeterStation>{trennic, quibex}).toString(), ErrorCodeString().toString());
        for (const MeterStation& s : {trennic, quibex}) {
            for (int p = 0; p < 3; ++p) {
                QCOMPARE(db->saveCt(s.ct[p]).toString(), ErrorCodeString().toString());
                QCOMPARE(db->saveVt(s.vt[p]).toString(), ErrorCodeString().toString());
            }
        }
        const MeterStationSequenceResult visit = siteResult(QStringLiteral("{s1}"), trennic, QStringLiteral("TR-7281"));
        MeterStationSequenceResult quibexVisit = siteResult(QStringLiteral("{s2}"), quibex, QStringLiteral("Quibex Q2"));
        // Strips this visit to its meter and the first Ct result, as the sparse counterpart to the
        // full visit.
        for (int p = 1; p < 3; ++p) {
            quibexVisit.ctSequenceResult[p] = CtSequenceResult();
            quibexVisit.vtSequenceResult[p] = VtSequenceResult();
        }
        quibexVisit.vtSequenceResult[0] = VtSequenceResult();
        quibexVisit.ssResults.clear();
        QCOMPARE(db->saveMeterStationSequenceResult(QVector<MeterStationSequenceResult>{visit, quibexVisit}).toString(),
                 ErrorCodeString().toString());
        // Keys are taken from the objects that were saved. The nested ones let tests select a part
        // of a visit by itself: the second Ct phase, which has the most tests, and the first Vt
        // phase.
        trennicKey = visit.recordKey;
        quibexKey = quibexVisit.recordKey;
        trennicMeterKey = visit.meterSequenceResult.recordKey;
        trennicCtKey = visit.ctSequenceResult[1].recordKey;
        trennicVtKey = visit.vtSequenceResult[0].recordKey;

        const Ct ct = ctRecord(QStringLiteral("CT-F1"), 600);
        const Vt vt = vtRecord(QStringLiteral("VT-F1"));
        QCOMPARE(db->saveCt(ct).toString(), ErrorCodeString().toString());
        QCOMPARE(db->saveVt(vt).toString(), ErrorCodeString().toString());
        const CtSequenceResult ct1 = fennickCt(QStringLiteral("{c1}"), ct, 600);
        const CtSequenceResult ct2 = fennickCt(QStringLiteral("{c2}"), ct, 400); // a ratio the CT lacks
        QCOMPARE(db->saveCtSequenceResult(QVector<CtSequenceResult>{ct1, ct2}).toString(), ErrorCodeString().toString());
        ctKeys = {ct1.recordKey, ct2.recordKey};
        const VtSequenceResult vt1 = fennickVt(QStringLiteral("{v1}"), vt, true);
        const VtSequenceResult vt2 = fennickVt(QStringLiteral("{v2}"), vt, false);
        QCOMPARE(db->saveVtSequenceResult(QVector<VtSequenceResult>{vt1, vt2}).toString(), ErrorCodeString().toString());
        vtKeys = {vt1.recordKey, vt2.recordKey};

        const EvseCharger charger = chargerRecord();
        QCOMPARE(db->saveEvseCharger(charger).toString(), ErrorCodeString().toString());
        const EvseSequenceResult evse = evseResult(charger);
        QCOMPARE(db->saveEvseSequenceResult(evse).toString(), ErrorCodeString().toString());
        evseKey = evse.recordKey;
    }

    // Gives each test, and each data row, its own folder path, so files left by one cannot affect
    // the names or counts in another. The folder is not created here.
    void init()
    {
        static int n = 0;
        exportDir = dir.filePath(QStringLiteral("export%1").arg(++n));
        // Reset each time because some tests change exportPath. The path ends in a slash, and the
        // success message is expected to repeat it as is.
        preferences = KelmPreferences_1_0_1();
        preferences.exportPath = exportDir + QLatin1Char('/');
        preferences.nomMeterSN = QStringLiteral("M\u011B\u0159i\u010D SN");
        // A new service per test starts with no questions, which the exact counts below depend on.
        prompts.reset(new ScriptedPromptService);
    }
    void cleanup() { prompts.reset(); }

    void goldenFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("mode");
        const QStringList modes{"grouped", "unified", "byline"};
        // Each pair holds the selection name and then the kind given to the exporter. They are
        // streamed in reverse below, because the kind column was added first.
        const QList<std::pair<QString, QString>> cases{{"meter", "Meters"},    {"ct", "Cts"},
                                                      {"vt", "Vts"},          {"trennic", "Meter Sites"},
                                                      {"quibex", "Meter Sites"}, {"evse", "EVSE Chargers"}};
        for (const auto& c : cases) {
            for (int mode = 0; mode < 3; ++mode)
                QTest::addRow("%s-%s", qPrintable(c.first), qPrintable(modes[mode])) << c.second << c.first << mode;
        }
        // Parts of a site visit exported as if they were independent results, one in each mode.
        QTest::newRow("trennic-meter-grouped") << "Meters" << "trennic-meter" << 0;
        QTest::newRow("trennic-ct-unified") << "Cts" << "trennic-ct" << 1;
        QTest::newRow("trennic-vt-byline") << "Vts" << "trennic-vt" << 2;
    }
    // The row's name is also the golden file's name, so row "ct-unified" is compared with
    // golden/ct-unified.csv and renaming a row means renaming its file.
    void goldenFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, keys);
        QFETCH(int, mode);
        // Mode 0 writes one file per result, so it gets a single key where there are two; the
        // other modes put both results into one file. This keeps the check for exactly one written
        // file valid in all modes.
        const QMap<QString, QVector<qint64>> selection{
            {"meter", mode == 0 ? QVector<qint64>{meterKeys[0]} : meterKeys},
            {"ct", mode == 0 ? QVector<qint64>{ctKeys[0]} : ctKeys},
            {"vt", mode == 0 ? QVector<qint64>{vtKeys[0]} : vtKeys},
            {"trennic", {trennicKey}},
            {"quibex", {quibexKey}},
            {"evse", {evseKey}},
            {"trennic-meter", {trennicMeterKey}},
            {"trennic-ct", {trennicCtKey}},
            {"trennic-vt", {trennicVtKey}}};

        ResultsCsvExport exporter(*db, preferences);
        exporter.setClock([] { return kMs; });
        QCOMPARE(exporter.createCSVFiles(kind, selection.value(keys), mode).toString(), ErrorCodeString().toString());
        QCOMPARE(exporter.writtenFiles().size(), 1);
        QCOMPARE(prompts->questions().size(), 1);
        QCOMPARE(prompts->questions().first().kind, PromptQuestion::Kind::Message);

        const QByteArray actual = readAll(exporter.writtenFiles().first());
        const QString golden = QFINDTESTDATA(QStringLiteral("golden/") + QTest::currentDataTag() + QStringLiteral(".csv"));
        // With this variable set, the row stores its output as the new golden file and returns
        // without comparing. The check that the golden file exists comes later, so new rows can be
        // created this way, provided the golden folder exists.
        if (qEnvironmentVariableIsSet("KELM_UPDATE_GOLDEN")) {
            QFile out(QDir(QFINDTESTDATA("golden")).filePath(QTest::currentDataTag() + QStringLiteral(".csv")));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(actual);
            return;
        }
        QVERIFY2(!golden.isEmpty(), "golden file missing");
        QCOMPARE(actual, readAll(golden));
    }

    // Another program takes the file after the first file is written: the
    // second result's reads are held, so what was written goes and nothing
    // is reported; once it lets go the export is made whole.
    void heldReadLeavesNoFile()
    {
        // A handle of its own, so the setting on the next line does not touch the shared db, which
        // the cleanup below uses.
        DatabaseHandle handle(dbPath);
        handle.setWindowWaits(true);
        QProcess other;
        // Runs on every way out, including a failed check or a skip, which return early. The other
        // program is finished first so that its lock is gone when the row is deleted through db.
        const auto finish = qScopeGuard([&] {
            OtherWriter::finish(other);
            db->querySqlite3(QStringLiteral("DELETE FROM Tag WHERE recordKey = 555"), nullptr);
        });
        bool held = false;
        bool started = false;
        ResultsCsvExport exporter(handle, preferences);
        // The clock doubles as a hook into the running export: its first call starts the other
        // program and waits to learn whether it holds the database. The flag makes later calls,
        // including those of the second export, just return the time.
        exporter.setClock([&] {
            if (!started) {
                started = true;
                OtherWriter::start(other, dbPath, "EXCLUSIVE", QStringLiteral("tool"));
                held = OtherWriter::held(other);
            }
            return kMs;
        });
        const ErrorCodeString error = exporter.createCSVFiles(QStringLiteral("Meters"), meterKeys, 0);
        // Can only be decided after the export, because the lock is attempted from inside the
        // clock.
        if (!held)
            QSKIP("python3 with sqlite3 cannot hold the database here");
        QVERIFY(exporter.heldRead());
        QVERIFY(DatabaseHandle::failedRead(error) == DatabaseHandle::FailedRead::Held);
        QVERIFY(exporter.writtenFiles().isEmpty());
        QVERIFY(QDir(exportDir).entryList(QDir::Files).isEmpty());
        QVERIFY(prompts->questions().isEmpty());

        OtherWriter::finish(other);
        // Uses the same exporter again, so this also checks that heldRead goes back to false after
        // a successful export.
        QCOMPARE(exporter.createCSVFiles(QStringLiteral("Meters"), meterKeys, 0).errorCode, 0);
        QVERIFY(!exporter.heldRead());
        QCOMPARE(QDir(exportDir).entryList(QDir::Files).size(), 2);
        // The prompts cover both attempts, so a single text proves that the held one showed
        // nothing.
        QCOMPARE(prompts->texts(), QStringList{"2 sequence results exported to " + preferences.exportPath});
    }

    void fileNamesAndMessages()
    {
        ResultsCsvExport exporter(*db, preferences);
        exporter.setClock([] { return kMs; });
        QCOMPARE(exporter.createCSVFiles(QStringLiteral("Meters"), meterKeys, 0).errorCode, 0);
        const QDir folder(exportDir);
        // Two results of one serial and one millisecond: no overwrite.
        QCOMPARE(exporter.writtenFiles(),
                 QStringList({folder.filePath("M-1-2026-03-14-1773500000123.csv"),
                              folder.filePath("M-1-2026-03-15-1773500000123.csv")}));
        QCOMPARE(prompts->questions().last().title, QStringLiteral("Export sequence results"));
        QCOMPARE(prompts->questions().last().text, "2 sequence results exported to " + preferences.exportPath);

        // The same key twice at the same clock value: the plain name is taken by the export above,
        // so the files get -2 and -3. writtenFiles lists only the two files of this call, not the
        // earlier ones.
        QCOMPARE(exporter.createCSVFiles(QStringLiteral("Meters"), {meterKeys[0], meterKeys[0]}, 0).errorCode, 0);
        QCOMPARE(exporter.writtenFiles(),
                 QStringList({folder.filePath("M-1-2026-03-14-1773500000123-2.csv"),
                              folder.filePath("M-1-2026-03-14-1773500000123-3.csv")}));
        // A suffix changes the name alone; the same result at the same time must give the same
        // bytes.
        QCOMPARE(readAll(exporter.writtenFiles().last()), readAll(folder.filePath("M-1-2026-03-14-1773500000123.csv")));

        // One file per selection, named after the last result's device.
        QCOMPARE(exporter.createCSVFiles(QStringLiteral("Cts"), {ctKeys[0]}, 1).errorCode, 0);
        QCOMPARE(exporter.writtenFiles(), QStringList{folder.filePath("Fennick F1-F-9-2026-03-14-1773500000123.csv")});
        // One result gives the singular title and text, where two gave the plural above.
        QCOMPARE(prompts->questions().last().title, QStringLiteral("Export sequence result"));
        QCOMPARE(prompts->questions().last().text, "1 sequence result exported to " + preferences.exportPath);

        // A site result's meter goes out under the visit's station id.
        QCOMPARE(exporter.createCSVFiles(QStringLiteral("Meters"), {trennicMeterKey}, 0).errorCode, 0);
        QCOMPARE(exporter.writtenFiles(), QStringList{folder.filePath("ST-1-2026-03-14-1773500000123.csv")});
    }

    // Uses a new exporter for each round, so the second cannot know the first one's names from its
    // own state and has to find the file in the folder.
    void twoExportsInOneMillisecond()
    {
        for (int i = 0; i < 2; ++i) {
            ResultsCsvExport exporter(*db, preferences);
            exporter.setClock([] { return kMs; });
            QCOMPARE(exporter.createCSVFiles(QStringLiteral("EVSE Chargers"), {evseKey}, 0).errorCode, 0);
        }
        const QStringList files = QDir(exportDir).entryList(QDir::Files, QDir::Name);
        // The suffixed file sorts first because '-' comes before '.' in character order.
        QCOMPARE(files, QStringList({"EV-1-2026-03-14-1773500000123-2.csv", "EV-1-2026-03-14-1773500000123.csv"}));
        QCOMPARE(readAll(QDir(exportDir).filePath(files[0])), readAll(QDir(exportDir).filePath(files[1])));
    }

    // Slashes, backslashes and colons each become an underscore, and the two serials that begin
    // with dots also gain a leading one: "../x" turns into "_.._x", while "a/b" is just "a_b".
    void namesFromRecordsStayInTheFolder_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("expected");
        QTest::newRow("parent") << "../x" << "_.._x-2026-03-14-1773500000123.csv";
        QTest::newRow("slash") << "a/b" << "a_b-2026-03-14-1773500000123.csv";
        QTest::newRow("backslash and colon") << "..\\C:x" << "_.._C_x-2026-03-14-1773500000123.csv";
    }
    void namesFromRecordsStayInTheFolder()
    {
        QFETCH(QString, serial);
        QFETCH(QString, expected);
        // The meter and result saved here stay in the shared database file for later tests, which
        // are unaffected because they select by key.
        DatabaseHandle local(dbPath);
        const Meter meter = meterRecord(serial);
        QCOMPARE(local.saveMeter(meter).errorCode, 0);
        const MeterSequenceResult r = meterResult(QStringLiteral("{%1}").arg(serial), meter, "Vorel 3", "V-77");
        QCOMPARE(local.saveMeterSequenceResult(r).errorCode, 0);

        // Exports one level below exportDir, so a name that climbed out through ".." would land in
        // exportDir, where the check below expects no files.
        const QString inner = QDir(exportDir).filePath(QStringLiteral("inner"));
        preferences.exportPath = inner + QLatin1Char('/');
        ResultsCsvExport exporter(local, preferences);
        exporter.setClock([] { return kMs; });
        QCOMPARE(exporter.createCSVFiles(QStringLiteral("Meters"), {r.recordKey}, 0).errorCode, 0);
        QCOMPARE(QDir(inner).entryList(QDir::Files), QStringList{expected});
        QCOMPARE(QDir(exportDir).entryList(QDir::Files), QStringList());
        QCOMPARE(exporter.writtenFiles(), QStringList{QDir(inner).filePath(expected)});
    }

    void unwritableFolderFails()
    {
        // A file where the folder should be: nothing can be created below it.
        QVERIFY(QDir().mkpath(exportDir));
        const QString blocker = QDir(exportDir).filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        preferences.exportPath = blocker + QStringLiteral("/reports/");

        ResultsCsvExport exporter(*db, preferences);
        const ErrorCodeString error = exporter.createCSVFiles(QStringLiteral("Vts"), vtKeys, 0);
        QCOMPARE(error.errorCode, 3);
        QCOMPARE(prompts->questions().size(), 1);
        const PromptQuestion& shown = prompts->questions().first();
        QCOMPARE(shown.kind, PromptQuestion::Kind::Warning);
        QCOMPARE(shown.title, QStringLiteral("Export Failed"));
        QCOMPARE(shown.text, QStringLiteral("Failed to export csv file(s):\nFailed to open created export file."));
        QVERIFY(exporter.writtenFiles().isEmpty());
        // Lists folders as well as files, so a partly created reports path would be noticed too.
        QCOMPARE(QDir(exportDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"blocker"});
    }

    void nothingToWriteFails()
    {
        // An EVSE key that names no result gives no rows.
        ResultsCsvExport exporter(*db, preferences);
        // The valid key comes first and its file remains, although the call as a whole returns
        // error 3. This differs from a held read, after which no file is left.
        QCOMPARE(exporter.createCSVFiles(QStringLiteral("EVSE Chargers"), {evseKey, 42}, 0).errorCode, 3);
        QCOMPARE(exporter.writtenFiles().size(), 1);
        QCOMPARE(prompts->questions().last().text,
                 QStringLiteral("Failed to export csv file(s):\nNo results in table to export."));
    }

    // Both cases return code 0 and show no prompt, so the log is the one place where a caller can
    // see that nothing was exported.
    void noKeyOrUnknownKindOnlyLogs()
    {
        LogCapture log;
        ResultsCsvExport exporter(*db, preferences);
        QCOMPARE(exporter.createCSVFiles(QStringLiteral("Meters"), {}, 0).errorCode, 0);
        QVERIFY(log.contains(QStringLiteral("Failed to obtain recordKey")));
        QCOMPARE(exporter.createCSVFiles(QStringLiteral("Probes"), meterKeys, 0).errorCode, 0);
        QVERIFY(log.contains(QStringLiteral("Unsupported sequence result")));
        QVERIFY(prompts->questions().isEmpty());
        QVERIFY(QDir(exportDir).entryList(QDir::Files).isEmpty());
    }

private:
    // Declared before db, so it is destroyed after it: the database handle is gone before the
    // temporary folder is removed.
    QTemporaryDir dir;
    QString dbPath;
    std::unique_ptr<DatabaseHandle> db;
    QString exportDir;
    KelmPreferences_1_0_1 preferences;
    std::unique_ptr<ScriptedPromptService> prompts;
    QVector<qint64> meterKeys;
    QVector<qint64> ctKeys;
    QVector<qint64> vtKeys;
    qint64 trennicKey = 0;
    qint64 quibexKey = 0;
    qint64 trennicMeterKey = 0;
    qint64 trennicCtKey = 0;
    qint64 trennicVtKey = 0;
    qint64 evseKey = 0;
};

// Supplies the main function for the class above. The moc file has to be included after it because
// a Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
KELM_TEST_MAIN_IMPL(QApplication, TestResultsExport)
#include "tst_resultsexport.moc"
