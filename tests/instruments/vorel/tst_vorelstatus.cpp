#include "instruments/vorel/VorelDeviceInfo.h"
#include "instruments/vorel/VorelStatus.h"
#include "support/JsonCompare.h"
#include "support/TestMain.h"

#include <QJsonArray>

#include <cmath>

// The status document of a test board, its enumerations, and the board's
// device information.
namespace {

QJsonObject golden()
{
    return readJsonFile(QFINDTESTDATA("golden/vorelStatus.json")).toObject();
}

// The golden status as the writer gives it back: record-valued members in
// their records' own full form.
QJsonObject normalised(QJsonObject json)
{
    const auto list = [&json](const char* key, auto make) {
        QJsonArray out;
        for (const QJsonValue& v : json.value(QLatin1String(key)).toArray())
            out.append(make(v).toJsonValue());
        json.insert(QLatin1String(key), out);
    };
    list("meterInfos", [](const QJsonValue& v) { return Meter(v); });
    list("activeTestResults", [](const QJsonValue& v) { return MeterTestResult(v); });
    list("avgChanResults", [](const QJsonValue& v) { return MetFdChanStat(v); });
    list("avgPowerResults", [](const QJsonValue& v) { return MetFdPowerStat(v); });
    json.insert(QStringLiteral("activeWfgSetup"), WfgSetup(json.value(QStringLiteral("activeWfgSetup"))).toJson());
    json.insert(QStringLiteral("activeTestSetup"), TestSetup(json.value(QStringLiteral("activeTestSetup"))).toJson());
    return json;
}

} // namespace

class TestVorelStatus : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void golden_sequenceMode();
    void modeKeys_data();
    void modeKeys();
    void listeningMode();
    void enumerations();
    void reading();
    void outputOn_data();
    void outputOn();
    void equality();
    void deviceInfo();
};

void TestVorelStatus::defaults()
{
    const VorelStatus status;
    QVERIFY(status.lastLoginDateTime.isValid());
    QVERIFY(qAbs(status.currentDateTime.secsTo(QDateTime::currentDateTime())) < 5);
    const QJsonObject json = status.toJson();
    QCOMPARE(json.size(), 25);
    QCOMPARE(json.value(QStringLiteral("operatingMode")), QJsonValue(QStringLiteral("idle")));
    QCOMPARE(json.value(QStringLiteral("userInputState")), QJsonValue(QStringLiteral("none")));
    QCOMPARE(json.value(QStringLiteral("boolReplyButtons")), QJsonValue(QJsonArray{QString(), QString()}));
    QCOMPARE(json.value(QStringLiteral("meterForm")), QJsonValue(9));
    QCOMPARE(json.value(QStringLiteral("activeService")), QJsonValue(QStringLiteral("2-Wire, 1 Ph")));
    QCOMPARE(json.value(QStringLiteral("resultsSaved")), QJsonValue(true));
    const QJsonArray power = json.value(QStringLiteral("avgPowerResults")).toArray();
    QCOMPARE(power.size(), 3);
    QVERIFY(power.at(0).isObject());
    for (const char* key : {"activeTestSetup", "activeTestResults", "numTestsInSequence", "pulseAlignModePulses",
                            "disconnectModeCurrent", "disconnectModeBackVoltageEnabled", "plcModeVoltage",
                            "plcModeCurrent", "k8800Err"})
        QVERIFY2(!json.contains(QLatin1String(key)), key);
    QCOMPARE(status.opModeDisplayName(), QStringLiteral("Idle"));
    QVERIFY(!status.isActiveMode());
}

