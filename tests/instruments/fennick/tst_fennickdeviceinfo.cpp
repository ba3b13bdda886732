/*
 * Checks that a default-constructed device record holds the defaults of its parts, that copies and
 * assignments carry the values over without sharing them, and that the record works through its
 * I_DeviceInfo base.
 */
#include "instruments/fennick/FennickDeviceInfo.h"
#include "support/TestMain.h"

#include <QtTest>

// Waits for I_DeviceInfo (library kelm_deviceinfo): move this file up into
// tests/instruments/fennick and link kelm_fennick with kelm_deviceinfo.
class TestFennickDeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    void deviceInfo();
};

void TestFennickDeviceInfo::deviceInfo()
{
    const FennickDeviceInfo blank;
    QCOMPARE(blank.config.rev, Version(2, 0, 0, 'r'));
    QVERIFY(blank.config.mainBoardSN.isBlank());
    QCOMPARE(blank.config, FennickConfig());
    QCOMPARE(blank.fixedConfig, FennickFixedConfig());
    QCOMPARE(blank.preferences, FennickPreferences());
    // A blank status has index -1, so 0 can't be used to test for a blank one.
    QCOMPARE(blank.status.ratioIndex, -1);
    QVERIFY(!blank.isConnected);

    FennickDeviceInfo info;
    info.id.deviceType = OrvaneDevice::FENNICK;
    info.id.deviceIp = QStringLiteral("127.35.9.1");
    info.softwareName = QStringLiteral("Fennick");
    info.isConnected = true;
    info.config = FennickConfig(QJsonObject{{"rev", "2.0.0r"}, {"hwRev", "C"}});
    info.status = FennickStatus(QJsonObject{{"ratioIndex", 1}});

    FennickDeviceInfo copy = info;
    QCOMPARE(copy.config, info.config);
    QCOMPARE(copy.id, info.id);
    // Changing the copy in three nested parts must leave info alone: its hwRev stays C, its
    // ratioIndex 1 and its serial empty.
    copy.config.hwRev = "D";
    copy.status.ratioIndex = 4;
    copy.fixedConfig.deviceSerial = "X";
    QCOMPARE(info.config.hwRev, QStringLiteral("C"));
    QCOMPARE(info.status.ratioIndex, 1);
    QVERIFY(info.fixedConfig.deviceSerial.isEmpty());

    FennickDeviceInfo assigned;
    assigned = info;
    QCOMPARE(assigned.status, info.status);
    QCOMPARE(assigned.softwareName, QStringLiteral("Fennick"));
    const I_DeviceInfo& base = assigned;
    // A dynamic_cast on a pointer gives null on a mismatch, where one on a reference would throw,
    // so QVERIFY can report it.
    QVERIFY(dynamic_cast<const FennickDeviceInfo*>(&base));
}

KELM_TEST_GUILESS_MAIN(TestFennickDeviceInfo)
#include "tst_fennickdeviceinfo.moc"
