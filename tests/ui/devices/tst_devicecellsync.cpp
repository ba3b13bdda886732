#include "app/KelmCore.h"
#include "instruments/vorel/JsonVorel.h"
#include "support/LoopbackClaim.h"
#include "support/CallbackReply.h"
#include "support/FakeThread.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrument.h"
#include "support/instrument/FakeInstrumentIdentity.h"
#include "support/sync/SyncFixtures.h"
#include "ui/devices/u_DeviceCell.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <memory>

// Addresses of this program: 127.183.x.y.

struct KelmCoreTestAccess
{
    static KelmStatus& status(KelmCore& c) { return c.status; }

    static DeviceId addVorel(KelmCore& c, const QString& ip)
    {
        auto* unit = new JsonVorel(ip, &c);
        if (!unit->connectToUnit(2000))
            qWarning() << "no fake at" << ip;
        VorelDeviceInfo info;
        info.fixedConfig.dbSchemaRev = DatabaseHandle::CURRENT_SCHEMA_VERSION;
        info.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("RZL-4410"), QStringLiteral("S-") + ip, ip);
        info.softwareName = QStringLiteral("VOREL-BOARD");
        info.softwareRev = Version(3, 2, 0, 'r');
        info.isConnected = true;
        info.updateRequired = false;
        c.scanAddMasterAndClient(unit, info);
        return info.id;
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
        auto f = std::make_unique<FakeOnThread<FakeInstrument>>(ip);
        const QByteArray content = SyncFixtures::bytesOf(path);
        const bool started = f->call([&ip, &content](FakeInstrument& instrument) {
            FakeInstrumentIdentity::install(instrument, QStringLiteral("VOREL-BOARD"), QStringLiteral("S-") + ip);
            instrument.setDatabaseContent(content, 8192);
            return instrument.start();
        });
        return started ? std::move(f) : nullptr;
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
    void cleanup() { core.reset(); }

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
