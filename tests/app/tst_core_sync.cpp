/*
 * Tests the core's gates for a device sync and a sequence load by emitting signals wired to its
 * slots, then reading its private status. Init builds a new core for every test and data row, and
 * a test registers a device through the access struct under an address of its own. The stored
 * device information is then altered to set up the case, so most checks need no instrument; the
 * full sync runs against a fake on its own thread. The application data directory and kelm.db must
 * exist before the first core is built, which initTestCase sees to.
 */
#include "app/KelmCore.h"
#include "instruments/fennick/JsonFennick.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/LoopbackClaim.h"
#include "support/CallbackReply.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrument.h"
#include "support/instrument/FakeInstrumentIdentity.h"
#include "support/sync/SyncFixtures.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>

#include <memory>

// Addresses of this program: 127.78.x.y.

struct KelmCoreTestAccess
{
    // Hands out the core's own object, not a copy: what a test writes through it is what the
    // core's next check reads.
    static KelmStatus& status(KelmCore& c) { return c.status; }
    static void setInitError(KelmCore& c, const ErrorCodeString& err) { c.initError = err; }
    static void setNetworkSyncRunning(KelmCore& c, bool on) { c.networkSyncRunning = on; }

    // The caller's info arrives by value. Fields set beforehand, such as dbSchemaRev, are kept,
    // while the id, software name, revision and both flags are overwritten here. The returned id
    // is the key for later status lookups.
    template <typename Driver, typename Info>
    static DeviceId add(KelmCore& c, OrvaneDevice::ORVANE_DEVICE_TYPE type, const QString& ip, bool connect,
                        Info info)
    {
        auto* unit = new Driver(ip, &c);
        // A failed connection only warns. isConnected below follows the argument, not the outcome,
        // so the failure shows in a later check of the test.
        if (connect && !unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        info.id = DeviceId(type, QStringLiteral("M"), QStringLiteral("S-") + ip, ip);
        info.softwareName = QStringLiteral("VOREL-BOARD");
        info.softwareRev = Version(3, 2, 0, 'r');
        info.isConnected = connect;
        // Cleared because the update check comes before the connection test and would otherwise
        // answer first.
        info.updateRequired = false;
        c.scanAddMasterAndClient(unit, info);
        return info.id;
    }
};

// Requester and core are created in the same thread, so the default connection runs the slot
// inside the emit. Tests rely on that when they read syncProgress straight after it.
class Requester : public QObject
{
    Q_OBJECT
signals:
    void sync(DeviceId id, bool quick, eLambda reply);
    void loadVorel(DeviceId id, QVector<int64_t> items, QVector<int64_t> sequences, eLambda reply);
    void loadOmbrel3(DeviceId id, QVector<int64_t> items, QVector<int64_t> sequences, eLambda reply);
};

namespace {

using A = KelmCoreTestAccess;

enum class Refusal { InitError, Unknown, NetworkSync, Syncing, Updating, UpdateRequired, NotConnected, Fennick, Schema };

QString addr(int n)
{
    return LoopbackClaim::claim(QStringLiteral("127.78.%1.%2").arg(n / 200).arg(1 + n % 200));
}

// The schema equals the one this build expects, so a device made from this passes the schema check
// unless a test changes it.
VorelDeviceInfo syncableVorel()
{
    VorelDeviceInfo info;
    info.fixedConfig.dbSchemaRev = DatabaseHandle::CURRENT_SCHEMA_VERSION;
    return info;
}

} // namespace

// Lets addColumn and QFETCH carry the enum. The macro has to stand at global scope, hence after
// the unnamed namespace closes.
Q_DECLARE_METATYPE(Refusal)

class TestCoreSync : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<KelmCore> core;
    // Outlives every core. Destroying a core drops its connections, so init has to wire the new
    // one again.
    Requester requester;
    // Raised before each use, so no two devices in a run share an address. It also names the
    // database file in currentDatabase.
    int hosts = 0;

    // Identity and database are installed on the fake's own thread before it starts, so the first
    // request already finds both. Returns null if the start fails, which the caller must check.
    std::unique_ptr<FakeOnThread<FakeInstrument>> fakeAt(const QString& ip, const QByteArray& database)
    {
        auto fake = std::make_unique<FakeOnThread<FakeInstrument>>(ip);
        const bool started = fake->call([&](FakeInstrument& f) {
            // The same "S-" serial that add() puts into the DeviceId, so board and registered
            // entry agree.
            FakeInstrumentIdentity::install(f, QStringLiteral("VOREL-BOARD"), QStringLiteral("S-") + ip);
            f.setDatabaseContent(database, 8192);
            return f.start();
        });
        return started ? std::move(fake) : nullptr;
    }