void TestVorelStatus::golden_sequenceMode()
{
    const QJsonObject json = golden();
    QVERIFY(!json.isEmpty());
    const VorelStatus status(json);
    QCOMPARE(status.operatingMode, VorelStatus::OpSequence);
    QCOMPARE(status.userInputState, VorelStatus::WaitForBool);
    QCOMPARE(status.boolReplyButtons[1], QStringLiteral("No"));
    QCOMPARE(status.ethernet, ipFromString(QStringLiteral("192.168.1.50"), true));
    QCOMPARE(status.socketMeterStatus,
             (QVector<VorelMeterState>{MeterInserted, MeterSocketDisconnected, MeterBypassed}));
    QCOMPARE(int(status.meterForm), 12);
    QCOMPARE(status.meterInfos.size(), 2);
    QCOMPARE(status.meterInfos[0].meterSerial, QStringLiteral("AB123456"));
    QCOMPARE(status.activeWfgSetup.rmsIa, 2.5);
    QCOMPARE(status.activeTestSetup.recordKey, 31);
    QCOMPARE(status.activeTestResults.size(), 1);
    QCOMPARE(status.activeTestResults[0].testIndex, 2);
    QCOMPARE(status.avgChanResults.size(), 2);
    QCOMPARE(status.numTestsInSequence, 6);
    QCOMPARE(status.currentDateTime.toUTC(), QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 10), Qt::UTC));
    QVERIFY(status.isActiveMode());
    QVERIFY(status.isOutputOn());
    KELM_COMPARE_JSON(status.toJson(), normalised(json));
    QCOMPARE(VorelStatus(status.toJson()), status);
}

void TestVorelStatus::modeKeys_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("extra");
    QTest::newRow("idle") << "idle" << QStringList();
    QTest::newRow("drive") << "drive" << QStringList();
    QTest::newRow("pulseAlign") << "pulseAlign" << QStringList{"pulseAlignModePulses"};
    QTest::newRow("sequence") << "sequence"
                              << QStringList{"activeTestSetup", "activeTestResults", "numTestsInSequence"};
    QTest::newRow("disconnect") << "disconnect"
                                << QStringList{"disconnectModeCurrent", "disconnectModeBackVoltageEnabled"};
    QTest::newRow("plc") << "plc" << QStringList{"plcModeVoltage", "plcModeCurrent"};
    QTest::newRow("extCalibration") << "extCalibration" << QStringList();
    QTest::newRow("wfgCalibration") << "wfgCalibration" << QStringList();
}

void TestVorelStatus::modeKeys()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, extra);
    QJsonObject json = golden();
    json.insert(QStringLiteral("operatingMode"), mode);
    json.insert(QStringLiteral("pulseAlignModePulses"), 14);
    json.insert(QStringLiteral("disconnectModeCurrent"), 2.5);
    json.insert(QStringLiteral("disconnectModeBackVoltageEnabled"), true);
    json.insert(QStringLiteral("plcModeVoltage"), 240);
    json.insert(QStringLiteral("plcModeCurrent"), 0.1);
    json.insert(QStringLiteral("k8800Err"), QStringLiteral("12: K8800 down"));
    const VorelStatus status(json);
    const QJsonObject written = status.toJson();
    QCOMPARE(written.size(), 25 + extra.size());
    for (const QString& key : extra) {
        QVERIFY2(written.contains(key), qPrintable(key));
        KELM_COMPARE_JSON(written.value(key), normalised(json).value(key));
    }
    QVERIFY(!written.contains(QStringLiteral("k8800Err")));
    QCOMPARE(status.k8800Err, ErrorCodeString(12, QStringLiteral("K8800 down")));
    QCOMPARE(written.value(QStringLiteral("operatingMode")), QJsonValue(mode));
}

void TestVorelStatus::listeningMode()
{
    QJsonObject json = golden();
    json.insert(QStringLiteral("operatingMode"), QStringLiteral("listening"));
    json.insert(QStringLiteral("k8800Err"), QStringLiteral("3: Second board busy"));
    const VorelStatus status(json);
    const QJsonObject written = status.toJson();
    QCOMPARE(written.keys(), (QStringList{"activeWfgSetup", "ethernet", "k8800Err", "temperatures"}));
    QCOMPARE(written.value(QStringLiteral("k8800Err")), QJsonValue(QStringLiteral("3: Second board busy")));

    // Sinusoidal waveforms are left out; the harmonic one stays.
    const QJsonObject setup = written.value(QStringLiteral("activeWfgSetup")).toObject();
    const QJsonObject full = status.activeWfgSetup.toJson();
    for (const char* key : {"waveformVa", "waveformVb", "waveformVc", "waveformIb", "waveformIc"}) {
        QCOMPARE(full.value(QLatin1String(key)).toObject().value(QStringLiteral("waveformDataType")),
                 QJsonValue(QStringLiteral("Sinusoidal")));
        QVERIFY2(!setup.contains(QLatin1String(key)), key);
    }
    QCOMPARE(setup.value(QStringLiteral("waveformIa")).toObject().value(QStringLiteral("waveformDataType")),
             QJsonValue(QStringLiteral("Harmonic")));
    QCOMPARE(setup.value(QStringLiteral("rmsIa")), QJsonValue(2.5));
    QVERIFY(!status.isActiveMode());
    QVERIFY(!status.isOutputOn());
    QCOMPARE(status.opModeDisplayName(), QStringLiteral("Listening"));
}

