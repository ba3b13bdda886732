/*
 * Builds filled-in meter, station and charger records with matching sequence results, and reads
 * result tables back as text for comparison. The tested object comes first and is handed to its
 * result builder: meter() to meterResult(), station() to siteResult(), charger() to evseResult().
 * Child rows refer to their parent by its recordKey, so a parent's key has to be set before its
 * children are linked. The builders return plain values and take no database handle, so saving
 * them is up to the caller.
 */
#pragma once

#include "database/DatabaseHandle.h"
#include "records/EvseCharger.h"
#include "records/EvseSequenceResult.h"
#include "records/Meter.h"
#include "records/MeterSequenceResult.h"
#include "records/MeterStation.h"
#include "records/MeterStationSequenceResult.h"

#include <QDir>
#include <QSet>
#include <QStandardPaths>
#include <QStringList>

// Small stored results for the sequence result popup's tests, in the local
// database that the popups open.
namespace SequenceResultFixture {

// The folder depends on the application and organization names and on the test mode of
// QStandardPaths, so these must be set before the first call. SQLite can create a missing file but
// not a missing folder, hence the mkpath().
inline QString localDatabasePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("kelm.db"));
}

inline qint64 key() { return DatabaseHandle::generateRecordKey(); }

inline Meter meter(const QString& serial)
{
    Meter m;
    m.recordKey = key();
    m.meterSerial = serial;
    m.meterUtilitySerial = QStringLiteral("U-1");
    return m;
}

// The index and iteration count from 0, while the tag counts from 1: index 0 gives T1. The reading
// is derived from the error, so 0.2 % on 10 Wh gives 10.02. The test starts as passed with no
// tolerance set; meterResult() changes both for its third test.
inline MeterTestResult meterTest(TestSetup::TestType type, int index, int iteration, double percentError)
{
    MeterTestResult t;
    t.recordKey = key();
    t.testType = type;
    t.testIndex = index;
    t.testIteration = iteration;
    t.tag = QStringLiteral("T%1").arg(index + 1);
    t.wfgTargetName = QStringLiteral("FL");
    t.percentError = percentError;
    t.passed = true;
    t.pulses = 10;
    t.metrologyResult.recordKey = key();
    t.metrologyResult.totalWh = 10.0;
    t.meterMeasured = 10.0 * (1.0 + percentError / 100.0);
    return t;
}

// Accuracy 1-1 (0.2 %) and 1-2 (0.4 %), timed register 2-1 (1 %, tolerance
// 0.125): average 0.65 %. The pre-test note reads like a result index.
inline MeterSequenceResult meterResult(const Meter& m)
{
    MeterSequenceResult r;
    r.recordKey = key();
    r.sequenceResultId = QStringLiteral("{m-%1}").arg(r.recordKey);
    r.meterKey = m.recordKey;
    r.meterSerial = m.meterSerial;
    r.service = QStringLiteral("4-Wire, Wye");
    r.sequenceName = QStringLiteral("Standard");
    r.deviceModel = QStringLiteral("Vorel 3");
    r.deviceSerial = QStringLiteral("V-1");
    r.socketSerial = QStringLiteral("S-1");
    // The slash means that this name cannot serve as a file name unchanged; the colon in the
    // charger's serial has the same effect on Windows.
    r.userName = QStringLiteral("Ann/Lee");
    // The time has milliseconds, so a conversion that drops them yields a different value.
    r.startTime = QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26, 535), Qt::UTC);
    r.endTime = r.startTime.addSecs(600);
    r.preTestNotes = QStringLiteral("2024-05-01");
    // Escapes keep the text independent of the source file's encoding. Three of these characters
    // lie outside Latin-1, so a conversion through it would lose them.
    r.postTestNotes = QStringLiteral("\u0141\u00F3d\u017A, \u65E5");
    r.tolerance = 0.5;
    r.results = {meterTest(TestSetup::MeterAccuracy, 0, 0, 0.2), meterTest(TestSetup::MeterAccuracy, 0, 1, 0.4),
                 meterTest(TestSetup::MeterTimedRegister, 1, 0, 1.0)};
    // Index 2 is the timed register test. Its error of 1 % exceeds 0.125, and the failure is set
    // by hand to agree with that.
    r.results[2].tolerance = 0.125;
    r.results[2].passed = false;
    for (MeterTestResult& t : r.results)
        t.meterSequenceResultKey = r.recordKey;
    // Must follow the filling of results. The 0.65 % stated above fits averaging the iterations of
    // a test first: (0.2 + 0.4) / 2 = 0.3, then (0.3 + 1.0) / 2 = 0.65. A plain mean of the three
    // would be 0.533.
    r.calculateAverageError();
    return r;
}

