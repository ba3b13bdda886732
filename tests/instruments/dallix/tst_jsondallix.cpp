#include "instruments/dallix/JsonDallix.h"
#include "support/LoopbackClaim.h"
#include "support/FakeThread.h"
#include "support/GoldenJson.h"
#include "support/TestMain.h"
#include "support/ThreadRunner.h"
#include "support/instrument/FakeDallix.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QtTest>

#include <memory>

// Addresses 127.33.1.* belong to this program.
namespace {

QString nextAddress()
{
    static int last = 0;
    return LoopbackClaim::claim(QStringLiteral("127.33.1.%1").arg(++last));
}

template <typename T>
struct Got
{
    int count = 0;
    ErrorCodeString result;
    T payload;

    std::function<void(ErrorCodeString, T)> callback()
    {
        return [this](ErrorCodeString r, T p) {
            ++count;
            result = r;
            payload = p;
        };
    }
};

QJsonObject withoutUuid(QJsonObject request)
{
    request.remove(QStringLiteral("uuid"));
    return request;
}

EvseCharger sampleCharger()
{
    EvseCharger charger;
    charger.chargerSerial = QStringLiteral("CH-1188");
    charger.chargerModel = QStringLiteral("DC Fast 150");
    charger.chargerManufacturer = QStringLiteral("Voltwerk");
    EvsePort port;
    port.portName = QStringLiteral("Port B / left");
    port.portType = EvsePortCcs1Dc;
    charger.ports.append(port);
    return charger;
}

} // namespace

class TestJsonDallix : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void requestShapes_data();
    void requestShapes();
    void blockingAndAsyncReadsAgree();
    void writesReachTheTester();
    void missingPayload();
    void instrumentErrorLeavesOutParameter();
    void notConnected();
    void blockingTimeOut();
    void customSerialBppResponse();
    void customSerialBppWaitsItsOwnTimeout();
    void handOverAndSelfAssignment();

private:
    // Runs body with a connected driver in a worker thread (blocking forms).
    bool withWorkerUnit(const std::function<void(JsonDallix&)>& body, int timeoutMs = 8000)
    {
        const QString address = fakeAddress;
        bool connected = false;
        const bool finished = ThreadRunner::run(
            [&]() {
                JsonDallix unit(address);
                connected = unit.connectToUnit(2000);
                if (connected)
                    body(unit);
            },
            timeoutMs);
        return finished && connected;
    }

    QJsonObject expectedRequest(const QString& name) const
    {
        QJsonObject expected = requests.value(name).toObject();
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const QString text = it.value().toString();
            if (text == QLatin1String("@charger"))
                it.value() = sampleCharger().toJsonValue();
            else if (text.startsWith(QLatin1Char('@')))
                it.value() = readGoldenJson(QFINDTESTDATA(QStringLiteral("golden/") + text.mid(1)));
        }
        return expected;
    }

    // Answers from a thread of its own.
    std::unique_ptr<FakeOnThread<FakeDallix>> tester;
    QString fakeAddress;
    std::unique_ptr<JsonDallix> unit;
    QJsonObject requests;
};

void TestJsonDallix::init()
{
    FakeInstrument::installTestSuffix();
    requests = GOLDEN_JSON("requests.json");
    QVERIFY(!requests.isEmpty());
    fakeAddress = nextAddress();
    tester = std::make_unique<FakeOnThread<FakeDallix>>(fakeAddress);
    QVERIFY(tester->call([&](FakeDallix& f) { return f.start(); }));
    unit = std::make_unique<JsonDallix>(fakeAddress);
    QVERIFY(unit->connectToUnit(2000));
}

void TestJsonDallix::cleanup()
{
    unit.reset();
    tester.reset();
}