void TestVorelStatus::enumerations()
{
    const QStringList modes{"idle", "listening", "drive", "pulseAlign", "sequence", "disconnect", "plc",
                            "extCalibration", "wfgCalibration"};
    const QStringList display{"Idle", "Listening", "Drive", "Pulse Align", "Sequence", "Disconnect", "PLC",
                              "Ext Calibration", "Wfg Calibration"};
    for (int i = 0; i < modes.size(); ++i) {
        const auto mode = static_cast<VorelStatus::VR_OPERATING_MODE>(i);
        QCOMPARE(VorelStatus::opModeToString(mode), QJsonValue(modes[i]));
        VorelStatus::VR_OPERATING_MODE back = VorelStatus::OpPlc;
        VorelStatus::stringToOperatingMode(QJsonValue(modes[i]), back);
        QCOMPARE(back, mode);
        VorelStatus status;
        status.operatingMode = mode;
        QCOMPARE(status.opModeDisplayName(), display[i]);
    }
    const QStringList waits{"none", "delay", "paused", "infoMsg", "errorMsg", "waitForBool", "waitForInt",
                            "waitForDouble", "waitForString"};
    for (int i = 0; i < waits.size(); ++i) {
        const auto state = static_cast<VorelStatus::VR_USER_WAIT_STATE>(i);
        QCOMPARE(VorelStatus::waitStateToString(state), QJsonValue(waits[i]));
        VorelStatus::VR_USER_WAIT_STATE back = VorelStatus::WaitPaused;
        VorelStatus::stringToWaitState(QJsonValue(waits[i]), back);
        QCOMPARE(back, state);
    }

    VorelStatus::VR_OPERATING_MODE mode = VorelStatus::OpDrive;
    VorelStatus::stringToOperatingMode(QJsonValue(QStringLiteral("Drive")), mode);
    QCOMPARE(mode, VorelStatus::OpIdle);
    mode = VorelStatus::OpDrive;
    VorelStatus::stringToOperatingMode(QJsonValue(2), mode);
    QCOMPARE(mode, VorelStatus::OpDrive);
    QCOMPARE(VorelStatus::waitStateToString(static_cast<VorelStatus::VR_USER_WAIT_STATE>(-3)),
             QJsonValue(QStringLiteral("none")));

    VorelStatus nine;
    nine.operatingMode = static_cast<VorelStatus::VR_OPERATING_MODE>(9);
    nine.activeWfgSetup.rmsIa = 1.0;
    QCOMPARE(nine.toJson().value(QStringLiteral("operatingMode")), QJsonValue(QStringLiteral("idle")));
    QVERIFY(nine.opModeDisplayName().isEmpty());
    QVERIFY(!nine.isActiveMode());
    QVERIFY(!nine.isOutputOn());
}

