#include "app/KelmCore.h"
#include "database/HeldFileWait.h"
#include "database/sqlite/ConnectionLocks.h"
#include "database/sqlite/SqliteConnection.h"
#include "database/sqlite/SqliteTunables.h"
#include "instruments/quibex/JsonQuibex.h"
#include "instruments/quibex/QuibexDeviceInfo.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/OtherWriterHold.h"
#include "support/LoopbackClaim.h"
#include "support/CallbackReply.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrument.h"
#include "support/instrument/FakeInstrumentIdentity.h"
#include "support/instrument/FakeQuibex.h"
#include "support/sync/SyncFixtures.h"
#include "ui/database/PageFileAccess.h"
#include "ui/devices/u_DeviceCell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTimer>

#include <atomic>

#include <memory>

// Addresses of this program: 127.183.x.y.

struct KelmCoreTestAccess
{
    static KelmStatus& status(KelmCore& c) { return c.status; }

    // An instrument of the family at `ip`, answering `softwareName` and
    // serial `prefix` + ip, as the scan adds one.
    template <typename Driver, typename Info>
    static DeviceId add(KelmCore& c, OrvaneDevice::ORVANE_DEVICE_TYPE type, const QString& model,
                        const QString& prefix, const QString& softwareName, const Version& rev, const QString& ip)
    {
        auto* unit = new Driver(ip, &c);
        if (!unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        Info info;
        info.fixedConfig.dbSchemaRev = DatabaseHandle::CURRENT_SCHEMA_VERSION;
        info.id = DeviceId(type, model, prefix + ip, ip);
        info.softwareName = softwareName;
        info.softwareRev = rev;
        info.isConnected = true;
        info.updateRequired = false;
        c.scanAddMasterAndClient(unit, info);
        return info.id;
    }

    static DeviceId addVorel(KelmCore& c, const QString& ip)
    {
        return add<JsonVorel, VorelDeviceInfo>(c, OrvaneDevice::VOREL, QStringLiteral("RZL-4410"),
                                              QStringLiteral("S-"), QStringLiteral("VOREL-BOARD"),
                                              Version(3, 2, 0, 'r'), ip);
    }

    static DeviceId addQuibex(KelmCore& c, const QString& ip)
    {
        return add<JsonQuibex, QuibexDeviceInfo>(c, OrvaneDevice::QUIBEX, QStringLiteral("Q9"), QStringLiteral("Q-"),
                                                 QStringLiteral("QUIBEX"), Version(1, 5, 0, 'r'), ip);
    }
};

class SyncRequester : public QObject
{
    Q_OBJECT
signals:
    void sync(DeviceId id, bool quick, eLambda reply);
    void loadVorel(DeviceId id, QVector<int64_t> items, QVector<int64_t> sequences, eLambda reply);
};

namespace {

using A = KelmCoreTestAccess;

QString kelmPath()
{
    return QDir(KelmCore::appDataPath()).filePath(QStringLiteral("kelm.db"));
}

} // namespace

// A sync against a fake instrument ends with its counts on the real tile,
// for a few seconds of the tile's clock.
class TestDeviceCellSync : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<KelmCore> core;
    SyncRequester requester;
    int hosts = 0;
    Meter deviceMeterA;
    Meter deviceMeterB;
    Meter sharedOld;

