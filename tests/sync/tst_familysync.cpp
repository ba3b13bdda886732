/*
 * Seeds two databases for one device family, one for kelm.db and one for the instrument, runs the
 * family's sync worker against a fake instrument and compares both sides. A row of fullSync_data()
 * picks the family, seed() saves the records and notes their keys in a Seeded, and run() spins the
 * event loop until the worker reports 100 percent. The database the fake received is then written
 * to a third file and read beside kelm.db. The order counts: the instrument's bytes are taken only
 * once the seeding handles are closed, and the upload only once the worker has ended.
 */
#include "database/DatabaseHandle.h"
#include "instruments/tables/MeterFormPreset.h"
#include "records/EvseCharger.h"
#include "records/EvseSequenceResult.h"
#include "records/EvsePortType.h"
#include "records/EvseTestResult.h"
#include "records/MeterStation.h"
#include "records/MeterStationSequenceResult.h"
#include "support/LoopbackClaim.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrumentIdentity.h"
#include "support/instrument/FakeInstrumentOnThread.h"
#include "support/sync/SyncFixtures.h"
#include "support/sync/SyncRecords.h"
#include "sync/device/DBDallixSyncHandler.h"
#include "sync/device/DBOmbrel3SyncHandler.h"
#include "sync/device/DBQuibexSyncHandler.h"
#include "sync/device/DBTrennicSyncHandler.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The full sync of each family that keeps a database, run against the fake
// instrument. Addresses of this program: 127.87.x.y.
namespace {

using namespace syncrecords;

// The name and serial are used on both sides, installed in the fake and given to the worker's
// identity check, so they have to stay one pair. The serial also marks the seeded results as this
// instrument's.
const QString kName = QStringLiteral("FAMILY-BOARD");
const QString kSerial = QStringLiteral("F-2002");

enum class Family { Dallix, Trennic, Quibex, Ombrel3 };

QString nextAddress()
{
    static int n = 0;
    ++n;
    return LoopbackClaim::claim(QStringLiteral("127.87.%1.%2").arg(n / 200).arg(1 + n % 200));
}

qint64 newKey()
{
    return DatabaseHandle::generateRecordKey();
}

Site site(const QString& name)
{
    Site s = stamped(Site(), newKey(), 1);
    s.siteName = name;
    return s;
}

// Makes a charger with a site and two ports, P0 and P1. The site is stamped a day earlier than the
// charger, and the results made from it a day later.
EvseCharger charger(const QString& serial)
{
    EvseCharger c = stamped(EvseCharger(), newKey(), 2);
    c.chargerSerial = serial;
    c.site = site(serial + QStringLiteral(" site"));
    c.ports.clear();
    for (int i = 0; i < 2; ++i) {
        EvsePort p(i, QStringLiteral("P%1").arg(i), allEvsePortTypes().first());
        // The port names its charger by key, so the charger has to be stamped before its ports are
        // made.
        p.evseChargerKey = c.recordKey;
        c.ports.append(p);
    }
    return c;
}

// Makes a result that repeats the charger's key and serial and the name of its first port, so the
// charger needs at least one port. It holds one test, the count that seed() notes for this family.
EvseSequenceResult evseRun(const EvseCharger& c)
{
    EvseSequenceResult r = stamped(EvseSequenceResult(), newKey(), 3);
    // Built from the new record key, so two results never share an id. This is why the record is
    // stamped first.
    r.sequenceResultId = QStringLiteral("{evse-%1}").arg(r.recordKey);
    r.evseChargerKey = c.recordKey;
    r.evseChargerSerial = c.chargerSerial;
    r.evsePortName = c.ports.first().portName;
    r.sequenceName = QStringLiteral("Inspection");
    r.deviceSerial = kSerial;
    r.deviceModel = QStringLiteral("Dallix");
    r.userName = QStringLiteral("tech");
    EvseTestResult test = stamped(EvseTestResult(), newKey(), 3);
    test.testType = TestSetup::EvseGfci;
    test.testIndex = 1;
    test.evseSequenceResultKey = r.recordKey;
    r.results = {test};
    return r;
}

// Makes a meter site with its own site record, meter and three CTs. The CT serials come from the
// id: SITE-D gets SITE-D-CT0 to SITE-D-CT2.
MeterStation station(const QString& id)
{
    MeterStation s = stamped(MeterStation(), newKey(), 2);
    s.meterStationId = id;
    s.site = site(id + QStringLiteral(" site"));
    s.meter = meter(newKey(), id + QStringLiteral("-M"), 2);
    s.meter.meterForm = 9;
    // The service has to be one that the meter's form offers, so it is taken from the preset of
    // the same form 9 that the meter was just given.
    s.stationService = getMeterFormPreset(9).services.first().name;
    for (int phase = 0; phase < 3; ++phase)
        s.ct[phase] = ct(newKey(), QStringLiteral("%1-CT%2").arg(id).arg(phase), 2);
    return s;
}

// Makes a visit whose tests sit one level down, in the result of the station's meter. That result
// is made with 2 tests, which is what seed() notes and resultIn() counts.
MeterStationSequenceResult stationRun(const MeterStation& s)
{
    MeterStationSequenceResult r = stamped(MeterStationSequenceResult(), newKey(), 3);
    r.sequenceResultId = QStringLiteral("{visit-%1}").arg(r.recordKey);
    r.meterStationKey = s.recordKey;
    r.meterStationId = s.meterStationId;
    r.service = s.stationService;
    r.sequenceName = QStringLiteral("Site visit");
    r.deviceSerial = kSerial;
    r.deviceModel = QStringLiteral("Trennic");
    r.userName = QStringLiteral("tech");
    r.meterSequenceResult = SyncFixtures::result(s.meter, 3, 2);
    return r;
}

// Makes a CT result three levels deep: the result, one test and one measurement. Each level
// carries the key of the one above it, so they are stamped from the top down.
CtSequenceResult ctResult(const Ct& c)
{
    CtSequenceResult r = ctRun(newKey(), QString(), 3);
    // The id holds the record's own key, which is known only after ctRun() has made the record;
    // until then the id is empty.
    r.sequenceResultId = QStringLiteral("{ct-%1}").arg(r.recordKey);
    r.ctKey = c.recordKey;
    r.ctSerial = c.ctSerial;
    CtTestResult test = stamped(CtTestResult(), newKey(), 3);
    test.ctSequenceResultKey = r.recordKey;
    test.testType = TestSetup::CtRatio;
    test.testIndex = 1;
    CtBurdenAndRatioMeasurement m = stamped(CtBurdenAndRatioMeasurement(), newKey(), 3);
    m.ctTestResultKey = test.recordKey;
    m.targetBurden = 0.5;
    m.priCurrent = 600;
    m.secCurrent = 5;
    m.rcf = 1;
    // The test is copied into the result on the next line, so its measurement has to be in place
    // before that.
    test.burdenAndRatioMeasurements = {m};
    r.results = {test};
    return r;
}

// What one family's run is seeded with, and the keys it checks. "Item" is
// the inventory record that results name (charger, meter site, CT); the
// "shared" records are the family's libraries (or, for the Ombrel3, CTs).
struct Seeded
{
    // seed() fills this struct with brace lists, so the order of the fields is the order of the
    // values there. A field added or moved here has to be added or moved in the three lists too.
    qint64 deviceItem = 0;
    qint64 deviceResult = 0;
    int deviceResultTests = 0;
    qint64 localItem = 0;
    bool localItemGoesToDevice = false;
    qint64 deviceShared = 0;
    qint64 localShared = 0;
    QString itemTable;
    QString resultTable;
    QString sharedTable;
};

// True when `table` of the database at `path` holds a row with the key.
bool holds(const QString& path, const QString& table, qint64 key)
{
    // Opens a connection of its own for the one question, so the answer comes from what is
    // committed in the file and not from a handle the test still has open.
    DatabaseHandle db(path);
    return DeviceSyncWorker::holdsKey(db, table, key);
}

struct Report
{
    QString msg;
    double percent;
};

} // namespace