void TestJsonDallix::requestShapes_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"getConfiguration", "getFixedConfig", "getUserPreferences", "getSystemStatus",
                             "setConfig", "setUserPreferences", "setEvseCharger", "gotoExternalCalMode",
                             "gotoExternalCalModeUnknown", "getCalibrationWithPort",
                             "setMcDeviceSerialPartNum", "setMcDeviceSerialPartNumBlank",
                             "customSerialBpp"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestJsonDallix::requestShapes()
{
    QFETCH(QString, name);
    tester->call([&](FakeDallix& f) { f.setCustomSerialResponse(QByteArray("ok")); });
    const DallixConfig config(GOLDEN_JSON("config.json"));
    const DallixPreferences prefs(GOLDEN_JSON("preferences.json"));
    ErrorCodeString result;
    QVERIFY(withWorkerUnit([&](JsonDallix& u) {
        if (name == "getConfiguration") {
            DallixConfig c;
            result = u.getConfiguration(c);
        } else if (name == "getFixedConfig") {
            DallixFixedConfig f;
            result = u.getFixedConfig(f);
        } else if (name == "getUserPreferences") {
            DallixPreferences p;
            result = u.getUserPreferences(p);
        } else if (name == "getSystemStatus") {
            DallixStatus st;
            result = u.getSystemStatus(st);
        } else if (name == "setConfig") {
            result = u.setConfig(config);
        } else if (name == "setUserPreferences") {
            result = u.setUserPreferences(prefs);
        } else if (name == "setEvseCharger") {
            result = u.setEvseCharger(sampleCharger(), QStringLiteral("Port B / left"));
        } else if (name == "gotoExternalCalMode") {
            result = u.gotoExternalCalMode(EvsePortTeslaAc);
        } else if (name == "gotoExternalCalModeUnknown") {
            u.gotoExternalCalMode(static_cast<EvsePortType>(9));
            result = ErrorCodeString();
        } else if (name == "getCalibrationWithPort") {
            MetCalibration_4_0_0 cal;
            result = u.getCalibrationWithPort(EvsePortCcs1Dc, cal);
        } else if (name == "setMcDeviceSerialPartNum") {
            result = u.setMcDeviceSerialPartNum(200, PartNumber::fromString("410-2001-0100-0001"),
                                                SerialNumber::fromString("30012-02-0457"));
        } else if (name == "setMcDeviceSerialPartNumBlank") {
            result = u.setMcDeviceSerialPartNum(0, PartNumber::fromString("41-2001-0100-0001"),
                                                SerialNumber::fromString("3001-02-0457"));
        } else if (name == "customSerialBpp") {
            QByteArray response;
            result = u.customSerialBpp(48, 255, 7, QByteArray("\x00\x01\x02\xff", 4), &response, 12, 250);
        }
    }));
    QCOMPARE(result.errorCode, 0);
    QCOMPARE(tester->call([&](FakeDallix& f) { return f.instrument().requestCount(); }), 1);
    KELM_COMPARE_JSON(withoutUuid(tester->call([&](FakeDallix& f) { return f.instrument().lastRequest(); })),
                      expectedRequest(name));
}

void TestJsonDallix::blockingAndAsyncReadsAgree()
{
    tester->call([&](FakeDallix& f) { f.setConfiguration(GOLDEN_JSON("config.json")); });
    tester->call([&](FakeDallix& f) { f.setFixedConfig(GOLDEN_JSON("fixedConfig.json")); });
    tester->call([&](FakeDallix& f) { f.setUserPreferences(GOLDEN_JSON("preferences.json")); });
    tester->call([&](FakeDallix& f) { f.setStatus(GOLDEN_JSON("status.json")); });

    DallixStatus status;
    DallixConfig config;
    DallixFixedConfig fixed;
    DallixPreferences prefs;
    ErrorCodeString r1, r2, r3, r4;
    QVERIFY(withWorkerUnit([&](JsonDallix& u) {
        r1 = u.getConfiguration(config);
        r2 = u.getFixedConfig(fixed);
        r3 = u.getUserPreferences(prefs);
        r4 = u.getSystemStatus(status);
    }));
    QCOMPARE(r1, ErrorCodeString());
    QCOMPARE(r2, ErrorCodeString());
    QCOMPARE(r3, ErrorCodeString());
    QCOMPARE(r4, ErrorCodeString());
    QCOMPARE(status.operatingMode, DallixStatus::zq7kCalibration);
    QCOMPARE(status.evseState, EvseStateCDf);
    QCOMPARE(config.toJson(), GOLDEN_JSON("config.json"));
    QCOMPARE(fixed.toJson(), GOLDEN_JSON("fixedConfig.json"));
    QCOMPARE(prefs.toJson(), GOLDEN_JSON("preferences.json"));

    Got<DallixConfig> aConfig;
    Got<DallixFixedConfig> aFixed;
    Got<DallixPreferences> aPrefs;
    unit->asyncGetConfiguration(2000, aConfig.callback());
    unit->asyncGetFixedConfig(2000, aFixed.callback());
    unit->asyncGetUserPreferences(2000, aPrefs.callback());
    Got<DallixStatus> aStatus;
    unit->asyncGetSystemStatus(2000, aStatus.callback());
    QTRY_COMPARE(aConfig.count + aFixed.count + aPrefs.count + aStatus.count, 4);
    QCOMPARE(aStatus.result, ErrorCodeString());
    QCOMPARE(aStatus.payload.toJson(), status.toJson());
    QCOMPARE(aConfig.result, ErrorCodeString());
    QCOMPARE(aConfig.payload, config);
    QCOMPARE(aFixed.payload, fixed);
    QCOMPARE(aPrefs.payload, prefs);
    QCOMPARE(aPrefs.payload.insertedDateTime, prefs.insertedDateTime);
}

