/*
 * Runs a KelmCore against a fleet of fake instruments on loopback addresses, from scanning to
 * database synchronization. The fleet answers from its own thread; the tests start it, let the
 * core scan the members' addresses, then compare the core's status with what the members report
 * about themselves. The sync test goes on to read the kelm.db file that the core wrote.
 * Preferences and database lie in the shared application data directory, so the tests delete what
 * they depend on before creating a core.
 */
#include "app/KelmCore.h"
#include "database/DatabaseHandle.h"
#include "database/sqlite/SqlStatement.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrumentFleet.h"
#include "support/sync/FleetDatabase.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

// What a scan from the program finds on the fake-instruments launcher's
// fleet: one connected instrument of every family.
class Requester : public QObject
{
    Q_OBJECT
signals:
    // Requests are sent as signals, so the core receives them through its slots as it would from a
    // window. The reply callbacks write to locals of the sender, which waits for them.
    void scan(QVector<QString> ips, eLambda reply);
    void sync(DeviceId id, bool quick, eLambda reply);
};

namespace {

// The scan of a fleet's six addresses (where its members listen) and a
// silent seventh, by a new core; true once it has ended.
bool scanFleet(KelmCore& core, Requester& requester, const QVector<FakeInstrumentFleet::Member>& members,
               const QString& prefix)
{
    // Adds a connection on each call, so a requester is to be passed here once; a second call
    // would start two scans per signal.
    QObject::connect(&requester, &Requester::scan, &core, &KelmCore::scanForDevices);
    QVector<QString> ips;
    for (const FakeInstrumentFleet::Member& m : members)
        ips << m.address;
    ips << LoopbackClaim::claim(prefix + QStringLiteral(".7"));
    // Starts at -1 so that a 0 can come from the reply alone.
    ErrorCodeString result(-1, QString());
    emit requester.scan(ips, [&](ErrorCodeString r) { result = r; });
    // Both conditions are needed. The progress is also 0 before a scan begins, so it means "ended"
    // only after the reply has accepted the scan. The wait gives up after 15 seconds and returns
    // false.
    return QTest::qWaitFor([&]() { return result.errorCode == 0 && core.currentStatus().scanProgress == 0.0; },
                           15000);
}

// The column "n" of a counting query with one bound value; -1 on failure.
int countIn(DatabaseHandle& db, const QString& sql, const QString& value)
{
    KeyValueArray rows;
    // A failed query and an empty result both give -1, which a caller cannot mistake for a count
    // of 0.
    if (db.querySqlite3(SqlStatement(sql, {value}), &rows).errorCode != 0 || rows.isEmpty())
        return -1;
    return rows.first().value(QStringLiteral("n")).toInt();
}

} // namespace

