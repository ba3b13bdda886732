/*
 * Builds a small SQLite file for an instrument family in a temporary folder and hands its bytes to
 * the fake instruments. serve() walks the fleet and calls bytes(), which creates the schema, picks
 * the fill function for the family, closes the database and reads the file back. The fill
 * functions share a key counter and a FleetRun naming the device; they save the equipment first,
 * then results that copy its keys and serials. Failures pass through ok(), which keeps the first
 * reason.
 */
#include "support/sync/FleetDatabase.h"

#include "database/DatabaseHandle.h"
#include "instruments/tables/MeterFormPreset.h"
#include "records/EvsePortType.h"
#include "support/instrument/FakeInstrumentFleet.h"
#include "support/sync/SyncRecords.h"

#include <QTemporaryDir>

namespace {

using namespace syncrecords;

// Fixed keys, one block per family, far below the generated ones.
class FleetKeys
{
public:
    explicit FleetKeys(qint64 base)
        : key(base)
    {
    }
    // Increments first, so the base itself is not handed out: base 9101000000 gives 9101000001.
    // Records take keys in the order of the calls, so a next() added in the middle shifts the keys
    // of everything filled after it.
    qint64 next() { return ++key; }

private:
    // The last key handed out. The bases exceed the 32-bit range, so this must stay a 64-bit type.
    qint64 key;
};

// The instrument that the results name as their source; bytes() uses the family name as the model.
struct FleetRun
{
    QString deviceSerial;
    QString deviceModel;
};

// Turns a database outcome into a bool. The text is stored only while *error is still empty, so in
// a chain of saves the first cause survives; error may be null.
bool ok(const ErrorCodeString& e, QString* error)
{
    if (e.errorCode != 0 && error && error->isEmpty())
        *error = e.toString();
    return e.errorCode == 0;
}

// Builds a passed run in memory; saving it is left to the caller. It draws one key for the run and
// three for each test, so a run of two tests takes seven: after one at 9101000004 the next run
// gets 9101000011.
MeterSequenceResult meterRun(FleetKeys& keys, const Meter& meter, const FleetRun& run, int day, int tests)
{
    MeterSequenceResult r = stamped(MeterSequenceResult(), keys.next(), day);
    // Derived from the key, so it is as unique and repeatable as the key, as in
    // "{fleet-9101000004}".
    r.sequenceResultId = QStringLiteral("{fleet-%1}").arg(r.recordKey);
    r.meterKey = meter.recordKey;
    r.meterSerial = meter.meterSerial;
    r.sequenceName = QStringLiteral("Fleet Accuracy");
    // first() needs a preset with at least one service; the meters made here have form 2 or 9.
    r.service = getMeterFormPreset(quint8(meter.meterForm)).services.first().name;
    r.socketSerial = QStringLiteral("SOCK-1");
    r.deviceSerial = run.deviceSerial;
    r.deviceModel = run.deviceModel;
    r.userName = QStringLiteral("tech");
    r.startTime = r.insertedDateTime;
    r.endTime = r.insertedDateTime.addSecs(90);
    r.tolerance = 0.5;
    r.passed = true;
    for (int t = 0; t < tests; ++t) {
        MeterTestResult test = stamped(MeterTestResult(), keys.next(), day);
        test.meterSequenceResultKey = r.recordKey;
        test.testType = TestSetup::MeterAccuracy;
        test.testIndex = t;
        test.tag = t == 0 ? QStringLiteral("FL") : QStringLiteral("LL");
        test.wfgTargetName = test.tag;
        test.targetPulses = 10;
        test.pulses = 10;
        test.tolerance = 0.5;
        // Gives 0.02 and 0.04 for two tests, well inside the tolerance of 0.5, so the figures
        // agree with `passed`.
        test.percentError = 0.02 * (t + 1);
        test.passed = true;
        test.wfgTarget = stamped(test.wfgTarget, keys.next(), day);
        test.metrologyResult = stamped(test.metrologyResult, keys.next(), day);
        r.results.append(test);
    }
    return r;
}

// Saves three meters, then a run of two tests for the first and of one test for the second. The
// third stays without a result, so the file also holds a meter that was never tested.
bool fillVorel(DatabaseHandle& db, FleetKeys& keys, const FleetRun& run, QString* error)
{
    QVector<Meter> meters;
    for (int n = 1; n <= 3; ++n) {
        Meter m = meter(keys.next(), QStringLiteral("FV-M%1").arg(n, 3, 10, QLatin1Char('0')), n);
        // The second meter has form 9 and the others form 2, so the two runs take their service
        // from different presets.
        m.meterForm = n == 2 ? 9 : 2;
        meters.append(m);
    }
    bool good = ok(db.saveMeter(meters.at(0)), error) && ok(db.saveMeter(meters.at(1)), error)
                && ok(db.saveMeter(meters.at(2)), error);
    // && runs left to right and stops at the first failure, which also fixes the order in which
    // the two meterRun() calls draw their keys.
    return good && ok(db.saveMeterSequenceResult(meterRun(keys, meters.at(0), run, 4, 2)), error)
           && ok(db.saveMeterSequenceResult(meterRun(keys, meters.at(1), run, 5, 1)), error);
}

// The prefix keeps the ids of the two site families apart: "T" gives station "T-S01" with site
// "T-S01 yard", meter "T-S01-M" and CTs "T-S01-CT1" to "T-S01-CT3". The key blocks passed in must
// differ as well.
bool fillSites(DatabaseHandle& db, FleetKeys& keys, const FleetRun& run, const QString& prefix, QString* error)
{
    QVector<MeterStation> stations;
    for (int n = 1; n <= 3; ++n) {
        const QString id = QStringLiteral("%1-S%2").arg(prefix).arg(n, 2, 10, QLatin1Char('0'));
        MeterStation s = stamped(MeterStation(), keys.next(), n);
        s.meterStationId = id;
        s.site = stamped(Site(), keys.next(), n);
        s.site.siteName = QStringLiteral("%1 yard").arg(id);
        s.site.siteLocationCode = QStringLiteral("FLEET-LC");
        s.meter = meter(keys.next(), id + QStringLiteral("-M"), n);
        s.meter.meterForm = 9;
        // meterRun() takes the service from the same form 9 preset, so a visit and the meter run
        // inside it name the same service.
        s.stationService = getMeterFormPreset(9).services.first().name;
        for (int phase = 0; phase < 3; ++phase)
            s.ct[phase] = ct(keys.next(), QStringLiteral("%1-CT%2").arg(id).arg(phase + 1), n, 200.0);
        if (!ok(db.saveMeterStation(s), error))
            return false;
        stations.append(s);
    }
    // Only the first two stations get a visit. A station takes six keys (itself, site, meter,
    // three CTs), so with base 9103000000 the first visit gets 9103000019 and its meter run
    // 9103000020.
    for (int n = 0; n < 2; ++n) {
        const MeterStation& s = stations.at(n);
        MeterStationSequenceResult r = stamped(MeterStationSequenceResult(), keys.next(), 6 + n);
        r.sequenceResultId = QStringLiteral("{fleet-%1}").arg(r.recordKey);
        r.meterStationKey = s.recordKey;
        r.meterStationId = s.meterStationId;
        r.service = s.stationService;
        r.sequenceName = QStringLiteral("Site visit");
        r.deviceSerial = run.deviceSerial;
        r.deviceModel = run.deviceModel;
        r.userName = QStringLiteral("tech");
        r.meterSequenceResult = meterRun(keys, s.meter, run, 6 + n, 2);
        if (!ok(db.saveMeterStationSequenceResult(r), error))
            return false;
    }
    // The sites above refer to this library by its text, so the two strings must stay equal.
    return ok(db.saveLocationCodeLibrary(locationCode(keys.next(), QStringLiteral("FLEET-LC"), 1)), error);
}

// Saves three chargers with two ports each, then one inspection of port P1 for the first two
// chargers; the third has none. The location code library comes last.
bool fillDallix(DatabaseHandle& db, FleetKeys& keys, const FleetRun& run, QString* error)
{
    QVector<EvseCharger> chargers;
    for (int n = 1; n <= 3; ++n) {
        EvseCharger c = stamped(EvseCharger(), keys.next(), n);
        c.chargerSerial = QStringLiteral("FD-E%1").arg(n, 2, 10, QLatin1Char('0'));
        c.site = stamped(Site(), keys.next(), n);
        c.site.siteName = c.chargerSerial + QStringLiteral(" lot");
        // Drops any ports a new charger starts with, so it ends with exactly P1 and P2, at indexes
        // 0 and 1.
        c.ports.clear();
        for (int p = 0; p < 2; ++p) {
            EvsePort port(p, QStringLiteral("P%1").arg(p + 1), allEvsePortTypes().first());
            port.evseChargerKey = c.recordKey;
            c.ports.append(port);
        }
        if (!ok(db.saveEvseCharger(c), error))
            return false;
        chargers.append(c);
    }
    for (int n = 0; n < 2; ++n) {
        const EvseCharger& c = chargers.at(n);
        EvseSequenceResult r = stamped(EvseSequenceResult(), keys.next(), 6 + n);
        r.sequenceResultId = QStringLiteral("{fleet-%1}").arg(r.recordKey);
        r.evseChargerKey = c.recordKey;
        r.evseChargerSerial = c.chargerSerial;
        r.evsePortName = c.ports.first().portName;
        r.sequenceName = QStringLiteral("Inspection");
        r.deviceSerial = run.deviceSerial;
        r.deviceModel = run.deviceModel;
        r.userName = QStringLiteral("tech");
        EvseTestResult test = stamped(EvseTestResult(), keys.next(), 6 + n);
        test.testType = TestSetup::EvseGfci;
        test.testIndex = 1;
        test.evseSequenceResultKey = r.recordKey;
        r.results = {test};
        if (!ok(db.saveEvseSequenceResult(r), error))
            return false;
    }
    return ok(db.saveLocationCodeLibrary(locationCode(keys.next(), QStringLiteral("FLEET-LC"), 1)), error);
}

// Saves three CTs, a ratio result for the first two, and a sequence with the same name as the one
// those results mention.
bool fillOmbrel3(DatabaseHandle& db, FleetKeys& keys, const FleetRun& run, QString* error)
{
    // The ratio the Ombrel3 testing page starts with, so a CT typed there
    // fits the test at once.
    const double primary = 200.0;
    QVector<Ct> cts;
    for (int n = 1; n <= 3; ++n) {
        Ct c = ct(keys.next(), QStringLiteral("FO-C%1").arg(n, 2, 10, QLatin1Char('0')), n, primary);
        // Makes the ratio 200:5. The results below repeat these nominals and measure exactly 200
        // and 5, so all three must change together; first() needs ct() to have supplied a ratio.
        c.ctRatios.first().secNoml = 5.0;
        if (!ok(db.saveCt(c), error))
            return false;
        cts.append(c);
    }
    for (int n = 0; n < 2; ++n) {
        const Ct& c = cts.at(n);
        CtSequenceResult r = stamped(CtSequenceResult(), keys.next(), 6 + n);
        r.sequenceResultId = QStringLiteral("{fleet-%1}").arg(r.recordKey);
        r.ctKey = c.recordKey;
        r.ctSerial = c.ctSerial;
        r.ctPriNoml = primary;
        r.ctSecNoml = 5.0;
        r.sequenceName = QStringLiteral("Fleet Ratio");
        r.deviceSerial = run.deviceSerial;
        r.deviceModel = run.deviceModel;
        r.userName = QStringLiteral("tech");
        CtTestResult test = stamped(CtTestResult(), keys.next(), 6 + n);
        test.ctSequenceResultKey = r.recordKey;
        test.testType = TestSetup::CtRatio;
        test.testIndex = 0;
        CtBurdenAndRatioMeasurement m = stamped(CtBurdenAndRatioMeasurement(), keys.next(), 6 + n);
        // Result, test and measurement are linked by key from the outside in, so the outer record
        // must have its key before the inner one is built.
        m.ctTestResultKey = test.recordKey;
        m.targetBurden = 0.5;
        m.priCurrent = primary;
        m.secCurrent = 5;
        m.rcf = 1.0002;
        test.burdenAndRatioMeasurements = {m};
        r.results = {test};
        if (!ok(db.saveCtSequenceResult(r), error))
            return false;
    }

    Sequence s = stamped(Sequence(), keys.next(), 1);
    s.sequenceName = QStringLiteral("Fleet Ratio");
    s.deviceType = Sequence::Ombrel3;
    for (int t = 0; t < 2; ++t) {
        TestSetup setup = stamped(TestSetup(), keys.next(), 1);
        setup.sequenceKey = s.recordKey;
        setup.testIndex = t;
        setup.testType = TestSetup::Ombrel3RatioAndBurden;
        setup.xfrmTargetSec = t == 0 ? -1.0 : 1.0;
        setup.xfrmTargetBurden = QStringLiteral("B-0.1");
        s.setups.append(setup);
    }
    return ok(db.saveSequence(s), error);
}

} // namespace