    // The instrument holds two meters with three results and the old
    // revision of a meter whose newer revision only kelm.db has.
    // It answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeInstrument>> fake(const QString& ip)
    {
        const QString path = QDir(KelmCore::appDataPath()).filePath(QStringLiteral("device-%1.db").arg(hosts));
        if (!SyncFixtures::make(SyncFixtures::Kind::Current, path))
            return nullptr;
        const QString tag = QString::number(hosts);
        deviceMeterA = SyncFixtures::meter(QStringLiteral("DEV-A-") + tag, 5);
        deviceMeterB = SyncFixtures::meter(QStringLiteral("DEV-B-") + tag, 5);
        sharedOld = SyncFixtures::meter(QStringLiteral("SHARED-") + tag, 1);
        Meter sharedNew = sharedOld;
        sharedNew.recordKey = DatabaseHandle::generateRecordKey();
        sharedNew.insertedDateTime = SyncFixtures::at(2);
        {
            DatabaseHandle device(path);
            for (const Meter& m : {deviceMeterA, deviceMeterB, sharedOld})
                if (device.saveMeter(m).errorCode != 0)
                    return nullptr;
            for (const MeterSequenceResult& r : {SyncFixtures::result(deviceMeterA, 6), SyncFixtures::result(deviceMeterA, 7),
                                                 SyncFixtures::result(deviceMeterB, 6, 2)})
                if (device.saveMeterSequenceResult(r).errorCode != 0)
                    return nullptr;
            DatabaseHandle kelm(kelmPath());
            if (kelm.saveMeter(sharedOld).errorCode != 0 || kelm.saveMeter(sharedNew).errorCode != 0)
                return nullptr;
        }
        return serving<FakeInstrument>(ip, path, QStringLiteral("VOREL-BOARD"), QStringLiteral("S-") + ip);
    }

    // A fake of `T` at `ip` that serves the database file at `path`, as
    // `softwareName` with `serial`; from a thread of its own.
    template <typename T>
    static std::unique_ptr<FakeOnThread<T>> serving(const QString& ip, const QString& path,
                                                    const QString& softwareName, const QString& serial)
    {
        auto f = std::make_unique<FakeOnThread<T>>(ip);
        const QByteArray content = SyncFixtures::bytesOf(path);
        const bool started = f->call([&](T& instrument) {
            FakeInstrumentIdentity::install(instrument, softwareName, serial);
            instrument.setDatabaseContent(content, 8192);
            return instrument.start();
        });
        return started ? std::move(f) : nullptr;
    }

    // A Quibex tester whose database holds two location codes that kelm.db
    // lacks.
    std::unique_ptr<FakeOnThread<FakeQuibex>> quibexFake(const QString& ip, QStringList& codes)
    {
        const QString path = QDir(KelmCore::appDataPath()).filePath(QStringLiteral("device-%1.db").arg(hosts));
        if (!SyncFixtures::make(SyncFixtures::Kind::Current, path))
            return nullptr;
        codes = QStringList{QStringLiteral("LC-%1-A").arg(hosts), QStringLiteral("LC-%1-B").arg(hosts)};
        {
            DatabaseHandle device(path);
            for (const QString& code : qAsConst(codes)) {
                const LocationCodeLibrary entry =
                    SyncFixtures::locationCode(DatabaseHandle::generateRecordKey(), code, 3);
                if (device.saveLocationCodeLibrary(entry).errorCode != 0)
                    return nullptr;
            }
        }
        return serving<FakeQuibex>(ip, path, QStringLiteral("QUIBEX"), QStringLiteral("Q-") + ip);
    }

    // What a sync brings into kelm.db: rows of `table` whose `column` is
    // one of `values`, one each.
    struct HeldSync
    {
        DeviceId id;
        QString table;
        QString column;
        QStringList values;
        QString summary;

        int rows() const
        {
            DatabaseHandle kelm(kelmPath());
            int n = 0;
            for (const QString& value : values)
                n += kelm.getAllKeys(table, column, value).size();
            return n;
        }
    };
    bool startHeldSync(const QString& family, std::unique_ptr<FakeOnThread<FakeInstrument>>& vorel,
                       std::unique_ptr<FakeOnThread<FakeQuibex>>& quibex, HeldSync& sync)
    {
        const QString ip = LoopbackClaim::claim(QStringLiteral("127.183.0.%1").arg(++hosts));
        if (family == QLatin1String("quibex")) {
            quibex = quibexFake(ip, sync.values);
            if (!quibex)
                return false;
            sync.id = A::addQuibex(*core, ip);
            sync.table = QStringLiteral("LocationCodeLibrary");
            sync.column = QStringLiteral("locationCode");
            sync.summary = QStringLiteral("Synced: 0 items, 0 results and 2 other records received");
            return true;
        }
        vorel = fake(ip);
        if (!vorel)
            return false;
        sync.id = A::addVorel(*core, ip);
        sync.table = QStringLiteral("Meter");
        sync.column = QStringLiteral("meterSerial");
        sync.values = QStringList{deviceMeterA.meterSerial, deviceMeterB.meterSerial};
        sync.summary = QStringLiteral("Synced: 2 items and 3 results received, 1 sent");
        return true;
    }