void TestJsonDallix::writesReachTheTester()
{
    DallixPreferences prefs;
    prefs.userName = QStringLiteral("Crew 9");
    DallixConfig config(GOLDEN_JSON("config.json"));
    config.model = QStringLiteral("W7999");
    ErrorCodeString r1, r2, r3;
    DallixPreferences readBack;
    QVERIFY(withWorkerUnit([&](JsonDallix& u) {
        r1 = u.setUserPreferences(prefs);
        r2 = u.setConfig(config);
        r3 = u.getUserPreferences(readBack);
    }));
    QCOMPARE(r1, ErrorCodeString());
    QCOMPARE(r2, ErrorCodeString());
    QCOMPARE(r3, ErrorCodeString());
    QCOMPARE(readBack, prefs);
    QCOMPARE(tester->call([&](FakeDallix& f) { return f.currentConfiguration().value("model"); }), QJsonValue("W7999"));

    tester->call([&](FakeDallix& f) {
        f.setCommandError("elevated", "gotoExternalCalMode", 17, QStringLiteral("Not elevated"));
    });
    ErrorCodeString refused;
    QVERIFY(withWorkerUnit([&](JsonDallix& u) { refused = u.gotoExternalCalMode(EvsePortCcs1Ac); }));
    QCOMPARE(refused, ErrorCodeString(17, QStringLiteral("Not elevated")));
}

void TestJsonDallix::missingPayload()
{
    for (const char* type : {"configuration", "fixedConfig", "userPreferences", "calibration", "systemStatus"})
        tester->call([&](FakeDallix& f) { f.setOmitPayload(QString::fromLatin1(type), true); });

    DallixConfig config;
    config.model = QStringLiteral("kept");
    DallixFixedConfig fixed;
    fixed.deviceSerial = QStringLiteral("kept");
    DallixPreferences prefs;
    prefs.userName = QStringLiteral("kept");
    MetCalibration_4_0_0 cal;
    DallixStatus status;
    status.userInputStateMsg = QStringLiteral("kept");
    ErrorCodeString r1, r2, r3, r4, r5;
    QVERIFY(withWorkerUnit([&](JsonDallix& u) {
        r1 = u.getConfiguration(config);
        r2 = u.getFixedConfig(fixed);
        r3 = u.getUserPreferences(prefs);
        r4 = u.getCalibrationWithPort(EvsePortCcs1Ac, cal);
        r5 = u.getSystemStatus(status);
    }));
    const auto missing = [](const char* key) {
        return ErrorCodeString(305, QStringLiteral("Missing response field: \"%1\"").arg(QLatin1String(key)));
    };
    QCOMPARE(r1, missing("configuration"));
    Got<DallixStatus> aStatus;
    unit->asyncGetSystemStatus(2000, aStatus.callback());
    QTRY_COMPARE(aStatus.count, 1);
    QCOMPARE(aStatus.result, r5);
    QCOMPARE(aStatus.payload.userInputStateMsg, QString());
    QCOMPARE(r2, missing("fixedConfig"));
    QCOMPARE(r3, missing("userPreferences"));
    QCOMPARE(r4, missing("calibration"));
    QCOMPARE(r5, missing("systemStatus"));
    QCOMPARE(status.userInputStateMsg, QStringLiteral("kept"));
    QCOMPARE(config.model, QStringLiteral("kept"));
    QCOMPARE(fixed.deviceSerial, QStringLiteral("kept"));
    QCOMPARE(prefs.userName, QStringLiteral("kept"));

    Got<DallixConfig> aConfig;
    Got<DallixPreferences> aPrefs;
    unit->asyncGetConfiguration(2000, aConfig.callback());
    unit->asyncGetUserPreferences(2000, aPrefs.callback());
    QTRY_COMPARE(aConfig.count + aPrefs.count, 2);
    QCOMPARE(aConfig.result, r1);
    QCOMPARE(aConfig.payload, DallixConfig());
    QCOMPARE(aPrefs.result, r3);
    QCOMPARE(aPrefs.payload, DallixPreferences());
}