// Matches the exact name, case included. A family added here also needs a branch in bytes();
// without one its database would have the schema but no fleet records.
bool FleetDatabase::hasDatabase(const QString& family)
{
    static const QStringList families{QStringLiteral("Vorel"), QStringLiteral("Trennic"), QStringLiteral("Quibex"),
                                      QStringLiteral("Dallix"), QStringLiteral("Ombrel3")};
    return families.contains(family);
}

// The folder lives only as long as this call, so the whole file is returned by value. The reason
// is gathered in a local string and copied to *error only on failure.
QByteArray FleetDatabase::bytes(const QString& family, const QString& deviceSerial, QString* error)
{
    QString reason;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fleet.db"));
    bool good = hasDatabase(family) && dir.isValid();
    if (!good)
        reason = QStringLiteral("no database for ") + family;
    if (good) {
        DatabaseHandle db(path);
        good = ok(db.initDatabase(), &reason);
        const FleetRun run{deviceSerial, family};
        if (good && family == QLatin1String("Vorel")) {
            // The bases of the families lie at least a million apart, so their keys cannot meet
            // while a family draws fewer than that.
            FleetKeys keys(9101000000);
            good = fillVorel(db, keys, run, &reason);
        } else if (good && family == QLatin1String("Trennic")) {
            FleetKeys keys(9103000000);
            good = fillSites(db, keys, run, QStringLiteral("T"), &reason);
        } else if (good && family == QLatin1String("Quibex")) {
            FleetKeys keys(9105000000);
            good = fillSites(db, keys, run, QStringLiteral("Q"), &reason);
        } else if (good && family == QLatin1String("Dallix")) {
            FleetKeys keys(9104000000);
            good = fillDallix(db, keys, run, &reason);
        } else if (good && family == QLatin1String("Ombrel3")) {
            FleetKeys keys(9106000000);
            good = fillOmbrel3(db, keys, run, &reason);
        }
        // Closed before the file is read as plain bytes, so that the read does not compete with an
        // open connection.
        db.close();
    }
    const QByteArray content = good ? fileBytes(path) : QByteArray();
    // Empty content counts as failure even when the fill succeeded; the reason is then still empty
    // and the read is blamed.
    if (content.isEmpty() && error)
        *error = reason.isEmpty() ? QStringLiteral("cannot read ") + path : reason;
    return content;
}

// Stops at the first family that fails, and members handled before it keep the content they were
// given. Families without a database are skipped, which is no failure.
bool FleetDatabase::serve(FakeInstrumentFleet& fleet, QString* error)
{
    for (const FakeInstrumentFleet::Member& m : fleet.members()) {
        if (!hasDatabase(m.family))
            continue;
        QString reason;
        const QByteArray content = bytes(m.family, m.serial, &reason);
        if (content.isEmpty()) {
            if (error)
                *error = m.family + QStringLiteral(": ") + reason;
            return false;
        }
        m.fake->setDatabaseContent(content, 64 * 1024);
        m.fake->setKeepUploadedDatabase(true);
    }
    return true;
}