    // Waits for the job's summary, or for `reply` to have `failedAt` calls
    // (a failure is answered); the device's information as the snapshot has it.
    I_DeviceInfo ended(const DeviceId& id, const ErrorReply& reply, int failedAt)
    {
        const bool over = QTest::qWaitFor([&] {
            const I_DeviceInfo& info = A::status(*core).getDeviceInfo(id);
            return (info.syncProgress == 0.0 && !info.lastSync.summary.isEmpty()) || reply.calls >= failedAt;
        }, 60000);
        // The caller's checks of the snapshot fail then; this says why.
        if (!over)
            qWarning("The job had not ended after 60 s");
        return snapshot(id);
    }

    // The device's information as a status snapshot carries it.
    I_DeviceInfo snapshot(const DeviceId& id)
    {
        const KelmStatus copy = A::status(*core);
        return copy.getDeviceInfo(id);
    }

    static QString tileText(u_DeviceCell& tile)
    {
        auto* label = tile.findChild<QLabel*>(QStringLiteral("lblSyncSummary"));
        return label && label->isVisibleTo(&tile) ? label->text() : QString();
    }

private slots:
    void initTestCase()
    {
        FakeInstrument::installTestSuffix();
        QVERIFY(QDir().mkpath(KelmCore::appDataPath()));
        QFile::remove(kelmPath());
        DatabaseHandle db(kelmPath());
        QCOMPARE(db.initDatabase().errorCode, 0);
    }
    void init()
    {
        core = std::make_unique<KelmCore>();
        connect(&requester, &SyncRequester::sync, core.get(), &KelmCore::dbSyncWithDevice);
        connect(&requester, &SyncRequester::loadVorel, core.get(), &KelmCore::loadItemsAndSequencesToVorel);
    }
    void cleanup()
    {
        core.reset();
        // The row another program's hold left, so that the next can hold.
        DatabaseHandle kelm(kelmPath());
        kelm.querySqlite3(QStringLiteral("DELETE FROM Tag WHERE recordKey = 555"), nullptr);
    }

    // A quick sync: its counts show on the tile, until the few seconds of
    // the tile's clock are up, when the tile's own timer takes them away.
    void quickSync()
    {
        const QString ip = LoopbackClaim::claim(QStringLiteral("127.183.0.%1").arg(++hosts));
        auto instrument = fake(ip);
        QVERIFY(instrument);
        const DeviceId id = A::addVorel(*core, ip);

        ErrorReply reply;
        emit requester.sync(id, true, reply.callback());
        const I_DeviceInfo info = ended(id, reply, 1);
        QCOMPARE(reply.calls, 0);
        QCOMPARE(info.syncMsg, QString());
        QCOMPARE(info.lastSync.summary, QStringLiteral("Synced: 2 items and 3 results received, 1 sent"));
        QVERIFY(info.lastSync.at.isValid());

        QDateTime now = info.lastSync.at.addMSecs(100);
        u_DeviceCell tile(info, DatabaseHandle::CURRENT_SCHEMA_VERSION, nullptr);
        tile.setClock([&now] { return now; });
        tile.updateInfo(info, DatabaseHandle::CURRENT_SCHEMA_VERSION, {});
        QCOMPARE(tileText(tile), info.lastSync.summary);

        // Just before the end; the next snapshots leave it as it is.
        now = info.lastSync.at.addMSecs(DeviceCellView::summaryShownMs - 50);
        tile.updateInfo(info, DatabaseHandle::CURRENT_SCHEMA_VERSION, {});
        QCOMPARE(tileText(tile), info.lastSync.summary);
        // No snapshot comes; the time is up on the tile's clock.
        now = info.lastSync.at.addMSecs(DeviceCellView::summaryShownMs);
        QTRY_COMPARE(tileText(tile), QString());

        // A tile that gets the snapshot late shows nothing.
        u_DeviceCell late(info, DatabaseHandle::CURRENT_SCHEMA_VERSION, nullptr);
        late.setClock([&now] { return now; });
        late.updateInfo(info, DatabaseHandle::CURRENT_SCHEMA_VERSION, {});
        QCOMPARE(tileText(late), QString());
    }

