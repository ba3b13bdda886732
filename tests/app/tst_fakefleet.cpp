#include "app/KelmCore.h"
#include "support/TestMain.h"
#include "support/instrument/FakeInstrumentFleet.h"

#include <QDir>
#include <QFile>

// What a scan from the program finds on the fake-instruments launcher's
// fleet: one connected instrument of every family.
class Requester : public QObject
{
    Q_OBJECT
signals:
    void scan(QVector<QString> ips, eLambda reply);
};

class TestFakeFleet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { FakeInstrument::installTestSuffix(); }

    void prefixes_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<bool>("ok");
        QTest::newRow("default") << "127.99.0" << true;
        QTest::newRow("not loopback") << "10.0.0" << false;
        QTest::newRow("four parts") << "127.99.0.1" << false;
        QTest::newRow("part above 255") << "127.256.0" << false;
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
        QFile::remove(QDir(KelmCore::appDataPath()).filePath(QStringLiteral("userPrefs.json")));
        FakeInstrumentFleet fleet(QStringLiteral("127.91.0"));
        QString failed;
        QVERIFY2(fleet.start(&failed), qPrintable(failed));
        QCOMPARE(fleet.members().size(), 6);

        auto core = std::make_unique<KelmCore>();
        Requester requester;
        connect(&requester, &Requester::scan, core.get(), &KelmCore::scanForDevices);
        QVector<QString> ips;
        for (int host = 1; host <= 7; ++host) // .7 is silent
            ips << QStringLiteral("127.91.0.%1").arg(host);
        ErrorCodeString result(-1, QString());
        emit requester.scan(ips, [&](ErrorCodeString r) { result = r; });
        QTRY_COMPARE(result.errorCode, 0);
        QTRY_VERIFY_WITH_TIMEOUT(core->currentStatus().scanProgress == 0.0, 10000);

        const KelmStatus s = core->currentStatus();
        QCOMPARE(s.vorelDevices.size(), 1);
        QCOMPARE(s.fennickDevices.size(), 1);
        QCOMPARE(s.trennicDevices.size(), 1);
        QCOMPARE(s.dallixDevices.size(), 1);
        QCOMPARE(s.quibexDevices.size(), 1);
        QCOMPARE(s.ombrel3Devices.size(), 1);
        for (const FakeInstrumentFleet::Member& m : fleet.members()) {
            const DeviceId id = core->findDevIdByIp(m.address);
            QVERIFY2(!id.deviceIp.isEmpty(), qPrintable(m.family));
            QCOMPARE(id.deviceSerial, m.serial);
        }
        core.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

KELM_TEST_GUILESS_MAIN(TestFakeFleet)
#include "tst_fakefleet.moc"