void TestVorelStatus::reading()
{
    QCOMPARE(VorelStatus(QJsonObject{{QStringLiteral("operatingMode"), QStringLiteral("Drive")}}).operatingMode,
             VorelStatus::OpIdle);
    QCOMPARE(VorelStatus(QJsonObject{{QStringLiteral("operatingMode"), 2}}).operatingMode, VorelStatus::OpIdle);

    for (const QJsonArray& buttons : {QJsonArray{QStringLiteral("Yes")},
                                      QJsonArray{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}}) {
        const VorelStatus s(QJsonObject{{QStringLiteral("boolReplyButtons"), buttons}});
        QVERIFY(s.boolReplyButtons[0].isEmpty() && s.boolReplyButtons[1].isEmpty());
    }
    const VorelStatus oneText(QJsonObject{{QStringLiteral("boolReplyButtons"), QJsonArray{QStringLiteral("Ok"), 5}}});
    QCOMPARE(oneText.boolReplyButtons[0], QStringLiteral("Ok"));
    QVERIFY(oneText.boolReplyButtons[1].isEmpty());

    const VorelStatus twoPowers(QJsonObject{
        {QStringLiteral("avgPowerResults"), QJsonArray{QJsonObject{{QStringLiteral("pf"), 0.5}}, QJsonObject()}}});
    QCOMPARE(twoPowers.avgPowerResults, VorelStatus().avgPowerResults);
    QCOMPARE(VorelStatus(QJsonObject{{QStringLiteral("avgPowerResults"), 3}}).avgPowerResults,
             VorelStatus().avgPowerResults);

    QCOMPARE(int(VorelStatus(QJsonObject{{QStringLiteral("meterForm"), 9.7}}).meterForm), 9);
    QCOMPARE(int(VorelStatus(QJsonObject{{QStringLiteral("meterForm"), 265}}).meterForm), 9);
    QCOMPARE(int(VorelStatus(QJsonObject{{QStringLiteral("meterForm"), "12"}}).meterForm), 9);

    QJsonObject hot = golden();
    hot.insert(QStringLiteral("temperatures"), QStringLiteral("hot"));
    QCOMPARE(VorelStatus(hot).temperatures, VorelTemperatures());

    const VorelStatus text(QJsonObject{{QStringLiteral("ethernet"), QStringLiteral("10.1.2.3")},
                                       {QStringLiteral("ethernet2"), 5},
                                       {QStringLiteral("k8800Err"), 5},
                                       {QStringLiteral("currentDateTime"), QStringLiteral("yesterday")},
                                       {QStringLiteral("socketMeterStatus"), QJsonArray{1, 260, 1.5}}});
    QCOMPARE(text.ethernet, ipFromString(QStringLiteral("10.1.2.3"), false));
    QCOMPARE(text.ethernet2, NetworkInfo());
    QCOMPARE(text.k8800Err, ErrorCodeString());
    QVERIFY(!text.currentDateTime.isValid());
    QCOMPARE(text.socketMeterStatus, (QVector<VorelMeterState>{MeterInserted, static_cast<VorelMeterState>(4), NoMeter}));

    // The sequence data never comes from JSON.
    QJsonObject withSequence = golden();
    withSequence.insert(QStringLiteral("activeSequence"), QJsonObject{{QStringLiteral("sequenceName"), QStringLiteral("x")}});
    withSequence.insert(QStringLiteral("sequenceResults"), QJsonArray{QJsonObject()});
    const VorelStatus fromJson(withSequence);
    QVERIFY(fromJson.sequenceResults.isEmpty());
    QCOMPARE(fromJson.activeSequence, Sequence());
    QVERIFY(!fromJson.toJson().contains(QStringLiteral("activeSequence")));

    // Not an object: every default (the clocks are now).
    const VorelStatus notObject(QJsonValue(QJsonArray{1}));
    QCOMPARE(notObject.operatingMode, VorelStatus::OpIdle);
    QCOMPARE(notObject.activeService, QStringLiteral("2-Wire, 1 Ph"));
}

void TestVorelStatus::outputOn_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("rmsIc");
    QTest::addColumn<double>("disconnectCurrent");
    QTest::addColumn<double>("plcCurrent");
    QTest::addColumn<bool>("on");
    QTest::newRow("drive, no current") << 2 << 0.0 << 1.0 << 1.0 << false;
    QTest::newRow("drive, Ic 0.5") << 2 << 0.5 << 0.0 << 0.0 << true;
    QTest::newRow("sequence, NaN") << 4 << std::nan("") << 0.0 << 0.0 << true;
    QTest::newRow("wfgCalibration") << 8 << 0.5 << 0.0 << 0.0 << true;
    QTest::newRow("disconnect, own current") << 5 << 0.5 << 0.0 << 1.0 << false;
    QTest::newRow("disconnect, on") << 5 << 0.0 << 2.0 << 0.0 << true;
    QTest::newRow("plc, on") << 6 << 0.0 << 0.0 << 0.1 << true;
    QTest::newRow("plc, off") << 6 << 5.0 << 5.0 << 0.0 << false;
    QTest::newRow("idle") << 0 << 5.0 << 5.0 << 5.0 << false;
    QTest::newRow("listening") << 1 << 5.0 << 5.0 << 5.0 << false;
}