    // A full sync's download ends with its counts; the upload of the picked
    // meter ends the full sync with the counts of both steps. A new sync
    // hides the last one's at once.
    void fullSyncThenUpload()
    {
        const QString ip = LoopbackClaim::claim(QStringLiteral("127.183.0.%1").arg(++hosts));
        auto instrument = fake(ip);
        QVERIFY(instrument);
        const DeviceId id = A::addVorel(*core, ip);

        ErrorReply download;
        emit requester.sync(id, false, download.callback());
        const I_DeviceInfo info = ended(id, download, 1);
        QCOMPARE(download.calls, 0);
        QCOMPARE(info.syncMsg, QString());
        QVERIFY(info.fullSyncPopup);
        QCOMPARE(info.lastSync.summary, QStringLiteral("Synced: 2 items and 3 results received, 1 sent"));

        QDateTime now = info.lastSync.at;
        u_DeviceCell tile(info, DatabaseHandle::CURRENT_SCHEMA_VERSION, nullptr);
        tile.setClock([&now] { return now; });
        tile.updateInfo(info, DatabaseHandle::CURRENT_SCHEMA_VERSION, {});
        QCOMPARE(tileText(tile), info.lastSync.summary);
        core->clearFullSyncPopupFlag(id);

        // Meter A with its two results goes up, with no sequence.
        instrument->call([](FakeInstrument& f) {
            if (f.uploadComplete())
                f.setDatabaseContent(f.uploadedDatabase(), 8192);
        });
        ErrorReply upload;
        emit requester.loadVorel(id, {deviceMeterA.recordKey}, {}, upload.callback());
        // Taken before the job can end: the core answers the request in this thread.
        const I_DeviceInfo running = snapshot(id);
        tile.updateInfo(running, DatabaseHandle::CURRENT_SCHEMA_VERSION, {});
        QCOMPARE(tileText(tile), QString());
        QTRY_COMPARE(upload.calls, 1);
        QCOMPARE(upload.result.errorCode, 0);

        const I_DeviceInfo uploaded = ended(id, upload, 2);
        QCOMPARE(upload.calls, 1);
        QCOMPARE(uploaded.syncMsg, QString());
        QCOMPARE(uploaded.lastSync.summary, QStringLiteral("Synced: 2 items and 3 results received, 4 sent"));
        now = uploaded.lastSync.at.addSecs(1);
        tile.updateInfo(uploaded, DatabaseHandle::CURRENT_SCHEMA_VERSION, {});
        QCOMPARE(tileText(tile), uploaded.lastSync.summary);
        QVERIFY(instrument->call([](FakeInstrument& f) { return f.uploadComplete(); }));
    }