class TestFakeFleet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        // As the program makes it at its start.
        QVERIFY(QDir().mkpath(KelmCore::appDataPath()));
    }

    void prefixes_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("ok");
        // A valid prefix is three decimal parts from 0 to 255, the first being 127; the fleet adds
        // the last part itself.
        QTest::newRow("default") << "127.99.0" << true;
        QTest::newRow("not loopback") << "10.0.0" << false;
        QTest::newRow("four parts") << "127.99.0.1" << false;
        QTest::newRow("part above 255") << "127.256.0" << false;
        // Qt's number conversion accepts "+9" as 9, so a check built on the conversion alone would
        // let this through.
        QTest::newRow("sign") << "127.+9.0" << false;
        QTest::newRow("empty part") << "127..0" << false;
    }
    void prefixes()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, ok);
        QCOMPARE(FakeInstrumentFleet::isLoopbackPrefix(prefix), ok);
    }

    void scanFindsEveryFamily()
    {
        // Saved preferences from an earlier test or run would otherwise shape the new core.
        QFile::remove(QDir(KelmCore::appDataPath()).filePath(QStringLiteral("userPrefs.json")));
        // The fleet answers from a thread of its own.
        FakeOnThread<FakeInstrumentFleet> fleet(QStringLiteral("127.91.0"));
        QString failed;
        // call() runs the function on the fleet's thread and hands back its result, so the failure
        // text can be read here afterwards.
        QVERIFY2(fleet.call([&failed](FakeInstrumentFleet& f) { return f.start(&failed); }), qPrintable(failed));
        const QVector<FakeInstrumentFleet::Member> members = fleet.call(&FakeInstrumentFleet::members);
        QCOMPARE(members.size(), 6);

        auto core = std::make_unique<KelmCore>();
        Requester requester;
        connect(&requester, &Requester::scan, core.get(), &KelmCore::scanForDevices);
        QVector<QString> ips;
        for (const FakeInstrumentFleet::Member& m : members)
            ips << m.address;
        ips << LoopbackClaim::claim(QStringLiteral("127.91.0.7")); // silent
        ErrorCodeString result(-1, QString());
        emit requester.scan(ips, [&](ErrorCodeString r) { result = r; });
        QTRY_COMPARE(result.errorCode, 0);
        // The reply above tells that the scan was accepted; the instruments are complete only when
        // the progress is back at 0.
        QTRY_VERIFY_WITH_TIMEOUT(core->currentStatus().scanProgress == 0.0, 10000);

        // One copy of the status, so the six counts below describe the same moment.
        const KelmStatus s = core->currentStatus();
        QCOMPARE(s.vorelDevices.size(), 1);
        QCOMPARE(s.fennickDevices.size(), 1);
        QCOMPARE(s.trennicDevices.size(), 1);
        QCOMPARE(s.dallixDevices.size(), 1);
        QCOMPARE(s.quibexDevices.size(), 1);
        QCOMPARE(s.ombrel3Devices.size(), 1);
        // Checks the pairing and not just the number: the serial found at an address has to be
        // that of the member listening there.
        for (const FakeInstrumentFleet::Member& m : members) {
            const DeviceId id = core->findDevIdByIp(m.address);
            QVERIFY2(!id.deviceIp.isEmpty(), qPrintable(m.family));
            QCOMPARE(id.deviceSerial, m.serial);
        }
        // A meter sits in the Vorel's socket: the manual testing page can
        // start a test on it.
        auto* vorel = static_cast<JsonVorel*>(core->getUnit(s.vorelDevices.firstKey()));
        // The cast checks nothing at run time. It holds because the key was taken from the Vorel
        // list; a unit that was not found is caught here before it is used.
        QVERIFY(vorel);
        QList<int> socketStates;
        bool answered = false;
        vorel->asyncGetSystemStatus(10000, [&](ErrorCodeString err, VorelStatus status) {
            // An answer with an error leaves this false, so the wait below runs out and the test
            // fails there.
            answered = err.errorCode == 0;
            for (VorelMeterState state : status.socketMeterStatus)
                socketStates << int(state);
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        QCOMPARE(socketStates, QList<int>{int(MeterInserted)});
        // The core is destroyed while the fleet is still running, and its deferred deletions are
        // carried out before the fleet goes out of scope.
        core.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The launcher's fleet can be synced: a quick sync of each family that
    // keeps a database brings its items and results into kelm.db, and a
    // full sync ends ready for the picker with the items on the instrument.
    void syncEveryFamily_data()
    {
        // Names the table and column where a family keeps its items, the prefix its fake serials
        // start with, and the table of its results. The rows differ in these names only, so one
        // test body serves the five families.
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("itemTable");
        QTest::addColumn<QString>("itemColumn");
        QTest::addColumn<QString>("itemPrefix");
        QTest::addColumn<QString>("resultTable");
        QTest::newRow("Vorel") << "Vorel" << "Meter" << "meterSerial" << "FV-M" << "MeterSequenceResult";
        QTest::newRow("Trennic") << "Trennic" << "MeterStation" << "meterStationId" << "T-S"
                                 << "MeterStationSequenceResult";
        QTest::newRow("Dallix") << "Dallix" << "EvseCharger" << "chargerSerial" << "FD-E" << "EvseSequenceResult";
        QTest::newRow("Quibex") << "Quibex" << "MeterStation" << "meterStationId" << "Q-S"
                                << "MeterStationSequenceResult";
        QTest::newRow("Ombrel3") << "Ombrel3" << "Ct" << "ctSerial" << "FO-C" << "CtSequenceResult";
    }
    void syncEveryFamily()
    {
        QFETCH(QString, family);
        QFETCH(QString, itemTable);
        QFETCH(QString, itemColumn);
        QFETCH(QString, itemPrefix);
        QFETCH(QString, resultTable);

        const QString kelmPath = QDir(KelmCore::appDataPath()).filePath(QStringLiteral("kelm.db"));
        QFile::remove(QDir(KelmCore::appDataPath()).filePath(QStringLiteral("userPrefs.json")));
        // Runs again for each row, so the counts at the end come from this family's sync and not
        // from the one before.
        QFile::remove(kelmPath);
        {
            // The inner scope closes this handle before the core is created and uses the same
            // file.
            DatabaseHandle db(kelmPath);
            QCOMPARE(db.initDatabase().errorCode, 0);
        }
        // Another prefix than in the scan test, so the two fleets never compete for an address.
        const QString prefix = QStringLiteral("127.91.1");
        FakeOnThread<FakeInstrumentFleet> fleet(prefix);
        QString failed;
        // The databases are put in place before start(), so an instrument has its data ready when
        // the first request reaches it.
        QVERIFY2(fleet.call([&failed](FakeInstrumentFleet& f) { return FleetDatabase::serve(f, &failed); }),
                 qPrintable(failed));
        QVERIFY2(fleet.call([&failed](FakeInstrumentFleet& f) { return f.start(&failed); }), qPrintable(failed));
        QString address;
        QString serial;
        const QVector<FakeInstrumentFleet::Member> members = fleet.call(&FakeInstrumentFleet::members);
        for (const FakeInstrumentFleet::Member& m : members) {
            if (m.family == family) {
                address = m.address;
                serial = m.serial;
            }
        }

        auto core = std::make_unique<KelmCore>();
        Requester requester;
        QVERIFY(scanFleet(*core, requester, members, prefix));
        connect(&requester, &Requester::sync, core.get(), &KelmCore::dbSyncWithDevice);
        const DeviceId id = core->findDevIdByIp(address);
        QVERIFY2(!id.deviceIp.isEmpty(), qPrintable(family));

        QSignalSpy updated(core.get(), &KelmCore::databaseUpdated);
        ErrorCodeString refused;
        // The quick sync runs first on an empty database, the full one then meets data that is
        // already there.
        for (const bool quick : {true, false}) {
            // Without this the update of the quick pass would end the wait of the full pass at
            // once.
            updated.clear();
            emit requester.sync(id, quick, [&](ErrorCodeString r) { refused = r; });
            // Success is read from databaseUpdated, since that is what tells that the data has
            // been stored. A refusal ends the wait early, so a rejected sync does not use up the
            // 30 seconds.
            QVERIFY(QTest::qWaitFor([&]() { return !updated.isEmpty() || refused.errorCode != 0; }, 30000));
            QVERIFY2(refused.errorCode == 0, qPrintable(refused.toString()));
        }

        DatabaseHandle db(kelmPath);
        // Table and column names cannot be bound as SQL parameters, so they are put into the text,
        // while the searched value is bound. For the Vorel this counts distinct meterSerial values
        // in Meter that match "FV-M%". DISTINCT keeps several rows of one item from counting more
        // than once.
        const int items = countIn(db,
                                  QStringLiteral("SELECT COUNT(DISTINCT \"%1\") AS n FROM \"%2\" WHERE \"%1\" LIKE ?")
                                      .arg(itemColumn, itemTable),
                                  itemPrefix + QLatin1Char('%'));
        QCOMPARE(items, 3);
        // Counted after both passes and without DISTINCT, so results stored a second time by the
        // full sync would raise the number above 2.
        const int results = countIn(
            db, QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\" WHERE deviceSerial = ?").arg(resultTable), serial);
        QCOMPARE(results, 2);
        // The CTs fit the ratio the Ombrel3 testing page starts with, 200:5.
        if (family == QLatin1String("Ombrel3")) {
            // findRatioIndex gives the position of a matching ratio, so 0 is a hit and a negative
            // number means that the CT has no such ratio.
            for (const QString serial : {"FO-C01", "FO-C02", "FO-C03"})
                QVERIFY2(db.getCt(serial).findRatioIndex(200, 5) >= 0, qPrintable(serial));
        }

        // The full sync asks for the picker, with the instrument's items.
        const I_DeviceInfo& info = core->currentStatus().getDeviceInfo(id);
        QVERIFY(info.fullSyncPopup);
        QVERIFY2(info.itemKeysOnDevice.size() >= 3, qPrintable(QString::number(info.itemKeysOnDevice.size())));
        core.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

KELM_TEST_GUILESS_MAIN(TestFakeFleet)
#include "tst_fakefleet.moc"