void TestJsonDallix::instrumentErrorLeavesOutParameter()
{
    tester->call([&](FakeDallix& f) { f.setCommandError("get", "configuration", 12, QStringLiteral("Busy")); });
    DallixConfig config;
    config.model = QStringLiteral("kept");
    ErrorCodeString blocking;
    QVERIFY(withWorkerUnit([&](JsonDallix& u) { blocking = u.getConfiguration(config); }));
    QCOMPARE(blocking, ErrorCodeString(12, QStringLiteral("Busy")));
    QCOMPARE(config.model, QStringLiteral("kept"));

    Got<DallixConfig> async;
    unit->asyncGetConfiguration(2000, async.callback());
    QTRY_COMPARE(async.count, 1);
    QCOMPARE(async.result, blocking);
    QCOMPARE(async.payload, DallixConfig());
}

void TestJsonDallix::notConnected()
{
    JsonDallix offline(fakeAddress);
    const ErrorCodeString notConnected(502, QStringLiteral("Not connected to a host"));
    DallixConfig config;
    QCOMPARE(offline.getConfiguration(config), notConnected);
    QCOMPARE(offline.setConfig(config), notConnected);
    QCOMPARE(offline.gotoExternalCalMode(EvsePortCcs1Ac), notConnected);
    QByteArray response("kept");
    QCOMPARE(offline.customSerialBpp(1, 2, 3, QByteArray(), &response, 0, 10), notConnected);
    QCOMPARE(response, QByteArray("kept"));

    Got<DallixPreferences> async;
    offline.asyncGetUserPreferences(1000, async.callback());
    QCOMPARE(async.count, 1); // before the call returns
    QCOMPARE(async.result, notConnected);
    offline.asyncGetConfiguration(1000, nullptr);
    QCOMPARE(tester->call([&](FakeDallix& f) { return f.instrument().requestCount(); }), 0);
}

void TestJsonDallix::blockingTimeOut()
{
    tester->call([&](FakeDallix& f) { f.instrument().setFault(FakeInstrument::Fault::NoReply); });
    ErrorCodeString result;
    qint64 elapsed = 0;
    DallixFixedConfig fixed;
    fixed.deviceModel = QStringLiteral("kept");
    QVERIFY(withWorkerUnit([&](JsonDallix& u) {
        QCOMPARE(u.blockingWait(JsonUnit::commandTimeoutMs), 3000);
        u.setBlockingWaitScale(0.05);
        QElapsedTimer clock;
        clock.start();
        result = u.getFixedConfig(fixed);
        elapsed = clock.elapsed();
    }));
    QCOMPARE(result, ErrorCodeString(307, QStringLiteral("Request timed out")));
    QVERIFY2(elapsed >= 140 && elapsed < 2500, qPrintable(QString::number(elapsed)));
    QCOMPARE(fixed.deviceModel, QStringLiteral("kept"));

    Got<DallixFixedConfig> async;
    unit->asyncGetFixedConfig(100, async.callback());
    QTRY_COMPARE(async.count, 1);
    QCOMPARE(async.result, result);
}