    // Another program holds kelm.db as QUICK SYNC is asked for: the job
    // waits before it reaches the instrument, the core's snapshot and the
    // tile say so, and once the file is free the instrument's records land
    // once, with the summary of a sync beside no one.
    void quickSyncWaitsForTheHeldFile_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("pageReads");
        QTest::newRow("quibex") << QStringLiteral("quibex") << false;
        QTest::newRow("vorel") << QStringLiteral("vorel") << false;
        // A page's reader is open on the file, as the items page's is once
        // it was shown.
        QTest::newRow("quibex, beside a page's reads") << QStringLiteral("quibex") << true;
    }
    void quickSyncWaitsForTheHeldFile()
    {
        QFETCH(QString, family);
        QFETCH(bool, pageReads);
        std::unique_ptr<FakeOnThread<FakeInstrument>> vorel;
        std::unique_ptr<FakeOnThread<FakeQuibex>> quibex;
        HeldSync sync;
        QVERIFY(startHeldSync(family, vorel, quibex, sync));
        std::unique_ptr<PageFileAccess> page;
        if (pageReads) {
            page = std::make_unique<PageFileAccess>(kelmPath(), QString(), nullptr, nullptr);
            bool read = false;
            page->readList({SqlStatement(QStringLiteral("SELECT tagName FROM Tag"))}, QStringLiteral("tagName"),
                           [&read](const QStringList&) { read = true; });
            QTRY_VERIFY(read);
        }
        OtherWriterHold other(kelmPath(), "EXCLUSIVE");
        if (!other.holdNow())
            QSKIP("python3 with sqlite3 cannot hold the database here");

        // The job's first word after the request is its wait: the tile
        // never shows its percentage alone while the job waits.
        // No writer of the program waited a lock out before the wait was said.
        const qint64 runOutBefore = ConnectionLocks::writerWaitsRunOutMade();
        qint64 runOutAtWait = -1;
        bool firstWasWait = false;
        bool moved = false;
        QTimer look;
        look.setInterval(1);
        connect(&look, &QTimer::timeout, this, [&] {
            const I_DeviceInfo now = snapshot(sync.id);
            if (moved || (!now.syncWaitsForDatabase && now.syncProgress <= 0.001))
                return;
            moved = true;
            runOutAtWait = ConnectionLocks::writerWaitsRunOutMade();
            firstWasWait = now.syncWaitsForDatabase && now.syncProgress <= 0.001;
        });
        QElapsedTimer sinceAsked;
        sinceAsked.start();
        ErrorReply reply;
        emit requester.sync(sync.id, true, reply.callback());
        look.start();
        QTRY_VERIFY_WITH_TIMEOUT(snapshot(sync.id).syncWaitsForDatabase, 15000);
        qInfo().noquote() << QTest::currentDataTag() << "the job said that it waits" << sinceAsked.elapsed()
                          << "ms after the request";
        QTRY_VERIFY(moved);
        QVERIFY(firstWasWait);
        QCOMPARE(runOutAtWait, runOutBefore);
        const I_DeviceInfo waiting = snapshot(sync.id);
        u_DeviceCell tile(waiting, DatabaseHandle::CURRENT_SCHEMA_VERSION, nullptr);
        tile.updateInfo(waiting, DatabaseHandle::CURRENT_SCHEMA_VERSION, {});
        QCOMPARE(tileText(tile), HeldFileWait::waitText());
        QVERIFY(!tile.findChild<QPushButton*>(QStringLiteral("btnSync"))->isEnabled());
        QCOMPARE(reply.calls, 0);
        QCOMPARE(sync.rows(), 0);

        other.finish();
        const I_DeviceInfo info = ended(sync.id, reply, 1);
        QCOMPARE(reply.calls, 0);
        QVERIFY(!info.syncWaitsForDatabase);
        QVERIFY2(info.lastSync.summary.startsWith(sync.summary), qPrintable(info.lastSync.summary));
        QCOMPARE(sync.rows(), sync.values.size());
        tile.updateInfo(info, DatabaseHandle::CURRENT_SCHEMA_VERSION, {});
        QCOMPARE(tileText(tile), info.lastSync.summary);
    }

    // A hold that outlasts the job's wait: the sync says that another
    // program holds the database and to try again, and nothing landed on
    // either side.
    void quickSyncGivesUpBesideALongHold()
    {
        SqliteTunables::setHeldFileWaitMs(300);
        const auto restore = qScopeGuard([] { SqliteTunables::setHeldFileWaitMs(0); });
        std::unique_ptr<FakeOnThread<FakeInstrument>> vorel;
        std::unique_ptr<FakeOnThread<FakeQuibex>> quibex;
        HeldSync sync;
        QVERIFY(startHeldSync(QStringLiteral("quibex"), vorel, quibex, sync));
        OtherWriterHold other(kelmPath(), "EXCLUSIVE");
        if (!other.holdNow())
            QSKIP("python3 with sqlite3 cannot hold the database here");

        ErrorReply reply;
        emit requester.sync(sync.id, true, reply.callback());
        QTRY_COMPARE_WITH_TIMEOUT(reply.calls, 1, 30000);
        QCOMPARE(reply.result.errorCode, 10001);
        QCOMPARE(reply.result.errorString, HeldFileWait::nothingWrittenText());
        other.finish();
        const I_DeviceInfo info = snapshot(sync.id);
        QCOMPARE(info.syncProgress, 0.0);
        QVERIFY(!info.syncWaitsForDatabase);
        QCOMPARE(info.lastSync.summary, QString());
        QCOMPARE(sync.rows(), 0);
        QVERIFY(!quibex->call([](FakeQuibex& f) { return f.uploadComplete(); }));
    }

    // Another program takes kelm.db once the instrument's database was
    // read, as the pass reads the location codes, and keeps it or lets go
    // before the writes: the job does not wait with the instrument's copy
    // open, nor write what it planned from reads that met the hold; it says
    // that another program holds the database and to try again, and
    // nothing landed on either side.
    void quickSyncStopsAtAHoldAfterTheDownload_data()
    {
        QTest::addColumn<bool>("letGo");
        QTest::newRow("held on") << false;
        QTest::newRow("let go before the writes") << true;
    }
    void quickSyncStopsAtAHoldAfterTheDownload()
    {
        QFETCH(bool, letGo);
        std::unique_ptr<FakeOnThread<FakeInstrument>> vorel;
        std::unique_ptr<FakeOnThread<FakeQuibex>> quibex;
        HeldSync sync;
        QVERIFY(startHeldSync(QStringLiteral("quibex"), vorel, quibex, sync));
        // The copy's read of its codes waits for the hold to begin (step 1);
        // the copy's next read, after kelm.db's codes, for its end (step 2).
        QSemaphore reached;
        QSemaphore proceed;
        std::atomic<int> step{0};
        SqliteTunables::setStatementHook([&](SqliteConnection& connection, const QString& sql) {
            if (connection.fileName().endsWith("kelm.db") || !sql.startsWith(QLatin1String("SELECT")))
                return;
            const bool codes = sql.contains(QLatin1String("LocationCodeLibrary"));
            if ((step.load() == 0 && codes) || (step.load() == 1 && !codes && letGo)) {
                ++step;
                reached.release();
                proceed.tryAcquire(1, 20000);
            }
        });
        const auto unhook = qScopeGuard([&] {
            proceed.release(2);
            SqliteTunables::setStatementHook(nullptr);
        });
        OtherWriterHold other(kelmPath(), "EXCLUSIVE");

        ErrorReply reply;
        emit requester.sync(sync.id, true, reply.callback());
        QTRY_VERIFY_WITH_TIMEOUT(reached.available() == 1, 20000);
        if (!other.holdNow())
            QSKIP("python3 with sqlite3 cannot hold the database here");
        reached.acquire();
        proceed.release();
        if (letGo) {
            QTRY_VERIFY_WITH_TIMEOUT(reached.available() == 1, 20000);
            other.finish();
            proceed.release();
        }
        QTRY_COMPARE_WITH_TIMEOUT(reply.calls, 1, 30000);
        QCOMPARE(reply.result.errorCode, 10001);
        QCOMPARE(reply.result.errorString, HeldFileWait::nothingWrittenText());
        other.finish();
        QCOMPARE(snapshot(sync.id).lastSync.summary, QString());
        QCOMPARE(sync.rows(), 0);
        QVERIFY(!quibex->call([](FakeQuibex& f) { return f.uploadComplete(); }));
    }

    // A sync that fails leaves no summary.
    void failedSyncSaysNothingOnTheTile()
    {
        const QString ip = LoopbackClaim::claim(QStringLiteral("127.183.0.%1").arg(++hosts));
        auto instrument = fake(ip);
        QVERIFY(instrument);
        const DeviceId id = A::addVorel(*core, ip);
        instrument->call([](FakeInstrument& f) { f.stop(); });

        ErrorReply reply;
        emit requester.sync(id, true, reply.callback());
        QTRY_COMPARE_WITH_TIMEOUT(reply.calls, 1, 30000);
        QCOMPARE(reply.result.errorCode, 10001);
        const I_DeviceInfo info = snapshot(id);
        QCOMPARE(info.lastSync.summary, QString());
        u_DeviceCell tile(info, DatabaseHandle::CURRENT_SCHEMA_VERSION, nullptr);
        tile.updateInfo(info, DatabaseHandle::CURRENT_SCHEMA_VERSION, {});
        QCOMPARE(tileText(tile), QString());
    }
};

KELM_TEST_MAIN_IMPL(QApplication, TestDeviceCellSync)
#include "tst_devicecellsync.moc"