inline MeterStation station()
{
    MeterStation s;
    s.recordKey = key();
    s.meterStationId = QStringLiteral("ST-1");
    s.site.recordKey = key();
    s.site.siteName = QStringLiteral("Main");
    s.meter = meter(QStringLiteral("SM-1"));
    for (int p = 0; p < 3; ++p) {
        s.ct[p].recordKey = key();
        s.ct[p].ctSerial = QStringLiteral("CT-%1").arg(p);
        // first() needs a non-empty list, so this relies on a new CT already holding one ratio;
        // the VT below does too. The key is copied after it has been set.
        s.ct[p].ctRatios.first().ctKey = s.ct[p].recordKey;
        s.vt[p].recordKey = key();
        s.vt[p].vtSerial = QStringLiteral("VT-%1").arg(p);
        s.vt[p].vtRatios.first().vtKey = s.vt[p].recordKey;
    }
    return s;
}

// Meter tests 1-1, 1-2, 2-1; CT ratio tests 3-1 on phases A and B; a VT
// test 4-1 on phase A; a site scan 5-1 with two channels.
inline MeterStationSequenceResult siteResult(const MeterStation& s, const QString& model)
{
    MeterStationSequenceResult r;
    r.recordKey = key();
    r.sequenceResultId = QStringLiteral("{s-%1}").arg(r.recordKey);
    r.meterStationKey = s.recordKey;
    r.meterStationId = s.meterStationId;
    r.deviceModel = model;
    r.deviceSerial = QStringLiteral("T-1");
    r.sequenceName = QStringLiteral("Visit");
    r.userName = QStringLiteral("Bo");
    r.service = QStringLiteral("4-Wire, Wye");
    r.startTime = QDateTime(QDate(2026, 4, 2), QTime(8, 30), Qt::UTC);
    r.endTime = r.startTime.addSecs(3600);
    r.meterSequenceResult = meterResult(s.meter);
    // meterResult() fills in its own model, which would differ from the visit's. Its device
    // serial, user and sequence name stay as they are.
    r.meterSequenceResult.deviceModel = model;
    // Phases A and B only; the third CT result stays as constructed, although the station has
    // three CTs.
    for (int p = 0; p < 2; ++p) {
        CtSequenceResult& ct = r.ctSequenceResult[p];
        ct.recordKey = key();
        ct.ctKey = s.ct[p].recordKey;
        ct.ctSerial = s.ct[p].ctSerial;
        ct.sequenceResultId = QStringLiteral("{c-%1}").arg(ct.recordKey);
        ct.sequenceName = r.sequenceName;
        ct.deviceModel = model;
        ct.deviceSerial = r.deviceSerial;
        ct.userName = r.userName;
        CtTestResult t;
        t.recordKey = key();
        t.ctSequenceResultKey = ct.recordKey;
        t.testType = TestSetup::CtRatio;
        t.testIndex = 2;
        t.passed = true;
        CtBurdenAndRatioMeasurement m;
        m.recordKey = key();
        m.ctTestResultKey = t.recordKey;
        // 100 to 2.5 is a ratio of 40 to 1.
        m.priCurrent = 100;
        m.secCurrent = 2.5;
        m.rcf = 1.001;
        // The list takes a copy, so the measurement must be complete by now. The same holds for
        // the test put into ct.results, and for the scan further down.
        t.burdenAndRatioMeasurements = {m};
        ct.results = {t};
    }
    VtSequenceResult& vt = r.vtSequenceResult[0];
    vt.recordKey = key();
    vt.vtKey = s.vt[0].recordKey;
    vt.vtSerial = s.vt[0].vtSerial;
    vt.sequenceResultId = QStringLiteral("{v-%1}").arg(vt.recordKey);
    vt.sequenceName = r.sequenceName;
    vt.deviceModel = model;
    vt.deviceSerial = r.deviceSerial;
    vt.userName = r.userName;
    VtTestResult v;
    v.recordKey = key();
    v.vtSequenceResultKey = vt.recordKey;
    v.testType = TestSetup::VtVerification;
    v.testIndex = 3;
    vt.results = {v};
    SiteScanTestResult scan;
    scan.recordKey = key();
    scan.meterStationSequenceResultKey = r.recordKey;
    scan.testType = TestSetup::SiteScanSimple;
    scan.testIndex = 4;
    scan.metrologyResult.recordKey = key();
    // The channel numbers leave a gap, so the second entry has list position 1 but channel number
    // 3. Code that mixes up the two gets a wrong channel.
    for (int channel : {0, 3}) {
        SiteScanChanResult c;
        c.recordKey = key();
        c.siteScanTestResultKey = scan.recordKey;
        c.channelNumber = channel;
        c.channelType = channel == 0 ? SiteScanChanResult::Voltage : SiteScanChanResult::Current;
        c.rms = channel == 0 ? 120.0 : 5.0;
        scan.chanResults.append(c);
    }
    r.ssResults = {scan};
    return r;
}