// Lets the enum be a column type for addColumn() and QFETCH. The macro has to stand at global
// scope, so it follows the unnamed namespace.
Q_DECLARE_METATYPE(Family)

class TestFamilySync : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Never set back, so a file name is not used twice in a run of the program.
    int files = 0;

    // Only builds the name; the caller makes the file. The counter is shared by the stems: the
    // first family gets kelm-1.db, device-2.db and sent-3.db, the second starts at kelm-4.db.
    QString newPath(const QString& stem)
    {
        return dir.filePath(QStringLiteral("%1-%2.db").arg(stem).arg(++files));
    }

    // Makes the worker on the heap without a parent. run() takes it over and deletes it.
    static DeviceSyncWorker* workerFor(Family family, const QString& kelm, const QString& address)
    {
        switch (family) {
        case Family::Dallix: return new DBDallixSyncHandler(kelm, address, true, {}, {}, QString());
        case Family::Trennic: return new DBTrennicSyncHandler(kelm, address, true, {}, {}, QString());
        case Family::Quibex: return new DBQuibexSyncHandler(kelm, address, true, {}, {}, QString());
        case Family::Ombrel3: return new DBOmbrel3SyncHandler(kelm, address, true, {}, {}, QString());
        }
        // Reached only for a value outside the enum, since each family returns above.
        return nullptr;
    }

    // Seeds the instrument's database and kelm.db of one family; false on a failed save.
    static bool seed(Family family, DatabaseHandle& device, DatabaseHandle& local, Seeded& s)
    {
        switch (family) {
        case Family::Dallix: {
            const EvseCharger onDevice = charger(QStringLiteral("EV-D"));
            const EvseSequenceResult run = evseRun(onDevice);
            const EvseCharger onLocal = charger(QStringLiteral("EV-L"));
            const LocationCodeLibrary deviceCode = locationCode(newKey(), QStringLiteral("LC-D"), 4);
            const LocationCodeLibrary localCode = locationCode(newKey(), QStringLiteral("LC-L"), 4);
            // The keys are noted before the saves. The false says that kelm.db's own charger is
            // expected to stay away from the instrument.
            s = {onDevice.recordKey, run.recordKey, 1, onLocal.recordKey, false, deviceCode.recordKey,
                 localCode.recordKey, QStringLiteral("EvseCharger"), QStringLiteral("EvseSequenceResult"),
                 QStringLiteral("LocationCodeLibrary")};
            // The charger is saved before the result that names it. The chain stops at the first
            // save that fails.
            return device.saveEvseCharger(onDevice).errorCode == 0 && device.saveEvseSequenceResult(run).errorCode == 0
                   && device.saveLocationCodeLibrary(deviceCode).errorCode == 0
                   && local.saveEvseCharger(onLocal).errorCode == 0
                   && local.saveLocationCodeLibrary(localCode).errorCode == 0;
        }
        case Family::Trennic:
        case Family::Quibex: {
            const MeterStation onDevice = station(QStringLiteral("SITE-D"));
            const MeterStationSequenceResult visit = stationRun(onDevice);
            const MeterStation onLocal = station(QStringLiteral("SITE-L"));
            const LocationCodeLibrary deviceCode = locationCode(newKey(), QStringLiteral("LC-D"), 4);
            const LocationCodeLibrary localCode = locationCode(newKey(), QStringLiteral("LC-L"), 4);
            // The same list serves both families. The 2 is the number of tests in the visit's
            // meter result.
            s = {onDevice.recordKey, visit.recordKey, 2, onLocal.recordKey, false, deviceCode.recordKey,
                 localCode.recordKey, QStringLiteral("MeterStation"), QStringLiteral("MeterStationSequenceResult"),
                 QStringLiteral("LocationCodeLibrary")};
            return device.saveMeterStation(onDevice).errorCode == 0
                   && device.saveMeterStationSequenceResult(visit).errorCode == 0
                   && device.saveLocationCodeLibrary(deviceCode).errorCode == 0
                   && local.saveMeterStation(onLocal).errorCode == 0
                   && local.saveLocationCodeLibrary(localCode).errorCode == 0;
        }
        case Family::Ombrel3: {
            // CTs go both ways: the instrument's with its result, kelm.db's own.
            const Ct onDevice = ct(newKey(), QStringLiteral("CT-D"), 2);
            const CtSequenceResult run = ctResult(onDevice);
            const Ct onLocal = ct(newKey(), QStringLiteral("CT-L"), 2);
            // The zero keys and the empty table name say that this family has no shared records to
            // check; its CTs are the items, and the true sends kelm.db's own to the instrument.
            s = {onDevice.recordKey, run.recordKey, 1, onLocal.recordKey, true, 0, 0, QStringLiteral("Ct"),
                 QStringLiteral("CtSequenceResult"), QString()};
            return device.saveCt(onDevice).errorCode == 0 && device.saveCtSequenceResult(run).errorCode == 0
                   && local.saveCt(onLocal).errorCode == 0;
        }
        }
        return false;
    }

    // The result as kelm.db or the uploaded copy holds it: its key and its test count.
    static QPair<qint64, int> resultIn(Family family, DatabaseHandle& db, qint64 key)
    {
        // Returns the key along with the count, so that a result that was not found cannot pass
        // for one that is merely empty.
        switch (family) {
        case Family::Dallix: {
            const EvseSequenceResult r = db.getEvseSequenceResult(key);
            return {r.recordKey, r.results.size()};
        }
        case Family::Trennic:
        case Family::Quibex: {
            const MeterStationSequenceResult r = db.getMeterStationSequenceResult(key);
            return {r.recordKey, r.meterSequenceResult.results.size()};
        }
        case Family::Ombrel3: {
            const CtSequenceResult r = db.getCtSequenceResult(key);
            return {r.recordKey, r.results.size()};
        }
        }
        return {0, 0};
    }

    // Takes the worker over and returns its reports after it is deleted. The identity and the
    // connect timeout are set before the start, since the worker connects once it is started.
    QVector<Report> run(DeviceSyncWorker* worker)
    {
        QVector<Report> reports;
        worker->setInstrumentIdentity(InstrumentIdentityCheck(kName, kSerial));
        worker->setConnectTimeoutMs(500);
        const QMetaObject::Connection link =
            connect(worker, &DeviceSyncWorker::syncProgressUpdate, this,
                    [&reports](const QString& msg, double percent) { reports.append({msg, percent}); });
        // Turns null when the worker is destroyed, which is how the second loop below sees that
        // the deletion has taken place.
        QPointer<QObject> guard(worker);
        worker->startWorker(false);
        QElapsedTimer t;
        t.start();
        // The worker counts as ended when its latest report is exactly 100. Without such a report
        // the loop gives up after 60 seconds, and the checks in fullSync() fail instead of the
        // program hanging.
        auto ended = [&reports] { return !reports.isEmpty() && reports.last().percent == 100.0; };
        while (!ended() && t.elapsed() < 60000)
            QTest::qWait(5);
        // Leaves time for a second final report to arrive, which the count in fullSync() would
        // then catch.
        QTest::qWait(50);
        // The deletion needs the event loop, which qWait() runs. The clock is still the one
        // started above, so even after a full 60 seconds there are 5 more for it.
        worker->deleteLater();
        while (guard && t.elapsed() < 65000)
            QTest::qWait(5);
        // The slot writes to the local list by reference, so the link must not outlive this call.
        disconnect(link);
        return reports;
    }