    // Call after hosts has been raised. In a full run the nine refusal rows come first, so the
    // full sync uses device-10.db. An empty result means the fixture could not be made.
    QByteArray currentDatabase()
    {
        const QString path = QDir(KelmCore::appDataPath()).filePath(QStringLiteral("device-%1.db").arg(hosts));
        return SyncFixtures::make(SyncFixtures::Kind::Current, path) ? SyncFixtures::bytesOf(path) : QByteArray();
    }

private slots:
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        QVERIFY(QDir().mkpath(KelmCore::appDataPath()));
        const QString path = QDir(KelmCore::appDataPath()).filePath(QStringLiteral("kelm.db"));
        // A file left by an earlier run would otherwise be what initDatabase opens.
        QFile::remove(path);
        DatabaseHandle db(path);
        QCOMPARE(db.initDatabase().errorCode, 0);
    }
    void init()
    {
        // Removed before the core is built, so preferences saved by an earlier test cannot reach
        // it.
        QFile::remove(QDir(KelmCore::appDataPath()).filePath(QStringLiteral("userPrefs.json")));
        core = std::make_unique<KelmCore>();
        connect(&requester, &Requester::sync, core.get(), &KelmCore::dbSyncWithDevice);
        connect(&requester, &Requester::loadVorel, core.get(), &KelmCore::loadItemsAndSequencesToVorel);
        connect(&requester, &Requester::loadOmbrel3, core.get(), &KelmCore::loadItemsAndSequencesToOmbrel3);
    }
    // Also runs after each data row, so an init error or network sync flag set for one row is gone
    // in the next.
    void cleanup() { core.reset(); }

    // Each refusal answers at once and leaves the device idle.
    void refusals_data()
    {
        QTest::addColumn<Refusal>("refusal");
        QTest::addColumn<int>("code");
        // Only a part of the expected message, since the check uses contains. It also separates
        // rows that share a code, such as the two with 10001.
        QTest::addColumn<QString>("text");
        QTest::newRow("initialisation error") << Refusal::InitError << 3 << "Please fix initialization error";
        QTest::newRow("unknown device") << Refusal::Unknown << 4 << "Unknown devId";
        QTest::newRow("network sync running") << Refusal::NetworkSync << 7 << "Sync is currently in progress";
        QTest::newRow("device syncing") << Refusal::Syncing << 7 << "Sync is currently in progress";
        QTest::newRow("device updating") << Refusal::Updating << 7 << "Device is currently updating";
        QTest::newRow("update required, before the connection test")
            << Refusal::UpdateRequired << 3 << "Required version: 3.1.9r";
        QTest::newRow("not connected") << Refusal::NotConnected << 7 << "Reconnecting to device";
        QTest::newRow("comparator") << Refusal::Fennick << 10001 << "Database syncing is not allowed";
        QTest::newRow("other schema") << Refusal::Schema << 10001 << "different from Kelmworks's database version";
    }
    void refusals()
    {
        QFETCH(Refusal, refusal);
        QFETCH(int, code);
        QFETCH(QString, text);
        const QString ip = addr(++hosts);
        VorelDeviceInfo info = syncableVorel();
        // Must differ from CURRENT_SCHEMA_VERSION; if that constant ever becomes this value, the
        // row needs another one.
        if (refusal == Refusal::Schema)
            info.fixedConfig.dbSchemaRev = Version(4, 2, 0, 'r');
        DeviceId id;
        if (refusal == Refusal::Fennick) {
            FennickDeviceInfo fennick;
            id = A::add<JsonFennick, FennickDeviceInfo>(*core, OrvaneDevice::FENNICK, ip, false, fennick);
            // The driver was never connected, so the flag is raised by hand to get past the
            // connection test.
            A::status(*core).findDeviceInfo(id)->isConnected = true;
        } else if (refusal == Refusal::Unknown) {
            // Nothing is registered here; the id alone is made up.
            id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("M"), QStringLiteral("S"), ip);
        } else {
            id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, ip, false, info);
            I_DeviceInfo* stored = A::status(*core).findDeviceInfo(id);
            // The update row stays unconnected too: getting code 3 instead of 7 proves that the
            // update check comes first.
            stored->isConnected = refusal != Refusal::NotConnected && refusal != Refusal::UpdateRequired;
            // Any progress other than zero marks a device as busy.
            if (refusal == Refusal::Syncing)
                stored->syncProgress = 35;
            if (refusal == Refusal::Updating)
                stored->updateProgress = 10;
            if (refusal == Refusal::UpdateRequired)
                stored->updateRequired = true;
        }
        if (refusal == Refusal::InitError)
            A::setInitError(*core, ErrorCodeString(1114, QStringLiteral("broken")));
        if (refusal == Refusal::NetworkSync)
            A::setNetworkSyncRunning(*core, true);
        // Taken before the request because the syncing row starts at 35, and a refusal must leave
        // that value alone as well.
        const double before = A::status(*core).getDeviceInfo(id).syncProgress;

        ErrorReply reply;
        emit requester.sync(id, false, reply.callback());
        QTRY_COMPARE(reply.calls, 1);
        QCOMPARE(reply.result.errorCode, code);
        QVERIFY2(reply.result.errorString.contains(text), qPrintable(reply.result.errorString));
        QCOMPARE(A::status(*core).getDeviceInfo(id).syncProgress, before);
    }

    // An accepted full sync marks the device busy at once, refuses a second
    // request, and at its end records the keys on the instrument and raises
    // the picker flag.
    void fullSyncRunsToItsEnd()
    {
        const QString ip = addr(++hosts);
        auto fake = fakeAt(ip, currentDatabase());
        QVERIFY(fake);
        const DeviceId id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, ip, true, syncableVorel());
        // Created before the request so that the signal cannot be missed.
        QSignalSpy updated(core.get(), &KelmCore::databaseUpdated);

        ErrorReply first;
        emit requester.sync(id, false, first.callback());
        const I_DeviceInfo& info = A::status(*core).getDeviceInfo(id);
        // A token value above zero: nothing has been copied yet, but the second request below is
        // already refused because of it.
        QCOMPARE(info.syncProgress, 0.001);
        QVERIFY(!info.tempDbPath.isEmpty());
        ErrorReply second;
        emit requester.sync(id, false, second.callback());
        QTRY_COMPARE(second.calls, 1);
        QCOMPARE(second.result.errorCode, 7);

        QTRY_COMPARE_WITH_TIMEOUT(updated.count(), 1, 30000);
        const I_DeviceInfo& done = A::status(*core).getDeviceInfo(id);
        QCOMPARE(done.syncProgress, 0.0);
        QVERIFY(done.fullSyncPopup);
        QVERIFY(!done.sequenceKeysOnDevice.isEmpty());
        QVERIFY(QFile::exists(done.tempDbPath));
        // The accepted request gets no reply on success; databaseUpdated is what reports the end.
        QCOMPARE(first.calls, 0);
        // The labels went out without the core waiting for them.
        bool labels = false;
        for (const QJsonObject& r : fake->call(&FakeInstrument::requests))
            labels = labels || r.value(QStringLiteral("type")).toString() == QLatin1String("userPreferences");
        QVERIFY(labels);
    }

    // A load passes the sync gate and needs the kept copy of the last full sync.
    void loadGate()
    {
        const QString ip = addr(++hosts);
        const DeviceId id = A::add<JsonVorel, VorelDeviceInfo>(*core, OrvaneDevice::VOREL, ip, false, syncableVorel());
        // No fake exists at this address. The flag alone satisfies the gate, which lets the last
        // load be accepted and then fail.
        A::status(*core).findDeviceInfo(id)->isConnected = true;

        ErrorReply wrongFamily;
        // A Vorel id sent to the Ombrel3 slot is refused with code 6.
        emit requester.loadOmbrel3(id, {1}, {2}, wrongFamily.callback());
        QTRY_COMPARE(wrongFamily.calls, 1);
        QCOMPARE(wrongFamily.result.errorCode, 6);

        ErrorReply noCopy;
        // No full sync has run, so tempDbPath names no copy and the load is refused without
        // touching the progress.
        emit requester.loadVorel(id, {1}, {2}, noCopy.callback());
        QTRY_COMPARE(noCopy.calls, 1);
        QCOMPARE(noCopy.result.errorCode, 3);
        QCOMPARE(A::status(*core).getDeviceInfo(id).syncProgress, 0.0);

        A::setNetworkSyncRunning(*core, true);
        const QString kept = QDir(KelmCore::appDataPath()).filePath(QStringLiteral("kept.db"));
        QVERIFY(SyncFixtures::make(SyncFixtures::Kind::Current, kept));
        // With a usable copy in place, code 7 can only come from the network sync flag.
        A::status(*core).findDeviceInfo(id)->tempDbPath = kept;
        ErrorReply duringNetworkSync;
        emit requester.loadVorel(id, {1}, {2}, duringNetworkSync.callback());
        QTRY_COMPARE(duringNetworkSync.calls, 1);
        QCOMPARE(duringNetworkSync.result.errorCode, 7);
        A::setNetworkSyncRunning(*core, false);

        // Accepted: busy at once; the instrument is not there, so the job
        // fails, answers a second time and removes the copy.
        QVector<ErrorCodeString> answers;
        // The lambda refers to a local vector, so the test waits for both answers before it
        // returns.
        emit requester.loadVorel(id, {1}, {2}, [&answers](ErrorCodeString e) { answers.append(e); });
        QCOMPARE(A::status(*core).getDeviceInfo(id).syncProgress, 0.001);
        QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 2, 20000);
        // Code 0 means accepted, not finished; the outcome follows as the second answer.
        QCOMPARE(answers.at(0).errorCode, 0);
        QCOMPARE(answers.at(1).errorCode, 10001);
        QCOMPARE(answers.at(1).errorString, QStringLiteral("Could not connect to device"));
        QCOMPARE(A::status(*core).getDeviceInfo(id).syncProgress, 0.0);
        QVERIFY(!QFile::exists(kept));
    }
};

KELM_TEST_GUILESS_MAIN(TestCoreSync)
#include "tst_core_sync.moc"