inline EvseCharger charger()
{
    EvseCharger c;
    c.recordKey = key();
    c.chargerSerial = QStringLiteral("EV:1");
    c.site.recordKey = key();
    c.site.siteName = QStringLiteral("Depot");
    return c;
}

inline EvseSequenceResult evseResult(const EvseCharger& c)
{
    EvseSequenceResult r;
    r.recordKey = key();
    r.sequenceResultId = QStringLiteral("{e-%1}").arg(r.recordKey);
    r.evseChargerKey = c.recordKey;
    r.evseChargerSerial = c.chargerSerial;
    r.evsePortName = QStringLiteral("Left");
    r.deviceModel = QStringLiteral("Dallix D1");
    r.deviceSerial = QStringLiteral("D-1");
    r.sequenceName = QStringLiteral("EVSE");
    r.userName = QStringLiteral("Cy");
    r.startTime = QDateTime(QDate(2026, 5, 1), QTime(9, 0), Qt::UTC);
    r.endTime = r.startTime.addSecs(900);
    EvseTestResult gfci;
    gfci.recordKey = key();
    gfci.evseSequenceResultKey = r.recordKey;
    gfci.testType = TestSetup::EvseGfci;
    gfci.passed = true;
    gfci.tolerance = 1;
    EvseTestResult load;
    load.recordKey = key();
    load.evseSequenceResultKey = r.recordKey;
    load.testType = TestSetup::EvseSimulation;
    load.testIndex = 1;
    load.simTestName = QStringLiteral("FL");
    // The figures agree with each other: 10000 Wh is the 10.0 kWh of the reading, and 10.0 at 0.3
    // per kWh is the sales amount of 3.0.
    load.measuredEnergy = 10000;
    load.evseEnergyReading = 10.0;
    load.pricePerKWh = 0.3;
    load.evseSalesAmount = 3.0;
    load.tolerance = 2;
    // Works on the values set above, so it has to come after them and before the copy into
    // results.
    load.calculateAndAssessLoadResult();
    r.results = {gfci, load};
    return r;
}

// Every row of the result tables, each as one text, so that a test can see
// that a stored revision kept every row as it was.
inline QSet<QString> resultRows(DatabaseHandle& db)
{
    static const QStringList tables{
        QStringLiteral("MeterSequenceResult"), QStringLiteral("MeterTestResult"),
        QStringLiteral("MetrologyResult"), QStringLiteral("WfgTarget"),
        QStringLiteral("MeterStationSequenceResult"), QStringLiteral("CtSequenceResult"),
        QStringLiteral("CtTestResult"), QStringLiteral("CtBurdenAndRatioMeasurement"),
        QStringLiteral("VtSequenceResult"), QStringLiteral("VtTestResult"),
        QStringLiteral("VtBurdenAndRatioMeasurement"), QStringLiteral("SiteScanTestResult"),
        QStringLiteral("SiteScanChanResult"), QStringLiteral("EvseSequenceResult"), QStringLiteral("EvseTestResult")};
    QSet<QString> rows;
    for (const QString& table : tables) {
        KeyValueArray found;
        // An SQL table name cannot be a bound parameter, so it is put into the text; the names
        // come from the fixed list above.
        db.querySqlite3(QStringLiteral("SELECT * FROM \"%1\"").arg(table), &found);
        for (const KeyValues& row : qAsConst(found)) {
            // The table name leads each text, so rows with equal cells in two tables stay apart.
            QStringList cells{table};
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                cells << it.key() + QLatin1Char('=') + it.value();
            rows.insert(cells.join(QLatin1Char('|')));
        }
    }
    return rows;
}

} // namespace SequenceResultFixture