private slots:
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        QVERIFY(dir.isValid());
    }

    // A full sync of a seeded instrument: its item, the item's result and
    // its own shared records reach kelm.db; kelm.db's shared records reach
    // the instrument, its items only where the family sends them (the
    // Ombrel3 CTs); every record that was on the instrument is still there.
    void fullSync_data()
    {
        QTest::addColumn<Family>("family");
        QTest::newRow("Dallix") << Family::Dallix;
        QTest::newRow("Trennic") << Family::Trennic;
        QTest::newRow("Quibex") << Family::Quibex;
        QTest::newRow("Ombrel3") << Family::Ombrel3;
    }
    void fullSync()
    {
        QFETCH(Family, family);
        const QString kelmPath = newPath(QStringLiteral("kelm"));
        const QString devicePath = newPath(QStringLiteral("device"));
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Current, kelmPath));
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Current, devicePath));
        Seeded s;
        {
            // The inner scope closes both connections before the instrument's file is read as
            // bytes and the worker opens kelm.db.
            DatabaseHandle device(devicePath);
            DatabaseHandle local(kelmPath);
            QVERIFY(seed(family, device, local, s));
        }

        // The identity and the database are given to the fake before start(), so the worker cannot
        // connect to one that is half set up.
        FakeInstrumentOnThread fake(nextAddress());
        fake.call([](FakeInstrument& f) { FakeInstrumentIdentity::install(f, kName, kSerial); });
        fake.setDatabaseContent(SyncFixtures::bytesOf(devicePath), 4096);
        QVERIFY(fake.start());
        const QVector<Report> reports = run(workerFor(family, kelmPath, fake.address()));
        QVERIFY(!reports.isEmpty());
        // Each comparison adds 1 or 0. One final report, placed last and with an empty text, is
        // what success looks like.
        int finals = 0;
        for (const Report& r : reports)
            finals += r.percent == 100.0;
        QCOMPARE(finals, 1);
        QCOMPARE(reports.last().percent, 100.0);
        QCOMPARE(reports.last().msg, QString());
        QVERIFY(fake.uploadComplete());

        // The upload is only bytes in memory; it becomes a file so that it can be opened and
        // queried like kelm.db.
        const QString sentPath = newPath(QStringLiteral("sent"));
        QVERIFY(writeBytes(sentPath, fake.uploadedDatabase()));
        DatabaseHandle local(kelmPath);
        DatabaseHandle sent(sentPath);
        // kelm.db side.
        QVERIFY(holds(kelmPath, s.itemTable, s.deviceItem));
        QCOMPARE(resultIn(family, local, s.deviceResult), qMakePair(s.deviceResult, s.deviceResultTests));
        QVERIFY(holds(kelmPath, s.itemTable, s.localItem));
        // Instrument side: what it had, and what came from kelm.db.
        QVERIFY(holds(sentPath, s.itemTable, s.deviceItem));
        QCOMPARE(resultIn(family, sent, s.deviceResult), qMakePair(s.deviceResult, s.deviceResultTests));
        // Compares with the flag instead of expecting true: for the families other than Ombrel3
        // the item must be absent here.
        QCOMPARE(holds(sentPath, s.itemTable, s.localItem), s.localItemGoesToDevice);
        if (!s.sharedTable.isEmpty()) {
            QVERIFY(holds(kelmPath, s.sharedTable, s.deviceShared));
            QVERIFY(holds(sentPath, s.sharedTable, s.deviceShared));
            QVERIFY(holds(sentPath, s.sharedTable, s.localShared));
        }
        // Merged records read back equal on both sides.
        switch (family) {
        case Family::Dallix:
            // Compares whole records, where the checks above show only that a row with the key
            // exists.
            QCOMPARE(local.getEvseCharger(s.deviceItem, false), sent.getEvseCharger(s.deviceItem, false));
            QCOMPARE(local.getLocationCodeLibrary(s.localShared, false),
                     sent.getLocationCodeLibrary(s.localShared, false));
            break;
        case Family::Trennic:
        case Family::Quibex:
            QCOMPARE(local.getMeterStation(s.deviceItem, false), sent.getMeterStation(s.deviceItem, false));
            QCOMPARE(local.getLocationCodeLibrary(s.localShared, false),
                     sent.getLocationCodeLibrary(s.localShared, false));
            break;
        case Family::Ombrel3:
            QCOMPARE(local.getCt(s.deviceItem, false), sent.getCt(s.deviceItem, false));
            QCOMPARE(local.getCt(s.localItem, false), sent.getCt(s.localItem, false));
            break;
        }
    }
};

KELM_TEST_GUILESS_MAIN(TestFamilySync)
#include "tst_familysync.moc"