void TestJsonDallix::customSerialBppResponse()
{
    const QByteArray answer("\x10\x00\x7f\x80", 4);
    tester->call([&](FakeDallix& f) { f.setCustomSerialResponse(answer); });
    QByteArray response;
    ErrorCodeString r1, r2, r3, r4;
    QByteArray untouched("kept");
    QByteArray notText("kept");
    QByteArray missing("kept");
    QVERIFY(withWorkerUnit([&](JsonDallix& u) {
        r1 = u.customSerialBpp(48, 1, 2, QByteArray("x"), &response, 4, 0);
        r2 = u.customSerialBpp(48, 1, 2, QByteArray("x"), nullptr, 4, 0);
    }));
    tester->call([&](FakeDallix& f) { f.setCustomSerialResponseValue(QJsonValue(5)); });
    QVERIFY(withWorkerUnit([&](JsonDallix& u) {
        r3 = u.customSerialBpp(48, 1, 2, QByteArray("x"), &notText, 4, 0);
    }));
    tester->call([&](FakeDallix& f) { f.setOmitPayload(QStringLiteral("response"), true); });
    QVERIFY(withWorkerUnit([&](JsonDallix& u) {
        r4 = u.customSerialBpp(48, 1, 2, QByteArray("x"), &missing, 4, 0);
        // Without a target nothing is read, so nothing is missing.
        QCOMPARE(u.customSerialBpp(48, 1, 2, QByteArray("x"), nullptr, 4, 0), ErrorCodeString());
    }));
    QCOMPARE(r1, ErrorCodeString());
    QCOMPARE(response, answer);
    QCOMPARE(r2, ErrorCodeString());
    QCOMPARE(r3, ErrorCodeString());
    QCOMPARE(notText, QByteArray("kept"));
    QCOMPARE(r4, ErrorCodeString(305, QStringLiteral("Missing response field: \"response\"")));
    QCOMPARE(missing, QByteArray("kept"));
    QCOMPARE(tester->call([&](FakeDallix& f) { return f.instrument().requestCount(); }), 5);
}

void TestJsonDallix::customSerialBppWaitsItsOwnTimeout()
{
    tester->call([&](FakeDallix& f) { f.instrument().setReplyDelay(300); });
    ErrorCodeString late, inTime;
    QVERIFY(withWorkerUnit([&](JsonDallix& u) {
        u.setBlockingWaitScale(100.0 / JsonUnit::commandTimeoutMs);
        QByteArray response;
        // 100 + 100 ms is too short for a 300 ms answer; its own 5000 ms
        // wait takes it, however busy the machine.
        late = u.customSerialBpp(1, 0, 0, QByteArray(), &response, 0, 100);
        inTime = u.customSerialBpp(1, 0, 0, QByteArray(), &response, 0, 5000);
    }));
    QCOMPARE(late, ErrorCodeString(307, QStringLiteral("Request timed out")));
    QCOMPARE(inTime.errorCode, 0);
    QCOMPARE(tester->call([&](FakeDallix& f) { return f.instrument().lastRequest().value("timeout"); }),
             QJsonValue(5000));
}

void TestJsonDallix::handOverAndSelfAssignment()
{
    JsonDallix& self = *unit;
    *unit = self;
    QVERIFY(unit->isConnected());

    // A probe's connection moves into a new driver; the probe keeps the new one's.
    JsonUnit probe(fakeAddress);
    QVERIFY(probe.connectToUnit(2000));
    JsonDallix driver(fakeAddress);
    driver = probe;
    QVERIFY(driver.isConnected());
    QVERIFY(!probe.isConnected());
    Got<DallixConfig> got;
    driver.asyncGetConfiguration(2000, got.callback());
    QTRY_COMPARE(got.count, 1);
    QCOMPARE(got.result, ErrorCodeString());
    QCOMPARE(got.payload.model, QStringLiteral("W7180"));
}

KELM_TEST_GUILESS_MAIN(TestJsonDallix)
#include "tst_jsondallix.moc"