void TestVorelStatus::outputOn()
{
    QFETCH(int, mode);
    QFETCH(double, rmsIc);
    QFETCH(double, disconnectCurrent);
    QFETCH(double, plcCurrent);
    QFETCH(bool, on);
    VorelStatus status;
    status.operatingMode = static_cast<VorelStatus::VR_OPERATING_MODE>(mode);
    status.activeWfgSetup.rmsVa = 240.0;
    status.activeWfgSetup.rmsIc = rmsIc;
    status.disconnectModeCurrent = disconnectCurrent;
    status.plcModeCurrent = plcCurrent;
    QCOMPARE(status.isOutputOn(), on);
}

void TestVorelStatus::equality()
{
    const VorelStatus a(golden());
    VorelStatus b = a;
    QCOMPARE(b, a);
    b.activeSequence.sequenceName = QStringLiteral("other");
    QVERIFY(b != a);
    b = a;
    b.sequenceResults.append(MeterSequenceResult());
    QVERIFY(b != a);
    b = a;
    b.k8800Err = ErrorCodeString(1, QStringLiteral("x"));
    QVERIFY(b != a);
    b = a;
    b.latitude = std::nan("");
    QVERIFY(!(b == b));
}

void TestVorelStatus::deviceInfo()
{
    const VorelDeviceInfo blank;
    QVERIFY(blank.updateRequired);
    QVERIFY(!blank.isConnected);
    QCOMPARE(blank.status.operatingMode, VorelStatus::OpIdle);
    QCOMPARE(blank.status.activeService, QStringLiteral("2-Wire, 1 Ph"));
    QCOMPARE(blank.activeSequence, Sequence());
    QVERIFY(blank.sequenceResults.isEmpty());

    VorelDeviceInfo filled;
    filled.id = DeviceId(OrvaneDevice::VOREL, QStringLiteral("RMP-6531"), QStringLiteral("40001-01-0001"),
                         QStringLiteral("10.0.0.7"));
    filled.isConnected = true;
    filled.updateRequired = false;
    filled.status = VorelStatus(golden());
    filled.config.sysProduct = QStringLiteral("RMP-6531");
    filled.fixedConfig.buildDate = QStringLiteral("Mar  5 2024");
    filled.preferences.locationCode = QStringLiteral("North");
    filled.activeSequence.sequenceName = QStringLiteral("Basic");
    filled.sequenceResults.append(MeterSequenceResult());
    filled.status.activeSequence = filled.activeSequence;
    filled.status.sequenceResults = filled.sequenceResults;

    VorelDeviceInfo copy(filled);
    QCOMPARE(copy.id, filled.id);
    QCOMPARE(copy.status, filled.status);
    QCOMPARE(copy.config, filled.config);
    QCOMPARE(copy.fixedConfig, filled.fixedConfig);
    QCOMPARE(copy.preferences, filled.preferences);
    QCOMPARE(copy.activeSequence, filled.activeSequence);
    QCOMPARE(copy.sequenceResults, filled.sequenceResults);
    copy.preferences.locationCode = QStringLiteral("South");
    QCOMPARE(filled.preferences.locationCode, QStringLiteral("North"));

    // Through the base: the family part is reached by a checked downcast.
    const I_DeviceInfo& base = filled;
    const auto* family = dynamic_cast<const VorelDeviceInfo*>(&base);
    QVERIFY(family);
    QCOMPARE(family->config.sysProduct, QStringLiteral("RMP-6531"));

    VorelDeviceInfo source(filled);
    VorelDeviceInfo moved(std::move(source));
    QCOMPARE(moved.status, filled.status);
    QCOMPARE(moved.sequenceResults, filled.sequenceResults);
    QCOMPARE(moved.id, filled.id); // the base part is copied
    source = filled;                // the source can still be assigned
    QCOMPARE(source.config, filled.config);
    VorelDeviceInfo target;
    target = std::move(moved);
    QCOMPARE(target.preferences, filled.preferences);
}

KELM_TEST_GUILESS_MAIN(TestVorelStatus)
#include "tst_vorelstatus.moc"
